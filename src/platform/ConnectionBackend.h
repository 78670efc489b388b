#pragma once

#include "platform/Connection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

// What a server's client layer must offer the Connection. Not for use outside platform/.
namespace dbbackend {

// The rows of one executed statement, read forward. Values are ready for Query: NULL is a null
// QVariant, CHAR text has no trailing blanks, scaled numbers are exact decimal text.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual QVariant value(int index) const = 0;
    // The same as Query::asText(value(index)), Currency::fromVariant(value(index)),
    // Query::asDate(value(index)) and value(index).toLongLong(), which a backend may read straight
    // from the row without making the QVariant.
    virtual QString text(int index) const;
    // into = text(index), which a backend may write into the string's own storage.
    virtual void textInto(int index, QString& into) const;
    virtual Currency money(int index) const;
    virtual QDate date(int index) const;
    virtual qint64 integer(int index) const;
    // money() of the fields from first on, into each place of out.
    virtual void amounts(int first, std::span<Currency> out) const;
};

// Whether UTF-8 bytes are plain ASCII. Most values are codes and names in plain ASCII, which are
// widened as Latin-1 without the UTF-8 decoder. The bytes are looked at a word at a time, the last
// word overlapping the one before it rather than taken byte by byte.
inline bool isAsciiText(const char* bytes, qsizetype size)
{
    const auto word = [bytes](qsizetype at) {
        std::uint64_t w;
        std::memcpy(&w, bytes + at, sizeof w);
        return w;
    };
    std::uint64_t seen = 0;
    if (size >= 8) {
        for (qsizetype i = 0; i + 8 < size; i += 8)
            seen |= word(i);
        seen |= word(size - 8);
    } else {
        for (qsizetype i = 0; i < size; ++i)
            seen |= static_cast<unsigned char>(bytes[i]);
    }
    return (seen & 0x8080808080808080ULL) == 0;
}

// UTF-8 bytes of a row as text, the same as QString::fromUtf8.
inline QString textFromUtf8(const char* bytes, qsizetype size)
{
    return isAsciiText(bytes, size) ? QString::fromLatin1(bytes, size) : QString::fromUtf8(bytes, size);
}

// The same into a string whose storage is used again where it is its own and large enough.
inline void textFromUtf8Into(const char* bytes, qsizetype size, QString& into)
{
    if (!isAsciiText(bytes, size)) {
        into = QString::fromUtf8(bytes, size);
        return;
    }
    into.resize(size);
    char16_t* out = reinterpret_cast<char16_t*>(into.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
}

class Backend
{
public:
    virtual ~Backend() = default;
    // Throws EZDatabaseError.
    virtual void open(const ConnectionParams& params) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Throws EZSQLException. rowsAffected receives the count of changed rows (0 for reads).
    virtual std::unique_ptr<Cursor> execute(const QString& sql, const QVariantList& params, int& rowsAffected) = 0;
    // Throw EZDatabaseError.
    virtual void begin() = 0;
    // A transaction that reads one state of the database, the one at its first read, whatever
    // other connections commit meanwhile, and writes nothing; ended by commit or rollback.
    virtual void beginReadSnapshot() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Prepared statements held: kept for reuse, and in use by open cursors.
    virtual int preparedStatementCount() const = 0;
    // The plan the server chose for a statement, prepared and not run; empty where it does not tell.
    virtual QString plan(const QString& sql)
    {
        Q_UNUSED(sql);
        return {};
    }
};

// The prepared statements of one connection, keyed by SQL text. A statement is taken out while it
// runs and while its rows are read, so a second use of the same text meanwhile prepares one of its
// own; given back, it is kept unless the text already has one. The least recently used one goes
// when more than the capacity would be kept. Statement is an owning, movable handle. A text keeps
// its entry while its statement is out, so that a run costs two look-ups and no allocation.
template <typename Statement> class StatementCache
{
public:
    static constexpr std::size_t kCapacity = 128;

    // The kept statement of the text, or an empty handle.
    Statement take(const QString& sql)
    {
        const auto found = m_index.find(sql);
        if (found == m_index.end() || !found->second->statement)
            return Statement();
        const auto entry = found->second;
        m_entries.splice(m_entries.begin(), m_entries, entry);
        --m_kept;
        return std::move(entry->statement);
    }
    void give(const QString& sql, Statement statement)
    {
        const auto [slot, added] = m_index.try_emplace(sql);
        if (!added) {
            if (!slot->second->statement) {
                slot->second->statement = std::move(statement);
                ++m_kept;
            }
            return;
        }
        m_entries.push_front({sql, std::move(statement)});
        slot->second = m_entries.begin();
        ++m_kept;
        if (m_entries.size() > kCapacity) {
            if (m_entries.back().statement)
                --m_kept;
            m_index.erase(m_entries.back().sql);
            m_entries.pop_back();
        }
    }
    void clear()
    {
        m_index.clear();
        m_entries.clear();
        m_kept = 0;
    }
    // The statements kept, not those out.
    int size() const { return m_kept; }

private:
    struct Entry
    {
        QString sql;
        Statement statement; // empty while out
    };
    using Entries = std::list<Entry>;
    Entries m_entries; // most recently used first
    std::unordered_map<QString, typename Entries::iterator> m_index;
    int m_kept = 0;
};

// CREATE, ALTER, DROP and RECREATE change what prepared statements were built on: they run
// unprepared, and the connection forgets the statements it kept.
bool isSchemaStatement(const QString& sql);

// "?" placeholders for ":name" ones, outside quoted text: the values bind in the order the
// placeholders stand.
QString positionalPlaceholders(const QString& sql);

// How long a write waits for rows or a write lock that another connection holds before it gives
// up with a timeout.
inline constexpr int LockTimeoutSeconds = 10;

// SQL Server (ODBC) through Qt's driver.
std::unique_ptr<Backend> makeQtSqlBackend(const QString& connectionName);
// How a SQLite file is opened: for reading and writing; for reading only, seeing every commit
// and making no file beside it (through the -wal and -shm files of the desks that write where they
// are there, else the file as it stands, looked at around every read and opened again once it
// moved; refused with kind Unreadable when neither can be); or for one look at the file as it
// stands, with no lock taken and no file made beside it.
enum class SqliteAccess { ReadWrite, ReadOnly, Immutable };
// The application id that marks a SQLite file made by this system.
inline constexpr int SqliteApplicationId = 0x43544231; // "CTB1"
// SQLite through its own library. beforeFirstRead, for tests, runs each time a ReadOnly backend that
// reads the file as it stands has taken the state of the files and not yet read the file.
std::unique_ptr<Backend> makeSqliteBackend(SqliteAccess access = SqliteAccess::ReadWrite,
                                           std::function<void()> beforeFirstRead = {});
// Firebird through its client library: embedded file or server, read committed transactions.
std::unique_ptr<Backend> makeFirebirdBackend();

// New empty databases; throw EZDatabaseError.
void createSqliteDatabase(const QString& path);
void createFirebirdDatabase(const ConnectionParams& params);

} // namespace dbbackend
