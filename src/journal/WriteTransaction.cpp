#include "journal/WriteTransaction.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <thread>

namespace journal {

namespace {

// Random, so that writers that met once do not meet again at the next attempt.
void pauseBeforeAttempt(int attempt, const RetryPolicy& policy)
{
    const int longest = std::clamp(2 + 4 * attempt, 2, std::max(2, policy.longestPauseMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, longest + 1)));
}

} // namespace

void RunWriteTransaction(Connection& c, const std::function<WriteOutcome()>& body, const RetryPolicy& policy)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(c);
            const WriteOutcome outcome = body();
            if (outcome == WriteOutcome::Commit) {
                transaction.commit();
                return;
            }
            if (outcome == WriteOutcome::RollBack)
                return;
        } catch (const std::exception& e) {
            // A wait that ran out is not run again: the rows stayed taken for the whole timeout.
            if (databaseErrorKind(e) == DatabaseErrorKind::Timeout)
                throw ConcurrentWriteError();
            if (databaseErrorKind(e) != DatabaseErrorKind::Conflict)
                throw;
        }
        if (attempt >= policy.attempts)
            throw ConcurrentWriteError();
        pauseBeforeAttempt(attempt, policy);
    }
}

void RunWriteTransactionAndCommit(Connection& c, const std::function<void()>& body, const RetryPolicy& policy)
{
    RunWriteTransaction(
        c,
        [&body] {
            body();
            return WriteOutcome::Commit;
        },
        policy);
}

} // namespace journal
