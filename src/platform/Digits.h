#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>

// Digits as codes, keys and numbers take them: '0' to '9' only. QChar::isDigit() also accepts the
// digits of other scripts (Arabic-Indic, full-width ...), which no code or key of the books holds.
inline bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// true when every character is an ASCII digit (true for an empty text).
inline bool allAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiDigit(c); });
}
