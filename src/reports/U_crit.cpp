/*
 * Collects the year, month, period, document range and batch of an entry critique and prints it as
 * text or as one of two graphic reports. Leaving the year looks up its plan, leaving the month
 * fills the two dates, and both exits then decide whether printing is allowed. Both kinds of
 * output start from reportParams(), which joins the fields with the session's company, branch and
 * plan.
 */
#include "reports/U_crit.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"
#include "reports/FormFields.h"
#include "reports/uqr_critica2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

using namespace reports;

Tctb_critica::Tctb_critica(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_critica"),
                   QStringLiteral("Emissão de Crítica de Lançamentos"),
                   4900,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc = named(new TMaskEdit(this), "exerc");
    exerc->setEditMask(QStringLiteral("9999;1; "));
    mesi = named(new TMaskEdit(this), "mesi");
    mesi->setEditMask(QStringLiteral("99;1; "));
    pco = codeEdit(this, "pco", 3);
    // The plan cannot be typed. Its text comes from the year lookup, which is why
    // enableWhenComplete() can take a filled pco as a sign that the year was resolved.
    pco->setEnabled(false);
    auto* period = new QHBoxLayout;
    period->addWidget(exerc);
    period->addWidget(mesi);
    period->addWidget(pco);
    fields()->addRow(QStringLiteral("Exercício / Mês:"), period);

    ci = named(new TDataEdit(this), "ci");
    cf = named(new TDataEdit(this), "cf");
    auto* dates = new QHBoxLayout;
    dates->addWidget(ci);
    dates->addWidget(cf);
    fields()->addRow(QStringLiteral("Período:"), dates);

    doc1 = codeEdit(this, "doc1", 3);
    doc2 = codeEdit(this, "doc2", 3);
    auto* documents = new QHBoxLayout;
    documents->addWidget(doc1);
    documents->addWidget(doc2);
    fields()->addRow(QStringLiteral("Documentos:"), documents);
    lote = codeEdit(this, "lote", 2);
    lote->setTag(-1);
    fields()->addRow(QStringLiteral("Lote:"), lote);

    ord1 = named(new QRadioButton(QStringLiteral("Por Data e Documento"), this), "ord1");
    ord2 = named(new QRadioButton(QStringLiteral("Por Valor"), this), "ord2");
    ord1->setChecked(true);
    fields()->addRow(ord1);
    fields()->addRow(ord2);
    orientacao = named(new QComboBox(this), "orientacao");
    // graphicReport() tests the index and not the text, so the order of these two items matters: 0
    // is portrait and 1 is landscape.
    orientacao->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    orientacao->setCurrentIndex(1);
    fields()->addRow(orientacao);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    fields()->addRow(consolidar);

    // This is the base dialog's own box under a second pointer, so ticking or renaming it here
    // changes the shared widget.
    CheckBox1 = impressao;
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    BitBtn2 = cancelar;

    // The list type is spelled out because the pointers have different classes, and a bare braced
    // list would not compile in the loop.
    for (QWidget* w : std::initializer_list<QWidget*> {exerc, mesi, ci, cf, doc1, doc2, lote, ord1, ord2})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(exerc, &EditBase::exited, this, &Tctb_critica::exercExit);
    connect(mesi, &EditBase::exited, this, &Tctb_critica::mesiExit);
}

void Tctb_critica::FormActivate()
{
    ReportDialog::FormActivate();
    // Printing goes off at each activation, not just the first. It comes back when the year or
    // month is left and enableWhenComplete() finds all three fields filled.
    setPrintEnabled(false);
    // Only the first activation: a message box closing must not take the focus from the field it refused.
    if (!m_activated) {
        m_activated = true;
        exerc->setFocus();
    }
}

void Tctb_critica::enableWhenComplete()
{
    setPrintEnabled(!exerc->isBlank() && !mesi->isBlank() && !pco->text().trimmed().isEmpty());
}

void Tctb_critica::exercExit()
{
    registers::FiscalYearField variant;
    // The lookup does not check for a year without a plan here; the empty pco then keeps printing
    // off in enableWhenComplete().
    variant.checksBlankPlan = false;
    registers::LookupFiscalYear(exerc, pco, variant);
    enableWhenComplete();
}

void Tctb_critica::mesiExit()
{
    // Off before the lookup, so printing is not on offer while the month is still being checked.
    setPrintEnabled(false);
    const std::optional<registers::AccountingMonth> month =
        registers::LookupAccountingMonth(exerc->text(), mesi, registers::AccountingMonthField {});
    // The period follows the month only when the lookup returns one; otherwise both dates keep
    // what they held.
    if (month)
        showMonthDates(*month, ci, cf);
    enableWhenComplete();
}

CritiqueReportParams Tctb_critica::reportParams() const
{
    const SessionState& s = session();
    CritiqueReportParams p;
    CritiqueFilter& f = p.filter;
    f.company = s.CurrentCompany;
    f.branch = s.CurrentBranch;
    f.consolidate = consolidar->isChecked();
    // A field without digits converts to 0, since toInt() gives 0 when it fails.
    f.year = exerc->digits().toInt();
    f.month = mesi->digits().toInt();
    f.plan = s.CurrentPlan;
    f.dateFrom = dateOfField(ci);
    f.dateTo = dateOfField(cf);
    // Document numbers and batch stay text, so leading zeros survive: " 012" becomes "012" and not
    // 12. An empty field is passed on as an empty string.
    f.documentFrom = doc1->text().trimmed();
    f.documentTo = doc2->text().trimmed();
    f.batch = lote->text().trimmed();
    p.order = ord2->isChecked() ? CritiqueOrder::Value : CritiqueOrder::DateAndDocument;
    p.companyName = s.CompanyName;
    p.today = QDate::currentDate();
    return p;
}

std::unique_ptr<report::ReportForm> Tctb_critica::graphicReport()
{
    if (orientacao->currentIndex() == 1)
        return std::make_unique<Tqr_critica2>(registers::sharedConnection(), reportParams());
    return std::make_unique<Tqr_critica>(registers::sharedConnection(), reportParams());
}

QString Tctb_critica::writeText()
{
    // The text report takes just the filter and the order from here; its other settings come from
    // the session, together with the condensed choice.
    const CritiqueReportParams p = reportParams();
    return WriteEntryCritique(registers::sharedConnection(),
                              p.filter,
                              p.order,
                              sessionTextReportParams(CheckBox1->isChecked()),
                              [this](int page) { showPage(page); });
}

void Tctb_critica::FormCloseQuery()
{
    // Emptying the year or the month is enough to hold enableWhenComplete() at false, even though
    // pco keeps its text.
    exerc->clear();
    mesi->clear();
    ci->clear();
    cf->clear();
    CheckBox1->setChecked(false);
}
