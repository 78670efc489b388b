#pragma once

#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"
#include "platform/WriteRetry.h"

#include <QString>

#include <functional>

namespace journal {

using ::RetryPolicy;
using ::WriteOutcome;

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

// RunRetryingConflicts, throwing ConcurrentWriteError where it gives up: after the last attempt, or
// at once when a wait for rows or for the write lock ran out of time.
void RunWriteTransaction(Connection& connection,
                         const std::function<WriteOutcome()>& body,
                         const RetryPolicy& policy = {});

// The same for a body that always commits.
void RunWriteTransactionAndCommit(Connection& connection,
                                  const std::function<void()>& body,
                                  const RetryPolicy& policy = {});

} // namespace journal
