/*
 * Checks the grid of result accounts, and the J records of the generated ECD text, against a small
 * fixture database. SetUp fills the database and params; a test then changes params step by step
 * and asks for the grid or the file again, so later steps inherit what earlier ones set. The grid
 * tests show closing documents being taken out of the balances, and the last test shows the same
 * amounts reaching the J150 lines in the form of each layout.
 */
#include "statutory/EcdGeneration.h"
#include "statutory/EcdResultAccounts.h"

#include "EcdFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

// One expected grid row, its amounts as text for money(). A credit balance is negative: the -670
// of the grid is 670,00 C in the J150 lines.
struct Expected
{
    const char* access;
    const char* balance;
    const char* previous;
};

QList<ResultAccountEntry> entries(Connection& c, const EcdParams& p)
{
    return BuildResultAccountGrid(c, p);
}

// Compares row by row, so the order counts too. The size is asserted first to keep list[i++]
// within the list; a failed assertion leaves only this helper, and the calling test goes on.
void expectEntries(const QList<ResultAccountEntry>& list, std::initializer_list<Expected> expected, const char* label)
{
    ASSERT_EQ(list.size(), qsizetype(expected.size())) << label;
    qsizetype i = 0;
    for (const Expected& e : expected) {
        const ResultAccountEntry& got = list[i++];
        EXPECT_EQ(got.access, QString::fromLatin1(e.access)) << label;
        EXPECT_EQ(got.balance, money(e.balance))
            << label << " " << e.access << " balance " << got.balance.toText().toStdString();
        EXPECT_EQ(got.previous, money(e.previous))
            << label << " " << e.access << " previous " << got.previous.toText().toStdString();
    }
}

// Each test gets its own database, so a company or balance inserted by one is not seen by another.
class ResultAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildEcdFixture(c());
        params = ecdFixtureParams();
    }
    Connection& c() { return db.connection(); }

    TestDatabase db;
    EcdParams params;
};

} // namespace

TEST_F(ResultAccounts, BalancesBeforeTheClosingEntries)
{
    // Closed year: the closing document 001 of December taken out, and the previous year's 005.
    params.doc1 = QStringLiteral("001");
    // 0005 and 0006 are the sums of 3001 and 3002: -670 + 0 now, -900 - 120 = -1020 a year before.
    // 0007 repeats 4001.
    expectEntries(entries(c(), params),
                  {
                      {"0005", "-670", "-1020"},
                      {"0006", "-670", "-1020"},
                      {"0007", "50", "80"},
                      {"3001", "-670", "-900"},
                      {"3002", "0", "-120"}, // used only last year: its previous value stays
                      {"4001", "50", "80"},
                  },
                  "closed");
    const QList<ResultAccountEntry> list = entries(c(), params);
    EXPECT_EQ(list.at(0).classifier, QStringLiteral("3.0.00.00.0000"));
    EXPECT_FALSE(list.at(0).analytic);
    EXPECT_TRUE(list.at(3).analytic);
    EXPECT_EQ(list.at(3).nature, QStringLiteral("2"));
    EXPECT_EQ(list.at(3).description, QStringLiteral("VENDAS"));

    // Not closed yet (May): the stored balances; no closing documents in May of the previous year.
    params.doc1.clear();
    params.end = QStringLiteral("31/05/2021");
    expectEntries(entries(c(), params),
                  {
                      {"0005", "-670", "0"},
                      {"0006", "-670", "0"},
                      {"0007", "20", "0"},
                      {"3001", "-670", "0"},
                      {"3002", "0", "0"},
                      {"4001", "20", "0"},
                  },
                  "open");

    // No closing documents stored for the previous year: every line of its December counts.
    params.end = QStringLiteral("31/12/2021");
    // doc1 is still empty from the May step, so the closing entries count and bring this year's
    // column to 0. In the previous column 3001 goes from -900 to -800: the closing document no
    // longer taken out holds a debit of 100 there.
    params.previousDoc1.clear();
    expectEntries(entries(c(), params),
                  {
                      {"0005", "0", "-920"},
                      {"0006", "0", "-920"},
                      {"0007", "0", "80"},
                      {"3001", "0", "-800"},
                      {"3002", "0", "-120"},
                      {"4001", "0", "80"},
                  },
                  "previous year without closing documents");
}

TEST_F(ResultAccounts, BranchesAndOtherCompanies)
{
    params.doc1 = QStringLiteral("001");
    params.consolidate = true;
    // Document 001 of the branch is taken out too: closing documents are known by their number.
    expectEntries(entries(c(), params),
                  {
                      {"0005", "-670", "-1020"},
                      {"0006", "-670", "-1020"},
                      {"0007", "50", "80"},
                      {"3001", "-670", "-900"},
                      {"3002", "0", "-120"},
                      {"4001", "50", "80"},
                  },
                  "consolidated");
    // Without consolidation the same December gives 0, so the -40 is the branch's. It is what the
    // branch's document 001 carried, since taking that document out above left the sum at -670.
    params.doc1.clear();
    expectEntries(entries(c(), params),
                  {
                      {"0005", "-40", "-1020"},
                      {"0006", "-40", "-1020"},
                      {"0007", "0", "80"},
                      {"3001", "-40", "-900"},
                      {"3002", "0", "-120"},
                      {"4001", "0", "80"},
                  },
                  "consolidated, not closed");

    // Another company with one result account: its list holds that account alone.
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA"), QStringLiteral("22.222.222/0001-22")});
    insertBalance(
        c(), {QStringLiteral("002"), QStringLiteral("000"), 2021, QStringLiteral("4001"), {}, {{3, money("15")}}, {}});
    params.company = QStringLiteral("002");
    params.consolidate = false;
    expectEntries(entries(c(), params), {{"4001", "15", "0"}}, "other company");
}

TEST_F(ResultAccounts, IncomeStatementByLayout)
{
    QTemporaryDir out;
    const QString file = QStringLiteral("ECD.TXT");
    // Reads the file anew on each call, so it sees the latest run. The bars on both sides of the
    // code match a record's own type only: |9900|J150| is no J150 line. It returns a value, so it
    // cannot use ASSERT_TRUE, which needs a void function.
    auto linesOf = [&](const char* code) {
        QFile f(QDir(out.path()).filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList found;
        for (const QByteArray& l : f.readAll().split('\n')) {
            const QString line = QString::fromLatin1(l).trimmed();
            if (line.startsWith(QLatin1Char('|') + QLatin1String(code) + QLatin1Char('|')))
                found.append(line);
        }
        return found;
    };
    params.doc1 = QStringLiteral("001");
    // Layouts on both sides of each change: J100 has 9 fields at 0, 11 from 1 and 12 from 5, while
    // J150 takes its newer form at 6.
    struct Case
    {
        int layout;
        int j100Fields; // the record code included
        bool newer;
    } cases[] = {{0, 9, false}, {1, 11, false}, {4, 11, false}, {5, 12, false}, {6, 12, true}, {8, 12, true}};
    for (const Case& k : cases) {
        params.layout = k.layout;
        RunEcdGeneration(c(), params, out.path(), file);
        // A line begins and ends with a bar, so n fields make n + 1 bars: |J990|7| has three bars
        // and two fields.
        for (const QString& l : linesOf("J100"))
            EXPECT_EQ(l.count(QLatin1Char('|')) - 1, k.j100Fields) << k.layout << " " << l.toStdString();
        const QStringList j150 = linesOf("J150");
        if (k.newer) {
            // The net of the grid's figures, previous year first: 1020 - 80 = 940, then 670 - 50 =
            // 620. With doc1 empty this year's amounts would be 0.
            EXPECT_EQ(j150.value(0), QStringLiteral("|J150|1|7|T|1||APURACAO DE RESULTADO|940,00|C|620,00|C|R||"));
            EXPECT_EQ(j150.value(1), QStringLiteral("|J150|2|3.1|T|2|7|RECEITAS OPERACIONAIS|1020,00|C|670,00|C|R||"));
            EXPECT_EQ(j150.size(), 5) << "no line of its own for a level-1 account";
        } else {
            EXPECT_EQ(j150.value(0), QStringLiteral("|J150|3|T|1||RECEITAS|670,00|C|R||"));
            EXPECT_EQ(j150.size(), 6);
        }
    }

    // Consolidated, the balance sheet shows the totals only, summed over the branches.
    params.consolidate = true;
    RunEcdGeneration(c(), params, out.path(), file);
    EXPECT_EQ(linesOf("J100"),
              QStringList({
                  QStringLiteral("|J100|1|T|1||A|ATIVO|1000,00|D|1739,75|D||"),
                  QStringLiteral("|J100|1.1|T|2|1|A|ATIVO CIRCULANTE|1000,00|D|1739,75|D||"),
                  QStringLiteral("|J100|1.1.01|T|3|1.1|A|DISPONIVEL|1000,00|D|1739,75|D||"),
                  QStringLiteral("|J100|2|T|1||P|PASSIVO|1000,00|C|1079,75|C||"),
              }));

    // A company without result accounts has no income statement at all.
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA"), QStringLiteral("22.222.222/0001-22")});
    insertBalance(c(), {QStringLiteral("002"), QStringLiteral("000"), 2021, QStringLiteral("1001"), money("5")});
    params.company = QStringLiteral("002");
    params.consolidate = false;
    RunEcdGeneration(c(), params, out.path(), file);
    EXPECT_TRUE(linesOf("J150").isEmpty());
    // Block 9 lists the record types of the file, so it must not announce J150 lines that are not
    // there.
    EXPECT_FALSE(linesOf("9900").join(QString()).contains(QLatin1String("|J150|")));
    EXPECT_EQ(linesOf("J990"), QStringList({QStringLiteral("|J990|7|")}));
    // A company row without the signatories' data gives J930 lines with empty fields.
    EXPECT_EQ(linesOf("J930").value(0), QStringLiteral("|J930|||Contador|900|||||||N|"));
}
