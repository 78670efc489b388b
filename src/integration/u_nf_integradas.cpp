/*
 * Collects the filter of a report on payables instalments and runs the report from it. The
 * constructor builds the controls and publishes the dialog as the global instance through which
 * lookups write their answers. Showing or activating the window runs FormActivate, which fits the
 * edits to the session's code masks. Leaving a supplier edit normalises its code by the current
 * mask. Preview and print both end in visualizarClick, which reads the controls through filter()
 * at that moment, so no copy of the filter is kept between runs.
 */
#include "integration/u_nf_integradas.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/uqr_nf_integradas.h"
#include "journal/EntryFormParts.h"
#include "registers/Clients.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/ReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using journal::named;

namespace {

// for1Exit compares these with the edit's mask as whole strings to tell which kind of supplier
// code is in use, so the trailing blank counts too. A mask equal to neither leaves the code as
// typed.
const QString LetterDashDigitsMask = QStringLiteral(">c-9999;1; ");
const QString SixDigitsMask = QStringLiteral("999999;1; ");
constexpr int AnyPostingForm = 4; // "<todas>"

// The combo box serves as the label of its row: with the suffix " Inicial:" its first line reads
// "Emissão Inicial:".
QComboBox* dateChoice(QWidget* parent, const char* name, const QString& suffix)
{
    auto* box = named(new QComboBox(parent), name);
    // The lines stand in the order of InstalmentDate, because filter() turns the chosen index
    // straight into that enumeration.
    for (const char* d : {"Emissão", "Entrada", "Vencimento"})
        box->addItem(QString::fromUtf8(d) + suffix);
    box->setCurrentIndex(int(integration::InstalmentDate::Entry));
    return box;
}

TDataEdit* optionalDate(QWidget* parent, const char* name)
{
    auto* e = named(new TDataEdit(parent), name);
    e->setTag(1);
    return e;
}

} // namespace

Tctb_nf_integradas::Tctb_nf_integradas(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tctb_nf_integradas"));
    setWindowTitle(QStringLiteral("Documentos Integrados"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame::setFormInstance(QStringLiteral("Tctb_nf_integradas"), this);

    auto* layout = new QVBoxLayout(this);
    todas_as_empresas = named(new QComboBox(this), "todas_as_empresas");
    todas_as_empresas->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(todas_as_empresas);
    auto* filtro = named(new QGroupBox(QStringLiteral(" Filtro "), this), "filtro");
    auto* form = new QFormLayout(filtro);
    layout->addWidget(filtro);

    for1 = named(new TMaskEdit(filtro), "for1");
    for2 = named(new TMaskEdit(filtro), "for2");
    BitBtn2 = journal::lookupButton(filtro, "BitBtn2", QStringLiteral("Consulta Fornecedores"));
    SpeedButton1 = journal::lookupButton(filtro, "SpeedButton1", QStringLiteral("Consulta Fornecedores"));
    form->addRow(QStringLiteral("Fornecedor Inicial:"), registers::KeyFieldRow(for1, BitBtn2));
    form->addRow(QStringLiteral("Fornecedor Final:"), registers::KeyFieldRow(for2, SpeedButton1));
    data1 = dateChoice(filtro, "data1", QStringLiteral(" Inicial:"));
    data2 = dateChoice(filtro, "data2", QStringLiteral(" Final:"));
    emi1 = optionalDate(filtro, "emi1");
    emi2 = optionalDate(filtro, "emi2");
    form->addRow(data1, emi1);
    form->addRow(data2, emi2);
    pag1 = optionalDate(filtro, "pag1");
    pag2 = optionalDate(filtro, "pag2");
    form->addRow(QStringLiteral("Pagamento Inicial:"), pag1);
    form->addRow(QStringLiteral("Pagamento Final:"), pag2);
    con1 = named(new TTextEdit(filtro), "con1");
    con2 = named(new TTextEdit(filtro), "con2");
    SpeedButton2 = journal::lookupButton(filtro, "SpeedButton2", QStringLiteral("Consulta Plano de Contas"));
    SpeedButton3 = journal::lookupButton(filtro, "SpeedButton3", QStringLiteral("Consulta Plano de Contas"));
    form->addRow(QStringLiteral("Conta Contábil Inicial:"), registers::KeyFieldRow(con1, SpeedButton2));
    form->addRow(QStringLiteral("Conta Contábil Final:"), registers::KeyFieldRow(con2, SpeedButton3));
    tip1 = named(new TTextEdit(filtro), "tip1");
    tip1->setMaxLength(2);
    SpeedButton4 = journal::lookupButton(filtro, "SpeedButton4", QStringLiteral("Consulta Tipo de Documento"));
    form->addRow(QStringLiteral("Tipo de Documento:"), registers::KeyFieldRow(tip1, SpeedButton4));
    forma = named(new QComboBox(filtro), "forma");
    forma->addItems({QStringLiteral("Inclusão"),
                     QStringLiteral("Baixa"),
                     QStringLiteral("Ambas"),
                     QStringLiteral("Nenhuma"),
                     QStringLiteral("<todas>")});
    forma->setCurrentIndex(AnyPostingForm);
    form->addRow(QStringLiteral("Forma:"), forma);
    antecipa = named(new QCheckBox(QStringLiteral("Excluir Antecipação de Pagamento"), filtro), "antecipa");
    excluir = named(new QCheckBox(QStringLiteral("Excluir Documentos c/valor de Antecipação"), filtro), "excluir");
    form->addRow(antecipa);
    form->addRow(excluir);

    auto* buttons = new QHBoxLayout;
    visualizar = journal::actionButton(this, "visualizar", QStringLiteral("&Visualizar"), true);
    imprimir = journal::actionButton(this, "imprimir", QStringLiteral("&Imprimir"), true);
    cancelar = journal::actionButton(this, "cancelar", QStringLiteral("&Cancelar"), true);
    for (QPushButton* b : {visualizar, imprimir, cancelar})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    for (QWidget* w : std::initializer_list<QWidget*> {
             for1, for2, data1, data2, emi1, emi2, pag1, pag2, con1, con2, tip1, forma, antecipa, excluir})
        w->installEventFilter(enterMovesToNextControlFilter());

    // No branch box here, hence the null pointer. The parent set below makes the dialog delete the
    // selector.
    m_selector = new registers::CompanyBranchSelector(
        todas_as_empresas, nullptr, registers::CompanyFollowUp::Nothing, registers::BranchFollowUp::Nothing, {});
    m_selector->setParent(this);
    for (TMaskEdit* e : {for1, for2})
        connect(e, &EditBase::exited, this, [this, e] { for1Exit(e); });
    // The signal activated is emitted on the user's choice and not by setCurrentIndex, so the two
    // boxes can set one another without calling back and forth.
    for (QComboBox* box : {data1, data2})
        connect(box, &QComboBox::activated, this, [this, box] { data1Click(box); });
    // Two buttons may open the same lookup form; the letter tells which edit asked. TT_fornec2
    // serves for1 when opened with B and for2 with C.
    const struct
    {
        QPushButton* button;
        const char* lookup;
        const char* letter;
    } lookups[] = {{BitBtn2, "TT_fornec2", "B"},
                   {SpeedButton1, "TT_fornec2", "C"},
                   {SpeedButton2, "TTcco2", "P"},
                   {SpeedButton3, "TTcco2", "Q"},
                   {SpeedButton4, "TT_con_tipo_doc", "A"}};
    // The lambda takes its own copy of the entry, because the table is a local that is gone by the
    // time a button is clicked.
    for (const auto& l : lookups)
        connect(l.button, &QPushButton::clicked, this, [this, l] {
            registers::OpenLookupForm(QString::fromLatin1(l.lookup), QString::fromLatin1(l.letter), this);
        });
    connect(visualizar, &QPushButton::clicked, this, [this] { visualizarClick(visualizar); });
    connect(imprimir, &QPushButton::clicked, this, [this] { visualizarClick(imprimir); });
    connect(cancelar, &QPushButton::clicked, this, &Tctb_nf_integradas::cancelarClick);
}

// Both events lead to FormActivate, so it runs again when the user comes back from another window
// and must bear repetition.
bool Tctb_nf_integradas::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void Tctb_nf_integradas::FormActivate()
{
    const SessionState& s = session();
    for (TMaskEdit* e : {for1, for2})
        e->setEditMask(s.SupplierCodeMask);
    // The length of the mask text limits the account code: a mask of ten characters allows ten.
    const int length = int(s.AccountCodeMask.text().trimmed().length());
    con1->setMaxLength(length);
    con2->setMaxLength(length);
    m_selector->FormActivate();
}

void Tctb_nf_integradas::for1Exit(QObject* Sender)
{
    auto* edit = qobject_cast<TMaskEdit*>(Sender);
    if (!edit)
        return;
    const QString text = edit->text();
    // An unfilled letter-and-digits mask still yields its literal dash, so a lone "-" counts as
    // empty and is not normalised into a code.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("-"))
        return;
    const QString mask = edit->editMask();
    // The letter-dash-digits code goes through NormalizePartnerCode, the numeric one through
    // StripAndZeroPad with a width of six, the number of digits in its mask.
    if (mask == LetterDashDigitsMask)
        edit->setText(registers::NormalizePartnerCode(text));
    else if (mask == SixDigitsMask)
        edit->setText(StripAndZeroPad(text, 6));
}

// Both bounds apply to one date column, so the boxes must show the same kind of date; filter()
// reads it from data1 alone.
void Tctb_nf_integradas::data1Click(QComboBox* Sender)
{
    QComboBox* other = Sender == data1 ? data2 : data1;
    other->setCurrentIndex(Sender->currentIndex());
}

integration::IntegratedDocumentsFilter Tctb_nf_integradas::filter() const
{
    const SessionState& s = session();
    integration::IntegratedDocumentsFilter f;
    f.company = s.CurrentCompany;
    f.plan = s.CurrentPlan;
    // The clamp keeps the cast within the three dates offered: with nothing chosen the index is
    // -1, which becomes 0, the first line.
    f.dateColumn = integration::InstalmentDate(std::clamp(data1->currentIndex(), 0, 2));
    f.from = dateOfField(emi1);
    f.to = dateOfField(emi2);
    f.supplierFrom = for1->text();
    f.supplierTo = for2->text();
    f.documentType = tip1->text().trimmed();
    // For "<todas>" or no choice postingForm keeps its initial value. "Baixa" gives 1 and
    // "Nenhuma" gives 3, so "Nenhuma" is a condition of its own and not the absence of one.
    if (forma->currentIndex() >= 0 && forma->currentIndex() < AnyPostingForm)
        f.postingForm = forma->currentIndex();
    f.leaveOutAdvanceTypes = antecipa->isChecked();
    f.leaveOutWithAdvance = excluir->isChecked();
    f.paidFrom = dateOfField(pag1);
    f.paidTo = dateOfField(pag2);
    f.accountFrom = con1->text().trimmed();
    f.accountTo = con2->text().trimmed();
    return f;
}

void Tctb_nf_integradas::visualizarClick(QObject* Sender)
{
    integration::IntegratedDocumentsReportParams p;
    p.filter = filter();
    p.companyName = session().CompanyName;
    p.today = m_today;
    report::PrintChoices choices;
    choices.destination = report::destinationFor(Sender, visualizar);
    // The report lives on the stack and works on the shared connection, so it must stay in scope
    // until runGraphicReport returns.
    integration::Tqr_nf_integradas form(registers::sharedConnection(), p);
    registers::ReportDialog::runGraphicReport(form, choices, this);
}

void Tctb_nf_integradas::cancelarClick()
{
    close();
}
