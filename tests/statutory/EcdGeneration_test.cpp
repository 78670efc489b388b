/*
 * Runs the ECD generation over fixture books and checks the text file it writes: byte for byte
 * against golden files, by the sums and parent codes its records must agree on, and line by line
 * against a layout. A test changes the parameters, runs, and reads the file back from a temporary
 * folder, where each successful run replaces the file before it. The failure tests limit the
 * devices or change permissions, then require that the folder and SPED_DOCS hold nothing of the
 * failed run.
 */
#include "statutory/EcdGeneration.h"

#include "EcdFixture.h"
#include "SpedLayoutChecker.h"
#include "support/FailAfter.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <unistd.h>

using namespace statutory;
using namespace testsupport;

namespace {

const QString FileName = QStringLiteral("ECD_001_2021.TXT");

// Each line begins with a bar, so the block is its second character: "|I050|..." belongs to block
// I. A line too short to have one is not counted.
int blockLines(const QStringList& lines, char block)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [block](const QString& l) {
        return l.size() > 1 && l.at(1) == QLatin1Char(block);
    }));
}

// The bars on both sides make the code match as a whole. Lines come back in file order. Callers
// take value(0), which is an empty string when the record is absent, so a missing record fails a
// comparison instead of stopping the program.
QStringList recordsOf(const QStringList& lines, const QString& code)
{
    QStringList found;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1Char('|') + code + QLatin1Char('|')))
            found.append(l);
    }
    return found;
}

// Declared ahead because the golden comparison calls the invariants, and these call the check of
// the parents.
void expectWholeFileInvariants(const QStringList& lines);
void expectParentsInTheirBlock(const QStringList& lines);

// Compares with a golden file, whose invariants are checked too; on a difference the file written is kept beside the
// temporary folder.
void expectGolden(const QString& path, const char* golden)
{
    const QByteArray actual = fileBytes(path);
    const QByteArray expected = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QString::fromLatin1(golden));
    // Reported on its own, so that an empty golden file is not mistaken for a mere difference.
    EXPECT_FALSE(expected.isEmpty()) << "golden file " << golden;
    if (actual != expected) {
        // The test's own folder is deleted with the fixture, so the copy goes to the system's
        // temporary folder. QFile::copy does not overwrite, hence the removal of a copy from an
        // earlier failure.
        const QString kept = QDir::temp().filePath(QString::fromLatin1(golden) + QStringLiteral(".actual"));
        QFile::remove(kept);
        QFile::copy(path, kept);
        ADD_FAILURE() << golden << " differs; the file written is kept as " << kept.toStdString();
    }
    // Checked even when the bytes are equal, so a golden file that itself breaks a rule is caught.
    expectWholeFileInvariants(statutoryFileLines(path));
}

// What every ECD file must hold, whatever its content: each block's closing record counts the
// block's lines, block 9 counts each record type present, and the file's total is in its terms.
void expectWholeFileInvariants(const QStringList& lines)
{
    // One pass counts each line twice, by record code and by the code's first character: an I050
    // line adds one to I050 and one to block I.
    QMap<QString, int> types;
    QMap<QChar, int> blocks;
    for (const QString& l : lines) {
        const QString type = spedFields(l).value(0);
        ++types[type];
        ++blocks[type.at(0)];
    }
    // The total includes all lines, the 9999 line that states it among them.
    const QString total = QString::number(lines.size());
    EXPECT_EQ(recordsOf(lines, QStringLiteral("9999")), QStringList({QStringLiteral("|9999|%1|").arg(total)}));
    // Field 0 is the record code, so the total is the fourth field after it in I030 and the fifth
    // in J900.
    EXPECT_EQ(spedFields(recordsOf(lines, QStringLiteral("I030")).value(0)).value(4), total);
    EXPECT_EQ(spedFields(recordsOf(lines, QStringLiteral("J900")).value(0)).value(5), total);
    for (const auto& [close, block] :
         {std::pair {"0990", u'0'}, std::pair {"I990", u'I'}, std::pair {"J990", u'J'}, std::pair {"9990", u'9'}})
        EXPECT_EQ(spedFields(recordsOf(lines, QString::fromLatin1(close)).value(0)).value(1),
                  QString::number(blocks.value(QChar(block))))
            << close;
    // A line "|9900|I050|12|" declares twelve I050 lines. Comparing the two maps as wholes finds a
    // type present but not declared, one declared but absent, and a wrong count; 9900 and 9999
    // need their own entries as well.
    QMap<QString, int> declared;
    for (const QString& l : recordsOf(lines, QStringLiteral("9900"))) {
        const QStringList f = spedFields(l);
        declared[f.value(1)] = f.value(2).toInt();
    }
    EXPECT_EQ(declared, types);
    // The layout's own sums of the fixed and counted lines.
    EXPECT_EQ(blocks.value(QLatin1Char('J')),
              types.value(QStringLiteral("J100")) + types.value(QStringLiteral("J150")) + 6);
    // Adds up the records whose number depends on the content. With 500 of them and 30 lines of
    // 9900, the file must have 547 lines; a fixed record missing or written twice breaks the sum.
    int counted = 0;
    for (const char* t : {"I050", "I051", "I052", "I150", "I155", "I200", "I250", "I350", "I355", "J100", "J150"})
        counted += types.value(QString::fromLatin1(t));
    EXPECT_EQ(int(lines.size()), counted + types.value(QStringLiteral("9900")) + 17);
    expectParentsInTheirBlock(lines);
}

// The codes the validator follows: each I050 parent is a synthetic account of the chart above it;
// each J100 and J150 parent a total of the same block one level up (J150's result line 7
// included), level 1 having none; each detail's code the aggregation code of an I052.
void expectParentsInTheirBlock(const QStringList& lines)
{
    // The codes are gathered in a first pass and looked up in a second, so "above" means a lower
    // level number here, not an earlier line.
    QMap<QString, QPair<QString, int>> accounts; // I050 code -> kind, level
    QSet<QString> aggregation;
    for (const QString& l : lines) {
        const QStringList f = spedFields(l);
        if (f.value(0) == QLatin1String("I050"))
            accounts.insert(f.value(5), {f.value(3), f.value(4).toInt()});
        else if (f.value(0) == QLatin1String("I052"))
            aggregation.insert(f.value(2));
    }
    for (const QString& l : recordsOf(lines, QStringLiteral("I050"))) {
        const QStringList f = spedFields(l);
        SCOPED_TRACE(l.toStdString());
        // An account at the top level must name no parent, so there is nothing to look up.
        if (f.value(4) == QLatin1String("1")) {
            EXPECT_TRUE(f.value(6).isEmpty());
            continue;
        }
        // A missing parent ends this function at once, because the next two checks would read a
        // default entry. The caller goes on.
        ASSERT_TRUE(accounts.contains(f.value(6)));
        EXPECT_EQ(accounts.value(f.value(6)).first, QStringLiteral("S"));
        // The chart may skip levels, so any lower level will do; the J records below must be
        // exactly one level apart.
        EXPECT_LT(accounts.value(f.value(6)).second, f.value(4).toInt());
    }
    for (const char* record : {"J100", "J150"}) {
        // The rows are held back until all totals are known, since a total may stand after the
        // rows that name it.
        QList<QStringList> rows;
        QMap<QString, int> totals; // code -> level
        for (const QString& l : recordsOf(lines, QString::fromLatin1(record))) {
            QStringList f = spedFields(l);
            // Only the longer form of the row has a field before the code. Without it both forms
            // agree: code at 1, kind at 2, level at 3, parent at 4.
            if (f.size() >= 13)
                f.removeAt(1); // the order number of the newer income statement
            if (f.value(2) == QLatin1String("T"))
                totals.insert(f.value(1), f.value(3).toInt());
            rows.append(f);
        }
        for (const QStringList& f : rows) {
            SCOPED_TRACE(f.join(QLatin1Char('|')).toStdString());
            const int level = f.value(3).toInt();
            const QString parent = f.value(4);
            if (level == 1) {
                EXPECT_TRUE(parent.isEmpty());
            } else {
                // A row of level 3 needs a total of level 2 as its parent. An unknown parent gives
                // -1 and fails, and so does a parent that is a detail, since only totals were
                // gathered.
                EXPECT_EQ(totals.value(parent, -1), level - 1) << "parent " << parent.toStdString();
            }
            // Totals are left out here: only details take their code from the accounts'
            // aggregation codes.
            if (f.value(2) != QLatin1String("T")) {
                EXPECT_TRUE(aggregation.contains(f.value(1)));
            }
        }
    }
}

// The layout 9.00 of the records the program writes, as kept here.
SpedLayoutChecker ecdLayout()
{
    return SpedLayoutChecker::fromRecordLines(fixturePath(QStringLiteral("statutory/data/ECD_Layout900_Records.txt")));
}

// Each test gets a fresh database, folder and parameters. Within one test the parameters persist,
// so a later run keeps whatever the earlier ones set.
class EcdGeneration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildEcdFixture(c());
        params = ecdFixtureParams();
    }
    Connection& c() { return db.connection(); }
    QString path() const { return QDir(out.path()).filePath(FileName); }
    // Returns the warnings of the run. It writes to the same name each time, so the lines must be
    // read before the next run.
    QStringList run() { return RunEcdGeneration(c(), params, out.path(), FileName); }

    // Every line of the files of layouts 7 and 8, consolidated or not, passes the checker.
    void expectEveryLineFollows(const SpedLayoutChecker& checker)
    {
        // A checker without any layout could not vouch for a line, so the test stops here.
        ASSERT_FALSE(checker.isEmpty());
        // Both of these layout indexes write version 9.00, so one checker serves for both.
        for (int layout : {7, 8}) {
            for (bool consolidate : {false, true}) {
                params.layout = layout;
                params.consolidate = consolidate;
                // With a closing document in place, the lines that depend on it are checked as
                // well.
                params.doc1 = QStringLiteral("001");
                run();
                for (const QString& l : statutoryFileLines(path())) {
                    const QStringList problems = checker.check(l);
                    EXPECT_TRUE(problems.isEmpty()) << layout << " " << l.toStdString() << ": "
                                                    << problems.join(QStringLiteral("; ")).toStdString();
                }
            }
        }
    }

    TestDatabase db;
    QTemporaryDir out;
    EcdParams params;
};

} // namespace

TEST_F(EcdGeneration, MarchToMayAtTheCurrentLayout)
{
    params.start = QStringLiteral("01/03/2021");
    params.end = QStringLiteral("31/05/2021");
    params.doc1 = QStringLiteral("001");
    const QStringList errors = run();
    expectGolden(path(), "ecd-index8-mar-may.txt");
    // Warnings are returned in this order and do not stop the file. Field 8 counts the record code
    // as field 1, which makes it the history of an I250 line.
    EXPECT_EQ(errors,
              QStringList({QStringLiteral("Verifique Conta: 1003"),
                           QStringLiteral("20/03/2021 1001 002 Sem histórico"),
                           QString::fromUtf8("Registro I250, campo 8: caractere \"≤\" gravado como \"?\" em \"") +
                               HistoryOutsideCodePage + QLatin1Char('"')}));

    const QByteArray bytes = fileBytes(path());
    // The file must start directly with its first record, without a UTF-8 mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The literal is split because a hexadecimal escape takes in every hex digit after it: the E
    // of "ES" would otherwise become part of the escape for "Õ".
    EXPECT_TRUE(bytes.contains("APLICA\xC7\xD5"
                               "ES")); // windows-1252, not UTF-8
    EXPECT_TRUE(bytes.contains("|SOBRA DE CAIXA CONFER\xCANCIA|"));
    // The code page has no "≤", so a question mark takes its place, as the third warning says.
    EXPECT_TRUE(bytes.contains("|SOBRA DE CAIXA ? R$ 20|"));
    // Equal counts mean that no line ends in a bare line feed.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
    const QStringList lines = statutoryFileLines(path());
    // One I150 for each of the three months from March to May.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I150")).size(), 3);
    // Splitting at the bar counts the empty piece before the first one, so the total is at 5 here
    // and at 4 through spedFields.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I030")).value(0).section(QLatin1Char('|'), 5, 5),
              QString::number(lines.size()));
    // The closing record counts itself too.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I990")).value(0),
              QStringLiteral("|I990|%1|").arg(blockLines(lines, 'I')));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({FileName}));
}

// A history's stored parts meet with their blank: at position 61, stored with the second part, and
// at position 60, which the storage dropped from the first part; only the end is trimmed.
TEST_F(EcdGeneration, HistoriesKeepTheBlankWhereTheirPartsMeet)
{
    params.start = QStringLiteral("01/03/2021");
    params.end = QStringLiteral("31/03/2021");
    run();
    const QStringList i250 = recordsOf(statutoryFileLines(path()), QStringLiteral("I250"));
    // Built from the fixture's parts in the order in which they must meet in the file, with the
    // blank before the last part added here.
    const QString long130 = HistoryTo61 + HistoryFrom61 + QLatin1Char(' ') + HistoryEnd;
    // These two checks guard the fixture's own texts: index 60 is the 61st character, and it must
    // be the blank for the case to test anything.
    ASSERT_EQ(long130.size(), 130);
    EXPECT_EQ(long130.at(60), QLatin1Char(' '));
    EXPECT_TRUE(i250.contains(QStringLiteral("|I250|4.1.00.00.0001||20,00|D|003||%1||").arg(long130)));
    // Here the blank is not in either stored part, so the expected text puts it back between them.
    EXPECT_TRUE(i250.contains(
        QStringLiteral("|I250|3.1.00.00.0001||20,00|C|003||%1||").arg(HistoryTo60 + QLatin1Char(' ') + HistoryFrom60)));
}

TEST_F(EcdGeneration, DecemberAtTheFirstLayoutWithTheClosingDocument)
{
    // The layout is an index, not a version: index 0 writes version 1.00.
    params.layout = 0;
    params.start = QStringLiteral("01/12/2021");
    params.end = QStringLiteral("31/12/2021");
    params.doc1 = QStringLiteral("001");
    run();
    expectGolden(path(), "ecd-index0-dec.txt");
}

// Three runs over the fixture's whole period, each compared before the next one replaces the file.
TEST_F(EcdGeneration, TheWholeYearAtLayoutsSevenAndNineAndInBookFormB)
{
    params.doc1 = QStringLiteral("001");
    // Index 5 writes version 7.00 and index 8, below, version 9.00.
    params.layout = 5;
    run();
    expectGolden(path(), "ecd-index5-year.txt");
    params.layout = 8;
    run();
    expectGolden(path(), "ecd-index8-year.txt");
    // The layout is still 8 from the run before, so only the book form differs from that file.
    params.bookForm = QStringLiteral("B");
    run();
    expectGolden(path(), "ecd-formB-index8-year.txt");
}

TEST_F(EcdGeneration, EveryLineFollowsTheLayoutAtNineDotZero)
{
    expectEveryLineFollows(ecdLayout());
}

// The same against the reference layout.
class RefDataEcdGeneration : public EcdGeneration
{
};

// Belongs to a suite of its own, so a test filter can choose it or leave it out separately from
// the tests that need no reference data.
TEST_F(RefDataEcdGeneration, EveryLineFollowsTheReferenceLayout)
{
    REQUIRE_REFDATA();
    expectEveryLineFollows(SpedLayoutChecker::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts/ECD.csv"))));
}

TEST_F(EcdGeneration, OlderLayoutsChangeTheirRecords)
{
    // Maps each layout index to the version it writes and to the width of four records. For
    // example, from index 5 to index 6 the 0000 record grows from 20 to 23 fields while I051
    // shrinks from 4 to 3.
    struct Case
    {
        int layout;
        int fields0000; // the record code included
        int fieldsI030;
        int fieldsI051;
        int fieldsI200;
        const char* version;
    } cases[] = {
        {0, 11, 11, 4, 5, "1.00"},
        {1, 17, 12, 4, 5, "2.00"},
        {2, 19, 12, 4, 5, "3.00"},
        {3, 20, 12, 4, 5, "4.00"},
        {4, 20, 12, 4, 5, "5.00"},
        {5, 20, 12, 4, 6, "7.00"},
        {6, 23, 12, 3, 6, "8.00"},
        {7, 23, 12, 3, 6, "9.00"},
        {8, 23, 12, 3, 6, "9.00"},
    };
    for (const Case& k : cases) {
        params.layout = k.layout;
        run();
        // Read inside the loop, since each pass writes over the file of the layout before.
        const QStringList lines = statutoryFileLines(path());
        const QStringList r0000 = spedFields(recordsOf(lines, QStringLiteral("0000")).value(0));
        EXPECT_EQ(r0000.size(), k.fields0000) << k.layout;
        EXPECT_EQ(spedFields(recordsOf(lines, QStringLiteral("I030")).value(0)).size(), k.fieldsI030) << k.layout;
        EXPECT_EQ(spedFields(recordsOf(lines, QStringLiteral("I051")).value(0)).size(), k.fieldsI051) << k.layout;
        EXPECT_EQ(spedFields(recordsOf(lines, QStringLiteral("I200")).value(0)).size(), k.fieldsI200) << k.layout;
        EXPECT_EQ(recordsOf(lines, QStringLiteral("I010")).value(0),
                  QStringLiteral("|I010|G|%1|").arg(QLatin1String(k.version)));
        if (k.layout == 0) {
            // Taking everything from field 7 on checks the values and also that nothing follows
            // them: 11 fields leave four, at 7 to 10.
            EXPECT_EQ(r0000.mid(7), QStringList({QString(), QStringLiteral("4205407"), QString(), QString()}));
        }
        if (k.layout == 1) {
            // The two fields that end the 17 of this layout.
            EXPECT_EQ(r0000.mid(15), QStringList({QStringLiteral("0"), QStringLiteral("N")}));
        }
        if (k.layout >= 6) {
            // With 23 fields, positions 16 to 22 are the seven compared here; the same values hold
            // for indexes 6, 7 and 8.
            EXPECT_EQ(r0000.mid(16),
                      QStringList({QStringLiteral("0"),
                                   QString(),
                                   QStringLiteral("N"),
                                   QStringLiteral("N"),
                                   QStringLiteral("0"),
                                   QStringLiteral("0"),
                                   QStringLiteral("1")}));
        }
    }
}

TEST_F(EcdGeneration, BookFormBLeavesTheJournalOut)
{
    // This form keeps balances instead of entries, so neither an entry nor its lines may appear.
    params.bookForm = QStringLiteral("B");
    run();
    const QStringList lines = statutoryFileLines(path());
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I200")).isEmpty());
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I250")).isEmpty());
    // The title in I030 changes with the book form.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I030")).value(0).section(QLatin1Char('|'), 4, 4),
              QStringLiteral("Escrituração Contabil Digital do Livro Balancetes Diarios e Balanços"));
    // The block's count must follow the lines really written, now that the journal is absent.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I990")).value(0),
              QStringLiteral("|I990|%1|").arg(blockLines(lines, 'I')));
}

TEST_F(EcdGeneration, ConsolidatedBranchesShareTheChartAndTheDocuments)
{
    params.consolidate = true;
    // Only the start moves, so the period runs from December to the fixture's own end.
    params.start = QStringLiteral("01/12/2021");
    params.doc1 = QStringLiteral("001");
    run();
    const QStringList lines = statutoryFileLines(path());
    // The branch's own account is in the chart, since its balances and lines are in the file.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I050")).join(QString()).contains(QLatin1String("|1.1.01.00.0009|")));
    // The balance opens at 670,00 C, takes 670,00 of debits and 40,00 of credits, and so closes at
    // 40,00 C. The I355 line below shows 670,00 again, because it leaves the closing documents
    // out.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I155"))
                    .contains(QStringLiteral("|I155|3.1.00.00.0001||670,00|C|670,00|40,00|40,00|C|")));
    // One entry for document 001 of 31/12 of both branches, its value the debits of both.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I200")).contains(QStringLiteral("|I200|3112001|31122021|760,00|E||")));
    // Closing documents are known by number: the branch's document 001 of December is taken out too.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I355")).contains(QStringLiteral("|I355|3.1.00.00.0001||670,00|C|")));

    // The same period without the branch, to show that the differences come from consolidation
    // alone.
    params.consolidate = false;
    run();
    const QStringList single = statutoryFileLines(path());
    EXPECT_FALSE(recordsOf(single, QStringLiteral("I050")).join(QString()).contains(QLatin1String("|1.1.01.00.0009|")));
    // The entry's number joins day 31, month 12 and document 001. Its value is 720,00 for the one
    // company; the 760,00 above includes 40,00 of the branch.
    EXPECT_TRUE(
        recordsOf(single, QStringLiteral("I200")).contains(QStringLiteral("|I200|3112001|31122021|720,00|E||")));
}

TEST_F(EcdGeneration, BookDataIsStoredThenReplaced)
{
    params.doc1 = QStringLiteral("001");
    run();
    EXPECT_EQ(ReadSpedDocs(c(), QStringLiteral("001"), 2021),
              SpedDocsRow({QStringLiteral("7"), QStringLiteral("001"), QString(), QString()}));
    // The second run changes the book number, empties the first document and fills the other two,
    // so a stale value in any of these columns would show.
    params.book = QStringLiteral("8");
    params.doc1.clear();
    params.doc2 = QStringLiteral("004");
    params.doc3 = QStringLiteral("005");
    run();
    EXPECT_EQ(ReadSpedDocs(c(), QStringLiteral("001"), 2021),
              SpedDocsRow({QStringLiteral("8"), QString(), QStringLiteral("004"), QStringLiteral("005")}));
    EXPECT_EQ(countRows(c(), QStringLiteral("SPED_DOCS")), 1);
    // A run stores book data for its own year only.
    EXPECT_FALSE(ReadSpedDocs(c(), QStringLiteral("001"), 2020).has_value());
}

TEST_F(EcdGeneration, AFileThatCannotBeWrittenLeavesNothing)
{
    // Creation refused: a folder that does not exist, and one where no file may be created (as the
    // superuser ignores permissions, /proc stands in for it then).
    QTemporaryDir locked;
    // The folder may be read and entered but not written to.
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/proc") : locked.path();
    // The missing folder must not be created by the run; it is a failure like the one without
    // permission.
    for (const QString& folder : {QDir(out.path()).filePath(QStringLiteral("missing")), unwritable}) {
        // Caught by hand instead of with EXPECT_THROW, because the message must name the file.
        // Reaching the line after the call means that nothing was thrown.
        try {
            RunEcdGeneration(c(), params, folder, FileName);
            ADD_FAILURE() << "no failure in " << folder.toStdString();
        } catch (const StatutoryFileError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(FileName)) << e.what();
        }
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(FileName)));
    }
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A disk that fills up while the lines are written, and while the file is put in place.
    // The first device is the temporary file's, the second the target's.
    const qint64 none = std::numeric_limits<qint64>::max();
    // Each pair says how many bytes the first and the second device accept. {700, none} stops
    // while the lines are being written; {none, 700} completes the temporary file and stops part
    // of the way through putting it in place.
    const std::pair<qint64, qint64> limits[] = {{0, none}, {700, none}, {5000, none}, {none, 0}, {none, 700}};
    for (const auto& [whileWriting, whilePlacing] : limits) {
        int devices = 0;
        const std::string label = std::to_string(whileWriting) + " " + std::to_string(whilePlacing);
        try {
            // The callback wraps each device the run opens. The count tells them apart: the first
            // gets the limit for writing, the next the limit for placing.
            RunEcdGeneration(c(), params, out.path(), FileName, {}, [&](QIODevice* file) {
                return std::make_unique<FailAfter>(file, ++devices == 1 ? whileWriting : whilePlacing);
            });
            ADD_FAILURE() << "no failure at " << label;
        } catch (const StatutoryFileError& e) {
            const QString message = QString::fromStdString(e.what());
            EXPECT_TRUE(message.contains(FileName) && message.contains(QLatin1String("No space left on device")))
                << e.what();
        }
        // A failure while writing must come before the target is opened, so only one device is
        // seen; a failure while placing needs both.
        EXPECT_EQ(devices, whileWriting == none ? 2 : 1) << label;
        // Hidden and system entries are included, so neither a partial target nor the temporary
        // file can go unnoticed.
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()) << label;
    }
    // A file of an earlier run stays as it was.
    {
        // The inner block closes the file, so its content is on disk before the run starts.
        QFile earlier(path());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER\r\n");
    }
    // The target accepts 100 bytes, more than the 9 of the earlier file, so writing straight over
    // it would have destroyed its content.
    int devices = 0;
    EXPECT_THROW(RunEcdGeneration(
                     c(),
                     params,
                     out.path(),
                     FileName,
                     {},
                     [&](QIODevice* file) { return std::make_unique<FailAfter>(file, ++devices == 1 ? none : 100); }),
                 StatutoryFileError);
    EXPECT_EQ(fileBytes(path()), QByteArray("EARLIER\r\n"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({FileName}));
    // None of the failed runs in this test may have stored book data.
    EXPECT_EQ(countRows(c(), QStringLiteral("SPED_DOCS")), 0);
}

// A book handed in and write-protected since is not replaced, whether it was protected before the
// run or while the run made the new one: the run says so, the file stays as it was, alone in its
// folder, and no book data is stored.
TEST_F(EcdGeneration, AWriteProtectedFileIsNotReplacedAndNothingIsStored)
{
    // Gives the run a closing document to store, so an empty table afterwards means that the
    // storing did not happen.
    params.doc1 = QStringLiteral("001");
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    for (const bool whileClosing : {false, true}) {
        // The first pass leaves the file read-only, so the second must make it writable before it
        // can be filled again. In the first pass there is no file yet and the call has no effect.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            QFile earlier(path());
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write("EARLIER\r\n");
        }
        if (!whileClosing) {
            ASSERT_TRUE(QFile::setPermissions(path(), readOnly));
        }
        StatutoryProgress progress;
        // The step callback is the way into a running generation: the file is protected at the
        // closing step, after any check made at the start. If that step were never reported, the
        // file would stay writable, the run would succeed and the test would fail.
        progress.step = [&](const QString& step) {
            if (whileClosing && step == QLatin1String("Encerrando..."))
                QFile::setPermissions(path(), readOnly);
        };
        try {
            RunEcdGeneration(c(), params, out.path(), FileName, progress);
            ADD_FAILURE() << "no refusal " << whileClosing;
        } catch (const StatutoryFileError& e) {
            // The whole text is compared, with the path in the platform's own separators.
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                          .arg(QDir::toNativeSeparators(path())));
        }
        EXPECT_EQ(fileBytes(path()), QByteArray("EARLIER\r\n")) << whileClosing;
        // The finished new file must not be left beside the protected one either.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({FileName}))
            << whileClosing;
        EXPECT_EQ(countRows(c(), QStringLiteral("SPED_DOCS")), 0) << whileClosing;
    }
}
