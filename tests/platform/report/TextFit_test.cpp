#include "platform/report/TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;

namespace {

TextStyle arial(double points, bool bold = false)
{
    TextStyle s;
    s.pointSize = points;
    s.bold = bold;
    return s;
}

} // namespace

// The widths follow the type: a larger size, bold and a wider letter take more room; the widest
// line of a text of several lines counts; blanks at the end of a left-aligned text paint nothing.
TEST(TextFit, WidthsFollowTheType)
{
    const QString w = QString(10, QLatin1Char('W'));
    const QString i = QString(10, QLatin1Char('I'));
    EXPECT_GT(textWidth(arial(7), w), textWidth(arial(7), i));
    EXPECT_GT(textWidth(arial(8), w), textWidth(arial(7), w));
    EXPECT_GT(textWidth(arial(7, true), QStringLiteral("ABC")), textWidth(arial(7), QStringLiteral("ABC")));
    EXPECT_DOUBLE_EQ(textWidth(arial(7), i + QLatin1Char('\n') + w), textWidth(arial(7), w));
    // Ten capital W of 7 points: 10 x 0.944 em of 7 x 96 / 72 units, within a unit.
    EXPECT_NEAR(textWidth(arial(7), w), 10 * 0.944 * 7 * 96 / 72, 1.0);

    PlacedElement e;
    e.family = QStringLiteral("Arial");
    e.text = QStringLiteral("WWWW    ");
    e.pointSize = 7;
    e.rect = QRectF(0, 0, textWidth(arial(7), QStringLiteral("WWWW")) + 0.01, 14);
    EXPECT_TRUE(fitsItsBox(e));
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    EXPECT_FALSE(fitsItsBox(e));
    e.text = QStringLiteral("WWWWW");
    e.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    EXPECT_FALSE(fitsItsBox(e));
    e.kind = ElementKind::Line;
    EXPECT_TRUE(fitsItsBox(e));
}

// Rows that each fit, that give the text back when joined, and that break after a blank where a
// row can end at one.
TEST(TextFit, WrapsAtBlanksAndInsideLongWords)
{
    const TextStyle s = arial(7);
    const double width = textWidth(s, QStringLiteral("WWWWWWWWWW"));
    const struct
    {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"", {QString()}},
        {"WWWWWWWWWW", {QStringLiteral("WWWWWWWWWW")}},
        {"WWWW WWWW WWWW", {QStringLiteral("WWWW WWWW "), QStringLiteral("WWWW")}},
        {"WWWW  WWWWWWWWW", {QStringLiteral("WWWW  "), QStringLiteral("WWWWWWWWW")}},
        {"WWWWWWWWWWWWWWWWWWWWWWW",
         {QStringLiteral("WWWWWWWWWW"), QStringLiteral("WWWWWWWWWW"), QStringLiteral("WWW")}},
        {"W WWWWWWWWWWWW", {QStringLiteral("W "), QStringLiteral("WWWWWWWWWW"), QStringLiteral("WW")}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QStringList rows = wrapToWidth(text, s, width);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(rows.join(QString()), text) << c.text;
        for (const QString& row : rows)
            EXPECT_LE(textWidth(s, row.trimmed()), width) << c.text;
    }
    // A box narrower than one letter still takes a letter a row, so nothing is lost.
    EXPECT_EQ(wrapToWidth(QStringLiteral("WM"), s, 1), QStringList({QStringLiteral("W"), QStringLiteral("M")}));
}

// A field's further rows are added when a text needs them, placed one row below the other, and
// left out when a later text is shorter or the field is hidden.
TEST(TextFit, WrappedFieldRows)
{
    Band band(BandKind::Detail, QStringLiteral("d"), 16);
    const TextStyle s = arial(7);
    const double width = textWidth(s, QStringLiteral("WWWWW"));
    band.addText(QStringLiteral("h"), QRectF(10, 0, width, 16), {}, s);
    const auto top = [](int row) { return 13.0 * row; };

    EXPECT_EQ(showWrapped(band, QStringLiteral("h"), QStringLiteral("WWWWWWWWWWWW"), 1, top), 3);
    EXPECT_EQ(band.element(QStringLiteral("h")).text, QStringLiteral("WWWWW"));
    EXPECT_DOUBLE_EQ(band.element(QStringLiteral("h")).rect.top(), 13);
    const Element& third = band.element(QStringLiteral("h+2"));
    EXPECT_TRUE(third.enabled);
    EXPECT_EQ(third.text, QStringLiteral("WW"));
    EXPECT_EQ(third.rect, QRectF(10, 39, width, 16));

    EXPECT_EQ(showWrapped(band, QStringLiteral("h"), QStringLiteral("WW"), 0, top), 1);
    EXPECT_DOUBLE_EQ(band.element(QStringLiteral("h")).rect.top(), 0);
    EXPECT_FALSE(band.element(QStringLiteral("h+1")).enabled);
    EXPECT_FALSE(band.element(QStringLiteral("h+2")).enabled);

    // Another field whose name begins with this one's keeps its own rows.
    band.addText(QStringLiteral("h2"), QRectF(10, 0, width, 16), {}, s);
    EXPECT_EQ(showWrapped(band, QStringLiteral("h2"), QStringLiteral("WWWWWWW"), 0, top), 2);
    EXPECT_EQ(showWrapped(band, QStringLiteral("h"), QStringLiteral("WWWWWWW"), 0, top, false), 0);
    EXPECT_FALSE(band.element(QStringLiteral("h")).enabled);
    EXPECT_FALSE(band.element(QStringLiteral("h+1")).enabled);
    EXPECT_TRUE(band.element(QStringLiteral("h2+1")).enabled);
    EXPECT_EQ(band.element(QStringLiteral("h2+1")).text, QStringLiteral("WW"));
}

// A one-row field takes a smaller type only while its text needs it, never below the minimum.
TEST(TextFit, FittedFieldType)
{
    Band band(BandKind::Detail, QStringLiteral("d"), 16);
    const TextStyle s = arial(7);
    Element& e = band.addText(QStringLiteral("v"), QRectF(0, 0, textWidth(s, QStringLiteral("999,999.99")), 16), {}, s);
    showFitted(e, QStringLiteral("999,999.99"), 7, 4);
    EXPECT_DOUBLE_EQ(e.style.pointSize, 7);
    showFitted(e, QStringLiteral("999,999,999.99"), 7, 4);
    EXPECT_LT(e.style.pointSize, 7);
    EXPECT_GE(e.style.pointSize, 4);
    EXPECT_LE(textWidth(e.style, e.text), e.rect.width());
    EXPECT_EQ(e.text, QStringLiteral("999,999,999.99"));
    showFitted(e, QStringLiteral("1.00"), 7, 4);
    EXPECT_DOUBLE_EQ(e.style.pointSize, 7);
    showFitted(e, QString(200, QLatin1Char('9')), 7, 4);
    EXPECT_DOUBLE_EQ(e.style.pointSize, 4);
}

// Amounts, numbers and dates are measured from their characters' advances where the type sets
// them apart: the widths are the type's own measure of the whole text, to the last fraction.
TEST(TextFit, FiguresMeasureAsTheTypeMeasuresThem)
{
    QImage sheet(1, 1, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(1200 / 0.0254));
    sheet.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QStringList texts = {QStringLiteral("0,00"),
                               QStringLiteral("1.234.567,89"),
                               QStringLiteral("-98.765,43"),
                               QStringLiteral("(1.000,00)"),
                               QStringLiteral("31/12/2024"),
                               QStringLiteral("11 111 111"),
                               QStringLiteral("7"),
                               QStringLiteral("1.1.01.001")};
    for (const double points : {7.0, 8.0, 10.5}) {
        for (const bool bold : {false, true}) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(points);
            font.setBold(bold);
            font.setHintingPreference(QFont::PreferNoHinting);
            const QFontMetricsF metrics(font, &sheet);
            for (const QString& text : texts)
                EXPECT_EQ(textWidth(arial(points, bold), text), metrics.horizontalAdvance(text) * 96.0 / 1200)
                    << qPrintable(text) << " " << points << (bold ? " bold" : "");
        }
    }
}
