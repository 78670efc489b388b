#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

// Reading rows through the servers' own client libraries (libsqlite3, the Firebird client), for the
// floors the benchmarks measure the program's reads against: no layer of the program in between.
namespace bench::rawread {

// A bound value: text or a whole number.
using Param = std::variant<QByteArray, std::int64_t>;

// One fetched row: every column as the text the client library renders it (Firebird CHAR without
// its padding, scaled numbers as exact decimals, dates as yyyy-mm-dd; NULL is empty). The views
// hold until the next row.
class Row
{
public:
    virtual ~Row() = default;
    virtual int columns() const = 0;
    virtual std::string_view text(int column) const = 0;
};

class Reader
{
public:
    virtual ~Reader() = default;
    // Prepares the statement, binds the values, and hands every row to each in order, in a
    // read-only transaction of the call's own (Firebird: read committed); the number of rows.
    // Nothing is kept for the next call: a timed call pays its own preparation.
    virtual std::int64_t
    forEachRow(const char* sql, const std::vector<Param>& params, const std::function<void(const Row&)>& each) = 0;
};

// kind "sqlite" or "firebird"; the file of the database. The reader attaches on its own, beside any
// connection of the program, and stays attached until it is gone.
std::unique_ptr<Reader> openReader(const QString& kind, const QString& path);

} // namespace bench::rawread
