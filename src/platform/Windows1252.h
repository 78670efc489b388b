#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The windows-1252 code page of the statutory files and text reports, done here rather than by
// the platform's converter: that one needs ICU, and it writes 0x1A for a character the code page
// lacks without saying so.
namespace encoding {

// A text as windows-1252 can hold it: composed to NFC first (a pasted "e" + combining acute becomes
// "é"), then every character that still has no byte in the code page is replaced by "?". Each
// character of the result is one byte when encoded, so text.size() is the encoded length.
struct Windows1252Text
{
    QString text;
    QStringList replaced; // the characters replaced by "?", in order
    bool operator==(const Windows1252Text&) const = default;
};

Windows1252Text FitWindows1252(const QString& text);

// The bytes of FitWindows1252(text).text.
QByteArray EncodeWindows1252(const QString& text);

// Whether a character (a code point) has a byte in the code page.
bool InWindows1252(char32_t codePoint);

} // namespace encoding
