#include "platform/ConnectionBackend.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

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

// SQL Server's error numbers that say what kind of refusal an error is.
DatabaseErrorKind sqlErrorKind(const QSqlError& e)
{
    bool ok = false;
    switch (e.nativeErrorCode().toInt(&ok)) {
    case 1205: // chosen as a deadlock victim
    case 1222: // lock request time out
        return DatabaseErrorKind::Conflict;
    case 2601:
    case 2627:
        return DatabaseErrorKind::DuplicateKey;
    default:
        return DatabaseErrorKind::Other;
    }
}

QString odbcConnectString(const ConnectionParams& p)
{
    QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;TDS_Version=7.3;ClientCharset=UTF-8;")
                    .arg(p.host, p.database);
    if (p.port > 0)
        s += QStringLiteral("PORT=%1;").arg(p.port);
    return s;
}

class QtSqlBackend;

// The rows of a SELECT, read through the backend's prepared statement, which goes back to the
// backend once the rows are read or the cursor is gone.
class QtSqlCursor : public Cursor
{
public:
    QtSqlCursor(QtSqlBackend* owner, QString sql, std::unique_ptr<QSqlQuery> query);
    ~QtSqlCursor() override { finish(); }
    bool next() override;
    int fieldCount() const override { return m_record.count(); }
    QString fieldName(int index) const override { return m_record.fieldName(index); }
    QVariant value(int index) const override { return m_query ? m_query->value(index) : QVariant(); }
    // Resets the statement and hands it back; called by the backend before it closes.
    void finish();

    QtSqlBackend* m_owner; // null once finished
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
    QSqlRecord m_record;
};

class QtSqlBackend : public Backend
{
public:
    explicit QtSqlBackend(QString name)
        : m_name(std::move(name))
    {
    }
    ~QtSqlBackend() override { close(); }

    void open(const ConnectionParams& params) override
    {
        const QString driver = QStringLiteral("QODBC");
        if (!QSqlDatabase::isDriverAvailable(driver))
            throw EZDatabaseError(QStringLiteral("Driver %1 não disponível").arg(driver));
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        db.setDatabaseName(odbcConnectString(params));
        db.setUserName(params.user);
        db.setPassword(params.password);
        if (!db.open()) {
            const QString err = sqlErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw EZDatabaseError(err);
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    }

    void close() override
    {
        // Every statement is finalised before the driver goes.
        while (!m_cursors.empty())
            m_cursors.back()->finish();
        m_cache.clear();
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
        const bool schema = isSchemaStatement(sql);
        if (schema)
            m_cache.clear();
        std::unique_ptr<QSqlQuery> q = schema ? nullptr : m_cache.take(sql);
        if (!q) {
            q = std::make_unique<QSqlQuery>(db());
            q->setForwardOnly(true);
            // Exact decimal text for scaled numbers; Currency reads it without a floating detour.
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q->prepare(sql))
                throw EZSQLException(sqlErrorText(q->lastError()), sql, sqlErrorKind(q->lastError()));
        }
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, bindable(params[i]));
        if (!q->exec()) {
            const QString err = sqlErrorText(q->lastError());
            const DatabaseErrorKind kind = sqlErrorKind(q->lastError());
            release(sql, std::move(q), !schema);
            throw EZSQLException(err, sql, kind);
        }
        if (q->isSelect())
            return std::make_unique<QtSqlCursor>(this, sql, std::move(q));
        rowsAffected = q->numRowsAffected();
        release(sql, std::move(q), !schema);
        return std::make_unique<QtSqlCursor>(nullptr, sql, nullptr);
    }

    void begin() override
    {
        if (!db().transaction())
            throw EZDatabaseError(sqlErrorText(db().lastError()), sqlErrorKind(db().lastError()));
    }
    // SQL Server gives a snapshot only to a database that allows snapshot isolation, which this
    // system does not set: the run reads in one ordinary transaction.
    void beginReadSnapshot() override { begin(); }
    void commit() override
    {
        if (!db().commit())
            throw EZDatabaseError(sqlErrorText(db().lastError()), sqlErrorKind(db().lastError()));
    }
    void rollback() override
    {
        if (!db().rollback())
            throw EZDatabaseError(sqlErrorText(db().lastError()), sqlErrorKind(db().lastError()));
    }

    int preparedStatementCount() const override { return m_cache.size() + static_cast<int>(m_cursors.size()); }

    // A statement done with: reset (its read lock released) and kept for the next run of its text.
    void release(const QString& sql, std::unique_ptr<QSqlQuery> q, bool keep)
    {
        q->finish();
        if (keep)
            m_cache.give(sql, std::move(q));
    }

    std::vector<QtSqlCursor*> m_cursors; // open cursors, finished before the connection closes

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    static QVariant bindable(const QVariant& v)
    {
        // SQL Server converts the exact text to its type.
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toText(4);
        return v;
    }

    QString m_name;
    StatementCache<std::unique_ptr<QSqlQuery>> m_cache;
};

QtSqlCursor::QtSqlCursor(QtSqlBackend* owner, QString sql, std::unique_ptr<QSqlQuery> query)
    : m_owner(owner)
    , m_sql(std::move(sql))
    , m_query(std::move(query))
{
    if (m_query)
        m_record = m_query->record();
    if (m_owner)
        m_owner->m_cursors.push_back(this);
}

bool QtSqlCursor::next()
{
    if (!m_query)
        return false;
    if (m_query->next())
        return true;
    finish();
    return false;
}

void QtSqlCursor::finish()
{
    if (!m_owner) {
        m_query.reset();
        return;
    }
    QtSqlBackend* owner = m_owner;
    m_owner = nullptr;
    std::erase(owner->m_cursors, this);
    owner->release(m_sql, std::move(m_query), !isSchemaStatement(m_sql));
}

} // namespace

std::unique_ptr<Backend> makeQtSqlBackend(const QString& connectionName)
{
    return std::make_unique<QtSqlBackend>(connectionName);
}

} // namespace dbbackend
