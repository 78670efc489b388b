#include "platform/ConnectionBackend.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

// Firebird through its own client library rather than Qt's driver: that driver starts every
// transaction as a snapshot, while the books want read committed (a posting that waits for a
// concurrent one and then adds to the committed balance, instead of failing on a conflict).
namespace dbbackend {

namespace {

constexpr short kSqlBoolean = 32764; // SQL_BOOLEAN of Firebird 3

QString statusText(const ISC_STATUS* status)
{
    const ISC_STATUS* p = status;
    char buffer[1024];
    QString msg;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!msg.isEmpty())
            msg += QLatin1Char(' ');
        msg += QString::fromLocal8Bit(buffer);
    }
    return msg.isEmpty() ? QStringLiteral("Erro do servidor Firebird") : msg;
}

// The engine's text for an update or deletion of a row erased meanwhile by a committed transaction.
constexpr const char* kErasedRecord = "cannot update erased record";

// Whether the text argument that follows an isc_random code at p is the given one.
bool randomTextIs(const ISC_STATUS* p, const char* text)
{
    if (p[2] == isc_arg_string)
        return std::strcmp(reinterpret_cast<const char*>(p[3]), text) == 0;
    if (p[2] == isc_arg_cstring)
        return std::string_view(reinterpret_cast<const char*>(p[4]), static_cast<size_t>(p[3])) == text;
    return false;
}

// The codes of the status vector, the main one and those that detail it, say what kind of refusal
// it is; the text is the server's and is needed for that only where the engine gives no code.
DatabaseErrorKind statusKind(const ISC_STATUS* status)
{
    DatabaseErrorKind kind = DatabaseErrorKind::Other;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS type = p[0];
        if (type == isc_arg_gds) {
            switch (p[1]) {
            case isc_lock_timeout: // detailing a lock conflict: the wait ran out
                return DatabaseErrorKind::Timeout;
            case isc_deadlock:
            case isc_update_conflict:
            case isc_lock_conflict:
                kind = DatabaseErrorKind::Conflict;
                break;
            case isc_random:
                // A row that another transaction erased and committed after this statement found
                // it: the engine tells it with an internal message of its own (in English, from its
                // message file, whatever the locale) and no code, and it is a conflict like any other.
                if (randomTextIs(p, kErasedRecord))
                    kind = DatabaseErrorKind::Conflict;
                break;
            case isc_no_dup:
            case isc_unique_key_violation:
                if (kind == DatabaseErrorKind::Other)
                    kind = DatabaseErrorKind::DuplicateKey;
                break;
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
                return DatabaseErrorKind::ConnectionLost;
            case isc_read_only_database:
            case isc_read_only_trans:
                return DatabaseErrorKind::ReadOnly;
            default:
                break;
            }
        } else if ((type == isc_arg_unix && p[1] == ENOSPC) || (type == isc_arg_win32 && (p[1] == 39 || p[1] == 112))) {
            // The system's reason of a failed write: no space left (ERROR_HANDLE_DISK_FULL and
            // ERROR_DISK_FULL on a Windows server).
            return DatabaseErrorKind::DiskFull;
        }
        p += type == isc_arg_cstring ? 3 : 2;
    }
    return kind;
}

// A row wait that runs out is told with the very codes of a conflict (deadlock, update conflict,
// the holder's transaction number), as when the holder commits while the statement waits. What
// tells the two apart is how long the statement waited: the engine ends a wait that runs out within
// about a second of the timeout, and a conflict as soon as the holder ends.
DatabaseErrorKind waitedStatusKind(const ISC_STATUS* status, std::chrono::steady_clock::time_point started)
{
    const DatabaseErrorKind kind = statusKind(status);
    if (kind == DatabaseErrorKind::Conflict &&
        std::chrono::steady_clock::now() - started >= std::chrono::seconds(LockTimeoutSeconds - 2))
        return DatabaseErrorKind::Timeout;
    return kind;
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// An XSQLDA with room for n variables.
struct Sqlda
{
    explicit Sqlda(int n) { resize(n); }
    ~Sqlda() { std::free(da); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
    void resize(int n)
    {
        std::free(da);
        const int count = n < 1 ? 1 : n;
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<ISC_SHORT>(count);
    }
    XSQLDA* da = nullptr;
};

QString scaledText(qint64 value, int scale)
{
    if (scale >= 0) {
        QString s = QString::number(value);
        return scale == 0 ? s : s + QString(scale, QLatin1Char('0'));
    }
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    const int decimals = -scale;
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// The room for one execution's parameter values and their null flags, kept with the statement and
// used again by its next execution: blocks that never move while an execution binds, so every
// pointer handed to the client stays valid, and no allocation a value once the blocks are there.
class ParameterRoom
{
public:
    void clear()
    {
        m_block = 0;
        m_used = 0;
    }

    // size bytes, aligned for any of the client's types; never a zero-sized piece.
    char* take(size_t size)
    {
        size = (std::max<size_t>(size, 1) + 7) & ~size_t(7);
        while (m_block < m_blocks.size() && m_used + size > m_blocks[m_block].size) {
            ++m_block;
            m_used = 0;
        }
        if (m_block == m_blocks.size()) {
            const size_t blockSize = std::max(size, kBlockSize);
            m_blocks.push_back({std::make_unique<char[]>(blockSize), blockSize});
        }
        char* piece = m_blocks[m_block].data.get() + m_used;
        m_used += size;
        return piece;
    }

private:
    static constexpr size_t kBlockSize = 8192;
    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0;
    size_t m_used = 0;
};

// A statement prepared once and run again: its described parameters and the room for its values.
struct Prepared
{
    Prepared() = default;
    ~Prepared()
    {
        ISC_STATUS_ARRAY st {};
        if (stmt)
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    isc_stmt_handle stmt = 0;
    int type = 0; // isc_info_sql_stmt_*
    Sqlda out {8};
    Sqlda in {8};
    std::vector<XSQLVAR> described; // the parameters as the server described them
    ParameterRoom parameters;
    std::vector<QByteArray> outBuffers;
    QStringList names;
};

class FirebirdBackend;

class FirebirdCursor : public Cursor
{
public:
    FirebirdCursor(FirebirdBackend& owner,
                   std::unique_ptr<Prepared> prepared,
                   isc_tr_handle ownTransaction,
                   const QString& sql);
    ~FirebirdCursor() override { finish(); }

    bool next() override;
    int fieldCount() const override { return static_cast<int>(m_names.size()); }
    QString fieldName(int index) const override { return m_names.at(index); }
    QVariant value(int index) const override;
    QString text(int index) const override;
    Currency money(int index) const override;
    qint64 integer(int index) const override;
    QDate date(int index) const override;
    // Closes the cursor, hands the statement back and ends its own transaction; called by the
    // connection before it closes.
    void finish();

    FirebirdBackend* m_owner; // null once finished
    std::unique_ptr<Prepared> m_prepared;
    isc_tr_handle m_ownTransaction;
    QStringList m_names; // kept after the statement went back
    // The fetched row is read from the statement's buffers as it is asked for, text and amounts
    // straight from them, other values decoded once each. Once the cursor ends there is no row
    // (the buffers go back with the statement).
    mutable QVariantList m_row;
    mutable std::vector<char> m_decoded; // per column: m_row holds its value
    bool m_onRow = false;
    QString m_sql;
    bool m_done = false;

private:
    // The fetched row's variable, while the statement's buffers hold it.
    const XSQLVAR* pending(int index) const;
};

// The values of a statement that returned no cursor: none, or the one row of a RETURNING.
class RowCursor : public Cursor
{
public:
    RowCursor(QStringList names, QVariantList row, bool hasRow)
        : m_names(std::move(names))
        , m_row(std::move(row))
        , m_pending(hasRow)
    {
    }
    bool next() override
    {
        const bool r = m_pending;
        m_pending = false;
        return r;
    }
    int fieldCount() const override { return static_cast<int>(m_names.size()); }
    QString fieldName(int index) const override { return m_names.at(index); }
    QVariant value(int index) const override { return m_row.at(index); }

private:
    QStringList m_names;
    QVariantList m_row;
    bool m_pending;
};

class FirebirdBackend : public Backend
{
public:
    ~FirebirdBackend() override { close(); }

    void open(const ConnectionParams& p) override
    {
        QByteArray path = QFileInfo(p.database).isRelative() && p.host.isEmpty()
            ? QFileInfo(p.database).absoluteFilePath().toLocal8Bit()
            : p.database.toLocal8Bit();
        if (!p.host.isEmpty())
            path = p.host.toLocal8Bit() + (p.port > 0 ? "/" + QByteArray::number(p.port) : QByteArray()) + ':' + path;
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        auto add = [&dpb](char tag, const QByteArray& value) {
            dpb.append(tag);
            dpb.append(char(value.size()));
            dpb.append(value);
        };
        add(char(isc_dpb_user_name), p.user.isEmpty() ? QByteArray("SYSDBA") : p.user.toUtf8());
        if (!p.password.isEmpty())
            add(char(isc_dpb_password), p.password.toUtf8());
        add(char(isc_dpb_lc_ctype), QByteArray("UTF8"));
        ISC_STATUS_ARRAY st {};
        if (isc_attach_database(st, 0, path.constData(), &m_db, static_cast<short>(dpb.size()), dpb.constData())) {
            m_db = 0;
            throw EZDatabaseError(statusText(st), statusKind(st));
        }
    }

    void close() override
    {
        while (!m_cursors.empty())
            m_cursors.back()->finish();
        m_cache.clear();
        ISC_STATUS_ARRAY st {};
        if (m_tr)
            isc_rollback_transaction(st, &m_tr);
        m_tr = 0;
        if (m_db)
            isc_detach_database(st, &m_db);
        m_db = 0;
    }

    bool isOpen() const override { return m_db != 0; }

    isc_tr_handle startTransaction()
    {
        // A row another transaction holds is waited for, as long as SQLite waits for its write
        // lock; a wait that runs out is a timeout, not a conflict to retry.
        static const char tpb[] = {isc_tpb_version3,
                                   isc_tpb_write,
                                   isc_tpb_read_committed,
                                   isc_tpb_rec_version,
                                   isc_tpb_wait,
                                   isc_tpb_lock_timeout,
                                   4,
                                   static_cast<char>(LockTimeoutSeconds),
                                   0,
                                   0,
                                   0};
        ISC_STATUS_ARRAY st {};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(st, &tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb))
            throw EZDatabaseError(statusText(st), statusKind(st));
        return tr;
    }

    void endTransaction(isc_tr_handle& tr, bool commit)
    {
        if (!tr)
            return;
        ISC_STATUS_ARRAY st {};
        if (commit ? isc_commit_transaction(st, &tr) : isc_rollback_transaction(st, &tr)) {
            const QString msg = statusText(st);
            const DatabaseErrorKind kind = statusKind(st);
            ISC_STATUS_ARRAY ignored {};
            if (commit)
                isc_rollback_transaction(ignored, &tr);
            tr = 0;
            throw EZDatabaseError(msg, kind);
        }
        tr = 0;
    }

    void begin() override { m_tr = startTransaction(); }
    // Concurrency (snapshot) and read only: it sees the database as it stood when it started, and
    // since it writes nothing it never waits for a row.
    void beginReadSnapshot() override
    {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
        ISC_STATUS_ARRAY st {};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(st, &tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb))
            throw EZDatabaseError(statusText(st), statusKind(st));
        m_tr = tr;
    }
    void commit() override { endTransaction(m_tr, true); }
    void rollback() override { endTransaction(m_tr, false); }

    std::unique_ptr<Cursor> execute(const QString& sql, const QVariantList& params, int& rowsAffected) override;

    int preparedStatementCount() const override { return m_cache.size() + static_cast<int>(m_cursors.size()); }

    QString plan(const QString& sql) override
    {
        isc_tr_handle own = m_tr ? 0 : startTransaction();
        const auto endOwn = qScopeGuard([&] {
            ISC_STATUS_ARRAY ignored {};
            if (own)
                isc_rollback_transaction(ignored, &own);
        });
        const std::unique_ptr<Prepared> p = prepare(sql, m_tr ? &m_tr : &own);
        static const char items[] = {isc_info_sql_get_plan};
        std::vector<char> buffer(32000);
        ISC_STATUS_ARRAY st {};
        if (isc_dsql_sql_info(st, &p->stmt, sizeof items, items, static_cast<short>(buffer.size()), buffer.data()) ||
            buffer[0] != isc_info_sql_get_plan)
            return {};
        const int size = static_cast<int>(isc_vax_integer(buffer.data() + 1, 2));
        return QString::fromUtf8(buffer.data() + 3, size).trimmed();
    }

    // A statement done with, its cursor closed: kept for the next run of its text.
    void release(const QString& sql, std::unique_ptr<Prepared> prepared)
    {
        if (prepared && !isSchemaStatement(sql))
            m_cache.give(sql, std::move(prepared));
    }

    // Reads one fetched row into values (blobs are read at once, while the transaction lives).
    QVariantList decodeRow(XSQLDA* out, isc_tr_handle* tr, const QString& sql);
    QVariant decodeValue(const XSQLVAR& v, isc_tr_handle* tr, const QString& sql);
    static QStringList names(XSQLDA* out);

    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
    std::vector<FirebirdCursor*> m_cursors; // open cursors, finished before the connection closes

private:
    std::unique_ptr<Prepared> prepare(const QString& sql, isc_tr_handle* tr);
    void bind(XSQLVAR* var, const QVariant& value, ParameterRoom& room, isc_tr_handle* tr, const QString& sql);
    QByteArray readBlob(ISC_QUAD id, isc_tr_handle* tr, const QString& sql);
    ISC_QUAD writeBlob(const QByteArray& bytes, isc_tr_handle* tr, const QString& sql);
    int recordsAffected(isc_stmt_handle* stmt);

    StatementCache<std::unique_ptr<Prepared>> m_cache;
};

QStringList FirebirdBackend::names(XSQLDA* out)
{
    QStringList n;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        n << QString::fromUtf8(v.aliasname, v.aliasname_length);
    }
    return n;
}

QByteArray FirebirdBackend::readBlob(ISC_QUAD id, isc_tr_handle* tr, const QString& sql)
{
    ISC_STATUS_ARRAY st {};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, &m_db, tr, &blob, &id, 0, nullptr))
        throw EZSQLException(statusText(st), sql, statusKind(st));
    QByteArray data;
    char segment[16384];
    unsigned short length = 0;
    for (;;) {
        const ISC_STATUS r = isc_get_segment(st, &blob, &length, sizeof segment, segment);
        if (r == 0 || st[1] == isc_segment)
            data.append(segment, length);
        else
            break;
    }
    const bool error = st[1] != isc_segstr_eof;
    const QString msg = error ? statusText(st) : QString();
    ISC_STATUS_ARRAY ignored {};
    isc_close_blob(ignored, &blob);
    if (error)
        throw EZSQLException(msg, sql);
    return data;
}

ISC_QUAD FirebirdBackend::writeBlob(const QByteArray& bytes, isc_tr_handle* tr, const QString& sql)
{
    ISC_STATUS_ARRAY st {};
    isc_blob_handle blob = 0;
    ISC_QUAD id {};
    if (isc_create_blob2(st, &m_db, tr, &blob, &id, 0, nullptr))
        throw EZSQLException(statusText(st), sql, statusKind(st));
    for (qsizetype offset = 0; offset < bytes.size(); offset += 32768) {
        const auto n = static_cast<unsigned short>(qMin<qsizetype>(32768, bytes.size() - offset));
        if (isc_put_segment(st, &blob, n, bytes.constData() + offset)) {
            const QString msg = statusText(st);
            ISC_STATUS_ARRAY ignored {};
            isc_cancel_blob(ignored, &blob);
            throw EZSQLException(msg, sql);
        }
    }
    if (isc_close_blob(st, &blob))
        throw EZSQLException(statusText(st), sql, statusKind(st));
    return id;
}

void FirebirdBackend::bind(
    XSQLVAR* var, const QVariant& value, ParameterRoom& room, isc_tr_handle* tr, const QString& sql)
{
    var->sqlind = reinterpret_cast<short*>(room.take(sizeof(short)));
    const int declared = var->sqltype & ~1;
    auto data = [&](const void* src, int size) {
        char* piece = room.take(static_cast<size_t>(size));
        std::memcpy(piece, src, static_cast<size_t>(size));
        var->sqldata = piece;
        var->sqllen = static_cast<ISC_SHORT>(size);
    };
    // We say what we hand over; the server converts it to the parameter's own type.
    if (value.isNull() || !value.isValid()) {
        var->sqltype = static_cast<ISC_SHORT>(declared | 1);
        *var->sqlind = -1;
        const size_t size = static_cast<size_t>(qMax<int>(var->sqllen, 8) + 2);
        var->sqldata = room.take(size);
        std::memset(var->sqldata, 0, size);
        return;
    }
    *var->sqlind = 0;
    if (declared == SQL_BLOB) {
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        const ISC_QUAD id = writeBlob(bytes, tr, sql);
        var->sqltype = SQL_BLOB | 1;
        data(&id, sizeof id);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const qint64 raw = value.value<Currency>().raw();
        var->sqltype = SQL_INT64 | 1;
        var->sqlscale = -4;
        data(&raw, sizeof raw);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        const qint64 v = value.toLongLong();
        var->sqltype = SQL_INT64 | 1;
        var->sqlscale = 0;
        data(&v, sizeof v);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        var->sqltype = SQL_DOUBLE | 1;
        var->sqlscale = 0;
        data(&v, sizeof v);
        return;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        std::tm t {};
        t.tm_year = d.year() - 1900;
        t.tm_mon = d.month() - 1;
        t.tm_mday = d.day();
        ISC_DATE v = 0;
        isc_encode_sql_date(&t, &v);
        var->sqltype = SQL_TYPE_DATE | 1;
        data(&v, sizeof v);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        std::tm t {};
        t.tm_year = dt.date().year() - 1900;
        t.tm_mon = dt.date().month() - 1;
        t.tm_mday = dt.date().day();
        t.tm_hour = dt.time().hour();
        t.tm_min = dt.time().minute();
        t.tm_sec = dt.time().second();
        ISC_TIMESTAMP v {};
        isc_encode_timestamp(&t, &v);
        v.timestamp_time += static_cast<ISC_TIME>(dt.time().msec() * 10);
        var->sqltype = SQL_TIMESTAMP | 1;
        data(&v, sizeof v);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        if (b.size() > 32767)
            throw EZSQLException(QStringLiteral("Valor binário longo demais para o parâmetro"), sql);
        var->sqltype = SQL_TEXT | 1;
        var->sqlsubtype = 0;
        data(b.constData(), static_cast<int>(b.size()));
        return;
    }
    case QMetaType::QString: {
        // Most texts are plain ASCII: written straight into the room, without a UTF-8 copy first.
        const QString& text = *static_cast<const QString*>(value.constData());
        const qsizetype n = text.size();
        const QChar* chars = text.constData();
        if (n <= 32767 && std::all_of(chars, chars + n, [](QChar ch) { return ch.unicode() < 0x80; })) {
            char* piece = room.take(static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i)
                piece[i] = static_cast<char>(chars[i].unicode());
            var->sqltype = SQL_TEXT | 1;
            var->sqlscale = 0;
            var->sqldata = piece;
            var->sqllen = static_cast<ISC_SHORT>(n);
            return;
        }
        [[fallthrough]];
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        if (text.size() > 32767)
            throw EZSQLException(QStringLiteral("Texto longo demais para o parâmetro"), sql);
        var->sqltype = SQL_TEXT | 1;
        var->sqlscale = 0;
        data(text.constData(), static_cast<int>(text.size()));
        return;
    }
    }
}

QVariantList FirebirdBackend::decodeRow(XSQLDA* out, isc_tr_handle* tr, const QString& sql)
{
    QVariantList row;
    row.reserve(out->sqld);
    for (int i = 0; i < out->sqld; ++i)
        row << decodeValue(out->sqlvar[i], tr, sql);
    return row;
}

QVariant FirebirdBackend::decodeValue(const XSQLVAR& v, isc_tr_handle* tr, const QString& sql)
{
    QVariant result;
    const int type = v.sqltype & ~1;
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char* d = v.sqldata;
    switch (type) {
    case SQL_TEXT: {
        if (v.sqlsubtype == 1) { // OCTETS
            result = QByteArray(d, v.sqllen);
            break;
        }
        QString s = QString::fromUtf8(d, v.sqllen);
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
        result = s;
        break;
    }
    case SQL_VARYING: {
        short len = 0;
        std::memcpy(&len, d, sizeof len);
        result = QString::fromUtf8(d + 2, len);
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 value = 0;
        if (type == SQL_SHORT) {
            short s = 0;
            std::memcpy(&s, d, sizeof s);
            value = s;
        } else if (type == SQL_LONG) {
            ISC_LONG l = 0;
            std::memcpy(&l, d, sizeof l);
            value = l;
        } else {
            std::memcpy(&value, d, sizeof value);
        }
        if (v.sqlscale < 0)
            result = scaledText(value, v.sqlscale);
        else
            result = value;
        break;
    }
    case SQL_FLOAT: {
        float f = 0;
        std::memcpy(&f, d, sizeof f);
        result = static_cast<double>(f);
        break;
    }
    case SQL_DOUBLE: {
        double f = 0;
        std::memcpy(&f, d, sizeof f);
        result = f;
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts {};
        std::memcpy(&ts, d, sizeof ts);
        std::tm t {};
        isc_decode_timestamp(&ts, &t);
        result = QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                           QTime(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>((ts.timestamp_time % 10000) / 10)));
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE date = 0;
        std::memcpy(&date, d, sizeof date);
        std::tm t {};
        isc_decode_sql_date(&date, &t);
        result = QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME time = 0;
        std::memcpy(&time, d, sizeof time);
        std::tm t {};
        isc_decode_sql_time(&time, &t);
        result = QTime(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>((time % 10000) / 10));
        break;
    }
    case SQL_BLOB: {
        ISC_QUAD id {};
        std::memcpy(&id, d, sizeof id);
        const QByteArray bytes = readBlob(id, tr, sql);
        if (v.sqlsubtype == 1)
            result = QString::fromUtf8(bytes);
        else
            result = bytes;
        break;
    }
    case kSqlBoolean:
        result = (*d != 0);
        break;
    default:
        throw EZSQLException(QStringLiteral("Tipo de coluna não suportado (%1)").arg(type), sql);
    }
    return result;
}

int FirebirdBackend::recordsAffected(isc_stmt_handle* stmt)
{
    static const char items[] = {isc_info_sql_records};
    char buffer[64] {};
    ISC_STATUS_ARRAY st {};
    if (isc_dsql_sql_info(st, stmt, sizeof items, items, sizeof buffer, buffer) || buffer[0] != isc_info_sql_records)
        return 0;
    int count = 0;
    const char* p = buffer + 3;
    while (*p != isc_info_end && p < buffer + sizeof buffer - 3) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int value = isc_vax_integer(p, len);
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            count += value;
    }
    return count;
}

std::unique_ptr<Prepared> FirebirdBackend::prepare(const QString& sql, isc_tr_handle* tr)
{
    auto p = std::make_unique<Prepared>();
    ISC_STATUS_ARRAY st {};
    const auto check = [&] {
        if (failed(st))
            throw EZSQLException(statusText(st), sql, statusKind(st));
    };
    isc_dsql_allocate_statement(st, &m_db, &p->stmt);
    check();
    const QByteArray text = positionalPlaceholders(sql).toUtf8();
    isc_dsql_prepare(st, tr, &p->stmt, 0, text.constData(), SQL_DIALECT_V6, p->out.da);
    check();
    if (p->out.da->sqld > p->out.da->sqln) {
        p->out.resize(p->out.da->sqld);
        isc_dsql_describe(st, &p->stmt, SQL_DIALECT_V6, p->out.da);
        check();
    }
    isc_dsql_describe_bind(st, &p->stmt, SQL_DIALECT_V6, p->in.da);
    check();
    if (p->in.da->sqld > p->in.da->sqln) {
        p->in.resize(p->in.da->sqld);
        isc_dsql_describe_bind(st, &p->stmt, SQL_DIALECT_V6, p->in.da);
        check();
    }
    p->described.assign(p->in.da->sqlvar, p->in.da->sqlvar + p->in.da->sqld);

    char typeItem[] = {isc_info_sql_stmt_type};
    char typeBuffer[16] {};
    isc_dsql_sql_info(st, &p->stmt, sizeof typeItem, typeItem, sizeof typeBuffer, typeBuffer);
    check();
    p->type = isc_vax_integer(typeBuffer + 3, static_cast<short>(isc_vax_integer(typeBuffer + 1, 2)));

    // Room for every output value, with its NULL indicator, for all the statement's runs.
    p->outBuffers.reserve(static_cast<size_t>(p->out.da->sqld) * 2);
    for (int i = 0; i < p->out.da->sqld; ++i) {
        XSQLVAR& v = p->out.da->sqlvar[i];
        p->outBuffers.emplace_back(v.sqllen + 2, '\0');
        v.sqldata = p->outBuffers.back().data();
        p->outBuffers.emplace_back(sizeof(short), '\0');
        v.sqlind = reinterpret_cast<short*>(p->outBuffers.back().data());
    }
    p->names = names(p->out.da);
    return p;
}

std::unique_ptr<Cursor> FirebirdBackend::execute(const QString& sql, const QVariantList& params, int& rowsAffected)
{
    ISC_STATUS_ARRAY st {};
    const bool schema = isSchemaStatement(sql);
    if (schema)
        m_cache.clear(); // no kept statement may hold on to what the schema statement changes
    // Outside an explicit transaction the statement has one of its own, committed when it ends.
    isc_tr_handle own = m_tr ? 0 : startTransaction();
    isc_tr_handle* tr = m_tr ? &m_tr : &own;
    std::unique_ptr<Prepared> p;
    // A failure leaves the statement prepared and kept: the next run of the text may succeed.
    auto fail = [&](const QString& msg, DatabaseErrorKind kind = DatabaseErrorKind::Other) {
        release(sql, std::move(p));
        ISC_STATUS_ARRAY ignored {};
        if (own)
            isc_rollback_transaction(ignored, &own);
        throw EZSQLException(msg, sql, kind);
    };
    // Every run may wait for rows another transaction holds.
    auto checkWaited = [&](std::chrono::steady_clock::time_point started) {
        if (failed(st))
            fail(statusText(st), waitedStatusKind(st, started));
    };

    if (!schema)
        p = m_cache.take(sql);
    if (!p) {
        try {
            p = prepare(sql, tr);
        } catch (const EZSQLException& e) {
            fail(e.message(), e.kind());
        }
    }
    XSQLDA* in = p->in.da;
    if (in->sqld != params.size())
        fail(QStringLiteral("O comando tem %1 parâmetros e recebeu %2").arg(in->sqld).arg(params.size()));
    std::copy(p->described.begin(), p->described.end(), in->sqlvar);
    p->parameters.clear();
    try {
        for (int i = 0; i < in->sqld; ++i)
            bind(&in->sqlvar[i], params[i], p->parameters, tr, sql);
    } catch (const EZSQLException& e) {
        fail(e.message());
    }

    if (p->type == isc_info_sql_stmt_select || p->type == isc_info_sql_stmt_select_for_upd) {
        const auto started = std::chrono::steady_clock::now();
        isc_dsql_execute(st, tr, &p->stmt, SQL_DIALECT_V6, in);
        checkWaited(started);
        rowsAffected = 0;
        return std::make_unique<FirebirdCursor>(*this, std::move(p), own, sql);
    }

    XSQLDA* out = p->out.da;
    const bool singleton = out->sqld > 0;
    const auto started = std::chrono::steady_clock::now();
    isc_dsql_execute2(st, tr, &p->stmt, SQL_DIALECT_V6, in, singleton ? out : nullptr);
    checkWaited(started);
    QVariantList row;
    if (singleton) {
        try {
            row = decodeRow(out, tr, sql);
        } catch (const EZSQLException& e) {
            fail(e.message());
        }
    }
    rowsAffected = recordsAffected(&p->stmt);
    const QStringList columns = p->names;
    release(sql, std::move(p));
    if (own) {
        try {
            endTransaction(own, true);
        } catch (const EZDatabaseError& e) {
            // The statement ran: a connection lost now may have been lost after its commit.
            const DatabaseErrorKind kind =
                e.kind() == DatabaseErrorKind::ConnectionLost ? DatabaseErrorKind::ConnectionLostAtCommit : e.kind();
            throw EZSQLException(e.message(), sql, kind);
        }
    }
    return std::make_unique<RowCursor>(columns, row, singleton);
}

FirebirdCursor::FirebirdCursor(FirebirdBackend& owner,
                               std::unique_ptr<Prepared> prepared,
                               isc_tr_handle ownTransaction,
                               const QString& sql)
    : m_owner(&owner)
    , m_prepared(std::move(prepared))
    , m_ownTransaction(ownTransaction)
    , m_names(m_prepared->names)
    , m_sql(sql)
{
    owner.m_cursors.push_back(this);
}

bool FirebirdCursor::next()
{
    if (m_done)
        return false;
    ISC_STATUS_ARRAY st {};
    const auto started = std::chrono::steady_clock::now();
    const ISC_STATUS r = isc_dsql_fetch(st, &m_prepared->stmt, SQL_DIALECT_V6, m_prepared->out.da);
    if (r == 100) {
        finish();
        return false;
    }
    if (r != 0 || failed(st)) {
        const QString msg = statusText(st);
        const DatabaseErrorKind kind = waitedStatusKind(st, started);
        finish();
        throw EZSQLException(msg, m_sql, kind);
    }
    const int columns = m_prepared->out.da->sqld;
    if (m_row.size() != columns)
        m_row.resize(columns);
    m_decoded.assign(std::size_t(columns), 0);
    m_onRow = true;
    return true;
}

const XSQLVAR* FirebirdCursor::pending(int index) const
{
    if (!m_onRow || index < 0 || index >= m_prepared->out.da->sqld)
        return nullptr;
    return &m_prepared->out.da->sqlvar[index];
}

QVariant FirebirdCursor::value(int index) const
{
    const XSQLVAR* v = pending(index);
    if (!v)
        return {}; // past the last row there is no value, as on SQLite
    if (!m_decoded[std::size_t(index)]) {
        // Blobs are read here, while the row's transaction lives.
        isc_tr_handle* tr = m_ownTransaction ? const_cast<isc_tr_handle*>(&m_ownTransaction) : &m_owner->m_tr;
        m_row[index] = m_owner->decodeValue(*v, tr, m_sql);
        m_decoded[std::size_t(index)] = 1;
    }
    return m_row.at(index);
}

QString FirebirdCursor::text(int index) const
{
    const XSQLVAR* v = pending(index);
    if (!v)
        return Cursor::text(index);
    if ((v->sqltype & 1) && *v->sqlind < 0)
        return {};
    switch (v->sqltype & ~1) {
    case SQL_TEXT: {
        if (v->sqlsubtype == 1) // OCTETS, read as UTF-8 like any byte value
            break;
        qsizetype n = v->sqllen;
        while (n > 0 && v->sqldata[n - 1] == ' ')
            --n;
        return textFromUtf8(v->sqldata, n);
    }
    case SQL_VARYING: {
        short len = 0;
        std::memcpy(&len, v->sqldata, sizeof len);
        return textFromUtf8(v->sqldata + 2, len);
    }
    default:
        break;
    }
    return Cursor::text(index);
}

QDate FirebirdCursor::date(int index) const
{
    const XSQLVAR* v = pending(index);
    if (!v)
        return Cursor::date(index);
    if ((v->sqltype & 1) && *v->sqlind < 0)
        return {};
    const int type = v->sqltype & ~1;
    if (type != SQL_TIMESTAMP && type != SQL_TYPE_DATE)
        return Cursor::date(index);
    // Both begin with the day as a count from 17 November 1858, the modified Julian day; the date
    // is read from it without making the local date and time that value() gives.
    ISC_DATE day = 0;
    std::memcpy(&day, v->sqldata, sizeof day);
    return QDate::fromJulianDay(qint64(day) + 2400001);
}

Currency FirebirdCursor::money(int index) const
{
    const XSQLVAR* v = pending(index);
    if (!v)
        return Cursor::money(index);
    if ((v->sqltype & 1) && *v->sqlind < 0)
        return {};
    const int type = v->sqltype & ~1;
    if ((type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && v->sqlscale <= 0 && v->sqlscale >= -4) {
        qint64 value = 0;
        if (type == SQL_SHORT) {
            short n = 0;
            std::memcpy(&n, v->sqldata, sizeof n);
            value = n;
        } else if (type == SQL_LONG) {
            ISC_LONG n = 0;
            std::memcpy(&n, v->sqldata, sizeof n);
            value = n;
        } else {
            std::memcpy(&value, v->sqldata, sizeof value);
        }
        // A scaled number's digits are exact: four decimals or fewer need no rounding.
        return Currency::fromScaled(value, -v->sqlscale);
    }
    if (type == SQL_DOUBLE) {
        double d = 0;
        std::memcpy(&d, v->sqldata, sizeof d);
        return Currency::fromDouble(d);
    }
    return Cursor::money(index);
}

qint64 FirebirdCursor::integer(int index) const
{
    const XSQLVAR* v = pending(index);
    if (!v)
        return Cursor::integer(index);
    if ((v->sqltype & 1) && *v->sqlind < 0)
        return 0;
    const int type = v->sqltype & ~1;
    // Scaled numbers are decimal text to the general path; whole ones are read in place.
    if (v->sqlscale != 0 || (type != SQL_SHORT && type != SQL_LONG && type != SQL_INT64))
        return Cursor::integer(index);
    if (type == SQL_SHORT) {
        short n = 0;
        std::memcpy(&n, v->sqldata, sizeof n);
        return n;
    }
    if (type == SQL_LONG) {
        ISC_LONG n = 0;
        std::memcpy(&n, v->sqldata, sizeof n);
        return n;
    }
    qint64 n = 0;
    std::memcpy(&n, v->sqldata, sizeof n);
    return n;
}

void FirebirdCursor::finish()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_owner)
        return;
    m_onRow = false;
    m_row.clear();
    ISC_STATUS_ARRAY st {};
    // Closing the cursor keeps the statement prepared; one that cannot be closed is dropped.
    if (isc_dsql_free_statement(st, &m_prepared->stmt, DSQL_close) == 0)
        m_owner->release(m_sql, std::move(m_prepared));
    else
        m_prepared.reset();
    if (m_ownTransaction)
        isc_commit_transaction(st, &m_ownTransaction);
    std::erase(m_owner->m_cursors, this);
    m_owner = nullptr;
}

} // namespace

std::unique_ptr<Backend> makeFirebirdBackend()
{
    return std::make_unique<FirebirdBackend>();
}

void createFirebirdDatabase(const ConnectionParams& params)
{
    QString target = params.database;
    if (!params.host.isEmpty())
        target = params.host + (params.port > 0 ? QStringLiteral("/%1").arg(params.port) : QString()) +
            QLatin1Char(':') + params.database;
    const QString user = params.user.isEmpty() ? QStringLiteral("SYSDBA") : params.user;
    auto quoted = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    // DDL takes no parameters: the file name, user and password go in as quoted literals.
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(target), quoted(user));
    if (!params.password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(params.password));
    sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr))
        throw EZDatabaseError(statusText(status));
    isc_detach_database(status, &db);
}

} // namespace dbbackend
