#include "reports/GeneralJournal.h"

#include "JournalBooks.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

QByteArray golden(const char* name)
{
    const QByteArray bytes = spoolBytes(QStringLiteral(JOURNAL_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_FALSE(bytes.isEmpty()) << "golden file " << name;
    return bytes;
}

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class GeneralJournalTextTest : public ::testing::Test
{
protected:
    void SetUp() override { insertJournalAccounts(db.connection()); }

    // Company "001", branch "000", ten lines a page: a fixture of a few dozen lines overflows.
    TextJournalParams params(int year, int startMonth, int finalMonth, const QString& plan = QStringLiteral("000"))
    {
        TextJournalParams p;
        p.selection.company = JournalCompany;
        p.selection.branch = QStringLiteral("000");
        p.selection.year = year;
        p.selection.startMonth = startMonth;
        p.selection.finalMonth = finalMonth;
        p.selection.plan = plan;
        p.text.exeDir = dir.path();
        p.text.currentUser = QStringLiteral("TESTE");
        p.text.companyName = QStringLiteral("EMPRESA TESTE");
        p.text.printerCodes = QStringLiteral("[C]");
        p.text.pageLength = 10;
        p.text.pageBreakMarker = QStringLiteral("[FF]");
        p.text.printerMode = QStringLiteral("0");
        p.title = QStringLiteral("DIARIO GERAL");
        p.bookNumber = QStringLiteral("3");
        return p;
    }

    QByteArray write(const TextJournalParams& p)
    {
        const QString path = writeTextJournal(db.connection(), p, [this](int page) { pages.append(page); });
        EXPECT_EQ(path, dir.filePath(QStringLiteral("CTB_TESTE.009")));
        return spoolBytes(path);
    }

    TestDatabase db;
    QTemporaryDir dir;
    QList<int> pages;
};

} // namespace

// Nothing in January and March, a page overflow inside February, a line with three history rows in
// April that makes April overflow too; the other branch and May stay out.
TEST_F(GeneralJournalTextTest, TwoMonthsWithAnOverflowInsideEach)
{
    buildTwoMonthsJournal(db.connection());
    EXPECT_EQ(write(params(2024, 1, 4)), golden("journal-two-months.009"));
    EXPECT_EQ(pages, QList<int>({1, 2, 3, 4, 5}));
}

// Twenty-odd pages: overflows carried inside both months, history rows counted across the page
// ends, two empty months between; the file as the journal has always written it.
TEST_F(GeneralJournalTextTest, LongBookOfManyPages)
{
    buildLongJournal(db.connection());
    const QByteArray written = write(params(2024, 2, 5));
    EXPECT_EQ(written, golden("journal-long-book.009"));
    EXPECT_GE(pages.size(), 20);
    EXPECT_EQ(written.count("A Transportar"), pages.size() - 2);
    EXPECT_EQ(written.count("Transporte"), pages.size() - 2);
}

TEST_F(GeneralJournalTextTest, OverflowAndMonthChangeBeforeTheSameLine)
{
    buildOverflowAndMonthJournal(db.connection());
    TextJournalParams p = params(2024, 6, 7);
    p.text.printerCodes = QStringLiteral("[N]");
    EXPECT_EQ(write(p), golden("journal-overflow-and-month.009"));
}

TEST_F(GeneralJournalTextTest, FiveDigitAccountsMoveTheColumnsOnePlace)
{
    buildFiveDigitJournal(db.connection());
    EXPECT_EQ(write(params(2025, 3, 3, QStringLiteral("005"))), golden("journal-five-digit-accounts.009"));
}

// One header and a blank line; the final page-break line only for the raw printer.
TEST_F(GeneralJournalTextTest, PeriodWithoutLines)
{
    buildTwoMonthsJournal(db.connection());
    TextJournalParams p = params(2023, 1, 12);
    p.text.printerMode = QStringLiteral("1");
    const QByteArray raw = golden("journal-no-lines.009");
    EXPECT_EQ(write(p), raw);
    p.text.printerMode = QStringLiteral("0");
    const QByteArray plain = raw.left(raw.size() - int(qstrlen("[FF]\r\n")));
    EXPECT_EQ(write(p), plain);
}

// The text journal is the book of the current branch, whatever the consolidation box says.
TEST_F(GeneralJournalTextTest, ConsolidationLeavesTheFileAlone)
{
    buildTwoMonthsJournal(db.connection());
    TextJournalParams p = params(2024, 1, 4);
    p.selection.consolidate = true;
    EXPECT_EQ(write(p), golden("journal-two-months.009"));
}

TEST_F(GeneralJournalTextTest, HeaderDetails)
{
    const struct
    {
        int year, startMonth, finalMonth, page;
        const char* period;
        const char* sheet;
    } cases[] = {
        {2024, 1, 2, 1, "Periodo: 01/01 a 29/02", "Folha: 0001"},
        {2023, 1, 2, 12, "Periodo: 01/01 a 28/02", "Folha: 0012"},
        {2024, 3, 4, 1, "Periodo: 01/03 a 30/04", "Folha: 0001"},
        {2024, 1, 12, 123, "Periodo: 01/01 a 31/12", "Folha: 0123"},
    };
    for (const auto& c : cases) {
        const QStringList h = JournalPageHeader(params(c.year, c.startMonth, c.finalMonth), c.page);
        ASSERT_EQ(h.size(), 6);
        EXPECT_EQ(h[0], QStringLiteral("[C]"));
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(h[i].size(), 129) << i;
        EXPECT_TRUE(h[1].endsWith(QLatin1String(c.period))) << h[1].toStdString();
        EXPECT_TRUE(h[2].endsWith(QStringLiteral("Ano: ") + QString::number(c.year))) << h[2].toStdString();
        EXPECT_TRUE(h[3].endsWith(QLatin1String(c.sheet))) << h[3].toStdString();
    }
    // A long title is cut to leave the sheet number in its place.
    TextJournalParams p = params(2024, 1, 12);
    p.title = QString(60, QLatin1Char('T'));
    EXPECT_EQ(JournalPageHeader(p, 1)[3],
              QLatin1Char(' ') + QString(50, QLatin1Char('T')) + QString(67, QLatin1Char(' ')) +
                  QStringLiteral("Folha: 0001"));
}

// Every page of a later month still shows the period of the whole run.
TEST_F(GeneralJournalTextTest, EveryPageShowsThePeriodOfTheRun)
{
    buildTwoMonthsJournal(db.connection());
    const QStringList lines = linesOf(write(params(2024, 1, 4)));
    int headers = 0;
    for (const QString& l : lines) {
        if (l.contains(QLatin1String("Periodo: "))) {
            ++headers;
            EXPECT_TRUE(l.endsWith(QLatin1String("Periodo: 01/01 a 30/04"))) << l.toStdString();
        }
    }
    EXPECT_EQ(headers, 5);
}

TEST(GeneralJournalLines, EmptyMonthsCountAsTheFirstAndTheLast)
{
    EXPECT_EQ(journalStartMonth(QString()), 1);
    EXPECT_EQ(journalStartMonth(QStringLiteral("  ")), 1);
    EXPECT_EQ(journalStartMonth(QStringLiteral("03")), 3);
    EXPECT_EQ(journalFinalMonth(QString()), 12);
    EXPECT_EQ(journalFinalMonth(QStringLiteral("02")), 2);
}

// An amount too wide for its column pushes the rest of the line to the right rather than losing digits.
TEST(GeneralJournalLines, WideAmountKeepsEveryDigit)
{
    JournalLine l;
    l.date = QDate(2024, 1, 2);
    l.account = QStringLiteral("1101");
    l.debit = false;
    Currency::fromText(QStringLiteral("12345678901.23"), l.amount);
    const QString line = journalEntryLine(l);
    EXPECT_TRUE(line.endsWith(QLatin1String(" 12,345,678,901.23"))) << line.toStdString();
    EXPECT_EQ(line.size(), 104 + 13 + 17);
}

// The accounts' descriptions come from the selection's plan, and a line whose account that plan does
// not hold is no line of its journal.
TEST_F(GeneralJournalTextTest, LinesTakeTheirAccountsFromThePlanAndLeaveOutThoseItDoesNotHold)
{
    Connection& c = db.connection();
    const QDate day(2024, 2, 5);
    insertJournalLine(c,
                      {.date = day,
                       .document = QStringLiteral("001"),
                       .sequence = 1,
                       .account = QStringLiteral("1101"),
                       .amount = Currency::fromUnits(10)});
    insertJournalLine(c,
                      {.date = day,
                       .document = QStringLiteral("001"),
                       .sequence = 2,
                       .account = QStringLiteral("11010"),
                       .debit = false,
                       .amount = Currency::fromUnits(10)});
    insertJournalLine(c,
                      {.date = day,
                       .document = QStringLiteral("001"),
                       .sequence = 3,
                       .account = QStringLiteral("2101"),
                       .debit = false,
                       .amount = Currency::fromUnits(10)});
    const auto accountsOf = [&](const QString& plan) {
        JournalSelection s = params(2024, 1, 12, plan).selection;
        QStringList accounts;
        for (const JournalLine& l : JournalLines(c, s))
            accounts << l.account + QLatin1Char(' ') + l.description;
        return accounts;
    };
    EXPECT_EQ(accountsOf(QStringLiteral("000")),
              QStringList({QStringLiteral("1101 CAIXA GERAL"), QStringLiteral("2101 FORNECEDORES")}));
    EXPECT_EQ(accountsOf(QStringLiteral("005")), QStringList({QStringLiteral("11010 CAIXA")}));
}

// A line belongs to the account the database's own join gives it: a code stored with a trailing
// blank is the plan's code, on every database.
TEST_F(GeneralJournalTextTest, ALinesAccountIsMatchedAsTheDatabaseComparesCodes)
{
    Connection& c = db.connection();
    const QDate day(2024, 2, 5);
    insertJournalLine(
        c, {.date = day, .document = QStringLiteral("001"), .sequence = 1, .account = QStringLiteral("1101")});
    insertJournalLine(
        c, {.date = day, .document = QStringLiteral("001"), .sequence = 2, .account = QStringLiteral("2101 ")});
    QStringList joined;
    Query q = c.query(QStringLiteral("SELECT L_CON,C_DE FROM CTBLANC2 JOIN CTBCONTA ON C_PC=? AND C_CO=L_CON"
                                     " ORDER BY L_SEQ"),
                      {QStringLiteral("000")});
    while (q.next())
        joined << q.text(0).trimmed() + QLatin1Char(' ') + q.text(1);
    QStringList read;
    for (const JournalLine& l : JournalLines(c, params(2024, 1, 12, QStringLiteral("000")).selection))
        read << l.account + QLatin1Char(' ') + l.description;
    EXPECT_EQ(read, joined);
    EXPECT_EQ(read.size(), 2);
}

// Every line of the period comes once, in the book's order, whatever its date: none, outside its
// month's calendar, on the month's first or last day, or in a month no calendar has.
TEST_F(GeneralJournalTextTest, EveryLineComesOnceInTheBooksOrderWhateverItsDate)
{
    Connection& c = db.connection();
    const struct
    {
        const char* document;
        int month;
        QDate date;
        const char* history;
    } lines[] = {
        {"001", 2, QDate(2024, 2, 10), "A"},
        {"002", 2, QDate(2024, 2, 1), "B"},
        {"003", 2, QDate(2024, 2, 29), "C"},
        {"004", 2, QDate(), "D"},
        {"005", 2, QDate(2024, 1, 31), "E"},
        {"006", 2, QDate(2024, 3, 1), "F"},
        {"007", 2, QDate(2024, 2, 10), "G"},
        {"008", 13, QDate(2024, 12, 31), "H"},
        {"009", 3, QDate(2024, 3, 5), "I"},
        {"010", 13, QDate(), "J"},
    };
    for (const auto& l : lines) {
        const QString document = QString::fromLatin1(l.document);
        insertJournalLine(c,
                          {.date = QDate(2024, 2, 10),
                           .document = document,
                           .account = QStringLiteral("1101"),
                           .amount = Currency::fromUnits(1),
                           .history = QString::fromLatin1(l.history)});
        c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_MES=?, L_DAT=? WHERE L_DOC=?"),
               {l.month, sqlDate(l.date), document});
    }
    for (const bool consolidate : {false, true}) {
        SCOPED_TRACE(consolidate);
        JournalSelection s = params(2024, 1, 13).selection;
        s.consolidate = consolidate;
        QString order;
        for (const JournalLine& l : JournalLines(c, s))
            order += l.history;
        EXPECT_EQ(order, QStringLiteral("DEBAGCFIJH"));
        s.startMonth = 3;
        s.finalMonth = 3;
        EXPECT_EQ(JournalLines(c, s).size(), 1u);
    }
}
