#include "support/RunConditions.h"

#include <QFile>

#include <QStringList>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

namespace bench {

QString loadNote()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = file.readAll().split(' ').value(0);
    return first.isEmpty() ? QString() : QStringLiteral("load ") + QString::fromLatin1(first);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

namespace {

// A chain of multiplications that no processor can run ahead of, the same on every processor.
double loopSeconds(std::uint64_t rounds)
{
    volatile std::uint64_t seed = 1;
    std::uint64_t x = seed;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < rounds; ++i)
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seed = x;
    return seconds;
}

bool runOn(const cpu_set_t& set)
{
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

} // namespace

QString keepToProcessorsOfEqualSpeed()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return QStringLiteral("processors: as given");
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            processors.push_back(cpu);

    // About 20 ms a try on this machine's fast processors; the best of three tries each.
    constexpr std::uint64_t Rounds = 20'000'000;
    std::vector<double> seconds;
    for (const int cpu : processors) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        double best = 0;
        if (runOn(one)) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                const double s = loopSeconds(Rounds);
                best = attempt == 0 ? s : std::min(best, s);
            }
        }
        seconds.push_back(best);
    }
    double fastest = 0;
    for (const double s : seconds)
        if (s > 0 && (fastest == 0 || s < fastest))
            fastest = s;

    cpu_set_t kept;
    CPU_ZERO(&kept);
    QStringList times;
    QStringList keptNames;
    QStringList leftOut;
    for (std::size_t i = 0; i < processors.size(); ++i) {
        const QString name = QString::number(processors[i]);
        times.append(QStringLiteral("%1: %2 ms").arg(name).arg(seconds[i] * 1000, 0, 'f', 1));
        if (seconds[i] > 0 && seconds[i] <= fastest * 1.1) {
            CPU_SET(processors[i], &kept);
            keptNames.append(name);
        } else {
            leftOut.append(name);
        }
    }
    if (CPU_COUNT(&kept) == 0 || !runOn(kept)) {
        runOn(allowed);
        return QStringLiteral("processors: as given (%1)").arg(times.join(QStringLiteral(", ")));
    }
    return QStringLiteral("processors: %1 kept, %2 left out for running slower (the same loop on each: %3)")
        .arg(keptNames.join(QLatin1Char(' ')),
             leftOut.isEmpty() ? QStringLiteral("none") : leftOut.join(QLatin1Char(' ')),
             times.join(QStringLiteral(", ")));
}

} // namespace bench
