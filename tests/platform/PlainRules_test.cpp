/*
 * Checks the small value and text rules that the rest of the program builds on: amounts of money,
 * dates, INI text, dialogs, the statement cache, savepoint statements and the pacing of progress.
 * Most tests are a table of inputs with expected results and one loop that runs them, so a new
 * case is a new row. Expected values are written out by hand, except where the rule is to agree
 * with Qt or the standard library, which are then called to give the answer. The tests share no
 * variables and can run in any order; within the INI, dialog, cache and pacer tests the order of
 * calls matters, since each call builds on the state left by the one before.
 */
#include "platform/Connection.h"
#include "platform/ConnectionBackend.h"
#include "platform/Currency.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgressPacer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

TEST(Currency, TextConversionRoundsHalvesAwayFromZero)
{
    struct Case
    {
        const char* text;
        // The amount in ten-thousandths, the unit an amount is stored in: 1234.5 is 12345000. A
        // fifth decimal therefore decides the rounding: 12.34567 is 123456.7 units and becomes
        // 123457, while 0.00004999 is 0.4999 of a unit and becomes 0.
        std::int64_t raw;
    };
    const Case cases[] = {
        {"0", 0},
        {"1234.5", 12345000},
        {"-1.5", -15000},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.00004999", 0},
        {"12.34567", 123457},
        {"+7", 70000},
        {".25", 2500},
    };
    for (const Case& c : cases) {
        Currency v;
        // An assertion, not an expectation: after a failed parse the value compared on the next
        // line would mean nothing.
        ASSERT_TRUE(Currency::fromText(QString::fromLatin1(c.text), v)) << c.text;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
    }
    for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "1e5"}) {
        // Starts from a value that no parse here would give, so the check below shows that a
        // refused text leaves the caller's amount as it was instead of setting it to zero.
        Currency v = Currency::fromRaw(99);
        EXPECT_FALSE(Currency::fromText(QString::fromLatin1(bad), v)) << bad;
        EXPECT_EQ(v.raw(), 99);
    }
    // Digits of other scripts (Arabic-Indic, full-width) are no amount.
    for (const QString& bad : {QStringLiteral("\u0661\u0662.5"), QStringLiteral("1\uFF12"), QStringLiteral("\u06F3")}) {
        Currency v = Currency::fromRaw(99);
        EXPECT_FALSE(Currency::fromText(bad, v)) << bad.toStdString();
        EXPECT_EQ(v.raw(), 99);
    }
}

TEST(Currency, DoublesFromTheDatabaseAndRoundingToCents)
{
    // Most decimal fractions have no exact double, so the conversion has to round to the nearest
    // ten-thousandth; cutting off the rest could lose one unit.
    EXPECT_EQ(Currency::fromDouble(0.29), Currency::fromCents(29));
    EXPECT_EQ(Currency::fromDouble(1234567.891), Currency::fromRaw(12345678910));
    // A cent is 100 raw units, so 50 is exactly half a cent and moves away from zero on both
    // sides, while 49 falls to zero.
    EXPECT_EQ(Currency::fromRaw(50).roundedToCents(), Currency::fromCents(1));
    EXPECT_EQ(Currency::fromRaw(-50).roundedToCents(), Currency::fromCents(-1));
    EXPECT_EQ(Currency::fromRaw(49).roundedToCents(), Currency());
    // -1.2345 lies nearer to -1.23 and -1.2355 nearer to -1.24: the magnitude is rounded and the
    // sign put back.
    EXPECT_EQ(Currency::fromRaw(-12345).toText(2), QStringLiteral("-1.23"));
    EXPECT_EQ(Currency::fromRaw(-12355).toText(2), QStringLiteral("-1.24"));
    EXPECT_EQ(Currency::fromRaw(5).toText(0), QStringLiteral("0"));
    // A null from the database counts as zero. Text is read as a decimal amount, and an integer is
    // taken as whole units, not as raw ten-thousandths: 3 is 3.0000.
    EXPECT_EQ(Currency::fromVariant(QVariant()), Currency());
    EXPECT_EQ(Currency::fromVariant(QStringLiteral("10.10")), Currency::fromCents(1010));
    EXPECT_EQ(Currency::fromVariant(QVariant(qlonglong(3))), Currency::fromUnits(3));
}

// The text of an amount at each number of decimals: rounded halves away from zero, no sign on what
// rounds to zero, the decimals kept between 0 and 4, and the extremes of the range.
TEST(Currency, TextAtEachNumberOfDecimals)
{
    // A number of decimals outside 0 to 4 is brought to the nearer end: 9 gives four decimals, and
    // -3 gives none, so 1.5 becomes 2. The last row needs care in any rewrite, because the
    // magnitude of the lowest 64-bit value does not fit in a signed 64-bit integer and cannot be
    // had by plain negation.
    const struct
    {
        std::int64_t raw;
        int decimals;
        const char* text;
    } cases[] = {{0, 4, "0.0000"},
                 {0, 2, "0.00"},
                 {123456789, 4, "12345.6789"},
                 {123456789, 3, "12345.679"},
                 {123456789, 2, "12345.68"},
                 {123456789, 1, "12345.7"},
                 {123456789, 0, "12346"},
                 {-123456789, 2, "-12345.68"},
                 {-49, 2, "0.00"},
                 {-50, 2, "-0.01"},
                 {-5000, 0, "-1"},
                 {7, 9, "0.0007"},
                 {15000, -3, "2"},
                 {100000000, 2, "10000.00"},
                 {std::numeric_limits<std::int64_t>::max(), 4, "922337203685477.5807"},
                 {std::numeric_limits<std::int64_t>::min(), 4, "-922337203685477.5808"}};
    for (const auto& k : cases)
        EXPECT_EQ(Currency::fromRaw(k.raw).toText(k.decimals), QString::fromLatin1(k.text))
            << k.raw << " " << k.decimals;
}

// A value beyond what an amount holds, as a whole number, a scaled one or a double, is held at the
// limit with its sign, and the limit rounds and negates in range: its text at every number of
// decimals, rounded to cents and negated, keeps the sign. Raw values beyond the limit keep theirs
// too, in text (exact) and in rounding (to the multiple toward zero where the one away from zero
// lies out of range).
TEST(Currency, AmountsAtTheLimitsKeepTheirSignThroughRoundingAndText)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    // The limit is a whole number of units. 922337203685477 units are 9223372036854770000 raw,
    // which fits in 64 bits; one unit more would be 9223372036854780000, past the largest value
    // 9223372036854775807. A double that is not a number has no sign to keep and becomes zero.
    const struct
    {
        const char* name;
        Currency value;
        Currency held;
    } held[] = {
        {"units above", Currency::fromUnits(top), Currency::max()},
        {"units below", Currency::fromUnits(bottom), Currency::min()},
        {"the last whole units", Currency::fromUnits(922337203685477), Currency::max()},
        {"one unit more", Currency::fromUnits(922337203685478), Currency::max()},
        {"one unit less", Currency::fromUnits(-922337203685478), Currency::min()},
        {"four decimals above", Currency::fromScaled(top, 4), Currency::max()},
        {"four decimals below", Currency::fromScaled(bottom + 1, 4), Currency::min()},
        {"two decimals above", Currency::fromScaled(top, 2), Currency::max()},
        {"two decimals below", Currency::fromScaled(-top, 2), Currency::min()},
        {"a double above", Currency::fromDouble(9.3e14), Currency::max()},
        {"a double below", Currency::fromDouble(-1e300), Currency::min()},
        {"infinity", Currency::fromDouble(-std::numeric_limits<double>::infinity()), Currency::min()},
        {"not a number", Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), Currency()},
    };
    for (const auto& k : held)
        EXPECT_EQ(k.value, k.held) << k.name;
    // The second argument is the number of decimals the integer already carries: -12345 with two
    // decimals is -123.45, or -1234500 raw.
    EXPECT_EQ(Currency::fromScaled(-12345, 2), Currency::fromRaw(-1234500));
    EXPECT_EQ(Currency::fromScaled(9223372036854770000, 4), Currency::max());

    // The limits have no fraction, so their text is the same whole number at each number of
    // decimals. The rows built from raw values show that those are not pulled back to the limit:
    // the top one ends in .5807 and so reads .58 with two decimals and one unit higher with none.
    const struct
    {
        Currency value;
        int decimals;
        const char* text;
    } texts[] = {
        {Currency::max(), 0, "922337203685477"},
        {Currency::max(), 2, "922337203685477.00"},
        {Currency::max(), 4, "922337203685477.0000"},
        {Currency::min(), 0, "-922337203685477"},
        {Currency::min(), 2, "-922337203685477.00"},
        {Currency::min(), 3, "-922337203685477.000"},
        {Currency::fromRaw(top), 2, "922337203685477.58"},
        {Currency::fromRaw(top), 0, "922337203685478"},
        {Currency::fromRaw(bottom), 2, "-922337203685477.58"},
        {Currency::fromRaw(bottom), 1, "-922337203685477.6"},
        {Currency::fromRaw(bottom + 1), 0, "-922337203685478"},
    };
    for (const auto& k : texts)
        EXPECT_EQ(k.value.toText(k.decimals), QString::fromLatin1(k.text)) << k.text;

    EXPECT_EQ(Currency::max().roundedToCents(), Currency::max());
    EXPECT_EQ(Currency::min().roundedToCents(), Currency::min());
    // The two limits mirror each other, unlike those of a 64-bit integer, so negating one gives
    // the other without overflow.
    EXPECT_EQ(-Currency::max(), Currency::min());
    EXPECT_EQ(-Currency::min(), Currency::max());
    // A wrap-around past the end of the range would show up here as a flipped sign.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        EXPECT_GT(roundRawToDecimals(top, decimals), 0) << decimals;
        EXPECT_LT(roundRawToDecimals(bottom, decimals), 0) << decimals;
    }
    // With two decimals the step is 100 and the tail 07 simply rounds down. With none the step is
    // 10000 and the tail 5807 would round up to a value out of range, so the lower multiple is
    // taken. At the bottom with one decimal the step is 1000, and the tail 808 is cut toward zero
    // for the same reason.
    EXPECT_EQ(roundRawToDecimals(top, 2), 9223372036854775800);
    EXPECT_EQ(roundRawToDecimals(top, 0), 9223372036854770000);
    EXPECT_EQ(roundRawToDecimals(bottom, 1), -9223372036854775000);
    // The value bound to a statement still holds a Currency, so the limit is not lost on the way
    // through the variant.
    EXPECT_EQ(sqlMoney(Currency::fromUnits(top)).value<Currency>(), Currency::max());
    EXPECT_EQ(sqlMoney(Currency::fromUnits(bottom)).value<Currency>(), Currency::min());
}

// The fixed date patterns read and write as Qt's own parser and writer do, valid or not, and leave
// every other text to it.
TEST(DateText, FixedPatternsAsQtReadsAndWritesThem)
{
    const QString shown = QStringLiteral("dd/MM/yyyy");
    for (const char* text : {"01/03/2024",
                             "29/02/2024",
                             "29/02/2023",
                             "31/04/2024",
                             "00/01/2024",
                             "01/13/2024",
                             "31/12/9999",
                             "01/01/0001",
                             "01/01/0000",
                             "1/03/2024",
                             "01-03-2024",
                             "01/03/24",
                             "0a/03/2024",
                             "",
                             "01/03/2024 "}) {
        const QString t = QString::fromLatin1(text);
        // Qt's answer is the expected one, for refused texts too: both sides must then be the
        // invalid date. The rows cover leap days, days and months out of range, year zero, other
        // separators, short fields and a trailing blank.
        EXPECT_EQ(DayMonthYearDate(t), QDate::fromString(t, shown)) << text;
    }
    // Years of more than four digits, negative years and the invalid date do not fit the fixed
    // pattern of digits, so these are the values where a quick path could part from Qt. An invalid
    // date must give empty text.
    for (const QDate& d :
         {QDate(2024, 3, 1), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 1, 1), QDate()}) {
        EXPECT_EQ(DayMonthYearText(d), d.isValid() ? d.toString(shown) : QString()) << d.toJulianDay();
        // The Julian day labels a failure because it also tells apart dates that have no readable
        // text.
        EXPECT_EQ(DayMonthYearDigits(d), d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString())
            << d.toJulianDay();
    }
    for (const char* text : {"2024-03-01",
                             "2024-02-30",
                             "2024-03-01T10:20:30",
                             "2024-13-01",
                             "0000-01-01",
                             " 2024-03-01",
                             "2024/03/01",
                             "20240301",
                             "2024-3-01",
                             ""}) {
        const QVariant stored = QString::fromLatin1(text);
        // A stored date may carry blanks around it or a time after it: the text is trimmed first
        // and then cut to ten characters. In the other order the leading blank would take one of
        // the ten places and the last digit of the day would be lost.
        EXPECT_EQ(Query::asDate(stored), QDate::fromString(stored.toString().trimmed().left(10), Qt::ISODate)) << text;
    }
}

// Doubles round as std::llround rounds them: halves away from zero, the doubles just below a half,
// the range where doubles step by a half, and, read from the database, a sweep of amounts of every
// size with two and four decimals, exact and one step off.
TEST(Currency, DoublesRoundAsTheLibraryRoundsThem)
{
    // Adding 0.5 and cutting off fails on some of these: 0.49999999999999994 + 0.5 is rounded to
    // 1.0 in a double, yet the right answer is 0. From 2^52 (4503599627370496) on, doubles have no
    // fraction left, so adding a half can only do harm. The largest values stay inside the 64-bit
    // range, since std::llround has no defined result beyond it.
    const double edges[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            4503599627370495.5,
                            -4503599627370497.0,
                            4503599627370497.5,
                            9007199254740993.0,
                            9.1999e18,
                            -9.1999e18,
                            123456789012.34505,
                            -0.00005};
    for (const double d : edges)
        EXPECT_EQ(roundHalfAway(d), std::llround(d)) << d;

    // A xorshift generator with a fixed start, so each run tests the same amounts and a failure
    // can be repeated. The start must not be zero, because zero would stay zero through all three
    // steps.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        // Choosing the number of digits first, from 0 to 15, gives small and large amounts equal
        // weight; a plain random number would nearly always be large. With 0 digits the scale is 1
        // and the amount is 0.
        const int digits = int(next() % 16);
        double scale = 1;
        for (int k = 0; k < digits; ++k)
            scale *= 10;
        // Stays below 10^15, which a double holds exactly, and far enough from the limits of an
        // amount that holding at the limit never plays a part here.
        const std::int64_t units = std::int64_t(next() % std::uint64_t(scale)) * ((next() & 1) ? -1 : 1);
        const double cents = double(units) / 100.0;
        // The next double above or below, the kind of error left by arithmetic on a database
        // value.
        const double noisy = std::nextafter(cents, (next() & 1) ? 1e300 : -1e300);
        // The third value adds half a ten-thousandth, so it lies on or right beside a rounding
        // boundary. The expected side rounds the very same product, v * 10000.0, so only the
        // rounding itself is compared. The assertion ends the test at the first difference instead
        // of reporting thousands.
        for (const double v : {cents, noisy, double(units) / 10000.0 + 0.00005})
            ASSERT_EQ(Currency::fromDouble(v).raw(), std::llround(v * 10000.0)) << v;
    }
}

TEST(Currency, ProductsAreRoundedOnceToFourDecimals)
{
    // Both factors are in ten-thousandths, so their raw product has to be divided by 10000 times
    // the divisor: 3333300 x 120000 / 1000000 = 399996. Doing this in one division is what keeps
    // it to a single rounding. In the last row the raw product is about 10^20, more than 64 bits
    // hold, although the result fits.
    const struct
    {
        std::int64_t a, b;
        int divisor;
        std::int64_t product;
    } cases[] = {
        {10000, 40, 1, 40},               // 1 x 0.004
        {3333300, 120000, 100, 399996},   // 333.33 x 12 / 100 = 39.9996
        {10000000, 120000, 100, 1200000}, // 1000.00 x 12 / 100
        {5, 10000, 100, 0},               // 0.0005 / 100 is below a ten-thousandth
        {15, 5000, 1, 8},                 // 0.0015 x 0.5 = 0.00075: half away from zero
        {-15, 5000, 1, -8},
        {99999999990000LL, 1000000, 100, 99999999990000LL}, // no overflow on the way
    };
    for (const auto& k : cases)
        EXPECT_EQ(MultiplyRounded(Currency::fromRaw(k.a), Currency::fromRaw(k.b), k.divisor),
                  Currency::fromRaw(k.product))
            << k.a << " x " << k.b << " / " << k.divisor;
}

TEST(IniFile, WindowsSemantics)
{
    // The text mixes what such files contain in practice: a comment, blanks after a value, a
    // number with a letter behind it and a value in quotes.
    const IniFile ini = IniFile::fromText(QStringLiteral("; comment\r\n[DataBase]\r\nProtocolo = firebird-2.0 \r\n"
                                                         "Porta=30x\r\n[impressao]\r\nRota=\"LPT1\"\r\n"));
    // Sections and keys are found whatever their case, and the blank at the end of the value is
    // dropped.
    EXPECT_EQ(ini.readString(QStringLiteral("database"), QStringLiteral("PROTOCOLO")), QStringLiteral("firebird-2.0"));
    // 30x is not a number as a whole, so the default is returned and not the leading 30. A missing
    // key gives its default in the same way.
    EXPECT_EQ(ini.readInteger(QStringLiteral("DataBase"), QStringLiteral("Porta"), 7), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("DataBase"), QStringLiteral("Missing"), 56), 56);
    // One pair of quotes around the value is removed on reading.
    EXPECT_EQ(ini.readString(QStringLiteral("Impressao"), QStringLiteral("Rota")), QStringLiteral("LPT1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Nope"), QStringLiteral("Rota"), QStringLiteral("PRN")),
              QStringLiteral("PRN"));
    // A key of another section is not found in this one.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Impressao"), QStringLiteral("Protocolo")));
}

TEST(IniFile, WritingOneKeyKeepsEveryOtherLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.INI"));
    const QString original = QStringLiteral("; top\r\n[BPE]\r\nPasta=C:\\xml\r\n\r\n[DataBase]\r\nHost=srv\r\n");
    IniFile ini = IniFile::fromText(original);
    // The key is found in spite of its case, and its line is replaced in place with the spelling
    // given here, so Pasta becomes PASTA; the section line keeps its own spelling.
    ini.writeString(QStringLiteral("bpe"), QStringLiteral("PASTA"), QStringLiteral("D:\\novo"));
    // A new key goes after the last key of its section, before the blank line that separates it
    // from the next one. A new section goes to the end of the text.
    ini.writeString(QStringLiteral("BPE"), QStringLiteral("Ultimo"), QStringLiteral("10"));
    ini.writeString(QStringLiteral("Novo"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(ini.text(),
              QStringLiteral("; top\r\n[BPE]\r\nPASTA=D:\\novo\r\nUltimo=10\r\n\r\n[DataBase]\r\nHost=srv\r\n"
                             "[Novo]\r\nK=v\r\n"));

    // On disk: the rewritten file holds exactly the kept lines.
    {
        // The inner block closes the file, which writes out its buffer before the load below reads
        // it. No text mode is set, so the line ends stay exactly as written.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original.toUtf8());
    }
    // The path alone reads nothing: load brings in the lines, writeString changes them in memory,
    // and save puts them on disk.
    IniFile onDisk(path);
    ASSERT_TRUE(onDisk.load());
    onDisk.writeString(QStringLiteral("BPE"), QStringLiteral("Pasta"), QStringLiteral("E:\\x"));
    onDisk.save();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("; top\r\n[BPE]\r\nPasta=E:\\x\r\n\r\n[DataBase]\r\nHost=srv\r\n"));
    // A file that does not exist is reported by the return value.
    EXPECT_FALSE(IniFile(dir.filePath(QStringLiteral("none.INI"))).load());
}

TEST(Dialogs, RecorderCapturesAndAnswers)
{
    // Takes the place of real dialogs while it is in scope, so nothing here waits for a user.
    dialogs::ScopedRecorder rec;
    dialogs::setApplicationTitle(QStringLiteral("Contabilidade"));
    // Queued answers are used up in order. The first question takes this Cancel; the second finds
    // the queue empty and is answered as confirmed.
    rec->queueAnswer(dialogs::Answer::Cancel);
    EXPECT_FALSE(dialogs::confirm(QStringLiteral("Você Confirma a Inclusão ?")));
    EXPECT_TRUE(dialogs::confirm(QStringLiteral("Você Confirma a Exclusão ?")));
    dialogs::showMessage(QStringLiteral("Sua senha não Confere"));
    dialogs::messageBox(QStringLiteral("Falha"), QStringLiteral("Contabilidade"), dialogs::Icon::Error);
    // Must stop the test if it fails, since the lines below index into the list. Messages are kept
    // in the order shown, questions and plain messages together.
    ASSERT_EQ(rec->messages().size(), 4);
    // The question was given only its text: the title comes from the application title set above,
    // and the icon and buttons from confirm itself.
    EXPECT_EQ(rec->messages()[0],
              (dialogs::Message {QStringLiteral("Contabilidade"),
                                 QStringLiteral("Você Confirma a Inclusão ?"),
                                 dialogs::Icon::Information,
                                 dialogs::Buttons::OkCancel}));
    EXPECT_EQ(rec->messages()[2].icon, dialogs::Icon::None);
    EXPECT_EQ(rec->messages()[3].icon, dialogs::Icon::Error);
}

TEST(Dialogs, StderrLineIsOneLine)
{
    // Each line break, a carriage return and line feed together, becomes one blank, so the empty
    // line in the message leaves two. The icon and buttons are not written.
    EXPECT_EQ(dialogs::StderrBackend::lineFor({QStringLiteral("Contabilidade"),
                                               QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !"),
                                               dialogs::Icon::None,
                                               dialogs::Buttons::Ok}),
              QStringLiteral("Contabilidade: ATENÇÃO  Operação inválida !"));
}

TEST(StatementCache, KeepsTheMostRecentlyUsedAndCountsOnlyWhatItHolds)
{
    using Cache = dbbackend::StatementCache<std::unique_ptr<int>>;
    const auto text = [](int i) { return QStringLiteral("SELECT %1").arg(i); };
    Cache cache;
    cache.give(text(0), std::make_unique<int>(0));
    // Taking moves ownership to the caller, so the cache cannot hand the same statement to two
    // users at once.
    std::unique_ptr<int> out = cache.take(text(0));
    ASSERT_TRUE(out);
    EXPECT_FALSE(cache.take(text(0))) << "a statement that is out is not handed out twice";
    EXPECT_EQ(cache.size(), 0);
    // Given back while the text already has one, a second statement goes.
    cache.give(text(0), std::move(out));
    // The first one given stays and this one is destroyed, which the 0 read below confirms.
    cache.give(text(0), std::make_unique<int>(99));
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(*cache.take(text(0)), 0);

    // Text 1 is out while the cache fills up past its capacity: its entry goes, the statement does
    // not come back through it, and once given back it is kept anew.
    cache.clear();
    cache.give(text(1), std::make_unique<int>(1));
    out = cache.take(text(1));
    // Gives as many statements as the cache has room for, while text 1 still holds an entry. The
    // last one makes one entry too many, and the oldest, text 1, goes.
    for (int i = 2; i < int(Cache::kCapacity) + 2; ++i) {
        cache.give(text(i), std::make_unique<int>(i));
        if (i == 5) {
            // The statement taken is destroyed at the end of this line, but its entry moves to the
            // recent end. That is why text 3, not text 2, is the next to go.
            ASSERT_TRUE(cache.take(text(2))); // used again, and kept out
        }
    }
    // Entries are full, but the one for text 2 is empty, so one statement fewer is held. The size
    // stays the same after the next call, as one statement comes in and one goes out.
    EXPECT_EQ(cache.size(), int(Cache::kCapacity) - 1);
    // Back in, text 1 pushes out the least recently used (text 3); text 2 keeps its entry.
    cache.give(text(1), std::move(out));
    EXPECT_EQ(cache.size(), int(Cache::kCapacity) - 1);
    EXPECT_EQ(*cache.take(text(1)), 1);
    EXPECT_FALSE(cache.take(text(3))) << "the least recently used went first";
    EXPECT_FALSE(cache.take(text(2))) << "taken and not given back";
    EXPECT_EQ(*cache.take(text(int(Cache::kCapacity) + 1)), int(Cache::kCapacity) + 1);
}

// Savepoints as each server writes them: SQL Server names them SAVE TRANSACTION, and neither it nor
// Oracle has a release.
TEST(Savepoints, StatementsPerServer)
{
    const QString name = QStringLiteral("CTB_PART");
    const struct
    {
        Dialect dialect;
        // An empty release means that the server has no such statement and there is nothing to
        // run.
        SavepointStatements sql;
    } cases[] = {
        {Dialect::Sqlite,
         {QStringLiteral("SAVEPOINT CTB_PART"),
          QStringLiteral("ROLLBACK TO SAVEPOINT CTB_PART"),
          QStringLiteral("RELEASE SAVEPOINT CTB_PART")}},
        {Dialect::Firebird,
         {QStringLiteral("SAVEPOINT CTB_PART"),
          QStringLiteral("ROLLBACK TO SAVEPOINT CTB_PART"),
          QStringLiteral("RELEASE SAVEPOINT CTB_PART")}},
        {Dialect::SqlServer,
         {QStringLiteral("SAVE TRANSACTION CTB_PART"), QStringLiteral("ROLLBACK TRANSACTION CTB_PART"), QString()}},
        {Dialect::Oracle,
         {QStringLiteral("SAVEPOINT CTB_PART"), QStringLiteral("ROLLBACK TO SAVEPOINT CTB_PART"), QString()}},
    };
    for (const auto& k : cases) {
        // Adds the server to each failure message below, as the three comparisons do not name it.
        SCOPED_TRACE(int(k.dialect));
        const SavepointStatements sql = savepointStatements(k.dialect, name);
        EXPECT_EQ(sql.set, k.sql.set);
        EXPECT_EQ(sql.rollbackTo, k.sql.rollbackTo);
        EXPECT_EQ(sql.release, k.sql.release);
    }
}

// The caller passes the time in, so the test needs no clock and no waiting.
TEST(ProgressPacer, ShowsTheFirstStepThenOncePerInterval)
{
    ProgressPacer pacer(100);
    struct Step
    {
        std::int64_t atMs;
        bool due;
    };
    // Shown at 5, 105 (100 after 5), 230, then again only after a reset.
    const Step steps[] = {{5, true}, {6, false}, {104, false}, {105, true}, {150, false}, {230, true}, {231, false}};
    for (const Step& s : steps)
        EXPECT_EQ(pacer.dueAt(s.atMs), s.due) << s.atMs;
    // Forgets the last step shown, so 232 is due although only 2 ms have passed since 230; from
    // there the interval counts anew.
    pacer.reset();
    EXPECT_TRUE(pacer.dueAt(232));
    EXPECT_FALSE(pacer.dueAt(233));
}
