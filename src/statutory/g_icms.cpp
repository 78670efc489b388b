/*
 * Collects a period, the informant's identity and the record choices on a non-modal dialog and
 * passes them to RunSintegraGeneration. The dates, destination, progress widgets and Processar
 * button come from a StatutoryFrame; the identity fields and option lists are created here.
 * Showing the form or switching company leads to FormActivate(), which blanks the period and loads
 * the company's data. Leaving a date field leads to com1Exit(), which opens Processar once the
 * dates are in. ProcessarClick() then checks the fields and calls identity() to turn widgets into
 * values, while frame->running() holds off hiding and resetting.
 */
#include "statutory/g_icms.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "controls/UpperCaseEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "statutory/StatutoryFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

// Hands back the pointer it was given with its concrete type, so a widget can be created, named
// and assigned in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The length limit binds setText() as well as typing: a company value longer than maxLength is cut
// when FormActivate() loads it, so the field shows what identity() will pass on.
QLineEdit* textEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

// The index in chosen counts from 0 and has to be set after the items are added, because an empty
// combo box has no entry to select.
QComboBox* fixedList(QWidget* parent, const char* name, const QStringList& items, int chosen)
{
    auto* list = named(new QComboBox(parent), name);
    list->addItems(items);
    list->setEditable(false);
    list->setCurrentIndex(chosen);
    return list;
}

} // namespace

Tgerar_ICMS::Tgerar_ICMS(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tgerar_ICMS"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de ICMS - SINTEGRA"));
    // Being non-modal leaves the main window usable, so the session's company can change while
    // this form is open. The frame's callback and changeEvent() both exist to follow that.
    setModal(false);
    // A company switch loads the new company's identity and clears the period, as activation does,
    // so that no record carries the previous company's CNPJ or registration.
    frame = new StatutoryFrame(this, [this] { FormActivate(); });
    // These three frame widgets have no place in the layouts below, so they are hidden instead of
    // being drawn loose over the dialog.
    for (QWidget* unused : std::initializer_list<QWidget*> {frame->todas_as_filiais, frame->municipio, frame->guia})
        unused->setVisible(false);
    frame->arquivo->setMaxLength(40);
    // Forces the name to capitals as it is typed. setText() emits textChanged again, but the
    // second call finds the text already in capitals and stops there. It also moves the cursor to
    // the end, so the position is saved first and put back; otherwise typing in the middle of a
    // name would jump to its end after a lower-case letter.
    connect(frame->arquivo, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = frame->arquivo->cursorPosition();
            frame->arquivo->setText(text.toUpper());
            frame->arquivo->setCursorPosition(at);
        }
    });

    emi = named(new TDataEdit(this), "emi");
    emi->setTag(1);
    // The order of the entries is part of the data: identity() sends the position plus 1, not the
    // text. The preselected third entry, index 2, goes out as 3, so inserting or sorting entries
    // changes what is sent. The same holds for con and fin, where the first entry of fin goes out
    // as 1.
    nat = fixedList(this,
                    "nat",
                    {QStringLiteral("Interestaduais somente operações sujeitas ao regime de Substituição Tributária"),
                     QStringLiteral("Interestaduais - Operações com ou sem Substituição Tributária"),
                     QStringLiteral("Totalidade das operações do informante")},
                    2);
    con = fixedList(this,
                    "con",
                    {QStringLiteral("Convênio ICMS 31/99"),
                     QStringLiteral("Convênio ICMS 69/02"),
                     QStringLiteral("Convênio ICMS 76/03 e 20/04")},
                    2);
    fin =
        fixedList(this,
                  "fin",
                  {QStringLiteral("Normal"),
                   QStringLiteral("Retificação total de arquivo: substituição total de informações prestadas"),
                   QStringLiteral("Retificação aditiva de arquivo: acréscimo de informação não incluida em arquivos")},
                  0);
    cnpj1 = named(new TMaskEdit(this), "cnpj1");
    cnpj1->setEditMask(QStringLiteral("99.999.999/9999-99;1; "));
    empresa1 = textEdit(this, "empresa1", 35);
    esta1 = textEdit(this, "esta1", 14);
    log1 = textEdit(this, "log1", 34);
    num1 = textEdit(this, "num1", 5);
    comp1 = textEdit(this, "comp1", 22);
    bairro1 = textEdit(this, "bairro1", 15);
    cidade1 = textEdit(this, "cidade1", 30);
    cep1 = named(new TMaskEdit(this), "cep1");
    cep1->setEditMask(QStringLiteral("99.999-999;0; "));
    // Sent as text, so the order matters here just for the preselected index: counting from AC as
    // 0, entry 18 is RJ. An entry added before RJ would need that index raised. FormActivate()
    // does not touch this list, so the state picked by the user stays.
    uf1 = fixedList(this,
                    "uf1",
                    {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                     QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                     QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                     QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                     QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                     QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                     QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")},
                    18);
    tel1 = named(new UpperCaseEdit(this), "tel1");
    tel1->setMaxLength(12);
    resp1 = textEdit(this, "resp1", 28);
    entra = named(new QCheckBox(QStringLiteral("Entradas"), this), "entra");
    entra->setChecked(true);
    sai = named(new QCheckBox(QStringLiteral("Saídas"), this), "sai");
    sai->setChecked(true);
    cancelar = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cancelar");
    frame->Processar->setEnabled(false);
    // Tab passes over the button, while a mouse click still gives it the focus and so takes it
    // from the field being edited.
    frame->Processar->setFocusPolicy(Qt::ClickFocus);

    // The period and the file's choices beside the informant's data, so that the form fits a
    // laptop screen.
    auto* choices = new QGridLayout;
    auto* informant = new QGridLayout;
    QGridLayout* grid = choices;
    int row = 0;
    // Both grid and row are captured by reference. Pointing grid at the informant layout and
    // setting row back to 0 further down is enough to make the same lambda fill the second column.
    auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    add(QStringLiteral("Empresa:"), frame->todas_as_empresas);
    add(QStringLiteral("Data Inicial:"), frame->com1);
    add(QStringLiteral("Data Final:"), frame->com2);
    add(QStringLiteral("Emissão:"), emi);
    add(QStringLiteral("Natureza das Operações:"), nat);
    add(QStringLiteral("Identificação do Convênio:"), con);
    add(QStringLiteral("Finalidade Apresentação:"), fin);
    // After seven rows, numbered 0 to 6, row is 7. Stretching that empty row takes up the spare
    // height, so the choices stay together at the top beside the twelve rows of the informant
    // column.
    choices->setRowStretch(row, 1);
    grid = informant;
    row = 0;
    add(QStringLiteral("CNPJ:"), cnpj1);
    add(QStringLiteral("Empresa:"), empresa1);
    add(QStringLiteral("Inscrição Estadual:"), esta1);
    add(QStringLiteral("Logradouro:"), log1);
    add(QStringLiteral("Nº:"), num1);
    add(QStringLiteral("Complemento:"), comp1);
    add(QStringLiteral("Bairro:"), bairro1);
    add(QStringLiteral("Cidade:"), cidade1);
    add(QStringLiteral("CEP:"), cep1);
    add(QStringLiteral("UF:"), uf1);
    add(QStringLiteral("Telefone:"), tel1);
    add(QStringLiteral("Responsável:"), resp1);

    // The tick boxes were created as children of the dialog; adding them to the group's layout
    // makes the group their parent. They then move and hide with it, and Qt deletes them with it.
    auto* records = new QGroupBox(QStringLiteral(" Registros "), this);
    auto* recordsLayout = new QHBoxLayout(records);
    recordsLayout->addWidget(entra);
    recordsLayout->addWidget(sai);

    auto* destination = new QGroupBox(QStringLiteral(" Localização "), this);
    auto* destinationLayout = new QHBoxLayout(destination);
    destinationLayout->addWidget(frame->diretor);
    destinationLayout->addWidget(frame->escolher);
    auto* name = new QGroupBox(QStringLiteral(" Nome do Arquivo "), this);
    auto* nameLayout = new QHBoxLayout(name);
    nameLayout->addWidget(new QLabel(QStringLiteral("Nome:"), name));
    nameLayout->addWidget(frame->arquivo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(cancelar);

    // Built on the dialog itself, this layout takes ownership of the nested ones, which were
    // created without a parent. A nested layout left out of it would neither show its widgets nor
    // be deleted.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(choices);
    left->addWidget(records);
    columns->addLayout(left);
    columns->addLayout(informant);
    layout->addLayout(columns);
    layout->addWidget(destination);
    // Texts the file could not hold as typed, listed after the run so the register can be corrected.
    layout->addWidget(frame->erros);
    layout->addWidget(name);
    layout->addWidget(frame->status0);
    layout->addWidget(frame->status);
    layout->addLayout(buttons);

    // The list holds the input fields created by this form, without those of the frame. A field
    // added to the form needs an entry here too, or Enter in it is left to the dialog's own
    // handling. The element type is spelled out because the pointers are of different widget
    // classes.
    for (QWidget* w : std::initializer_list<QWidget*> {emi,
                                                       nat,
                                                       con,
                                                       fin,
                                                       cnpj1,
                                                       empresa1,
                                                       esta1,
                                                       log1,
                                                       num1,
                                                       comp1,
                                                       bairro1,
                                                       cidade1,
                                                       cep1,
                                                       uf1,
                                                       tel1,
                                                       resp1,
                                                       entra,
                                                       sai})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(frame->com1, &TDataEdit::exited, this, &Tgerar_ICMS::com1Exit);
    connect(frame->com2, &TDataEdit::exited, this, &Tgerar_ICMS::com1Exit);
    connect(emi, &TDataEdit::exited, this, &Tgerar_ICMS::com1Exit);
    connect(frame->Processar, &QPushButton::clicked, this, &Tgerar_ICMS::ProcessarClick);
    connect(cancelar, &QPushButton::clicked, this, &Tgerar_ICMS::cancelarClick);
}

// Since hiding the form does not destroy it, each new showing has to start over with a blank
// period and the current company's data. The base class runs first, so the dialog has done its own
// show handling before the focus is set.
void Tgerar_ICMS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Coming back from a message or another window keeps what was typed; the company list still follows
// the main window.
void Tgerar_ICMS::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives on losing activation as well as on gaining it, and isActiveWindow()
    // keeps the second case. During a run nothing is reloaded, because FormActivate() would blank
    // the period and the name in use.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !frame->running()) {
        // The first three characters of the list entry are compared with the session's company
        // code. An entry starting with "001" while the session holds "002" reloads the form; with
        // equal codes the typed values stay. The entries must therefore begin with a
        // three-character code.
        const QString chosen = frame->todas_as_empresas->currentText().left(3);
        if (chosen != session().CurrentCompany)
            FormActivate();
    }
}

// Esc and "&Cancelar" hide the form; never while a generation runs.
void Tgerar_ICMS::reject()
{
    // QDialog also calls reject() when the window is closed from its title bar. If the form is
    // still visible afterwards the close is ignored, so this one test covers the close button too.
    if (!frame->running())
        QDialog::reject();
}

// Goes through reject() instead of hide(), so that the button obeys the same test for a running
// generation.
void Tgerar_ICMS::cancelarClick()
{
    reject();
}

// Reached from showEvent(), from changeEvent() and from the frame's company callback, so it has to
// work from whatever state the form is in. The option lists and the two record boxes are left
// alone.
void Tgerar_ICMS::FormActivate()
{
    frame->status0->clear();
    frame->status->setValue(0);
    frame->FormActivate();
    frame->com1->clear();
    frame->com2->clear();
    emi->clear();
    frame->arquivo->clear();
    // The name comes from the session and not from the row loaded below, so it is filled even when
    // that row is not found. The field keeps at most 35 characters of it.
    empresa1->setText(session().CompanyName.text().trimmed());
    // With the period blank there is nothing to generate. The button opens again when com1Exit()
    // finds the three dates filled.
    frame->Processar->setEnabled(false);
    if (const auto fields = LoadSintegraCompanyFields(registers::sharedConnection(), session().CurrentCompany)) {
        cnpj1->setText(fields->cnpj);
        esta1->setText(fields->stateRegistration);
        log1->setText(fields->street);
        bairro1->setText(fields->district);
        cidade1->setText(fields->city);
        cep1->setText(fields->postalCode);
        tel1->setText(fields->phone);
        resp1->setText(fields->contact);
    }
    frame->com1->setFocus();
}

// Starts by closing Processar and blanking the name, so emptying one date is enough to undo an
// earlier proposal. A name typed by hand is also replaced each time one of the dates is left, so
// it has to be changed after the dates.
void Tgerar_ICMS::com1Exit()
{
    frame->Processar->setEnabled(false);
    frame->arquivo->clear();
    if (StatutoryFrame::dateFilled(frame->com1->text()) && StatutoryFrame::dateFilled(frame->com2->text()) &&
        StatutoryFrame::dateFilled(emi->text())) {
        // Takes the month and the last two digits of the year from the end date alone, by position
        // in dd/mm/yyyy. For 31/03/2024, mid(3, 2) is "03" and mid(8, 2) is "24", which gives
        // ICMS0324.TXT.
        frame->arquivo->setText(QStringLiteral("ICMS") + frame->com2->text().mid(3, 2) + frame->com2->text().mid(8, 2) +
                                QStringLiteral(".TXT"));
        frame->Processar->setEnabled(true);
    }
}

// Reads the widgets at the moment of the call and changes nothing. Blank fields are not rejected
// here; ProcessarClick() makes its checks before calling it.
SintegraIdentity Tgerar_ICMS::identity() const
{
    SintegraIdentity id;
    id.cnpj = cnpj1->text();
    id.stateRegistration = esta1->text();
    id.companyName = empresa1->text();
    id.city = cidade1->text();
    id.uf = uf1->currentText();
    id.start = dateOfField(frame->com1);
    id.end = dateOfField(frame->com2);
    // List positions start at 0 and the values sent start at 1, so each of these three lists of
    // three entries gives 1 to 3. The initial choices give agreement 3, nature 3 and purpose 1.
    id.agreement = con->currentIndex() + 1;
    id.nature = nat->currentIndex() + 1;
    id.purpose = fin->currentIndex() + 1;
    id.street = log1->text();
    id.number = num1->text();
    id.complement = comp1->text();
    id.district = bairro1->text();
    id.postalCode = cep1->digits();
    id.contact = resp1->text();
    id.phone = tel1->text();
    return id;
}

// Tests run from the cheapest to the one on the destination, and each failure returns before the
// bar and the error list are cleared. A refused click therefore leaves the results of the previous
// run on the form.
void Tgerar_ICMS::ProcessarClick()
{
    // The guard has to be a named local that lives to the end of the method: a temporary would be
    // destroyed at the semicolon, before the work starts. Its destructor runs on each return and
    // when an exception leaves the method.
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    struct Check
    {
        QWidget* field;
        QString text;
        const char* message;
    };
    // The order of the rows is the order of the messages: the first blank field is reported and
    // focused, and the others wait for the next click. Text made of spaces counts as blank.
    // Messages are decoded as UTF-8 because "Nº" is not plain ASCII.
    const Check checks[] = {
        {empresa1, empresa1->text(), "Informe o nome da Empresa"},
        {esta1, esta1->text(), "Informe o Nº da Inscrição Estadual"},
        {log1, log1->text(), "Informe o Logradouro da Empresa"},
        {num1, num1->text(), "Informe o Numero do Logradouro da Empresa"},
        {frame->arquivo, frame->arquivo->text(), "Informe nome do Arquivo a ser Gerado !"},
    };
    for (const Check& c : checks) {
        if (c.text.trimmed().isEmpty()) {
            dialogs::showMessage(QString::fromUtf8(c.message));
            c.field->setFocus();
            return;
        }
    }
    if (!frame->checkDestination())
        return;
    SintegraBuildParams params;
    params.company = session().CurrentCompany;
    // The period is passed twice, here and inside identity(). Both read the same two fields
    // through dateOfField(), so the two copies agree as long as they are changed together.
    params.start = dateOfField(frame->com1);
    params.end = dateOfField(frame->com2);
    params.entries = entra->isChecked();
    params.exits = sai->isChecked();
    frame->status->setValue(0);
    frame->clearErrors();
    // Declared outside the try block because it is shown after it. The run fills it through the
    // pointer with problems that did not stop the generation.
    QStringList problems;
    // The two expected failures end with their own message and skip the success message and the
    // list of problems. Any other exception passes through to the caller.
    try {
        RunSintegraGeneration(registers::sharedConnection(),
                              params,
                              identity(),
                              frame->diretor->text(),
                              frame->arquivo->text(),
                              frame->progress(),
                              &problems);
    } catch (const SintegraValueError& e) {
        dialogs::showMessage(e.message());
        return;
    } catch (const StatutoryFileError& e) {
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    }
    dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo Gerado com Sucesso!"));
    frame->showErrors(problems);
}
