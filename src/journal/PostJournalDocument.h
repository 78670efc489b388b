#pragma once

#include "journal/AccountHierarchy.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace journal {

// A refusal of a journal rule that the form shows as it stands.
class JournalError : public std::runtime_error
{
public:
    explicit JournalError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// "000" numbers no journal document: it is the journal number of the entries-book rows that no
// posting wrote (typed or copied into the book), and a posting refuses it.
inline const QString kNoPostingNumber = QStringLiteral("000");

struct PeriodCheck
{
    QString plan;    // the year's chart plan (three characters), also when the month fails
    QString message; // empty when the date may be posted
    bool ok() const { return message.isEmpty(); }
    bool operator==(const PeriodCheck&) const = default;
};

// The date falls in a fiscal year of the company that has a plan, and in an accounting month
// that exists and is open ("AB"). The first failure wins.
PeriodCheck CheckPostingPeriod(Connection& connection, const QString& company, const QDate& date);

// One more than the highest document number of the company, branch, year and month, three digits;
// "001" for the first or when the highest is not a number. Throws JournalError when the month has
// used "999": the number has room for three digits only.
QString NextDocumentNumber(Connection& connection, const QString& company, const QString& branch, int year, int month);
// The same over all branches of the company, as the production and cargo postings number.
QString NextDocumentNumberAllBranches(Connection& connection, const QString& company, int year, int month);

struct PostingAccount
{
    QString description;
    QString classifier;
    QString costCentreFlag; // C_CC: "1" when the account takes no cost centre
    QString message;        // empty when the account takes entries
    bool ok() const { return message.isEmpty(); }
    bool operator==(const PostingAccount&) const = default;
};

// The account exists in the plan and is analytic.
PostingAccount ValidatePostingAccount(Connection& connection, const QString& plan, const QString& account);

struct PostingLine
{
    QString account;
    Side side = Side::Debit;
    Currency amount;    // positive; stored and posted rounded to the cent
    QString history;    // up to 180 characters, stored in three parts of 60
    QString costCentre; // a code, empty, or four blanks
    QString classifier; // the account's; empty: taken from the plan when accounts are validated
    QString counterpart;
    bool stored = false; // loaded from the database: neither inserted nor posted again
    // L_SEQ; 0 lets the engine number the line: its position in a new document, or the next after
    // the highest sequence stored for an existing one.
    int sequence = 0;
    bool operator==(const PostingLine&) const = default;
};

struct PostingRequest
{
    QString company;
    QString branch;
    QDate date;
    QString number; // three digits; ignored with NumberPolicy::AlwaysNext
    // The number is NextDocumentNumber's proposal, not typed by the user: when another desk stores
    // it first, the document takes the next free number instead of being refused.
    bool numberProposed = false;
    QString batch;
    // The plan whose accounts receive the roll-up and validate the lines when the period is not
    // checked; a period check replaces it with the year's plan.
    QString plan;
    QString classifierMask;
    // A document is new when its first line is not a stored one.
    QList<PostingLine> lines;
};

enum class BalanceTest {
    CentsUnlessCompanyAccepts, // refuse a difference of a cent or more unless CTBPARA2.C_ADD is "1"
    Cents,                     // refuse a difference of a cent or more, whatever C_ADD says
    None,
};

enum class NumberPolicy {
    RefuseTaken,  // a new document's number already stored: takenMessage
    ReplaceTaken, // a number already stored is replaced by the next free one
    AlwaysNext,   // the number is always taken afresh
    AsGiven,      // no test
};

enum class NumberScope { Branch, AllBranches };

enum class HistoryLayout {
    SplitTrimmed,     // characters 1-60, 61-120 and 121-180, each without surrounding blanks
    SplitUntrimmed,   // the same three parts as they stand
    FirstPartTrimmed, // the whole text without surrounding blanks in the first part, the others empty
};

struct PostedLine
{
    int index = 0; // position in PostingRequest::lines
    int sequence = 0;
    QString number;
};

// The differences between the callers of the one posting engine. The defaults are the manual
// journal entry's.
struct PostingOptions
{
    BalanceTest balanceTest = BalanceTest::CentsUnlessCompanyAccepts;
    bool refuseZeroTotal = false; // "Documento com valor igual a R$ 0,00" for a zero debit total
    bool checkPeriod = true;      // a new document's date is checked again before it is written
    bool validateAccounts = true; // every new line's account exists in the plan and is analytic
    NumberPolicy numberPolicy = NumberPolicy::RefuseTaken;
    NumberScope numberScope = NumberScope::Branch;
    QString takenMessage = QStringLiteral("Documento já existe !");
    bool writeLastNumber = true; // C_ULT of CTBPARA2
    HistoryLayout historyLayout = HistoryLayout::SplitTrimmed;
    // Runs inside the posting's transaction after each new line is inserted, for the writes that
    // belong to the line (integration flags and links); an exception rolls everything back. The
    // balances of all new lines follow the last line. Runs again when the posting is retried.
    std::function<void(Connection&, const PostedLine&)> afterLine;
};

enum class PostingField { None, Date, Number, Batch, Lines };

struct PostingResult
{
    bool stored = false;
    // Shown by the caller: "Documento Gravado sob o Nº " and the number, or why nothing was written.
    QString message;
    PostingField field = PostingField::None; // the field a refusal is about, for the form's focus
    int lineIndex = -1;                      // the line whose account was refused
    QString number;                          // the number the document was stored under
    QString plan;                            // the plan used; the year's when the period was checked
    QList<int> sequences;                    // L_SEQ of each new line, in request order
};

// The sentence that ends the error handler's message when the commit of a posting lost its
// connection: the document (new, or lines added to a stored one) that may be stored and must be
// looked up before it is saved again.
QString UnconfirmedDocumentCheck(const QString& number, const QDate& date, bool newDocument);

// Checks the document and then, in one transaction, stores C_ULT and the header (new documents),
// the new lines, and their amounts in the month column of the balance rows of each account and all
// its parents. Lines added to a stored document need its header under the request's date and
// number. The checks run inside the transaction, before the first line is written; a refusal
// writes nothing and comes back as the result's message; so does a posting that still meets another
// user's after its retries (kConcurrentWriteMessage). A number stored meanwhile by another user is
// refused with takenMessage, or replaced by the next free one when the number was proposed. Any
// other database error rolls the whole posting back and is thrown; a connection lost during the
// commit is thrown as an EZDatabaseError of kind ConnectionLostAtCommit whose whatToCheck() is
// UnconfirmedDocumentCheck for the number it was being stored under. Starts its own transaction:
// none may be open.
PostingResult
PostJournalDocument(Connection& connection, const PostingRequest& request, const PostingOptions& options = {});

struct LoadedLine
{
    PostingLine line; // stored, with its L_SEQ and the account's classifier
    QString description;
    bool operator==(const LoadedLine&) const = default;
};

struct LoadedDocument
{
    QDate date;
    QString batch;
    QList<LoadedLine> lines; // in L_SEQ order; lines whose account is not in the plan are left out
};

// The stored document of the company, branch, month of the date and number, with the lines of its
// stored date, or nothing when there is none.
std::optional<LoadedDocument> LoadJournalDocument(Connection& connection,
                                                  const QString& company,
                                                  const QString& branch,
                                                  const QDate& date,
                                                  const QString& number,
                                                  const QString& plan);

} // namespace journal
