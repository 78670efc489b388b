#include "reports/Ledger.h"
#include "reports/uqr_razao.h"

#include "LedgerBooks.h"
#include "frame/Generic.h"
#include "support/Builders.h"
#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

QByteArray golden(const char* name)
{
    const QByteArray bytes = fileBytes(QStringLiteral(LEDGER_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_FALSE(bytes.isEmpty()) << "missing golden file " << name;
    return bytes;
}

class LedgerTest : public ::testing::Test
{
protected:
    void SetUp() override { buildLedgerBooks(db.connection(), true); }

    static LedgerScope scope(bool consolidated = false, const QString& branch = QStringLiteral("000"))
    {
        return {LedgerCompany, branch, consolidated};
    }

    TextReportParams textParams(const QString& company = QStringLiteral("EMPRESA TESTE")) const
    {
        TextReportParams p;
        p.exeDir = dir.path();
        p.currentUser = QStringLiteral("TESTE");
        p.companyName = company;
        p.pageLength = 56;
        p.pageBreakMarker = QStringLiteral("\f");
        p.printerMode = QStringLiteral("1");
        p.today = QDate(2026, 12, 15);
        return p;
    }

    static LedgerTextOptions march(const QString& from = {}, const QString& to = {})
    {
        LedgerTextOptions o;
        o.selection.scope = scope();
        o.selection.plan = LedgerPlan;
        o.selection.start = QDate(2024, 3, 1);
        o.selection.end = QDate(2024, 3, 31);
        o.selection.from = from;
        o.selection.to = to;
        o.title = QStringLiteral("RAZAO ANALITICO");
        o.periodFrom = QStringLiteral("01/03/2024");
        o.periodTo = QStringLiteral("31/03/2024");
        return o;
    }

    QByteArray write(const LedgerTextOptions& o, const TextReportParams& p)
    {
        const QString path = WriteLedgerText(db.connection(), p, o);
        EXPECT_EQ(path, dir.filePath(QStringLiteral("CTB_TESTE.010")));
        return fileBytes(path);
    }
    QByteArray write(const LedgerTextOptions& o) { return write(o, textParams()); }

    TestDatabase db;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LedgerTest, OpeningBalanceBeforeTheStartDate)
{
    const struct
    {
        const char* name;
        const char* branch;
        const char* account;
        QDate start;
        bool consolidated;
        qint64 cents;
    } cases[] = {
        // The balance table alone, through February: March's 777.00 does not count.
        {"first of March", "000", "1101", QDate(2024, 3, 1), false, 145000},
        {"first of January", "000", "1101", QDate(2024, 1, 1), false, 100000},
        // Plus the head office's lines of the 1st to the 14th.
        {"fifteenth", "000", "1101", QDate(2024, 3, 15), false, 156550},
        {"the branch alone", "001", "1101", QDate(2024, 3, 8), false, 11500},
        // Both branch rows and the branch's line of the 7th.
        {"consolidated", "000", "1101", QDate(2024, 3, 15), true, 168050},
        {"consolidated on the first", "000", "1101", QDate(2024, 3, 1), true, 156000},
        // No balance row: the lines alone.
        {"no balance row", "000", "3101", QDate(2024, 3, 16), false, -8000},
        {"unknown account", "000", "9999", QDate(2024, 3, 16), false, 0},
        {"synthetic rolled-up row", "000", "1100", QDate(2024, 3, 1), false, 195000},
    };
    for (const auto& c : cases) {
        const LedgerScope s = scope(c.consolidated, QString::fromLatin1(c.branch));
        const QString account = QString::fromLatin1(c.account);
        EXPECT_EQ(LedgerOpeningBalance(db.connection(), s, account, c.start), Currency::fromCents(c.cents)) << c.name;
        // The text ledger reads every account at once; both give the same figure.
        EXPECT_EQ(LedgerOpeningBalances(db.connection(), s, c.start).value(account), Currency::fromCents(c.cents))
            << c.name;
    }
}

TEST_F(LedgerTest, RangeBoundsOfBothOrders)
{
    EXPECT_EQ(ledgerRangeBound(QStringLiteral(" . .  .  .    "), LedgerOrder::ByClassifier), QString());
    EXPECT_EQ(ledgerRangeBound(QStringLiteral(" . . .  .  .   "), LedgerOrder::ByClassifier), QString());
    EXPECT_EQ(ledgerRangeBound(QStringLiteral("1.1.01.01.0001"), LedgerOrder::ByClassifier),
              QStringLiteral("1.1.01.01.0001"));
    EXPECT_EQ(ledgerRangeBound(QStringLiteral(" 1101 "), LedgerOrder::ByAccount), QStringLiteral("1101"));
    EXPECT_EQ(ledgerRangeBound(QStringLiteral("  "), LedgerOrder::ByAccount), QString());
}

// The first account's total and a dash line come before the second account's line; the second
// account's figures close the ledger in "TOTAL:".
TEST_F(LedgerTest, TwoAccountsGolden)
{
    EXPECT_EQ(write(march(QStringLiteral("1101"), QStringLiteral("1102"))), golden("ledger-two-accounts.010"));
}

// Lines on three dates: a day balance before the second and the third date, none after the last.
TEST_F(LedgerTest, DailyBalanceGolden)
{
    LedgerTextOptions o = march(QStringLiteral("1101"), QStringLiteral("1101"));
    o.dailyBalance = true;
    EXPECT_EQ(write(o), golden("ledger-daily.010"));
}

TEST_F(LedgerTest, WithoutDocumentNumberGolden)
{
    LedgerTextOptions o = march(QStringLiteral("1102"), QStringLiteral("1102"));
    o.showDocument = false;
    o.title = QStringLiteral("RAZAO SEM DOCUMENTO");
    o.firstPage = 12;
    EXPECT_EQ(write(o), golden("ledger-without-document.010"));
}

// The balance-only account and the synthetic one are left out; the account whose lines cancel out
// prints. With "Somente contas com Saldo Final" it goes too, and the closing total is the bank's.
TEST_F(LedgerTest, WholePlanAndOnlyNonZeroFinalBalances)
{
    EXPECT_EQ(write(march()), golden("ledger-whole-plan.010"));
    LedgerTextOptions o = march();
    o.onlyNonZeroFinal = true;
    EXPECT_EQ(write(o), golden("ledger-two-accounts.010"));
}

// Five-digit codes stay whole, one block an account; the fifteen-character classifier shows 14.
TEST_F(LedgerTest, FiveDigitCodesGolden)
{
    LedgerTextOptions o = march();
    o.selection.scope.company = LedgerCompany2;
    o.selection.plan = LedgerPlan2;
    EXPECT_EQ(write(o, textParams(QStringLiteral("EMPRESA CINCO DIGITOS"))), golden("ledger-five-digits.010"));
}

// A page breaks only before an entry, once the page's count passes PageLength; history lines stay
// with their entry. Not raw: no page-break line at the end.
TEST_F(LedgerTest, OverflowGolden)
{
    TextReportParams p = textParams();
    p.pageLength = 10;
    p.printerMode = QStringLiteral("0");
    QList<int> pages;
    const QString path = WriteLedgerText(db.connection(), p, march(), [&](int page) { pages.append(page); });
    EXPECT_EQ(fileBytes(path), golden("ledger-overflow.010"));
    EXPECT_EQ(pages, (QList<int> {1, 2, 3, 4, 5}));
}

TEST_F(LedgerTest, ClassifierOrderAndRange)
{
    LedgerTextOptions o = march(QStringLiteral("1.1.01.01.0002"), QStringLiteral("3.1.01.01.0001"));
    o.selection.order = LedgerOrder::ByClassifier;
    const QString text = QString::fromLatin1(write(o));
    EXPECT_FALSE(text.contains(QStringLiteral("Conta: 1101")));
    const qsizetype bank = text.indexOf(QStringLiteral("Conta: 1102"));
    const qsizetype revenue = text.indexOf(QStringLiteral("Conta: 3101"));
    ASSERT_GE(bank, 0);
    EXPECT_GT(revenue, bank);
}

// Every branch's lines, the opening balance over both rows; a reversed range prints no account.
TEST_F(LedgerTest, ConsolidatedAndReversedPeriod)
{
    LedgerTextOptions o = march(QStringLiteral("1101"), QStringLiteral("1101"));
    o.selection.scope.consolidated = true;
    const QString text = QString::fromLatin1(write(o));
    EXPECT_TRUE(text.contains(QStringLiteral("LANCAMENTO DA FILIAL")));
    EXPECT_TRUE(text.contains(QStringLiteral("CAIXA GERAL") + QString(29 + 8, QLatin1Char(' ')) +
                              QStringLiteral("    1,560.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL:") + QString(69, QLatin1Char(' ')) +
                              QStringLiteral("      150.50        40.00     1,670.50")));

    o = march();
    o.selection.start = QDate(2024, 3, 31);
    o.selection.end = QDate(2024, 3, 1);
    const QStringList lines = QString::fromLatin1(write(o)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10); // the header, "TOTAL:", the blank, the page break and the end
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("               TOTAL:")));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("        0.00         0.00         0.00")));
}

// Lines coded "1101" and "1101 " are one account to the database, which sorts them together: the
// ledger, text and graphic, prints one account with one opening, 1,000.00, closing at 1,400.00, and
// the lines before the start count in its opening whatever their blanks.
TEST_F(LedgerTest, AnAccountStoredWithAndWithoutATrailingBlankIsOneAccount)
{
    Connection& c = db.connection();
    const char* codes[] = {"1101", "1101 ", "1101", "1101 "};
    for (int i = 0; i < 4; ++i) {
        EntryLineRow row;
        row.document = {LedgerCompany, QStringLiteral("000"), QDate(2024, 1, 10 + i), QStringLiteral("10%1").arg(i)};
        row.account = QString::fromLatin1(codes[i]);
        row.amount = Currency::fromCents(10000);
        row.history = QStringLiteral("DEPOSITO %1").arg(i);
        insertEntryLine(c, row);
    }
    const QString opening = FormatMoneyGrouped(Currency::fromCents(100000), 12);
    const QString closing = FormatMoneyGrouped(Currency::fromCents(140000), 12);

    LedgerTextOptions o = march(QStringLiteral("1101"), QStringLiteral("1101"));
    o.selection.start = QDate(2024, 1, 1);
    o.selection.end = QDate(2024, 1, 31);
    const QString text = QString::fromLatin1(write(o));
    EXPECT_EQ(text.count(QStringLiteral("Conta: ")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(PadRightCut(QStringLiteral("CAIXA GERAL"), 40) + QString(8, QLatin1Char(' ')) + opening))
        << text.toStdString();
    EXPECT_TRUE(text.contains(FormatMoneyGrouped(Currency::fromCents(40000), 12) + QLatin1Char(' ') +
                              FormatMoneyGrouped(Currency(), 12) + QLatin1Char(' ') + closing))
        << text.toStdString();

    LedgerReportParams p;
    p.selection = o.selection;
    Tqr_razao graphic(c, p);
    const report::PageModel model = graphic.report().layout();
    QList<report::PlacedBand> heads, totals;
    for (const report::Page& page : model.pages) {
        heads += page.bandsNamed(QStringLiteral("QRGroup1"));
        totals += page.bandsNamed(QStringLiteral("SUBTOTAL"));
    }
    ASSERT_EQ(heads.size(), 1);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(heads[0].text(QStringLiteral("saldoi")), opening.trimmed());
    EXPECT_EQ(totals[0].text(QStringLiteral("s_f")), closing.trimmed());

    // From the 12th, the lines of the 10th and the 11th make the opening, under either spelling.
    const QDate start(2024, 1, 12);
    const Currency twelfth = Currency::fromCents(120000);
    EXPECT_EQ(LedgerOpeningBalances(c, scope(), start).value(QStringLiteral("1101")), twelfth);
    EXPECT_EQ(LedgerOpeningBalance(c, scope(), QStringLiteral("1101 "), start), twelfth);
    EXPECT_EQ(LedgerOpeningBalance(c, scope(), QStringLiteral("1101"), start), twelfth);
}
