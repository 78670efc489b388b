#include "registers/PeriodFields.h"

#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QLabel>
#include <QLineEdit>

namespace registers {

namespace {

void setDisplay(QWidget* display, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(display))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(display))
        label->setText(text);
}

void refuse(QLineEdit* field, const QString& message, bool clear = true)
{
    dialogs::showMessage(message);
    if (clear)
        field->clear();
    field->setFocus();
}

} // namespace

FiscalYearField fiscalYearVariant(const QString& member)
{
    FiscalYearField f;
    if (member == QLatin1String("TT_cco.exercicioExit")) {
        // The accounts register keeps the year's plan to itself.
        f.setsCurrentPlan = false;
        f.notFoundMessage = QStringLiteral("Exercício Contabil não encontrado.");
    } else if (member == QLatin1String("TT_mes1.EcodiExit")) {
        f.status = YearStatusRule::MustBeOpen;
        f.notOpenMessage = QStringLiteral("Exercício Contabil não encontra-se Aberto...");
    } else if (member == QLatin1String("Tctb_conta.EcodiExit")) {
        f.checksBlankPlan = false;
    } else if (member == QLatin1String("TT_sal1.EcodiExit")) {
        f.status = YearStatusRule::MustBeOpen;
        f.notOpenMessage = QStringLiteral("Exercício contabil não encontra-se ABERTO !");
        f.notFoundMessage = QStringLiteral("Exercício Contabil não encontrado !");
    } else if (member == QLatin1String("TT_SdInic.EcodiExit")) {
        f.status = YearStatusRule::MustBeOpen;
        f.notOpenMessage = QStringLiteral("Exercicio Contabil não encontra-se Aberto");
    } else if (member == QLatin1String("TT_partida.anoExit")) {
        f.notFoundMessage = QStringLiteral("Exercício Contabil não encontrado");
        f.status = YearStatusRule::MustNotBeClosed;
        f.clearClosedYear = false;
        f.takesPlan = false;
        f.setsCurrentPlan = false;
        f.checksBlankPlan = false;
    } else if (member == QLatin1String("TT_recalc.EcodiExit")) {
        f.status = YearStatusRule::MustNotBeClosed;
        f.notFoundMessage = QStringLiteral("Exercício Contabil não encontrado");
    } else if (member == QLatin1String("Tcon_diario.exercExit") || member == QLatin1String("Tcon_razao.exercExit") ||
               member == QLatin1String("Tcon_balanc.exercExit") || member == QLatin1String("Tcon_critica.exercExit")) {
        f.lowYear = LowYearRule::Refuse;
    } else if (member == QLatin1String("Tctb_saldo.exercExit")) {
        f.lowYear = LowYearRule::Ignore;
        f.status = YearStatusRule::ShowOnly;
        f.checksBlankPlan = false;
    } else if (member == QLatin1String("Tctb_diario.exercExit")) {
        // A year without a plan only keeps the journal's print buttons disabled.
        f.checksBlankPlan = false;
    }
    return f;
}

std::optional<FiscalYear> LookupFiscalYear(QLineEdit* yearField, QWidget* planDisplay, const FiscalYearField& v)
{
    setDisplay(planDisplay, QString());
    if (yearField->text().trimmed().isEmpty())
        return std::nullopt;
    if (v.lowYear != LowYearRule::Read) {
        bool number = false;
        const int typed = yearField->text().trimmed().toInt(&number);
        if (number && typed <= v.lowYearLimit) {
            if (v.lowYear == LowYearRule::Refuse)
                refuse(yearField, v.notFoundMessage);
            return std::nullopt;
        }
    }
    SessionState& s = session();
    const std::optional<FiscalYear> year = FindFiscalYear(sharedConnection(), s.CurrentCompany, yearField->text());
    if (!year) {
        refuse(yearField, v.notFoundMessage);
        return std::nullopt;
    }
    switch (v.status) {
    case YearStatusRule::None:
    case YearStatusRule::ShowOnly:
        break;
    case YearStatusRule::MustBeOpen:
        if (year->status != QLatin1String("AB")) {
            refuse(yearField, v.notOpenMessage);
            return std::nullopt;
        }
        break;
    case YearStatusRule::MustNotBeClosed:
        if (year->status == QLatin1String("FE")) {
            refuse(yearField, v.closedMessage, v.clearClosedYear);
            return std::nullopt;
        }
        break;
    }
    if (v.takesPlan) {
        if (v.checksBlankPlan && year->plan.trimmed().isEmpty()) {
            refuse(yearField, v.blankPlanMessage);
            return std::nullopt;
        }
        setDisplay(planDisplay, year->plan);
        if (v.setsCurrentPlan)
            s.CurrentPlan = year->plan;
    }
    return year;
}

std::optional<AccountingMonth>
LookupAccountingMonth(const QString& year, QLineEdit* monthField, const AccountingMonthField& v)
{
    const QString month = monthField->text().trimmed();
    if (year.trimmed().isEmpty() || month.isEmpty())
        return std::nullopt;
    if (v.refuseOutOfRange) {
        bool ok = false;
        const int m = month.toInt(&ok);
        if (!ok || m < 1 || m > 12) {
            refuse(monthField, v.notFoundMessage);
            return std::nullopt;
        }
    }
    const std::optional<AccountingMonth> found =
        FindAccountingMonth(sharedConnection(), session().CurrentCompany, year, month);
    if (!found) {
        refuse(monthField, v.notFoundMessage);
        return std::nullopt;
    }
    if (v.refuseClosed && found->status == QLatin1String("FE")) {
        refuse(monthField, QStringLiteral("Mes Contabil encontra-se FECHADO"));
        return std::nullopt;
    }
    return found;
}

} // namespace registers
