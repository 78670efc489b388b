#pragma once

#include "platform/Connection.h"

#include <functional>

// What a write's body decides once it has run.
enum class WriteOutcome {
    Commit,
    RollBack, // a refusal: nothing of it is kept
    Retry,    // a number taken meanwhile: rolled back and run again, as after a conflict
};

struct RetryPolicy
{
    int attempts = 30;
    int longestPauseMs = 40; // the random pause before a retry grows with each attempt up to this
};

// Runs the body in one transaction and commits or rolls back as it answers. When the server refuses
// the transaction because another one holds or has just changed the same rows (update conflict,
// deadlock, busy database), or the body asks for it, everything is rolled back and the body runs
// again from the start after a short random pause, a bounded number of times. Returns false, with
// everything rolled back, when the writes still met another user's at the last attempt or when a
// wait for rows or for the write lock ran out of time (which is not retried). Any other error rolls
// back and is thrown as it is.
// The body must read again whatever it writes from, and set afresh what it keeps outside the
// database: each run starts from nothing. No transaction may be open.
[[nodiscard]] bool
RunRetryingConflicts(Connection& connection, const std::function<WriteOutcome()>& body, const RetryPolicy& policy = {});
