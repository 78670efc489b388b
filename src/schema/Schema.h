#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// Column types in the terms of the upgrade script (Oracle's), rendered per server.
enum class Type { Char, Varchar, Number, Date, Blob };

struct Column
{
    QString name;
    Type type = Type::Char;
    int size = 0;  // characters, or precision of a number
    int scale = 0; // decimals of a number
    bool notNull = false;
    bool operator==(const Column&) const = default;
};

struct Table
{
    QString name;
    QList<Column> columns; // in the order positional INSERTs rely on
    QStringList primaryKey;
    bool operator==(const Table&) const = default;
};

struct Index
{
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    bool operator==(const Index&) const = default;
};

// The tables that exist before the upgrade script runs: the system's own base tables and the
// other modules' tables it reads and writes, with every column in its binding order.
const QList<Table>& baseTables();
const QList<Index>& baseIndexes();
const Table* findBaseTable(const QString& name);

// The type of one column as the server spells it. The mapping is the upgrade's: DATE becomes
// TIMESTAMP on Firebird and DATETIME on SQL Server; NUMBER(p,0) becomes INTEGER (p > 3) or
// SMALLINT; NUMBER(p,s) becomes NUMERIC(p,s), or MONEY on SQL Server when s is 2.
QString renderType(const Column& column, Dialect dialect);
QString renderCreateTable(const Table& table, Dialect dialect);
// SQLite keeps a text of any length in any column; this constraint makes a text column refuse
// what a server would refuse: more characters than its width (trailing blanks aside, as a server
// drops them from CHAR values).
QString sqliteWidthCheck(const QString& column, int width);
QString renderCreateIndex(const Index& index, Dialect dialect);
// Every statement that creates the base schema, in order.
QStringList baseSchemaStatements(Dialect dialect);

// Creates every base table and index on an empty database, each statement committed by itself.
void createBaseSchema(Connection& connection);

} // namespace schema
