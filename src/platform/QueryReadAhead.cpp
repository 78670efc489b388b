#include "platform/QueryReadAhead.h"

#include <atomic>

QString readAheadConnectionName()
{
    static std::atomic<int> count {0};
    return QStringLiteral("ZConnection1.leitura%1").arg(++count);
}
