#pragma once

#include <QElapsedTimer>

#include <cstdint>

// Tells a long run when its progress is worth showing again: at the first step, then once the
// interval has passed since the last time it was shown. A progress bar or label set and repainted
// at every row of a large run costs more than the row itself; a few repaints a second look the
// same to the user. The run sets its exact final count itself when it ends.
class ProgressPacer
{
public:
    explicit ProgressPacer(std::int64_t intervalMs = 100)
        : m_intervalMs(intervalMs)
    {
        m_clock.start();
    }

    // Whether to show the progress now, by the pacer's own clock.
    bool due() { return dueAt(m_clock.elapsed()); }

    // The same against a time in milliseconds given by the caller (tests).
    bool dueAt(std::int64_t nowMs)
    {
        if (m_shown && nowMs - m_lastMs < m_intervalMs)
            return false;
        m_shown = true;
        m_lastMs = nowMs;
        return true;
    }

    // The next call is due whatever the time (a new step begins).
    void reset() { m_shown = false; }

private:
    QElapsedTimer m_clock;
    std::int64_t m_intervalMs;
    std::int64_t m_lastMs = 0;
    bool m_shown = false;
};
