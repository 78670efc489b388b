#pragma once

#include "platform/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The database kind of this test run: CONTABIL_TEST_DB=sqlite (the default) or firebird.
Dialect testDialect();
QString testDialectName();

// A fresh database for one test, in a temporary folder, with the base schema already created.
// The schema is built once per kind and schema version and copied for every test, so that a
// test pays for a file copy rather than for the DDL.
class TestDatabase
{
public:
    explicit TestDatabase(bool withBaseSchema = true);
    ~TestDatabase();

    Connection& connection() { return *m_connection; }
    const ConnectionParams& params() const { return m_params; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    std::unique_ptr<Connection> m_connection;
};

// Parameters of a database file that does not exist yet, in the given folder.
ConnectionParams newDatabaseParams(const QString& folder, const QString& baseName);

} // namespace testsupport
