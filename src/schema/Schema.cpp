/*
 * Turns the neutral descriptions of tables and indexes into CREATE statements for one SQL dialect
 * and runs them on a new database. Column types are rendered first, then joined with widths, NOT
 * NULL and the key into a table statement. The rendering functions only build text;
 * createBaseSchema alone touches the database, in the order that baseSchemaStatements returns.
 */
#include "schema/Schema.h"

namespace schema {

QString renderType(const Column& c, Dialect dialect)
{
    switch (c.type) {
    case Type::Char:
        // SQLite does not pad CHAR values; RTRIM collation makes comparisons ignore trailing
        // blanks as the other servers do for CHAR columns.
        if (dialect == Dialect::Sqlite)
            return QStringLiteral("CHAR(%1) COLLATE RTRIM").arg(c.size);
        return QStringLiteral("CHAR(%1)").arg(c.size);
    case Type::Varchar:
        if (dialect == Dialect::Oracle)
            return QStringLiteral("VARCHAR2(%1)").arg(c.size);
        if (dialect == Dialect::Sqlite)
            return QStringLiteral("VARCHAR(%1) COLLATE RTRIM").arg(c.size);
        return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case Type::Number:
        switch (dialect) {
        case Dialect::Firebird:
        case Dialect::SqlServer:
            // The digit count only picks the integer type: size 3 gives SMALLINT, size 4 gives
            // INTEGER.
            if (c.scale < 1)
                return c.size > 3 ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
            // MONEY takes no precision, so the size is dropped. Any other scale above zero stays
            // NUMERIC with its own figures.
            if (dialect == Dialect::SqlServer && c.scale == 2)
                return QStringLiteral("MONEY");
            return QStringLiteral("NUMERIC(%1,%2)").arg(c.size).arg(c.scale);
        case Dialect::Sqlite:
            return c.scale < 1 ? QStringLiteral("INTEGER") : QStringLiteral("NUMERIC(%1,%2)").arg(c.size).arg(c.scale);
        default:
            return QStringLiteral("NUMBER(%1,%2)").arg(c.size).arg(c.scale);
        }
    case Type::Date:
        switch (dialect) {
        case Dialect::Firebird:
            return QStringLiteral("TIMESTAMP");
        case Dialect::SqlServer:
            return QStringLiteral("DATETIME");
        default:
            return QStringLiteral("DATE");
        }
    case Type::Blob:
        switch (dialect) {
        case Dialect::SqlServer:
            return QStringLiteral("VARBINARY(MAX)");
        case Dialect::Firebird:
            return QStringLiteral("BLOB SUB_TYPE 0");
        default:
            return QStringLiteral("BLOB");
        }
    }
    return {};
}

QString sqliteWidthCheck(const QString& column, int width)
{
    // With width 3, "AB" followed by blanks passes and "ABCD" is refused. NULL passes too, since a
    // CHECK fails only when its condition is false.
    return QStringLiteral("CHECK (length(rtrim(%1)) <= %2)").arg(column).arg(width);
}

QString renderCreateTable(const Table& t, Dialect dialect)
{
    QStringList parts;
    for (const Column& c : t.columns) {
        QString line = c.name + QLatin1Char(' ') + renderType(c, dialect);
        if (dialect == Dialect::Sqlite && (c.type == Type::Char || c.type == Type::Varchar))
            line += QLatin1Char(' ') + sqliteWidthCheck(c.name, c.size);
        // Key columns are NOT NULL on every server (Firebird and SQL Server require it).
        if (c.notNull || t.primaryKey.contains(c.name))
            line += QLatin1String(" NOT NULL");
        parts << line;
    }
    if (!t.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QLatin1Char(',')));
    return QStringLiteral("CREATE TABLE %1 (\n  %2)").arg(t.name, parts.join(QLatin1String(",\n  ")));
}

QString renderCreateIndex(const Index& i, Dialect)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table, i.columns.join(QLatin1Char(',')));
}

QStringList baseSchemaStatements(Dialect dialect)
{
    QStringList out;
    // Tables come before indexes because an index can only be created on a table that exists.
    for (const Table& t : baseTables())
        out << renderCreateTable(t, dialect);
    for (const Index& i : baseIndexes())
        out << renderCreateIndex(i, dialect);
    return out;
}

// Ignores case and returns nullptr for an unknown name. The pointer refers to an element of the
// list behind baseTables(), so the caller must not delete it.
const Table* findBaseTable(const QString& name)
{
    for (const Table& t : baseTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

void createBaseSchema(Connection& connection)
{
    // Tables created before a failing statement stay in place, and the statements have no IF NOT
    // EXISTS, so a second run needs an empty database again.
    for (const QString& sql : baseSchemaStatements(connection.dialect())) {
        Transaction tx(connection);
        connection.exec(sql);
        tx.commit();
    }
}

} // namespace schema
