#include "platform/Windows1252.h"

#include <array>

namespace encoding {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of a code point, or -1.
int byteOf(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (size_t i = 0; i < High.size(); ++i) {
        if (High[i] != 0 && High[i] == cp)
            return int(0x80 + i);
    }
    return -1;
}

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool InWindows1252(char32_t codePoint)
{
    return byteOf(codePoint) >= 0;
}

Windows1252Text FitWindows1252(const QString& text)
{
    if (isAscii(text))
        return {text, {}};
    const QString composed = text.normalized(QString::NormalizationForm_C);
    Windows1252Text out;
    out.text.reserve(composed.size());
    for (char32_t cp : composed.toUcs4()) {
        if (byteOf(cp) >= 0) {
            out.text.append(QChar(char16_t(cp)));
        } else {
            out.text.append(QLatin1Char('?'));
            out.replaced.append(QString::fromUcs4(&cp, 1));
        }
    }
    return out;
}

QByteArray EncodeWindows1252(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    const QString fitted = FitWindows1252(text).text;
    QByteArray bytes;
    bytes.reserve(fitted.size());
    for (QChar c : fitted)
        bytes.append(char(byteOf(c.unicode())));
    return bytes;
}

} // namespace encoding
