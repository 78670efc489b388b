#include "platform/ConnectionBackend.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dbbackend {

namespace {

QString sqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + QLatin1String(": ") + t;
    return t;
}

QString odbcConnectString(const ConnectionParams& p)
{
    QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;TDS_Version=7.3;ClientCharset=UTF-8;")
                    .arg(p.host, p.database);
    if (p.port > 0)
        s += QStringLiteral("PORT=%1;").arg(p.port);
    return s;
}

class QtSqlCursor : public Cursor
{
public:
    explicit QtSqlCursor(QSqlQuery q)
        : m_query(std::move(q))
        , m_record(m_query.record())
    {
    }
    bool next() override { return m_query.isSelect() && m_query.next(); }
    int fieldCount() const override { return m_record.count(); }
    QString fieldName(int index) const override { return m_record.fieldName(index); }
    QVariant value(int index) const override { return m_query.value(index); }

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
};

class QtSqlBackend : public Backend
{
public:
    QtSqlBackend(QString name, Dialect dialect)
        : m_name(std::move(name))
        , m_dialect(dialect)
    {
    }
    ~QtSqlBackend() override { close(); }

    void open(const ConnectionParams& params) override
    {
        const QString driver = m_dialect == Dialect::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC");
        if (!QSqlDatabase::isDriverAvailable(driver))
            throw EZDatabaseError(QStringLiteral("Driver %1 não disponível").arg(driver));
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        if (m_dialect == Dialect::Sqlite) {
            db.setDatabaseName(params.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            db.setDatabaseName(odbcConnectString(params));
            db.setUserName(params.user);
            db.setPassword(params.password);
        }
        if (!db.open()) {
            const QString err = sqlErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw EZDatabaseError(err);
        }
        if (m_dialect == Dialect::SqlServer) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        }
    }

    void close() override
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const override
    {
        return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
    }

    std::unique_ptr<Cursor> execute(const QString& sql, const QVariantList& params, int& rowsAffected) override
    {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        // Exact decimal text for scaled numbers; Currency reads it without a floating detour.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (params.isEmpty()) {
            if (!q.exec(sql))
                throw EZSQLException(sqlErrorText(q.lastError()), sql);
        } else {
            if (!q.prepare(sql))
                throw EZSQLException(sqlErrorText(q.lastError()), sql);
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, bindable(params[i]));
            if (!q.exec())
                throw EZSQLException(sqlErrorText(q.lastError()), sql);
        }
        rowsAffected = q.isSelect() ? 0 : q.numRowsAffected();
        return std::make_unique<QtSqlCursor>(std::move(q));
    }

    void begin() override
    {
        if (!db().transaction())
            throw EZDatabaseError(sqlErrorText(db().lastError()));
    }
    void commit() override
    {
        if (!db().commit())
            throw EZDatabaseError(sqlErrorText(db().lastError()));
    }
    void rollback() override
    {
        if (!db().rollback())
            throw EZDatabaseError(sqlErrorText(db().lastError()));
    }

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    QVariant bindable(const QVariant& v) const
    {
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            const Currency c = v.value<Currency>();
            // SQLite keeps amounts as REAL; SQL Server converts the exact text to its type.
            if (m_dialect == Dialect::Sqlite)
                return c.toDouble();
            return c.toText(4);
        }
        return v;
    }

    QString m_name;
    Dialect m_dialect;
};

} // namespace

std::unique_ptr<Backend> makeQtSqlBackend(const QString& connectionName, Dialect dialect)
{
    return std::make_unique<QtSqlBackend>(connectionName, dialect);
}

void createSqliteDatabase(const QString& path)
{
    const QString name = QStringLiteral("contabil-create");
    QString err;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        err = sqlErrorText(db.lastError());
        if (ok) {
            // Writing the first page makes the file a database, not an empty file.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA user_version = 1"));
            if (!ok)
                err = sqlErrorText(q.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        throw EZDatabaseError(err.isEmpty() ? QStringLiteral("Não foi possível criar %1").arg(path) : err);
}

} // namespace dbbackend
