#pragma once

#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// Counter-entries: the single-entry pairs, each a debit and a credit line naming each other's
// account, and the filling of the counterparts of the stored lines of a month.
namespace journal {

// One row of the single-entry journal: a debit account, a credit account, one amount and one
// history. A loaded row whose lines do not make a pair holds one side only.
struct EntryPair
{
    QString number; // the row's number: the L_SEQ of its first stored line, or the row number
    QString debit;
    QString credit;
    QString debitClassifier;
    QString creditClassifier;
    Currency amount;
    QString history; // three parts of 60 characters
    bool operator==(const EntryPair&) const = default;
};

// The two new lines a pair posts, the debit first: each names the other's account as its
// counterpart, and both take the row's number as their L_SEQ. The two lines of a pair are told
// apart by their account and side.
QList<PostingLine> LinesOfPair(const EntryPair& pair);

// The number of a pair added in the given grid row: the row number, unless a loaded row already
// holds that number (a document whose numbers do not follow its rows), then one more than the
// highest number in the grid, so that no two pairs of a document share an L_SEQ.
int PairNumberForRow(int row, const QList<int>& numbersInGrid);

// Whether a pair may be added: both accounts take entries in the plan and the amount is above
// zero, refused in the posting engine's words. On success the accounts' descriptions and
// classifiers come back.
struct PairCheck
{
    enum class Field { None, Debit, Credit, Amount };
    QString message; // empty when the pair may be added
    Field field = Field::None;
    PostingAccount debit;
    PostingAccount credit;
    bool ok() const { return message.isEmpty(); }
};
PairCheck CheckEntryPair(
    Connection& connection, const QString& plan, const QString& debit, const QString& credit, Currency amount);

// The rows of a loaded document, in L_SEQ order: each line goes to the row that holds its L_SEQ,
// so that the debit and the credit line of a pair meet in one row; a line whose number no row holds
// yet, or whose side that row has already filled, opens a row of its own with one side filled.
// Lines with a number each (from the journal entry form, or pairs stored with a number per line)
// thus give one half-filled row per line.
QList<EntryPair> PairsOfDocument(const QList<LoadedLine>& lines);

// The fields of the counter-entry run: a month of the company and branch, and optionally the first
// and the last document number (compared as the three-digit texts; blank: unbounded).
struct CounterpartSelection
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0;
    QString firstDocument;
    QString lastDocument;
};

// A stored line as the run shows it, with the counterpart computed for it (empty for none).
struct CounterpartRow
{
    QDate date;
    QString document;
    QString account;
    QString side; // "D" when L_D_C is "1", else "C"
    Currency amount;
    int sequence = 0;
    QString counterpart;
    bool operator==(const CounterpartRow&) const = default;
};

struct CounterpartRun
{
    int documents = 0;
    int linesWritten = 0;
    bool operator==(const CounterpartRun&) const = default;
};

// Called after each document with its position (from 1), the number of documents and its lines.
using CounterpartProgress = std::function<void(int done, int total, const QList<CounterpartRow>& lines)>;

// Gives every line of the selected documents the counterpart that AssignCounterparts finds within
// its document; lines for which the rule finds none keep theirs. Only L_PAR is written, in one
// transaction for the whole run; a database error rolls the whole run back and is thrown. A line is
// named by its document, sequence number, account and side, so that the two lines of an older pair
// sharing one sequence number each get their own counterpart.
CounterpartRun GenerateCounterparts(Connection& connection,
                                    const CounterpartSelection& selection,
                                    const CounterpartProgress& progress);

} // namespace journal
