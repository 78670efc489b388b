/*
 * Gathers the year, month range, title, book number and first page of the general journal and
 * hands them to a text journal or to one of two graphic ones. Leaving the year looks up its plan
 * and decides whether printing is allowed, while leaving a month only checks that month.
 * selection() is the common core: graphicParams() and textParams() each start from it and add what
 * their own output needs.
 */
#include "reports/U_diario.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "frame/TextReportWriter.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"
#include "reports/uqr_diario2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace reports;

namespace {

const QString DefaultTitle = QStringLiteral("DIARIO GERAL");

// Returns the widget with its own type, so a field can be created, named and assigned in one
// expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The length is the only limit set here. Turning the text into numbers is left to selection().
TTextEdit* digitsEdit(QWidget* parent, const char* name, int length)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(length);
    return e;
}

} // namespace

Tctb_diario::Tctb_diario(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_diario"),
                   QStringLiteral("Emissão do Diário Geral"),
                   5100,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc = digitsEdit(this, "exerc", 4);
    pco = digitsEdit(this, "pco", 3);
    pco->setEnabled(false);
    fields()->addRow(QStringLiteral("Indique Exercício:"), exerc);
    fields()->addRow(QStringLiteral("Plano de Contas:"), pco);
    mesi = digitsEdit(this, "mesi", 2);
    mesf = digitsEdit(this, "mesf", 2);
    fields()->addRow(QStringLiteral("Mes Inicial:"), mesi);
    fields()->addRow(QStringLiteral("Mes Final:"), mesf);

    auto* header = named(new QGroupBox(QStringLiteral(" Cabeçalho do Relatório "), this), "GroupBox1");
    auto* headerLayout = new QVBoxLayout(header);
    titulo = named(new TMaskEdit(header), "titulo");
    // The limit also applies to text set by code, so the default title must stay within 50
    // characters to appear whole; it has 12.
    titulo->setMaxLength(50);
    titulo->setText(DefaultTitle);
    headerLayout->addWidget(titulo);
    fields()->addRow(header);

    n_pag = named(new TMaskEdit(this), "n_pag");
    n_pag->setEditMask(QStringLiteral("999;0; "));
    fields()->addRow(QStringLiteral("Nº Primeira Página:"), n_pag);
    numero = named(new TMaskEdit(this), "numero");
    numero->setMaxLength(5);
    fields()->addRow(QStringLiteral("Nº Livro Diário:"), numero);

    partida = named(new QCheckBox(QStringLiteral("Apresentar Contra Partida"), this), "partida");
    fields()->addRow(partida);
    orientacao = named(new QComboBox(this), "orientacao");
    // graphicReport() compares the item's text, so rewording "Paisagem" here without changing it
    // there would make landscape unreachable.
    orientacao->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    orientacao->setCurrentIndex(0);
    fields()->addRow(orientacao);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    fields()->addRow(consolidar);

    // The dialog's own name for the shared condensed-print box, ticked from the start.
    CheckBox1 = impressao;
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    BitBtn2 = cancelar;

    for (QWidget* w : std::initializer_list<QWidget*> {exerc, mesi, mesf, titulo, n_pag, numero, partida})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(exerc, &EditBase::exited, this, &Tctb_diario::exercExit);
    // Leaving the title repeats the year lookup, so the plan and the print button are brought up
    // to date once more before printing.
    connect(titulo, &EditBase::exited, this, &Tctb_diario::exercExit);
    // Both months share one handler; the lambda tells it which edit was left.
    connect(mesi, &EditBase::exited, this, [this] { mesiExit(mesi); });
    connect(mesf, &EditBase::exited, this, [this] { mesiExit(mesf); });
}

void Tctb_diario::FormActivate()
{
    ReportDialog::FormActivate();
    exerc->setFocus();
    // Printing stays off after each activation until exercExit() finds both a year and a plan.
    setPrintEnabled(false);
}

void Tctb_diario::exercExit()
{
    registers::LookupFiscalYear(exerc, pco, registers::fiscalYearVariant(QStringLiteral("Tctb_diario.exercExit")));
    // The months are not required here. selection() passes their text on even when it is empty.
    setPrintEnabled(!exerc->text().trimmed().isEmpty() && !pco->text().trimmed().isEmpty());
}

void Tctb_diario::mesiExit(TTextEdit* month)
{
    registers::AccountingMonthField variant;
    variant.refuseOutOfRange = true;
    // The returned month is not needed, as there are no dates to fill. The call is made for its
    // check of the edit.
    registers::LookupAccountingMonth(exerc->text(), month, variant);
}

JournalSelection Tctb_diario::selection() const
{
    const SessionState& s = session();
    JournalSelection j;
    j.company = s.CurrentCompany;
    j.branch = s.CurrentBranch;
    j.consolidate = consolidar->isChecked();
    j.year = exerc->text().trimmed().toInt();
    // The two ends go through different functions, so the text of one month must not be passed to
    // the other's. They receive the raw text and not a number, which leaves the handling of an
    // empty month to them.
    j.startMonth = journalStartMonth(mesi->text());
    j.finalMonth = journalFinalMonth(mesf->text());
    j.plan = s.CurrentPlan;
    return j;
}

GraphicJournalParams Tctb_diario::graphicParams() const
{
    GraphicJournalParams p;
    p.selection = selection();
    p.companyName = session().CompanyName2;
    // The registrations of the branch selected in the main window, also for a consolidated journal.
    if (TMenuPrinc* main = MenuPrinc()) {
        // Without a main window this block is skipped, and both registrations keep the values the
        // parameters were created with.
        const frame::CgcIes branch = main->selectedBranchCgcIes();
        p.cnpj = branch.cnpj;
        p.ie = branch.ie;
    }
    p.title = titulo->text();
    p.bookNumber = numero->text();
    p.counterpart = partida->isChecked();
    return p;
}

TextJournalParams Tctb_diario::textParams() const
{
    TextJournalParams p;
    p.selection = selection();
    // Must follow the copy of selection(), which carries the state of the box. Ticking "Consolidar
    // Empresas" therefore affects the graphic journals but not the text one.
    p.selection.consolidate = false;
    p.text = sessionTextReportParams(CheckBox1->isChecked());
    p.title = titulo->text();
    p.bookNumber = numero->text();
    // An empty field gives page 1 here but 2 in firstPageNumber(), so the two calls cannot be
    // merged.
    p.firstPage = report::firstPageNumberFrom(n_pag->text(), 1, 1);
    return p;
}

int Tctb_diario::firstPageNumber() const
{
    // The graphic journals number their first page 2 when the field is left empty.
    return report::firstPageNumberFrom(n_pag->text(), 2, 1);
}

std::unique_ptr<report::ReportForm> Tctb_diario::graphicReport()
{
    Connection& db = registers::sharedConnection();
    // Landscape uses Tqr_diario and anything else Tqr_diario2, so here the class ending in 2 is
    // the portrait one.
    if (orientacao->currentText() == QLatin1String("Paisagem"))
        return std::make_unique<Tqr_diario>(db, graphicParams());
    return std::make_unique<Tqr_diario2>(db, graphicParams());
}

QString Tctb_diario::writeText()
{
    return writeTextJournal(registers::sharedConnection(), textParams(), [this](int page) { textPageStarted(page); });
}

void Tctb_diario::FormCloseQuery()
{
    // pco keeps its text, but printing needs the year as well, so an empty exerc is enough to make
    // exercExit() refuse it.
    for (TTextEdit* e : {exerc, mesi, mesf})
        e->clear();
    n_pag->clear();
    CheckBox1->setChecked(false);
    titulo->setText(DefaultTitle);
}
