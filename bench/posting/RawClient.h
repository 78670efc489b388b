#pragma once

#include "support/BenchData.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <ibase.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

// The servers' own client libraries, as the raw baselines of the benchmarks use them: statements
// prepared once and run again with new values, one transaction a document.
namespace bench::raw {

// Access code -> the code and its parents' codes, known in advance as a raw writer of a fixed
// chart would know them.
QHash<QString, QStringList> touchedCodes(const GeneratedCompany& company);
// The relative update of one month column for a list of codes: "... + ? WHERE S_EMP = ? AND S_FIL
// = ? AND S_ANO = ? AND S_CON IN (?, ...)".
QString balanceUpdateSql(const QString& column, qsizetype codes);

// The month movements of one document per touched code, in code order, as the posting engine
// gathers them before its one balance update a document.
struct CodeDelta
{
    QByteArray code;
    Currency debit;
    Currency credit;
};
std::vector<CodeDelta> documentDeltas(const QHash<QString, QStringList>& touched,
                                      const QList<journal::PostingLine>& lines);
// The one relative update of a document's month columns for `codes` rows, in the shape the engine
// uses on each server (journal::balanceStatementRows rows, the last ones a NULL code). SQLite: the
// rows joined to "(code, debit, credit)" values, then S_EMP, S_FIL, S_ANO. Firebird: "code, debit"
// pairs, "code, credit" pairs, S_EMP, S_FIL, S_ANO and the codes again.
QString documentBalanceSqliteSql(int month, qsizetype codes);
QString documentBalanceFirebirdSql(int month, qsizetype codes);
// The accounts of a document's lines read with the codes of their parents, one row an account:
// "C_CO, parent, ..." (a parent the chart lacks is NULL), each parent found by the classifier
// derived on the server from the account's under `mask` (the groups up to each dot kept, the rest
// zeroes). Binds the plan, then `codes` access codes.
QString accountsWithParentsSql(bool sqlite, const QString& mask, qsizetype codes);

inline const char* const kLastNumberSql = "UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?";
inline const char* const kHeaderSql = "INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
inline const char* const kLineSql = "INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// ---- SQLite through libsqlite3

class SqliteDb
{
public:
    // With the program's pragmas; synchronousFull false: NORMAL.
    SqliteDb(const QString& path, bool synchronousFull);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Prepared on first use and kept until the database is closed.
    sqlite3_stmt* statement(const QString& sql);
    sqlite3_stmt* statement(const char* sql);
    // The balanceUpdateSql statement of a month column and a number of codes.
    sqlite3_stmt* balanceUpdate(const QString& column, qsizetype codes);
    // The documentBalanceSqliteSql statement of a month and a number of codes.
    sqlite3_stmt* documentBalanceUpdate(int month, qsizetype codes);
    // The accountsWithParentsSql statement of a mask and a number of codes.
    sqlite3_stmt* accountsWithParents(const QString& mask, qsizetype codes);
    // Access code -> the code and its parents' codes, read with accountsWithParents.
    QHash<QString, QStringList>
    readAccountsWithParents(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes);
    // The one relative update of a document's month columns, filled up with rows that name no
    // balance row, as the engine does, so that a few texts serve.
    void updateDocumentBalances(int month,
                                const std::vector<CodeDelta>& deltas,
                                const QByteArray& company,
                                const QByteArray& branch,
                                qint64 year);
    void begin();
    void commit();
    static void text(sqlite3_stmt* s, int index, const QByteArray& value);
    // Runs a statement that returns no rows, and resets it.
    void step(sqlite3_stmt* s);
    // The rows the last statement run changed.
    int changes() const { return sqlite3_changes(m_db); }
    // The next row of a query; false (and reset) after the last.
    bool next(sqlite3_stmt* s);

private:
    [[noreturn]] void fail(const char* what);
    void run(const char* sql);

    sqlite3* m_db = nullptr;
    std::map<QString, sqlite3_stmt*> m_statements;
    std::map<const char*, sqlite3_stmt*> m_fixed;
    std::map<std::pair<QString, qsizetype>, sqlite3_stmt*> m_balances;
    std::map<std::pair<int, qsizetype>, sqlite3_stmt*> m_documentBalances;
    std::map<std::pair<QString, qsizetype>, sqlite3_stmt*> m_accounts;
};

// ---- Firebird through its client library

[[noreturn]] void firebirdFail(const ISC_STATUS* status, const char* what);

// A value as a writer hands it to the server.
struct FbValue
{
    enum class Kind { Text, Integer, Money, Date, Null } kind;
    QByteArray text;
    qint64 integer = 0;
    QDate date;

    static FbValue of(const QByteArray& t) { return {Kind::Text, t, 0, {}}; }
    static FbValue of(qint64 i) { return {Kind::Integer, {}, i, {}}; }
    static FbValue money(Currency c) { return {Kind::Money, {}, c.roundedToCents().raw(), {}}; }
    static FbValue of(const QDate& d) { return d.isValid() ? FbValue {Kind::Date, {}, 0, d} : null(); }
    static FbValue null() { return {Kind::Null, {}, 0, {}}; }
};

class FbStatement
{
public:
    FbStatement(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& sql);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    void execute(isc_tr_handle* tr, const std::vector<FbValue>& values);
    // The rows the last execution inserted, updated or deleted.
    int affectedRows();
    // A query whose columns are all text (CHAR or VARCHAR): opened with the values, then fetched.
    void open(isc_tr_handle* tr, const std::vector<FbValue>& values);
    bool fetch();
    int columns() const { return m_out->sqld; }
    QByteArray column(int index) const; // NULL is empty; CHAR padding removed
    // A numeric column (integer, scaled or floating) in ten-thousandths; NULL is 0.
    qint64 money(int index) const;

private:
    void bind(const std::vector<FbValue>& values);
    struct Slot
    {
        QByteArray text;
        qint64 number = 0;
        ISC_DATE date = 0;
    };
    isc_stmt_handle m_stmt = 0;
    XSQLDA* m_in = nullptr;
    XSQLDA* m_out = nullptr;
    std::vector<Slot> m_slots;
    std::vector<short> m_indicators;
    std::vector<QByteArray> m_outBuffers;
    std::vector<short> m_outIndicators;
};

isc_db_handle firebirdAttach(const QString& path);

// One attachment, its transaction (read committed, waiting, as the program's) and its statements.
class FirebirdDb
{
public:
    explicit FirebirdDb(const QString& path);
    ~FirebirdDb();
    FirebirdDb(const FirebirdDb&) = delete;
    FirebirdDb& operator=(const FirebirdDb&) = delete;

    void begin();
    void commit();
    // Prepared on first use (inside a transaction) and kept.
    FbStatement& statement(const QByteArray& sql);
    FbStatement& statement(const char* sql);
    FbStatement& balanceUpdate(const QString& column, qsizetype codes);
    // The documentBalanceFirebirdSql statement of a month and a number of codes.
    FbStatement& documentBalanceUpdate(int month, qsizetype codes);
    // The accountsWithParentsSql statement of a mask and a number of codes.
    FbStatement& accountsWithParents(const QString& mask, qsizetype codes);
    // As SqliteDb's, in the running transaction.
    QHash<QString, QStringList>
    readAccountsWithParents(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes);
    void updateDocumentBalances(int month,
                                const std::vector<CodeDelta>& deltas,
                                const QByteArray& company,
                                const QByteArray& branch,
                                qint64 year);
    isc_tr_handle* transaction() { return &m_tr; }

private:
    isc_db_handle m_db;
    isc_tr_handle m_tr = 0;
    std::map<QByteArray, std::unique_ptr<FbStatement>> m_statements;
    std::map<const char*, FbStatement*> m_fixed;
    std::map<std::pair<QString, qsizetype>, FbStatement*> m_balances;
    std::map<std::pair<int, qsizetype>, FbStatement*> m_documentBalances;
    std::map<std::pair<QString, qsizetype>, FbStatement*> m_accounts;
};

} // namespace bench::raw
