#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QVariant>

#include <memory>

// What a server's client layer must offer the Connection. Not for use outside platform/.
namespace dbbackend {

// The rows of one executed statement, read forward. Values are ready for Query: NULL is a null
// QVariant, CHAR text has no trailing blanks, scaled numbers are exact decimal text.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual QVariant value(int index) const = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Throws EZDatabaseError.
    virtual void open(const ConnectionParams& params) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Throws EZSQLException. rowsAffected receives the count of changed rows (0 for reads).
    virtual std::unique_ptr<Cursor> execute(const QString& sql, const QVariantList& params, int& rowsAffected) = 0;
    // Throw EZDatabaseError.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// SQLite and SQL Server (ODBC) through Qt's drivers.
std::unique_ptr<Backend> makeQtSqlBackend(const QString& connectionName, Dialect dialect);
// Firebird through its client library: embedded file or server, read committed transactions.
std::unique_ptr<Backend> makeFirebirdBackend();

// New empty databases; throw EZDatabaseError.
void createSqliteDatabase(const QString& path);
void createFirebirdDatabase(const ConnectionParams& params);

} // namespace dbbackend
