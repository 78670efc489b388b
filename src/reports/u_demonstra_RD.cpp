/*
 * Collects the choices for the revenue and expense statement and hands them to its graphic report.
 * Leaving the year edit looks up the fiscal year with the plan edit beside it; a successful lookup
 * also loads the year's closing documents, and a plan that is not blank then turns printing on.
 * When the report is asked for, the widgets and the session are copied into a parameter structure,
 * so the choices are those of that moment. Activating the dialog turns printing off until the year
 * edit is left again.
 */
#include "reports/u_demonstra_RD.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>

using namespace reports;

namespace {

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

TTextEdit* codeEdit(QWidget* parent, const char* name, int length)
{
    auto* e = named(new TTextEdit(parent), QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

} // namespace

Tctb_demonstra_RD::Tctb_demonstra_RD(QWidget* parent)
    : ReportDialog(QStringLiteral("Tctb_demonstra_RD"),
                   QStringLiteral("Demonstrativo Receita/Despesa"),
                   0,
                   registers::ReportDialogButtons {},
                   parent)
{
    exerc = codeEdit(this, "exerc", 4);
    pco = codeEdit(this, "pco", 3);
    pco->setEnabled(false);
    auto* year = new QHBoxLayout;
    year->addWidget(exerc);
    year->addWidget(pco);
    fields()->addRow(QStringLiteral("Indique Exercício:"), year);

    ComboBox1 = named(new QComboBox(this), QStringLiteral("ComboBox1"));
    // The position of an entry is what counts: reportParams picks the level by index, so its
    // levels array must keep this same order.
    ComboBox1->addItems({QStringLiteral("Relatório Completo"),
                         QStringLiteral("Até as Contas de 4º nível"),
                         QStringLiteral("Até as Contas de 3º nível")});
    ComboBox1->setCurrentIndex(2);
    fields()->addRow(QStringLiteral("Nível:"), ComboBox1);

    doc1 = codeEdit(this, "doc1", 3);
    doc2 = codeEdit(this, "doc2", 3);
    doc3 = codeEdit(this, "doc3", 3);
    auto* docs = new QHBoxLayout;
    for (TTextEdit* d : {doc1, doc2, doc3})
        docs->addWidget(d);
    fields()->addRow(QStringLiteral("Expurgar Apuração de Resultado (Docs):"), docs);

    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), QStringLiteral("consolidar"));
    fields()->addRow(consolidar);

    const char* const names[] = {"Janeiro",
                                 "Fevereiro",
                                 "Março",
                                 "Abril",
                                 "Maio",
                                 "Junho",
                                 "Julho",
                                 "Agosto",
                                 "Setembro",
                                 "Outubro",
                                 "Novembro",
                                 "Dezembro"};
    auto* months = new QGridLayout;
    // Months fill three rows of four: Maio (5) lands in row 4 / 4 = 1, column 4 % 4 = 0. Object
    // names count from 1 and the array from 0, so Maio is "mes5" and mes[4].
    for (int m = 1; m <= 12; ++m) {
        QCheckBox* box = named(new QCheckBox(QString::fromUtf8(names[m - 1]), this), QStringLiteral("mes%1").arg(m));
        box->setChecked(true);
        months->addWidget(box, (m - 1) / 4, (m - 1) % 4);
        mes[std::size_t(m - 1)] = box;
    }
    fields()->addRow(months);

    // The statement is always the graphic report.
    tipo_imp->setEnabled(false);
    BitBtn2 = cancelar;

    for (QWidget* w : std::initializer_list<QWidget*> {exerc, ComboBox1, doc1, doc2, doc3, consolidar})
        w->installEventFilter(enterMovesToNextControlFilter());
    connect(exerc, &EditBase::exited, this, &Tctb_demonstra_RD::exercExit);
}

void Tctb_demonstra_RD::FormActivate()
{
    ReportDialog::FormActivate();
    exerc->setFocus();
    // Comes after the base activation so that its button state does not stand. With the focus in
    // the year edit, leaving it runs exercExit, which decides anew.
    setPrintEnabled(false);
}

void Tctb_demonstra_RD::exercExit()
{
    registers::FiscalYearField variant;
    // The year's status is not looked at, and a year without a plan only keeps the buttons off.
    variant.checksBlankPlan = false;
    // When the lookup fails, doc1 to doc3 keep what they held.
    if (registers::LookupFiscalYear(exerc, pco, variant))
        LoadClosingDocuments(QStringLiteral("Ler"));
    // Decided from the texts and not from the lookup's result, so it also runs after a failed
    // lookup. A plan made of blanks counts as no plan.
    setPrintEnabled(!exerc->text().isEmpty() && !pco->text().trimmed().isEmpty());
}

void Tctb_demonstra_RD::LoadClosingDocuments(const QString& mode)
{
    if (mode != QLatin1String("Ler"))
        return;
    // A year that is not a number is passed as 0. The three edits are then overwritten, including
    // documents typed by hand, so no entry of an earlier year stays behind.
    const std::array<QString, 3> stored =
        ClosingDocumentsOfYear(registers::sharedConnection(), session().CurrentCompany, exerc->text().toInt());
    doc1->setText(stored[0]);
    doc2->setText(stored[1]);
    doc3->setText(stored[2]);
}

RevenueExpenseReportParams Tctb_demonstra_RD::reportParams() const
{
    const SessionState& s = session();
    RevenueExpenseReportParams p;
    RevenueExpenseParams& f = p.figures;
    f.company = s.CurrentCompany;
    f.branch = s.CurrentBranch;
    f.consolidate = consolidar->isChecked();
    f.plan = s.CurrentPlan;
    f.classifierMask = s.ClassifierMask.text().trimmed();
    f.year = exerc->text().toInt();
    f.closingDocuments = {doc1->text(), doc2->text(), doc3->text()};
    const LevelChoice levels[] = {LevelChoice::Complete, LevelChoice::UpToLevel4, LevelChoice::UpToLevel3};
    // A combo box without a selection has index -1; the clamp turns it into 0, the complete
    // report, and keeps the array access in range.
    f.level = levels[std::clamp(ComboBox1->currentIndex(), 0, 2)];
    for (std::size_t m = 0; m < 12; ++m)
        f.months[m] = mes[m]->isChecked();
    p.companyName = s.CompanyName2;
    p.today = QDate::currentDate();
    return p;
}

std::unique_ptr<report::ReportForm> Tctb_demonstra_RD::graphicReport()
{
    // The parameters are gathered anew for the report being built, while the connection is the
    // shared one.
    return std::make_unique<Tqr_demonstra_RD>(registers::sharedConnection(), reportParams());
}
