/*
 * Each call takes a fresh reading from the system and keeps nothing, so a caller gets a cost by
 * subtracting two readings.
 */
#include "support/RunConditions.h"

#include <QFile>

#include <ctime>

namespace bench {

QString loadNote()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first field alone: "0.42 0.30 0.25" gives "load 0.42".
    const QByteArray first = file.readAll().split(' ').value(0);
    return first.isEmpty() ? QString() : QStringLiteral("load ") + QString::fromLatin1(first);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace bench
