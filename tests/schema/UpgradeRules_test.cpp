/*
 * Pins down how the upgrade script is cut into statements, classified and adapted to each server,
 * and then what the embedded script itself contains. The path under test starts with script lines,
 * which are trimmed and collected into lists of lines; the kind is read from the first line of a
 * list, and the SQL text is produced from the list and a protocol name. The rewriting tests use
 * short made-up lines, while the last two tests read the real script and hold its statement order
 * and line layout fixed. No database is opened.
 */
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeScript.h"

#include <gtest/gtest.h>

using schema::StatementKind;

namespace {

// Takes the script line as a plain literal so the case tables stay readable, and passes it on
// unchanged, including any trailing comma or bracket.
QString rewrite(const char* line, Dialect dialect)
{
    return schema::rewriteScriptLine(QString::fromLatin1(line), dialect);
}

// Turns a list of statements into one letter each, so that a whole sequence compares as a single
// string and a failure shows where the order differs.
QString kindsOf(const QList<QStringList>& statements)
{
    QString kinds;
    for (const QStringList& s : statements) {
        // The switch has no default branch: a kind added later without its own case would
        // contribute no letter, and the string would be shorter than the list.
        switch (schema::statementKind(s)) {
        case StatementKind::CreateTable:
            kinds += QLatin1Char('T');
            break;
        case StatementKind::CreateIndex:
            kinds += QLatin1Char('I');
            break;
        case StatementKind::AlterTable:
            kinds += QLatin1Char('A');
            break;
        case StatementKind::Update:
            kinds += QLatin1Char('U');
            break;
        case StatementKind::Other:
            kinds += QLatin1Char('?');
            break;
        }
    }
    return kinds;
}

} // namespace

TEST(UpgradeRewrite, LinesOnFirebirdAndSqlServer)
{
    // Each line is paired with the full text expected back, so blanks, commas and brackets around
    // the type are checked along with the type itself.
    struct Case
    {
        const char* line;
        const char* firebird;
        const char* sqlServer;
    };
    // Precision decides between whole types, with NUMBER(3,0) becoming SMALLINT and NUMBER(4,0)
    // INTEGER. With decimals Firebird gets NUMERIC, while SQL Server gets MONEY for the
    // two-decimal cases and NUMERIC for scales 1 and 4. The run of blanks after N_VLR must
    // survive.
    const Case cases[] = {
        {"SD_ANO NUMBER(4,0) NOT NULL,", "SD_ANO INTEGER NOT NULL,", "SD_ANO INTEGER NOT NULL,"},
        {"T_PAR NUMBER(3,0))", "T_PAR SMALLINT)", "T_PAR SMALLINT)"},
        {"SG_DAT DATE NOT NULL,", "SG_DAT TIMESTAMP NOT NULL,", "SG_DAT DATETIME NOT NULL,"},
        {"SG_QTD NUMBER(12,2),", "SG_QTD NUMERIC(12,2),", "SG_QTD MONEY,"},
        {"NFP_COM_QTD NUMBER(12,4),", "NFP_COM_QTD NUMERIC(12,4),", "NFP_COM_QTD NUMERIC(12,4),"},
        {"ALTER TABLE CTB_INT_NF ADD IN_SEQ NUMBER(4,0)",
         "ALTER TABLE CTB_INT_NF ADD IN_SEQ INTEGER",
         "ALTER TABLE CTB_INT_NF ADD IN_SEQ INTEGER"},
        {"ALTER TABLE CTBCONTA ADD C_ID_BENS NUMBER(2,0)",
         "ALTER TABLE CTBCONTA ADD C_ID_BENS SMALLINT",
         "ALTER TABLE CTBCONTA ADD C_ID_BENS SMALLINT"},
        {"N_VLR           NUMBER(15,2),", "N_VLR           NUMERIC(15,2),", "N_VLR           MONEY,"},
        {"NF_ALIQ NUMBER(5,1)", "NF_ALIQ NUMERIC(5,1)", "NF_ALIQ NUMERIC(5,1)"},
        // Only the first DATE of a line changes.
        {"A DATE, B DATE", "A TIMESTAMP, B DATE", "A DATETIME, B DATE"},
        // Types the rewrite does not know, and names that merely contain the words, stay.
        {"NF_CHAVE CHAR(44) NOT NULL,", "NF_CHAVE CHAR(44) NOT NULL,", "NF_CHAVE CHAR(44) NOT NULL,"},
        {"N_XML BLOB,", "N_XML BLOB,", "N_XML VARBINARY(MAX),"},
        {"PRIMARY KEY (SG_EMP,SG_CON,SG_DAT))",
         "PRIMARY KEY (SG_EMP,SG_CON,SG_DAT))",
         "PRIMARY KEY (SG_EMP,SG_CON,SG_DAT))"},
        {"A_NUMBER CHAR(3),", "A_NUMBER CHAR(3),", "A_NUMBER CHAR(3),"},
        // A NUMBER without a precision and scale is left for the server to judge.
        {"A NUMBER(4),", "A NUMBER(4),", "A NUMBER(4),"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rewrite(c.line, Dialect::Firebird), QLatin1String(c.firebird));
        EXPECT_EQ(rewrite(c.line, Dialect::SqlServer), QLatin1String(c.sqlServer));
    }
}

TEST(UpgradeRewrite, OtherServersRunTheScriptAsWritten)
{
    // The script is written with Oracle's type names, and SQLite accepts arbitrary type names in a
    // column definition, so neither needs a translation.
    for (const Dialect d : {Dialect::Oracle, Dialect::Sqlite, Dialect::Other}) {
        EXPECT_EQ(rewrite("SG_DAT DATE NOT NULL,", d), QStringLiteral("SG_DAT DATE NOT NULL,"));
        EXPECT_EQ(rewrite("SD_ANO NUMBER(4,0) NOT NULL,", d), QStringLiteral("SD_ANO NUMBER(4,0) NOT NULL,"));
    }
}

TEST(UpgradeRewrite, StatementTextByProtocolAndKind)
{
    // The lines of a statement are joined with a line feed, and each is rewritten on its own. That
    // is why both the NUMBER in the second line and the DATE in the third change.
    const QStringList create = {
        QStringLiteral("CREATE TABLE X ("), QStringLiteral("A NUMBER(4,0) NOT NULL,"), QStringLiteral("B DATE))")};
    // An update or an index creation runs as written even where it holds the words.
    const QStringList update = {QStringLiteral("UPDATE X SET C=' NUMBER(4,0)' WHERE D=' DATE'")};
    const QStringList index = {QStringLiteral("CREATE INDEX X_01 ON X(A, DATE_B)")};
    // The server is chosen by protocol name here, not by Dialect. The Firebird names with and
    // without a version must give the same text, and postgresql stands for a server that gets the
    // script unchanged.
    struct Case
    {
        const char* protocol;
        const char* created;
    };
    const Case cases[] = {
        {"firebird-2.0", "CREATE TABLE X (\nA INTEGER NOT NULL,\nB TIMESTAMP))"},
        {"firebird-2.5", "CREATE TABLE X (\nA INTEGER NOT NULL,\nB TIMESTAMP))"},
        {"firebird", "CREATE TABLE X (\nA INTEGER NOT NULL,\nB TIMESTAMP))"},
        {"mssql", "CREATE TABLE X (\nA INTEGER NOT NULL,\nB DATETIME))"},
        {"oracle", "CREATE TABLE X (\nA NUMBER(4,0) NOT NULL,\nB DATE))"},
        {"sqlite", "CREATE TABLE X (\nA NUMBER(4,0) NOT NULL,\nB DATE))"},
        {"postgresql", "CREATE TABLE X (\nA NUMBER(4,0) NOT NULL,\nB DATE))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        const QString protocol = QString::fromLatin1(c.protocol);
        EXPECT_EQ(schema::statementSql(create, protocol), QLatin1String(c.created));
        // The quoted ' NUMBER(4,0)' and ' DATE' are data, so rewriting them would change what the
        // update stores and which rows it matches.
        EXPECT_EQ(schema::statementSql(update, protocol), update.first());
        EXPECT_EQ(schema::statementSql(index, protocol), index.first());
    }
}

TEST(UpgradeStatements, TrimsBlanksAndControlCharacters)
{
    EXPECT_EQ(schema::trimScriptLine(QStringLiteral("\t  ALTER TABLE X ADD A CHAR(1); \r")),
              QStringLiteral("ALTER TABLE X ADD A CHAR(1);"));
    // Control characters go from both ends together with the blanks, but the two blanks between A
    // and B stay.
    EXPECT_EQ(schema::trimScriptLine(QStringLiteral("\x01 A  B \x1f")), QStringLiteral("A  B"));
    // Qt treats a null and an empty QString as equal, so this accepts either for a line of blanks.
    EXPECT_EQ(schema::trimScriptLine(QStringLiteral(" \t ")), QString());
}

TEST(UpgradeStatements, CollectsCutsAndKeepsAStatementWithoutSemicolon)
{
    // Covers the irregular input in one script: comment lines and empty lines inside a statement,
    // indented lines, words after a semicolon, and a last statement that is never closed.
    const QStringList script = {
        QStringLiteral("// the first group"),
        QStringLiteral("  CREATE TABLE T1 (  "),
        QStringLiteral("A CHAR(3) NOT NULL,"),
        QString(),
        QStringLiteral("   // a comment inside a statement"),
        QStringLiteral("PRIMARY KEY (A)); trailing words"),
        QStringLiteral("\t"),
        QStringLiteral("UPDATE T1 SET A='X';"),
        QStringLiteral("SELECT A"),
        QStringLiteral("FROM T1;"),
        QStringLiteral("ALTER TABLE T1"),
        QStringLiteral("ADD B CHAR(1)"),
    };
    // The comment and the blank line inside the first statement are gone, as are the semicolon and
    // the words behind it. The unclosed ALTER TABLE is still returned as the fourth statement.
    const QList<QStringList> expected = {
        {QStringLiteral("CREATE TABLE T1 ("),
         QStringLiteral("A CHAR(3) NOT NULL,"),
         QStringLiteral("PRIMARY KEY (A))")},
        {QStringLiteral("UPDATE T1 SET A='X'")},
        {QStringLiteral("SELECT A"), QStringLiteral("FROM T1")},
        {QStringLiteral("ALTER TABLE T1"), QStringLiteral("ADD B CHAR(1)")},
    };
    const QList<QStringList> statements = schema::collectStatements(script);
    EXPECT_EQ(statements, expected);
    EXPECT_EQ(kindsOf(statements), QStringLiteral("TU?A"));
}

TEST(UpgradeStatements, KindByTheStartOfTheFirstLine)
{
    // Matching ignores case but not spacing: CREATE with two blanks before TABLE is Other. CREATE
    // UNIQUE INDEX is Other as well, so it does not count as an index creation.
    struct Case
    {
        const char* firstLine;
        StatementKind kind;
    };
    const Case cases[] = {
        {"CREATE TABLE X (", StatementKind::CreateTable},
        {"create table x (", StatementKind::CreateTable},
        {"CREATE INDEX X_01 ON X(A)", StatementKind::CreateIndex},
        {"Create Index X_01 ON X(A)", StatementKind::CreateIndex},
        {"ALTER TABLE X ADD A CHAR(1)", StatementKind::AlterTable},
        {"UPDATE X SET A=1", StatementKind::Update},
        {"update x set a=1", StatementKind::Update},
        {"CREATE UNIQUE INDEX X_01 ON X(A)", StatementKind::Other},
        {"CREATE  TABLE X (", StatementKind::Other},
        {"DROP TABLE X", StatementKind::Other},
        {"INSERT INTO X VALUES (1)", StatementKind::Other},
        {"", StatementKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        // The second line is a filler that must not influence the result, even when the first line
        // is empty.
        EXPECT_EQ(schema::statementKind({QString::fromLatin1(c.firstLine), QStringLiteral("MORE")}), c.kind);
    }
    // A statement without lines must be classified too, without reading a first line that does not
    // exist.
    EXPECT_EQ(schema::statementKind({}), StatementKind::Other);
}

TEST(UpgradeScript, HoldsTheStatementsInTheirOrder)
{
    const QList<QStringList> statements = schema::collectStatements(schema::upgradeScriptLines());
    // Stops the test if the count is off, because the statements are fetched by fixed number
    // below, up to 62. Adding a statement in the middle shifts every later number in both tables.
    ASSERT_EQ(statements.size(), 62);
    EXPECT_EQ(kindsOf(statements),
              QStringLiteral("T"
                             "AAUAUAU"
                             "AAUUAUAAAAAA"
                             "AUAUAUAU"
                             "TTTI"
                             "AUAUAU"
                             "TTT"
                             "AUAU"
                             "AU"
                             "TTTTT"
                             "AUA"
                             "TTT"
                             "AAUU"));

    // Table creations by statement number, with their column counts.
    const QList<QPair<int, QPair<QString, int>>> tables = {
        {1, {QStringLiteral("SPED_DOCS"), 6}},
        {29, {QStringLiteral("CTBSALDO_GRUPO"), 5}},
        {30, {QStringLiteral("CTBANALITICO_TEMP"), 8}},
        {31, {QStringLiteral("CTBDOCUM_INTEGRADOS"), 17}},
        {39, {QStringLiteral("CTBREINF_PROTOCOL"), 9}},
        {40, {QStringLiteral("CTBREINF_NF_COMPL"), 17}},
        {41, {QStringLiteral("REINF_TABELA09"), 4}},
        {48, {QStringLiteral("CTBNF"), 37}},
        {49, {QStringLiteral("CTBNF_PRODUTOS"), 14}},
        {50, {QStringLiteral("CTBNF_ICMS"), 8}},
        {51, {QStringLiteral("CTBNSU"), 5}},
        {52, {QStringLiteral("CTBNFe"), 23}},
        {56, {QStringLiteral("CTBLOGIN_INTEG"), 4}},
        {57, {QStringLiteral("CTBREINF_4010"), 26}},
        {58, {QStringLiteral("CTBREINF_4020"), 17}},
    };
    // Statement numbers count from one and list positions from zero, hence the subtraction.
    for (const auto& [number, table] : tables) {
        SCOPED_TRACE(number);
        const QStringList& s = statements.at(number - 1);
        EXPECT_EQ(s.first(), QStringLiteral("CREATE TABLE %1 (").arg(table.first));
        // A table's own key takes one extra line at the end, which must not be counted as a
        // column. CTBREINF_PROTOCOL has 9 columns and a key, so 11 lines; CTBDOCUM_INTEGRADOS has
        // 17 columns and no key, so 18.
        const bool keyed = s.last().startsWith(QLatin1String("PRIMARY KEY ("));
        EXPECT_EQ(s.size() - 1 - (keyed ? 1 : 0), table.second);
        // One bracket closes the table and the other the key list or, without a key, the size of
        // the last column's type, as in NUMBER(3,0)).
        EXPECT_TRUE(s.last().endsWith(QLatin1String("))"))) << s.last().toStdString();
    }
    // Here the numbers are list positions, so 30 is statement 31. These lines also hold the
    // script's column padding and spellings such as CHAR(03).
    EXPECT_EQ(statements.at(30).last(), QStringLiteral("T_PAR           NUMBER(3,0))"));
    EXPECT_EQ(statements.at(47).at(1), QStringLiteral("NF_EMP          CHAR(03) NOT NULL,"));
    EXPECT_EQ(statements.at(38).last(), QStringLiteral("PRIMARY KEY (PR_EMP,PR_REG,PR_COD,PR_DAT,PR_HOR,PR_SEQ))"));

    const QList<QPair<int, QString>> oneLiners = {
        {2, QStringLiteral("ALTER TABLE CTBEXERC ADD E_PCO CHAR(3)")},
        {15, QStringLiteral("ALTER TABLE CTB_INT_NF ADD IN_SEQ NUMBER(4,0)")},
        {32,
         QStringLiteral(
             "CREATE INDEX CTBDOCUM_INTEGRADOS_01 ON CTBDOCUM_INTEGRADOS(CTB_EMP,CTB_FIL,CTB_ANO,CTB_MES,CTB_DOC)")},
        {45, QStringLiteral("UPDATE CTBCONTA SET C_CPRB_TAB='00000060' WHERE C_CPRB='S' AND C_CPRB_TAB IS NULL")},
        {54, QStringLiteral("UPDATE PRONATUR SET N_DEPARA='' WHERE N_DEPARA IS NULL")},
        {55, QStringLiteral("ALTER TABLE CTBSAIDA_ITEM ADD X_ITE VARCHAR(120)")},
        {62, QStringLiteral("UPDATE CTBEMPR2 SET E_MATRIZ_EMP=E_CO WHERE E_MATRIZ_EMP IS NULL")},
    };
    // Compares with a list of exactly one line, so a statement broken over two lines fails even if
    // its words are the same. The closing semicolon is already cut off.
    for (const auto& [number, text] : oneLiners)
        EXPECT_EQ(statements.at(number - 1), QStringList {text}) << number;
}

TEST(UpgradeScript, LayoutOfItsLines)
{
    const QStringList& lines = schema::upgradeScriptLines();
    // The lines are joined without a line feed after the last one.
    EXPECT_EQ(schema::upgradeScriptText(), lines.join(QLatin1Char('\n')));
    EXPECT_FALSE(lines.first().isEmpty());
    EXPECT_FALSE(lines.last().isEmpty());
    int blank = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // Since no line may carry outer blanks, a separating line has to be truly empty, which is
        // what the count of blank lines relies on.
        EXPECT_EQ(line, line.trimmed());
        EXPECT_FALSE(line.startsWith(QLatin1String("//")));
        // One type per line: the rewrite treats the first DATE and the first NUMBER of a line only.
        EXPECT_LE(line.count(QLatin1String(" DATE")) + line.count(QLatin1String(" NUMBER")), 1);
        if (line.isEmpty())
            ++blank;
        // Every statement ends at the end of its last line.
        if (line.contains(QLatin1Char(';'))) {
            // Collecting drops whatever follows a semicolon on its line, so a second statement
            // written there would be lost without any error.
            EXPECT_TRUE(line.endsWith(QLatin1Char(';')));
        }
    }
    // Only a lower bound, so groups can be added to the script without changing this number.
    EXPECT_GT(blank, 10);
}
