/*
 * Converts Currency values to text by a pattern and reads typed text back. formatAmount splits the
 * pattern, picks a section by sign and zero, then builds the number from a magnitude counted in
 * ten-thousandths. The edit holds the amount in m_value and treats its text as a view of it:
 * setting a different value or format redraws through showValue, while typed text reaches m_value
 * only in exitSteps.
 */
#include "controls/CurrencyEdit.h"

#include <QStringList>

namespace controls {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The sections of a pattern, split at the ';' outside quotes.
QStringList sections(const QString& pattern)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // Quotes stay in the pieces because parseSection needs them to tell literal text from
            // placeholders.
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';') && out.size() < 2) {
            // After two splits, a further ';' is kept as ordinary text of the third section.
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.append(current);
    return out;
}

struct Section
{
    QString prefix;
    QString suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Section parseSection(const QString& s)
{
    Section sec;
    bool seenNumber = false;
    bool inFraction = false;
    QChar quote;
    for (const QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenNumber ? sec.suffix : sec.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (!isPlaceholder(c)) {
            (seenNumber ? sec.suffix : sec.prefix) += c;
            continue;
        }
        // From the first placeholder on, literals go to the suffix, even those standing between
        // digits.
        seenNumber = true;
        if (c == QLatin1Char('.')) {
            inFraction = true;
        } else if (c == QLatin1Char(',')) {
            sec.grouping = true;
        } else if (inFraction) {
            ++sec.maxDecimals;
            // The last '0' sets the minimum, so a '#' before it is always shown too: "0.0#" gives
            // 1 and 2, "0.#0" gives 2 and 2.
            if (c == QLatin1Char('0'))
                sec.minDecimals = sec.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++sec.minInteger;
        }
    }
    return sec;
}

std::int64_t roundedMagnitude(Currency value, int decimals)
{
    // The sign is dropped here; formatAmount puts it back or leaves it to the section's own
    // literals.
    const std::int64_t r = roundRawToDecimals(value.raw(), decimals);
    return r < 0 ? -r : r;
}

QString plainNumber(std::int64_t magnitude, const Section& sec)
{
    // A magnitude of 12345000 splits into 1234 and 5000, which ",0.00" writes as "1,234.50" with
    // ',' and '.' as separators.
    QString integer = QString::number(magnitude / 10000);
    if (integer == QLatin1String("0") && sec.minInteger == 0)
        integer.clear();
    if (integer.size() < sec.minInteger)
        integer = integer.rightJustified(sec.minInteger, QLatin1Char('0'));
    if (sec.grouping) {
        // Working from the right keeps the remaining positions valid, and stopping above 0 avoids
        // a leading separator.
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, thousandSeparator());
    }
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
    if (sec.maxDecimals <= 4)
        fraction = fraction.left(sec.maxDecimals);
    else
        fraction += QString(sec.maxDecimals - 4, QLatin1Char('0'));
    // When no decimals survive, the separator goes too, so "0.##" writes 5 as "5".
    while (fraction.size() > sec.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? integer : integer + decimalSeparator() + fraction;
}

} // namespace

QString formatAmount(Currency value, const QString& pattern)
{
    if (pattern.isEmpty()) {
        QString s = value.toText(4);
        // Without this test a whole number such as 100 could lose its own zeros.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        s.replace(QLatin1Char('.'), decimalSeparator());
        return s;
    }
    const QStringList secs = sections(pattern);
    auto present = [&](int i) { return i < secs.size() && !secs[i].isEmpty(); };

    int index = 0;
    if (value.isNegative() && present(1))
        index = 1;
    else if (value.isZero() && present(2))
        index = 2;
    Section sec = parseSection(secs[index]);
    std::int64_t magnitude = roundedMagnitude(value, sec.maxDecimals);
    if (magnitude == 0 && !value.isZero()) {
        // Rounds to zero: the zero section, or the first.
        index = present(2) ? 2 : 0;
        sec = parseSection(secs[index]);
        // The new section may have other decimals, so rounding starts again from value. With
        // ",0.00;(,0.00)", -0.004 first picks the negative section, then ends as "0.00" instead of
        // "(0.00)".
        magnitude = roundedMagnitude(value, sec.maxDecimals);
    }
    QString out = sec.prefix + plainNumber(magnitude, sec) + sec.suffix;
    // The magnitude test prevents a minus sign in front of a zero.
    if (index == 0 && value.isNegative() && magnitude != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

bool parseAmount(const QString& text, Currency& out)
{
    // The sign is read from the whole text, since the loop keeps only digits and the decimal
    // separator: "(1,234.50)" leaves "1234.50" and yields -1234.50. On failure out is not
    // assigned.
    const bool negative = text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('('));
    const QChar sep = decimalSeparator();
    QString kept;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kept += c;
        else if (c == sep)
            kept += QLatin1Char('.');
    }
    Currency v;
    if (kept.isEmpty() || !Currency::fromText(kept, v))
        return false;
    out = negative ? -v : v;
    return true;
}

} // namespace controls

TCurrencyEdit::TCurrencyEdit(QWidget* parent)
    : EditBase(controls::EditKind::Currency, parent)
{
    resize(100, 23);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showValue();
}

void TCurrencyEdit::setValue(Currency value)
{
    // Returning before showValue leaves text still being typed untouched when code sets the same
    // value again.
    if (value == m_value)
        return;
    m_value = value;
    showValue();
}

void TCurrencyEdit::setDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    showValue();
}

void TCurrencyEdit::showValue()
{
    setText(controls::formatAmount(m_value, m_displayFormat));
}

QChar TCurrencyEdit::filterKey(QChar key) const
{
    // This mapping comes before the filter, so the returned key can differ from the one pressed:
    // '.' becomes ',' where that is the decimal separator.
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        key = controls::decimalSeparator();
    if (key == QLatin1Char('\b') || key == QLatin1Char('\r') || key == QLatin1Char(',') || key == QLatin1Char('-') ||
        key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return key;
    return {};
}

bool TCurrencyEdit::exitSteps()
{
    setNormalStyle();
    emptyCompleteCreditsRecord();
    // Parsing into a local keeps m_value intact on failure, so showValue then restores the
    // previous amount. It also runs when the amount is unchanged, turning a typed "5" back into
    // "5.00" under the default format.
    Currency v;
    if (controls::parseAmount(text(), v))
        m_value = v;
    else
        controls::informationSound();
    showValue();
    return true;
}
