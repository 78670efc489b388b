#pragma once

#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The preview builders of the production invoices, production receipts and cargo freight bills,
// the credit account of their forms and their shared work table INTEGRACOES. Plain rules over the
// connection; the form TT_i_producao shows the result.
namespace integration {

// An account of the plan as the production grids show it: code, description (40 characters) and
// classifier.
struct PlanAccount
{
    QString code;
    QString description;
    QString classifier;
    bool operator==(const PlanAccount&) const = default;
};

// What a production or cargo builder reads.
struct ProductionRequest
{
    QString sourceCompany; // the company chosen in todas_doc
    QDate from;            // d1
    QDate to;              // d2
    QString history;       // his: the start of every line's history
    QString plan;          // ProductionPlan: the accounts are looked up there
    // The account typed in con for every credit row (invoices, cargo); nothing while con is blank:
    // the credit rows are then "?" and are not posted.
    std::optional<PlanAccount> credit;
};

// The source tables as the links of CTBDOCUM_INTEGRADOS name them (TABELAS holds eight
// characters): each document's rows carry its company and number (and the receipt's instalment), so
// that a document posted once is refused by a second run until its journal document is deleted.
inline constexpr const char* kInvoiceSource = "PRONF";
inline constexpr const char* kInvoiceBillSource = "PRONFFAT";
inline constexpr const char* kReceiptSource = "PROFATUR";
inline constexpr const char* kFreightBillSource = "CARCONHE";

// The plan the preview looks accounts up in: the plan of the fiscal year of the document's date, as
// the posting checks them; CurrentPlan while no date is typed or the year has no plan (the posting
// then refuses the period).
QString ProductionPlan(Connection& connection,
                       const QString& company,
                       const std::optional<QDate>& date,
                       const QString& currentPlan);

// The invoices of PRONF (not cancelled, sequence 1, the client of the same company, an exit nature)
// then the invoice-bills of PRONFFATURA (no nature), issued from the first day to the last at
// 23:59:59: for each a debit row on the client's account and a credit row on the typed account,
// history his + " Num: " + number. A client without an account, or with one the plan does not hold,
// gives a "?" debit row left out of deb. dif is deb - cre.
Preview BuildProductionInvoicePreview(Connection& connection, const ProductionRequest& request);

// The receipts of PROFATUR of the source company S paid in the period (the last day without time),
// with the clients of P_EMP_ORIGEM of S (or of S) and the banks of S, ordered by company, number and
// instalment: amount F_VLR + F_JUR - F_DSC - F_ISS_RETIDO, a debit row on the bank's B_CTB1 and a
// credit row on the client's account, history his + " Num: " + number + "-" + instalment. An account
// missing from the plan gives a "?" row left out of its total.
Preview BuildProductionReceiptPreview(Connection& connection, const ProductionRequest& request);

// The freight bills of CARCONHECIMENTO (not cancelled, a nature in PRONATUR) issued from the first
// day to the last at 23:59:59: a debit row on the account of the addressee (PROCLIEN of the bill's
// company; "?" when missing, without an account or not in the plan) and a credit row on the typed
// account, history his + " Num: " + bill number.
Preview BuildFreightBillPreview(Connection& connection, const ProductionRequest& request);

// The account of the plan, or nothing.
std::optional<PlanAccount> FindPlanAccount(Connection& connection, const QString& plan, const QString& code);

// The exit of con: the account of the plan that takes entries, or the message that refuses it
// ("Conta não localizada", "Conta Contabil não permite Lançamento").
struct CreditAccountCheck
{
    std::optional<PlanAccount> account;
    QString message;
};
CreditAccountCheck CheckCreditAccount(Connection& connection, const QString& plan, const QString& code);

// One row of INTEGRACOES, in its column order.
struct IntegrationsWorkRow
{
    QString account;     // I_CON
    QString description; // I_DES
    Currency amount;     // I_VLR
    QString side;        // I_D_C
    QString history;     // I_HIS
    bool operator==(const IntegrationsWorkRow&) const = default;
};

struct IntegrationsTotals
{
    Currency debits;
    Currency credits;
    bool operator==(const IntegrationsTotals&) const = default;
};

// Empties INTEGRACOES and writes one row per preview row that has an account, in one transaction;
// returns the totals of the rows written that are marked "*" ("D" into debits, any other side into
// credits). A database error is thrown and leaves the table as it was.
IntegrationsTotals RefillIntegrationsWorkTable(Connection& connection, const QList<PreviewRow>& rows);
// The rows of INTEGRACOES as the report lists them.
QList<IntegrationsWorkRow> ReadIntegrationsWorkTable(Connection& connection);

} // namespace integration
