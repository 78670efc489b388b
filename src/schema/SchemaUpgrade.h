#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace schema {

enum class StatementKind { CreateTable, CreateIndex, AlterTable, Update, Other };

// What one run of the upgrade did, per kind of statement: statements that ran and statements that
// failed. The form shows them as ct1/ct2, ci1/ci2, at1/at2 and up1/up2.
struct UpgradeCounters
{
    int createTableRan = 0;
    int createTableFailed = 0;
    int createIndexRan = 0;
    int createIndexFailed = 0;
    int alterTableRan = 0;
    int alterTableFailed = 0;
    int updateRan = 0;
    int updateFailed = 0;
    bool operator==(const UpgradeCounters&) const = default;
};

// Lets a form repaint while the run goes on; either callback may be empty.
struct UpgradeProgress
{
    // Before each complete statement is dispatched: its first line followed by "...", and its lines.
    std::function<void(const QString& status, const QStringList& statement)> statementStarted;
    // At the start (all zero) and after every statement that was counted.
    std::function<void(const UpgradeCounters& counters)> countersChanged;
};

// A line without its leading and trailing blanks and control characters.
QString trimScriptLine(const QString& line);

// The statements of a script in order, each as its lines with the text from the first ';' of a
// line cut off. Empty lines and lines starting with "//" are skipped; a ';' anywhere in a line
// ends the statement; lines left over after the last ';' form a final statement.
QList<QStringList> collectStatements(const QStringList& scriptLines);

// The kind of a statement by the start of its first line, without regard to case.
StatementKind statementKind(const QStringList& statement);

// One line of a table creation or alteration in the server's dialect. On Firebird and SQL Server
// the first " DATE" becomes TIMESTAMP or DATETIME and the first NUMBER(p,s) becomes INTEGER
// (p > 3) or SMALLINT when s < 1, else NUMERIC(p,s), or MONEY on SQL Server when s is 2; on SQL
// Server BLOB becomes VARBINARY(MAX). Every other dialect keeps the line as written. A NUMBER without a readable (p,s)
// stays as it is.
QString rewriteScriptLine(const QString& line, Dialect dialect);

// The SQL text that the upgrade executes for a statement: table creations and alterations
// rewritten line by line for the protocol's dialect, index creations and updates as written.
QString statementSql(const QStringList& statement, const QString& protocol);

// Runs every statement of the script through the connection. A statement that fails is only
// counted and the run goes on, unless the connection went: that error ends the run (one lost at a
// commit as ConnectionLostAtCommit, which may have stored the statement). Each statement has a transaction of its own,
// committed after a failure as well, except on "mssql", where statements run in the connection's automatic commit.
// Protocols starting with "firebird" use the Firebird rewrite; any other than those and "mssql"
// runs the script unchanged.
UpgradeCounters runUpgrade(Connection& connection,
                           const QString& protocol,
                           const QStringList& scriptLines,
                           const UpgradeProgress& progress = {});
// The same with the program's own script, followed by runStepsAfterScript.
UpgradeCounters runUpgrade(Connection& connection, const QString& protocol, const UpgradeProgress& progress = {});

// Widens the columns of columnWidenings() that the database holds narrower, keeping every stored
// value. A column already as wide or wider, or a table that is missing, is left as it is; SQLite
// keeps any length in a CHAR column, so there nothing changes. Not counted: the counters are the
// script's.
void widenColumns(Connection& connection, const QString& protocol);

// Makes each column of varcharWidenings() that the database holds narrower a VARCHAR of its width;
// stored values stay. A column already as wide, or a missing table, is left as it is. On SQLite,
// whose text columns check their width, the table is rebuilt with its rows and indexes in one
// transaction.
void widenVarcharColumns(Connection& connection, const QString& protocol);

// Adds each column of addedColumns() to its table where the database holds the table without it;
// stored rows get NULL there. A missing table is left missing. Not counted, like widenColumns.
void addMissingColumns(Connection& connection, const QString& protocol);

// Makes each table of reshapedWorkTables() again, empty and in its current shape, with its indexes,
// where the database holds it with other columns or not at all; a table already in its shape keeps
// its rows. Those tables hold only the rows of single runs, which no run can write while they have
// the old shape. Not counted, like widenColumns.
void reshapeWorkTables(Connection& connection, const QString& protocol);

// Gives CTBDOCUM_INTEGRADOS its key on the source row (TABELAS and T_EMP to T_PAR, NULL read as
// empty), so that the database refuses a second link of one source row. A database made before the
// key may hold such doubles (two desks posted one movement): of each source row the link of the
// first document is kept and the later ones are deleted first; the doubled documents themselves,
// lines and balances, stay for the accountant to delete. Nothing where the key exists or the table
// is missing. Not counted, like widenColumns.
void keySourceLinks(Connection& connection, const QString& protocol);
// The key's creation in the server's dialect.
QString sourceLinkKeySql(Dialect dialect);

// Indexes added after databases were in use, which the upgrade gives a database lacking them: the
// imported XML documents' (CTBNF) on company and number, by which the EFD finds an entry's access
// key, and the journal lines' in the order of each book: the whole company's journal and ledger and
// one branch's, by which a year's lines are read as they lie instead of sorted whole before the first
// one comes. Nothing for an index that exists or a table that is missing. Not counted.
struct LaterIndex
{
    QString name;
    QString table;
    QString columns;
};
inline const QString kImportedNumberIndex = QStringLiteral("CTBNF_NUM");
inline const QString kJournalOrderIndex = QStringLiteral("CTBLANC2_02");
inline const QString kLedgerOrderIndex = QStringLiteral("CTBLANC2_03");
inline const QString kBranchJournalOrderIndex = QStringLiteral("CTBLANC2_04");
inline const QString kBranchLedgerOrderIndex = QStringLiteral("CTBLANC2_05");
const QList<LaterIndex>& laterIndexes();
void addLaterIndexes(Connection& connection, const QString& protocol);
// An index's creation, the same in every dialect.
QString laterIndexSql(const LaterIndex& index);

// Makes CTBENTRA_INTEGRADAS, the claims of the invoices the integrations put into the entries book,
// where the database lacks it, and fills it from the book rows that stock postings wrote (E_DOC other
// than "000"): one claim per invoice, that of its row of the earliest date (then journal number and
// branch). Rows of E_DOC "000", typed or copied alike, get none. A table already there, with the
// claims written since, is left as it is. Not counted, like widenColumns.
void claimIntegratedEntries(Connection& connection, const QString& protocol);

// Makes the signatures table (CTBENTRA_ASSINATURAS) where the database lacks it. A claims table of
// nine columns, as the first release with signatures left it (E_SIG), keeps them, since desks of that
// release read and write E_SIG by name; at every run its signatures are copied into their table
// where they still sign their claim's row (a posting's only where its row is what the posting would
// write again, AsTheStockPostingWritesIt) and the table holds none for that claim yet. Not counted.
void separateClaimSignatures(Connection& connection, const QString& protocol);

// Signs the claims of a database made before claims carried signatures (SignPostingClaimsOfOldDatabase),
// once: runStepsAfterScript calls it only in the run that makes the signatures table where the
// claims had no signature column either. Not counted.
void signClaimsOfOldDatabase(Connection& connection, const QString& protocol);

// What the upgrade does after its script: marks a SQLite database made before its files carried this
// system's mark (Connection::markAsThisSystems), then widenColumns, widenVarcharColumns,
// addMissingColumns, reshapeWorkTables, keySourceLinks, addLaterIndexes, claimIntegratedEntries,
// separateClaimSignatures and, where signatures were never kept, signClaimsOfOldDatabase.
void runStepsAfterScript(Connection& connection, const QString& protocol);

// Makes a new, empty database complete: the base tables, then the upgrade with the connection's
// protocol. Throws std::runtime_error when a table or index creation of the script failed, since
// on an empty database every one of them must succeed; the alterations fail there because the
// base tables already carry those columns, and are counted like on any database.
UpgradeCounters createCompleteSchema(Connection& connection);

} // namespace schema
