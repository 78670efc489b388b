/*
 * Pins down the small rules the contribution grids and records rest on: number texts, code tables,
 * the identity and the test for an empty month. Each rule is called directly, with no database or
 * file. The larger ones run through a table of cases whose loop streams the input into the failure
 * message, so a broken row can be told from its neighbours.
 */
#include "statutory/ContribReviewGrids.h"

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;

namespace {

// Uses EXPECT and not ASSERT, because GoogleTest's fatal assertions only compile in functions that
// return void.
Currency amount(const char* text)
{
    Currency value;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), value)) << text;
    return value;
}

} // namespace

TEST(ContribRules, FormatContribAmountWithEitherSeparator)
{
    struct Case
    {
        const char* amount;
        const char* comma;
        const char* point;
    };
    // The two separators follow different rules. With a comma the sign is dropped (-12.5 gives
    // 12,50) and an amount that merely rounds to zero gives a bare "0", while an exact zero gives
    // "0,00". With a point the sign and both decimals stay, except that -0.004 gives 0.00 without
    // a minus. Halves round up: 0.005 gives 0.01.
    const Case cases[] = {
        {"0", "0,00", "0.00"},
        {"0.004", "0", "0.00"},
        {"-0.004", "0", "0.00"},
        {"-12.5", "12,50", "-12.50"},
        {"1234567.891", "1234567,89", "1234567.89"},
        {"0.005", "0,01", "0.01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatContribAmount(QStringLiteral(","), amount(c.amount)), QLatin1String(c.comma)) << c.amount;
        EXPECT_EQ(FormatContribAmount(QStringLiteral("."), amount(c.amount)), QLatin1String(c.point)) << c.amount;
    }
}

TEST(ContribRules, CstCodesByIndexAndOutsideTheTable)
{
    // Fatal on purpose: the cases below address the table by position, and 32 and 33 mark its last
    // entry and the first index past it.
    ASSERT_EQ(ContribCstCodes().size(), 33);
    struct Case
    {
        qint64 index;
        const char* cst;
    };
    const Case cases[] = {
        {0, "01"},
        {4, "05"},
        {8, "09"},
        {9, "49"},
        {10, "50"},
        {16, "56"},
        {17, "60"},
        {25, "70"},
        {31, "98"},
        {32, "99"},
        {33, ""},
        {-1, ""},
        {99, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContribCst(c.index), QLatin1String(c.cst)) << c.index;
}

TEST(ContribRules, ContributionCodesByCstRegimeAndCumulativeMark)
{
    struct Case
    {
        const char* cst;
        const char* regime;
        bool cumulative;
        const char* code;
    };
    // For CST 01 to 03, regime 1 gives the CST itself and only without the mark, regime 2 gives 51
    // to 53 and only with it, and regime 3 gives either by the mark. CST 05 gives 31 in the three
    // combinations listed. A blank regime or another CST gives no code.
    const Case cases[] = {
        {"01", "1", false, "01"}, {"01", "2", false, ""},  {"01", "3", false, "01"}, {"01", "1", true, ""},
        {"01", "2", true, "51"},  {"01", "3", true, "51"}, {"02", "1", false, "02"}, {"02", "2", false, ""},
        {"02", "3", false, "02"}, {"02", "1", true, ""},   {"02", "2", true, "52"},  {"02", "3", true, "52"},
        {"03", "1", false, "03"}, {"03", "2", false, ""},  {"03", "3", false, "03"}, {"03", "1", true, ""},
        {"03", "2", true, "53"},  {"03", "3", true, "53"}, {"05", "1", false, "31"}, {"05", "2", true, "31"},
        {"05", "3", false, "31"}, {"04", "1", false, ""},  {"06", "3", true, ""},    {"50", "1", false, ""},
        {"", "1", false, ""},     {"01", "", false, ""},   {"01", "", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContribContributionCode(QLatin1String(c.cst), QLatin1String(c.regime), c.cumulative),
                  QLatin1String(c.code))
            << c.cst << " " << c.regime << " " << c.cumulative;
}

TEST(ContribRules, GridTextsReadBackWithAPointRoundedToFourDecimals)
{
    // The raw value counts ten-thousandths, so 1624.72 is 16247200.
    EXPECT_EQ(ContribGridAmount(QStringLiteral("1624.72")), Currency::fromRaw(16247200));
    EXPECT_EQ(ContribGridAmount(QStringLiteral("-100.00")), Currency::fromUnits(-100));
    EXPECT_EQ(ContribGridAmount(QStringLiteral("0.902621722846442")), Currency::fromRaw(9026));
    EXPECT_EQ(ContribGridAmount(QStringLiteral("0.00005")), Currency::fromRaw(1));
    // Blank text is an error here, not zero, and so is a decimal comma. The try block is needed
    // because the message is compared too.
    for (const char* text : {"", " ", "1,50", "abc", "1.2.3"}) {
        try {
            ContribGridAmount(QLatin1String(text));
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const ContribAmountError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("\"%1\" não é um valor numérico válido.").arg(QLatin1String(text)));
        }
    }
}

TEST(ContribRules, IdentityComesFromTheFramesIdentity)
{
    StatutoryIdentity id;
    id.found = true;
    id.cnpjDigits = QStringLiteral("12345678000195");
    id.uf = QStringLiteral("SP");
    id.stateRegistration = QStringLiteral("110042490114");
    id.municipalRegistration = QStringLiteral("12345678");
    id.profitRegime = 2;
    EXPECT_EQ(ContribIdentityOf(id),
              (ContribIdentity {QStringLiteral("12345678000195"),
                                QStringLiteral("SP"),
                                QStringLiteral("110042490114"),
                                QStringLiteral("12345678"),
                                2}));
    StatutoryIdentity none;
    // The state is carried over even though found is not set.
    none.uf = QStringLiteral("RJ");
    EXPECT_EQ(ContribIdentityOf(none), (ContribIdentity {{}, QStringLiteral("RJ"), {}, {}, 0}));
}

TEST(ContribRules, NothingToDeclareLooksAtRowOneOfEachGridAndTheRevenue)
{
    const ContribReviewGrids empty;
    EXPECT_TRUE(empty.declaresNothing());
    struct Case
    {
        const char* what;
        std::function<void(ContribReviewGrids&)> change;
    };
    const Case cases[] = {
        {"an invoice", [](ContribReviewGrids& g) { g.firstInvoice = {QStringLiteral("000101")}; }},
        {"an F100 row",
         [](ContribReviewGrids& g) {
             g.f100.rows = {{QStringLiteral("1"), QStringLiteral("3101")}};
         }},
        {"an F120 row",
         [](ContribReviewGrids& g) {
             g.f120.rows = {{QStringLiteral("0"), QStringLiteral("4201")}};
         }},
        {"an M400 row",
         [](ContribReviewGrids& g) {
             g.m400.rows = {{QStringLiteral("06"), QStringLiteral("3103")}};
         }},
        {"revenue", [](ContribReviewGrids& g) { g.totals.rec1 = Currency::fromUnits(-1); }},
    };
    for (const Case& c : cases) {
        ContribReviewGrids g;
        c.change(g);
        EXPECT_FALSE(g.declaresNothing()) << c.what;
    }
    // Credits alone, in the M100 grid or in rec6, still leave the month with nothing to declare.
    ContribReviewGrids credits;
    credits.m100.rows = {{ContribM100FixedAssets, QStringLiteral("1800.00")}};
    credits.totals.rec6 = Currency::fromUnits(5);
    EXPECT_TRUE(credits.declaresNothing());
}
