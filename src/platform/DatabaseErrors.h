#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

// What a server's refusal means to a writer that can act on it rather than show it.
enum class DatabaseErrorKind {
    Other,
    // Another transaction holds or has just changed the rows (update conflict, deadlock, busy or
    // locked database): the whole transaction may be run again.
    Conflict,
    DuplicateKey, // a primary or unique key already stored
    // A wait for rows or for the database's write lock ran out of time (Firebird's lock timeout,
    // SQLite's busy timeout): another user holds them for longer than a write may wait.
    Timeout,
    // The database file is not this system's (another program's, or an empty file): it was left
    // as it was.
    NotThisSystem,
    // The database is open for reading only, or the server or file refuses writes: nothing can be
    // written.
    ReadOnly,
    // The database may only be read by this account, and cannot be read as it stands without files
    // beside it that are missing or closed to the account: refused at opening, with a message that
    // names what the account needs.
    Unreadable,
    // A read refused because another desk's commit changed the database file while this desk,
    // which may only read the file as it stands, was reading it: nothing was changed, and the
    // operation may be run again.
    ChangedWhileReading,
    // The disk that holds the database is full (SQLite's SQLITE_FULL, a write refused for want of
    // space): the write did not go through.
    DiskFull,
    // The connection to the server broke (network error, server or database shut down) before the
    // commit: the server drops the open transaction, so nothing of it was stored.
    ConnectionLost,
    // The connection broke while the commit was under way: the server may have committed before its
    // answer was lost, so the work may be stored or not, and must be looked at before it is done again.
    ConnectionLostAtCommit,
};

// A statement that the server refused. The application-wide handler treats exactly this class
// (not classes derived from it) as a database error.
class EZSQLException : public std::runtime_error
{
public:
    EZSQLException(const QString& message, const QString& sql = {}, DatabaseErrorKind kind = DatabaseErrorKind::Other)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_sql(sql)
        , m_kind(kind)
    {
    }
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }
    DatabaseErrorKind kind() const { return m_kind; }

private:
    QString m_message;
    QString m_sql;
    DatabaseErrorKind m_kind;
};

// The connection itself failed (opening it, a transaction call).
class EZDatabaseError : public std::runtime_error
{
public:
    explicit EZDatabaseError(const QString& message,
                             DatabaseErrorKind kind = DatabaseErrorKind::Other,
                             QString whatToCheck = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_kind(kind)
        , m_whatToCheck(std::move(whatToCheck))
    {
    }
    const QString& message() const { return m_message; }
    DatabaseErrorKind kind() const { return m_kind; }
    // For a commit whose outcome is unknown, the sentence that names what the operation was saving
    // and tells the user to look it up before saving it again; empty where the operation names
    // nothing.
    const QString& whatToCheck() const { return m_whatToCheck; }

private:
    QString m_message;
    DatabaseErrorKind m_kind;
    QString m_whatToCheck;
};

// The kind of a database error of either class; Other for any other exception.
inline DatabaseErrorKind databaseErrorKind(const std::exception& e)
{
    if (auto* s = dynamic_cast<const EZSQLException*>(&e))
        return s->kind();
    if (auto* d = dynamic_cast<const EZDatabaseError*>(&e))
        return d->kind();
    return DatabaseErrorKind::Other;
}

// Whether a database error says that the connection went, before or during a commit: every later
// statement on it fails too, so a run that counts or lists its failures ends with this one instead.
inline bool connectionWentAway(const std::exception& e)
{
    const DatabaseErrorKind kind = databaseErrorKind(e);
    return kind == DatabaseErrorKind::ConnectionLost || kind == DatabaseErrorKind::ConnectionLostAtCommit;
}

// EZDatabaseError::whatToCheck() of a database error; empty for any other exception.
inline QString databaseErrorWhatToCheck(const std::exception& e)
{
    if (auto* d = dynamic_cast<const EZDatabaseError*>(&e))
        return d->whatToCheck();
    return {};
}

// The message of any exception as text, for the error handler and for forms that list failures.
inline QString exceptionText(const std::exception& e)
{
    if (auto* s = dynamic_cast<const EZSQLException*>(&e))
        return s->message();
    if (auto* d = dynamic_cast<const EZDatabaseError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}
