#pragma once

#include "platform/Connection.h"
#include "registers/LookupAnswers.h"

#include <QList>
#include <QString>
#include <QVariantList>

// The statements of the lookup forms: a base statement, its filters as bound parameters, and the
// ORDER BY that each grid column stands for. A column without an order adds none.
namespace registers {

struct LookupStatement
{
    QString sql;
    QVariantList params;
    bool operator==(const LookupStatement&) const = default;
};

// Every row of the statement, each column by its upper-case name as the grids show it.
QList<LookupRow> FetchLookupRows(Connection& c, const LookupStatement& statement);

enum class AccountKind { Synthetic, Analytic, All }; // the "Característica" choices
LookupStatement AccountLookupStatement(const QString& plan, AccountKind kind, const QString& description, int column);
LookupStatement HistoryLookupStatement(int column);
LookupStatement CostCentreLookupStatement(const QString& company, int column);
LookupStatement CompanyLookupStatement(int column);
LookupStatement PlanLookupStatement(int column);
LookupStatement FiscalYearLookupStatement(const QString& company, int column);
// cnpj and cpf as their masked edits show them, blanks where nothing was typed.
LookupStatement
ClientLookupStatement(const QString& company, const QString& name, const QString& cnpj, const QString& cpf, int column);
// situation: "<todos>", "Cancelado", "Liberado" or "Suspenso".
LookupStatement SupplierLookupStatement(const QString& name, const QString& situation, int column);
// state: a two-letter code, or "<todos>".
LookupStatement MunicipalityLookupStatement(const QString& state, int column);
LookupStatement DocumentTypeLookupStatement(int column);
LookupStatement SpedAccountLookupStatement(int column);

// The "CONTABILIZA" text of a document type's H_FOR.
QString DocumentTypePostingText(const QString& hFor);

} // namespace registers
