#pragma once

#include "registers/Periods.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// The exit handlers of the year and month fields that many forms share.
namespace registers {

enum class YearStatusRule {
    None,            // any status
    MustBeOpen,      // "AB", else the form's not-open message and the year is cleared
    MustNotBeClosed, // not "FE", else "Exercício Contabil encontra-se FECHADO"
    ShowOnly,        // the status is only shown
};

// What a year field does with a year at or below its limit, before any read.
enum class LowYearRule {
    Read,   // no limit: the year is looked up
    Refuse, // the not-found message, the year cleared and focused
    Ignore, // nothing at all: no message, no read, the plan display stays empty
};

struct FiscalYearField
{
    LowYearRule lowYear = LowYearRule::Read;
    int lowYearLimit = 1990; // the highest year the low-year rule applies to
    QString notFoundMessage = QStringLiteral("Exercício Contabil não encontrado...");
    YearStatusRule status = YearStatusRule::None;
    QString notOpenMessage = QStringLiteral("Exercício Contabil não encontra-se ABERTO");
    QString closedMessage = QStringLiteral("Exercício Contabil encontra-se FECHADO");
    bool clearClosedYear = true; // MustNotBeClosed: whether the refused year is cleared
    bool takesPlan = true;       // the plan display takes E_PCO
    bool setsCurrentPlan = true; // CurrentPlan takes it too
    bool checksBlankPlan = true;
    QString blankPlanMessage = QStringLiteral("Plano de Contas não associado ao Exercício Contabil.");
};

// The variants of the year fields of the registers and the journal forms, by form and handler
// ("TT_cco.exercicioExit", "TT_mes1.EcodiExit", "Tctb_conta.EcodiExit", "TT_sal1.EcodiExit",
// "TT_SdInic.EcodiExit", "TT_partida.anoExit", "TT_recalc.EcodiExit") and of the report queries
// and dialogs ("Tcon_diario.exercExit", "Tcon_razao.exercExit", "Tcon_balanc.exercExit",
// "Tcon_critica.exercExit": a year of 1990 or less refused; "Tctb_saldo.exercExit": ignored, the
// status shown; "Tctb_diario.exercExit": a year without a plan shows no message). An unknown name
// gives the plain field: no status rule, CurrentPlan set.
FiscalYearField fiscalYearVariant(const QString& member);

// A year field's exit: the plan display is cleared; a blank year stops. The year is read for
// CurrentCompany; not found, refused by the status rule or without a plan: the message is shown,
// the year cleared (unless the variant keeps it) and focused, and nothing comes back. Otherwise
// the plan display (may be null) and, by the variant, CurrentPlan take the year's plan.
std::optional<FiscalYear> LookupFiscalYear(QLineEdit* yearField, QWidget* planDisplay, const FiscalYearField& variant);

struct AccountingMonthField
{
    bool refuseOutOfRange = false; // "Mes Contabil não encontrado..." for a month outside 1..12
    QString notFoundMessage = QStringLiteral("Mes Contabil não encontrado...");
    bool refuseClosed = false; // "Mes Contabil encontra-se FECHADO"
};

// A month field's exit: nothing unless year and month are filled; the month is read for
// CurrentCompany; not found (or refused): the message, the month cleared and focused.
std::optional<AccountingMonth>
LookupAccountingMonth(const QString& year, QLineEdit* monthField, const AccountingMonthField& variant);

} // namespace registers
