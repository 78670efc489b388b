/*
 * Runs the Windows-1252 encoder and fitter on the same text and compares three results: the bytes
 * written, the characters reported as replaced and the length of the fitted text. A table covers
 * text the code page holds, text it lacks and accents still to be composed. Single bytes and one
 * string then cover the defined bytes.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

using namespace encoding;

TEST(Windows1252, ComposesThenReplacesWhatTheCodePageLacks)
{
    struct Case
    {
        const char* name;
        QString text;
        QByteArray bytes;
        QStringList replaced;
    };
    // Two UTF-16 units but one character: it must give one '?' and one entry in replaced, not one
    // for each surrogate.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, outside the BMP
    const Case cases[] = {
        {"plain", QStringLiteral("MARCENARIA BOAVISTA"), QByteArray("MARCENARIA BOAVISTA"), {}},
        {"composed accent", QString::fromUtf8("CAFÉ"), QByteArray("CAF\xC9"), {}},
        {"decomposed accent", QString::fromUtf8("CAFE\xCC\x81"), QByteArray("CAF\xC9"), {}},
        {"euro, in the code page", QString::fromUtf8("10 €"), QByteArray("10 \x80"), {}},
        {"less or equal", QString::fromUtf8("A ≤ B"), QByteArray("A ? B"), {QString::fromUtf8("≤")}},
        {"CJK", QString::fromUtf8("X中Y"), QByteArray("X?Y"), {QString::fromUtf8("中")}},
        {"emoji", QStringLiteral("OI ") + emoji, QByteArray("OI ?"), {emoji}},
        {"undefined byte 0x81 as a character", QString(QChar(0x81)), QByteArray("?"), {QString(QChar(0x81))}},
    };
    for (const Case& c : cases) {
        const Windows1252Text fitted = FitWindows1252(c.text);
        EXPECT_EQ(EncodeWindows1252(c.text), c.bytes) << c.name;
        EXPECT_EQ(fitted.replaced, c.replaced) << c.name;
        // One character, one byte: a width counted on the fitted text is the width written.
        EXPECT_EQ(fitted.text.size(), c.bytes.size()) << c.name;
    }
}

TEST(Windows1252, EveryDefinedByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        // Outside 0x80 to 0x9F, Latin-1 and Windows-1252 agree on the character of a byte.
        const QString decoded = QString::fromLatin1(one);
        if (b >= 0x80 && b <= 0x9F)
            continue; // the C1 range maps to other characters, checked below
        EXPECT_EQ(EncodeWindows1252(decoded), one) << b;
    }
    // The 27 defined characters of that range in byte order; 0x81, 0x8D, 0x8F, 0x90 and 0x9D have
    // none.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")),
              QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98"
                         "\x99\x9A\x9B\x9C\x9E\x9F"));
}
