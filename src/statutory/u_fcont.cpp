/*
 * Gathers the year, declaration options, result and closing documents for one FCONT file and runs
 * its generation. FormActivate() brings in the company's identity and registration, com1Exit()
 * turns the year into a full period and opens Processar, and tipodClick() opens the receipt field
 * for a rectifying declaration. ProcessarClick() checks the period, the registration and the
 * destination in that order, then passes the snapshot made by params() to RunFcontGeneration. The
 * folder, file name, progress and error widgets are those of the StatutoryFrame.
 */
#include "statutory/u_fcont.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "statutory/StatutoryFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statutory;

namespace {

// The unnamed namespace keeps this template private to the file, so a helper of the same name
// elsewhere in the program does not clash with it.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* list(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

// Depends on each entry starting with a one-character code: "1 - Abertura" gives "1" and "T -
// Trimestral" gives "T". Entries can be reordered freely, but a two-digit code would lose its
// second digit. With no entry selected the result is empty.
QString code(const QComboBox* box)
{
    return box->currentText().left(1);
}

// Shared by the list and by the comparison in tipodClick(). Two separate literals could drift
// apart, and the receipt field would then stay closed.
const QString Rectifying = QStringLiteral("1 - Retificadora");

} // namespace

TT_fcont::TT_fcont(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TT_fcont"));
    setWindowTitle(QStringLiteral("Programa do Controle Fiscal Contábil de Transição - FCONT"));
    // A company switch runs the whole activation again: the error list, the identity, the
    // municipality and the registration are the new company's.
    frame = new StatutoryFrame(this, [this] { FormActivate(); });
    frame->status0->setVisible(false);
    // Keeps each entry on one line, however long, with sideways scrolling instead of wrapping.
    frame->erros->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The period follows the year.
    for (TDataEdit* date : {frame->com1, frame->com2}) {
        date->setReadOnly(true);
        date->setFocusPolicy(Qt::NoFocus);
        StatutoryFrame::paintEditable(date, false);
    }
    frame->arquivo->setMaxLength(10);
    frame->arquivo->setText(QStringLiteral("FCONT"));

    ano = named(new TMaskEdit(this), "ano");
    ano->setEditMask(QStringLiteral("9999;1; "));
    reg1 = named(new QLineEdit(this), "reg1");
    reg1->setMaxLength(11);
    reg2 = named(new TDataEdit(this), "reg2");
    reg2->setTag(1);
    ind1 = list(this,
                "ind1",
                {QStringLiteral("0 - Início no primeiro dia do ano"),
                 QStringLiteral("1 - Abertura"),
                 QStringLiteral("2 - Resultante de cisão/fusão ou remanescente de cisão ou realizou incorporação")});
    tipod = list(this, "tipod", {QStringLiteral("0 - Original"), Rectifying});
    reca = named(new QLineEdit(this), "reca");
    reca->setMaxLength(41);
    forma1 = list(this, "forma1", {QStringLiteral("A - Anual"), QStringLiteral("T - Trimestral")});
    forma2 = list(this,
                  "forma2",
                  {QStringLiteral("1 - Real"),
                   QStringLiteral("2 - Real Arbitrado"),
                   QStringLiteral("3 - Real Presumido (Trimestral)"),
                   QStringLiteral("4 - Real Presumido Arbitrado (Trimestral)")});
    vlr = named(new TCurrencyEdit(this), "vlr");
    res = list(this, "res", {QStringLiteral("D - Prejuízo"), QStringLiteral("C - Lucro")});
    // The three document fields differ just by name; the shared limit of three characters is kept
    // here in one place.
    auto document = [this](const char* name) {
        auto* e = named(new TTextEdit(this), name);
        e->setMaxLength(3);
        return e;
    };
    doc1 = document("doc1");
    doc2 = document("doc2");
    doc3 = document("doc3");
    cancelar = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cancelar");

    auto* grid = new QGridLayout;
    int row = 0;
    // Places several widgets, captions included, in a single grid cell. The stretch at the end
    // keeps them at the left at their own size, where a wide form would otherwise spread them over
    // the whole row.
    auto addRow = [&](const QString& caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Empresa:"), {frame->todas_as_empresas});
    addRow(QStringLiteral("Filial:"), {frame->todas_as_filiais});
    addRow(QStringLiteral("Município:"), {frame->municipio});
    addRow(QStringLiteral("Exercício:"),
           {ano,
            new QLabel(QStringLiteral("Período:"), this),
            frame->com1,
            new QLabel(QStringLiteral("a"), this),
            frame->com2});
    addRow(QStringLiteral("Registro na Junta Comercial:"), {reg1, new QLabel(QStringLiteral("Data:"), this), reg2});
    addRow(QStringLiteral("Indicador de Início do Período:"), {ind1});
    addRow(QStringLiteral("Tipo da Declaração:"), {tipod});
    addRow(QStringLiteral("Recibo Anterior:"), {reca});
    addRow(QStringLiteral("Forma de Apuração:"), {forma1});
    addRow(QStringLiteral("Forma de Tributação:"), {forma2});
    addRow(QStringLiteral("Resultado do Período:"), {vlr, res});
    addRow(QStringLiteral("Lançamentos em 31/12 para Apuração de Resultado (documentos):"), {doc1, doc2, doc3});

    auto* destination = new QGroupBox(QStringLiteral("Destino"), this);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), destination), 0, 0);
    destinationLayout->addWidget(frame->diretor, 0, 1);
    destinationLayout->addWidget(frame->escolher, 0, 2);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Arquivo:"), destination), 1, 0);
    // Spans two columns, so the name lines up with the folder field and the button next to it.
    destinationLayout->addWidget(frame->arquivo, 1, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(destination);
    layout->addWidget(frame->guia);
    layout->addWidget(frame->status);
    layout->addWidget(frame->erros);
    layout->addLayout(buttons);

    // Covers the input fields made by this form. A new one has to be added here, or Enter in it
    // falls to the dialog's default handling.
    for (QWidget* w : std::initializer_list<QWidget*> {
             ano, reg1, reg2, ind1, tipod, reca, forma1, forma2, vlr, res, doc1, doc2, doc3})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(frame->municipio, &TMaskEdit::exited, this, &TT_fcont::com1Exit);
    connect(ano, &TMaskEdit::exited, this, &TT_fcont::com1Exit);
    connect(frame->arquivo, &QLineEdit::editingFinished, this, &TT_fcont::com1Exit);
    // The activated signal is emitted for a choice made by the user and not when code changes the
    // index. Code that sets tipod must therefore call tipodClick() itself, as the end of this
    // constructor does for the initial entry.
    connect(tipod, &QComboBox::activated, this, &TT_fcont::tipodClick);
    connect(frame->Processar, &QPushButton::clicked, this, &TT_fcont::ProcessarClick);
    connect(cancelar, &QPushButton::clicked, this, &TT_fcont::cancelarClick);

    frame->Processar->setEnabled(false);
    // The list starts on "0 - Original", so this first call closes the receipt field before the
    // form is seen.
    tipodClick();
    frame->setupGenerationWindow();
}

// The frame has to be activated first, because the identity read afterwards is the one belonging
// to the company now current. The registration fields are overwritten on each activation,
// including anything typed in them.
void TT_fcont::FormActivate()
{
    frame->FormActivate();
    const StatutoryIdentity& id = frame->identity();
    // A company without its row has none of these: never keep the previous company's.
    if (!id.found)
        frame->municipio->clear();
    reg1->setText(id.boardNumber);
    registers::ShowDateField(reg2, id.boardDate);
}

// The dates are cleared before the year is looked at, so an erased year leaves no old period
// behind. A year of 2012 gives 01/01/2012 to 31/12/2012. Nothing but emptiness is tested here; the
// resulting dates are examined by CheckStatutoryPeriod when Processar is clicked.
void TT_fcont::com1Exit()
{
    frame->com1->clear();
    frame->com2->clear();
    const QString year = ano->digits();
    if (!year.isEmpty()) {
        frame->com1->setText(QStringLiteral("01/01/") + year);
        frame->com2->setText(QStringLiteral("31/12/") + year);
    }
    // A file name made of spaces counts as blank and keeps the button closed.
    frame->Processar->setEnabled(!year.isEmpty() && !frame->arquivo->text().trimmed().isEmpty());
}

// Enabling and painting go together so that the field looks the way it behaves. Its text is not
// erased, so changing to the original type and back does not lose a receipt already typed.
void TT_fcont::tipodClick()
{
    const bool rectifying = tipod->currentText() == Rectifying;
    reca->setEnabled(rectifying);
    StatutoryFrame::paintEditable(reca, rectifying);
}

// Takes the route that Esc takes in a QDialog, so the two ways of leaving behave alike.
void TT_fcont::cancelarClick()
{
    reject();
}

// Builds a separate value object from the session and the widgets, and changes neither. The dates
// travel as the text written by com1Exit(), and the lists as one-character codes.
FcontParams TT_fcont::params() const
{
    const SessionState& s = session();
    FcontParams p;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.companyName = s.CompanyName;
    p.plan = s.CurrentPlan;
    p.chartFormat = s.ChartFormat;
    p.start = frame->com1->text();
    p.end = frame->com2->text();
    p.municipality = frame->municipio->text().trimmed();
    p.startIndicator = code(ind1);
    p.declarationType = code(tipod);
    p.previousReceipt = reca->text();
    p.assessmentForm = code(forma1);
    p.taxationForm = code(forma2);
    // The amount and its side are two values: vlr holds the number, and res says whether it is a
    // loss, "D", or a profit, "C".
    p.result = vlr->value();
    p.resultIndicator = code(res);
    p.doc1 = doc1->text();
    p.doc2 = doc2->text();
    p.doc3 = doc3->text();
    p.identity = frame->identity();
    return p;
}

// The checks come before the error list and the bar are cleared, so a refused attempt leaves the
// earlier results readable.
void TT_fcont::ProcessarClick()
{
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    // An empty optional means that the check passed; otherwise it holds the text to show.
    if (const auto failure = CheckStatutoryPeriod(frame->com1->text(), frame->com2->text())) {
        dialogs::showMessage(*failure);
        return;
    }
    // The failure names the field it concerns, so the focus can go to the number or to the date.
    if (const auto failure = CheckCommercialBoard(reg1->text(), reg2->text())) {
        dialogs::showMessage(failure->message);
        if (failure->field == BoardField::Number)
            reg1->setFocus();
        else
            reg2->setFocus();
        return;
    }
    if (!frame->checkDestination())
        return;
    frame->clearErrors();
    frame->status->setValue(0);
    QStringList errors;
    // The guia text has to be cleared on each way out of the run: after a file error, after any
    // other exception and after success. The catch-all stands last, since handlers are tried in
    // order, and its bare throw passes on the same exception object.
    try {
        errors = RunFcontGeneration(
            registers::sharedConnection(), params(), frame->diretor->text(), frame->arquivo->text(), frame->progress());
    } catch (const StatutoryFileError& e) {
        frame->guia->clear();
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // A database error goes on to the application's handler, which shows it; the writer has
        // already dropped its temporary file and left any earlier file as it was.
        frame->guia->clear();
        throw;
    }
    // Cleared before the message, so that the text of the last stage is gone while the success
    // message is shown.
    frame->guia->clear();
    dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo FCONT gerado com Sucesso!"));
    // Entries in this list do not undo the success: the file has been generated, and the form
    // stays open to show them.
    frame->showErrors(errors);
}
