#pragma once

#include "platform/Currency.h"
#include "platform/DatabaseErrors.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QThread;

namespace dbbackend {
class Backend;
class Cursor;
} // namespace dbbackend

Q_DECLARE_METATYPE(Currency)

enum class Dialect { Sqlite, Firebird, SqlServer, Oracle, Other };

// "firebird..." (any version suffix), "mssql", "oracle", "sqlite"; anything else is Other.
Dialect dialectForProtocol(const QString& protocol);

struct ConnectionParams
{
    QString protocol;
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    bool operator==(const ConnectionParams&) const = default;
};

// A database file that holds something. A file of 0 bytes (an interrupted copy or creation) is no
// database yet: opening it would silently give an empty one.
bool databaseFileExists(const QString& path);

// Bound parameter of an amount, rounded (halves away from zero) to the decimals it is stored
// with: two for money, as every amount written into a statement has always been.
inline QVariant sqlMoney(Currency value, int decimals = 2)
{
    return QVariant::fromValue(Currency::fromRaw(roundRawToDecimals(value.raw(), decimals)));
}
// Bound parameter of a date: an invalid date is NULL.
QVariant sqlDate(const QDate& date);

// A forward cursor over the rows of a SELECT. Fields are found by name without regard to case,
// or by position counting from 0.
class Query
{
public:
    bool next();
    int fieldCount() const;
    QString fieldName(int index) const;
    int indexOf(const QString& name) const;

    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    // Text as stored; NULL is empty. CHAR values come back without trailing blanks on every
    // server (Firebird pads them, to four bytes a character under UTF8; SQLite never pads).
    QString text(const QString& name) const { return text(checkedIndex(name)); }
    QString text(int index) const;
    // text(index) into a string kept from row to row, whose storage is used again where it is
    // large enough: a loop that only looks a value up then makes no string a row.
    void textInto(int index, QString& into) const;
    Currency money(const QString& name) const { return money(checkedIndex(name)); }
    Currency money(int index) const;
    // The amounts of the fields from position first on, one for each place of out, as money()
    // reads them: one call for a row's many amounts.
    void amounts(int first, std::span<Currency> out) const;
    QDate date(const QString& name) const { return date(checkedIndex(name)); }
    // asDate(value(index)), which a backend may read straight from the row.
    QDate date(int index) const;
    // value(index).toLongLong(), which a backend may read straight from the row.
    qint64 integer(const QString& name) const { return integer(checkedIndex(name)); }
    qint64 integer(int index) const;
    double number(const QString& name) const { return value(name).toDouble(); }

    static QString asText(const QVariant& v);
    static QDate asDate(const QVariant& v);

private:
    friend class Connection;
    Query(std::shared_ptr<dbbackend::Cursor> cursor, QString sql);
    int checkedIndex(const QString& name) const;
    void checkIndex(int index) const
    {
        if (index < 0 || index >= m_fieldCount) [[unlikely]]
            refuseIndex(index);
    }
    [[noreturn]] void refuseIndex(int index) const;

    std::shared_ptr<dbbackend::Cursor> m_cursor;
    int m_fieldCount = 0; // the cursor's, which does not change: read once for every value's check
    // Upper-case field name -> position, built on the first look-up by name: most reads take
    // their fields by position.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
    // Names written as literals, as most are, found again by where their text lies: a loop over
    // many rows looks each one up once.
    struct LiteralName
    {
        const QChar* text;
        qsizetype size;
        int index;
    };
    mutable std::vector<LiteralName> m_literals;
    QString m_sql;
};

// The program's one database connection. Values reach SQL only as bound parameters, '?' or
// ':name', taken in the order the placeholders stand in the text; a statement that fails throws
// EZSQLException. Outside an explicit transaction every statement commits by itself; explicit
// transactions are read committed. Statements are prepared once per SQL text and run again with
// new values; a statement is reset as soon as its rows are read (or its Query is gone), so no
// cursor or read lock outlives its use.
class Connection
{
public:
    explicit Connection(QString name = QStringLiteral("ZConnection1"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws EZDatabaseError when the server cannot be reached or the protocol has no driver.
    // A SQLite file is first looked at without being opened for writing (its header, and the
    // tables of a database made before the header carried this system's mark): one that is not
    // this system's (another program's database, an empty file, no database at all) is refused,
    // kind NotThisSystem, and left byte for byte as it was, with nothing made beside it. One that this process may not
    // change (the file or its folder cannot be written) is opened for reading only: it makes no file
    // beside the database and sees every commit of the desks that write, or it is refused, kind
    // Unreadable, with a message naming what the account needs. Each statement of such a desk is a
    // read of its own: two statements may see two states.
    // Opening changes nothing in the file but its journal mode (to WAL, where it is not yet).
    void open(const ConnectionParams& params);
    // For tests: run by a desk that may only read a SQLite file as it stands each time it has taken
    // the state of the file and not yet read it, at opening and at every opening again; another
    // desk's commit there must be seen. Set before open().
    void setBeforeFirstReadForTests(std::function<void()> seam) { m_beforeFirstRead = std::move(seam); }
    // On SQLite, writes this system's mark (the application id) into a database made before its
    // files carried it, waiting for the write lock like any write; nothing where the mark is there,
    // on a database open for reading only, or on another server.
    void markAsThisSystems();
    void close();
    bool isOpen() const;
    const ConnectionParams& params() const { return m_params; }
    QString protocol() const { return m_params.protocol; }
    Dialect dialect() const { return m_dialect; }

    // Runs a statement that returns no rows; the number of rows it changed. Outside a transaction,
    // a connection lost at the statement's own commit is ConnectionLostAtCommit.
    int exec(const QString& sql, const QVariantList& params = {});
    Query query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // How the server would run a read: SQLite's query plan, its steps joined by "; ", or Firebird's
    // PLAN; empty where the server does not tell. Runs nothing. For tests of which index a read uses.
    QString plan(const QString& sql, const QVariantList& params = {});

    void startTransaction();
    // A connection lost during the commit is thrown as an EZDatabaseError of kind
    // ConnectionLostAtCommit, whose whatToCheck() is the caller's sentence naming what it was saving
    // and what to look at before saving it again (empty: the error handler's general advice): the
    // server may have committed before its answer was lost. The transaction is over then, committed
    // or dropped with the connection, so a rollback after it does nothing: no cleanup can replace
    // that error with one saying that nothing was saved.
    void commit(const QString& whatToCheck = {});
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // A read-only transaction in which every statement sees one state of the database, the one at
    // its start, whatever other connections commit meanwhile: on Firebird a concurrency read-only
    // transaction, on SQLite a read transaction begun at once (it takes no write lock and keeps no
    // other desk from writing). Allowed on a connection open for reading only. It counts as
    // guarded (transactionGuarded()): the run that started it ends it, by commit or rollback.
    void startReadSnapshot();
    bool inReadSnapshot() const { return m_inTransaction && m_snapshot; }
    // Hands the connection to the calling thread: from now on only that thread may use it. For a
    // reading connection lent to a worker thread and given back; never while another thread uses it.
    void moveToCurrentThread();
    // Opened for reading only: a transaction is refused, kind ReadOnly, with ReadOnlyMessage().
    bool isReadOnly() const { return m_readOnly; }
    QString readOnlyMessage() const;
    // Whether the open transaction belongs to a Transaction guard that is still alive: the operation
    // that opened it is under way further up the stack (a long run letting events through) and
    // ends it itself, by commit or by the guard's rollback.
    bool transactionGuarded() const { return m_inTransaction && m_guarded; }

    // Statements run through exec, query and scalar since the connection was created; for
    // measuring how many statements an operation costs.
    qint64 statementCount() const { return m_statementCount; }
    // Commits that succeeded since the connection was created, and the wall time spent inside all
    // the commits tried (a failed one included): what a run waited for the server's durable write.
    qint64 commitCount() const { return m_commitCount; }
    double commitSeconds() const { return double(m_commitNanoseconds) * 1e-9; }
    // Statements prepared and held by the connection: kept for the next run of the same text, or
    // in use by a Query still being read. None once the connection is closed.
    int preparedStatementCount() const;

    // Creates an empty database: a SQLite file, or a Firebird file through the client library.
    // Throws EZDatabaseError when it cannot, or when a file of that name exists (even one of 0
    // bytes: what is there is never replaced).
    static void createDatabase(const ConnectionParams& params);

private:
    std::unique_ptr<dbbackend::Backend> openSqliteFile(const ConnectionParams& params, bool& readOnly) const;
    friend class Transaction;

    std::unique_ptr<dbbackend::Cursor> run(const QString& sql, const QVariantList& params, int& rowsAffected);
    void checkThread() const;

    QString m_name;
    std::unique_ptr<dbbackend::Backend> m_backend;
    ConnectionParams m_params;
    Dialect m_dialect = Dialect::Other;
    bool m_inTransaction = false;
    bool m_readOnly = false;
    bool m_guarded = false;
    bool m_snapshot = false;
    qint64 m_statementCount = 0;
    qint64 m_commitCount = 0;
    qint64 m_commitNanoseconds = 0;
    QThread* m_thread = nullptr;
    std::function<void()> m_beforeFirstRead;
};

// The statements of a named savepoint in a server's dialect. SQL Server and Oracle have no release:
// there a savepoint stays until its transaction ends, and a later one of the same name hides it.
struct SavepointStatements
{
    QString set;
    QString rollbackTo;
    QString release; // empty where the server has none
    bool operator==(const SavepointStatements&) const = default;
};
SavepointStatements savepointStatements(Dialect dialect, const QString& name);

// A savepoint inside the open transaction, for one part of a larger write that may fail alone:
// on leaving the scope the part is undone unless release() succeeded; the transaction stays open.
// Throws EZSQLException when no transaction is open.
class Savepoint
{
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    Connection& m_connection;
    bool m_open = true;
};

// Holds a transaction for a scope: rolls it back unless commit() succeeded. Guards do not nest:
// starting one while a transaction is open throws, so that no write silently joins another.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Connection::commit: whatToCheck names what may have been saved when the commit is lost.
    void commit(const QString& whatToCheck = {});

private:
    Connection& m_connection;
    bool m_open = true;
};
