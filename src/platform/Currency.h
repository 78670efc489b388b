#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>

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
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * 10000); }

    // Floating values as the database returns them (0.29 arrives as 0.28999999...).
    static Currency fromDouble(double value);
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
