#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <limits>

// std::llround(v), worked out here: a report reads hundreds of thousands of amounts, and the
// library call took about 8 % of such a read. Values outside the int64 range, infinities and NaN go to
// llround itself.
std::int64_t roundHalfAwayBeyondRange(double v);
inline std::int64_t roundHalfAway(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18)) [[unlikely]]
        return roundHalfAwayBeyondRange(v);
    auto whole = static_cast<std::int64_t>(v); // toward zero
    // Exact: below 2^52 the difference needs no more bits than v has, and above it v is a
    // multiple of one half.
    const double fraction = v - static_cast<double>(whole);
    // Without branches: whether a value sits just above or just below its amount is noise.
    return whole + static_cast<std::int64_t>(fraction >= 0.5) - static_cast<std::int64_t>(fraction <= -0.5);
}

// Fixed-point amount with four decimals, held as ten-thousandths in an int64.
// Every conversion into it rounds halves away from zero; arithmetic on it is exact.
class Currency
{
public:
    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static constexpr Currency fromCents(std::int64_t cents) { return fromRaw(cents * 100); }

    // The largest amount held, 922,337,203,685,477.0000, and its negative: whole units, so that
    // rounding either to any number of decimals, or negating it, stays in range.
    static constexpr std::int64_t MaxRaw = std::numeric_limits<std::int64_t>::max() / 10000 * 10000;
    static constexpr Currency max() { return fromRaw(MaxRaw); }
    static constexpr Currency min() { return fromRaw(-MaxRaw); }

    // digits × 10^-decimals (decimals 0 to 4): exact, as a scaled whole number of the database
    // holds it. A value beyond what an amount holds is held at max() or min(), with its sign,
    // instead of wrapping round to another amount.
    static constexpr Currency fromScaled(std::int64_t digits, int decimals)
    {
        constexpr std::int64_t toRaw[] = {10000, 1000, 100, 10, 1};
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(digits, toRaw[decimals], &raw) || raw > MaxRaw || raw < -MaxRaw) [[unlikely]]
            return digits < 0 ? min() : max();
        return fromRaw(raw);
    }
    // A whole number; beyond some 922 trillion it is held at the limit, as fromScaled holds it.
    static constexpr Currency fromUnits(std::int64_t units) { return fromScaled(units, 0); }

    // Floating values as the database returns them (0.29 arrives as 0.28999999...). The database
    // holds at most four decimals; a double close to one of them is taken as it. Beyond the range
    // the value is held at max() or min(); NaN is zero.
    static Currency fromDouble(double value)
    {
        const double scaled = value * 10000.0;
        if (!(scaled > -double(MaxRaw) && scaled < double(MaxRaw))) [[unlikely]]
            return scaled > 0 ? max() : scaled < 0 ? min() : Currency();
        return fromRaw(roundHalfAway(scaled));
    }
    // Decimal text with '.' as separator and an optional sign ("-1234.5", "0.0001").
    // Returns false (and leaves out unchanged) when the text is not such a number.
    static bool fromText(const QString& text, Currency& out);
    // A value read from the database: NULL and empty are zero; exact decimal text when the
    // driver hands it so, otherwise the floating value.
    static Currency fromVariant(const QVariant& value);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }
    // Plain decimal text with the given number of decimals (0 to 4), halves away from zero.
    QString toText(int decimals = 4) const;
    // Rounded to two decimals, halves away from zero.
    Currency roundedToCents() const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency& operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    constexpr Currency& operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_raw = 0;
};

// Rounds raw ten-thousandths to a multiple of 10^(4 - decimals), halves away from zero. Any raw
// value keeps its sign: beyond max() and min(), where the nearest multiple away from zero lies out
// of range, it goes to the one toward zero.
std::int64_t roundRawToDecimals(std::int64_t raw, int decimals);

// a × b / divisor rounded once to four decimals, halves away from zero: a quantity times a price,
// or an amount times a rate in percent (divisor 100).
Currency MultiplyRounded(Currency a, Currency b, int divisor = 1);
// ratePercent percent of amount, to four decimals (halves away from zero), without overflow for
// any two amounts.
Currency percentOf(Currency amount, Currency ratePercent);
