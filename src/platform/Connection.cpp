#include "platform/Connection.h"

#include "platform/ConnectionBackend.h"
#include "platform/DateText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <optional>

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

bool databaseFileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && (!info.isFile() || info.size() > 0);
}

QVariant sqlDate(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

bool dbbackend::isSchemaStatement(const QString& sql)
{
    // Runs before every statement: the first word is read in place.
    qsizetype start = 0;
    while (start < sql.size() && sql[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    const QStringView word = QStringView(sql).mid(start, end - start);
    for (const QLatin1StringView keyword : {QLatin1StringView("CREATE"),
                                            QLatin1StringView("ALTER"),
                                            QLatin1StringView("DROP"),
                                            QLatin1StringView("RECREATE")})
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString dbbackend::positionalPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// ---- Query

Query::Query(std::shared_ptr<dbbackend::Cursor> cursor, QString sql)
    : m_cursor(std::move(cursor))
    , m_fieldCount(m_cursor->fieldCount())
    , m_sql(std::move(sql))
{
}

bool Query::next()
{
    return m_cursor->next();
}

int Query::fieldCount() const
{
    return m_fieldCount;
}

QString Query::fieldName(int index) const
{
    return m_cursor->fieldName(index);
}

int Query::indexOf(const QString& name) const
{
    // A literal's text is static: no other name can come to lie there.
    const bool literal = !name.data_ptr().isMutable() && !name.isEmpty();
    if (literal) {
        for (const LiteralName& known : m_literals) {
            if (known.text == name.constData() && known.size == name.size())
                return known.index;
        }
    }
    if (!m_indexed) {
        for (int i = m_cursor->fieldCount() - 1; i >= 0; --i)
            m_index.insert(m_cursor->fieldName(i).toUpper(), i); // the first of equal names wins
        m_indexed = true;
    }
    const int index = m_index.value(name.toUpper(), -1);
    if (literal && m_literals.size() < 64)
        m_literals.push_back({name.constData(), name.size(), index});
    return index;
}

int Query::checkedIndex(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw EZSQLException(QStringLiteral("Campo %1 não encontrado").arg(name), m_sql);
    return i;
}

void Query::refuseIndex(int index) const
{
    throw EZSQLException(QStringLiteral("Campo de índice %1 não encontrado").arg(index), m_sql);
}

QVariant Query::value(int index) const
{
    checkIndex(index);
    return m_cursor->value(index);
}

QString Query::text(int index) const
{
    checkIndex(index);
    return m_cursor->text(index);
}

void Query::textInto(int index, QString& into) const
{
    checkIndex(index);
    m_cursor->textInto(index, into);
}

QDate Query::date(int index) const
{
    checkIndex(index);
    return m_cursor->date(index);
}

qint64 Query::integer(int index) const
{
    checkIndex(index);
    return m_cursor->integer(index);
}

Currency Query::money(int index) const
{
    checkIndex(index);
    return m_cursor->money(index);
}

void Query::amounts(int first, std::span<Currency> out) const
{
    if (out.empty())
        return;
    checkIndex(first);
    checkIndex(first + int(out.size()) - 1);
    m_cursor->amounts(first, out);
}

QString dbbackend::Cursor::text(int index) const
{
    return Query::asText(value(index));
}

void dbbackend::Cursor::textInto(int index, QString& into) const
{
    into = text(index);
}

Currency dbbackend::Cursor::money(int index) const
{
    return Currency::fromVariant(value(index));
}

QDate dbbackend::Cursor::date(int index) const
{
    return Query::asDate(value(index));
}

qint64 dbbackend::Cursor::integer(int index) const
{
    return value(index).toLongLong();
}

void dbbackend::Cursor::amounts(int first, std::span<Currency> out) const
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = money(first + int(i));
}

QVariant Query::value(const QString& name) const
{
    return m_cursor->value(checkedIndex(name));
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
    const QString text = v.toString();
    if (const std::optional<QDate> date = datetext::isoDatePrefix(text.utf16(), text.size()))
        return *date;
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

// ---- Connection

namespace {

QString notThisSystemMessage(const QString& path)
{
    return QStringLiteral("O arquivo %1 não é um banco de dados deste sistema; ele não foi alterado.")
        .arg(QDir::toNativeSeparators(path));
}

// The 100 bytes of a SQLite file's header; nothing when the file does not begin as a SQLite database.
std::optional<QByteArray> sqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic))
        return std::nullopt;
    return header;
}

// The application id in the header (bytes 68 to 71, big-endian).
quint32 sqliteApplicationId(const QByteArray& header)
{
    return quint32(uchar(header[68])) << 24 | quint32(uchar(header[69])) << 16 | quint32(uchar(header[70])) << 8 |
        quint32(uchar(header[71]));
}

// Whether a SQLite file without an application id holds this system's companies' table: a
// database made before the id was written. It is read as a file that cannot change, so that no
// lock or journal file is made beside it.
bool holdsThisSystemsTables(const ConnectionParams& params)
{
    auto look = dbbackend::makeSqliteBackend(dbbackend::SqliteAccess::Immutable);
    try {
        look->open(params);
        int rows = 0;
        std::unique_ptr<dbbackend::Cursor> table = look->execute(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND UPPER(name)='CTBEMPR2'"), {}, rows);
        const bool found = table->next();
        table.reset();
        look->close();
        return found;
    } catch (const std::exception&) {
        return false; // not a database after all ("file is not a database")
    }
}

} // namespace

// Looks at the file before anything may change it, then opens it as it may be opened.
std::unique_ptr<dbbackend::Backend> Connection::openSqliteFile(const ConnectionParams& params, bool& readOnly) const
{
    using dbbackend::SqliteAccess;
    const QFileInfo file(params.database);
    if (!file.exists())
        throw EZDatabaseError(QStringLiteral("Banco de dados não encontrado: %1").arg(params.database));
    const std::optional<QByteArray> header = file.isFile() ? sqliteHeader(params.database) : std::nullopt;
    const quint32 id = header ? sqliteApplicationId(*header) : 0;
    const bool ours =
        header && (id == quint32(dbbackend::SqliteApplicationId) || (id == 0 && holdsThisSystemsTables(params)));
    if (!ours)
        throw EZDatabaseError(notThisSystemMessage(params.database), DatabaseErrorKind::NotThisSystem);
    // A desk that may only read makes no file beside the database and still sees every commit; how
    // it reads is the backend's (SqliteAccess::ReadOnly), which refuses when it cannot.
    readOnly = !QFileInfo(file.absolutePath()).isWritable() || !file.isWritable();
    auto backend =
        dbbackend::makeSqliteBackend(readOnly ? SqliteAccess::ReadOnly : SqliteAccess::ReadWrite, m_beforeFirstRead);
    // Nothing is written here, not even the id that a database made before it lacks: writing takes
    // the write lock, and opening must not wait for another desk's run. The upgrade writes it.
    backend->open(params);
    return backend;
}

void Connection::markAsThisSystems()
{
    checkThread();
    if (m_dialect != Dialect::Sqlite || m_readOnly || !isOpen())
        return;
    if (scalar(QStringLiteral("PRAGMA application_id")).toLongLong() == dbbackend::SqliteApplicationId)
        return;
    exec(QStringLiteral("PRAGMA application_id = %1").arg(dbbackend::SqliteApplicationId));
}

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
    std::unique_ptr<dbbackend::Backend> backend;
    bool readOnly = false;
    switch (m_dialect) {
    case Dialect::Sqlite:
        backend = openSqliteFile(params, readOnly);
        break;
    case Dialect::SqlServer:
        backend = dbbackend::makeQtSqlBackend(m_name);
        break;
    case Dialect::Firebird:
        backend = dbbackend::makeFirebirdBackend();
        break;
    case Dialect::Oracle:
    case Dialect::Other:
        throw EZDatabaseError(QStringLiteral("Protocolo sem driver de banco de dados: %1").arg(params.protocol));
    }
    if (m_dialect != Dialect::Sqlite)
        backend->open(params);
    m_backend = std::move(backend);
    m_readOnly = readOnly;
    // A committed posting must survive a crash or a power loss; WAL keeps commits cheap. A file open
    // for reading only is not switched. (The page cache and foreign keys are set by the backend, on
    // every handle it opens.)
    if (m_dialect == Dialect::Sqlite && !m_readOnly) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // The -wal file that the last desk leaves (it is kept) is emptied, not left with pages
        // already in the database.
        exec(QStringLiteral("PRAGMA journal_size_limit=67108864"));
    }
}

QString Connection::readOnlyMessage() const
{
    return QStringLiteral("O banco de dados %1 está aberto somente para leitura: nada pode ser gravado nele.")
        .arg(QDir::toNativeSeparators(m_params.database));
}

void Connection::close()
{
    m_readOnly = false;
    if (!m_backend)
        return;
    if (m_inTransaction) {
        try {
            m_backend->rollback();
        } catch (const std::exception&) {
            // Closing anyway: the server drops what was not committed.
        }
    }
    m_inTransaction = false;
    m_guarded = false;
    m_snapshot = false;
    m_backend->close();
    m_backend.reset();
}

int Connection::preparedStatementCount() const
{
    return m_backend ? m_backend->preparedStatementCount() : 0;
}

bool Connection::isOpen() const
{
    return m_backend && m_backend->isOpen();
}

std::unique_ptr<dbbackend::Cursor> Connection::run(const QString& sql, const QVariantList& params, int& rowsAffected)
{
    checkThread();
    if (!isOpen())
        throw EZSQLException(QStringLiteral("Conexão com o banco de dados não está aberta"), sql);
    rowsAffected = 0;
    ++m_statementCount;
    return m_backend->execute(sql, params, rowsAffected);
}

int Connection::exec(const QString& sql, const QVariantList& params)
{
    int rows = 0;
    run(sql, params, rows);
    return rows;
}

Query Connection::query(const QString& sql, const QVariantList& params)
{
    int rows = 0;
    return Query(run(sql, params, rows), sql);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Query q = query(sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

QString Connection::plan(const QString& sql, const QVariantList& params)
{
    checkThread();
    if (m_dialect == Dialect::Sqlite) {
        QStringList steps;
        Query q = query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next())
            steps << q.text(3);
        return steps.join(QStringLiteral("; "));
    }
    if (!isOpen())
        throw EZDatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    return m_backend->plan(sql);
}

void Connection::startTransaction()
{
    checkThread();
    if (m_inTransaction)
        throw EZDatabaseError(QStringLiteral("Já existe uma transação aberta"));
    if (!isOpen())
        throw EZDatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    if (m_readOnly)
        throw EZDatabaseError(readOnlyMessage(), DatabaseErrorKind::ReadOnly);
    m_backend->begin();
    m_inTransaction = true;
    m_guarded = false;
    m_snapshot = false;
}

void Connection::startReadSnapshot()
{
    checkThread();
    if (m_inTransaction)
        throw EZDatabaseError(QStringLiteral("Já existe uma transação aberta"));
    if (!isOpen())
        throw EZDatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    m_backend->beginReadSnapshot();
    m_inTransaction = true;
    m_guarded = true;
    m_snapshot = true;
}

void Connection::moveToCurrentThread()
{
    m_thread = QThread::currentThread();
}

void Connection::commit(const QString& whatToCheck)
{
    checkThread();
    if (!m_inTransaction)
        throw EZDatabaseError(QStringLiteral("Nenhuma transação aberta"));
    const auto start = std::chrono::steady_clock::now();
    struct Timed
    {
        std::chrono::steady_clock::time_point start;
        qint64& total;
        ~Timed()
        {
            total +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        }
    } timed {start, m_commitNanoseconds};
    try {
        m_backend->commit();
    } catch (const EZDatabaseError& e) {
        if (e.kind() != DatabaseErrorKind::ConnectionLost && e.kind() != DatabaseErrorKind::ConnectionLostAtCommit)
            throw;
        // The server may have committed before its answer was lost; either way there is no
        // transaction left to roll back, and a rollback that failed on the lost connection would
        // tell the user that nothing was saved.
        m_inTransaction = false;
        m_guarded = false;
        m_snapshot = false;
        throw EZDatabaseError(e.message(), DatabaseErrorKind::ConnectionLostAtCommit, whatToCheck);
    }
    ++m_commitCount;
    m_inTransaction = false;
    m_guarded = false;
    m_snapshot = false;
}

void Connection::rollback()
{
    checkThread();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_guarded = false;
    m_snapshot = false;
    m_backend->rollback();
}

void Connection::createDatabase(const ConnectionParams& params)
{
    if (QFileInfo::exists(params.database))
        throw EZDatabaseError(QStringLiteral("O banco de dados já existe: %1").arg(params.database));
    switch (dialectForProtocol(params.protocol)) {
    case Dialect::Sqlite:
        dbbackend::createSqliteDatabase(params.database);
        return;
    case Dialect::Firebird:
        dbbackend::createFirebirdDatabase(params);
        return;
    default:
        throw EZDatabaseError(
            QStringLiteral("Criação de banco de dados não suportada para o protocolo %1").arg(params.protocol));
    }
}

// ---- Savepoint

SavepointStatements savepointStatements(Dialect dialect, const QString& name)
{
    switch (dialect) {
    case Dialect::SqlServer:
        return {QStringLiteral("SAVE TRANSACTION ") + name, QStringLiteral("ROLLBACK TRANSACTION ") + name, {}};
    case Dialect::Oracle:
        return {QStringLiteral("SAVEPOINT ") + name, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, {}};
    case Dialect::Sqlite:
    case Dialect::Firebird:
    case Dialect::Other:
        break;
    }
    return {QStringLiteral("SAVEPOINT ") + name,
            QStringLiteral("ROLLBACK TO SAVEPOINT ") + name,
            QStringLiteral("RELEASE SAVEPOINT ") + name};
}

namespace {
// One name serves: savepoints here never nest, and a name reused in a transaction refers to the
// latest one on every server.
const QString SavepointName = QStringLiteral("CTB_PART");
} // namespace

Savepoint::Savepoint(Connection& connection)
    : m_connection(connection)
{
    if (!m_connection.inTransaction())
        throw EZSQLException(QStringLiteral("Savepoint fora de uma transação."));
    m_connection.exec(savepointStatements(m_connection.dialect(), SavepointName).set);
}

Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    try {
        const SavepointStatements sql = savepointStatements(m_connection.dialect(), SavepointName);
        m_connection.exec(sql.rollbackTo);
        // SQLite keeps a savepoint rolled back to; it is of no further use.
        if (!sql.release.isEmpty())
            m_connection.exec(sql.release);
    } catch (...) {
        // The undo of a failed part must not hide the failure that got us here.
    }
}

void Savepoint::release()
{
    const QString sql = savepointStatements(m_connection.dialect(), SavepointName).release;
    if (!sql.isEmpty())
        m_connection.exec(sql);
    m_open = false;
}

// ---- Transaction

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.startTransaction();
    m_connection.m_guarded = true;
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

void Transaction::commit(const QString& whatToCheck)
{
    m_connection.commit(whatToCheck);
    m_open = false;
}
