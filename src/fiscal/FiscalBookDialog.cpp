/*
 * Builds the form common to the two book print dialogs and turns what is typed there into the
 * parameters of a run. The constructor adds its own fields to the layout inherited from
 * ReportDialog and ties the exit of the three edit fields to d1Exit, which decides whether the
 * print buttons are enabled. reportParams and firstPageNumber read the controls when called, so a
 * run uses what the form holds at that moment.
 */
#include "fiscal/FiscalBookDialog.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/Inteiro.h"
#include "frame/Generic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

FiscalBookDialog::FiscalBookDialog(const QString& className, const QString& caption, QWidget* parent)
    : ReportDialog(className,
                   caption,
                   0,
                   {QStringLiteral("visualizar"), QStringLiteral("Imprimir"), QStringLiteral("BitBtn2")},
                   parent)
{
    // A run is selected by company alone: reportParams has no field for a branch.
    todas_as_filiais->setVisible(false);
    d1 = new TDataEdit(this);
    d1->setObjectName(QStringLiteral("d1"));
    d1->setTag(1);
    d2 = new TDataEdit(this);
    d2->setObjectName(QStringLiteral("d2"));
    d2->setTag(1);
    n_pag = new TIntEdit(this);
    n_pag->setObjectName(QStringLiteral("n_pag"));
    n_pag->setMaxLength(3);
    n_pag->setValue(1);
    consolidar = new QCheckBox(QStringLiteral("Consolidar Empresas"), this);
    consolidar->setObjectName(QStringLiteral("consolidar"));
    consolidar->setEnabled(false);
    impressao->setEnabled(false);
    tipo_imp->setEnabled(false);

    auto* period = new QGroupBox(QStringLiteral(" Período "), this);
    auto* periodLayout = new QFormLayout(period);
    periodLayout->addRow(QStringLiteral("Data Inicial:"), d1);
    periodLayout->addRow(QStringLiteral("Data Final:"), d2);
    fields()->addRow(period);
    fields()->addRow(QStringLiteral("Nº Primeira Página:"), n_pag);
    fields()->addRow(consolidar);

    // The element type is spelled out because the fields are of different classes, from which the
    // loop could deduce no common type.
    for (QWidget* w : std::initializer_list<QWidget*> {d1, d2, n_pag})
        w->installEventFilter(enterMovesToNextControlFilter());
    connect(d1, &TDataEdit::exited, this, &FiscalBookDialog::d1Exit);
    connect(d2, &TDataEdit::exited, this, &FiscalBookDialog::d1Exit);
    connect(n_pag, &TIntEdit::exited, this, &FiscalBookDialog::d1Exit);
}

void FiscalBookDialog::FormActivate()
{
    // The base activation goes first, so the focus ends on the start date whatever the base does
    // with it.
    ReportDialog::FormActivate();
    d1->setFocus();
}

void FiscalBookDialog::d1Exit()
{
    // The dates are tested first: firstPageAccepted is asked only once both are valid.
    setPrintEnabled(dateOfField(d1).isValid() && dateOfField(d2).isValid() && firstPageAccepted());
}

fiscal::BookPrintParams FiscalBookDialog::reportParams() const
{
    const SessionState& s = session();
    // The state filter is not set here and keeps its default, documents of any state.
    fiscal::BookPrintParams p;
    p.company = s.CurrentCompany;
    p.companyName2 = s.CompanyName2;
    p.companyCnpj = s.CompanyCnpj;
    p.companyIe = s.CompanyIe;
    p.companyUf = s.CompanyUf;
    p.start = dateOfField(d1);
    p.end = dateOfField(d2);
    return p;
}

int FiscalBookDialog::firstPageNumber() const
{
    return n_pag->value();
}
