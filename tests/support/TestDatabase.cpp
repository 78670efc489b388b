/*
 * Gives each test its own database file by copying a prebuilt template instead of running the DDL
 * again. A TestDatabase takes a path in its temporary folder, has schemaTemplate find or build the
 * template for the wanted level, copies that file and opens a connection on the copy; the empty
 * level creates a bare database instead. CONTABIL_TEST_DB selects the engine, and with it the
 * dialect, the file extension and the template. Templates stay in a shared folder under the
 * system's temporary path, where later runs and other processes find them again.
 */
#include "support/TestDatabase.h"

#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeScript.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <ibase.h>

namespace testsupport {

namespace {

// Incremented before use, so the connections of one process are named test-1, test-2 and so on,
// and two databases alive together never share a name.
int g_connectionCounter = 0;

QString templateFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/contabil-test-templates");
    QDir().mkpath(folder);
    return folder;
}

QString extensionFor(Dialect d)
{
    return d == Dialect::Firebird ? QStringLiteral(".fdb") : QStringLiteral(".db");
}

// The template file for the current schema: created once, under a temporary name renamed into
// place, so that tests running in parallel never see a half-built one.
QString schemaTemplate(SchemaLevel level)
{
    const Dialect d = testDialect();
    // This text is gathered only to be hashed: a changed statement gives another file name, so a
    // template built from older DDL is no longer picked up.
    QByteArray ddl = schema::baseSchemaStatements(d).join(QLatin1Char(';')).toUtf8();
    if (level == SchemaLevel::Complete)
        for (const QStringList& statement : schema::collectStatements(schema::upgradeScriptLines()))
            ddl += schema::statementSql(statement, testDialectName()).toUtf8();
    if (level == SchemaLevel::Complete)
        for (const schema::Table& table : schema::reshapedWorkTables())
            ddl += schema::renderCreateTable(table, d).toUtf8();
    if (level == SchemaLevel::Complete) {
        ddl += schema::sourceLinkKeySql(d).toUtf8();
        for (const schema::LaterIndex& index : schema::laterIndexes())
            ddl += schema::laterIndexSql(index).toUtf8();
    }
    // Not SQL, just a marker in the hash input that ties the name to the forced-writes setting
    // applied to the file below.
    if (d == Dialect::Firebird)
        ddl += "forced writes off";
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(ddl, QCryptographicHash::Sha1).toHex().left(12));
    const QString prefix = level == SchemaLevel::Complete ? QStringLiteral("/complete-") : QStringLiteral("/base-");
    const QString path = templateFolder() + prefix + hash + extensionFor(d);
    if (QFile::exists(path))
        return path;
    // The process id keeps parallel builders on separate files; the remove clears what an
    // interrupted process with the same id may have left.
    const QString building = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    ConnectionParams p;
    p.protocol = testDialectName();
    p.database = building;
    Connection::createDatabase(p);
    {
        Connection c(QStringLiteral("template-builder"));
        c.open(p);
        if (level == SchemaLevel::Complete)
            schema::createCompleteSchema(c);
        else
            schema::createBaseSchema(c);
        // The connection has to be closed before the steps below, since switching forced writes
        // needs a file without attachments and the rename must move a finished one.
        c.close();
    }
    // The copies take the file alone: the -wal and -shm files its connection kept go.
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    if (d == Dialect::Firebird)
        setFirebirdForcedWrites(building, false);
    // QFile::rename does not overwrite, so whoever comes second fails here, drops its own build
    // and returns the path of the file already in place.
    if (!QFile::rename(building, path))
        QFile::remove(building); // another test built it first
    return path;
}

} // namespace

Dialect testDialect()
{
    return dialectForProtocol(testDialectName());
}

QString testDialectName()
{
    // Case and surrounding blanks don't matter, so " Firebird " selects Firebird; an unset
    // variable or any other value falls through to SQLite.
    const QString v = qEnvironmentVariable("CONTABIL_TEST_DB").trimmed().toLower();
    if (v == QLatin1String("firebird"))
        return QStringLiteral("firebird-2.0");
    return QStringLiteral("sqlite");
}

namespace {

// Attaches to a Firebird file alone with one switch of its header set, and lets go at once.
void setFirebirdSwitch(const QString& path, char tag, bool on, const char* what)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // Each entry is a tag, one length byte and the value, so a value must fit a one-byte length:
    // the user name goes in as its tag, 6, SYSDBA.
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), "SYSDBA");
    add(tag, QByteArray(1, on ? '\1' : '\0'));
    ISC_STATUS_ARRAY status {};
    isc_db_handle db = 0;
    const QByteArray file = QFile::encodeName(path);
    // Attaching with the tag in the buffer is what applies the switch; a nonzero result means the
    // attach failed and there is no handle to detach.
    if (isc_attach_database(status, 0, file.constData(), &db, static_cast<short>(dpb.size()), dpb.constData())) {
        const ISC_STATUS* p = status;
        char buffer[512];
        QByteArray message = QByteArray("cannot set the ") + what + " of " + file + ":";
        // fb_interpret moves p along the status vector and returns 0 at its end, so each round
        // appends one message.
        while (fb_interpret(buffer, sizeof buffer, &p) > 0)
            message += ' ' + QByteArray(buffer);
        throw std::runtime_error(message.toStdString());
    }
    isc_detach_database(status, &db);
}

} // namespace

void setFirebirdForcedWrites(const QString& path, bool on)
{
    setFirebirdSwitch(path, char(isc_dpb_force_write), on, "forced writes");
}

void setFirebirdReadOnly(const QString& path, bool on)
{
    setFirebirdSwitch(path, char(isc_dpb_set_db_readonly), on, "read-only mode");
}

ConnectionParams newDatabaseParams(const QString& folder, const QString& baseName)
{
    ConnectionParams p;
    p.protocol = testDialectName();
    p.database = folder + QLatin1Char('/') + baseName + extensionFor(testDialect());
    return p;
}

TestDatabase::TestDatabase(bool withSchema)
    : TestDatabase(withSchema ? SchemaLevel::Complete : SchemaLevel::Empty)
{
}

TestDatabase::TestDatabase(SchemaLevel level)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_params = newDatabaseParams(m_dir.path(), QStringLiteral("test"));
    if (level != SchemaLevel::Empty) {
        if (!QFile::copy(schemaTemplate(level), m_params.database))
            throw std::runtime_error("cannot copy the schema template");
        // QFile::copy carries the template's permissions over, so the owner's read and write
        // access is set explicitly before the test writes to the copy.
        QFile::setPermissions(m_params.database, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        Connection::createDatabase(m_params);
    }
    m_connection = std::make_unique<Connection>(QStringLiteral("test-%1").arg(++g_connectionCounter));
    m_connection->open(m_params);
}

TestDatabase::~TestDatabase()
{
    // The connection must be gone before m_dir is destroyed, because that removes the folder with
    // the database file in it.
    m_connection.reset();
}

} // namespace testsupport
