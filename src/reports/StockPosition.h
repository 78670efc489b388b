#pragma once

#include "frame/Generic.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// The stock module's month in accounting terms: the month closing per accounting stock account
// (synthetic) and the month's entry documents per account, from a work table that each analytic
// run fills with rows of its own (analytic). Nothing but the work table is written.
namespace reports {

struct StockPeriod
{
    QDate first; // the first day of the month
    QDate last;  // its last day
    bool operator==(const StockPeriod&) const = default;
};
StockPeriod stockPeriod(int month, int year);

struct Warehouse
{
    QString code; // A_CO
    QString name; // A_NO
    bool operator==(const Warehouse&) const = default;
};
// Every warehouse of the stock module, in code order.
QList<Warehouse> Warehouses(Connection& connection);

// Why the stock position of a month is refused, or an empty text when it may be shown: no
// warehouse closed the month ("Não localizei Encerramento de Mês no Módulo de Estoque em " and the
// last day), or the company is listed with a cut-off month after the period.
QString StockPositionRefusal(Connection& connection,
                             const QList<StockCutoff>& cutoffs,
                             const QString& company,
                             const StockPeriod& period);

// One accounting stock account of the month closing.
struct StockPositionRow
{
    QString account;     // C_CO
    QString description; // C_DE
    Currency opening;    // EF_SFI
    Currency entryQuantity;
    Currency entryValue;
    Currency exitQuantity;
    Currency exitValue;
    // Opening plus entries less exits.
    Currency current() const { return opening + entryValue - exitValue; }
    void add(const StockPositionRow& other);
    bool operator==(const StockPositionRow&) const = default;
};

// The closing rows of the period's last day of one warehouse (or of every warehouse when the code
// is empty), summed per accounting stock account of the plan, in account order.
std::vector<StockPositionRow>
StockPositionRows(Connection& connection, const QString& plan, const QString& warehouse, const QDate& lastDay);

// An analytic run's hold on the work table: a key of its own that every row it writes carries.
// Its rows go when finish() is called or, failing that, when the run ends, also by an exception.
class AnalyticEntriesRun
{
public:
    explicit AnalyticEntriesRun(Connection& connection);
    ~AnalyticEntriesRun();
    AnalyticEntriesRun(const AnalyticEntriesRun&) = delete;
    AnalyticEntriesRun& operator=(const AnalyticEntriesRun&) = delete;

    const QString& key() const { return m_key; }
    // Deletes the run's rows in a transaction of its own; throws when that fails.
    void finish();

private:
    Connection& m_connection;
    QString m_key;
    bool m_finished = false;
};

struct AnalyticEntriesParams
{
    QString company;   // CurrentCompany
    QString warehouse; // empty: every warehouse
    StockPeriod period;
    // The company whose supplier associations select a document.
    QString associationCompany = QStringLiteral("001");
};

struct AnalyticEntriesProgress
{
    std::function<void(int documents)> started;
    // After each document; the caller lets the window process its messages here.
    std::function<void(int done)> advanced;
};

// Refills the run's rows of the work table: one row per entry document of the month and
// accounting stock account of its items, with the value of those items and the number of accounts
// the document's items fall in. A document that comes again (a supplier with several association
// rows) is stored once; the documents are read first and their rows written in one transaction,
// so a failed insert leaves none of the run's rows. Returns the number of rows written.
int RebuildAnalyticEntries(Connection& connection,
                           const AnalyticEntriesRun& run,
                           const AnalyticEntriesParams& params,
                           const AnalyticEntriesProgress& progress = {});

struct AnalyticEntryRow
{
    QString company;      // AT_EMP
    QString account;      // AT_CON
    QString supplier;     // AT_FOR
    QString supplierName; // F_NO
    QString document;     // AT_DOC
    QDate issued;         // AT_EMI
    QDate entered;        // AT_ENT
    Currency value;       // AT_VLR
    int accounts = 0;     // AT_NUM
    bool operator==(const AnalyticEntryRow&) const = default;
};

// The run's rows with their supplier's name, within the account range when its bounds are filled,
// in the order of company, account, entry date, supplier and document.
std::vector<AnalyticEntryRow>
AnalyticEntryRows(Connection& connection, const QString& runKey, const QString& accountFrom, const QString& accountTo);

} // namespace reports
