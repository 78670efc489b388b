#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// Dates in the two fixed patterns the books read and write by the hundred thousand: "yyyy-mm-dd"
// as SQLite stores them and "dd/mm/yyyy" as the forms and grids show them. Qt's format parser and
// writer take longer over one date than the rest of its row; these read and write exactly those
// patterns and leave every other text to Qt, so the results are Qt's own.

namespace datetext {

// The number of `count` ASCII digits from text[at], or -1.
template <typename Char> int digitsAt(const Char* text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The date of a text that begins "yyyy-mm-dd" (what follows is not looked at); nothing when it does
// not begin so. A pattern that names no day (2024-02-30) gives an invalid date, as Qt's ISO parse.
template <typename Char> std::optional<QDate> isoDatePrefix(const Char* text, qsizetype size)
{
    if (size < 10 || text[4] != Char('-') || text[7] != Char('-'))
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year <= 0 || month < 0 || day < 0)
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace datetext

// QDate::fromString(text, "dd/MM/yyyy").
inline QDate DayMonthYearDate(const QString& text)
{
    const auto* u = text.utf16();
    if (text.size() == 10 && u[2] == u'/' && u[5] == u'/') {
        const int day = datetext::digitsAt(u, 0, 2);
        const int month = datetext::digitsAt(u, 3, 2);
        const int year = datetext::digitsAt(u, 6, 4);
        if (day >= 0 && month >= 0 && year > 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

namespace datetext {

// The day, month and year of a date of the years 1 to 9999 as digits, with `separator` between
// them unless it is null; empty for any other date.
inline QString dayMonthYear(const QDate& date, char16_t separator)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1 || year > 9999)
        return {};
    char16_t text[10];
    qsizetype n = 0;
    text[n++] = char16_t(u'0' + day / 10);
    text[n++] = char16_t(u'0' + day % 10);
    if (separator)
        text[n++] = separator;
    text[n++] = char16_t(u'0' + month / 10);
    text[n++] = char16_t(u'0' + month % 10);
    if (separator)
        text[n++] = separator;
    text[n++] = char16_t(u'0' + year / 1000);
    text[n++] = char16_t(u'0' + year / 100 % 10);
    text[n++] = char16_t(u'0' + year / 10 % 10);
    text[n++] = char16_t(u'0' + year % 10);
    return QString(reinterpret_cast<const QChar*>(text), n);
}

} // namespace datetext

// date.toString("dd/MM/yyyy"); empty for an invalid date.
inline QString DayMonthYearText(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString text = datetext::dayMonthYear(date, u'/');
    return text.isEmpty() ? date.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

// date.toString("ddMMyyyy"); empty for an invalid date.
inline QString DayMonthYearDigits(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString text = datetext::dayMonthYear(date, 0);
    return text.isEmpty() ? date.toString(QStringLiteral("ddMMyyyy")) : text;
}
