#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The three fixed-width files of the SINCO collection system: the chart of accounts (110
// characters a record), the journal lines of a period (284) and the monthly balances of the
// analytic accounts (106). Fields stand side by side without separators; texts are blank-filled on
// the right and cut to their width, amounts are cents in 17 digits, dates "ddmmyyyy".
namespace statutory {

constexpr int SincoChartRecordLength = 110;
constexpr int SincoJournalRecordLength = 284;
constexpr int SincoBalanceRecordLength = 106;

// A value the file cannot hold: the file is refused. The message names the account (or the
// journal line's date and document) and the field.
class SincoValueError : public std::runtime_error
{
public:
    explicit SincoValueError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The absolute value in cents (the amount times 100, any finer fraction dropped), zero-filled on
// the left to 17 digits. Nothing for 10^15 cents or more, which the file does not take.
std::optional<QString> FormatSincoAmount(Currency amount);

// The plan file's parent field: the classifier of the nearest ancestor that exists in the plan
// (the candidates of FindParentAccount, nearest level first), blank-filled to 28; 28 blanks when
// there is none, as for an account of the first level.
QString
SincoParentClassifier(Connection& c, const QString& plan, const QString& classifier, const QString& chartFormat);

struct SincoChartRow
{
    QDate start; // the period's first day, the same on every line
    QString classifier;
    bool analytic = false;
    QString parent; // SincoParentClassifier's field
    QString description;
    bool operator==(const SincoChartRow&) const = default;
};
// Texts are fitted to the file's code page before they are cut, so that the width counted is the
// width written; each character replaced is listed in problems (when given).
QString SincoChartRecord(const SincoChartRow& row, QStringList* problems = nullptr);

struct SincoJournalRow
{
    QDate date; // L_DAT
    QString classifier;
    Currency amount;
    bool debit = false; // L_D_C "1"
    QString document;   // L_DOC
    QString history;    // L_HIS, L_HIS2 and L_HIS3 as stored, joined by JoinedHistory
    QString history2;
    QString history3;
    bool operator==(const SincoJournalRow&) const = default;
};
// Throws SincoValueError for an amount the file cannot hold. Texts are fitted as in
// SincoChartRecord.
QString SincoJournalRecord(const SincoJournalRow& row, QStringList* problems = nullptr);

struct SincoBalanceRow
{
    QDate month; // its first day
    QString classifier;
    Currency opening;
    Currency debits;
    Currency credits;
    bool operator==(const SincoBalanceRow&) const = default;
};
// The closing balance is the opening plus the debits less the credits. Throws SincoValueError for
// an amount the file cannot hold.
QString SincoBalanceRecord(const SincoBalanceRow& row);

enum class SincoFileKind { Chart, Journal, Balances };

struct SincoParams
{
    SincoFileKind kind = SincoFileKind::Chart;
    QString company;
    QString branch;
    QString plan;        // the session's plan; the plan of the end date's year takes its place
    QString chartFormat; // "1": classifiers "9.9.99.99.9999"; otherwise seven digits
    QString start;       // "dd/mm/yyyy", already checked by CheckStatutoryPeriod
    QString end;
    bool operator==(const SincoParams&) const = default;
};

// The debit and credit totals of the journal or balance lines written, and the writer's problems:
// the texts written with "?", in file order.
struct SincoTotals
{
    Currency debits;
    Currency credits;
    QStringList problems;
    bool operator==(const SincoTotals&) const = default;
};

// Writes the chosen file into folder/fileName. Throws SincoValueError or StatutoryFileError and
// lets database errors through; in every case no file is left and an earlier one stays as it was.
SincoTotals RunSincoGeneration(Connection& c,
                               const SincoParams& p,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress = {},
                               StatutoryFileWriter::DeviceWrapper wrapper = {});

} // namespace statutory
