/*
 * Fixed-point money arithmetic on ten-thousandths in an int64: products, rounding, parsing and
 * decimal text. Products, parsed text and rounded amounts are worked out as magnitudes and given
 * their sign last, so that an amount and its negative round alike. Database values come in through
 * fromVariant, which picks the floating, whole-number or text route by the variant's type.
 * Rounding to cents and writing text share roundedMagnitude.
 */
#include "platform/Currency.h"

#include "platform/Digits.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace

Currency MultiplyRounded(Currency a, Currency b, int divisor)
{
    const __int128 product = static_cast<__int128>(a.raw()) * b.raw();
    // Two raw values multiplied carry eight decimals; dividing by 10000 brings them back to four.
    // 1.5000 × 0.3333 is 15000 × 3333 = 49,995,000, plus half a step 50,000,000, which gives 5000,
    // or 0.5000. The divisor must be positive.
    const __int128 step = static_cast<__int128>(10000) * divisor;
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 rounded = (magnitude + step / 2) / step;
    return Currency::fromRaw(static_cast<std::int64_t>(product < 0 ? -rounded : rounded));
}

// The magnitude of raw rounded to a multiple of step, halves away from zero: without overflow for
// any raw, as 2^63 plus half a step fits the unsigned range.
static std::uint64_t roundedMagnitude(std::int64_t raw, std::int64_t step)
{
    // Negated as unsigned, because the magnitude of INT64_MIN does not fit a signed 64-bit
    // integer.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t s = std::uint64_t(step);
    return (magnitude + s / 2) / s * s;
}

std::int64_t roundRawToDecimals(std::int64_t raw, int decimals)
{
    if (decimals >= 4)
        return raw;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t step = pow10(4 - decimals);
    // With decimals 0, INT64_MAX rounds up to 9,223,372,036,854,780,000, which is out of range, so
    // one step of 10000 is taken off again.
    std::uint64_t rounded = roundedMagnitude(raw, step);
    // A multiple of ten is never 2^63: for either sign, INT64_MAX bounds the magnitude.
    if (rounded > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        rounded -= std::uint64_t(step);
    return raw < 0 ? -std::int64_t(rounded) : std::int64_t(rounded);
}

Currency percentOf(Currency amount, Currency ratePercent)
{
    return MultiplyRounded(amount, ratePercent, 100);
}

// Amounts whose scaled value lies between 9.2e18 and MaxRaw still come through here and round
// normally.
std::int64_t roundHalfAwayBeyondRange(double v)
{
    return static_cast<std::int64_t>(std::llround(v));
}

bool Currency::fromText(const QString& text, Currency& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    std::int64_t units = 0;
    std::int64_t fraction = 0; // in units of 10^-5, so that the fifth decimal can round
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // A second point falls through to the digit test and is refused. "5." and ".5" are
        // accepted, a lone "." is not.
        if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isAsciiDigit(c))
            return false;
        anyDigit = true;
        const int d = c.unicode() - u'0';
        if (!inFraction) {
            // Keeps the whole part at 922,337,203,685,469 or less, so that units × 10000 plus a
            // carry from the decimals cannot overflow below.
            if (units > (INT64_MAX / 10000 - 9) / 10)
                return false;
            units = units * 10 + d;
        } else if (fractionDigits < 5) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        }
    }
    if (!anyDigit)
        return false;
    // Pads to five places: "1.5" has fraction 5, which becomes 50000 and then 5000
    // ten-thousandths.
    for (; fractionDigits < 5; ++fractionDigits)
        fraction *= 10;
    // A fifth decimal of 5 or more rounds away from zero; later digits cannot change that.
    std::int64_t fourDecimals = fraction / 10;
    if (fraction % 10 >= 5)
        fourDecimals += 1;
    // A rounded fraction may reach 10000 and carries into the whole part by this sum: "0.99995"
    // gives 0 + 10000, or 1.0000.
    std::int64_t raw = units * 10000 + fourDecimals;
    out = fromRaw(negative ? -raw : raw);
    return true;
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromUnits(value.toLongLong());
    default:
        break;
    }
    Currency c;
    if (fromText(value.toString(), c))
        return c;
    // Text that fromText refuses, such as "1e3", gets a second chance as a double; what is no
    // number there either becomes zero.
    return fromDouble(value.toDouble());
}

QString Currency::toText(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // Rounded without a limit: the text of any raw value is its own, sign and all.
    const std::uint64_t magnitude = roundedMagnitude(m_raw, pow10(4 - decimals));
    char text[32];
    char* const end = text + sizeof text;
    char* p = end;
    if (decimals > 0) {
        // Drops the places that rounding has zeroed: 12.3450 at two decimals is 123500 after
        // rounding, and 3500 / 100 leaves 35. Digits are written from the end of the buffer
        // backwards.
        std::uint64_t fraction = (magnitude % 10000) / std::uint64_t(pow10(4 - decimals));
        for (int i = 0; i < decimals; ++i) {
            *--p = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    std::uint64_t whole = magnitude / 10000;
    // Runs at least once, so that amounts below one get their leading zero, as in "0.05".
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // No sign on an amount that rounds to nothing: -0.0040 at two decimals is "0.00".
    if (m_raw < 0 && magnitude != 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

Currency Currency::roundedToCents() const
{
    return fromRaw(roundRawToDecimals(m_raw, 2));
}
