#include "reports/StockPosition.h"
#include "schema/EntriesBookRows.h"
#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeScript.h"
#include "statutory/SintegraWorkTable.h"

#include "support/StockBooks.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace schema {
// Failures print the eight counters rather than their bytes.
void PrintTo(const UpgradeCounters& c, std::ostream* os)
{
    *os << "{" << c.createTableRan << "," << c.createTableFailed << "," << c.createIndexRan << ","
        << c.createIndexFailed << "," << c.alterTableRan << "," << c.alterTableFailed << "," << c.updateRan << ","
        << c.updateFailed << "}";
}
} // namespace schema

using schema::UpgradeCounters;
using testsupport::SchemaLevel;
using testsupport::TestDatabase;

namespace {

// What the script does on a database that holds the base tables and nothing of the upgrade: the
// base tables already carry every column that the alterations add.
const UpgradeCounters kOnBaseTables {15, 0, 1, 0, 0, 27, 19, 0};
// What it does on a database that it has upgraded before.
const UpgradeCounters kOnUpgraded {0, 15, 0, 1, 0, 27, 19, 0};

QStringList columnsOf(Connection& c, const QString& table)
{
    Query q = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << q.fieldName(i).toUpper();
    return names;
}

bool tableExists(Connection& c, const QString& table)
{
    try {
        c.query(QStringLiteral("SELECT * FROM %1").arg(table));
        return true;
    } catch (const EZSQLException&) {
        return false;
    }
}

// The tables that the script creates, each with its columns in the script's order.
QList<QPair<QString, QStringList>> scriptTables()
{
    QList<QPair<QString, QStringList>> tables;
    for (const QStringList& s : schema::collectStatements(schema::upgradeScriptLines())) {
        if (schema::statementKind(s) != schema::StatementKind::CreateTable)
            continue;
        QStringList columns;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (!s.at(i).startsWith(QLatin1String("PRIMARY KEY")))
                columns << s.at(i).section(QLatin1Char(' '), 0, 0).toUpper();
        tables.append({s.first().section(QLatin1Char(' '), 2, 2).toUpper(), columns});
    }
    return tables;
}

QStringList namesOf(const schema::Table& table)
{
    QStringList names;
    for (const schema::Column& column : table.columns)
        names << column.name.toUpper();
    return names;
}

// Every table of the script, with the run work tables in their current shape.
void expectEveryScriptTable(Connection& c)
{
    const auto tables = scriptTables();
    ASSERT_EQ(tables.size(), 15);
    for (const auto& [table, columns] : tables) {
        QStringList expected = columns;
        for (const schema::Table& reshaped : schema::reshapedWorkTables()) {
            if (reshaped.name == table)
                expected = namesOf(reshaped);
        }
        EXPECT_EQ(columnsOf(c, table), expected) << table.toStdString();
    }
}

QString text(Connection& c, const QString& sql, const QVariantList& params)
{
    Query q = c.query(sql, params);
    if (!q.next())
        return QStringLiteral("<no row>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.text(0);
}

} // namespace

TEST(SchemaUpgrade, FirstRunOnBaseTablesThenSecondRunCountsEveryCreationAsFailed)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    ASSERT_FALSE(tableExists(c, QStringLiteral("CTBNF")));

    EXPECT_EQ(schema::runUpgrade(c, c.protocol()), kOnBaseTables);
    EXPECT_FALSE(c.inTransaction());
    expectEveryScriptTable(c);

    EXPECT_EQ(schema::runUpgrade(c, c.protocol()), kOnUpgraded);
    EXPECT_FALSE(c.inTransaction());
    expectEveryScriptTable(c);
    // The connection is usable for a transaction of its own after all those failures.
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO SPED_DOCS (SD_EMP, SD_ANO, SD_LIV) VALUES (?, ?, ?)"),
           {QStringLiteral("001"), 2024, QStringLiteral("7")});
    tx.commit();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SPED_DOCS")).toInt(), 1);
}

TEST(SchemaUpgrade, NewDatabasesAreCompleteAlready)
{
    TestDatabase empty(SchemaLevel::Empty);
    EXPECT_EQ(schema::createCompleteSchema(empty.connection()), kOnBaseTables);
    expectEveryScriptTable(empty.connection());

    TestDatabase fresh;
    expectEveryScriptTable(fresh.connection());
    EXPECT_EQ(schema::runUpgrade(fresh.connection(), fresh.connection().protocol()), kOnUpgraded);
}

TEST(SchemaUpgrade, OlderDatabaseGetsItsColumnsFilledAndALackingTableOnlyCounts)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const QString one = QStringLiteral("001");
    const QString two = QStringLiteral("002");
    c.exec(QStringLiteral("INSERT INTO CTBEMPR2 (E_CO, E_NO) VALUES (?, ?)"), {one, QStringLiteral("PRIMEIRA")});
    c.exec(QStringLiteral("INSERT INTO CTBEMPR2 (E_CO, E_NO) VALUES (?, ?)"), {two, QStringLiteral("SEGUNDA")});
    c.exec(QStringLiteral("INSERT INTO CTBCONTA (C_PC, C_CO, C_CL, C_CPRB) VALUES (?, ?, ?, ?)"),
           {QStringLiteral("000"), QStringLiteral("1101"), QStringLiteral("1.1.01.01.0001"), QStringLiteral("S")});
    c.exec(QStringLiteral("INSERT INTO CTBCONTA (C_PC, C_CO, C_CL) VALUES (?, ?, ?)"),
           {QStringLiteral("000"), QStringLiteral("1102"), QStringLiteral("1.1.01.01.0002")});
    c.exec(QStringLiteral("INSERT INTO CPGDOCUM (D_EMP, D_FOR, D_DOC, D_PAR) VALUES (?, ?, ?, ?)"),
           {one, QStringLiteral("000001"), QStringLiteral("NF 10"), 1});
    // A database from before the versions that added these columns, without the cash module.
    for (const char* drop : {"ALTER TABLE CTBEMPR2 DROP E_ATIVA1",
                             "ALTER TABLE CTBEMPR2 DROP E_MATRIZ_EMP",
                             "ALTER TABLE CTBCONTA DROP C_CPRB_TAB",
                             "ALTER TABLE CPGDOCUM DROP D_INTEG_PROV",
                             "DROP TABLE CPGCAIXA"})
        c.exec(QString::fromLatin1(drop));

    const UpgradeCounters expected {15, 0, 1, 0, 4, 23, 18, 1};
    EXPECT_EQ(schema::runUpgrade(c, c.protocol()), expected);
    EXPECT_FALSE(c.inTransaction());
    expectEveryScriptTable(c);
    EXPECT_FALSE(tableExists(c, QStringLiteral("CPGCAIXA")));

    const QString company = QStringLiteral("SELECT %1 FROM CTBEMPR2 WHERE E_CO = ?");
    for (const QString& code : {one, two}) {
        EXPECT_EQ(text(c, company.arg(QStringLiteral("E_ATIVA1")), {code}), QStringLiteral("S"));
        EXPECT_EQ(text(c, company.arg(QStringLiteral("E_MATRIZ_EMP")), {code}), code);
    }
    const QString account = QStringLiteral("SELECT %1 FROM CTBCONTA WHERE C_CO = ?");
    EXPECT_EQ(text(c, account.arg(QStringLiteral("C_CPRB_TAB")), {QStringLiteral("1101")}), QStringLiteral("00000060"));
    // The account without CPRB gets "N" first, so the table code is left empty.
    EXPECT_EQ(text(c, account.arg(QStringLiteral("C_CPRB")), {QStringLiteral("1102")}), QStringLiteral("N"));
    EXPECT_EQ(text(c, account.arg(QStringLiteral("C_CPRB_TAB")), {QStringLiteral("1102")}), QStringLiteral("<null>"));
    EXPECT_EQ(text(c, QStringLiteral("SELECT D_INTEG_PROV FROM CPGDOCUM WHERE D_EMP = ?"), {one}), QStringLiteral("N"));
}

TEST(SchemaUpgrade, DatabaseWithoutTheOtherModulesTablesGetsEveryOtherObject)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    for (const char* table : {"CPGCAIXA", "CPGDOCUM", "CPGTRANS", "CTB_INT_NF", "PRONATUR"})
        c.exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));

    // Their alterations fail as they do on every base-table database; their five updates fail too.
    const UpgradeCounters expected {15, 0, 1, 0, 0, 27, 14, 5};
    EXPECT_EQ(schema::runUpgrade(c, c.protocol()), expected);
    EXPECT_FALSE(c.inTransaction());
    expectEveryScriptTable(c);
}

TEST(SchemaUpgrade, HandMadeScriptRunsKnownKindsOneTransactionEach)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const QStringList script = {
        QStringLiteral("// tables of the test"),
        QStringLiteral("CREATE TABLE T_UPG_A ("),
        QStringLiteral("A   CHAR(03) NOT NULL,"),
        QStringLiteral("B   NUMBER(12,2),"),
        QStringLiteral("N   NUMBER(3,0),"),
        QStringLiteral("D   DATE,"),
        QStringLiteral("PRIMARY KEY (A));"),
        QString(),
        QStringLiteral("create table T_UPG_A (A CHAR(3));"),
        QStringLiteral("DROP TABLE CTBPLANO;"),
        QStringLiteral("  CREATE INDEX T_UPG_A_01 ON T_UPG_A(B);  "),
        QStringLiteral("UPDATE T_UPG_NONE SET A='X';"),
        QStringLiteral("ALTER TABLE T_UPG_A"),
        QStringLiteral("ADD E CHAR(1)"),
    };
    QStringList statuses;
    QList<UpgradeCounters> repaints;
    schema::UpgradeProgress progress;
    progress.statementStarted = [&](const QString& status, const QStringList&) { statuses << status; };
    progress.countersChanged = [&](const UpgradeCounters& counters) { repaints << counters; };

    const UpgradeCounters counters = schema::runUpgrade(c, c.protocol(), script, progress);
    EXPECT_EQ(counters, (UpgradeCounters {1, 1, 1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(statuses,
              (QStringList {QStringLiteral("CREATE TABLE T_UPG_A (..."),
                            QStringLiteral("create table T_UPG_A (A CHAR(3))..."),
                            QStringLiteral("DROP TABLE CTBPLANO..."),
                            QStringLiteral("CREATE INDEX T_UPG_A_01 ON T_UPG_A(B)..."),
                            QStringLiteral("UPDATE T_UPG_NONE SET A='X'..."),
                            QStringLiteral("ALTER TABLE T_UPG_A...")}));
    // Once at the start, then after each of the five statements that count.
    ASSERT_EQ(repaints.size(), 6);
    EXPECT_EQ(repaints.first(), UpgradeCounters {});
    EXPECT_EQ(repaints.last(), counters);
    EXPECT_FALSE(c.inTransaction());

    // Every statement that ran was committed; the unknown kind never ran.
    c.close();
    c.open(db.params());
    EXPECT_EQ(
        columnsOf(c, QStringLiteral("T_UPG_A")),
        (QStringList {
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("E")}));
    EXPECT_TRUE(tableExists(c, QStringLiteral("CTBPLANO")));
    c.exec(QStringLiteral("INSERT INTO T_UPG_A (A, B, N, D) VALUES (?, ?, ?, ?)"),
           {QStringLiteral("001"), sqlMoney(Currency::fromCents(123456)), 7, sqlDate(QDate(2024, 5, 31))});
    Query q = c.query(QStringLiteral("SELECT B, N, D FROM T_UPG_A"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(QStringLiteral("B")), Currency::fromCents(123456));
    EXPECT_EQ(q.integer(QStringLiteral("N")), 7);
    EXPECT_EQ(q.date(QStringLiteral("D")), QDate(2024, 5, 31));
}

TEST(SchemaUpgrade, OnMssqlStatementsRunWithoutATransactionOfTheirOwn)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const QStringList script = {QStringLiteral("CREATE TABLE T_UPG_M (A CHAR(3));")};
    c.startTransaction();
    EXPECT_EQ(schema::runUpgrade(c, QStringLiteral("mssql"), script), (UpgradeCounters {1, 0, 0, 0, 0, 0, 0, 0}));
    // The statement joined the transaction that was open, which the run neither ended nor replaced.
    ASSERT_TRUE(c.inTransaction());
    c.rollback();
    EXPECT_FALSE(tableExists(c, QStringLiteral("T_UPG_M")));
}

// A database whose fiscal books still hold four-character accounts: the upgrade widens them to five
// and every stored row keeps its value.
TEST(SchemaUpgrade, FourCharacterBookAccountsAreWidenedKeepingTheirValues)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const struct
    {
        const char* table;
        const char* prefix;
    } books[] = {{"CTBENTRA", "E"}, {"CTBSAIDA", "S"}};
    auto insert = [&c](const QString& table, const QString& prefix, const char* number, const char* account) {
        c.exec(QStringLiteral("INSERT INTO %1 (%2_EMP, %2_DAT, %2_NUM, %2_CON) VALUES (?, ?, ?, ?)").arg(table, prefix),
               {QStringLiteral("001"),
                sqlDate(QDate(2024, 3, 1)),
                QString::fromLatin1(number),
                QString::fromLatin1(account)});
    };
    for (const auto& book : books) {
        schema::Table old = *schema::findBaseTable(QString::fromLatin1(book.table));
        for (schema::Column& column : old.columns) {
            if (column.name == QLatin1String(book.prefix) + QLatin1String("_CON"))
                column.size = 4;
        }
        c.exec(QStringLiteral("DROP TABLE %1").arg(old.name));
        QString ddl = schema::renderCreateTable(old, c.dialect());
        // SQLite databases of the four-character books were made before text columns checked their width.
        ddl.remove(QRegularExpression(QStringLiteral(" CHECK \\(length\\(rtrim\\(\\w+\\)\\) <= \\d+\\)")));
        c.exec(ddl);
        insert(old.name, QString::fromLatin1(book.prefix), "1", "1101");
        // Firebird holds a CHAR to its width; SQLite keeps any length.
        if (c.dialect() == Dialect::Firebird) {
            EXPECT_THROW(insert(old.name, QString::fromLatin1(book.prefix), "2", "11015"), EZSQLException);
        }
    }

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());

    for (const auto& book : books) {
        const QString table = QString::fromLatin1(book.table);
        const QString prefix = QString::fromLatin1(book.prefix);
        insert(table, prefix, "3", "11015");
        const QString read = QStringLiteral("SELECT %1_CON FROM %2 WHERE %1_NUM = ?").arg(prefix, table);
        EXPECT_EQ(text(c, read, {QStringLiteral("1")}), QStringLiteral("1101")) << book.table;
        EXPECT_EQ(text(c, read, {QStringLiteral("3")}), QStringLiteral("11015")) << book.table;
        QStringList names;
        for (const schema::Column& column : schema::findBaseTable(table)->columns)
            names << column.name;
        EXPECT_EQ(columnsOf(c, table), names) << book.table;
    }
}

// A SQLite database made before its files carried this system's application id gets it from the
// upgrade (opening writes nothing); the next open knows the file by its header alone.
TEST(SchemaUpgrade, SqliteDatabaseMadeBeforeTheApplicationIdGetsIt)
{
    if (testsupport::testDialect() != Dialect::Sqlite)
        GTEST_SKIP() << "SQLite files only";
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const QString read = QStringLiteral("PRAGMA application_id");
    c.exec(QStringLiteral("PRAGMA application_id = 0"));
    c.open(c.params());
    ASSERT_EQ(c.scalar(read).toLongLong(), 0);

    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(c.scalar(read).toLongLong(), 0x43544231);
    EXPECT_FALSE(c.inTransaction());
}

// A database whose stock groups were made with their first account only: the upgrade adds the
// second one, the stored groups keep their account and get no second one, and a second upgrade
// changes nothing.
TEST(SchemaUpgrade, StockGroupsWithoutTheirSecondAccountGetTheColumnKeepingTheirRows)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    schema::Table old = *schema::findBaseTable(QStringLiteral("ESTGCONT"));
    old.columns.removeIf([](const schema::Column& column) { return column.name == QLatin1String("GC_C2"); });
    ASSERT_EQ(old.columns.size(), 2);
    c.exec(QStringLiteral("DROP TABLE ESTGCONT"));
    c.exec(schema::renderCreateTable(old, c.dialect()));
    c.exec(QStringLiteral("INSERT INTO ESTGCONT VALUES (?, ?)"), {QStringLiteral("G1"), QStringLiteral("1101")});

    QStringList names;
    for (const schema::Column& column : schema::findBaseTable(QStringLiteral("ESTGCONT"))->columns)
        names << column.name;
    for (int run = 1; run <= 2; ++run) {
        schema::runUpgrade(c, c.protocol());
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(columnsOf(c, QStringLiteral("ESTGCONT")), names) << "run " << run;
        Query q = c.query(QStringLiteral("SELECT GC_CO, GC_C1, GC_C2 FROM ESTGCONT"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), QStringLiteral("G1"));
        EXPECT_EQ(q.text(1), QStringLiteral("1101"));
        EXPECT_TRUE(q.value(2).isNull());
        EXPECT_FALSE(q.next());
    }
    // The new column takes a second account, and holds it to its width.
    c.exec(QStringLiteral("UPDATE ESTGCONT SET GC_C2 = ? WHERE GC_CO = ?"),
           {QStringLiteral("3101"), QStringLiteral("G1")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT GC_C2 FROM ESTGCONT")).toString().trimmed(), QStringLiteral("3101"));
    EXPECT_THROW(c.exec(QStringLiteral("UPDATE ESTGCONT SET GC_C2 = ?"), {QStringLiteral("310101")}), EZSQLException);
}

// A database whose run work tables were made before they carried the key of the run: the analytic
// entries table as upgrade statement 30 creates it and the SINTEGRA table without S_RUN. Every run
// fails there at its first insert; the upgrade makes both again in their current shape, and a
// second upgrade leaves them, and the rows a run keeps there, as they are.
TEST(SchemaUpgrade, RunWorkTablesOfTheOldShapeAreMadeAgainForTheRunsToWork)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const QStringList statement30 = {
        QStringLiteral("CREATE TABLE CTBANALITICO_TEMP ("),
        QStringLiteral("AT_EMP          CHAR(3) NOT NULL,"),
        QStringLiteral("AT_CON          CHAR(5) NOT NULL,"),
        QStringLiteral("AT_FOR          CHAR(6) NOT NULL,"),
        QStringLiteral("AT_DOC          CHAR(10) NOT NULL,"),
        QStringLiteral("AT_EMI          DATE,"),
        QStringLiteral("AT_ENT          DATE,"),
        QStringLiteral("AT_VLR          NUMBER(12,2),"),
        QStringLiteral("AT_NUM          NUMBER(3,0),"),
        QStringLiteral("PRIMARY KEY (AT_EMP,AT_CON,AT_FOR,AT_DOC));"),
    };
    ASSERT_EQ(schema::runUpgrade(c, c.protocol(), statement30), (UpgradeCounters {1, 0, 0, 0, 0, 0, 0, 0}));
    schema::Table oldSintegra = *schema::findBaseTable(QStringLiteral("CTBSINTEGRA"));
    ASSERT_EQ(oldSintegra.columns.takeLast().name, QStringLiteral("S_RUN"));
    c.exec(QStringLiteral("DROP TABLE CTBSINTEGRA"));
    c.exec(schema::renderCreateTable(oldSintegra, c.dialect()));

    testsupport::buildStockBooks(c);
    c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("A-0001"),
            QStringLiteral("FORNECEDOR A-0001"),
            QStringLiteral("98.765.432/0001-98"),
            QStringLiteral("123.456.789.110"),
            QStringLiteral("SP")});
    c.exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_CON, E_FIS, "
                          "E_SIT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            sqlDate(QDate(2024, 3, 5)),
            QStringLiteral("01"),
            QStringLiteral("1"),
            QStringLiteral("123"),
            QStringLiteral("A-0001"),
            QStringLiteral("SP"),
            sqlMoney(Currency::fromCents(100000)),
            QStringLiteral("1101"),
            QStringLiteral("1102"),
            QStringLiteral("N")});

    // The stock position's analytic view: the rows the view reads, as many as the rebuild wrote.
    const auto analyticView = [&c] {
        reports::AnalyticEntriesRun run(c);
        reports::AnalyticEntriesParams p;
        p.company = QStringLiteral("001");
        p.period = reports::stockPeriod(2, 2024);
        const int written = reports::RebuildAnalyticEntries(c, run, p);
        EXPECT_EQ(reports::AnalyticEntryRows(c, run.key(), {}, {}).size(), std::size_t(written));
        run.finish();
        return written;
    };
    statutory::SintegraBuildParams sintegra;
    sintegra.company = QStringLiteral("001");
    sintegra.start = QDate(2024, 3, 1);
    sintegra.end = QDate(2024, 3, 31);
    const auto sintegraRows = [&c](const QString& run) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSINTEGRA WHERE S_RUN = ?"), {run}).toInt();
    };

    EXPECT_THROW(analyticView(), EZSQLException);
    EXPECT_THROW(statutory::BuildSintegraWorkTable(c, sintegra, {}), EZSQLException);
    EXPECT_FALSE(c.inTransaction());

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    for (const schema::Table& table : schema::reshapedWorkTables())
        EXPECT_EQ(columnsOf(c, table.name), namesOf(table)) << table.name.toStdString();
    // Documents NF1 (two accounts) and NF2 of the stock books; one entry of model 01: records 50 and 51.
    EXPECT_EQ(analyticView(), 3);
    const QString run = statutory::BuildSintegraWorkTable(c, sintegra, {});
    EXPECT_EQ(sintegraRows(run), 2);

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    for (const schema::Table& table : schema::reshapedWorkTables())
        EXPECT_EQ(columnsOf(c, table.name), namesOf(table)) << table.name.toStdString();
    EXPECT_EQ(sintegraRows(run), 2);
    EXPECT_EQ(analyticView(), 3);
}

// A database made before the payables integration printed its preview has no CTB_INT_PAGTO: the
// printing fails there at its first statement. The upgrade makes the table, and a second upgrade
// keeps the rows a printing left in it.
TEST(SchemaUpgrade, PaymentsPreviewWorkTableMissingFromAnOlderDatabaseIsMade)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    c.exec(QStringLiteral("DROP TABLE CTB_INT_PAGTO"));
    const auto print = [&c] {
        c.exec(QStringLiteral("DELETE FROM CTB_INT_PAGTO WHERE IP_EMP = ?"), {QStringLiteral("001")});
        c.exec(QStringLiteral("INSERT INTO CTB_INT_PAGTO VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("001"),
                QStringLiteral("*"),
                sqlDate(QDate(2024, 1, 31)),
                sqlDate(QDate(2024, 1, 1)),
                sqlDate(QDate(2024, 1, 31)),
                QStringLiteral("001"),
                QStringLiteral("CP"),
                QStringLiteral("11015"),
                QString(40, QLatin1Char('D')),
                QString(120, QLatin1Char('H')),
                sqlMoney(Currency::fromCents(123456789)),
                QStringLiteral("D")});
    };
    EXPECT_THROW(print(), EZSQLException);

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(columnsOf(c, QStringLiteral("CTB_INT_PAGTO")),
              namesOf(*schema::findBaseTable(QStringLiteral("CTB_INT_PAGTO"))));
    print();
    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(text(c, QStringLiteral("SELECT IP_HIS FROM CTB_INT_PAGTO WHERE IP_EMP = ?"), {QStringLiteral("001")}),
              QString(120, QLatin1Char('H')));
}

// A database made before the production and cargo integrations printed their preview has no
// INTEGRACOES: the upgrade makes it, and a second upgrade keeps the rows of the last printing.
TEST(SchemaUpgrade, ProductionPreviewWorkTableMissingFromAnOlderDatabaseIsMade)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    c.exec(QStringLiteral("DROP TABLE INTEGRACOES"));
    const auto print = [&c] {
        c.exec(QStringLiteral("INSERT INTO INTEGRACOES VALUES (?, ?, ?, ?, ?)"),
               {QStringLiteral("11015"),
                QString(40, QLatin1Char('D')),
                sqlMoney(Currency::fromCents(123456789)),
                QStringLiteral("D"),
                QString(180, QLatin1Char('H'))});
    };
    EXPECT_THROW(print(), EZSQLException);

    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(columnsOf(c, QStringLiteral("INTEGRACOES")),
              namesOf(*schema::findBaseTable(QStringLiteral("INTEGRACOES"))));
    print();
    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(text(c, QStringLiteral("SELECT I_HIS FROM INTEGRACOES WHERE I_CON = ?"), {QStringLiteral("11015")}),
              QString(180, QLatin1Char('H')));
}

// A database whose company and branch registers hold 10 characters of the state registration, made
// the old way (with the width check SQLite databases carry): the upgrade widens both to 14, every
// stored row keeps its value, and a 12-digit registration is then stored whole.
TEST(SchemaUpgrade, TenCharacterStateRegistrationsAreWidenedKeepingTheirValues)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    const struct
    {
        const char* table;
        const char* key;
        const char* column;
    } registers[] = {{"CTBEMPR2", "E_CO", "E_IES"}, {"CTBFILIAL", "F_EMP", "F_IES"}};
    auto insert = [&c](const QString& table,
                       const QString& key,
                       const QString& column,
                       const char* code,
                       const char* registration) {
        const QString extra = table == QLatin1String("CTBFILIAL") ? QStringLiteral(", F_COD") : QString();
        const QString marks = table == QLatin1String("CTBFILIAL") ? QStringLiteral(", '000'") : QString();
        c.exec(QStringLiteral("INSERT INTO %1 (%2%3, %4) VALUES (?%5, ?)").arg(table, key, extra, column, marks),
               {QString::fromLatin1(code), QString::fromLatin1(registration)});
    };
    for (const auto& r : registers) {
        schema::Table old = *schema::findBaseTable(QString::fromLatin1(r.table));
        for (schema::Column& column : old.columns) {
            if (column.name == QLatin1String(r.column))
                column.size = 10;
        }
        c.exec(QStringLiteral("DROP TABLE %1").arg(old.name));
        c.exec(schema::renderCreateTable(old, c.dialect()));
        insert(old.name, QString::fromLatin1(r.key), QString::fromLatin1(r.column), "001", "8412345678");
        EXPECT_THROW(insert(old.name, QString::fromLatin1(r.key), QString::fromLatin1(r.column), "002", "635123456110"),
                     EZSQLException)
            << r.table;
    }

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    // A second upgrade finds them wide and leaves them.
    schema::runUpgrade(c, c.protocol());

    for (const auto& r : registers) {
        const QString table = QString::fromLatin1(r.table);
        const QString key = QString::fromLatin1(r.key);
        const QString column = QString::fromLatin1(r.column);
        insert(table, key, column, "003", "635123456110");
        EXPECT_THROW(insert(table, key, column, "004", "123456789012345"), EZSQLException) << r.table;
        const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key);
        EXPECT_EQ(text(c, read, {QStringLiteral("001")}), QStringLiteral("8412345678")) << r.table;
        EXPECT_EQ(text(c, read, {QStringLiteral("003")}), QStringLiteral("635123456110")) << r.table;
        QStringList names;
        for (const schema::Column& col : schema::findBaseTable(table)->columns)
            names << col.name;
        EXPECT_EQ(columnsOf(c, table), names) << r.table;
    }
}

// A database whose payroll cost centres keep their group in one character, made the old way: the
// upgrade makes it a VARCHAR of two, the stored groups keep their letter, and a letter with its
// trailing blank is then stored and read back as it was written.
TEST(SchemaUpgrade, OneCharacterPayrollGroupsAreWidenedKeepingTheirValues)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    schema::Table old = *schema::findBaseTable(QStringLiteral("FOLCCUST"));
    for (schema::Column& column : old.columns) {
        if (column.name == QLatin1String("C_CL")) {
            column.type = schema::Type::Char;
            column.size = 1;
        }
    }
    c.exec(QStringLiteral("DROP TABLE FOLCCUST"));
    c.exec(schema::renderCreateTable(old, c.dialect()));
    auto insert = [&c](const char* code, const char* group) {
        c.exec(QStringLiteral("INSERT INTO FOLCCUST (C_CO, C_DE, C_CL) VALUES (?, ?, ?)"),
               {QString::fromLatin1(code), QStringLiteral("ADMINISTRACAO"), QString::fromLatin1(group)});
    };
    const QString read = QStringLiteral("SELECT C_CL FROM FOLCCUST WHERE C_CO = ?");
    insert("01", "A");
    EXPECT_THROW(insert("02", "AB"), EZSQLException);

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    // A second upgrade finds it wide and leaves it.
    schema::runUpgrade(c, c.protocol());

    insert("03", "B ");
    insert("04", "AB");
    EXPECT_THROW(insert("05", "ABC"), EZSQLException);
    EXPECT_EQ(text(c, read, {QStringLiteral("01")}), QStringLiteral("A"));
    EXPECT_EQ(text(c, read, {QStringLiteral("03")}), QStringLiteral("B "));
    EXPECT_EQ(text(c, read, {QStringLiteral("04")}), QStringLiteral("AB"));
    EXPECT_EQ(columnsOf(c, QStringLiteral("FOLCCUST")), namesOf(*schema::findBaseTable(QStringLiteral("FOLCCUST"))));
    // The table is made as a new database makes it.
    if (c.dialect() == Dialect::Sqlite) {
        const QString sql =
            c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'FOLCCUST'")).toString();
        EXPECT_TRUE(sql.contains(QLatin1String("C_CL VARCHAR(2) COLLATE RTRIM CHECK (length(rtrim(C_CL)) <= 2)")))
            << sql.toStdString();
    }
}

// A database whose links table was made before it had its key on the source row, holding what two
// desks left there: one cash movement linked by documents 002 and 001 of January and by 001 of
// February, and an instalment linked by two documents, SQLite's NULLs included. The upgrade keeps
// the link of each row's first document, deletes the later ones and gives the table its key: a
// second link of a linked row is refused from then on, and a second upgrade changes nothing.
TEST(SchemaUpgrade, DoubledSourceLinksKeepTheFirstDocumentsAndTheTableGetsItsKey)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    schema::runUpgrade(c, c.protocol(), schema::upgradeScriptLines());
    const QString insert =
        QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto cashLink = [&](int month, const char* number) {
        c.exec(insert,
               {QStringLiteral("001"),
                QStringLiteral("000"),
                2024,
                month,
                QString::fromLatin1(number),
                QDate(2024, month, 28),
                QStringLiteral("CP"),
                QStringLiteral("CPGCAIXA"),
                QStringLiteral("001"),
                QStringLiteral("001"),
                QStringLiteral("0"),
                QStringLiteral("C-0001"),
                QStringLiteral("REC-1"),
                QDate(2024, 1, 5),
                QStringLiteral("001"),
                QStringLiteral("00001"),
                1});
    };
    // The instalment's bank and account are null texts: NULL on SQLite, empty on Firebird.
    const auto instalmentLink = [&](const char* number, int instalment = 1) {
        c.exec(insert,
               {QStringLiteral("001"),
                QStringLiteral("000"),
                2024,
                1,
                QString::fromLatin1(number),
                QDate(2024, 1, 28),
                QStringLiteral("CP"),
                QStringLiteral("CPGDOCUM"),
                QStringLiteral("001"),
                QStringLiteral("001"),
                QStringLiteral("0"),
                QStringLiteral("A-0001"),
                QStringLiteral("NF-1"),
                QVariant(QMetaType::fromType<QDate>()),
                QString(),
                QString(),
                instalment});
    };
    cashLink(1, "002");
    cashLink(1, "001");
    cashLink(2, "001");
    instalmentLink("003");
    instalmentLink("004");
    // Another row of the same document: not a double.
    instalmentLink("004", 2);

    const auto links = [&] {
        QStringList rows;
        Query q = c.query(QStringLiteral("SELECT CTB_MES, CTB_DOC, TABELAS, T_PAR FROM CTBDOCUM_INTEGRADOS ORDER BY "
                                         "TABELAS, T_PAR, CTB_MES, CTB_DOC"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.text(0), q.text(1), q.text(2).trimmed(), q.text(3));
        return rows;
    };
    const QStringList kept = {
        QStringLiteral("1 001 CPGCAIXA 1"), QStringLiteral("1 003 CPGDOCUM 1"), QStringLiteral("1 004 CPGDOCUM 2")};
    for (int run = 1; run <= 2; ++run) {
        schema::runUpgrade(c, c.protocol());
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(links(), kept) << "run " << run;
    }
    for (const auto& again :
         {std::function<void()>([&] { cashLink(3, "009"); }), std::function<void()>([&] { instalmentLink("009"); })}) {
        try {
            again();
            ADD_FAILURE() << "a second link of a linked source row was stored";
        } catch (const EZSQLException& e) {
            EXPECT_EQ(e.kind(), DatabaseErrorKind::DuplicateKey) << e.message().toStdString();
        }
    }
    EXPECT_EQ(links(), kept);
    // Another source row is linked as before.
    instalmentLink("009", 3);
    EXPECT_EQ(links().size(), kept.size() + 1);
}

// A database made before the EFD looked its entries' keys up by number and the books read their
// lines in their indexes' order gets the indexes, with its rows kept; a second upgrade leaves them.
TEST(SchemaUpgrade, ADatabaseMadeBeforeTheLaterIndexesGetsThem)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    schema::runUpgrade(c, c.protocol(), schema::upgradeScriptLines());
    const auto indexes = [&] {
        int found = 0;
        for (const QString& name : {schema::kImportedNumberIndex,
                                    schema::kJournalOrderIndex,
                                    schema::kLedgerOrderIndex,
                                    schema::kBranchJournalOrderIndex,
                                    schema::kBranchLedgerOrderIndex})
            found +=
                c.scalar(c.dialect() == Dialect::Sqlite
                             ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?")
                             : QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                         {name})
                    .toInt();
        return found;
    };
    ASSERT_EQ(indexes(), 0);
    c.exec(QStringLiteral("INSERT INTO CTBNF (NF_EMP, NF_CHAVE, NF_TIPDOC, NF_UF, NF_ACESSO, NF_NAT, NF_MODEL, "
                          "NF_SERIE, NF_NUM, NF_EMISSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            QStringLiteral("35240598765432000198550010000070011000070011"),
            QStringLiteral("NFe"),
            QStringLiteral("35"),
            QStringLiteral("00007001"),
            QStringLiteral("VENDA"),
            QStringLiteral("55"),
            QStringLiteral("1"),
            QStringLiteral("7001"),
            QDate(2024, 5, 2)});
    schema::runStepsAfterScript(c, c.protocol());
    EXPECT_EQ(indexes(), 5);
    schema::runStepsAfterScript(c, c.protocol());
    EXPECT_EQ(indexes(), 5);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT NF_CHAVE FROM CTBNF WHERE NF_EMP = ? AND NF_NUM = ?"),
                       {QStringLiteral("001"), QStringLiteral("7001")})
                  .toString()
                  .trimmed(),
              QStringLiteral("35240598765432000198550010000070011000070011"));
}

// A database made before the entries book had its claims: stock postings wrote their invoices' rows
// (E_DOC their document), two desks one invoice twice, beside typed and copied rows (E_DOC "000").
// The upgrade makes the claims table and claims each posted invoice once, with its row of the
// earliest date, then journal number; typed and copied rows get no claim. From then on a second
// claim of a claimed invoice is refused, and a second upgrade leaves the claims as they are: one
// deleted since (its document was deleted) is not made again.
TEST(SchemaUpgrade, EntriesBookClaimsAreMadeFromTheRowsOfStockPostings)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    schema::runUpgrade(c, c.protocol(), schema::upgradeScriptLines());
    c.exec(QStringLiteral("DROP TABLE CTBENTRA_INTEGRADAS"));
    const schema::Table& book = *schema::findBaseTable(QStringLiteral("CTBENTRA"));
    QStringList marks;
    for (qsizetype i = 0; i < book.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO CTBENTRA VALUES (%1)").arg(marks.join(u','));
    const auto bookRow = [&](const char* company,
                             const char* supplier,
                             const char* number,
                             QDate date,
                             const char* journal,
                             const char* branch) {
        const QMap<QString, QVariant> named {{QStringLiteral("E_EMP"), QString::fromLatin1(company)},
                                             {QStringLiteral("E_FOR"), QString::fromLatin1(supplier)},
                                             {QStringLiteral("E_NUM"), QString::fromLatin1(number).leftJustified(10)},
                                             {QStringLiteral("E_DAT"), sqlDate(date)},
                                             {QStringLiteral("E_ANO"), date.year()},
                                             {QStringLiteral("E_MES"), date.month()},
                                             {QStringLiteral("E_DOC"), QString::fromLatin1(journal)},
                                             {QStringLiteral("E_FIL"), QString::fromLatin1(branch)}};
        QVariantList values;
        for (const schema::Column& column : book.columns)
            values << named.value(column.name, column.type == schema::Type::Number ? QVariant(0) : QVariant(QString()));
        c.exec(insert, values);
    };
    bookRow("001", "B-0001", "101", QDate(2024, 1, 31), "005", "000");
    bookRow("001", "B-0001", "101", QDate(2024, 1, 15), "002", "000");
    bookRow("001", "B-0001", "102", QDate(2024, 1, 10), "000", "000"); // typed before it was posted
    bookRow("001", "B-0001", "102", QDate(2024, 1, 20), "007", "001");
    bookRow("001", "B-0001", "103", QDate(2024, 1, 12), "000", "000"); // typed or copied only
    bookRow("001", "B-0002", "104", QDate(2024, 1, 25), "004", "000");
    bookRow("001", "B-0002", "104", QDate(2024, 1, 25), "003", "000");
    bookRow("001", "B-0002", "105", QDate(2024, 1, 26), "006", "000");
    bookRow("001", "B-0002", "105", QDate(2024, 1, 26), "006", "000"); // one posting's row twice
    bookRow("002", "B-0001", "101", QDate(2024, 2, 5), "001", "000");

    const auto claims = [&] {
        QStringList rows;
        Query q = c.query(QStringLiteral("SELECT E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, E_FIL FROM "
                                         "CTBENTRA_INTEGRADAS ORDER BY E_EMP, E_FOR, E_NUM"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5/%6 %7 %8")
                        .arg(q.text(0),
                             q.text(1),
                             q.text(2).trimmed(),
                             Query::asDate(q.value(3)).toString(QStringLiteral("dd/MM/yyyy")),
                             q.text(4),
                             q.text(5),
                             q.text(6),
                             q.text(7));
        return rows;
    };
    const QStringList expected = {
        QStringLiteral("001 B-0001 101 15/01/2024 2024/1 002 000"),
        QStringLiteral("001 B-0001 102 20/01/2024 2024/1 007 001"),
        QStringLiteral("001 B-0002 104 25/01/2024 2024/1 003 000"),
        QStringLiteral("001 B-0002 105 26/01/2024 2024/1 006 000"),
        QStringLiteral("002 B-0001 101 05/02/2024 2024/2 001 000"),
    };
    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(claims(), expected);
    try {
        c.exec(QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS (E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, "
                              "E_FIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("001"),
                QStringLiteral("B-0001"),
                QStringLiteral("101"),
                sqlDate(QDate(2024, 3, 1)),
                2024,
                3,
                QStringLiteral("000"),
                QStringLiteral("000")});
        ADD_FAILURE() << "a second claim of a claimed invoice was stored";
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.kind(), DatabaseErrorKind::DuplicateKey) << e.message().toStdString();
    }
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_EMP = '002'"));
    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(claims(), expected.mid(0, 4));
}

// A database whose claims were kept before they carried the signature of their row: the upgrade makes
// the signatures table beside the claims, which keep their eight columns, and signs only the claims of
// stock postings whose row it can rebuild from its stock invoice and document. Here no row has
// either, so none is signed, not even the one that holds what a posting leaves empty: a posting's
// row with an observation or items, a row whose invoice is unknown, and every row of the entries-book
// copy count as the user's. A later run signs nothing either.
TEST(SchemaUpgrade, EntriesBookClaimsWithoutSignaturesStayUnsignedWhereTheirRowCannotBeRebuilt)
{
    TestDatabase db;
    Connection& c = db.connection();
    const schema::Table& old = *schema::findBaseTable(QStringLiteral("CTBENTRA_INTEGRADAS"));
    ASSERT_EQ(old.columns.size(), 8);
    c.exec(QStringLiteral("DROP TABLE ") + schema::kClaimSignatures);
    const schema::Table& book = *schema::findBaseTable(QStringLiteral("CTBENTRA"));
    QStringList marks;
    for (qsizetype i = 0; i < book.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QDate date(2024, 1, 15);
    const auto claimedRow = [&](const char* number, const char* journal, const char* observation) {
        const QString padded = QString::fromLatin1(number).leftJustified(10);
        const QMap<QString, QVariant> named {{QStringLiteral("E_EMP"), QStringLiteral("001")},
                                             {QStringLiteral("E_FOR"), QStringLiteral("B-0001")},
                                             {QStringLiteral("E_NUM"), padded},
                                             {QStringLiteral("E_DAT"), sqlDate(date)},
                                             {QStringLiteral("E_ANO"), 2024},
                                             {QStringLiteral("E_MES"), 1},
                                             {QStringLiteral("E_VAL"), 1000},
                                             {QStringLiteral("E_DOC"), QString::fromLatin1(journal)},
                                             {QStringLiteral("E_SIT"), QStringLiteral("N")},
                                             {QStringLiteral("E_OBS"), QString::fromLatin1(observation)},
                                             {QStringLiteral("E_FIL"), QStringLiteral("000")}};
        QVariantList values;
        for (const schema::Column& column : book.columns)
            values << named.value(column.name, column.type == schema::Type::Number ? QVariant(0) : QVariant(QString()));
        c.exec(QStringLiteral("INSERT INTO CTBENTRA VALUES (%1)").arg(marks.join(u',')), values);
        c.exec(QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("001"),
                QStringLiteral("B-0001"),
                padded,
                sqlDate(date),
                2024,
                1,
                QString::fromLatin1(journal),
                QStringLiteral("000")});
    };
    claimedRow("101", "002", "");          // what a posting leaves empty, its invoice unknown
    claimedRow("102", "002", "CONFERIDA"); // completed in the register
    claimedRow("103", "002", "");          // items typed into it
    claimedRow("104", "000", "");          // the entries-book copy's
    c.exec(QStringLiteral("INSERT INTO CTBENTRA_ITEM (X_EMP, X_DAT, X_FOR, X_NUM, X_SEQ, X_CST, X_COD) VALUES ('001', "
                          "?, 'B-0001', '103       ', 1, 0, 'M1')"),
           {sqlDate(date)});
    const auto own = [&] {
        QStringList numbers;
        for (const char* number : {"101", "102", "103", "104"}) {
            const QList<schema::EntriesBookRow> rows = schema::EntriesBookRowsOfInvoice(
                c, QStringLiteral("001"), QStringLiteral("B-0001"), QString::fromLatin1(number));
            EXPECT_EQ(rows.size(), 1) << number;
            if (!rows.isEmpty() && rows.first().claimed && rows.first().own)
                numbers << QString::fromLatin1(number);
        }
        return numbers;
    };

    schema::runUpgrade(c, c.protocol());
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(columnsOf(c, QStringLiteral("CTBENTRA_INTEGRADAS")), namesOf(old));
    EXPECT_EQ(columnsOf(c, schema::kClaimSignatures), namesOf(*schema::findBaseTable(schema::kClaimSignatures)));
    EXPECT_EQ(own(), QStringList {});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS")).toInt(), 4);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + schema::kClaimSignatures).toInt(), 0);

    schema::runUpgrade(c, c.protocol());
    EXPECT_EQ(own(), QStringList {});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS")).toInt(), 4);
}
