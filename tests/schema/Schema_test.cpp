/*
 * Checks the base schema both as data and as a live database. Small helpers turn a table
 * description into a positional INSERT and a matching row of plain values, so the tests follow the
 * column order the schema declares. One group of tests compares names, positions and rendered
 * types against literal expectations; the other runs statements on a test database and looks at
 * what is stored or refused. The databases are local to a test or to one loop turn, so no rows
 * pass between tests.
 */
#include "schema/Schema.h"

#include "support/TestDatabase.h"

#include <QMap>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::TestDatabase;

namespace {

// Returns a reference to the description that the lookup points at, not a copy. An unknown name
// throws, so a misspelled table fails the running test with its name instead of dereferencing a
// null pointer.
const schema::Table& table(const QString& name)
{
    const schema::Table* t = schema::findBaseTable(name);
    if (!t)
        throw std::runtime_error("no base table " + name.toStdString());
    return *t;
}

// The values of a positional insert into a table: a plain value of each column's type, then the
// given columns overridden.
QVariantList rowOf(const schema::Table& t, const QMap<QString, QVariant>& values = {})
{
    // Two rows built with the same overrides hold equal values. That is what lets the key tests
    // provoke a collision, or avoid one by changing a single column.
    QVariantList row;
    for (const schema::Column& c : t.columns) {
        // Presence is tested before the value is read, so an override that is itself a null
        // QVariant still replaces the default. Keys must match the column name exactly, including
        // case; a key that names no column has no effect.
        if (values.contains(c.name))
            row << values.value(c.name);
        else if (c.type == schema::Type::Number)
            row << 0;
        else if (c.type == schema::Type::Date)
            row << sqlDate(QDate(2024, 3, 12));
        else if (c.type == schema::Type::Blob)
            row << QVariant();
        else
            row << QStringLiteral("1");
    }
    return row;
}

// Names no columns, so the database assigns values by its own column order and the row must have
// one value for each column. For the two columns of CTBPLANO the text is INSERT INTO CTBPLANO
// VALUES (?,?).
QString positionalInsert(const schema::Table& t)
{
    QStringList marks;
    for (qsizetype i = 0; i < t.columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t.name, marks.join(QLatin1Char(',')));
}

} // namespace

TEST(BaseSchema, CreatesOnAnEmptyDatabaseWithEveryColumnInOrder)
{
    // The schema is created by an explicit call here, whereas the later tests insert into a
    // default-constructed database straight away.
    TestDatabase db(false);
    schema::createBaseSchema(db.connection());

    for (const schema::Table& t : schema::baseTables()) {
        SCOPED_TRACE(t.name.toStdString());
        // SELECT * reports the columns in the order the table was created with, and the field list
        // can be read although the table has no rows.
        Query q = db.connection().query(QStringLiteral("SELECT * FROM %1").arg(t.name));
        // Has to stop the test on a mismatch, because the loop below indexes the declared columns
        // by the field count of the query.
        ASSERT_EQ(q.fieldCount(), t.columns.size());
        // Both names are upper-cased, so a server's own choice of case does not matter, nor do
        // mixed-case names such as RJ_dataVenda.
        for (int i = 0; i < q.fieldCount(); ++i)
            EXPECT_EQ(q.fieldName(i).toUpper(), t.columns.at(i).name.toUpper()) << "position " << i;
    }
}

TEST(BaseSchema, PositionalLayoutsThatWritersAndReadersRelyOn)
{
    // Positions count from zero: CTBPLANO has 2 columns, and its last is index 1. The total is
    // checked along with the named positions, so a column appended after the last named one is
    // noticed too.
    struct Case
    {
        QString table;
        int columns;
        QList<QPair<int, QString>> named;
    };
    const Case cases[] = {
        {QStringLiteral("CTBCONTA"),
         22,
         {{0, QStringLiteral("C_PC")},
          {2, QStringLiteral("C_CL")},
          {16, QStringLiteral("C_ID_BENS")},
          {21, QStringLiteral("C_CONTA_INTEG")}}},
        {QStringLiteral("CTBSALD2"), 29, {{3, QStringLiteral("S_SANT")}, {28, QStringLiteral("S_FIL")}}},
        {QStringLiteral("CTBDOCUM"),
         8,
         {{4, QStringLiteral("D_DOC")}, {5, QStringLiteral("D_LOT")}, {7, QStringLiteral("D_FIL")}}},
        {QStringLiteral("CTBLANC2"),
         17,
         {{6, QStringLiteral("L_CON")},
          {8, QStringLiteral("L_D_C")},
          {12, QStringLiteral("L_SEQ")},
          {15, QStringLiteral("L_PAR")},
          {16, QStringLiteral("L_FIL")}}},
        {QStringLiteral("CTBENTRA"),
         28,
         {{18, QStringLiteral("E_DOC")},
          {19, QStringLiteral("E_SIT")},
          {21, QStringLiteral("E_REB")},
          {27, QStringLiteral("I_REB")}}},
        {QStringLiteral("CTBENTRA_ITEM"), 15, {{2, QStringLiteral("X_FOR")}, {14, QStringLiteral("X_ICM")}}},
        {QStringLiteral("CTBSAIDA"),
         30,
         {{14, QStringLiteral("S_FOR")},
          {20, QStringLiteral("S_EST")},
          {22, QStringLiteral("S_REB")},
          {29, QStringLiteral("S_CHA")}}},
        {QStringLiteral("CTBSAIDA_ITEM"), 15, {{2, QStringLiteral("X_NUM")}, {14, QStringLiteral("X_ITE")}}},
        {QStringLiteral("CTBFILIAL"),
         16,
         {{2, QStringLiteral("F_NOM")}, {12, QStringLiteral("F_FUN")}, {15, QStringLiteral("F_IES")}}},
        {QStringLiteral("CTBPLANO"), 2, {{1, QStringLiteral("PC_DE")}}},
        {QStringLiteral("CTBCUSTO"), 3, {{2, QStringLiteral("CC_DE")}}},
        {QStringLiteral("CTBHISTO"), 4, {{2, QStringLiteral("H_CP")}, {3, QStringLiteral("H_DE2")}}},
        {QStringLiteral("SPED_PLANO"), 4, {{3, QStringLiteral("SP_VG2")}}},
        {QStringLiteral("LOGOMAR"), 2, {{1, QStringLiteral("L_IMA")}}},
        {QStringLiteral("CTB_INT_NF"), 13, {{0, QStringLiteral("IN_EMP")}, {12, QStringLiteral("IN_SEQ")}}},
        {QStringLiteral("PROCLIEN"), 18, {{12, QStringLiteral("C_VEN")}, {13, QStringLiteral("C_CAD")}}},
        {QStringLiteral("PROENDER"),
         20,
         {{2, QStringLiteral("E_NUM")}, {18, QStringLiteral("E_MUN")}, {19, QStringLiteral("E_END_NUM")}}},
        {QStringLiteral("BIL_RJWS"),
         35,
         {{1, QStringLiteral("RJ_dataVenda")},
          {8, QStringLiteral("RJ_chave")},
          {33, QStringLiteral("RJ_vlrFormaPagto2")}}},
        // The 23 columns of the SINTEGRA work rows in their binding order, then the run key.
        {QStringLiteral("CTBSINTEGRA"),
         24,
         {{0, QStringLiteral("S_EMP")},
          {6, QStringLiteral("S_SEQ")},
          {12, QStringLiteral("S_VAL")},
          {17, QStringLiteral("S_ALI")},
          {21, QStringLiteral("S_QTD")},
          {22, QStringLiteral("S_RES")},
          {23, QStringLiteral("S_RUN")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const schema::Table& t = table(c.table);
        EXPECT_EQ(t.columns.size(), c.columns);
        // value() gives a default-constructed column when the index is past the end, so a table
        // that is too short shows up as a name mismatch rather than an out-of-range access.
        for (const auto& [index, name] : c.named)
            EXPECT_EQ(t.columns.value(index).name, name) << "position " << index;
    }

    // Month m's debit and credit are fields m + 3 and m + 15 of a balance row.
    const schema::Table& balances = table(QStringLiteral("CTBSALD2"));
    // January gives positions 4 and 16, December 15 and 27. The two runs therefore fill the space
    // between S_SANT at 3 and S_FIL at 28 without a gap.
    for (int m = 1; m <= 12; ++m) {
        // The month is padded to two digits, so month 3 looks for S_DEB03 and S_CRE03.
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(balances.columns.value(m + 3).name, QStringLiteral("S_DEB") + mm);
        EXPECT_EQ(balances.columns.value(m + 15).name, QStringLiteral("S_CRE") + mm);
    }

    // The payroll readers take slot m's event code at position 3m + 15 and its amount at 3m + 17, and
    // find the codes by their F_CV prefix.
    for (const QString& payroll : {QStringLiteral("FOLMOVIM"), QStringLiteral("FOLTEMPO")}) {
        SCOPED_TRACE(payroll.toStdString());
        const schema::Table& t = table(payroll);
        // The last slot, 40, has its amount at 3 * 40 + 17 = 137, so at least 138 columns are
        // needed. Stopping here also protects the at() call on that position further down.
        ASSERT_GE(t.columns.size(), 3 * 40 + 18);
        QList<int> codePositions;
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns.at(i).name.startsWith(QLatin1String("F_CV")))
                codePositions << i;
        // The expected codes stand at 18, 21 and so on up to 135. Comparing whole lists catches a
        // misplaced code as well as an extra F_CV column elsewhere, which a reader searching by
        // prefix would pick up.
        QList<int> expected;
        for (int m = 1; m <= 40; ++m)
            expected << 3 * m + 15;
        EXPECT_EQ(codePositions, expected);
        EXPECT_EQ(t.columns.at(3 * 40 + 17).type, schema::Type::Number);
    }
}

TEST(BaseSchema, KeysAcceptWhatTheSystemWritesAndRefuseWhatItReliesOn)
{
    // Each case inserts two rows that differ only in the overrides given. Columns not overridden
    // hold the same defaults in both rows, so the key has to tell the rows apart by the overridden
    // columns or refuse the second.
    struct Case
    {
        const char* what;
        QString table;
        QMap<QString, QVariant> first;
        QMap<QString, QVariant> second;
        bool secondAccepted;
    };
    const QString cl = QStringLiteral("C_CL");
    const QString classifier = QStringLiteral("1.1.01.01.0001");
    const Case cases[] = {
        {"the two lines of a single-entry pair share one sequence number",
         QStringLiteral("CTBLANC2"),
         {{QStringLiteral("L_D_C"), QStringLiteral("1")}},
         {{QStringLiteral("L_D_C"), QStringLiteral("2")}},
         true},
        {"an invoice's supplier and ICMS rows in the entries book",
         QStringLiteral("CTBENTRA"),
         {{QStringLiteral("E_VAL"), 1000}},
         {{QStringLiteral("E_VAL"), 120}},
         true},
        {"a second balance row of one company, branch, year and account",
         QStringLiteral("CTBSALD2"),
         {},
         {{QStringLiteral("S_SANT"), 5}},
         false},
        {"the same account's balance row in another branch",
         QStringLiteral("CTBSALD2"),
         {{QStringLiteral("S_FIL"), QStringLiteral("000")}},
         {{QStringLiteral("S_FIL"), QStringLiteral("001")}},
         true},
        {"another account of the plan with the same classifier",
         QStringLiteral("CTBCONTA"),
         {{QStringLiteral("C_CO"), QStringLiteral("1101")}, {cl, classifier}},
         {{QStringLiteral("C_CO"), QStringLiteral("1102")}, {cl, classifier}},
         false},
        {"the same classifier in another plan",
         QStringLiteral("CTBCONTA"),
         {{QStringLiteral("C_PC"), QStringLiteral("001")}, {cl, classifier}},
         {{QStringLiteral("C_PC"), QStringLiteral("002")}, {cl, classifier}},
         true},
        {"a document number taken in the same branch and month",
         QStringLiteral("CTBDOCUM"),
         {{QStringLiteral("D_LOT"), QStringLiteral("00")}},
         {{QStringLiteral("D_LOT"), QStringLiteral("ES")}},
         false},
        {"the same document number in another branch",
         QStringLiteral("CTBDOCUM"),
         {{QStringLiteral("D_FIL"), QStringLiteral("000")}},
         {{QStringLiteral("D_FIL"), QStringLiteral("001")}},
         true},
        {"a ticket's sale and its cancellation",
         QStringLiteral("BIL_RJWS"),
         {{QStringLiteral("RJ_codigoVenda"), QStringLiteral("V")}},
         {{QStringLiteral("RJ_codigoVenda"), QStringLiteral("C")}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case keeps the rows of one case from colliding with those of
        // another, since several cases use the same table and the same defaults.
        TestDatabase db;
        const schema::Table& t = table(c.table);
        // Stands outside the try block on purpose: if the first row is refused, the exception
        // fails the test instead of being counted as the expected refusal of the second.
        db.connection().exec(positionalInsert(t), rowOf(t, c.first));
        bool accepted = true;
        // Any EZSQLException counts as a refusal, whatever its cause. A new case must therefore
        // use values that are valid apart from the key, or it could pass for the wrong reason.
        try {
            db.connection().exec(positionalInsert(t), rowOf(t, c.second));
        } catch (const EZSQLException&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.secondAccepted);
        // Counts the rows as well, so a refusal must leave the first row in place and an accepted
        // insert must add a row rather than replace one.
        EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toInt(),
                  c.secondAccepted ? 2 : 1);
    }
}

TEST(BaseSchema, JournalLineRoundTripsThroughAPositionalInsert)
{
    // The values below are bound by position: the account 11010 goes to index 6, the sequence 3 to
    // index 12 and the counterpart 21010 to index 15. Moving a column in the table means moving
    // its value here.
    TestDatabase db;
    Connection& c = db.connection();
    // A first history part of the full 60 characters, with a quote and accented letters.
    const QString history =
        QStringLiteral("PAGTO NF 123 - FORNECEDOR D'ÁGUA LTDA, REF. MARÇO").leftJustified(60, QLatin1Char('.'));
    c.exec(positionalInsert(table(QStringLiteral("CTBLANC2"))),
           {QStringLiteral("001"),
            2024,
            3,
            sqlDate(QDate(2024, 3, 31)),
            QStringLiteral("007"),
            QStringLiteral("ES"),
            QStringLiteral("11010"),
            QStringLiteral("0"),
            QStringLiteral("2"),
            sqlMoney(Currency::fromCents(1234567899)),
            history,
            QStringLiteral("    "),
            3,
            QStringLiteral("SEGUNDA PARTE"),
            QString(),
            QStringLiteral("21010"),
            QStringLiteral("001")});

    // In standard SQL a bare word after a table name is read as an alias, which is how NOHOLDLOCK
    // can stand in this statement on a database that has no such lock hint.
    Query q = c.query(QStringLiteral("SELECT * FROM CTBLANC2 NOHOLDLOCK WHERE L_EMP = ? AND L_FIL = ? AND L_ANO = ? "
                                     "AND L_MES = ? AND L_DOC = ? ORDER BY L_SEQ"),
                      {QStringLiteral("001"), QStringLiteral("001"), 2024, 3, QStringLiteral("007")});
    // The field reads below need a current row, so the test stops here if the search finds none.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(QStringLiteral("L_DAT")), QDate(2024, 3, 31));
    // The amount is 12,345,678.99. With ten significant digits, exact equality would reveal even
    // one cent lost to rounding on the way in or out.
    EXPECT_EQ(q.money(QStringLiteral("L_VAL")), Currency::fromCents(1234567899));
    // The text itself has 49 characters and is filled up with 11 dots. Dots rather than blanks
    // keep the full width significant even where trailing blanks are trimmed.
    EXPECT_EQ(q.text(QStringLiteral("L_HIS")), history);
    EXPECT_EQ(q.text(QStringLiteral("L_HIS2")), QStringLiteral("SEGUNDA PARTE"));
    // The two accounts differ, so swapping L_CON and L_PAR in the layout would be noticed.
    EXPECT_EQ(q.text(QStringLiteral("L_CON")), QStringLiteral("11010"));
    EXPECT_EQ(q.text(QStringLiteral("L_PAR")), QStringLiteral("21010"));
    EXPECT_EQ(q.text(QStringLiteral("L_D_C")), QStringLiteral("2"));
    EXPECT_EQ(q.integer(QStringLiteral("L_SEQ")), 3);
    EXPECT_FALSE(q.next());
}

TEST(BaseSchema, RenderTypePerServer)
{
    using schema::Column;
    using schema::Type;
    // One column description and the type text expected from each server. The numbers after the
    // type are the width, or the precision and scale; dates and blobs have none.
    struct Case
    {
        Column column;
        const char* sqlite;
        const char* firebird;
        const char* sqlServer;
        const char* oracle;
    };
    // Whole numbers change type between precision 3 and 4: SMALLINT for 3 and INTEGER for 4 on
    // Firebird and SQL Server. Scale matters on SQL Server, where (14,2) becomes MONEY but (12,4)
    // stays NUMERIC. COLLATE RTRIM makes SQLite ignore trailing blanks when comparing text.
    const Case cases[] = {
        {{QStringLiteral("A"), Type::Char, 3}, "CHAR(3) COLLATE RTRIM", "CHAR(3)", "CHAR(3)", "CHAR(3)"},
        {{QStringLiteral("A"), Type::Varchar, 40},
         "VARCHAR(40) COLLATE RTRIM",
         "VARCHAR(40)",
         "VARCHAR(40)",
         "VARCHAR2(40)"},
        {{QStringLiteral("A"), Type::Number, 4, 0}, "INTEGER", "INTEGER", "INTEGER", "NUMBER(4,0)"},
        {{QStringLiteral("A"), Type::Number, 3, 0}, "INTEGER", "SMALLINT", "SMALLINT", "NUMBER(3,0)"},
        {{QStringLiteral("A"), Type::Number, 14, 2}, "NUMERIC(14,2)", "NUMERIC(14,2)", "MONEY", "NUMBER(14,2)"},
        {{QStringLiteral("A"), Type::Number, 12, 4}, "NUMERIC(12,4)", "NUMERIC(12,4)", "NUMERIC(12,4)", "NUMBER(12,4)"},
        {{QStringLiteral("A"), Type::Date}, "DATE", "TIMESTAMP", "DATETIME", "DATE"},
        {{QStringLiteral("A"), Type::Blob}, "BLOB", "BLOB SUB_TYPE 0", "VARBINARY(MAX)", "BLOB"},
    };
    for (const Case& c : cases) {
        // The Oracle text labels the case because it differs in every row of the table, while all
        // the columns are named A.
        SCOPED_TRACE(schema::renderType(c.column, Dialect::Oracle).toStdString());
        EXPECT_EQ(schema::renderType(c.column, Dialect::Sqlite), QLatin1String(c.sqlite));
        EXPECT_EQ(schema::renderType(c.column, Dialect::Firebird), QLatin1String(c.firebird));
        EXPECT_EQ(schema::renderType(c.column, Dialect::SqlServer), QLatin1String(c.sqlServer));
        EXPECT_EQ(schema::renderType(c.column, Dialect::Oracle), QLatin1String(c.oracle));
    }
}

// The embedded database keeps what a server keeps: a text as wide as its column is stored, one
// character more is refused, in the base tables and in the columns the upgrade script adds.
TEST(BaseSchema, TextColumnsRefuseMoreCharactersThanTheirWidth)
{
    TestDatabase db;
    Connection& c = db.connection();
    // The text under test is the last value bound. Where nothing is bound ahead of it, a generated
    // key is supplied; the CHAR(3) case tests the key itself and so brings its own leading value.
    struct Case
    {
        const char* what;
        QString sql;
        int width;
        QVariantList before; // the values bound ahead of the text
    };
    const Case cases[] = {
        {"a history, VARCHAR(80)", QStringLiteral("INSERT INTO CTBHISTO (H_CO, H_DE) VALUES (?, ?)"), 80, {}},
        {"a key column, CHAR(3)",
         QStringLiteral("INSERT INTO CTBHISTO (H_DE, H_CO) VALUES (?, ?)"),
         3,
         {QStringLiteral("H")}},
        {"a column the upgrade adds, CHAR(6)",
         QStringLiteral("INSERT INTO CTBPARA2 (C_COD, MASK_FOR) VALUES (?, ?)"),
         6,
         {}},
    };
    // Raised before each use, so generated keys start at 101 and keep to three digits.
    int key = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every call takes a new key, so the overlong inserts cannot fail merely by repeating the
        // key of the row stored before them. For the first case the three inserts use 101, 102 and
        // 103.
        const auto values = [&](const QString& text) {
            QVariantList v = k.before;
            if (v.isEmpty())
                v << QString::number(++key);
            v << text;
            return v;
        };
        // Exactly the column's width is accepted and one row is reported as affected; for the
        // history that is 80 characters, while 81 must throw.
        EXPECT_EQ(c.exec(k.sql, values(QString(k.width, QLatin1Char('A')))), 1);
        EXPECT_THROW(c.exec(k.sql, values(QString(k.width + 1, QLatin1Char('B')))), EZSQLException);
        EXPECT_THROW(c.exec(k.sql, values(QString(10000, QLatin1Char('C')))), EZSQLException);
    }
    // The first two cases each leave their one fitting row in CTBHISTO. The third writes to
    // CTBPARA2, and the refused texts add nothing.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBHISTO")).toInt(), 2);
}
