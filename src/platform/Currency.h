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
    // A whole number beyond what an amount can hold (some 922 trillion) is held at the limit instead
    // of wrapping round to another amount.
    static constexpr Currency fromUnits(std::int64_t units)
    {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(units, std::int64_t(10000), &raw)) [[unlikely]]
            raw = units < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        return fromRaw(raw);
    }

    // Floating values as the database returns them (0.29 arrives as 0.28999999...). The database
    // holds at most four decimals; a double close to one of them is taken as it.
    static Currency fromDouble(double value) { return fromRaw(roundHalfAway(value * 10000.0)); }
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

// Rounds raw ten-thousandths to a multiple of 10^(4 - decimals), halves away from zero.
std::int64_t roundRawToDecimals(std::int64_t raw, int decimals);

// a × b / divisor rounded once to four decimals, halves away from zero: a quantity times a price,
// or an amount times a rate in percent (divisor 100).
Currency MultiplyRounded(Currency a, Currency b, int divisor = 1);
// ratePercent percent of amount, to four decimals (halves away from zero), without overflow for
// any two amounts.
Currency percentOf(Currency amount, Currency ratePercent);
