#pragma once

#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The preview of the payables and financial integration: the movements of the payables module over
// a period as the journal lines of one document. Reads only; the source rows are marked and linked
// by MarkPayablesSource when the document is posted.
namespace integration {

// The grid columns of the payables preview beyond the ones every grid integration has (mark,
// account, description, amount, D/C, history, cost centre, classifier).
namespace payables {
inline constexpr int SupplierColumn = 8;        // "FORN": M_FOR, D_FOR
inline constexpr int NameColumn = 9;            // "NOME": F_NO, or M_DES of a payment without provision
inline constexpr int DocumentColumn = 10;       // "DOCUMENTO": M_DOC, T_DOC, D_DOC
inline constexpr int InstalmentColumn = 11;     // "PARC": D_PAR
inline constexpr int StageColumn = 12;          // "0" cash, bank and transfers; "1" provisions and retained values; "2"
inline constexpr int EventColumn = 13;          // "1".."6": the history template
inline constexpr int OwnDescriptionColumn = 15; // the source row's description, the value of "[HIS]"
inline constexpr int ColumnCount = 17;
} // namespace payables

// The kinds of movement the form's boxes choose for the mode "2".
struct PayablesKinds
{
    bool receipts = true;                  // evento1 "Receitas"
    bool provisions = true;                // evento2 "Provisões"
    bool paymentsWithProvisions = true;    // evento3 "Pagtos C/Provisões"
    bool paymentsWithoutProvisions = true; // evento4 "Pagtos S/Provisões"
    bool transfers = true;                 // evento5 "Transferências"
    bool operator==(const PayablesKinds&) const = default;
};

// The history templates his1..his8: receipts, provisions, payments and transfers, each debit then
// credit.
using PayablesTemplates = std::array<QString, 8>;

struct PayablesRequest
{
    PreviewDocument document; // the document being prepared; its plan is CurrentPlan
    QDate from;               // the period of the source movements
    QDate to;
    QString stockWarehouse;
    QString formPlan;       // the form's plan field pco
    QString financeCompany; // FinanceCompany: the company of the financial accounts (CPGCONTA.C_EM)
    PayablesKinds kinds;
    PayablesTemplates templates;
};

// Shows one message and returns when it is closed (a missing association).
using MessageSink = std::function<void(const QString&)>;

// The preview by the company's C_PAGTOS: "1" the payment movements of CPGCAIXA whose supplier has an
// account, "2" the kinds the request chooses, in the order receipts, transfers, provisions, payments
// with provisions, payments without; any other value, or no parameters row, builds nothing. Every row
// of a movement names its source row, so posting any of them marks and links the movement once. Each
// missing association is told through message, and its row is written without account, marked "?".
// Amounts are read rounded to 0.0001; the totals are deb and cre of every row, and dif the "?" rows
// of the mode "1" (the mode "2" leaves it at zero: the posting's own difference test stands).
Preview BuildPayablesPreview(Connection& connection, const PayablesRequest& request, const MessageSink& message);

// A row's history: the template of its event code (column 13) and side, with "[DOC]", "[FOR]",
// "[NOM]", "[CON]", "[DES]" and "[HIS]" replaced in this order, each in any case and every
// occurrence, by columns 10, 8, 9, the account, its description and column 15, trimmed. Not cut.
QString ExpandHistoryTemplate(const PreviewRow& row, const PayablesTemplates& templates);

// The marker of the payables sources: the flag of the source row := "S" (M_INTEG of CPGCAIXA,
// T_INTEG of CPGTRANS, D_INTEG_PROV of a provision and D_INTEG_PAGT of a payment of CPGDOCUM), and
// its link under the number the document is posted with.
void MarkPayablesSource(Connection& connection, const SourceKey& key, const LinkedDocument& document);

// The default templates of the company's C_HIS_INT_REC, C_HIS_INT_PRO, C_HIS_INT_PAG and C_HIS_INT_TRA:
// per kind the history's H_DE and H_DE2, or nothing when the column names no history.
std::array<std::optional<std::pair<QString, QString>>, 4> DefaultPayablesHistories(Connection& connection,
                                                                                   const QString& company);

} // namespace integration
