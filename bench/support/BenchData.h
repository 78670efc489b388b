#pragma once

#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {
class TestDatabase;
}

// Data and measurement helpers shared by the benchmark programs.
namespace bench {

// The options every benchmark takes: --db sqlite|firebird|both, --lines N, --million (1,000,000
// lines), --runs N (timed repetitions after one warm-up).
struct BenchOptions
{
    QStringList databases {QStringLiteral("sqlite"), QStringLiteral("firebird")};
    int lines = 0; // 0: the benchmark's own default
    int runs = 5;
};
// Reads the options above from the program's arguments; unknown arguments end the program with
// a usage line naming the benchmark.
BenchOptions parseBenchOptions(int argc, char** argv, const char* name, int defaultLines);

// A fresh database of the kind ("sqlite" or "firebird") with the complete schema, in a temporary
// folder removed with it. SQLite gets the program's own pragmas (WAL, synchronous FULL), Firebird
// the engine's forced writes, as a database the program creates.
std::unique_ptr<testsupport::TestDatabase> createBenchDatabase(const QString& kind);

// A company with a five-level chart under the mask "9.9.99.99.9999": four top groups, two groups
// under each, four under those, five under those, and the analytic accounts spread over the 160
// fourth-level groups until the chart holds `accounts` accounts. One fiscal year of twelve open
// months, and a zero balance row for every account and branch.
struct GeneratedCompany
{
    QString company = QStringLiteral("001");
    QString plan = QStringLiteral("001");
    int year = 2024;
    QString mask = QStringLiteral("9.9.99.99.9999");
    QStringList branches;            // "000" first
    QStringList accounts;            // every access code, synthetic ones included
    QStringList analytic;            // the codes that take entries
    QHash<QString, QString> classOf; // access code -> classifier
};
GeneratedCompany generateCompany(Connection& connection, int accounts, int branches = 1, int year = 2024);

// How many branches a run of `documents` documents needs: a branch holds at most 999 documents a
// month, and the documents are spread evenly over the twelve months.
int branchesFor(int documents);

// A balanced document of the generated chart: the date, the branch and the request's lines.
struct GeneratedDocument
{
    QString branch;
    QDate date;
    QString number; // three digits, consecutive per branch and month
    QList<journal::PostingLine> lines;
};
// `documents` balanced documents of `linesPerDocument` lines (at least 2) over the twelve months
// and the company's branches, the same for the same seed. Amounts are whole cents.
std::vector<GeneratedDocument>
generateDocuments(const GeneratedCompany& company, int documents, int linesPerDocument, quint32 seed = 20240101);

// The request the journal entry form would send for the document.
journal::PostingRequest postingRequest(const GeneratedCompany& company, const GeneratedDocument& document);

// Writes the documents as posting leaves them, without the engine: headers, lines (with the
// counterpart empty and L_SEQ from 1), C_ULT, and the month debits and credits of every account
// and its parents added to the balance rows in one update per row. For benchmarks whose subject
// is reading what postings wrote.
void bulkInsertDocuments(Connection& connection,
                         const GeneratedCompany& company,
                         const std::vector<GeneratedDocument>& documents);

// Sums over the stored lines and balance rows, for comparing two databases that should hold the
// same books: line count, debit and credit totals of the lines, and the totals of every month
// column of the balance rows.
struct BooksDigest
{
    qint64 lines = 0;
    qint64 documents = 0;
    Currency lineDebits;
    Currency lineCredits;
    Currency balanceDebits;
    Currency balanceCredits;
    bool operator==(const BooksDigest&) const = default;
};
BooksDigest digestBooks(Connection& connection, const QString& company);
QString describe(const BooksDigest& digest);

// A digest of every row the statements return, as text, in their order: amounts compared in cents
// (whole or not, however the server typed them), dates as ISO dates, text trimmed and NULL equal to
// an empty text, so that two servers' renderings of the same rows agree. rows is the row count.
QByteArray rowsDigest(Connection& connection, const QStringList& selects, qint64& rows);

// The median of the values (the mean of the middle two of an even count).
double median(std::vector<double> values);
// Writes the line and a line end to the standard output at once, so that a long run shows its
// figures as they come.
void printLine(const QString& line);

// Wall-clock seconds of one call.
double secondsOf(const std::function<void()>& work);
// The median of `runs` timed calls after one untimed warm-up call.
double medianSecondsOf(int runs, const std::function<void()>& work);
// Peak resident memory of this process so far, in kilobytes (VmHWM).
long peakResidentKilobytes();
// Resident memory of this process now, in kilobytes (VmRSS).
long currentResidentKilobytes();
// Gives freed heap back to the system and restarts the peak count from the current resident
// memory, so that the next peak is the peak of what follows.
void resetPeakResident();

} // namespace bench
