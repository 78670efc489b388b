#include "platform/Connection.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QThread>

#include <ibase.h>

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

} // namespace

Dialect dialectForProtocol(const QString& protocol)
{
    const QString p = protocol.trimmed().toLower();
    if (p.startsWith(QLatin1String("firebird")))
        return Dialect::Firebird;
    if (p == QLatin1String("mssql"))
        return Dialect::SqlServer;
    if (p == QLatin1String("oracle"))
        return Dialect::Oracle;
    if (p == QLatin1String("sqlite"))
        return Dialect::Sqlite;
    return Dialect::Other;
}

QVariant sqlDate(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

// ---- Query

Query::Query(QSqlQuery q, bool trimCharFields)
    : m_query(std::move(q))
    , m_record(m_query.record())
{
    // Firebird reports CHAR as SQL_TEXT, with the low bit set for a nullable column.
    m_trim.resize(m_record.count());
    for (int i = 0; i < m_record.count(); ++i)
        m_trim[i] = trimCharFields && (m_record.field(i).typeID() & ~1) == SQL_TEXT;
}

QVariant Query::fieldValue(int index) const
{
    QVariant v = m_query.value(index);
    if (m_trim[index] && !v.isNull()) {
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
        return s;
    }
    return v;
}

bool Query::next()
{
    return m_query.next();
}

int Query::fieldCount() const
{
    return m_record.count();
}

QString Query::fieldName(int index) const
{
    return m_record.fieldName(index);
}

int Query::indexOf(const QString& name) const
{
    return m_record.indexOf(name);
}

int Query::checkedIndex(const QString& name) const
{
    const int i = m_record.indexOf(name);
    if (i < 0)
        throw EZSQLException(QStringLiteral("Campo %1 não encontrado").arg(name), m_query.lastQuery());
    return i;
}

QVariant Query::value(int index) const
{
    if (index < 0 || index >= m_record.count())
        throw EZSQLException(QStringLiteral("Campo de índice %1 não encontrado").arg(index), m_query.lastQuery());
    return fieldValue(index);
}

QVariant Query::value(const QString& name) const
{
    return fieldValue(checkedIndex(name));
}

QString Query::asText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QDate Query::asDate(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// ---- Connection

Connection::Connection(QString name)
    : m_name(std::move(name))
    , m_thread(QThread::currentThread())
{
}

Connection::~Connection()
{
    close();
}

void Connection::checkThread() const
{
    // One connection on the GUI thread; a worker must open its own.
    Q_ASSERT(m_thread == QThread::currentThread());
}

void Connection::open(const ConnectionParams& params)
{
    checkThread();
    close();
    m_params = params;
    m_dialect = dialectForProtocol(params.protocol);
    QString driver;
    switch (m_dialect) {
    case Dialect::Sqlite:
        driver = QStringLiteral("QSQLITE");
        break;
    case Dialect::Firebird:
        driver = QStringLiteral("QIBASE");
        break;
    case Dialect::SqlServer:
        driver = QStringLiteral("QODBC");
        break;
    case Dialect::Oracle:
    case Dialect::Other:
        throw EZDatabaseError(QStringLiteral("Protocolo sem driver de banco de dados: %1").arg(params.protocol));
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw EZDatabaseError(QStringLiteral("Driver %1 não disponível").arg(driver));
    if (m_dialect == Dialect::Sqlite && !QFileInfo::exists(params.database))
        throw EZDatabaseError(QStringLiteral("Banco de dados não encontrado: %1").arg(params.database));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        switch (m_dialect) {
        case Dialect::Sqlite:
            db.setDatabaseName(params.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            break;
        case Dialect::Firebird:
            // An empty host opens the file through the embedded engine.
            db.setDatabaseName(params.database);
            if (!params.host.isEmpty())
                db.setHostName(params.host);
            if (params.port > 0)
                db.setPort(params.port);
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            break;
        default:
            db.setDatabaseName(odbcConnectString(params));
            break;
        }
        db.setUserName(params.user.isEmpty() && m_dialect == Dialect::Firebird ? QStringLiteral("SYSDBA")
                                                                               : params.user);
        db.setPassword(params.password);
        if (!db.open()) {
            const QString err = sqlErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw EZDatabaseError(err);
        }
    }
    if (m_dialect == Dialect::Sqlite) {
        // A committed posting must survive a crash or a power loss; WAL keeps commits cheap.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    }
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    m_inTransaction = false;
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QVariant Connection::bindable(const QVariant& v) const
{
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        // Exact decimal text: the servers convert it to their numeric type without a detour
        // through binary floating point.
        if (m_dialect == Dialect::Sqlite)
            return c.toDouble();
        return c.toText(4);
    }
    return v;
}

QSqlQuery Connection::prepared(const QString& sql, const QVariantList& params)
{
    checkThread();
    if (!isOpen())
        throw EZSQLException(QStringLiteral("Conexão com o banco de dados não está aberta"), sql);
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        throw EZSQLException(sqlErrorText(q.lastError()), sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec())
        throw EZSQLException(sqlErrorText(q.lastError()), sql);
    return q;
}

int Connection::exec(const QString& sql, const QVariantList& params)
{
    if (params.isEmpty() && m_dialect == Dialect::Sqlite && sql.startsWith(QLatin1String("PRAGMA"))) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            throw EZSQLException(sqlErrorText(q.lastError()), sql);
        return 0;
    }
    QSqlQuery q = prepared(sql, params);
    return q.numRowsAffected();
}

Query Connection::query(const QString& sql, const QVariantList& params)
{
    return Query(prepared(sql, params), m_dialect == Dialect::Firebird);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Query q = query(sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

void Connection::startTransaction()
{
    checkThread();
    if (m_inTransaction)
        throw EZDatabaseError(QStringLiteral("Já existe uma transação aberta"));
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        throw EZDatabaseError(sqlErrorText(db.lastError()));
    m_inTransaction = true;
}

void Connection::commit()
{
    checkThread();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!m_inTransaction)
        throw EZDatabaseError(QStringLiteral("Nenhuma transação aberta"));
    if (!db.commit())
        throw EZDatabaseError(sqlErrorText(db.lastError()));
    m_inTransaction = false;
}

void Connection::rollback()
{
    checkThread();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.rollback())
        throw EZDatabaseError(sqlErrorText(db.lastError()));
}

void Connection::createDatabase(const ConnectionParams& params)
{
    if (QFileInfo::exists(params.database))
        throw EZDatabaseError(QStringLiteral("O banco de dados já existe: %1").arg(params.database));
    switch (dialectForProtocol(params.protocol)) {
    case Dialect::Sqlite: {
        const QString name = QStringLiteral("contabil-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(params.database);
            const bool ok = db.open();
            const QString err = sqlErrorText(db.lastError());
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            if (!ok || !QFileInfo::exists(params.database))
                throw EZDatabaseError(err.isEmpty() ? QStringLiteral("Não foi possível criar %1").arg(params.database)
                                                    : err);
        }
        return;
    }
    case Dialect::Firebird: {
        QString target = params.database;
        if (!params.host.isEmpty())
            target = params.host + (params.port > 0 ? QStringLiteral("/%1").arg(params.port) : QString()) +
                QLatin1Char(':') + params.database;
        const QString user = params.user.isEmpty() ? QStringLiteral("SYSDBA") : params.user;
        auto quoted = [](QString s) {
            return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        };
        // DDL takes no parameters: the file name, user and password are quoted literals.
        QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(target), quoted(user));
        if (!params.password.isEmpty())
            sql += QStringLiteral(" PASSWORD %1").arg(quoted(params.password));
        sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");
        const QByteArray text = sql.toUtf8();
        ISC_STATUS_ARRAY status {};
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
            char buffer[512];
            const ISC_STATUS* p = status;
            QString msg;
            while (fb_interpret(buffer, sizeof buffer, &p))
                msg += (msg.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromLocal8Bit(buffer);
            throw EZDatabaseError(msg);
        }
        isc_detach_database(status, &db);
        return;
    }
    default:
        throw EZDatabaseError(
            QStringLiteral("Criação de banco de dados não suportada para o protocolo %1").arg(params.protocol));
    }
}

// ---- Transaction

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.startTransaction();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // The rollback of a failed operation must not hide the failure that got us here.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_open = false;
}
