#pragma once

#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"

#include <QString>

#include <functional>

namespace journal {

// What a write's body decides once it has run.
enum class WriteOutcome {
    Commit,
    RollBack, // a refusal: nothing of it is kept
    Retry,    // a number taken meanwhile: rolled back and run again, as after a conflict
};

// Shown when the writes still meet another user's after every retry, instead of the server's text.
inline const QString kConcurrentWriteMessage =
    QStringLiteral("O documento não foi gravado: outro usuário está gravando nesta empresa. Tente novamente.");

// The writes met another user's at every attempt; the message is kConcurrentWriteMessage.
class ConcurrentWriteError : public JournalError
{
public:
    ConcurrentWriteError()
        : JournalError(kConcurrentWriteMessage)
    {
    }
};

struct RetryPolicy
{
    int attempts = 30;
    int longestPauseMs = 40; // the random pause before a retry grows with each attempt up to this
};

// Runs the body in one transaction and commits or rolls back as it answers. When the server refuses
// the transaction because another one holds or has just changed the same rows (update conflict,
// deadlock, busy database), or the body asks for it, everything is rolled back and the body runs
// again from the start after a short random pause, a bounded number of times; after the last one it
// throws ConcurrentWriteError. A wait for rows or for the write lock that runs out of time is not
// retried: it rolls back and throws ConcurrentWriteError at once. Any other error rolls back and is
// thrown as it is.
// The body must read again whatever it writes from, and set afresh what it keeps outside the
// database: each run starts from nothing. No transaction may be open.
void RunWriteTransaction(Connection& connection,
                         const std::function<WriteOutcome()>& body,
                         const RetryPolicy& policy = {});

// The same for a body that always commits.
void RunWriteTransactionAndCommit(Connection& connection,
                                  const std::function<void()>& body,
                                  const RetryPolicy& policy = {});

} // namespace journal
