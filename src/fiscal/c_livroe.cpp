/*
 * Runs the entry form for supplier documents of the entries book, on top of BookDocumentForm,
 * which holds what it shares with the exits form. Leaving the date, the supplier or the number
 * ends in numExit, where documents are loaded: it checks the fiscal year, lists the date's
 * documents and, once all three are filled, looks the document up and sets the buttons for a new
 * or a stored one. The write overrides read the fields again through typedKey and typedDocument,
 * so they act on what is on screen at that moment. m_rows and DBGrid1 hold the same list and must
 * change together.
 */
#include "fiscal/c_livroe.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Clients.h"
#include "registers/LookupAnswers.h"
#include "registers/Periods.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace fiscal;

TT_livroe::TT_livroe(QWidget* parent)
    : BookDocumentForm(Book::Entries, parent)
{
    setObjectName(QStringLiteral("TT_livroe"));
    setWindowTitle(QStringLiteral("Cadastro de Documentos para Livro de Entradas"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    cod = new TMaskEdit(this);
    cod->setObjectName(QStringLiteral("cod"));
    cod->setEditMask(QStringLiteral(">c-9999;1; "));
    cod->installEventFilter(enterMovesToNextControlFilter());
    BitBtn2 = new QPushButton(QStringLiteral("?"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Fornecedores"));
    des_cod = makePanel("des_cod");
    cnpj = makePanel("cnpj");
    insc = makePanel("insc");
    esta = makePanel("esta");
    pco = new TTextEdit(this);
    pco->setObjectName(QStringLiteral("pco"));
    pco->setMaxLength(3);
    // Disabled because the plan is not typed: numExit fills it from the fiscal year of the date.
    pco->setEnabled(false);
    num->setMaxLength(0);
    modelo->addItems(EntryDocumentModels());

    // The four columns must stay in the order of the cells list that numExit writes.
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("DOCUMENTO"), QStringLiteral("CODIGO"), QStringLiteral("FORNECEDOR"), QStringLiteral("VALOR")});
    // Without this a double click would open a cell editor; here it loads the document of that
    // row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();

    // The key and the supplier above the pages.
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    top->addWidget(todas_as_empresas, 0, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Data:"), this), 1, 0);
    top->addWidget(dat, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this), 1, 2);
    top->addWidget(pco, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Remetente:"), this), 2, 0);
    top->addLayout(registers::KeyFieldRow(cod, BitBtn2), 2, 1);
    top->addWidget(des_cod, 2, 2, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("CNPJ:"), this), 3, 0);
    top->addWidget(cnpj, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Insc.Estadual:"), this), 3, 2);
    top->addWidget(insc, 3, 3);
    top->addWidget(new QLabel(QStringLiteral("UF:"), this), 4, 0);
    top->addWidget(esta, 4, 1);

    auto* general = new QWidget(paginas);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Documento:"), general), 0, 0);
    g->addWidget(num, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Modelo:"), general), 0, 2);
    g->addWidget(modelo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Série:"), general), 1, 0);
    g->addWidget(ser, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("CFOP:"), general), 1, 2);
    g->addWidget(fis, 1, 3);
    g->addWidget(des_fis, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Observações:"), general), 2, 0);
    g->addWidget(obs, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Conta Contábil:"), general), 2, 2);
    g->addLayout(registers::KeyFieldRow(con, SpeedButton1), 2, 3);
    g->addWidget(des_con, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Valor Contábil:"), general), 3, 0);
    g->addWidget(val, 3, 1);
    g->addWidget(sit, 3, 2, 1, 2);
    auto* taxes = new QHBoxLayout;
    taxes->addWidget(icmsGroup(QStringLiteral("ICMS Creditado:")));
    taxes->addWidget(ipiGroup());
    // Adding the nested layouts to a layout that already belongs to the page also makes their
    // widgets children of the page, so shared controls such as num move there from the form.
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(g);
    generalLayout->addLayout(taxes);
    generalLayout->addWidget(DBGrid1);
    paginas->addTab(general, QStringLiteral("Geral"));
    paginas->addTab(itemsPage(), QStringLiteral("Itens"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paginas);
    layout->addLayout(buttonBar());

    // cod comes before num, so going through the fields in order has date and supplier in place
    // when the number is left.
    QWidget* order[] = {dat, cod, num, modelo, ser,  fis,  obs,  con,  val,  sit,   bdc,
                        ali, imc, ion, outr,   reba, bdc2, ali2, imc2, ion2, outr2, reba2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(dat, &TDataEdit::exited, this, &TT_livroe::numExit);
    connect(num, &TTextEdit::exited, this, &TT_livroe::numExit);
    // cod does not go to numExit directly: codExit settles the supplier first and then calls it.
    // True marks a code typed by the user, so an unknown one is reported.
    connect(cod, &TMaskEdit::exited, this, [this] { codExit(true); });
    connect(BitBtn2, &QPushButton::clicked, this, &TT_livroe::BitBtn2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TT_livroe::SpeedButton1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TT_livroe::DBGrid1DblClick);
    modelo->setCurrentIndex(DefaultEntryModelIndex);
}

void TT_livroe::showEvent(QShowEvent* event)
{
    BookDocumentForm::showEvent(event);
    FormActivate();
}

void TT_livroe::closeEvent(QCloseEvent* event)
{
    LimparClick();
    BookDocumentForm::closeEvent(event);
}

void TT_livroe::FormActivate()
{
    activateShared();
}

bool TT_livroe::supplierTyped() const
{
    // The dash belongs to the mask and can be in the text with nothing typed, so it is dropped
    // before the test: a bare "-" among blanks counts as empty, "A-0012" leaves "A0012" and counts
    // as typed.
    return !QString(cod->text()).remove(QLatin1Char('-')).trimmed().isEmpty();
}

EntryDocumentKey TT_livroe::typedKey() const
{
    // Loading, writing and deleting all take their key from here, so they agree on the form of the
    // supplier code and the number. It is read from the fields at each call and does not remember
    // which document was loaded.
    return {session().CurrentCompany.text(),
            dateOfField(dat),
            registers::NormalizePartnerCode(cod->text()),
            EntryDocumentNumber(num->text())};
}

void TT_livroe::clearDocumentList()
{
    // The list and the grid are emptied together because DBGrid1DblClick uses a grid row as an
    // index into m_rows.
    m_rows.clear();
    DBGrid1->setRowCount(0);
}

void TT_livroe::numExit()
{
    // Emptied before anything can return, so an invalid date or a refused year does not leave
    // another date's documents on show.
    clearDocumentList();
    Connection& c = registers::sharedConnection();
    const QDate date = dateOfField(dat);
    if (date.isValid()) {
        pco->clear();
        const auto year = registers::FindFiscalYear(c, session().CurrentCompany.text(), QString::number(date.year()));
        // The order of the tests matters: year may be dereferenced for its plan only after it is
        // known to exist. An empty refusal means that the year was found and has a plan.
        const QString refusal = !year        ? QStringLiteral("Exercício Contabil não encontrado.")
            : year->plan.trimmed().isEmpty() ? QStringLiteral("Plano de Contas não associado ao Exercício Contabil.")
                                             : QString();
        if (!refusal.isEmpty()) {
            dialogs::showMessage(refusal);
            // Clearing the date makes the user choose another one, since no document can be loaded
            // without a year and its plan.
            dat->clear();
            dat->setFocus(Qt::OtherFocusReason);
            return;
        }
        pco->setText(year->plan);
        session().CurrentPlan = year->plan;
        // With no supplier typed an empty string is passed, not the result of normalising a blank
        // mask.
        m_rows = ListEntryDocuments(
            c, session().CurrentCompany.text(), date, supplierTyped() ? typedKey().supplier : QString());
        // The rows must exist before setItem, which ignores positions outside the table. Row r
        // shows m_rows[r]; sorting the grid would break that match. The table takes ownership of
        // the items.
        DBGrid1->setRowCount(static_cast<int>(m_rows.size()));
        for (int r = 0; r < m_rows.size(); ++r) {
            const EntryDocumentRow& row = m_rows.at(r);
            const QStringList cells = {row.number, row.supplier, row.supplierName, FormatMoneyGrouped(row.value, 0)};
            for (int col = 0; col < cells.size(); ++col)
                DBGrid1->setItem(r, col, new QTableWidgetItem(cells.at(col)));
        }
    }
    // All three buttons go off first, so they stay off when the key turns out to be incomplete
    // below.
    registers::SetCrudButtons(buttons(), false, false, false);
    // An empty number is left alone; if it were padded, the test below could take it for a typed
    // one.
    if (!num->text().trimmed().isEmpty())
        num->setText(EntryDocumentNumber(num->text()));
    if (!date.isValid() || !supplierTyped() || num->text().trimmed().isEmpty())
        return;
    clearItemGrid();
    // Kept before the fields are filled: the writes see whether another desk changed it since.
    m_cycle->recordLoaded(c);
    // recordLoaded has to stay ahead of this read: a change made between the two then differs from
    // what was kept. In the opposite order the form would show old values against a newer record.
    const std::optional<EntryDocument> stored = LoadEntryDocument(c, typedKey());
    if (stored) {
        // The first flag is for a key that is not stored yet, the other two for one that is, so a
        // document can be either added or changed and deleted.
        registers::SetCrudButtons(buttons(), false, true, true);
        showDocument(*stored);
    } else {
        registers::SetCrudButtons(buttons(), true, false, false);
    }
    conExit(false);
    if (stored)
        showItems(stored->items);
}

void TT_livroe::showDocument(const EntryDocument& d)
{
    // The supplier is not set here: the document was found under the code on screen, and the
    // panels beside it are filled by codExit.
    showCommon(d);
    imc->setValue(d.icmsCredited);
}

void TT_livroe::codExit(bool fromField)
{
    // The panels are blanked first, so a code that is empty or not found does not keep the
    // previous supplier's data beside it.
    des_cod->clear();
    cnpj->clear();
    insc->clear();
    esta->clear();
    if (!cod->text().startsWith(QLatin1Char(' ')) && !cod->text().isEmpty()) {
        const QString code = registers::NormalizePartnerCode(cod->text());
        // The normalised code goes back into the field, so the user sees the code that is looked
        // up.
        cod->setText(code);
        const std::optional<Supplier> supplier = FindSupplier(registers::sharedConnection(), code);
        if (supplier) {
            des_cod->setText(supplier->name);
            cnpj->setText(supplier->cnpj);
            insc->setText(supplier->stateRegistration);
            esta->setText(supplier->state);
        } else if (fromField) {
            dialogs::showMessage(QStringLiteral("Remetente (Fornecedor) não encontrado."));
            cod->clear();
            cod->setFocus(Qt::OtherFocusReason);
        }
    }
    // Runs in every case. After a rejected code cod is empty, so numExit lists the date's
    // documents without a supplier and stops before loading one.
    numExit();
}

void TT_livroe::DBGrid1DblClick()
{
    const int row = DBGrid1->currentRow();
    // currentRow is -1 when no cell is current.
    if (row < 0 || row >= m_rows.size())
        return;
    // Both values must be copied before codExit, because it ends in numExit, which clears and
    // refills m_rows and so may change what the index points to.
    cod->setText(m_rows.at(row).supplier);
    num->setText(m_rows.at(row).number);
    codExit(false);
}

void TT_livroe::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TT_fornec2"), QStringLiteral("A"), this);
}

void TT_livroe::SpeedButton1Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("J"), this);
}

EntryDocument TT_livroe::typedDocument() const
{
    EntryDocument d;
    // Called first, so that the assignments below have the last word on the fields they set.
    readCommon(d);
    d.key = typedKey();
    // The state comes from the supplier register through codExit and is not typed on this form.
    d.supplierState = esta->text();
    d.icmsCredited = imc->value();
    d.branch = session().CurrentBranch.text();
    return d;
}

bool TT_livroe::checkDocument(bool inclusion)
{
    // cnpj, insc and esta are what codExit put in the panels, so an unknown supplier reaches the
    // validation with all three blank.
    const auto problem =
        ValidateEntryDocument({cnpj->text(), insc->text(), esta->text(), ser->text(), fis->text()}, inclusion);
    if (problem) {
        showProblem(*problem);
        return false;
    }
    // The items are looked at only when the header has passed, so the user gets one kind of
    // problem at a time.
    return itemsHaveSituations();
}

void TT_livroe::insertDocument(Connection& c)
{
    // Uses the connection it is given and not the shared one, so the rows belong to whatever
    // transaction the caller has open on it.
    InsertEntryDocumentRows(c, typedDocument());
}

void TT_livroe::updateDocument(Connection& c)
{
    UpdateEntryDocumentRows(c, typedDocument());
}

registers::RecordReads TT_livroe::documentRecord() const
{
    // Must name the same document that numExit loaded, or the comparison with the record kept at
    // loading would be between two different documents.
    return EntryDocumentRecord(typedKey());
}

void TT_livroe::deleteDocument(Connection& c)
{
    // Only the key counts here; edits made to the other fields do not affect what is deleted.
    DeleteEntryDocumentRows(c, typedKey());
}

void TT_livroe::clearFields()
{
    clearDocumentList();
    pco->clear();
    cod->clear();
    des_cod->clear();
    cnpj->clear();
    insc->clear();
    esta->clear();
    modelo->setCurrentIndex(DefaultEntryModelIndex);
    // The focus moves last, so an exit handler that it sets off finds the supplier already blank.
    dat->setFocus(Qt::OtherFocusReason);
}
