/*
 * Runs SQL straight through the SQLite and Firebird C client libraries and hands each row to a
 * callback as text. openReader picks the reader for the database kind; the reader holds one
 * connection for its lifetime, and forEachRow prepares, binds, steps through and releases one
 * statement per call. Both readers pass the same row object to the callback for the whole result,
 * and the views it returns point into memory owned by the driver or by the row's buffers. A
 * callback that wants to keep a value past its own return must copy it.
 */
#include "support/RawRead.h"

#include "RawClient.h"

#include <ibase.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace bench::rawread {

using raw::firebirdFail;

namespace {

// ---- SQLite

class SqliteRow : public Row
{
public:
    sqlite3_stmt* statement = nullptr;
    int columns() const override { return sqlite3_column_count(statement); }
    std::string_view text(int column) const override
    {
        // The text call comes before the byte count because it may convert the value to UTF-8, and
        // the count must be that of the converted form. A NULL gives a null pointer and so an
        // empty view, the same as an empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return bytes ? std::string_view(bytes, std::size_t(sqlite3_column_bytes(statement, column)))
                     : std::string_view();
    }
};

class SqliteReader : public Reader
{
public:
    explicit SqliteReader(const QString& path)
    {
        // NOMUTEX drops SQLite's own locking of the connection, so one reader must not be used
        // from two threads at once.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            fail("open");
        // A locked database is retried for up to 10 seconds before a call reports busy.
        sqlite3_busy_timeout(m_db, 10000);
        // The program's page cache, so that both sides read from the same memory.
        sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    }
    ~SqliteReader() override { sqlite3_close(m_db); }

    std::int64_t
    forEachRow(const char* sql, const std::vector<Param>& params, const std::function<void(const Row&)>& each) override
    {
        SqliteRow row;
        if (sqlite3_prepare_v2(m_db, sql, -1, &row.statement, nullptr) != SQLITE_OK)
            fail(sql);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers its parameters from 1, so params[0] goes to index 1.
            const int index = int(i) + 1;
            if (const auto* text = std::get_if<QByteArray>(&params[i]))
                sqlite3_bind_text(row.statement, index, text->constData(), int(text->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(row.statement, index, std::get<std::int64_t>(params[i]));
        }
        std::int64_t rows = 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(row.statement)) == SQLITE_ROW) {
            each(row);
            ++rows;
        }
        // The loop's last result stays in rc, so the statement can be released before that result
        // is judged. Anything but SQLITE_DONE means the rows ended early, and the count is not
        // returned.
        sqlite3_finalize(row.statement);
        if (rc != SQLITE_DONE)
            fail(sql);
        return rows;
    }

private:
    [[noreturn]] void fail(const char* what)
    {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
};

// ---- Firebird

XSQLDA* newSqlda(int columns)
{
    // XSQLDA ends in a variable-length array, so its size depends on the column count and it comes
    // from calloc; SqldaFree pairs it with free. sqln is the capacity given here, while sqld is
    // filled in by Firebird with the number of columns or parameters it found.
    auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns)));
    d->version = SQLDA_VERSION1;
    d->sqln = short(columns);
    return d;
}

struct SqldaFree
{
    void operator()(XSQLDA* d) const { std::free(d); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaFree>;

// A scaled integer as exact decimal text.
std::string_view decimalText(std::int64_t value, int scale, char* buffer)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose magnitude does
    // not fit in a signed integer.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    // Digits are written backwards from here, so the buffer needs at least 40 characters; the
    // row's scratch buffers have 48.
    char* end = buffer + 40;
    char* p = end;
    const int decimals = -scale;
    // Firebird scales are negative: -1205 with scale -2 writes 5, 0, the point, then 2, 1 and the
    // sign, giving "-12.05". The fraction always gets its full digits, and the do loop below
    // writes at least one whole digit, so 5 with scale -2 becomes "0.05".
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--p = '-';
    return std::string_view(p, std::size_t(end - p));
}

class FirebirdRow : public Row
{
public:
    XSQLDA* out = nullptr;
    std::vector<short> indicators;
    // One buffer per column, so the views of several numeric or date columns of a row can be held
    // together. It is mutable because text() is const yet renders into it.
    mutable std::vector<std::array<char, 48>> scratch;

    int columns() const override { return out->sqld; }
    std::string_view text(int column) const override
    {
        // A negative indicator marks NULL, and the data buffer then holds nothing to read. NULL
        // and the empty string both come out as an empty view.
        if (indicators[column] < 0)
            return {};
        const XSQLVAR& v = out->sqlvar[column];
        char* buffer = scratch[column].data();
        // The lowest bit of sqltype only says that the column is nullable, so it is masked off
        // before comparing types.
        switch (v.sqltype & ~1) {
        // CHAR values arrive padded with spaces to the column's length, so the padding is cut;
        // trailing spaces that were stored on purpose go with it.
        case SQL_TEXT: {
            std::size_t length = std::size_t(v.sqllen);
            while (length > 0 && v.sqldata[length - 1] == ' ')
                --length;
            return std::string_view(v.sqldata, length);
        }
        // VARCHAR data starts with a two-byte length, followed by the characters. Nothing is
        // trimmed here.
        case SQL_VARYING: {
            short length = 0;
            std::memcpy(&length, v.sqldata, sizeof length);
            return std::string_view(v.sqldata + 2, std::size_t(length));
        }
        case SQL_SHORT: {
            short value = 0;
            std::memcpy(&value, v.sqldata, sizeof value);
            return decimalText(value, v.sqlscale, buffer);
        }
        case SQL_LONG: {
            ISC_LONG value = 0;
            std::memcpy(&value, v.sqldata, sizeof value);
            return decimalText(value, v.sqlscale, buffer);
        }
        case SQL_INT64: {
            ISC_INT64 value = 0;
            std::memcpy(&value, v.sqldata, sizeof value);
            return decimalText(value, v.sqlscale, buffer);
        }
        // 17 significant digits are enough to read the same double back, as 9 are for a float
        // below; 0.1 therefore shows as 0.10000000000000001.
        case SQL_DOUBLE: {
            double value = 0;
            std::memcpy(&value, v.sqldata, sizeof value);
            return std::string_view(buffer, std::size_t(std::snprintf(buffer, 48, "%.17g", value)));
        }
        case SQL_FLOAT: {
            float value = 0;
            std::memcpy(&value, v.sqldata, sizeof value);
            return std::string_view(buffer, std::size_t(std::snprintf(buffer, 48, "%.9g", double(value))));
        }
        // The tm structure counts years from 1900 and months from 0, so 124, 2, 1 is written as
        // 2024-03-01.
        case SQL_TYPE_DATE: {
            std::tm t {};
            isc_decode_sql_date(reinterpret_cast<const ISC_DATE*>(v.sqldata), &t);
            return std::string_view(
                buffer,
                std::size_t(std::snprintf(buffer, 48, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)));
        }
        // Rendered to whole seconds; the timestamp's fraction is left out.
        case SQL_TIMESTAMP: {
            std::tm t {};
            isc_decode_timestamp(reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata), &t);
            return std::string_view(buffer,
                                    std::size_t(std::snprintf(buffer,
                                                              48,
                                                              "%04d-%02d-%02d %02d:%02d:%02d",
                                                              t.tm_year + 1900,
                                                              t.tm_mon + 1,
                                                              t.tm_mday,
                                                              t.tm_hour,
                                                              t.tm_min,
                                                              t.tm_sec)));
        }
        default:
            // Thrown only when the callback asks for such a column with a value in it; the
            // exception then passes through forEachRow, which rolls back its transaction.
            throw std::runtime_error("a column type the raw reader does not render");
        }
    }
};

class FirebirdReader : public Reader
{
public:
    explicit FirebirdReader(const QString& path)
        : m_db(raw::firebirdAttach(path))
    {
    }
    ~FirebirdReader() override
    {
        ISC_STATUS_ARRAY st {};
        isc_detach_database(st, &m_db);
    }

    std::int64_t
    forEachRow(const char* sql, const std::vector<Param>& params, const std::function<void(const Row&)>& each) override
    {
        // A read-only, read-committed transaction that reads the latest committed version of a
        // record and does not wait on locks. Each forEachRow call has its own.
        static const char tpb[] = {
            isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        ISC_STATUS_ARRAY st {};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(st, &tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb))
            firebirdFail(st, "start transaction");
        isc_stmt_handle stmt = 0;
        std::int64_t rows = 0;
        try {
            if (isc_dsql_allocate_statement(st, &m_db, &stmt))
                firebirdFail(st, "allocate");
            // Room for one column is only a first guess. For a query of 7 columns, prepare sets
            // sqld to 7 while sqln is 1, so a larger area is allocated and the statement described
            // again.
            Sqlda out(newSqlda(1));
            if (isc_dsql_prepare(st, &tr, &stmt, 0, sql, SQL_DIALECT_V6, out.get()))
                firebirdFail(st, sql);
            if (out->sqld > out->sqln) {
                out.reset(newSqlda(out->sqld));
                if (isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, out.get()))
                    firebirdFail(st, "describe");
            }
            Sqlda in(newSqlda(std::max<int>(1, int(params.size()))));
            if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in.get()))
                firebirdFail(st, "describe bind");
            // Checked before the loop below fills the variables, since the area was sized from
            // params and not from what the statement expects.
            if (in->sqld != short(params.size()))
                throw std::runtime_error(std::string("wrong number of values for ") + sql);
            // Both vectors get their final size now because the input variables keep pointers to
            // their elements until the statement has executed.
            std::vector<std::int64_t> numbers(params.size());
            std::vector<short> inIndicators(params.size(), 0);
            for (std::size_t i = 0; i < params.size(); ++i) {
                XSQLVAR& v = in->sqlvar[i];
                v.sqlind = &inIndicators[i];
                if (const auto* text = std::get_if<QByteArray>(&params[i])) {
                    // Replaces the described type with the type of the value supplied, leaving the
                    // conversion to Firebird. The low bit makes it use the indicator, whose 0
                    // means not NULL. The text is not copied; it stays in the caller's params.
                    v.sqltype = SQL_TEXT | 1;
                    v.sqlscale = 0;
                    v.sqldata = const_cast<char*>(text->constData());
                    v.sqllen = ISC_SHORT(text->size());
                } else {
                    numbers[i] = std::get<std::int64_t>(params[i]);
                    v.sqltype = SQL_INT64 | 1;
                    v.sqlscale = 0;
                    v.sqldata = reinterpret_cast<char*>(&numbers[i]);
                    v.sqllen = sizeof(std::int64_t);
                }
            }
            FirebirdRow row;
            row.out = out.get();
            row.indicators.resize(std::size_t(out->sqld), 0);
            row.scratch.resize(std::size_t(out->sqld));
            std::vector<QByteArray> buffers(std::size_t(out->sqld));
            for (int i = 0; i < out->sqld; ++i) {
                XSQLVAR& v = out->sqlvar[i];
                // sqllen of a VARCHAR counts only its characters, so a VARCHAR of 10 bytes needs
                // 12 with the length prefix.
                const int size = v.sqllen + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
                buffers[std::size_t(i)] = QByteArray(size, '\0');
                v.sqldata = buffers[std::size_t(i)].data();
                v.sqlind = &row.indicators[std::size_t(i)];
            }
            if (isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, params.empty() ? nullptr : in.get()))
                firebirdFail(st, sql);
            ISC_STATUS rc = 0;
            // Each fetch overwrites the same column buffers. It returns 0 for a row and 100 at the
            // end of the result; other values are errors.
            while ((rc = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, out.get())) == 0) {
                each(row);
                ++rows;
            }
            if (rc != 100)
                firebirdFail(st, "fetch");
            // Dropping the statement and committing both clear their handles, so the handler below
            // releases only what is still open.
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
            if (isc_commit_transaction(st, &tr))
                firebirdFail(st, "commit");
        } catch (...) {
            // A separate status array, with its results unchecked, so a failing cleanup does not
            // hide the exception that is rethrown.
            ISC_STATUS_ARRAY ignored {};
            if (stmt)
                isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
            if (tr)
                isc_rollback_transaction(ignored, &tr);
            throw;
        }
        return rows;
    }

private:
    isc_db_handle m_db = 0;
};

} // namespace

std::unique_ptr<Reader> openReader(const QString& kind, const QString& path)
{
    // The kind must match exactly, in lower case; any other value throws instead of falling back
    // to one of the readers.
    if (kind == QLatin1String("sqlite"))
        return std::make_unique<SqliteReader>(path);
    if (kind == QLatin1String("firebird"))
        return std::make_unique<FirebirdReader>(path);
    throw std::runtime_error("no raw reader for " + kind.toStdString());
}

} // namespace bench::rawread
