#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

// The review grids of the EFD-Contribuições file and the M100 totals: what the form shows before the
// file is written, and what the file's blocks A, C, F and M are then written from. Every cell is the
// text the grid shows; amounts are read back from those texts, so the grids and the file agree.
namespace statutory {

// The 33 CST codes of PIS and Cofins, addressed by an account's C_NA4 (PIS) or C_NA5 (Cofins).
const QStringList& ContribCstCodes();
// The CST at an index; an index outside 0 to 32 gives an empty CST.
QString ContribCst(qint64 index);

// An amount of the file or of a grid. Separator ",": FormatSpedAmount (unsigned, "0,00" for zero,
// "0" for a non-zero amount that rounds to zero). Any other separator: the signed amount "#0.00" with
// a point. Cut to 20 characters.
QString FormatContribAmount(const QString& separator, Currency amount);

// A grid text that is no amount.
class ContribAmountError : public std::runtime_error
{
public:
    explicit ContribAmountError(const QString& text);
    QString message() const { return m_message; }

private:
    QString m_message;
};
// A grid text read back as an amount: a point as decimal sign, rounded to four decimals. Throws
// ContribAmountError for a text that is no number (the empty text included).
Currency ContribGridAmount(const QString& text);

// An amount rounded to the cent, as the file writes it (halves away from zero).
Currency ContribCents(Currency amount);
// A contribution: the base times the rate in percent, both as the file writes them (to the cent),
// the product rounded once to the cent, so that a validator recomputing it from the written fields
// finds the written value.
Currency ContribContribution(Currency base, Currency rate);
// a × b rounded to four decimals (halves away from zero).
Currency ContribTimes(Currency a, Currency b);
// A CHAR column's text without the trailing blanks a padded value keeps, so both servers agree.
QString ContribCharText(const Query& q, int index);

// The contribution code shown beside a CST on the F100 and F120 grids, by the regime of the file
// (the first character of "Incidência Tributária") and whether the account is of the cumulative
// regime (C_NA2 3). Empty for any case the table leaves open.
QString ContribContributionCode(const QString& cst, const QString& regime, bool cumulative);

// What the file carries of the company, from the identity the frame loads.
struct ContribIdentity
{
    QString ContribCnpj;         // CnpjDigits of E_CGC
    QString ContribUf;           // StateNameToUf of E_EST ("RJ" when no name matches)
    QString ContribIe;           // E_IES trimmed
    QString ContribIm;           // E_IMU trimmed
    int ContribProfitRegime = 0; // E_LUCRO: 0 non-cumulative forms, any other the cumulative ones
    bool operator==(const ContribIdentity&) const = default;
};
// A company without its row gives an empty identity (state "RJ", regime 0).
ContribIdentity ContribIdentityOf(const StatutoryIdentity& identity);

// What the fill reads: the company and branch, the period (the months of start to end, in the
// year of end; invoices issued from start to end, both included), the session's plan and the
// regime (the first character of "Incidência Tributária").
struct ContribGridParams
{
    QString company;
    QString branch;
    QString plan; // CurrentPlan; the plan of the year of end takes its place when the year has one
    QDate start;
    QDate end;
    QString regime;
    bool operator==(const ContribGridParams&) const = default;
};

// The grids' column counts.
inline constexpr int ContribNfsColumns = 12;
inline constexpr int ContribA100Columns = 9;
inline constexpr int ContribF100Columns = 16;
inline constexpr int ContribF120Columns = 16;
inline constexpr int ContribM400Columns = 3;
inline constexpr int ContribM100Columns = 9;

// One review grid's data rows as the grid shows them: grid row r (from 1; row 0 stays blank) is
// rows[r - 1], one text per column.
struct ContribGrid
{
    int columns = 0;
    QList<QStringList> rows;
    // The text of a cell; empty beyond the rows filled.
    QString cell(int column, int row) const;
    bool operator==(const ContribGrid&) const = default;
};

// The M100 totals m100_rec1 to m100_rec9.
struct ContribM100Totals
{
    Currency rec1; // total revenue
    Currency rec2; // non-taxable revenue
    Currency rec3; // taxable revenue
    Currency rec4; // PIS credit base
    Currency rec5; // PIS rate
    Currency rec6; // PIS credit
    Currency rec7; // Cofins credit base
    Currency rec8; // Cofins rate
    Currency rec9; // Cofins credit
    bool operator==(const ContribM100Totals&) const = default;
};

// The labels of the M100 grid's two rows.
inline const QString ContribM100FixedAssets = QStringLiteral("1 - Imobilizado");
inline const QString ContribM100Stock = QStringLiteral("2 -Estoque/Consumo");

// What one fill leaves: the grids and the totals. The NFs rows are not held: they come one at a
// time from ReadContribInvoices (the fill hands them to its visitor as it reads them), so a month
// of many invoices needs no more memory than one; the model keeps their number and the first one.
struct ContribReviewGrids
{
    QString plan;             // the plan the accounts and invoices were read from
    int invoiceRows = 0;      // NFs rows
    QStringList firstInvoice; // NFs row 1; empty when there is none
    ContribGrid a100 {ContribA100Columns, {}};
    ContribGrid f100 {ContribF100Columns, {}};
    ContribGrid f120 {ContribF120Columns, {}};
    ContribGrid m400 {ContribM400Columns, {}};
    ContribGrid m100 {ContribM100Columns, {}};
    ContribM100Totals totals;
    // Nothing to declare: the M400 grid's row 1 column 1, the NFs grid's row 1 column 0, the F120,
    // F100 and A100 grids' row 1 column 0 all blank, and no total revenue.
    bool declaresNothing() const;
    bool operator==(const ContribReviewGrids&) const = default;
};

// One NFs row: 0 D_DOC, 1 D_CON, 2 D_VAL, 3 D_FOR, 4 D_CHA, 5 D_EMI, 6 D_ENT ("dd/mm/yyyy"),
// 7 D_DES, 8 PIS value, 9 Cofins value, 10 C_AL1, 11 C_AL2.
using ContribInvoiceVisitor = std::function<void(const QStringList& row)>;

// How many NFs rows the review grid shows at most; a month of more shows these and a total row, so
// the grid never holds more than this many rows whatever the month's size.
inline constexpr int ContribShownInvoices = 1000;

// The NFs rows of a run as the review grid counts them: how many, and the sums of their value,
// discount, PIS and Cofins columns (2, 7, 8 and 9).
class ContribInvoiceSummary
{
public:
    // Throws ContribAmountError for a row whose amount columns are no amounts.
    void add(const QStringList& row);
    int rows() const { return m_rows; }
    // The total row of a grid that shows `shown` of the rows: "Total", "<rows> NFs, <shown>
    // exibidas", the summed columns as the rows show their amounts, the others blank.
    QStringList totalRow(int shown) const;

private:
    int m_rows = 0;
    Currency m_value;
    Currency m_discount;
    Currency m_pis;
    Currency m_cofins;
};

// The NFs rows of the period, in one ordered read (entry date, supplier, document number, access
// key, account): the incoming invoices of the company of warehouse "001" and type "0" issued in
// the period, whose account is in the plan and which carry an access key. Reading the same data
// again gives the same rows in the same order. visit is called once per row, as it is read. The
// progress starts with the number of invoices read (with or without a key) and advances once per
// invoice.
void ReadContribInvoices(Connection& c,
                         const ContribGridParams& p,
                         const QString& plan,
                         const ContribInvoiceVisitor& visit,
                         const StatutoryProgress& progress = {});

// The plan the grids read: that of the year of p.end, p.plan when the year has no row.
QString ContribPlanOf(Connection& c, const ContribGridParams& p);

// The NFs rows of a run that reads them more than once: the books are read once, in the order of
// ReadContribInvoices, and every read gives those rows in that order. On SQLite they are kept in a
// temporary table (its pages go to a temporary file, not to memory) that each read takes in the
// order it was filled, so no read sorts again and none holds a sort open beside another read's;
// elsewhere each read is the ordered read of the books itself.
class ContribInvoiceRows
{
public:
    ContribInvoiceRows(Connection& c, const ContribGridParams& p, const QString& plan);
    ~ContribInvoiceRows();
    ContribInvoiceRows(const ContribInvoiceRows&) = delete;
    ContribInvoiceRows& operator=(const ContribInvoiceRows&) = delete;

    const QString& plan() const { return m_plan; }
    // The rows as ReadContribInvoices gives them, with the same progress.
    void read(const ContribInvoiceVisitor& visit, const StatutoryProgress& progress = {}) const;
    // The first and last entry dates of the rows, with or without a key; none without rows.
    std::optional<std::pair<QDate, QDate>> entryDates() const;

private:
    Connection& m_connection;
    ContribGridParams m_params;
    QString m_plan;
    QString m_table; // the temporary table that keeps the rows; empty where each read is the books'
    int m_count = 0; // the rows kept, with or without a key
};

// Fills the grids in the order NFs, F100, F120, M400, M100 and computes the nine totals. The
// accounts are the analytic ones of the plan of the year of p.end (p.plan when the year has no
// row), with their balance rows of the company, branch and year; an account's sum runs over the
// months of p.start to p.end. Each of the first four reads sets the progress to its number of rows
// and advances once per row read. The NFs rows go to the visitor as they are read.
ContribReviewGrids FillContribReviewGrids(Connection& c,
                                          const ContribGridParams& p,
                                          const StatutoryProgress& progress = {},
                                          const ContribInvoiceVisitor& invoices = {});

// The same, the NFs rows read from `invoices` (whose plan the grids take).
ContribReviewGrids FillContribReviewGrids(Connection& c,
                                          const ContribGridParams& p,
                                          const ContribInvoiceRows& invoices,
                                          const StatutoryProgress& progress = {},
                                          const ContribInvoiceVisitor& visit = {});

} // namespace statutory
