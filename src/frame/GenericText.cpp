#include "frame/Generic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString withoutBlanks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString padLeft(const QString& text, int width)
{
    return width > text.size() ? text.rightJustified(width, QLatin1Char(' ')) : text;
}

// Inserts ',' every three digits of the integer part of a plain decimal text ("-1234.50").
QString groupThousands(const QString& plain)
{
    const int sign = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    int point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = plain.size();
    QString out = plain;
    for (int i = point - 3; i > sign; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}

// Adds one unit in the last place of a text of decimal digits.
void incrementDigits(QString& digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
}

// Rounds through the decimal text of the value rather than through binary multiplication, so that
// a value typed as 0.15 rounds as 0.15 and not as the 0.1499... the double holds.
QString formatQuantity(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // "d.dddddddddddddde+XX": 15 significant digits, as many as a double holds reliably.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString mantissa = scientific.left(e).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();

    QString integerPart;
    QString fraction;
    if (exponent >= 0) {
        integerPart = mantissa.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
        fraction = mantissa.mid(exponent + 1);
    } else {
        integerPart = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    }
    fraction = fraction.leftJustified(decimals + 1, QLatin1Char('0'));
    const bool roundUp = fraction[decimals] >= QLatin1Char('5');

    QString digits = integerPart + fraction.left(decimals);
    if (roundUp)
        incrementDigits(digits);
    QString whole = digits.left(digits.size() - decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString kept = digits.right(decimals);

    QString out = whole;
    if (decimals > 0)
        out += QLatin1Char('.') + kept;
    const bool zero = digits.count(QLatin1Char('0')) == digits.size();
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString StripAndZeroPad(const QString& text, int width)
{
    return withoutBlanks(text).rightJustified(width, QLatin1Char('0'));
}

QString StripAndSpacePad(const QString& text, int width)
{
    return withoutBlanks(text).leftJustified(width, QLatin1Char(' '));
}

QString PadRightCut(const QString& text, int width)
{
    width = qMax(width, 0);
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.leftJustified(width, QLatin1Char(' '), true);
    // Counted in characters as the code-page files and reports write them: a decomposed accent is
    // composed first, and a character outside the BMP is one character, not two halves.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(width);
    int count = 0;
    for (qsizetype i = 0; i < composed.size() && count < width; ++i, ++count) {
        out.append(composed[i]);
        if (composed[i].isHighSurrogate() && i + 1 < composed.size() && composed[i + 1].isLowSurrogate())
            out.append(composed[++i]);
    }
    out.append(QString(width - count, QLatin1Char(' ')));
    return out;
}

QString FormatMoneyGrouped(Currency amount, int width)
{
    return padLeft(groupThousands(amount.toText(2)), width);
}

QString FormatMoneyPlain(Currency amount, int width)
{
    return padLeft(amount.toText(2), width);
}

QString FormatGrouped4(Currency amount, int width)
{
    return padLeft(groupThousands(amount.toText(4)), width);
}

QString FormatQty3(double quantity, int width)
{
    return padLeft(formatQuantity(quantity, 3), width);
}

QString FormatQty1(double quantity, int width)
{
    return padLeft(formatQuantity(quantity, 1), width);
}

QString MonthName(const QString& month)
{
    static const char* const names[] = {"Janeiro  ",
                                        "Fevereiro",
                                        "Marco    ",
                                        "Abril    ",
                                        "Maio     ",
                                        "Junho    ",
                                        "Julho    ",
                                        "Agosto   ",
                                        "Setembro ",
                                        "Outubro  ",
                                        "Novembro ",
                                        "Dezembro "};
    bool ok = false;
    const qlonglong m = month.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' não é um número de mês válido.").arg(month).toStdString());
    if (m < 1 || m > 12)
        return QString(9, QLatin1Char(' '));
    return QLatin1String(names[m - 1]);
}
