#pragma once

#include "platform/Connection.h"
#include "platform/report/ReportForm.h"

#include <QDate>
#include <QString>

#include <optional>

// The graphic report forms of the register listings. Each takes the connection and the choices its
// print dialog gathered; none reads another form's controls.
namespace registers {

struct ListingReportParams
{
    QString companyName; // the company label (CompanyName or CompanyName2, by report)
    QString company;     // the cost centres' company (CurrentCompany)
    QDate today;         // "Emissão:"
    bool operator==(const ListingReportParams&) const = default;
};

class Tqr_plano : public report::ReportForm
{
public:
    Tqr_plano(Connection& db, ListingReportParams params);
};

class Tqr_custo : public report::ReportForm
{
public:
    Tqr_custo(Connection& db, ListingReportParams params);
};

class Tqr_empresa : public report::ReportForm
{
public:
    Tqr_empresa(Connection& db, ListingReportParams params);
};

class Tqr_historico : public report::ReportForm
{
public:
    Tqr_historico(Connection& db, ListingReportParams params);
};

struct AccountListingParams
{
    QString companyName;       // CompanyName
    QString plan;              // CurrentPlan, after the dialog's year exit
    std::optional<int> nature; // C_NA to keep; none for "<todas>"
    QString classifierMask;    // ClassifierMask: the levels and the description's indentation
    QDate today;
    bool operator==(const AccountListingParams&) const = default;
};

// The accounts of a plan, a new page for each first digit of the classifier, the description
// indented by the account's level. The first page's number comes from PrintChoices.
class Tqr_conta : public report::ReportForm
{
public:
    Tqr_conta(Connection& db, AccountListingParams params);

private:
    void QRBand1BeforePrint(report::BandContext& ctx);
    void detalhesBeforePrint(report::BandContext& ctx);

    AccountListingParams m_params;
};

} // namespace registers
