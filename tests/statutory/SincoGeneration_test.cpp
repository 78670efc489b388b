/*
 * Generates the SINCO chart, journal and balance files from a database filled by buildSincoFixture
 * and checks the text on disk, the totals and the progress calls. Most tests go through run, which
 * writes into a temporary directory, reads the lines back and leaves what the progress reported in
 * the fixture's members. The refusal and failure tests call RunSincoGeneration directly and look
 * at the directory afterwards. GoogleTest builds a new fixture object for each test, so changes to
 * the tables or to the directory last for one test, but are shared by the loop passes inside it.
 */
#include "statutory/SincoFile.h"

#include "SincoFixture.h"
#include "support/FailAfter.h"
#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace statutory;
using namespace testsupport;

namespace {

// What SincoParentClassifier gives when no ancestor is left: a blank field of the full classifier
// width, not an empty string.
const QString Blanks28 = QString(28, QLatin1Char(' '));

QString goldenPath(const char* name)
{
    // STATUTORY_GOLDEN_DIR must be a string literal, since it is joined to "/" while compiling.
    return QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QLatin1String(name);
}

// The file against the golden one, line by line first so that a difference reads plainly.
void expectGolden(const QString& path, const char* name)
{
    const QStringList expected = statutoryFileLines(goldenPath(name));
    const QStringList actual = statutoryFileLines(path);
    // An empty or unreadable golden file must not match an empty output. The ASSERT leaves this
    // helper alone; the calling test goes on.
    ASSERT_FALSE(expected.isEmpty()) << name;
    // Runs to the longer of the two lists; value(i) past the end gives an empty string, so a
    // missing or surplus line shows as a difference instead of an index error.
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i)
        EXPECT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << name << " line " << i + 1;
    // The bytes are compared too, because splitting into lines can hide differences such as the
    // line endings.
    EXPECT_EQ(fileBytes(path), fileBytes(goldenPath(name))) << name;
}

class SincoGeneration : public ::testing::Test
{
protected:
    void SetUp() override { buildSincoFixture(c()); }

    Connection& c() { return db.connection(); }
    QString path(const QString& name) const { return QDir(out.path()).filePath(name); }

    // The file's lines; the guide texts and the rows the progress was told of go to guides and rows.
    QStringList run(const SincoParams& p, SincoTotals* totals = nullptr)
    {
        // The callbacks write to members. guides grows from run to run, so a test that runs more
        // than once clears it first, while advanced starts again at 0 when begin is called.
        StatutoryProgress progress;
        progress.guide = [this](const QString& text) { guides.append(text); };
        progress.begin = [this](int n) {
            rows = n;
            advanced = 0;
        };
        progress.advance = [this] { ++advanced; };
        // An exception from here passes through run, and then neither totals nor the returned
        // lines are set.
        const SincoTotals t = RunSincoGeneration(c(), p, out.path(), FileName, progress);
        if (totals)
            *totals = t;
        return statutoryFileLines(path(FileName));
    }

    const QString FileName = QStringLiteral("SINCO.TXT");
    TestDatabase db;
    QTemporaryDir out;
    QStringList guides;
    // -1 means begin was not called, which a run over 0 rows could not be told from if this
    // started at 0.
    int rows = -1;
    int advanced = -1;
};

} // namespace

// Deleting the parent just found forces the search one level up: 1.1.01.01.0003 first gives
// 1.1.01.01.0000, and once that row is gone 1.1.01.00.0000. The deletions stay for the following
// cases, so the top classifiers 1.0.00.00.0000 and 1000000 are themselves out of the plan when
// their own case asks for a parent.
TEST_F(SincoGeneration, ParentIsTheNearestAncestorInThePlan)
{
    struct Case
    {
        const char* plan;
        const char* format;
        const char* classifier;
        // The parents found as each one found before is removed from the plan; then none.
        std::vector<const char*> parents;
    };
    const Case cases[] = {
        {"001", "1", "1.1.01.01.0003", {"1.1.01.01.0000", "1.1.01.00.0000", "1.1.00.00.0000", "1.0.00.00.0000"}},
        {"001", "1", "1.0.00.00.0000", {}},
        {"002", "2", "1111001", {"1111000", "1110000", "1100000", "1000000"}},
        {"002", "2", "1000000", {}},
    };
    for (const Case& k : cases) {
        const QString plan = QString::fromLatin1(k.plan);
        const QString format = QString::fromLatin1(k.format);
        const QString classifier = QString::fromLatin1(k.classifier);
        for (const char* parent : k.parents) {
            // The parent comes back padded to 28 positions, ready for its field, whereas the
            // DELETE below takes it unpadded.
            EXPECT_EQ(SincoParentClassifier(c(), plan, classifier, format),
                      QString::fromLatin1(parent).leftJustified(28))
                << k.classifier;
            c().exec(QStringLiteral("DELETE FROM CTBCONTA WHERE C_PC=? AND C_CL=?"),
                     {plan, QString::fromLatin1(parent)});
        }
        EXPECT_EQ(SincoParentClassifier(c(), plan, classifier, format), Blanks28) << k.classifier;
    }
}

TEST_F(SincoGeneration, TheThreeFilesOfTheFixtureAreTheGoldenOnes)
{
    // The rows column counts progress steps, not lines: the balances take 6 steps for 18 lines,
    // three months for each account. In the journal the first two totals agree; in the balances
    // they are 2450.5 and 3450.5.
    const struct
    {
        SincoFileKind kind;
        const char* golden;
        int width;
        const char* guide;
        int rows;
        SincoTotals totals;
    } cases[] = {
        {SincoFileKind::Chart, "SINCO_PLANO.TXT", SincoChartRecordLength, "Plano de Contas Diario Geral", 12, {}},
        {SincoFileKind::Journal,
         "SINCO_DIARIO.TXT",
         SincoJournalRecordLength,
         "Lançamentos Diário Geral",
         9,
         {sincoMoney("2450.5"), sincoMoney("2450.5"), {SincoReplacedHistory, SincoReplacedHistory}}},
        {SincoFileKind::Balances,
         "SINCO_SALDOS.TXT",
         SincoBalanceRecordLength,
         "Saldos Mensais Diário Geral",
         6,
         {sincoMoney("2450.5"), sincoMoney("3450.5"), {}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.golden);
        // run appends to guides, and the check below expects exactly one text for this file.
        guides.clear();
        SincoTotals totals;
        const QStringList lines = run(sincoFixtureParams(k.kind), &totals);
        expectGolden(path(FileName), k.golden);
        // Without a line the width loop would pass having checked nothing.
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& l : lines)
            EXPECT_EQ(l.size(), k.width);
        EXPECT_EQ(guides, QStringList {QString::fromUtf8(k.guide)});
        EXPECT_EQ(rows, k.rows);
        EXPECT_EQ(advanced, k.rows);
        EXPECT_EQ(totals, k.totals);
    }
}

// Each month's opening is the previous closing; January's movement counts before the period.
TEST_F(SincoGeneration, BalancesRunMonthByMonthForTheBranchOnly)
{
    const QStringList lines = run(sincoFixtureParams(SincoFileKind::Balances));
    // Six accounts by three months, with the months of one account next to each other, so the
    // first three lines belong to the first account.
    ASSERT_EQ(lines.size(), 18);
    const QStringList cash = lines.mid(0, 3);
    EXPECT_EQ(cash[0].left(8), QStringLiteral("01032024"));
    EXPECT_EQ(cash[1].left(8), QStringLiteral("01042024"));
    EXPECT_EQ(cash[2].left(8), QStringLiteral("01052024"));
    // mid counts from 0: offset 36 is position 37, where the opening's 17 digits begin. 120000
    // cents are 1200.00.
    EXPECT_EQ(cash[0].mid(36, 17), QStringLiteral("00000000000120000"));
    // Eighteen characters take in the D or C mark after the digits, so the sign is carried over as
    // well as the amount.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(cash[i].mid(36, 18), cash[i - 1].mid(88, 18)) << i;
    for (const QString& l : lines) {
        EXPECT_EQ(l.size(), SincoBalanceRecordLength);
        // Neither the synthetic account nor the rows of branch 001 or of 2023.
        EXPECT_NE(l.mid(8, 14), QStringLiteral("1.1.01.01.0000"));
    }

    // Branch 001's own row: its opening of 77 plus March's 77.
    SincoParams branch = sincoFixtureParams(SincoFileKind::Balances);
    branch.branch = QStringLiteral("001");
    const QStringList own = run(branch);
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(own[0].mid(36, 18), QStringLiteral("00000000000007700D"));
    // 7700 and 7700 cents give 15400, and the closing of May still shows it.
    EXPECT_EQ(own[2].mid(88, 18), QStringLiteral("00000000000015400D"));
}

TEST_F(SincoGeneration, JournalLeavesOutOtherBranchesYearsAndAccountsOutsideThePlan)
{
    SincoParams p = sincoFixtureParams(SincoFileKind::Journal);
    p.branch = QStringLiteral("001");
    SincoTotals totals;
    const QStringList lines = run(p, &totals);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].left(8), QStringLiteral("15032024"));
    EXPECT_EQ(lines[0].mid(92, 17), QStringLiteral("00000000000007700"));
    // The totals cover the single line of 77.00 and nothing of the head office.
    EXPECT_EQ(totals, (SincoTotals {sincoMoney("77"), {}, {}}));

    // The line of account 9999 is in May of the head office, but 9999 is not in the plan.
    p = sincoFixtureParams(SincoFileKind::Journal);
    // Only the start moves; the end stays as the fixture gives it. Both replaced histories of the
    // full journal fall in this shorter period, so they appear in the totals again.
    p.start = QStringLiteral("01/05/2024");
    const QStringList may = run(p, &totals);
    ASSERT_EQ(may.size(), 3);
    for (const QString& l : may)
        EXPECT_EQ(l.size(), SincoJournalRecordLength);
    EXPECT_EQ(totals,
              (SincoTotals {sincoMoney("400"), sincoMoney("400"), {SincoReplacedHistory, SincoReplacedHistory}}));
}

TEST_F(SincoGeneration, AStartAfterTheEndWritesNoJournalOrBalanceLines)
{
    for (SincoFileKind kind : {SincoFileKind::Journal, SincoFileKind::Balances}) {
        SincoParams p = sincoFixtureParams(kind);
        p.start = QStringLiteral("01/05/2024");
        p.end = QStringLiteral("31/03/2024");
        // Filled with 1 beforehand, so that the comparison with an empty SincoTotals proves the
        // run overwrote them.
        SincoTotals totals {sincoMoney("1"), sincoMoney("1"), {}};
        EXPECT_TRUE(run(p, &totals).isEmpty());
        // An empty period still produces a file, of zero bytes, and is not refused.
        EXPECT_TRUE(QFile::exists(path(FileName)));
        EXPECT_EQ(fileBytes(path(FileName)), QByteArray());
        EXPECT_EQ(totals, SincoTotals {});
    }
}

// The plan is the fiscal year's: 2023 has the seven-digit plan, and a year without a row keeps the
// session's.
TEST_F(SincoGeneration, ThePlanIsTheOneOfTheYearOfTheEndDate)
{
    // The plan of the parameters is left as the fixture set it, so the seven-digit accounts below
    // can come only from the year of the end date.
    SincoParams p = sincoFixtureParams(SincoFileKind::Chart);
    p.chartFormat = QStringLiteral("2");
    p.start = QStringLiteral("01/01/2023");
    p.end = QStringLiteral("31/12/2023");
    const QStringList lines = run(p);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
              QStringLiteral("01012023") + QStringLiteral("1000000").leftJustified(28) + QStringLiteral("S") +
                  Blanks28 + QStringLiteral("ATIVO").leftJustified(45));
    // Type and parent of the last account: 28 positions of classifier, 1 of type and 28 of parent
    // make the 57 compared.
    EXPECT_EQ(lines[4].mid(8, 57),
              QStringLiteral("1111001").leftJustified(28) + QStringLiteral("A") +
                  QStringLiteral("1111000").leftJustified(28));

    // 2022 has no row of its own, so the plan set here decides, and 002 gives the same five
    // accounts.
    p.start = QStringLiteral("01/01/2022");
    p.end = QStringLiteral("31/01/2022");
    p.plan = QStringLiteral("002");
    EXPECT_EQ(run(p).size(), 5);
}

TEST_F(SincoGeneration, AnAmountTooLargeRefusesTheFile)
{
    // An earlier file under the target's name shows whether a refused run touches it. It is closed
    // before the run because buffered bytes might not be on disk yet.
    QFile earlier(path(FileName));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("ANTERIOR\r\n");
    earlier.close();
    // Ten million million is 10^15 cents, the smallest amount the field refuses; the minus sign
    // makes no difference to the limit.
    c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_SANT=? WHERE S_CON=? AND S_FIL=? AND S_ANO=?"),
             {sqlMoney(sincoMoney("-10000000000000")), QStringLiteral("2001"), QStringLiteral("000"), 2024});
    try {
        RunSincoGeneration(c(), sincoFixtureParams(SincoFileKind::Balances), out.path(), FileName);
        ADD_FAILURE() << "no refusal";
    } catch (const SincoValueError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("conta 2.1.01.01.0001, mês 03/2024, campo Saldo Inicial")))
            << e.what();
    }
    EXPECT_EQ(fileBytes(path(FileName)), QByteArray("ANTERIOR\r\n"));
    // Hidden and system entries are listed as well, so a temporary file left behind would show up.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {FileName});
}

TEST_F(SincoGeneration, AFailingDeviceLeavesNoFileAndTheEarlierOneAsItWas)
{
    // The first device is the temporary file's, the second the target's.
    const qint64 none = std::numeric_limits<qint64>::max();
    // Each pair limits one device and leaves the other unlimited. 0 fails at the first write; 300
    // is past the first journal record of 284 characters, so part of the data has already gone
    // through.
    const std::pair<qint64, qint64> limits[] = {{0, none}, {300, none}, {none, 0}, {none, 300}};
    for (const bool withEarlier : {false, true}) {
        for (const auto& [whileWriting, whilePlacing] : limits) {
            SCOPED_TRACE(std::to_string(withEarlier) + " " + std::to_string(whileWriting) + " " +
                         std::to_string(whilePlacing));
            // The passes share one directory, so each starts from a known state: no file, or the
            // earlier one written anew.
            QFile::remove(path(FileName));
            if (withEarlier) {
                // The inner scope matters: leaving it destroys the QFile, which flushes and closes
                // it before the generation starts.
                QFile earlier(path(FileName));
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("ANTERIOR\r\n");
            }
            // Counts the devices of this run alone, so the wrapper can tell the temporary file's
            // from the target's by the order in which they are requested.
            int devices = 0;
            try {
                RunSincoGeneration(
                    c(), sincoFixtureParams(SincoFileKind::Journal), out.path(), FileName, {}, [&](QIODevice* file) {
                        return std::make_unique<FailAfter>(file, ++devices == 1 ? whileWriting : whilePlacing);
                    });
                ADD_FAILURE() << "no failure";
            } catch (const StatutoryFileError& e) {
                // The message has to name the target file and carry the system's reason, whichever
                // of the two devices failed.
                const QString message = QString::fromStdString(e.what());
                EXPECT_TRUE(message.contains(FileName) && message.contains(QLatin1String("No space left on device")))
                    << e.what();
            }
            if (withEarlier) {
                EXPECT_EQ(fileBytes(path(FileName)), QByteArray("ANTERIOR\r\n"));
                EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                          QStringList {FileName});
            } else {
                EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
            }
        }
    }
}

TEST_F(SincoGeneration, ADatabaseErrorLeavesNoFile)
{
    // Without its balance table the run has to throw. The type of the exception is left open; what
    // counts is that neither the target nor a temporary file remains.
    c().exec(QStringLiteral("DROP TABLE CTBSALD2"));
    EXPECT_ANY_THROW(RunSincoGeneration(c(), sincoFixtureParams(SincoFileKind::Balances), out.path(), FileName));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}
