#pragma once

#include "journal/JournalEntryRules.h"
#include "journal/ReverseJournalDocument.h"

#include <QDate>
#include <QString>

#include <optional>

// Deleting and altering single lines of a posted journal document, keeping the balances in step.
namespace journal {

// What a listed line held when the document was listed.
struct StoredLineContent
{
    Currency amount;
    QString history1, history2, history3;
    QString costCentre;
    bool operator==(const StoredLineContent&) const = default;
};

// The line as it is stored: the key of its row within the document.
struct StoredLineKey
{
    QString account;  // L_CON
    int sequence = 0; // L_SEQ
    Side side = Side::Debit;
    // When given, the line must still hold it (compared under the line's write lock): another
    // desk's alteration since the listing refuses the write.
    std::optional<StoredLineContent> listed = std::nullopt;
    bool operator==(const StoredLineKey&) const = default;
};

// What the user typed for the altered line.
struct ChangedLine
{
    QString account;
    Side side = Side::Debit;
    Currency amount;
    QString history1, history2, history3; // 60 characters each
    QString costCentre;
    bool operator==(const ChangedLine&) const = default;
};

enum class ChangeField { None, Account, Amount, History };

struct ChangeCheck
{
    QString message; // empty when the line may be written
    ChangeField field = ChangeField::None;
    bool ok() const { return message.isEmpty(); }
};

// The checks of an altered line before anything is asked or written, first failure wins: an
// account, an amount above zero, a history.
ChangeCheck CheckChangedLine(const ChangedLine& line);

// Whether the debit and credit totals differ by a cent or more once rounded to cents.
bool TotalsDiffer(const DocumentTotals& totals);

// The totals with one more line of the side and amount.
DocumentTotals TotalsWith(DocumentTotals totals, Side side, Currency amount);

// Deletes the stored line and takes its amount out of the balances of its account and parents, in
// one transaction of its own. Throws JournalError, writing nothing, when the line is no longer
// stored (deleted or altered meanwhile) or no longer holds what was listed; a database error rolls
// back and is thrown.
void DeleteEntryLine(Connection& connection,
                     const PostedDocumentKey& document,
                     const StoredLineKey& line,
                     const ReversalContext& context);

// The header values the re-inserted line carries.
struct DocumentHeader
{
    QDate date;
    QString batch;
};

// Replaces the stored line by the changed one in one transaction of its own: the old line deleted
// and reversed, the new one inserted with the same L_SEQ and an empty counterpart, and its amount
// added to the balances of its account and parents. Refuses with JournalError, writing nothing,
// a change that CheckChangedLine refuses, an account the plan does not hold or that takes no
// entries, and a line no longer stored.
void AlterEntryLine(Connection& connection,
                    const PostedDocumentKey& document,
                    const DocumentHeader& header,
                    const StoredLineKey& line,
                    const ChangedLine& changed,
                    const ReversalContext& context);

} // namespace journal
