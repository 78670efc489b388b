#include "platform/WriteRetry.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Random, so that writers that met once do not meet again at the next attempt.
void pauseBeforeAttempt(int attempt, const RetryPolicy& policy)
{
    const int longest = std::clamp(2 + 4 * attempt, 2, std::max(2, policy.longestPauseMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, longest + 1)));
}

} // namespace

bool RunRetryingConflicts(Connection& c, const std::function<WriteOutcome()>& body, const RetryPolicy& policy)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(c);
            const WriteOutcome outcome = body();
            if (outcome == WriteOutcome::Commit) {
                transaction.commit();
                return true;
            }
            if (outcome == WriteOutcome::RollBack)
                return true;
        } catch (const std::exception& e) {
            // A wait that ran out is not run again: the rows stayed taken for the whole timeout.
            if (databaseErrorKind(e) == DatabaseErrorKind::Timeout)
                return false;
            if (databaseErrorKind(e) != DatabaseErrorKind::Conflict)
                throw;
        }
        if (attempt >= policy.attempts)
            return false;
        pauseBeforeAttempt(attempt, policy);
    }
}
