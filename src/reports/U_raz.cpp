/*
 * Sets up the analytic ledger: a fiscal year, a period inside it, an account range in one of two
 * orders, and the options of the printed page. The year lookup unlocks the account search buttons,
 * and the year, plan and start date together unlock printing. The chosen order decides the labels,
 * masks and lengths of the range edits. Before printing, both dates are checked against the year,
 * and then selection() feeds the graphic report and the text ledger alike.
 */
#include "reports/U_raz.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/PeriodFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace reports;
using journal::named;

namespace {

// Replaces just the two messages of the year lookup; the other settings keep their defaults.
registers::FiscalYearField yearField()
{
    registers::FiscalYearField f;
    f.notFoundMessage = QStringLiteral("Exercício Contabil não encontrado...");
    f.blankPlanMessage = QStringLiteral("Plano de Contas não associado ao Exercício Contábil...");
    return f;
}

} // namespace

Tctb_raz::Tctb_raz(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_raz"),
                   QStringLiteral("Emissão do Razão Analítico"),
                   5200,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc = named(new TMaskEdit(this), "exerc");
    exerc->setEditMask(QStringLiteral("9999;1; "));
    pco = named(new TTextEdit(this), "pco");
    pco->setMaxLength(3);
    pco->setEnabled(false);
    auto* year = new QHBoxLayout;
    year->addWidget(exerc);
    year->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this));
    year->addWidget(pco);
    fields()->addRow(QStringLiteral("Indique Exercício:"), year);

    dat1 = named(new TDataEdit(this), "dat1");
    dat2 = named(new TDataEdit(this), "dat2");
    // Left empty, a date stays empty.
    dat1->setTag(1);
    dat2->setTag(1);
    fields()->addRow(QStringLiteral("Data Inicial:"), dat1);
    fields()->addRow(QStringLiteral("Data Final:"), dat2);
    n_pag = named(new TMaskEdit(this), "n_pag");
    n_pag->setEditMask(QStringLiteral("999;1; "));
    fields()->addRow(QStringLiteral("Nº da Primeira Página:"), n_pag);
    titulo = named(new QLineEdit(DefaultTitle, this), "titulo");
    titulo->setMaxLength(50);
    fields()->addRow(titulo);

    saldo_dia = named(new QCheckBox(QStringLiteral("Saldo a cada dia"), this), "saldo_dia");
    somente = named(new QCheckBox(QStringLiteral("Somente contas com Saldo Final"), this), "somente");
    docum = named(new QCheckBox(QStringLiteral("Apresentar Nº documento"), this), "docum");
    docum->setChecked(true);
    partida = named(new QCheckBox(QStringLiteral("Apresentar Contra Partida"), this), "partida");
    partida->setChecked(true);
    for (QCheckBox* b : {saldo_dia, somente, docum, partida})
        fields()->addRow(b);

    auto* order = named(new QGroupBox(QStringLiteral(" Ordem "), this), "GroupBox1");
    auto* orderLayout = new QVBoxLayout(order);
    o1 = named(new QRadioButton(QStringLiteral("Por Conta Contábil"), order), "o1");
    o2 = named(new QRadioButton(QStringLiteral("Por Classificador"), order), "o2");
    // Checking a button from code does not emit clicked(), so this line alone does not set up the
    // range edits. The direct call to o1Click() at the end of the constructor does.
    o1->setChecked(true);
    orderLayout->addWidget(o1);
    orderLayout->addWidget(o2);
    fields()->addRow(order);

    auto* range = named(new QGroupBox(QStringLiteral(" Filtro "), this), "GroupBox2");
    auto* rangeLayout = new QFormLayout(range);
    Label_ci = named(new QLabel(QStringLiteral("Conta Inicial:"), range), "Label_ci");
    Label_cf = named(new QLabel(QStringLiteral("Conta Final:"), range), "Label_cf");
    ci = named(new TMaskEdit(range), "ci");
    cf = named(new TMaskEdit(range), "cf");
    SpeedButton1 = journal::lookupButton(range, "SpeedButton1", QStringLiteral("Consulta Conta Contábil"));
    SpeedButton2 = journal::lookupButton(range, "SpeedButton2", QStringLiteral("Consulta Conta Contábil"));
    // Both searches stay off until exercExit() has found a year.
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    rangeLayout->addRow(Label_ci, registers::KeyFieldRow(ci, SpeedButton1));
    rangeLayout->addRow(Label_cf, registers::KeyFieldRow(cf, SpeedButton2));
    fields()->addRow(range);

    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    fields()->addRow(consolidar);
    Checkbox1 = impressao;
    Checkbox1->setObjectName(QStringLiteral("Checkbox1"));
    BitBtn2 = cancelar;

    for (QWidget* w : std::initializer_list<QWidget*> {
             exerc, dat1, dat2, n_pag, titulo, saldo_dia, somente, docum, partida, o1, o2, ci, cf, consolidar})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(exerc, &EditBase::exited, this, &Tctb_raz::exercExit);
    connect(dat1, &EditBase::exited, this, &Tctb_raz::dat1Exit);
    // The end date shares the handler of the start date, though the handler tests dat1 alone. The
    // end date is judged later, in checkBeforePrint().
    connect(dat2, &EditBase::exited, this, &Tctb_raz::dat1Exit);
    // With clicked() a change of order runs the handler once. With toggled() it would run twice,
    // since one button goes off as the other goes on.
    connect(o1, &QRadioButton::clicked, this, &Tctb_raz::o1Click);
    connect(o2, &QRadioButton::clicked, this, &Tctb_raz::o1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tctb_raz::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tctb_raz::SpeedButton2Click);
    // Has to come last: it uses the labels, the range edits and the order buttons created above.
    o1Click();
}

void Tctb_raz::FormActivate()
{
    // The range edits take the current company's masks.
    o1Click();
    // The range edits already have their masks and lengths when the base dialog does its own
    // activation.
    ReportDialog::FormActivate();
    // Only on opening: coming back from the account lookup keeps the focus it gave.
    if (!m_activated)
        exerc->setFocus();
    m_activated = true;
}

void Tctb_raz::exercExit()
{
    // Switched off first, so a failed lookup leaves no search enabled from an earlier year.
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    if (registers::LookupFiscalYear(exerc, pco, yearField())) {
        SpeedButton1->setEnabled(true);
        SpeedButton2->setEnabled(true);
    }
    // The lookup may have changed the plan, so the print condition is worked out again through the
    // date handler.
    dat1Exit();
}

void Tctb_raz::dat1Exit()
{
    // An empty end date does not block the button. It is refused at print time, because its text
    // holds no year to match exerc.
    setPrintEnabled(!exerc->text().trimmed().isEmpty() && dateOfField(dat1).isValid() &&
                    !pco->text().trimmed().isEmpty());
}

// Fits the range edits to the chosen order. It also runs in the constructor and at each
// activation, so repeating it with nothing changed must not lose what the user typed.
void Tctb_raz::o1Click()
{
    const SessionState& s = session();
    const bool byAccount = o1->isChecked();
    Label_ci->setText(byAccount ? QStringLiteral("Conta Inicial:") : QStringLiteral("Classificador Inicial:"));
    Label_cf->setText(byAccount ? QStringLiteral("Conta Final:") : QStringLiteral("Classificador Final:"));
    // Account codes use no mask. A classifier takes the session's mask plus the save and
    // blank-character parts: "9.9.99" becomes "9.9.99;1; ".
    const QString mask = byAccount ? QString() : s.ClassifierMask.text().trimmed() + QStringLiteral(";1; ");
    // By account, the limit is the length of the company's code mask, so a mask of six characters
    // allows six. By classifier it is set to 0 and the mask governs the input.
    for (TMaskEdit* e : {ci, cf}) {
        // The length first: a code's limit must not cut the classifier's mask text.
        e->setMaxLength(byAccount ? int(s.AccountCodeMask.text().trimmed().size()) : 0);
        // An unchanged mask means the same order and format, so the bounds survive a return from
        // the account lookup. A different classifier mask, for instance after a change of company,
        // clears them.
        if (e->editMask() != mask) {
            // A bound of one order means nothing in the other.
            e->setEditMask(mask);
            e->clear();
        }
    }
}

void Tctb_raz::SpeedButton1Click()
{
    // Both buttons open the same lookup form; the letter is what tells the request for the initial
    // account from the one for the final account.
    registers::OpenLookupForm(QStringLiteral("TTcco2"), InitialAccountLetter, this);
}

void Tctb_raz::SpeedButton2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), FinalAccountLetter, this);
}

bool Tctb_raz::dateInYear(TDataEdit* date)
{
    // The year is read as the four characters from position 6, so "15/03/2024" gives "2024". With
    // 2023 in exerc that date is refused, cleared and given the focus.
    if (date->text().mid(6, 4) == exerc->text().trimmed())
        return true;
    dialogs::showMessage(QStringLiteral("Período não pertence ao Exercicio indicado."));
    date->clear();
    date->setFocus();
    return false;
}

bool Tctb_raz::checkBeforePrint()
{
    // If the start date fails, the end date is not looked at, so the user gets one message at a
    // time and the focus stays on the first wrong date.
    return dateInYear(dat1) && dateInYear(dat2);
}

int Tctb_raz::firstPageNumber() const
{
    // An empty field makes the ledger start at page 1.
    return report::firstPageNumberFrom(n_pag->text(), 1, 1);
}

LedgerSelection Tctb_raz::selection() const
{
    const SessionState& s = session();
    LedgerSelection sel;
    // The values are positional: company, branch, then the consolidation flag. The branch is
    // filled in even when companies are consolidated.
    sel.scope = {s.CurrentCompany, s.CurrentBranch, consolidar->isChecked()};
    sel.plan = s.CurrentPlan;
    sel.start = dateOfField(dat1);
    sel.end = dateOfField(dat2);
    // The order must be set before the two bounds, because ledgerRangeBound() reads each text
    // according to it.
    sel.order = o1->isChecked() ? LedgerOrder::ByAccount : LedgerOrder::ByClassifier;
    sel.from = ledgerRangeBound(ci->text(), sel.order);
    sel.to = ledgerRangeBound(cf->text(), sel.order);
    return sel;
}

LedgerTextOptions Tctb_raz::textOptions() const
{
    LedgerTextOptions o;
    o.selection = selection();
    o.title = titulo->text();
    // The period travels twice: as dates in the selection and here as the text shown in the edits.
    o.periodFrom = dat1->text();
    o.periodTo = dat2->text();
    o.dailyBalance = saldo_dia->isChecked();
    // This choice goes to the text ledger alone; reportParams() does not carry it.
    o.onlyNonZeroFinal = somente->isChecked();
    o.showDocument = docum->isChecked();
    o.firstPage = firstPageNumber();
    return o;
}

LedgerReportParams Tctb_raz::reportParams() const
{
    const SessionState& s = session();
    LedgerReportParams p;
    p.selection = selection();
    p.companyName = s.CompanyName2;
    // The CNPJ and state registration of the branch selected in the main window.
    if (TMenuPrinc* main = MenuPrinc()) {
        // Reached only when the main window exists. Otherwise the registrations keep their initial
        // values.
        const frame::CgcIes branch = main->selectedBranchCgcIes();
        p.cnpj = branch.cnpj;
        p.ie = branch.ie;
    }
    p.title = titulo->text();
    p.periodFrom = dat1->text();
    p.periodTo = dat2->text();
    p.showDocument = docum->isChecked();
    // The counterpart choice goes to the graphic ledger alone; textOptions() does not carry it.
    p.showCounterpart = partida->isChecked();
    p.dailyBalance = saldo_dia->isChecked();
    return p;
}

std::unique_ptr<report::ReportForm> Tctb_raz::graphicReport()
{
    return std::make_unique<Tqr_razao>(registers::sharedConnection(), reportParams());
}

QString Tctb_raz::writeText()
{
    TextReportParams params = sessionTextReportParams(Checkbox1->isChecked());
    // Set after the session's values are loaded, so this date replaces the one they brought.
    params.today = controls::today();
    return WriteLedgerText(
        registers::sharedConnection(), params, textOptions(), [this](int page) { textPageStarted(page); });
}

void Tctb_raz::FormCloseQuery()
{
    // The edits are of different classes, so the loop works through their common base. The order,
    // the check boxes other than the condensed one, and the plan are left as they are.
    for (EditBase* e : std::initializer_list<EditBase*> {exerc, dat1, dat2, ci, cf, n_pag})
        e->clear();
    Checkbox1->setChecked(false);
    titulo->setText(DefaultTitle);
}
