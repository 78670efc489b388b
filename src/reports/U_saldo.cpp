/*
 * Asks for a fiscal year, a month and an optional account range, and prints the account balances
 * as a graphic report. Each field is checked when it is left: the year brings its plan and status,
 * the month must exist for the company, and an account shows its description beside the edit.
 * Printing depends on year, month and plan together. reportParams() then combines the fields with
 * the session's company, branch and plan.
 */
#include "reports/U_saldo.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "journal/FormParts.h"
#include "platform/Dialogs.h"
#include "registers/Accounts.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/PeriodFields.h"
#include "registers/Periods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace reports;

namespace {

using journal::formparts::named;
using journal::formparts::panel;

// Gives both account buttons the same hint text, leaving just the parent and the name to vary.
QPushButton* accountButton(QWidget* parent, const char* name)
{
    return journal::formparts::lookupButton(parent, name, QStringLiteral("Consulta de Conta Contabil"));
}

} // namespace

Tctb_saldo::Tctb_saldo(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_saldo"),
                   QStringLiteral("Emissão dos Saldos de Contas Contábeis"),
                   4600,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc = named(new TMaskEdit(this), "exerc");
    exerc->setEditMask(QStringLiteral("9999;0; "));
    // Holds the status text of the year, which exercExit() fills in.
    Panel4 = panel(this, "Panel4");
    auto* year = new QHBoxLayout;
    year->addWidget(exerc);
    year->addWidget(Panel4);
    fields()->addRow(QStringLiteral("Indique Exercício:"), year);
    mes = named(new TMaskEdit(this), "mes");
    mes->setEditMask(QStringLiteral("99;0; "));
    fields()->addRow(QStringLiteral("Mes Contabil:"), mes);
    pco = journal::formparts::planDisplay(this);
    fields()->addRow(QStringLiteral("Plano de Contas:"), pco);

    auto* filter = named(new QGroupBox(QStringLiteral(" Filtro "), this), "GroupBox1");
    auto* filterLayout = new QFormLayout(filter);
    ci = named(new TTextEdit(filter), "ci");
    cf = named(new TTextEdit(filter), "cf");
    conta1 = accountButton(filter, "conta1");
    conta2 = accountButton(filter, "conta2");
    Panel2 = panel(filter, "Panel2");
    Panel3 = panel(filter, "Panel3");
    // The row comes back as a layout so that the description panel can be added to it. The stretch
    // of 1 lets the panel take the spare width.
    QHBoxLayout* start = registers::KeyFieldRow(ci, conta1);
    start->addWidget(Panel2, 1);
    QHBoxLayout* end = registers::KeyFieldRow(cf, conta2);
    end->addWidget(Panel3, 1);
    filterLayout->addRow(QStringLiteral("Conta Inicial:"), start);
    filterLayout->addRow(QStringLiteral("Conta Final:"), end);
    fields()->addRow(filter);

    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    // Shown but not selectable, and reportParams() does not read it, so enabling the box alone
    // would change nothing in the report.
    consolidar->setEnabled(false);
    fields()->addRow(consolidar);
    // The balances always print as the graphic report: the print choices are shown only.
    CheckBox1 = impressao;
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    tipo_imp->setEnabled(false);
    BitBtn2 = cancelar;

    for (QWidget* w : std::initializer_list<QWidget*> {exerc, mes, ci, cf})
        w->installEventFilter(enterMovesToNextControlFilter());
    // Each call places the second widget right after the first, so the calls must stay in this
    // order to form the chain year, month, initial account, final account.
    setTabOrder(exerc, mes);
    setTabOrder(mes, ci);
    setTabOrder(ci, cf);

    connect(exerc, &EditBase::exited, this, &Tctb_saldo::exercExit);
    connect(mes, &EditBase::exited, this, &Tctb_saldo::mesExit);
    connect(ci, &EditBase::exited, this, &Tctb_saldo::ciExit);
    connect(cf, &EditBase::exited, this, &Tctb_saldo::cfExit);
    connect(conta1, &QPushButton::clicked, this, &Tctb_saldo::conta1Click);
    connect(conta2, &QPushButton::clicked, this, &Tctb_saldo::conta2Click);
}

void Tctb_saldo::FormActivate()
{
    // The account edits take as many digits as the company's access codes have.
    const int digits = std::max(4, int(session().AccountCodeMask.text().trimmed().size()));
    // The length is never below 4: an empty code mask gives 4, and one of six characters gives 6.
    // It is set at each activation because it depends on the session's current company.
    ci->setMaxLength(digits);
    cf->setMaxLength(digits);
    ReportDialog::FormActivate();
    exerc->setFocus();
    // Activation starts the entry over at the year, with printing off until an exit handler calls
    // updateButtons().
    setPrintEnabled(false);
}

void Tctb_saldo::updateButtons()
{
    // The account range is not part of the condition, so a report can be printed with both bounds
    // empty.
    setPrintEnabled(!exerc->text().trimmed().isEmpty() && !mes->text().trimmed().isEmpty() &&
                    !pco->text().trimmed().isEmpty());
}

void Tctb_saldo::exercExit()
{
    // Cleared before the lookup, so a year that is not found does not keep the status of the
    // previous one.
    Panel4->clear();
    const std::optional<registers::FiscalYear> year =
        registers::LookupFiscalYear(exerc, pco, registers::fiscalYearVariant(QStringLiteral("Tctb_saldo.exercExit")));
    // The lookup returns nothing when it fails, so the status is read only from a year that was
    // found.
    if (year)
        Panel4->setText(registers::StatusText(year->status));
    updateButtons();
}

void Tctb_saldo::mesExit()
{
    const QString typed = mes->text().trimmed();
    if (typed.isEmpty())
        return;
    // Text that is no number converts to 0 and falls into the refusal below, just as 13 does.
    const int month = typed.toInt();
    if (month >= 1 && month <= 12) {
        // The search uses the typed text and not the converted number, which serves only for the
        // range test. The year is also taken as typed, so exerc should be filled first.
        if (!registers::FindAccountingMonth(
                registers::sharedConnection(), session().CurrentCompany, exerc->text().trimmed(), typed)) {
            dialogs::showMessage(QStringLiteral("Mes Contabil não encontrado..."));
            mes->clear();
            mes->setFocus();
        }
    } else {
        dialogs::showMessage(QStringLiteral("Mes Contabil não encontrado..."));
        mes->clear();
    }
    // A refused month has been cleared by now, so this call also turns printing off after a
    // refusal.
    updateButtons();
}

// Shared by both ends of the range; the caller pairs each edit with its description panel. An
// empty edit is accepted without a search, since a bound is optional.
void Tctb_saldo::accountExit(TTextEdit* edit, QLabel* description)
{
    if (edit->text().trimmed().isEmpty())
        return;
    // The account is searched in the session's current plan, the same one reportParams() passes to
    // the report, and not in the plan shown in pco.
    const std::optional<registers::AccountRecord> account =
        registers::FindAccount(registers::sharedConnection(), session().CurrentPlan, edit->text());
    if (!account) {
        dialogs::showMessage(QStringLiteral("Conta Contabil não encontrada..."));
        // The unknown code is removed before the focus returns, so leaving the edit again without
        // typing counts as an empty bound and does not repeat the message.
        edit->clear();
        edit->setFocus();
        return;
    }
    description->setText(account->description);
}

void Tctb_saldo::ciExit()
{
    accountExit(ci, Panel2);
}

void Tctb_saldo::cfExit()
{
    accountExit(cf, Panel3);
}

void Tctb_saldo::conta1Click()
{
    // Both account buttons open the same form; the letter tells the initial account's request from
    // the final account's.
    registers::OpenLookupForm(QStringLiteral("TTcco2"), StartAccountLetter, this);
}

void Tctb_saldo::conta2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), EndAccountLetter, this);
}

AccountBalancesReportParams Tctb_saldo::reportParams() const
{
    const SessionState& s = session();
    AccountBalancesReportParams p;
    p.figures.company = s.CurrentCompany;
    p.figures.branch = s.CurrentBranch;
    p.figures.plan = s.CurrentPlan;
    // Year and month are passed twice: as numbers among the figures and, further down, as text
    // just as the edits give it.
    p.figures.year = exerc->text().trimmed().toInt();
    p.figures.month = mes->text().trimmed().toInt();
    // The codes stay text, so "0012" keeps its zeros, and an empty bound goes on as an empty
    // string.
    p.figures.codeFrom = ci->text().trimmed();
    p.figures.codeTo = cf->text().trimmed();
    p.companyName = s.CompanyName2;
    p.yearText = exerc->text();
    p.monthText = mes->text();
    p.today = QDate::currentDate();
    return p;
}

std::unique_ptr<report::ReportForm> Tctb_saldo::graphicReport()
{
    return std::make_unique<Tqr_saldo>(registers::sharedConnection(), reportParams());
}

void Tctb_saldo::FormCloseQuery()
{
    // An empty year or month is enough to keep updateButtons() from allowing a print, although pco
    // is not cleared.
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {exerc, mes, ci, cf})
        e->clear();
    // The descriptions and the year's status belong to the values just removed, so they are
    // emptied too. They are labels and not edits, hence the separate loop.
    for (QLabel* l : {Panel2, Panel3, Panel4})
        l->clear();
    CheckBox1->setChecked(false);
}
