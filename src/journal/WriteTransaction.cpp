/*
 * Turns a conflict retry that gave up into an exception, for bodies with or without an outcome of
 * their own.
 */
#include "journal/WriteTransaction.h"

namespace journal {

void RunWriteTransaction(Connection& c, const std::function<WriteOutcome()>& body, const RetryPolicy& policy)
{
    if (!RunRetryingConflicts(c, body, policy))
        throw ConcurrentWriteError();
}

void RunWriteTransactionAndCommit(Connection& c, const std::function<void()>& body, const RetryPolicy& policy)
{
    RunWriteTransaction(
        c,
        [&body] {
            // An exception from the body skips the Commit outcome.
            body();
            return WriteOutcome::Commit;
        },
        policy);
}

} // namespace journal
