/*
 * Collects the choices for a trial balance and hands them to the graphic report. The constructor
 * builds the widgets; activation supplies the classifier mask from the session and turns printing
 * off. Leaving a period edit looks up its fiscal year and shows that year's plan, and printing is
 * enabled once both plans are filled. checkBeforePrint compares the two periods with each other,
 * and graphicReport passes on the fields and session values that reportParams gathers into one
 * struct.
 */
#include "reports/U_balanc.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/Periods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace reports;

namespace {

// The "1" keeps the slash in the edit's text, which puts the month at characters 1-2 and the year
// at 4-7, where parsePeriodMonth reads them; the last part makes a blank the placeholder for
// untyped positions.
const QString PeriodMask = QStringLiteral("99/9999;1; ");
const QString DefaultTitle = QStringLiteral("BALANCETE MENSAL");

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression. The name must be Latin-1.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TTextEdit* documentEdit(QWidget* parent, const char* name)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(3);
    return e;
}

// Read from the session at each call, because the classifier layout is a setting and not a
// constant. The suffix is that of PeriodMask: separators stay in the text and untyped positions
// are blanks.
QString classifierEditMask()
{
    return session().ClassifierMask.text().trimmed() + QStringLiteral(";1; ");
}

} // namespace

// Every widget gets a Qt parent that deletes it, so the member pointers are never deleted here.
Tctb_balanc::Tctb_balanc(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_balanc"),
                   QStringLiteral("Emissão do Balancete de Verificação"),
                   5000,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc1 = named(new TMaskEdit(this), "exerc1");
    exerc1->setEditMask(PeriodMask);
    exerc2 = named(new TMaskEdit(this), "exerc2");
    exerc2->setEditMask(PeriodMask);
    pco1 = named(new TTextEdit(this), "pco1");
    pco2 = named(new TTextEdit(this), "pco2");
    // Disabled because exerc1Exit fills them. Their text also serves as state: an empty plan means
    // that its period has not been accepted.
    for (TTextEdit* p : {pco1, pco2}) {
        p->setMaxLength(3);
        p->setEnabled(false);
    }
    auto* period1 = new QHBoxLayout;
    period1->addWidget(exerc1);
    period1->addWidget(pco1);
    auto* period2 = new QHBoxLayout;
    period2->addWidget(exerc2);
    period2->addWidget(pco2);
    fields()->addRow(QStringLiteral("Exercício Inicial (mm/aaaa):"), period1);
    fields()->addRow(QStringLiteral("Exercício Final (mm/aaaa):"), period2);

    doc1a = documentEdit(this, "doc1a");
    doc2a = documentEdit(this, "doc2a");
    doc3a = documentEdit(this, "doc3a");
    doc1b = documentEdit(this, "doc1b");
    doc2b = documentEdit(this, "doc2b");
    doc3b = documentEdit(this, "doc3b");
    auto* docsA = new QHBoxLayout;
    for (TTextEdit* d : {doc1a, doc2a, doc3a})
        docsA->addWidget(d);
    auto* docsB = new QHBoxLayout;
    for (TTextEdit* d : {doc1b, doc2b, doc3b})
        docsB->addWidget(d);
    fields()->addRow(QStringLiteral("Expurgo Docs Exercício Inicial:"), docsA);
    fields()->addRow(QStringLiteral("Expurgo Docs Exercício Final:"), docsB);

    auto* range = named(new QGroupBox(QStringLiteral(" Classificador "), this), "GroupBox1");
    auto* rangeLayout = new QFormLayout(range);
    // No mask is set here; ci and cf get theirs in FormActivate.
    ci = named(new TMaskEdit(range), "ci");
    cf = named(new TMaskEdit(range), "cf");
    rangeLayout->addRow(QStringLiteral("Classificador Inicial:"), ci);
    rangeLayout->addRow(QStringLiteral("Classificador Final:"), cf);
    fields()->addRow(range);

    CheckBox2 = named(new QCheckBox(QStringLiteral("Imprime Coluna de Resultado"), this), "CheckBox2");
    fields()->addRow(CheckBox2);
    n_pag = named(new TMaskEdit(this), "n_pag");
    n_pag->setEditMask(QStringLiteral("999;1; "));
    fields()->addRow(QStringLiteral("Número da Primeira Página:"), n_pag);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // The order of the items must match the levels array in reportParams, which turns the index
    // into a LevelChoice.
    ComboBox1->addItems({QStringLiteral("Relatório Completo"),
                         QStringLiteral("Até as Contas de 4º nível"),
                         QStringLiteral("Até as Contas de 3º nível"),
                         QStringLiteral("Somente o Resumo")});
    fields()->addRow(ComboBox1);

    auto* header = named(new QGroupBox(QStringLiteral(" Cabeçalho do Relatório "), this), "GroupBox2");
    auto* headerLayout = new QVBoxLayout(header);
    titulo = named(new QLineEdit(DefaultTitle, header), "titulo");
    titulo->setMaxLength(40);
    headerLayout->addWidget(titulo);
    fields()->addRow(header);

    // Qt makes radio buttons under the same parent exclusive, so no button group is needed;
    // another radio button added to that parent would join them.
    mov1 = named(new QRadioButton(QStringLiteral("Imprimir TODAS as Contas"), this), "mov1");
    mov2 = named(new QRadioButton(QStringLiteral("Somente COM movimento"), this), "mov2");
    mov3 = named(new QRadioButton(QStringLiteral("Somente SEM movimento"), this), "mov3");
    mov1->setChecked(true);
    for (QRadioButton* r : {mov1, mov2, mov3})
        fields()->addRow(r);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    fields()->addRow(consolidar);

    // The trial balance is always the graphic report.
    tipo_imp->setEnabled(false);
    // A second name for the base dialog's cancel button, not a new widget.
    BitBtn2 = cancelar;

    // The element type is spelled out because the pointers have different classes, from which a
    // plain braced list could not deduce one.
    for (QWidget* w : std::initializer_list<QWidget*> {exerc1,
                                                       exerc2,
                                                       doc1a,
                                                       doc2a,
                                                       doc3a,
                                                       doc1b,
                                                       doc2b,
                                                       doc3b,
                                                       ci,
                                                       cf,
                                                       n_pag,
                                                       titulo,
                                                       ComboBox1,
                                                       mov1,
                                                       mov2,
                                                       mov3,
                                                       consolidar,
                                                       impressao})
        w->installEventFilter(enterMovesToNextControlFilter());

    // Both period edits share one handler; the lambda tells it which edit was left.
    connect(exerc1, &EditBase::exited, this, [this] { exerc1Exit(exerc1); });
    connect(exerc2, &EditBase::exited, this, [this] { exerc1Exit(exerc2); });
    connect(ci, &EditBase::exited, this, &Tctb_balanc::ciExit);
    connect(cf, &EditBase::exited, this, &Tctb_balanc::cfExit);
}

// Sets the masks at each activation, so that a changed session mask reaches ci and cf; an edit
// that already has the right mask is left alone. Printing goes off after the base activation and
// comes back when exerc1Exit finds both plans filled.
void Tctb_balanc::FormActivate()
{
    const QString mask = classifierEditMask();
    for (TMaskEdit* e : {ci, cf}) {
        if (e->editMask() != mask)
            e->setEditMask(mask);
    }
    ReportDialog::FormActivate();
    setPrintEnabled(false);
    // A period typed at once goes into the period, not the company list; only on opening, so that
    // a message closing leaves the focus on the field it refused.
    if (!m_activated) {
        m_activated = true;
        exerc1->setFocus();
    }
}

// Validates one period and shows the plan of its year. The old plan is cleared first, so a refused
// or emptied period cannot keep printing enabled through an earlier lookup. For example, "3 /2024"
// parses as month 3 of 2024, is rewritten as "03/2024", and the year "2024" is looked up for the
// current company; the month plays no part in the lookup.
void Tctb_balanc::exerc1Exit(TMaskEdit* edit)
{
    setPrintEnabled(false);
    TTextEdit* plan = edit == exerc1 ? pco1 : pco2;
    plan->clear();
    const std::optional<PeriodMonth> typed = parsePeriodMonth(edit->text());
    if (typed) {
        // The focus is set after the message has been shown, so that the user returns to the
        // emptied edit.
        const auto refuse = [edit](const QString& message) {
            dialogs::showMessage(message);
            edit->clear();
            edit->setFocus();
        };
        // This return skips the last line of the method, so printing stays off.
        if (!isCoherentPeriodMonth(*typed)) {
            refuse(QStringLiteral("Exercício Contabil incoerente !"));
            return;
        }
        edit->setText(periodMonthText(*typed));
        const std::optional<registers::FiscalYear> year = registers::FindFiscalYear(
            registers::sharedConnection(), session().CurrentCompany, QString::number(typed->year));
        if (!year)
            refuse(QStringLiteral("Exercício Contabil não encontrado..."));
        else
            plan->setText(year->plan);
    }
    // Both plans are tested, whichever edit was left. An unknown year, or one whose plan is blank,
    // leaves its field empty and printing off.
    setPrintEnabled(!pco1->text().trimmed().isEmpty() && !pco2->text().trimmed().isEmpty());
}

// Puts the normalised bound back into the edit, so the user sees the value that reportParams will
// read: "1.1" becomes "1.1.00.00.0000", while an entry starting with a blank or "0" empties the
// edit and means no bound.
void Tctb_balanc::boundExit(TMaskEdit* edit)
{
    const QString bound = classifierRangeBound(edit->text());
    if (bound.isEmpty())
        edit->clear();
    else
        edit->setText(bound);
}

void Tctb_balanc::ciExit()
{
    boundExit(ci);
}

void Tctb_balanc::cfExit()
{
    boundExit(cf);
}

int Tctb_balanc::firstPageNumber() const
{
    return report::firstPageNumberFrom(n_pag->text(), 1, 1);
}

// exerc1Exit judges each period alone; the distance between the two can only be tested here. A
// period without digits is refused with the same message.
bool Tctb_balanc::checkBeforePrint()
{
    const std::optional<PeriodMonth> from = parsePeriodMonth(exerc1->text());
    const std::optional<PeriodMonth> to = parsePeriodMonth(exerc2->text());
    if (!from || !to || !isTrialBalancePeriodAccepted(*from, *to)) {
        dialogs::showMessage(QStringLiteral("Exercício deverá ficar compreendido entre 12 meses."));
        return false;
    }
    return true;
}

TrialBalanceReportParams Tctb_balanc::reportParams() const
{
    const SessionState& s = session();
    TrialBalanceReportParams p;
    TrialBalanceParams& f = p.figures;
    f.company = s.CurrentCompany;
    f.branch = s.CurrentBranch;
    f.consolidate = consolidar->isChecked();
    f.plan = s.CurrentPlan;
    f.classifierMask = s.ClassifierMask.text().trimmed();
    // An empty period would become month 0 of year 0; checkBeforePrint is what refuses it.
    f.initial = parsePeriodMonth(exerc1->text()).value_or(PeriodMonth {});
    f.final = parsePeriodMonth(exerc2->text()).value_or(PeriodMonth {});
    // A blank masked edit can still hold the separators in its text, so isBlank decides, and an
    // empty string stands for no bound.
    f.classifierFrom = ci->isBlank() ? QString() : ci->text();
    f.classifierTo = cf->isBlank() ? QString() : cf->text();
    f.purgeInitial = {doc1a->text(), doc2a->text(), doc3a->text()};
    f.purgeFinal = {doc1b->text(), doc2b->text(), doc3b->text()};
    // mov1 needs no test: with neither mov2 nor mov3 checked, the filter is All.
    f.movement = mov2->isChecked() ? MovementFilter::WithMovement
        : mov3->isChecked()        ? MovementFilter::WithoutMovement
                                   : MovementFilter::All;
    const LevelChoice levels[] = {
        LevelChoice::Complete, LevelChoice::UpToLevel4, LevelChoice::UpToLevel3, LevelChoice::SummaryOnly};
    // A combo box without a selection has index -1, which the clamp turns into 0, the complete
    // report; it also keeps the index inside the four entries.
    f.level = levels[std::clamp(ComboBox1->currentIndex(), 0, 3)];
    p.companyName = s.CompanyName2;
    p.title = titulo->text();
    p.periodFrom = exerc1->text();
    p.periodTo = exerc2->text();
    p.resultColumn = CheckBox2->isChecked();
    p.today = QDate::currentDate();
    return p;
}

// The parameters are gathered anew for each report, so it gets the fields as they stand at this
// moment.
std::unique_ptr<report::ReportForm> Tctb_balanc::graphicReport()
{
    return std::make_unique<Tqr_balancete>(registers::sharedConnection(), reportParams());
}

void Tctb_balanc::FormCloseQuery()
{
    for (TMaskEdit* e : {exerc1, exerc2, ci, cf})
        e->clear();
    CheckBox2->setChecked(false);
    titulo->setText(QStringLiteral("BALANCETE DE VERIFICACAO"));
    n_pag->clear();
    showPage(0);
    // Index 0 is the complete report, the first entry of the levels array.
    ComboBox1->setCurrentIndex(0);
}
