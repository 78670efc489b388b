#include "platform/ReadSnapshot.h"

#include <atomic>

QString readAheadConnectionName()
{
    static std::atomic<int> count {0};
    return QStringLiteral("ZConnection1.leitura%1").arg(++count);
}

namespace {

std::function<void()>& beforeStart()
{
    static std::function<void()> seam;
    return seam;
}

} // namespace

void ReadSnapshot::setBeforeStartForTests(std::function<void()> seam)
{
    beforeStart() = std::move(seam);
}

ReadSnapshot::ReadSnapshot(Connection& caller, int sqliteCacheKiB)
    : m_caller(caller)
{
    if (beforeStart())
        beforeStart()();
    if (caller.inTransaction())
        return;
    try {
        auto own = std::make_unique<Connection>(readAheadConnectionName());
        own->open(caller.params());
        if (own->dialect() == Dialect::Sqlite)
            own->exec(QStringLiteral("PRAGMA cache_size=-%1").arg(sqliteCacheKiB));
        own->startReadSnapshot();
        m_own = std::move(own);
        return;
    } catch (const std::exception&) {
        // A second connection cannot be had (an embedded engine that allows one attachment, say):
        // the caller's own connection reads, in a snapshot of its own.
    }
    caller.startReadSnapshot();
    m_onCaller = true;
}

ReadSnapshot::~ReadSnapshot()
{
    Connection& c = connection();
    c.moveToCurrentThread();
    try {
        if (m_own || m_onCaller)
            c.rollback();
    } catch (const std::exception&) {
        // Nothing was written; a lost connection drops the transaction by itself.
    }
    if (m_own)
        m_own->close();
}
