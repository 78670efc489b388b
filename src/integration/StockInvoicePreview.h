#pragma once

#include "integration/IntegrationPreview.h"
#include "journal/EntryFormParts.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The preview of the stock invoice integration: the invoices of the stock module's ESTENTRA turned
// into journal lines (debits, the supplier's credit, the ICMS to recover), their histories and the
// grouping of lines. Plain rules over the connection; the form TT_i_entra shows the result.
namespace integration {

// The columns of the stock grid Lanca.
namespace stockcol {
constexpr int Mark = 0;
constexpr int Account = 1;
constexpr int Classifier = 2;
constexpr int Description = 3;
constexpr int Amount = 4;
constexpr int Side = 5;
constexpr int Supplier = 6;
constexpr int Number = 7;
constexpr int Cfop = 8;
constexpr int CostCentre = 9;
constexpr int Series = 10;
constexpr int State = 11;
constexpr int Rate = 12;
constexpr int History = 13;
constexpr int MaterialOrService = 14; // the invoice's D_TIPO on credit and ICMS lines
constexpr int SupplierName = 15;
constexpr int Count = 16;
} // namespace stockcol

// The grid's titles and widths, and where the cycle's fields stand in it.
const QList<journal::GridColumn>& StockGridColumns();
PreviewColumns StockPreviewColumns();
constexpr int kStockGridRows = 11;

// The kinds of line one invoice gives (PreviewRow::kind).
enum StockLineKind { StockDebitLine = 1, StockSupplierLine = 2, StockIcmsLine = 3 };

// The 21 document models of the entries-book rows the stock integrations write, each the
// two-character code, a blank and the name; "01 Nota Fiscal, modelo 1" is chosen at the start.
const QStringList& StockInvoiceModels();
inline constexpr int kDefaultStockInvoiceModel = 11;

// The company's parameters of the stock integration (CTBPARA2), one character each.
struct StockInvoiceParameters
{
    QString intl = QStringLiteral("N"); // C_INTL "S": entries-book rows; no grouping
    QString livroe;                     // C_LIVROE "1": debits by the items' stock groups
    QString grupo;                      // C_GRUPO "E": the group's first account, otherwise its second
    QString icms = QStringLiteral("N"); // C_ICMS "S": the book rows carry the value as "other"
    bool operator==(const StockInvoiceParameters&) const = default;
};
// The parameter row of the company, or nothing when it has none.
std::optional<StockInvoiceParameters> ReadStockInvoiceParameters(Connection& c, const QString& company);

// The default histories of the company's stock integration: H_DE and H_DE2 of the standard history
// C_HIS_INT_NFS; nothing when the company names none that exists.
struct StockHistoryTemplates
{
    QString debit;
    QString credit;
    bool operator==(const StockHistoryTemplates&) const = default;
};
std::optional<StockHistoryTemplates> ReadStockDefaultHistories(Connection& c, const QString& company);

// The warehouses of the origin company and those shared by all ("000"), by code, each "A_CO A_NO".
QStringList StockWarehouseItems(Connection& c, const QString& originCompany);

// An ICMS account as the form shows it: code, classifier and description panels.
struct StockIcmsAccount
{
    QString code;
    QString classifier;
    QString description;
    bool operator==(const StockIcmsAccount&) const = default;
};

// What Procurar searches with: the form's fields and the session values.
struct StockInvoiceSearch
{
    QString originCompany; // first three characters of empresa_origem
    QString warehouse;     // first three characters of todos_os_almox
    QDate from;
    QDate to;
    QString plan;           // CurrentPlan: the accounts of the lines
    QString yearPlan;       // pco: the plan of the financial accounts' associations
    QString financeCompany; // FinanceCompany: the company of the financial accounts
    StockInvoiceParameters parameters;
    QString cfop; // fis: the CFOP of invoices without one
    QString debitTemplate;
    QString creditTemplate;
    StockIcmsAccount icmsDebit;
    StockIcmsAccount icmsCredit;
};

// One row of the item-group work grid Lanca2: a group account and its amount.
struct StockGroupAmount
{
    QString account;
    Currency amount;
    bool operator==(const StockGroupAmount&) const = default;
};

struct StockInvoicePreview
{
    Preview preview; // rows in grid order; deb, cre and dif = deb - cre
    int lines = 0;   // qtd: one for each credit line and each ICMS line
    // Lanca2 as the item-group debits leave it: the groups of the last invoice, in a grid of
    // groupRows rows, the most any invoice used.
    QList<StockGroupAmount> lastGroups;
    int groupRows = 0;
};

// The pending invoices of the warehouse and period (type-0 entries of material or service), each
// with its debit lines, its supplier's credit and, when it asks for them, its two ICMS lines; every
// line stands for its invoice. A line without a known account is "?". Histories are final where
// the line has an account, provisional otherwise.
StockInvoicePreview BuildStockInvoicePreview(Connection& c, const StockInvoiceSearch& search);

// The final history of a line: the template with "[DOC]", "[FOR]", "[NOM]", "[CON]" and "[DES]", in
// any letter case, replaced by the invoice number, the supplier code and name, the account code and
// description of the row; nothing else is replaced and the text is not cut.
QString ExpandStockHistoryTemplate(const QString& templateText, const PreviewRow& row);

enum class StockGrouping { Level1 = 1, Level2 = 2 };

// Grouping of the preview's "*" lines on the same accounts (level 1: pairs of lines; level 2: single
// lines), the merged lines taking mergedHistory and standing for every invoice they absorbed, then
// the lines without an account closed up. gridRows is the grid's row count, title row included; the
// result is in grid order with free rows where the closing up leaves them.
QList<PreviewRow>
GroupStockPreview(const QList<PreviewRow>& rows, int gridRows, StockGrouping level, const QString& mergedHistory);
// "Agrupamento Nível n Realizado com Sucesso !"
QString StockGroupingMessage(StockGrouping level);

} // namespace integration
