#pragma once

#include "platform/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The database kind of this test run: CONTABIL_TEST_DB=sqlite (the default) or firebird.
Dialect testDialect();
QString testDialectName();

// What a fresh test database holds: nothing, the base tables alone (a database as it was before
// the upgrade script ever ran), or the complete schema that every new database gets.
enum class SchemaLevel { Empty, BaseOnly, Complete };

// A fresh database for one test, in a temporary folder, with the complete schema already created.
// The schema is built once per kind, level and schema version and copied for every test, so that
// a test pays for a file copy rather than for the DDL. A Firebird copy has forced writes off: the
// file is thrown away after the test, and the synchronous page writes made the Firebird tests about
// five times slower. Databases the program creates itself keep the engine's default.
class TestDatabase
{
public:
    // true: the complete schema; false: an empty database.
    explicit TestDatabase(bool withSchema = true);
    explicit TestDatabase(SchemaLevel level);
    ~TestDatabase();

    Connection& connection() { return *m_connection; }
    const ConnectionParams& params() const { return m_params; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    std::unique_ptr<Connection> m_connection;
};

// Turns the forced (synchronous) writes of a Firebird database file on or off; no attachment may be
// open. Throws on failure.
void setFirebirdForcedWrites(const QString& path, bool on);
// Makes a Firebird database file read-only (every write refused by the engine) or writable again; no
// attachment may be open. Throws on failure.
void setFirebirdReadOnly(const QString& path, bool on);

// Parameters of a database file that does not exist yet, in the given folder.
ConnectionParams newDatabaseParams(const QString& folder, const QString& baseName);

} // namespace testsupport
