/*
 * Generates four statutory files, ECD, FCONT, MANAD and SINCO, each while another connection
 * changes the books of the same period, and expects the file of the state before. Each table entry
 * fills the database and returns a OneStateCase with the file name, the run, the other desk's
 * change and a check of the finished lines. The parameterized test at the end passes that case to
 * the shared harness. The checks written here return problem texts, and an empty list means that
 * the totals agree.
 */
#include "frame/Generic.h"
#include "statutory/EcdGeneration.h"
#include "statutory/FcontFile.h"
#include "statutory/ManadBlocks.h"
#include "statutory/SincoFile.h"

#include "EcdFixture.h"
#include "FcontFixture.h"
#include "ManadFixture.h"
#include "OneStateHarness.h"
#include "SincoFixture.h"
#include "SpedCrossChecks.h"
#include "SpedLayoutChecker.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QHash>
#include <QMap>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

// Used for problem texts alone: the comparisons are made on Currency values, so formatting cannot
// hide a difference.
QString shown(Currency c)
{
    return FormatMoneyPlain(c, 0);
}

// MANAD's block 9: each 9900 counts the lines of its type, 9999 the file.
QStringList manadCountProblems(const QStringList& lines)
{
    // Two passes, because a 9900 may count a type whose lines come after it, such as 9999. With
    // the lines A|x, A|y, 9900|A|2 and 9999|4 the tally has A at 2 and the list has 4 lines, so
    // nothing is reported.
    QHash<QString, int> byType;
    for (const QString& l : lines)
        ++byType[l.section(QLatin1Char('|'), 0, 0)];
    QStringList problems;
    for (const QString& l : lines) {
        const QStringList f = l.split(QLatin1Char('|'));
        // value() reads a missing field as empty and an absent type as 0, so a 9900 announcing 0
        // lines of a type that does not occur passes.
        if (f.value(0) == QLatin1String("9900") && byType.value(f.value(1)) != f.value(2).toInt())
            problems
                << QStringLiteral("9900 %1: %2, linhas %3").arg(f.value(1), f.value(2)).arg(byType.value(f.value(1)));
        // The count in 9999 includes the 9999 line itself.
        if (f.value(0) == QLatin1String("9999") && f.value(1).toInt() != lines.size())
            problems << QStringLiteral("9999: %1, linhas %2").arg(f.value(1)).arg(lines.size());
    }
    // Without a 9999 line the loop has no total to compare, so exactly one is required here. An
    // empty list of lines is reported by this check too.
    if (byType.value(QStringLiteral("9999")) != 1)
        problems << QStringLiteral("9999 ausente");
    return problems;
}

// A SINCO journal line: date (8), classifier (28), blanks (56), amount in cents (17), D or C, the
// document twice (12 each), history.
struct SincoLine
{
    // Date and number joined, since a number can return on another day: the SINCO fixture has a
    // document 001 on 1 February and another on 10 April.
    QString document;
    bool debit = false;
    Currency amount;
};

// Positions count from 0: 8 + 28 + 56 = 92 starts the amount, 92 + 17 = 109 holds D or C, and 110
// starts the first copy of the document. Anything but D is taken as a credit. An amount of 150000
// after leading zeros is 1,500.00. A line too short for a field gives empty text and an amount of
// 0, not an error.
SincoLine sincoLine(const QString& line)
{
    return {line.left(8) + line.mid(110, 12),
            line.mid(109, 1) == QLatin1String("D"),
            Currency::fromCents(line.mid(92, 17).toLongLong())};
}

// The first sum is debits and the second credits, the same order as the pair of run totals it is
// compared with.
std::pair<Currency, Currency> sincoJournalSums(const QStringList& lines)
{
    std::pair<Currency, Currency> sums;
    for (const QString& l : lines) {
        const SincoLine s = sincoLine(l);
        (s.debit ? sums.first : sums.second) += s.amount;
    }
    return sums;
}

// Each document of the journal file balances: its debits are its credits.
QStringList sincoJournalProblems(const QStringList& lines)
{
    // Running difference by document: debits add, credits subtract, and a new key starts at zero.
    // The fixture's document 002 gives 100 + 300 - 400 = 0.
    QMap<QString, Currency> open;
    for (const QString& l : lines) {
        const SincoLine s = sincoLine(l);
        open[s.document] += s.debit ? s.amount : Currency() - s.amount;
    }
    QStringList problems;
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        if (it.value() != Currency())
            problems << QStringLiteral("documento %1: diferença %2").arg(it.key(), shown(it.value()));
    }
    return problems;
}

const QString Mask = QStringLiteral("9.9.99.99.9999");

// A year of the ECD's chart whose balance rows are what its documents posted, so that the file's
// totals agree with each other.
LedgerScope buildPostedYear(Connection& c)
{
    insertCompany(c,
                  {QStringLiteral("001"), QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("12.345.678/0001-95")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO GERAL")});
    // Ties 2021 to plan 001, the plan that the returned scope names as well.
    insertYear(c, {QStringLiteral("001"), 2021, QStringLiteral("001")});
    for (const EcdFixtureAccount& a : EcdAccounts) {
        const QString code = QString::fromLatin1(a.code);
        insertAccount(c,
                      {QStringLiteral("001"),
                       code,
                       QString::fromLatin1(a.classifier),
                       QString::fromUtf8(a.description),
                       a.analytic});
        setAccountDetails(c, {QStringLiteral("001"), code, QString::fromLatin1(a.nature), QString::fromLatin1(a.sped)});
        // Inserted without opening, debits or credits, so that the amounts come from the documents
        // posted below.
        insertBalance(c, {QStringLiteral("001"), QStringLiteral("000"), 2021, code});
    }
    const LedgerScope s {QStringLiteral("001"),
                         QStringLiteral("000"),
                         QStringLiteral("001"),
                         Mask,
                         QDate(2021, 1, 1),
                         QDate(2021, 12, 31)};
    const auto m = [](const char* text) { return testsupport::money(text); };
    // Each document balances by itself: 200 against 200, 500 against 450 + 50, 30 against 30 and
    // 80.10 against 80.10. That is 810.10 on each side for the year.
    postDeskDocument(c,
                     s,
                     QDate(2021, 3, 15),
                     QStringLiteral("001"),
                     {{QStringLiteral("1001"), true, m("200")}, {QStringLiteral("3001"), false, m("200")}});
    postDeskDocument(c,
                     s,
                     QDate(2021, 3, 20),
                     QStringLiteral("002"),
                     {{QStringLiteral("1002"), true, m("500")},
                      {QStringLiteral("3001"), false, m("450")},
                      {QStringLiteral("1001"), false, m("50")}});
    // Number 001 again, but on another date, which makes it a separate document.
    postDeskDocument(c,
                     s,
                     QDate(2021, 6, 10),
                     QStringLiteral("001"),
                     {{QStringLiteral("4001"), true, m("30")}, {QStringLiteral("1001"), false, m("30")}});
    postDeskDocument(c,
                     s,
                     QDate(2021, 9, 5),
                     QStringLiteral("001"),
                     {{QStringLiteral("1204"), true, m("80.10")}, {QStringLiteral("2001"), false, m("80.10")}});
    return s;
}

struct LedgerFile
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // Called inside the test, not when the table is initialized, because it needs an open
    // connection to fill.
    std::function<OneStateCase(Connection&)> build;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LedgerFile. Without it a parameter would be printed as raw bytes.
void PrintTo(const LedgerFile& f, std::ostream* os)
{
    *os << f.name;
}

const LedgerFile LedgerFiles[] = {
    {"Ecd",
     [](Connection& c) {
         const LedgerScope scope = buildPostedYear(c);
         // The lambdas run after this function has returned, so they capture scope by value; a
         // reference would dangle.
         return OneStateCase {QStringLiteral("ECD_001_2021.TXT"),
                              [](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                                  RunEcdGeneration(
                                      on, ecdFixtureParams(), folder, QStringLiteral("ECD_001_2021.TXT"), progress);
                                  // The run adds no problems of its own: the lines alone are
                                  // judged, by the check given last.
                                  return QStringList();
                              },
                              [scope](Connection& other) { moveLineAndPost(other, scope); },
                              EcdTotalsProblems};
     }},
    {"Fcont",
     [](Connection& c) {
         buildFcontFixture(c);
         // Comes after the fixture is built, since the parameters are made from the same
         // connection.
         const FcontParams params = fcontFixtureParams(c);
         const LedgerScope scope {QStringLiteral("001"),
                                  QStringLiteral("000"),
                                  QStringLiteral("001"),
                                  Mask,
                                  QDate(2020, 1, 1),
                                  QDate(2020, 12, 31)};
         return OneStateCase {QStringLiteral("FCONT.TXT"),
                              [params](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                                  RunFcontGeneration(on, params, folder, QStringLiteral("FCONT.TXT"), progress);
                                  return QStringList();
                              },
                              [scope](Connection& other) { moveLineAndPost(other, scope); },
                              SpedCountProblems};
     }},
    {"Manad",
     [](Connection& c) {
         buildManadFixture(c);
         const ManadParams params = manadFixtureParams(c);
         const LedgerScope scope {QStringLiteral("001"),
                                  QStringLiteral("000"),
                                  QStringLiteral("001"),
                                  Mask,
                                  QDate(2023, 11, 1),
                                  QDate(2023, 12, 31)};
         return OneStateCase {QStringLiteral("MANAD.TXT"),
                              [params](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                                  RunManadGeneration(on, params, folder, QStringLiteral("MANAD.TXT"), progress);
                                  return QStringList();
                              },
                              [scope](Connection& other) { moveLineAndPost(other, scope); },
                              manadCountProblems};
     }},
    {"Sinco",
     [](Connection& c) {
         buildSincoFixture(c);
         // The fixture has plans 001 and 002 only; 000 is the session's plan, which
         // sincoFixtureParams passes too. The dates are those of its period, March to May.
         const LedgerScope scope {QStringLiteral("001"),
                                  QStringLiteral("000"),
                                  QStringLiteral("000"),
                                  Mask,
                                  QDate(2024, 3, 1),
                                  QDate(2024, 5, 31)};
         // The journal file carries its totals: each document's debits are its credits, and the
         // lines add up to what the run counted.
         return OneStateCase {
             QStringLiteral("SINCO.TXT"),
             [](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                 // The one run whose result is used: its totals are compared with each other and
                 // with the lines read back from disk.
                 const SincoTotals totals = RunSincoGeneration(
                     on, sincoFixtureParams(SincoFileKind::Journal), folder, QStringLiteral("SINCO.TXT"), progress);
                 const QStringList lines = statutoryFileLines(QDir(folder).filePath(QStringLiteral("SINCO.TXT")));
                 const std::pair<Currency, Currency> inFile = sincoJournalSums(lines);
                 QStringList problems;
                 if (totals.debits != totals.credits)
                     problems
                         << QStringLiteral("débitos %1, créditos %2").arg(shown(totals.debits), shown(totals.credits));
                 // Catches what equal totals cannot: a whole document missing from the file or
                 // written twice leaves debits equal to credits but changes the sums of the lines.
                 if (inFile != std::pair {totals.debits, totals.credits})
                     problems << QStringLiteral("linhas D %1 C %2, totais D %3 C %4")
                                     .arg(shown(inFile.first),
                                          shown(inFile.second),
                                          shown(totals.debits),
                                          shown(totals.credits));
                 return problems;
             },
             [scope](Connection& other) { moveLineAndPost(other, scope); },
             sincoJournalProblems};
     }},
};

// GoogleTest builds a new object for each parameter, so each file starts from its own database and
// no posting reaches the next case.
class OneStateLedger : public ::testing::TestWithParam<LedgerFile>
{
protected:
    TestDatabase db;
};

// The file written while the other desk posts into its period and moves one of its lines equals the
// file of the state before, and its totals agree.
TEST_P(OneStateLedger, TheFileIsOfTheStateBeforeWhatAnotherDeskPostsMeanwhile)
{
    // Has to come first: it fills the database that the harness then works on through the same
    // connection.
    const OneStateCase k = GetParam().build(db.connection());
    expectOneStateWhileAnotherDeskPosts(db.connection(), k);
}

INSTANTIATE_TEST_SUITE_P(Files,
                         OneStateLedger,
                         ::testing::ValuesIn(LedgerFiles),
                         [](const ::testing::TestParamInfo<LedgerFile>& info) { return std::string(info.param.name); });

} // namespace
