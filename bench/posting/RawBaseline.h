#pragma once

#include "support/BenchData.h"

#include <QString>

#include <memory>

namespace bench {

// The floor a posting is measured against: the rows of a posted document (C_ULT, the header, the
// lines and, as the engine writes them, one relative update of the month columns of every account
// the document touches and of their parents) written with statements prepared once, on first use,
// through the server's own client library, one transaction a document.
class RawPostingWriter
{
public:
    virtual ~RawPostingWriter() = default;
    virtual void post(const GeneratedDocument& document) = 0;
};

// SQLite through libsqlite3, with the program's pragmas; synchronousFull false: NORMAL.
std::unique_ptr<RawPostingWriter>
openSqliteWriter(const QString& path, const GeneratedCompany& company, bool synchronousFull);
// Firebird through its client library, read committed and waiting, as the program's transactions.
std::unique_ptr<RawPostingWriter> openFirebirdWriter(const QString& path, const GeneratedCompany& company);
// createBenchDatabase, with the Firebird file's forced writes off, so that a run measures the
// statements rather than the disk's synchronous page writes.
std::unique_ptr<testsupport::TestDatabase> createRawBenchDatabase(const QString& kind);

} // namespace bench
