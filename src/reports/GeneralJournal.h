#pragma once

#include "frame/TextReportWriter.h"
#include "platform/Connection.h"
#include "platform/QueryReadAhead.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The general journal ("Diário Geral"): the entry lines of a fiscal year's range of months in date
// order, each with its account, the account's description, the history and the amount on its side;
// written as the fixed-width text journal or fed to the graphic journals. Nothing is written to the
// database.
namespace reports {

// A month edit of the journal's dialog as a number: an empty one counts as the first month (start)
// or the last one (final), which is what leaving the month out of the selection means.
int journalStartMonth(const QString& typed);
int journalFinalMonth(const QString& typed);

struct JournalSelection
{
    QString company;
    QString branch;           // the current branch
    bool consolidate = false; // every branch of the company, mixed in date order
    int year = 0;
    int startMonth = 1;
    int finalMonth = 12;
    QString plan; // the year's chart plan, for the account descriptions
    bool operator==(const JournalSelection&) const = default;
};

// The statement that reads a selection's lines, in the book's order: one branch's (CTBLANC2_04) or
// the whole company's (CTBLANC2_02), each as its index holds them.
struct JournalStatement
{
    QString sql;
    QVariantList params;
};
JournalStatement JournalLinesStatement(const JournalSelection& s);

struct JournalLine
{
    QString branch;  // L_FIL
    int month = 0;   // L_MES
    QDate date;      // L_DAT
    QString account; // L_CON
    QString description;
    QString history; // L_HIS
    QString history2;
    QString history3;
    QString counterpart; // L_PAR
    bool debit = true;   // L_D_C "1"; any other value is a credit
    Currency amount;
};

// The lines of the period ordered by month, date, document and batch (by branch first unless
// consolidated); the lines of one document in their sequence.
std::vector<JournalLine> JournalLines(Connection& c, const JournalSelection& s);
// The same lines handed to each one at a time as the database returns them, so that a year's book is
// never held whole. The line is valid only during the call.
void forEachJournalLine(Connection& c, const JournalSelection& s, const std::function<void(const JournalLine&)>& each);

// The same lines one at a time, from one query, so that a long journal is never held whole; read
// ahead on a thread of their own while the caller lays out the lines before. The plan and the lines
// are read in one snapshot of the database of the reader's own (ReadSnapshot).
class JournalLineReader
{
public:
    JournalLineReader(Connection& c, const JournalSelection& s);
    ~JournalLineReader();
    JournalLineReader(const JournalLineReader&) = delete;
    JournalLineReader& operator=(const JournalLineReader&) = delete;
    // The next line; false after the last.
    bool next(JournalLine& line);

private:
    QueryReadAhead<JournalLine> m_lines;
};

// What the text journal prints besides its lines.
struct TextJournalParams
{
    JournalSelection selection; // the text journal always holds the current branch alone
    TextReportParams text;      // the session's printer settings, codes by "Impressão Condensada"
    QString title;              // "titulo"
    QString bookNumber;         // "numero"
    int firstPage = 1;
};

// The six header lines of a text journal page.
QStringList JournalPageHeader(const TextJournalParams& p, int page);
// An entry line: date, account, description, history and the amount in its column. A five-digit
// account moves what follows it one column to the right.
QString journalEntryLine(const JournalLine& line);
// A second or third history row, under the history column.
QString journalHistoryLine(const QString& history);
// "A Transportar", "Transporte" and "Total neste Mes" with the two totals.
QString journalTotalsLine(const QString& label, Currency debit, Currency credit);

// Writes the text journal to its spool file (".009") and returns the path. Each month starts on a
// page of its own and ends with "Total neste Mes"; a page that fills up inside a month carries its
// totals to the next. pageStarted is told every page begun.
QString
writeTextJournal(Connection& c, const TextJournalParams& p, const std::function<void(int page)>& pageStarted = {});

} // namespace reports
