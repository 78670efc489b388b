/*
 * Runs the entry form for customer documents of the exits book, on top of BookDocumentForm.
 * Leaving the date, the number or the access key calls numExit, which checks the key first,
 * because the key can supply the number, series and model, and then loads the document stored
 * under company, date and number. cliExit fills the customer's data from the register, both when
 * the code is typed and at the end of a load. Before a write, checkDocument checks the access key
 * again, then the header and then the items.
 */
#include "fiscal/c_livros.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Clients.h"
#include "registers/LookupAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace fiscal;

namespace {

// esta is disabled for the user, so its value comes from code alone; this is the one it starts
// with.
const QString StateOfTheForm = QStringLiteral("RJ");

} // namespace

TT_livros::TT_livros(QWidget* parent)
    : BookDocumentForm(Book::Exits, parent)
{
    setObjectName(QStringLiteral("TT_livros"));
    setWindowTitle(QStringLiteral("Cadastro de Documentos para Livro de Saídas"));

    num->setMaxLength(0);
    cha = new TMaskEdit(this);
    cha->setObjectName(QStringLiteral("cha"));
    // Eleven groups of four make the 44 digits of an NF-e access key. The dots are part of the
    // mask, so the bare key is read through accessKey().
    cha->setEditMask(QStringLiteral("9999.9999.9999.9999.9999.9999.9999.9999.9999.9999.9999;1; "));
    cha->installEventFilter(enterMovesToNextControlFilter());
    ser->setEnabled(false);
    modelo->addItems(ExitDocumentModels());
    // Nothing is selected until a model is known. The box is disabled, and checkAccessKey selects
    // the model found in the key.
    modelo->setCurrentIndex(-1);
    modelo->setEnabled(false);
    cli = new TMaskEdit(this);
    cli->setObjectName(QStringLiteral("cli"));
    cli->setEditMask(QStringLiteral(">c-9999;1; "));
    cli->installEventFilter(enterMovesToNextControlFilter());
    BitBtn2 = new QPushButton(QStringLiteral("?"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Clientes"));
    des_cli = makePanel("des_cli");
    cnpj = makePanel("cnpj");
    insc_est = makePanel("insc_est");
    fis_jur = makePanel("fis_jur");
    esta = new QComboBox(this);
    esta->setObjectName(QStringLiteral("esta"));
    esta->addItems(registers::StateCodes());
    // Has to follow addItems: on a box that is not editable, setCurrentText selects a matching
    // item and does nothing when there is none.
    esta->setCurrentText(StateOfTheForm);
    esta->setEnabled(false);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    top->addWidget(todas_as_empresas, 0, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Emissão:"), this), 1, 0);
    top->addWidget(dat, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Documento:"), this), 1, 2);
    top->addWidget(num, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Chave NF-e:"), this), 2, 0);
    top->addWidget(cha, 2, 1, 1, 3);

    auto* general = new QWidget(paginas);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Série da NF:"), general), 0, 0);
    g->addWidget(ser, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Modelo:"), general), 0, 2);
    g->addWidget(modelo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("CFOP:"), general), 1, 0);
    g->addWidget(fis, 1, 1);
    g->addWidget(des_fis, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Conta:"), general), 2, 0);
    g->addLayout(registers::KeyFieldRow(con, SpeedButton1), 2, 1);
    g->addWidget(des_con, 2, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor Contábil:"), general), 3, 0);
    g->addWidget(val, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Observações:"), general), 3, 2);
    g->addWidget(obs, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Destinatário:"), general), 4, 0);
    g->addLayout(registers::KeyFieldRow(cli, BitBtn2), 4, 1);
    g->addWidget(des_cli, 4, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("CNPJ/CPF:"), general), 5, 0);
    g->addWidget(cnpj, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Insc.Estadual:"), general), 5, 2);
    g->addWidget(insc_est, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("Natureza:"), general), 6, 0);
    g->addWidget(fis_jur, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("UF:"), general), 6, 2);
    g->addWidget(esta, 6, 3);
    g->addWidget(sit, 7, 0, 1, 4);
    auto* taxes = new QHBoxLayout;
    taxes->addWidget(icmsGroup(QStringLiteral("ICMS Creditado:")));
    taxes->addWidget(ipiGroup());
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(g);
    generalLayout->addLayout(taxes);
    paginas->addTab(general, QStringLiteral("Geral"));
    paginas->addTab(itemsPage(), QStringLiteral("Itens"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paginas);
    layout->addLayout(buttonBar());

    // ser, modelo and esta are left out because they are disabled and cannot take the focus.
    QWidget* order[] = {dat, num, cha,  fis,  con,  val,  obs,  cli,  sit,   bdc,  ali,
                        imc, ion, outr, reba, bdc2, ali2, imc2, ion2, outr2, reba2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // All three fields lead to the same handler: the key is checked against the date and may
    // replace the number, so a change in one affects how the others are read.
    connect(dat, &TDataEdit::exited, this, &TT_livros::numExit);
    connect(num, &TTextEdit::exited, this, &TT_livros::numExit);
    connect(cha, &TMaskEdit::exited, this, &TT_livros::numExit);
    connect(cli, &TMaskEdit::exited, this, &TT_livros::cliExit);
    // The accounting value shares the handler of the tax base because reba is the difference
    // between the two and is out of date when either changes.
    connect(val, &TCurrencyEdit::exited, this, &TT_livros::bdcExit);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_livros::BitBtn2Click);
}

void TT_livros::showEvent(QShowEvent* event)
{
    BookDocumentForm::showEvent(event);
    FormActivate();
}

void TT_livros::FormActivate()
{
    activateShared();
}

QString TT_livros::accessKey() const
{
    // Gives the digits without the dots of the mask, the form in which the key is both checked and
    // stored.
    return cha->digits();
}

ExitDocumentKey TT_livros::typedKey() const
{
    // The customer is not part of the key, so changing cli still addresses the same document,
    // while changing the date or the number addresses another one. The number is trimmed but not
    // padded, unlike in the entries form.
    return {session().CurrentCompany.text(), dateOfField(dat), num->text().trimmed()};
}

bool TT_livros::checkAccessKey()
{
    // The key is judged against the date, state and company CNPJ on hand, so the same key can pass
    // or fail as these change.
    const AccessKeyCheck check =
        CheckAccessKey(accessKey(), {dat->text(), esta->currentText(), session().CompanyCnpj.text()});
    if (!check.passed) {
        dialogs::showMessage(check.message);
        if (check.emptyKey)
            cha->clear();
        // The check names the field to correct; when it names neither of these two, the focus
        // stays where it is.
        if (check.focus == AccessKeyFocus::Key)
            cha->setFocus(Qt::OtherFocusReason);
        else if (check.focus == AccessKeyFocus::Date)
            dat->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A check can pass without yielding a series; the model, series and number then stay as they
    // are. Otherwise the values from the key replace them, including a number typed by hand.
    if (!check.series.isEmpty()) {
        modelo->setCurrentIndex(check.modelIndex);
        ser->setText(check.series);
        num->setText(check.number);
    }
    return true;
}

void TT_livros::numExit()
{
    // Must come before the number is tested and typedKey is built, since it may fill num. Its
    // result is not used here: after a refused key the load still goes on by date and number, and
    // it is checkDocument that stops a write.
    checkAccessKey();
    registers::SetCrudButtons(buttons(), false, false, false);
    const QDate date = dateOfField(dat);
    // Without a date and a number there is no key to load by, so the buttons stay off.
    if (!date.isValid() || num->text().trimmed().isEmpty())
        return;
    clearItemGrid();
    Connection& c = registers::sharedConnection();
    // Kept before the fields are filled: the writes see whether another desk changed it since.
    m_cycle->recordLoaded(c);
    // Read after recordLoaded, so a change made in between still shows up as a difference when the
    // document is written.
    const std::optional<ExitDocument> stored = LoadExitDocument(c, typedKey());
    if (stored) {
        registers::SetCrudButtons(buttons(), false, true, true);
        showDocument(*stored);
    } else {
        // The key is free, so only adding is offered. Nothing is loaded into the other fields, and
        // the item grid has already been emptied.
        registers::SetCrudButtons(buttons(), true, false, false);
    }
    // Comes after showDocument, so for a stored document it works on the customer code just shown,
    // and the name and document number are taken from the register if the code is found.
    cliExit();
    if (stored)
        showItems(stored->items);
}

void TT_livros::showDocument(const ExitDocument& d)
{
    showCommon(d);
    // The shared field imc carries the debited ICMS in this form and the credited ICMS in the
    // entries form.
    imc->setValue(d.icmsDebited);
    cha->setText(d.accessKey);
    fis_jur->setText(d.personType);
    cli->setText(d.customer);
    des_cli->setText(d.customerName);
    cnpj->setText(d.customerDocument);
    insc_est->setText(d.stateRegistration);
    esta->setCurrentText(d.customerState);
}

void TT_livros::cliExit()
{
    // A blank code is accepted without a message and leaves the customer fields alone, so a stored
    // document that has no code keeps the name and number it was saved with.
    if (cli->text().isEmpty() || cli->text().startsWith(QLatin1Char(' ')))
        return;
    const QString code = registers::NormalizePartnerCode(cli->text());
    cli->setText(code);
    // Customers are looked up within the current company, whereas the entries form finds suppliers
    // by code alone.
    const auto client = registers::FindClient(registers::sharedConnection(), session().CurrentCompany.text(), code);
    if (!client) {
        dialogs::showMessage(QStringLiteral("Destinatário (Cliente) não encontrado."));
        cli->clear();
        cli->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Trimmed after the cut, so a blank that lands at the end goes too: if character 40 is a
    // space, 39 characters remain.
    des_cli->setText(client->name.left(40).trimmed());
    fis_jur->setText(client->personType);
    // Type "F" takes the CPF and has no state registration. Any other type, an empty one included,
    // is treated as a company, with the CNPJ and at most 14 characters of the registration.
    if (client->personType != QLatin1String("F")) {
        cnpj->setText(client->cnpj);
        insc_est->setText(client->stateRegistration.left(14));
    } else {
        cnpj->setText(client->cpf);
        insc_est->clear();
    }
    esta->setCurrentText(StateOfTheForm);
}

void TT_livros::bdcExit()
{
    BookDocumentForm::bdcExit();
    // Set after the base handler, so this result is the one that stays. With a value of 1000 and a
    // base of 800 it gives 200. The difference is not limited at zero: 100 and 150 give -50. A
    // figure typed into reba is replaced the next time this runs.
    reba->setValue(val->value() - bdc->value());
}

void TT_livros::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("Tcon_clientes"), QStringLiteral("B"), this);
}

ExitDocument TT_livros::typedDocument() const
{
    ExitDocument d;
    // The shared fields are read first; the form's own values are then laid over them.
    readCommon(d);
    d.key = typedKey();
    d.icmsDebited = imc->value();
    // A mask that starts with a blank counts as no customer, the same test as in cliExit, so the
    // blanks and the dash are not passed on as a code.
    d.customer = cli->text().startsWith(QLatin1Char(' ')) ? QString() : cli->text();
    d.personType = fis_jur->text();
    d.customerName = des_cli->text();
    d.customerDocument = cnpj->text();
    d.stateRegistration = insc_est->text();
    d.customerState = esta->currentText();
    d.branch = session().CurrentBranch.text();
    d.accessKey = accessKey();
    return d;
}

bool TT_livros::checkDocument(bool)
{
    // Runs first because it may set the model, series and number, which the validation and the
    // document built for the write then read. The parameter has no name since adding and changing
    // go through the same checks.
    if (!checkAccessKey())
        return false;
    const auto problem = ValidateExitDocument(
        {accessKey(), fis_jur->text(), cnpj->text(), modelo->currentIndex(), ser->text(), fis->text()});
    if (problem) {
        showProblem(*problem);
        return false;
    }
    return itemsHaveSituations();
}

void TT_livros::insertDocument(Connection& c)
{
    // The document is built at this point, after checkDocument may have taken the number from the
    // access key. The rows go through the caller's connection, within any transaction open on it.
    InsertExitDocumentRows(c, typedDocument());
}

void TT_livros::updateDocument(Connection& c)
{
    UpdateExitDocumentRows(c, typedDocument());
}

registers::RecordReads TT_livros::documentRecord() const
{
    // Built from the same key as the load in numExit, so the record compared at writing is that of
    // the document on screen.
    return ExitDocumentRecord(typedKey());
}

void TT_livros::deleteDocument(Connection& c)
{
    DeleteExitDocumentRows(c, typedKey());
}

void TT_livros::clearFields()
{
    cha->clear();
    cli->clear();
    des_cli->clear();
    cnpj->clear();
    insc_est->clear();
    fis_jur->clear();
    // Back to no selection, as in the constructor, whereas the entries form returns to a default
    // model.
    modelo->setCurrentIndex(-1);
    dat->setFocus(Qt::OtherFocusReason);
}
