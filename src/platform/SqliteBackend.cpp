#include "platform/ConnectionBackend.h"

#include "platform/DateText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVarLengthArray>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <vector>

// SQLite through its own library rather than Qt's driver: a posting runs a dozen short statements,
// and the driver's bookkeeping around each (a record of every column described anew on every run,
// the values copied twice) cost more than SQLite's own work. The values are the driver's: integers
// as qlonglong, reals as double, text as QString, blobs as QByteArray, dates bound as ISO text.
namespace dbbackend {

namespace {

// The kind of a refusal by its extended result code; systemError is the system's own error number
// of an I/O failure (sqlite3_system_errno), which tells a full disk among them.
DatabaseErrorKind kindOf(int code, int systemError = 0)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return DatabaseErrorKind::DiskFull;
    case SQLITE_IOERR:
        return systemError == ENOSPC ? DatabaseErrorKind::DiskFull : DatabaseErrorKind::Other;
    case SQLITE_READONLY:
        return DatabaseErrorKind::ReadOnly;
    case SQLITE_BUSY:
        // The busy handler gave up: the write lock stayed taken for the whole timeout. A snapshot
        // made stale by another connection's commit is a conflict to run again.
        return code == SQLITE_BUSY || code == (SQLITE_BUSY | (3 << 8)) // SQLITE_BUSY_TIMEOUT
            ? DatabaseErrorKind::Timeout
            : DatabaseErrorKind::Conflict;
    case SQLITE_LOCKED:
        return DatabaseErrorKind::Conflict;
    case SQLITE_CONSTRAINT:
        return code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE
            ? DatabaseErrorKind::DuplicateKey
            : DatabaseErrorKind::Other;
    default:
        return DatabaseErrorKind::Other;
    }
}

// What tells that a file changed under a connection that reads it without locks: which file the
// path names, its size, and when its content and its inode last changed (to the nanosecond).
struct FileMark
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileMark&) const = default;
};

FileMark fileMark(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// The 100 bytes of the database header: the file change counter (bytes 24 to 27), the size in
// pages, the free list and the schema cookie among them.
using FileHeader = std::array<unsigned char, 100>;

// The header as the file holds it now, read through the connection's own file handle: past its page
// cache, and without a descriptor of our own, whose closing would drop the locks that SQLite's
// other connections in this process hold on the file.
bool readHeader(sqlite3* db, FileHeader& out)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    return file->pMethods->xRead(file, out.data(), int(out.size()), 0) == SQLITE_OK;
}

// A -wal file of no more than its 32-byte header holds no transaction.
constexpr qint64 WalHeaderBytes = 32;

// A prepared statement and the names of its columns, read once.
struct Statement
{
    Statement() = default;
    ~Statement()
    {
        if (stmt)
            sqlite3_finalize(stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* stmt = nullptr;
    QStringList names;
    // The UTF-8 bytes of the text values last bound: bound without a copy, they must stay until
    // the statement is bound again or finalised.
    QByteArray boundText;
};
using StatementPtr = std::unique_ptr<Statement>;

class SqliteBackend;

// The rows of a SELECT. Values are read from the statement while it stands on a row; once the rows
// are read (or the cursor goes) the statement is reset and handed back.
class SqliteCursor : public Cursor
{
public:
    SqliteCursor(SqliteBackend* owner, QString sql, StatementPtr statement, bool firstRow);
    ~SqliteCursor() override { finish(); }
    bool next() override;
    int fieldCount() const override { return static_cast<int>(m_names.size()); }
    QString fieldName(int index) const override { return m_names.at(index); }
    QVariant value(int index) const override;
    QString text(int index) const override;
    void textInto(int index, QString& into) const override;
    Currency money(int index) const override;
    void amounts(int first, std::span<Currency> out) const override;
    QDate date(int index) const override;
    qint64 integer(int index) const override;
    void finish();
    // The column's value read in place, one library call instead of one for its type and one for
    // its content. The value is unprotected; the connection is opened without a mutex and used by
    // one thread, which is what makes that safe.
    sqlite3_value* columnValue(int index) const { return sqlite3_column_value(m_statement->stmt, index); }
    // money() on a row.
    Currency amountAt(int index) const;

    SqliteBackend* m_owner; // null once finished
    QString m_sql;
    StatementPtr m_statement;
    QStringList m_names;
    bool m_pending; // the first row, stepped to by execute, is not yet handed out
    bool m_onRow = false;
};

// What a statement without rows leaves: nothing to read.
class EmptyCursor : public Cursor
{
public:
    bool next() override { return false; }
    int fieldCount() const override { return 0; }
    QString fieldName(int) const override { return {}; }
    QVariant value(int) const override { return {}; }
};

class SqliteBackend : public Backend
{
public:
    SqliteBackend(SqliteAccess access, std::function<void()> beforeFirstRead)
        : m_access(access)
        , m_beforeFirstRead(std::move(beforeFirstRead))
    {
    }
    ~SqliteBackend() override { close(); }

    void open(const ConnectionParams& params) override
    {
        // Not created here: a missing file is refused by the connection before.
        m_params = params;
        if (m_access == SqliteAccess::ReadOnly) {
            const QString path = QFileInfo(params.database).absoluteFilePath();
            m_path = QFile::encodeName(path);
            m_walPath = QFile::encodeName(path + QStringLiteral("-wal"));
            m_shmPath = QFile::encodeName(path + QStringLiteral("-shm"));
            openForReading();
            return;
        }
        m_db = openHandle(m_access == SqliteAccess::Immutable ? "?mode=ro&immutable=1" : nullptr);
        if (m_access == SqliteAccess::ReadWrite) {
            // The -wal and -shm files stay when the last desk that writes closes: a desk that may
            // only read then finds them and never makes its own, which the owner could not write.
            int persist = 1;
            sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        }
    }

    void close() override
    {
        while (!m_cursors.empty())
            m_cursors.back()->finish();
        m_cache.clear();
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_watched = false;
        m_moved = false;
    }

    bool isOpen() const override { return m_db != nullptr; }

    std::unique_ptr<Cursor> execute(const QString& sql, const QVariantList& params, int& rowsAffected) override
    {
        if (m_watched) [[unlikely]]
            return runWatched(sql, params, rowsAffected);
        return run(sql, params, rowsAffected);
    }

    // The statement on the handle as it is.
    std::unique_ptr<Cursor> run(const QString& sql, const QVariantList& params, int& rowsAffected)
    {
        const bool schema = isSchemaStatement(sql);
        if (schema)
            m_cache.clear();
        StatementPtr s = schema ? nullptr : m_cache.take(sql);
        if (!s)
            s = prepare(sql);
        const int expected = sqlite3_bind_parameter_count(s->stmt);
        if (expected != params.size()) {
            release(sql, std::move(s), !schema);
            throw EZSQLException(
                QStringLiteral("O comando tem %1 parâmetros e recebeu %2").arg(expected).arg(params.size()), sql);
        }
        if (const int rc = bindAll(*s, params); rc != SQLITE_OK) {
            const QString message = errorText();
            release(sql, std::move(s), !schema);
            throw EZSQLException(message, sql, kindOf(rc));
        }
        const int rc = sqlite3_step(s->stmt);
        if (rc == SQLITE_ROW)
            return std::make_unique<SqliteCursor>(this, sql, std::move(s), true);
        if (rc != SQLITE_DONE) {
            const DatabaseErrorKind kind = lastErrorKind();
            const QString message = errorText();
            release(sql, std::move(s), !schema);
            throw EZSQLException(message, sql, kind);
        }
        const bool rows = sqlite3_column_count(s->stmt) > 0;
        rowsAffected = rows ? 0 : sqlite3_changes(m_db);
        if (rows) // a SELECT without rows still names its columns
            return std::make_unique<SqliteCursor>(this, sql, std::move(s), false);
        release(sql, std::move(s), !schema);
        return std::make_unique<EmptyCursor>();
    }

    // Transactions begin IMMEDIATE: a writer takes the database's write lock at once, waiting for
    // it through the busy timeout, instead of failing when it first writes after another
    // connection committed.
    void begin() override { control(QStringLiteral("BEGIN IMMEDIATE")); }
    // A deferred transaction takes its snapshot at its first read, so one is made at once: what the
    // run then reads is the database as it stood here, and no write lock is taken.
    void beginReadSnapshot() override
    {
        control(QStringLiteral("BEGIN"));
        try {
            int rows = 0;
            std::unique_ptr<Cursor> first = execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}, rows);
            first->next();
        } catch (...) {
            rollback();
            throw;
        }
    }
    void commit() override { control(QStringLiteral("COMMIT")); }
    void rollback() override
    {
        if (!sqlite3_get_autocommit(m_db)) // SQLite may have rolled back by itself after an error
            control(QStringLiteral("ROLLBACK"));
    }

    int preparedStatementCount() const override { return m_cache.size() + static_cast<int>(m_cursors.size()); }

    // A statement done with: reset (its read lock released) and kept for the next run of its text.
    void release(const QString& sql, StatementPtr s, bool keep)
    {
        sqlite3_reset(s->stmt);
        if (keep)
            m_cache.give(sql, std::move(s));
    }

    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    // The kind of the connection's last error, read before anything else runs on it.
    DatabaseErrorKind lastErrorKind() const
    {
        return kindOf(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));
    }

    std::vector<SqliteCursor*> m_cursors; // open cursors, finished before the connection closes

    // Reading only, the file as it stands (see openForReading): whether the file is looked at around
    // every read, and whether it was found changed since this handle began to read it, after which
    // the handle gives nothing more.
    bool m_watched = false;
    bool m_moved = false;

    // Whether the database file differs from what the handle began to read: its mark or its header.
    bool fileMoved() const
    {
        FileHeader now;
        return fileMark(m_path) != m_database || !readHeader(m_db, now) || now != m_header;
    }

    // A read refused because the file changed while it read, of its own kind so that the error
    // handler does not head it as a refused record.
    EZSQLException changedWhileReading(const QString& sql) const
    {
        return EZSQLException(
            QStringLiteral("O banco de dados %1 foi alterado por outra estação durante esta leitura: repita a "
                           "operação.")
                .arg(QDir::toNativeSeparators(m_params.database)),
            sql,
            DatabaseErrorKind::ChangedWhileReading);
    }

private:
    // How often a statement is read again when the file changed while it read it.
    static constexpr int ReadAttempts = 3;

    // A statement on a file read as it stands. Its first step reads the whole of a statement of one
    // row or of sums, and the rows of any other up to its first; after it the -wal file, the file
    // and its header are looked at: when any moved since the handle began to read, what the step
    // read may be older than a commit or mix two states, and as nothing has been handed out yet
    // the statement is run again on the file opened anew. (A look after the step, not before, also
    // covers a change while it ran.)
    std::unique_ptr<Cursor> runWatched(const QString& sql, const QVariantList& params, int& rowsAffected)
    {
        for (int attempt = 1;; ++attempt) {
            if (m_moved)
                reopenForReading(sql);
            if (!m_watched) // opened again through the files of a desk that writes
                return run(sql, params, rowsAffected);
            std::unique_ptr<Cursor> cursor;
            bool failed = false;
            try {
                cursor = run(sql, params, rowsAffected);
            } catch (const EZSQLException&) {
                failed = true;
                if (!moved())
                    throw;
            }
            if (!failed && !moved())
                return cursor;
            m_moved = true;
            cursor.reset();
            if (attempt == ReadAttempts)
                throw changedWhileReading(sql);
        }
    }

    bool moved() const { return fileMark(m_walPath) != m_wal || fileMoved(); }

    // A handle on the file, with its settings: their statement is the handle's first read.
    sqlite3* openHandle(const char* uriQuery)
    {
        sqlite3* db = openFile(uriQuery);
        applySettings(db);
        return db;
    }

    // A handle that has read nothing of the file yet but its first 100 bytes, into no page cache.
    sqlite3* openFile(const char* uriQuery)
    {
        QByteArray path = m_params.database.toUtf8();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (uriQuery) {
            path = QUrl::fromLocalFile(QFileInfo(m_params.database).absoluteFilePath()).toEncoded() + uriQuery;
            flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        }
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(db);
            throw EZDatabaseError(message, kindOf(rc));
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, LockTimeoutSeconds * 1000);
        return db;
    }

    // A 64 MB page cache and no foreign keys, on every handle: also on those that a desk that only
    // reads opens again when the file moved. Setting them reads the schema, and page 1 with it.
    static void applySettings(sqlite3* db)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA foreign_keys=OFF", nullptr, nullptr, &error) !=
            SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            sqlite3_close_v2(db);
            throw EZDatabaseError(message);
        }
    }

    // A desk that may only read the file makes nothing beside it (a -wal or -shm file made under its
    // account would keep the owner's desks from writing) and must still see every commit, never a
    // mix of two states:
    // - in WAL mode with the -wal and -shm files of the desks that write there (they keep them), it
    //   reads through them with SQLite's own locks, as any desk does;
    // - with no transaction in a -wal file (none there, or one of no more than its header) the file
    //   itself holds every commit: it is read as it stands ("immutable": no lock, no file made), and
    //   looked at around every statement (runWatched), since a desk that writes makes the -wal file
    //   before its first write and copies its commits into the file only from there. Once the -wal
    //   file, the file or its header moved, the handle is dropped and the file opened again by
    //   these rules: with the writer's files now there, through them;
    // - a -wal file with transactions but no -shm file beside it cannot be read without making one:
    //   refused, as is a -wal or -shm file that this account may not read;
    // - a database in rollback-journal mode is read with SQLite's shared lock.
    //
    // The state of the files is taken before the handle reads anything but the header (its settings
    // read page 1 and the schema, which a handle on the file as it stands keeps for good): a commit
    // that lands after it, the first read included, is then seen as a move. One seen before the
    // handle is handed out opens the file again at once, a few times; after that, the next statement
    // does (runWatched).
    void openForReading()
    {
        for (int attempt = 1;; ++attempt) {
            sqlite3* look = openFile("?mode=ro&immutable=1");
            const FileMark wal = fileMark(m_walPath);
            const FileMark database = fileMark(m_path);
            FileHeader header {};
            const bool walMode = readHeader(look, header) && header[18] == 2 && header[19] == 2;
            if (!walMode || (wal.exists && fileMark(m_shmPath).exists)) {
                sqlite3_close_v2(look);
                if (!walMode) {
                    m_db = openHandle("?mode=ro");
                } else {
                    // The writers' files are opened at the first read (the handle's settings read
                    // the schema): one closed to this account is told now, not at the first form's
                    // query.
                    try {
                        m_db = openHandle("?mode=ro");
                    } catch (const EZDatabaseError&) {
                        throw EZDatabaseError(unreadableMessage(), DatabaseErrorKind::Unreadable);
                    }
                }
                m_watched = false;
                m_moved = false;
                return;
            }
            if (wal.exists && wal.size > WalHeaderBytes) {
                sqlite3_close_v2(look);
                throw EZDatabaseError(unreadableMessage(), DatabaseErrorKind::Unreadable);
            }
            if (m_beforeFirstRead)
                m_beforeFirstRead();
            try {
                applySettings(look); // closes the handle when it fails
            } catch (const EZDatabaseError&) {
                // A file that moved under the first read may read as malformed: opened again.
                if (attempt == ReadAttempts || (fileMark(m_walPath) == wal && fileMark(m_path) == database))
                    throw;
                continue;
            }
            m_db = look;
            m_watched = true;
            m_wal = wal;
            m_database = database;
            m_header = header;
            m_moved = moved();
            if (!m_moved || attempt == ReadAttempts)
                return;
            m_db = nullptr;
            sqlite3_close_v2(look);
        }
    }

    // Drops the handle of a file that moved and opens the file again by the rules above; that needs
    // the handle's rows all read. When it cannot be opened again, the old handle stays, unused, so
    // that the connection is still open, and the next statement tries again.
    void reopenForReading(const QString& sql)
    {
        if (!m_cursors.empty())
            throw changedWhileReading(sql);
        m_cache.clear();
        sqlite3* old = std::exchange(m_db, nullptr);
        try {
            openForReading();
        } catch (const EZDatabaseError& e) {
            m_db = old;
            m_watched = true;
            m_moved = true;
            // Whatever the engine said, the file that was read a moment ago cannot be read now.
            throw EZSQLException(
                e.message(), sql, e.kind() == DatabaseErrorKind::Other ? DatabaseErrorKind::Unreadable : e.kind());
        }
        sqlite3_close_v2(old);
    }

    QString unreadableMessage() const
    {
        const QFileInfo file(m_params.database);
        const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
        return QStringLiteral("O banco de dados %1 não pode ser lido por esta conta sem os arquivos %1-wal e %1-shm, "
                              "que faltam ou que ela não pode ler. Ela precisa de permissão de gravação na pasta %2, "
                              "para criá-los, ou de permissão de leitura nos que uma estação com permissão de "
                              "gravação cria ao abrir o banco de dados.")
            .arg(name, QDir::toNativeSeparators(file.absolutePath()));
    }

    ConnectionParams m_params;
    QByteArray m_path, m_walPath, m_shmPath;
    // What the watched handle began to read: the -wal file's mark, the file's mark and its header.
    FileMark m_wal, m_database;
    FileHeader m_header {};

    SqliteAccess m_access;
    std::function<void()> m_beforeFirstRead;
    StatementPtr prepare(const QString& sql)
    {
        auto s = std::make_unique<Statement>();
        const QByteArray text = positionalPlaceholders(sql).toUtf8();
        const int rc = sqlite3_prepare_v3(
            m_db, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr);
        if (rc != SQLITE_OK)
            throw EZSQLException(errorText(), sql, lastErrorKind());
        if (!s->stmt)
            throw EZSQLException(QStringLiteral("Comando vazio"), sql);
        const int columns = sqlite3_column_count(s->stmt);
        for (int i = 0; i < columns; ++i)
            s->names << QString::fromUtf8(sqlite3_column_name(s->stmt, i)).remove(QLatin1Char('"'));
        return s;
    }

    // A null text, date or byte array is NULL, as Qt's drivers bind it.
    static bool isNullValue(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return true;
        switch (v.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(v.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(v.constData())->isNull();
        default:
            return false;
        }
    }

    // Text, dates and times are written one after another into the statement's buffer as UTF-8, the
    // database's own encoding, and bound from there once all are written (the buffer may move while
    // it grows): no copy by SQLite and no conversion when the statement runs.
    static int bindAll(Statement& s, const QVariantList& params)
    {
        QByteArray& buffer = s.boundText;
        buffer.resize(0);
        struct TextSpan
        {
            int index;
            qsizetype offset, size;
        };
        QVarLengthArray<TextSpan, 32> texts;
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            const int index = i + 1;
            if (isNullValue(v)) {
                if (const int rc = sqlite3_bind_null(s.stmt, index); rc != SQLITE_OK)
                    return rc;
                continue;
            }
            if (v.metaType() == QMetaType::fromType<Currency>()) { // amounts are REAL here
                if (const int rc = sqlite3_bind_double(s.stmt, index, v.value<Currency>().toDouble()); rc != SQLITE_OK)
                    return rc;
                continue;
            }
            int rc = SQLITE_OK;
            const qsizetype offset = buffer.size();
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(s.stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s.stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob64(
                    s.stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString:
                appendUtf8(buffer, *static_cast<const QString*>(v.constData()));
                texts.append({index, offset, buffer.size() - offset});
                break;
            case QMetaType::QDate:
                appendIsoDate(buffer, *static_cast<const QDate*>(v.constData()));
                texts.append({index, offset, buffer.size() - offset});
                break;
            case QMetaType::QDateTime:
                buffer += v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                texts.append({index, offset, buffer.size() - offset});
                break;
            case QMetaType::QTime:
                buffer += v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
                texts.append({index, offset, buffer.size() - offset});
                break;
            default:
                appendUtf8(buffer, v.toString());
                texts.append({index, offset, buffer.size() - offset});
                break;
            }
            if (rc != SQLITE_OK)
                return rc;
        }
        for (const TextSpan& t : texts)
            if (const int rc = sqlite3_bind_text64(s.stmt,
                                                   t.index,
                                                   buffer.constData() + t.offset,
                                                   static_cast<sqlite3_uint64>(t.size),
                                                   SQLITE_STATIC,
                                                   SQLITE_UTF8);
                rc != SQLITE_OK)
                return rc;
        return SQLITE_OK;
    }

    // Most values are plain ASCII codes and names: copied byte for byte; anything else through Qt.
    static void appendUtf8(QByteArray& buffer, const QString& text)
    {
        const qsizetype start = buffer.size();
        const qsizetype n = text.size();
        const QChar* chars = text.constData();
        qsizetype i = 0;
        while (i < n && chars[i].unicode() < 0x80)
            ++i;
        if (i < n) {
            buffer += text.toUtf8();
            return;
        }
        buffer.resize(start + n);
        char* out = buffer.data() + start;
        for (qsizetype k = 0; k < n; ++k)
            out[k] = static_cast<char>(chars[k].unicode());
    }

    // As QDate::toString(Qt::ISODate) writes it for the years it can write.
    static void appendIsoDate(QByteArray& buffer, const QDate& date)
    {
        const int year = date.year();
        if (year < 0 || year > 9999) {
            buffer += date.toString(Qt::ISODate).toUtf8();
            return;
        }
        char text[10];
        const auto digits = [&](int at, int value, int width) {
            for (int k = width - 1; k >= 0; --k, value /= 10)
                text[at + k] = static_cast<char>('0' + value % 10);
        };
        digits(0, year, 4);
        text[4] = '-';
        digits(5, date.month(), 2);
        text[7] = '-';
        digits(8, date.day(), 2);
        buffer.append(text, 10);
    }

    void control(const QString& sql)
    {
        StatementPtr s = m_cache.take(sql);
        if (!s) {
            const QByteArray text = sql.toUtf8();
            s = std::make_unique<Statement>();
            if (sqlite3_prepare_v3(m_db, text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) !=
                SQLITE_OK)
                throw EZDatabaseError(errorText(), lastErrorKind());
        }
        const int rc = sqlite3_step(s->stmt);
        const DatabaseErrorKind kind = lastErrorKind();
        const QString message = rc == SQLITE_DONE ? QString() : errorText();
        release(sql, std::move(s), true);
        if (rc != SQLITE_DONE)
            throw EZDatabaseError(message, kind);
    }

    sqlite3* m_db = nullptr;
    StatementCache<StatementPtr> m_cache;
};

SqliteCursor::SqliteCursor(SqliteBackend* owner, QString sql, StatementPtr statement, bool firstRow)
    : m_owner(owner)
    , m_sql(std::move(sql))
    , m_statement(std::move(statement))
    , m_names(m_statement->names)
    , m_pending(firstRow)
{
    m_owner->m_cursors.push_back(this);
    if (!firstRow)
        finish();
}

bool SqliteCursor::next()
{
    if (!m_owner)
        return false;
    if (m_pending) {
        m_pending = false;
        m_onRow = true;
        return true;
    }
    if (m_owner->m_moved) [[unlikely]] {
        // The file changed under the handle that reads it as it stands: its pages no longer agree.
        EZSQLException changed = m_owner->changedWhileReading(m_sql);
        finish();
        throw changed;
    }
    const int rc = sqlite3_step(m_statement->stmt);
    if (rc == SQLITE_ROW)
        return m_onRow = true;
    m_onRow = false;
    // The rows handed out may mix two states when the file changed while they were read; they
    // cannot be taken back, so the read fails as a whole.
    if (m_owner->m_watched && m_owner->fileMoved()) [[unlikely]] {
        m_owner->m_moved = true;
        EZSQLException changed = m_owner->changedWhileReading(m_sql);
        finish();
        throw changed;
    }
    if (rc == SQLITE_DONE) {
        finish();
        return false;
    }
    const QString message = m_owner->errorText();
    const DatabaseErrorKind kind = m_owner->lastErrorKind();
    finish();
    throw EZSQLException(message, m_sql, kind);
}

QVariant SqliteCursor::value(int index) const
{
    if (!m_onRow || !m_statement)
        return {};
    sqlite3_value* v = columnValue(index);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(v));
        return QByteArray(data, sqlite3_value_bytes(v));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(text, sqlite3_value_bytes(v));
    }
    }
}

QString SqliteCursor::text(int index) const
{
    if (!m_onRow || !m_statement)
        return {};
    sqlite3_value* v = columnValue(index);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Text and blobs alike: asText reads a blob's bytes as UTF-8.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return textFromUtf8(text, sqlite3_value_bytes(v));
    }
    default:
        return Cursor::text(index);
    }
}

void SqliteCursor::textInto(int index, QString& into) const
{
    if (!m_onRow || !m_statement) {
        into.clear();
        return;
    }
    sqlite3_value* v = columnValue(index);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        into.clear();
        return;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        textFromUtf8Into(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), into);
        return;
    default:
        Cursor::textInto(index, into);
    }
}

inline Currency SqliteCursor::amountAt(int index) const
{
    sqlite3_value* v = columnValue(index);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Currency::fromUnits(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Currency::fromDouble(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return Cursor::money(index);
    }
}

Currency SqliteCursor::money(int index) const
{
    if (!m_onRow || !m_statement)
        return {};
    return amountAt(index);
}

QDate SqliteCursor::date(int index) const
{
    if (!m_onRow || !m_statement)
        return {};
    // Dates are stored as "yyyy-mm-dd" text: read from the row's bytes, without a QString.
    sqlite3_value* v = columnValue(index);
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (const std::optional<QDate> date = datetext::isoDatePrefix(text, sqlite3_value_bytes(v)))
            return *date;
    }
    return Cursor::date(index);
}

qint64 SqliteCursor::integer(int index) const
{
    if (!m_onRow || !m_statement)
        return 0;
    sqlite3_value* v = columnValue(index);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_NULL:
        return 0;
    default: // text and reals convert as QVariant converts them
        return Cursor::integer(index);
    }
}

void SqliteCursor::amounts(int first, std::span<Currency> out) const
{
    if (!m_onRow || !m_statement) {
        std::fill(out.begin(), out.end(), Currency());
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amountAt(first + int(i));
}

void SqliteCursor::finish()
{
    m_onRow = false;
    if (!m_owner)
        return;
    SqliteBackend* owner = m_owner;
    m_owner = nullptr;
    std::erase(owner->m_cursors, this);
    owner->release(m_sql, std::move(m_statement), !isSchemaStatement(m_sql));
}

} // namespace

std::unique_ptr<Backend> makeSqliteBackend(SqliteAccess access, std::function<void()> beforeFirstRead)
{
    return std::make_unique<SqliteBackend>(access, std::move(beforeFirstRead));
}

void createSqliteDatabase(const QString& path)
{
    const QByteArray file = path.toUtf8();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    // Writing the first page makes the file a database, not an empty file; the application id
    // tells it from another program's database.
    const QByteArray marks =
        "PRAGMA user_version = 1; PRAGMA application_id = " + QByteArray::number(SqliteApplicationId) + ";";
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, marks.constData(), nullptr, nullptr, &error);
    QString message;
    if (rc != SQLITE_OK)
        message = error ? QString::fromUtf8(error)
                        : (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_free(error);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw EZDatabaseError(message.isEmpty() ? QStringLiteral("Não foi possível criar %1").arg(path) : message);
}

} // namespace dbbackend
