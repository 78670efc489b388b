#pragma once

#include <QString>

#include <stdexcept>

// A statement that the server refused. The application-wide handler treats exactly this class
// (not classes derived from it) as a database error.
class EZSQLException : public std::runtime_error
{
public:
    EZSQLException(const QString& message, const QString& sql = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_sql(sql)
    {
    }
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

// The connection itself failed (opening it, a transaction call).
class EZDatabaseError : public std::runtime_error
{
public:
    explicit EZDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The message of any exception as text, for the error handler and for forms that list failures.
inline QString exceptionText(const std::exception& e)
{
    if (auto* s = dynamic_cast<const EZSQLException*>(&e))
        return s->message();
    if (auto* d = dynamic_cast<const EZDatabaseError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}
