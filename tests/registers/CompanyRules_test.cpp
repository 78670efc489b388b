#include "registers/CompanyRules.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace registers;

TEST(CompanyStates, NameGivesItsCode)
{
    const struct
    {
        const char* name;
        const char* uf;
    } cases[] = {{"MATO GROSSO", "MT"},
                 {"MATO GROSSO DO SUL", "MS"},
                 {"SANTA CARATINA", "SC"},
                 {"PARA", "PA"},
                 {"PARAIBA", "PB"},
                 {"PARANA", "PR"},
                 {"SANTA CATARINA", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StateUf(QString::fromLatin1(c.name)), QString::fromLatin1(c.uf)) << c.name;
    EXPECT_EQ(CompanyStates().size(), 27);
    EXPECT_EQ(CompanyStates().at(13).name, QStringLiteral("PARA"));
}

TEST(LogoPicture, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDiv(140, 100, 280), 50);
    EXPECT_EQ(MulDiv(1, 3, 2), 2);              // 1.5
    EXPECT_EQ(MulDiv(-1, 3, 2), -2);            // -1.5
    EXPECT_EQ(MulDiv(10, 1, 4), 3);             // 2.5
    EXPECT_EQ(MulDiv(10, 1, 3), 3);             // 3.33
    EXPECT_EQ(MulDiv(279, 65536, 140), 130604); // 130604.25
}

TEST(LogoPicture, ResampleAveragesNeighboursInFixedPoint)
{
    // Two columns 0 and 200 shrunk to one pixel take the first column; a 3-wide ramp halved takes
    // the left pixel and the weighted middle.
    QImage src(3, 1, QImage::Format_RGB888);
    src.setPixelColor(0, 0, QColor(0, 0, 0));
    src.setPixelColor(1, 0, QColor(100, 100, 100));
    src.setPixelColor(2, 0, QColor(200, 200, 200));
    const QImage dst = ResampleBilinear24(src, 2, 1);
    ASSERT_EQ(dst.size(), QSize(2, 1));
    // xstep = MulDiv(2, 65536, 2) = 65536: the second pixel reads source column 1 with fx 0.
    EXPECT_EQ(dst.pixelColor(0, 0).red(), 0);
    EXPECT_EQ(dst.pixelColor(1, 0).red(), 100);

    QImage wide(5, 1, QImage::Format_RGB888);
    for (int x = 0; x < 5; ++x)
        wide.setPixelColor(x, 0, QColor(x * 40, 0, 255 - x * 40));
    const QImage half = ResampleBilinear24(wide, 2, 1);
    // xstep = MulDiv(4, 65536, 2) = 131072: columns 0 and 2 exactly.
    EXPECT_EQ(half.pixelColor(1, 0).red(), 80);
    EXPECT_EQ(half.pixelColor(1, 0).blue(), 175);

    QImage three(4, 1, QImage::Format_RGB888);
    for (int x = 0; x < 4; ++x)
        three.setPixelColor(x, 0, QColor(x * 60, 0, 0));
    // xstep = MulDiv(3, 65536, 2) = 98304: the second pixel lies halfway between columns 1 and 2;
    // with w1 = 65536 (one row) the weights are 32768 each: (60 + 120) * 32768 >> 16 = 90.
    EXPECT_EQ(ResampleBilinear24(three, 2, 1).pixelColor(1, 0).red(), 90);

    // Same size: a copy.
    EXPECT_EQ(ResampleBilinear24(wide, 5, 1), wide.convertToFormat(QImage::Format_RGB888));
}

TEST(LogoPicture, A280By100JpegBecomes140By50StoredAsJpeg)
{
    QImage picture(280, 100, QImage::Format_RGB888);
    picture.fill(QColor(10, 120, 200));
    const QByteArray jpeg = EncodeLogoJpeg(picture);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(jpeg, "JPEG"));

    const QImage shrunk = ShrinkLogoToWidth(decoded, 140);
    EXPECT_EQ(shrunk.size(), QSize(140, 50));
    EXPECT_NEAR(shrunk.pixelColor(70, 25).blue(), 200, 3);

    const QByteArray stored = EncodeLogoJpeg(shrunk);
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(140, 50));

    // No wider than the target: unchanged. Very flat: at least one line.
    EXPECT_EQ(ShrinkLogoToWidth(shrunk, 140).size(), QSize(140, 50));
    QImage flat(1000, 2, QImage::Format_RGB888);
    flat.fill(Qt::white);
    EXPECT_EQ(ShrinkLogoToWidth(flat, 140).size(), QSize(140, 1));
}
