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

// Keeps the process, and the threads it makes from now on, to the processors that run the same
// loop as fast as the fastest one (within a tenth), so that the two sides of a figure never run
// on processors of different speed. A virtual machine's processors can differ: on the one these
// figures were taken on, the first ran every piece of work about 1.5 times slower than the others,
// so a run whose reading thread the scheduler put there took 1.5 times as long for it alone.
// Called before any thread is made. Returns the note to print: each processor's time for the loop
// and the ones kept.
QString keepToProcessorsOfEqualSpeed();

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
