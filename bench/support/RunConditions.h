#pragma once

#include <QString>

#include <chrono>

// What a figure taken on a shared machine is read beside: the machine's load when it was taken,
// and the processor time the measuring thread spent, which other processes' load disturbs far
// less than the wall clock.
namespace bench {

// The one-minute load average, as "load 3.21"; empty where the system does not tell it.
QString loadNote();

// Processor time (user and system) of the calling thread so far, in seconds.
double threadCpuSeconds();
// Processor time of every thread of the process so far, in seconds: for work that runs on more
// threads than the measuring one.
double processCpuSeconds();

// Wall-clock and thread processor seconds of pieces of work added up, for two sides timed in turns.
class SideClock
{
public:
    template <typename Work> void time(Work&& work)
    {
        const double cpu = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        m_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_cpu += threadCpuSeconds() - cpu;
    }
    double wallSeconds() const { return m_wall; }
    double cpuSeconds() const { return m_cpu; }

private:
    double m_wall = 0;
    double m_cpu = 0;
};

} // namespace bench
