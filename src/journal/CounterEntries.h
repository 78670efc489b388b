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
// counterpart and leaves its sequence number to the engine, so that every line of a document can
// be addressed on its own.
QList<PostingLine> LinesOfPair(const EntryPair& pair);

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

// The rows of a loaded document, in L_SEQ order. A debit line followed by a credit line of the same
// amount and history, the two naming each other's account, is one pair; so are a debit and a credit
// line that share their sequence number, as older pairs were stored. Any other line is a row of its
// own with one side filled.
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
