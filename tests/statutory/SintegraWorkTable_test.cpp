#include "statutory/SintegraFile.h"
#include "statutory/SintegraWorkTable.h"

#include "SintegraFixture.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

QString amount(Currency c)
{
    QString t = c.toText(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// The rows of a run in the file's order, one line each.
QStringList runRows(Connection& c, const QString& key)
{
    QStringList rows;
    Query q = c.query(
        QStringLiteral("SELECT * FROM CTBSINTEGRA WHERE S_RUN=? ORDER BY S_REG,S_DAT,S_CNP,S_INS,S_DOC,S_SEQ"), {key});
    while (q.next()) {
        QStringList amounts;
        for (const char* col : {"S_VAL", "S_BDC", "S_IMC", "S_ION", "S_OUT", "S_ALI"})
            amounts.append(amount(q.money(QString::fromLatin1(col))));
        rows.append(QStringList {q.text(QStringLiteral("S_EMP")),
                                 q.text(QStringLiteral("S_REG")),
                                 q.text(QStringLiteral("S_DOC")),
                                 QString::number(q.integer(QStringLiteral("S_SEQ"))),
                                 q.text(QStringLiteral("S_CNP")),
                                 q.text(QStringLiteral("S_INS")),
                                 q.text(QStringLiteral("S_EST")),
                                 q.text(QStringLiteral("S_ESP")),
                                 q.text(QStringLiteral("S_SER")),
                                 q.text(QStringLiteral("S_FIS")),
                                 q.text(QStringLiteral("S_TIP")),
                                 amounts.join(QLatin1Char(',')),
                                 q.text(QStringLiteral("S_SIT")),
                                 q.text(QStringLiteral("S_CST")),
                                 q.text(QStringLiteral("S_COD")),
                                 amount(q.money(QStringLiteral("S_QTD")))}
                        .join(QLatin1Char('|')));
    }
    return rows;
}

SintegraBuildParams march(bool entries = true, bool exits = true)
{
    return {QStringLiteral("001"), QDate(2024, 3, 1), QDate(2024, 3, 31), entries, exits};
}

class SintegraWorkTable : public ::testing::Test
{
protected:
    void SetUp() override { buildSintegraBooks(c()); }
    Connection& c() { return db.connection(); }
    TestDatabase db;
};

} // namespace

// One row per future record, with the codes cut, padded and stripped: an NF-e is a document of
// record 50 and a CT-e of record 70; a model outside the lists (an NFC-e) gives nothing, since items
// come only with their document's record 50; a total of zero gives no 50 or 51, a cancelled document a 50 without
// amounts, an exit with IPI alone a 51 without 50, documents of every branch, none of a missing supplier.
TEST_F(SintegraWorkTable, RowsOfEveryBranchOfTheChosenBooks)
{
    const QString sup = QStringLiteral("98765432000198|635123456110  |SP");
    const QStringList all = {
        "001|50|001234|0|" + sup + "|01|1  |1102|T|1234.56,1234.56,222.22,0,0,18|N|||0",
        QStringLiteral("001|50|000501|0|11222333000181|84123456      |RJ|01|2  |5102|P|2000,2000,360,0,0,18|N|||0"),
        "001|50|000077|0|" + sup + "|55|1  |1102|T|80,0,0,0,0,0|N|||0",
        "001|50|000900|0|" + sup + "|01|1  |1102|T|0,0,0,0,0,0|S|||0",
        "001|51|001234|0|" + sup + "|01|1  |1102|T|1234.56,1000,50,0,0,0|N|||0",
        "001|51|000077|0|" + sup + "|55|1  |1102|T|80,0,0,0,0,0|N|||0",
        "001|51|000900|0|" + sup + "|01|1  |1102|T|500,0,25,0,500,0|S|||0",
        QStringLiteral("001|51|000502|0|00098765432100|              |SP|06|2  |5253|P|110,100,10,0,0,0|N|||0"),
        "001|54|001234|1|" + sup + "|01|1  |1102|T|1000,0,1000,0,50,18|N|0|P001|2.5",
        "001|54|001234|2|" + sup + "|01|1  |1102|T|234.56,0,234.56,0,0,18|N|4|P002|1",
        QStringLiteral("001|54|000501|1|11222333000181|84123456      |RJ|01|2  |5102|T|2000,0,2000,0,0,18|N|0|P001|10"),
        "001|54|000077|1|" + sup + "|55|1  |1102|T|80,0,80,0,0,18|N|0|P003|4",
        QStringLiteral("001|70|345678|0|00012345678909|ISENTO        |MG|08|1  |2353||0.3,0.3,0.04,0,0,12|N|||0"),
        "001|70|004455|0|" + sup + "|57|1  |1353||150,150,18,0,0,12|N|||0",
    };
    struct Case
    {
        bool entries;
        bool exits;
        QStringList rows;
    };
    const auto exitRow = [](const QString& row) {
        return row.contains(QLatin1String("|P|")) || row.contains(QLatin1String("|000501|"));
    };
    QStringList entriesOnly, exitsOnly;
    for (const QString& row : all)
        (exitRow(row) ? exitsOnly : entriesOnly).append(row);
    const Case cases[] = {{true, true, all}, {true, false, entriesOnly}, {false, true, exitsOnly}, {false, false, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.entries) + std::to_string(k.exits));
        QStringList steps;
        StatutoryProgress progress;
        progress.step = [&](const QString& s) { steps.append(s); };
        const QString key = BuildSintegraWorkTable(c(), march(k.entries, k.exits), progress);
        EXPECT_EQ(runRows(c(), key).join(QLatin1Char('\n')), k.rows.join(QLatin1Char('\n')));
        QStringList expectedSteps;
        if (k.entries)
            expectedSteps.append(QStringLiteral("Gerando registros de Entrada"));
        if (k.exits)
            expectedSteps.append(QStringLiteral("Gerando registros de Saída"));
        EXPECT_EQ(steps, expectedSteps);
        RemoveSintegraRun(c(), key);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), 0);
    }
    EXPECT_FALSE(c().inTransaction());
}

// A build that fails leaves no row of its own and takes nothing of another run.
TEST_F(SintegraWorkTable, AFailedBuildLeavesNothingOfItsOwn)
{
    const QString other = BuildSintegraWorkTable(c(), march(), {});
    const int before = countRows(c(), QStringLiteral("CTBSINTEGRA"));
    failWritesWhen(c(), QStringLiteral("CTBSINTEGRA"), QStringLiteral("INSERT"), QStringLiteral("NEW.S_REG = '70'"));
    EXPECT_ANY_THROW(BuildSintegraWorkTable(c(), march(), {}));
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), before);
    EXPECT_EQ(runRows(c(), other).size(), before);
}

// Two generations for one company on two connections, interleaved step by step: each file holds its
// own period's records only, and no work row is left.
TEST_F(SintegraWorkTable, TwoInterleavedRunsWriteTheirOwnFiles)
{
    Connection second(QStringLiteral("second"));
    second.open(db.params());
    SintegraIdentity id;
    id.cnpj = QStringLiteral("12.345.678/0001-95");
    id.stateRegistration = QStringLiteral("110042490114");
    id.number = QStringLiteral("1");
    id.postalCode = QStringLiteral("20040002");
    QTemporaryDir out;
    SintegraBuildParams april = march();
    april.start = QDate(2024, 4, 1);
    april.end = QDate(2024, 4, 30);

    const QString keyMarch = BuildSintegraWorkTable(c(), march(), {});
    const QString keyApril = BuildSintegraWorkTable(second, april, {});
    StatutoryFileWriter marchFile(out.path(), QStringLiteral("ICMS0324.TXT"));
    marchFile.open();
    const SintegraCounts marchCounts = WriteSintegraFile(c(), QStringLiteral("001"), keyMarch, id, marchFile, {});
    RemoveSintegraRun(c(), keyMarch);
    StatutoryFileWriter aprilFile(out.path(), QStringLiteral("ICMS0424.TXT"));
    aprilFile.open();
    const SintegraCounts aprilCounts = WriteSintegraFile(second, QStringLiteral("001"), keyApril, id, aprilFile, {});
    marchFile.finish();
    aprilFile.finish();
    RemoveSintegraRun(second, keyApril);

    EXPECT_EQ(marchCounts, (SintegraCounts {4, 4, 4, 2, 3}));
    EXPECT_EQ(aprilCounts, (SintegraCounts {1, 1, 0, 0, 0}));
    QFile april0424(QDir(out.path()).filePath(QStringLiteral("ICMS0424.TXT")));
    ASSERT_TRUE(april0424.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = april0424.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6); // 10, 11, 50, 51, 90 and the end after the last CR LF
    EXPECT_TRUE(lines[2].startsWith("5098765432000198"));
    EXPECT_EQ(lines[2].mid(30, 8), QByteArray("20240402"));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), 0);
}

// Which records a document gives, by book, model and amounts: the model lists of each book, an entry
// total of zero, and an exit whose ICMS and IPI bases decide on their own.
TEST_F(SintegraWorkTable, RecordsByModelAndAmounts)
{
    struct Case
    {
        bool entry;
        const char* model;
        const char* value;    // E_VAL or S_VAL
        const char* icmsBase; // exits: S_BDC
        const char* ipiBase;  // exits: I_BDC
        const char* records;
    };
    // Items only with their document's record 50: a document without one (a model of neither list,
    // an NFC-e, a total of zero, a CT-e) gives none.
    const Case cases[] = {
        {true, "01", "100", "100", "0", "50 51 54"},
        {true, "05", "100", "100", "0", "50 51 54"},
        {true, "06", "100", "100", "0", ""},
        {true, "08", "100", "100", "0", "70"},
        {true, "11", "100", "100", "0", "70"},
        {true, "55", "100", "100", "0", "50 51 54"},
        {true, "57", "100", "100", "0", "70"},
        {true, "1B", "100", "100", "0", ""},
        {true, "13", "100", "100", "0", ""},
        {true, "01", "0", "0", "0", ""},
        {true, "09", "0", "0", "0", "70"},
        {false, "06", "100", "100", "0", "50 54"},
        {false, "05", "100", "100", "0", ""},
        {false, "01", "100", "0", "50", "51"},
        {false, "01", "100", "100", "50", "50 51 54"},
        {false, "01", "100", "0", "0", ""},
        {false, "10", "0", "0", "0", "70"},
        {false, "55", "100", "100", "100", "50 51 54"},
        {false, "57", "100", "100", "0", "70"},
        {false, "65", "100", "100", "0", ""},
    };
    int day = 0;
    for (const Case& k : cases) {
        ++day;
        SCOPED_TRACE(std::string(k.entry ? "entry " : "exit ") + k.model + " " + k.value);
        const QDate date(2024, 5, day);
        if (k.entry) {
            fiscal::EntryDocument d = sintegraEntry(date, "A-0001", "1", k.model);
            d.value = sintegraMoney(k.value);
            d.icmsBase = sintegraMoney(k.icmsBase);
            d.items = {sintegraItem(0, "P1", "1", "10", "0")};
            fiscal::InsertEntryDocument(c(), d);
        } else {
            fiscal::ExitDocument d = sintegraExit(date, "1", k.model);
            d.value = sintegraMoney(k.value);
            d.icmsBase = sintegraMoney(k.icmsBase);
            d.ipiBase = sintegraMoney(k.ipiBase);
            d.items = {sintegraItem(0, "P1", "1", "10", "0")};
            fiscal::InsertExitDocument(c(), d);
        }
        const QString key = BuildSintegraWorkTable(c(), {QStringLiteral("001"), date, date, true, true}, {});
        QStringList types;
        Query q = c().query(QStringLiteral("SELECT S_REG FROM CTBSINTEGRA WHERE S_RUN=? ORDER BY S_REG"), {key});
        while (q.next())
            types.append(q.text(0));
        EXPECT_EQ(types.join(QLatin1Char(' ')), QString::fromLatin1(k.records));
        RemoveSintegraRun(c(), key);
    }
}
