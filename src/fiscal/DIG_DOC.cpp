/*
 * Builds the form in code and drives it from the exit, click and double-click handlers. Leaving
 * the date or the number runs datExit, which looks the key up and decides which of Incluir, Fechar
 * and Excluir can be used. Items go from the edit fields into m_items, and the grid is redrawn
 * from that list, so a change to items belongs in m_items followed by showItemList. m_storedShown
 * separates a loaded document from a typed one and must be set before the redraw. Storing and
 * deleting both end in LimparClick, which brings back the blank state.
 */
#include "fiscal/DIG_DOC.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Accounts.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace fiscal;

namespace {

// Grid columns from left to right. The titles in the constructor and the cells in showItemList are
// plain lists in this same order, so a column added here must be added at the same place in both.
enum Column {
    ColNumber,
    ColCode,
    ColDescription,
    ColGross,
    ColDiscount,
    ColTotal,
    ColPisCst,
    ColPisBase,
    ColPisRate,
    ColPisValue,
    ColCofinsCst,
    ColCofinsBase,
    ColCofinsRate,
    ColCofinsValue,
    ColumnCount
};

// The item of a list whose text starts with code; 0 when none does.
int itemStartingWith(const QComboBox* list, const QString& code)
{
    // The first match wins. An empty code is ruled out explicitly because startsWith accepts an
    // empty string for any text; either way the result is 0, so an unknown stored code shows the
    // list's first entry.
    for (int i = 0; i < list->count(); ++i) {
        if (!code.isEmpty() && list->itemText(i).startsWith(code))
            return i;
    }
    return 0;
}

} // namespace

TT_dig_doc::TT_dig_doc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_dig_doc"));
    setWindowTitle(QStringLiteral("Emissão de Documentos Fiscais estabelecidos pelo Município"));

    // Gives a field its object name and the filter that lets Enter move on. The names matter
    // beyond styling: IncluirClick finds the field to focus by the name that CheckMunicipalItem
    // reports, so renaming one here breaks that lookup without a compile error.
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->installEventFilter(enterMovesToNextControlFilter());
        return w;
    };
    auto money = [&](const char* name) { return named(new TCurrencyEdit(this), name); };
    auto list = [&](const char* name, const QStringList& items) {
        auto* box = named(new QComboBox(this), name);
        box->addItems(items);
        return box;
    };

    todas_as_empresas = named(new QComboBox(this), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(this), "todas_as_filiais");
    dat = named(new TDataEdit(this), "dat");
    doc = named(new TTextEdit(this), "doc");
    doc->setTag(1);
    // DF_DOC holds twenty characters.
    doc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,20}")), doc));
    // The text before the dash is the stored code. typedDocument cuts it off with left(1) or
    // left(2) and showDocument searches for it, so an entry must keep its code at the very start
    // and at the same length as the others in its list.
    tip = list("tip",
               {QStringLiteral("0 - Serviço Contratado pelo Estabelecimento"),
                QStringLiteral("1 - Serviço Prestado pelo Estabelecimento")});
    emi = list("emi", {QStringLiteral("0 - Emissão Própria"), QStringLiteral("1 - Emissão de Terceiros")});
    sit = list("sit", {QStringLiteral("00 - Documento Regular"), QStringLiteral("02 - Documento Cancelado")});
    pag = list("pag",
               {QStringLiteral("0 - A Vista"), QStringLiteral("1 - A prazo"), QStringLiteral("9 - Sem Pagamento")});
    vbr = money("vbr");
    vde = money("vde");
    vto = money("vto");
    bpi = money("bpi");
    vpi = money("vpi");
    bco = money("bco");
    vco = money("vco");
    vis = money("vis");
    for (TCurrencyEdit* e : {vbr, vde, vto, bpi, vpi, bco, vco, vis})
        e->setDisplayFormat(QStringLiteral(",0.00"));
    // Computed by vbrExit from gross and discount, so it is closed to typing. The same holds for
    // vlr3, pis4 and cof4, which have their own exit handlers.
    vto->setReadOnly(true);
    cod = named(new QLineEdit(this), "cod");
    cod->setMaxLength(20);
    des = named(new QLineEdit(this), "des");
    des->setMaxLength(60);
    vlr1 = money("vlr1");
    vlr2 = money("vlr2");
    vlr3 = money("vlr3");
    vlr3->setReadOnly(true);
    pis1 = list("pis1", registers::CstItems(registers::CstList::Pis));
    pis2 = money("pis2");
    pis3 = money("pis3");
    pis3->setMaxLength(4);
    pis4 = money("pis4");
    pis4->setReadOnly(true);
    cof1 = list("cof1", registers::CstItems(registers::CstList::Cofins));
    cof2 = money("cof2");
    cof3 = money("cof3");
    cof3->setMaxLength(5);
    cof4 = money("cof4");
    cof4->setReadOnly(true);

    Lanca = new TXStringGrid(this);
    Lanca->setObjectName(QStringLiteral("Lanca"));
    Lanca->setColumnCount(ColumnCount);
    // One row more than the items shown, because row 0 holds the titles; 13 opening rows make 14.
    Lanca->setRowCount(OpeningRows + 1);
    const QStringList titles = {QString(),
                                QStringLiteral("ITEM"),
                                QStringLiteral("DESCRIÇÃO"),
                                QStringLiteral("VALOR BRUTO"),
                                QStringLiteral("DESCONTO"),
                                QStringLiteral("VALOR TOTAL"),
                                QStringLiteral("PIS"),
                                QStringLiteral("BASE PIS"),
                                QStringLiteral("%"),
                                QStringLiteral("VALOR PIS"),
                                QStringLiteral("COFINS"),
                                QStringLiteral("BASE COFINS"),
                                QStringLiteral("%"),
                                QStringLiteral("VALOR COFINS")};
    // setCell takes the column first and the row second, the reverse of QTableWidget's own calls.
    for (int col = 0; col < ColumnCount; ++col)
        Lanca->setCell(col, 0, titles.at(col));

    Incluir = registers::MakeActionButton(this, "Incluir", QStringLiteral("&Incluir"), false);
    Fechar = registers::MakeActionButton(this, "Fechar", QStringLiteral("&Fechar"), false);
    Excluir = registers::MakeActionButton(this, "Excluir", QStringLiteral("&Excluir Doc"), false);
    Limpar = registers::MakeActionButton(this, "Limpar", QStringLiteral("&Limpar"));
    Sair = registers::MakeActionButton(this, "Sair", QStringLiteral("&Sair"));

    auto* top = new QGridLayout;
    const QList<QPair<QString, QWidget*>> header = {{QStringLiteral("Empresa:"), todas_as_empresas},
                                                    {QStringLiteral("Filial:"), todas_as_filiais},
                                                    {QStringLiteral("Data Emissão:"), dat},
                                                    {QStringLiteral("Nº Documento:"), doc},
                                                    {QStringLiteral("Tipo de Operação:"), tip},
                                                    {QStringLiteral("Emitente:"), emi},
                                                    {QStringLiteral("Situação:"), sit},
                                                    {QStringLiteral("Tipo de Pagamento:"), pag}};
    // Two label and field pairs to a grid row. Entry 3, the document number, lands in row 3 / 2 =
    // 1, with its label in column (3 % 2) * 2 = 2 and its field in column 3.
    for (int i = 0; i < header.size(); ++i) {
        top->addWidget(new QLabel(header.at(i).first, this), i / 2, (i % 2) * 2);
        top->addWidget(header.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
    auto* values = new QGroupBox(QStringLiteral(" Valores "), this);
    auto* v = new QGridLayout(values);
    const QList<QPair<QString, QWidget*>> amounts = {{QStringLiteral("Valor Bruto:"), vbr},
                                                     {QStringLiteral("Desconto:"), vde},
                                                     {QStringLiteral("Valor Total:"), vto},
                                                     {QStringLiteral("Base PIS/PASEP:"), bpi},
                                                     {QStringLiteral("Valor do PIS:"), vpi},
                                                     {QStringLiteral("Base COFINS:"), bco},
                                                     {QStringLiteral("Valor do COFINS:"), vco},
                                                     {QStringLiteral("Valor do ISS:"), vis}};
    // Here the labels stand in row 0 with their fields below them, one column for each amount.
    // Adding a field to a layout already set on a group box makes the box its parent.
    for (int i = 0; i < amounts.size(); ++i) {
        v->addWidget(new QLabel(amounts.at(i).first, values), 0, i);
        v->addWidget(amounts.at(i).second, 1, i);
    }
    auto* item = new QGroupBox(QStringLiteral(" Item "), this);
    auto* it = new QGridLayout(item);
    it->addWidget(new QLabel(QStringLiteral("Código do Item:"), item), 0, 0);
    it->addWidget(cod, 0, 1);
    it->addWidget(new QLabel(QStringLiteral("Descrição do Item:"), item), 0, 2);
    it->addWidget(des, 0, 3, 1, 3);
    it->addWidget(vlr1, 1, 1);
    it->addWidget(vlr2, 1, 3);
    it->addWidget(vlr3, 1, 5);
    it->addWidget(new QLabel(QStringLiteral("PIS:"), item), 2, 0);
    it->addWidget(pis1, 2, 1);
    it->addWidget(pis2, 2, 2);
    it->addWidget(pis3, 2, 3);
    it->addWidget(pis4, 2, 4);
    it->addWidget(new QLabel(QStringLiteral("COFINS:"), item), 3, 0);
    it->addWidget(cof1, 3, 1);
    it->addWidget(cof2, 3, 2);
    it->addWidget(cof3, 3, 3);
    it->addWidget(cof4, 3, 4);
    it->addWidget(Incluir, 3, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Fechar, Excluir, Limpar, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(values);
    layout->addWidget(item);
    layout->addWidget(Lanca);
    layout->addLayout(buttons);

    // Each call places one widget right after the one before it, so the pairs must be set from
    // first to last to form a chain. The read-only fields vto, vlr3, pis4 and cof4 are left out,
    // which takes the user from one input to the next.
    QWidget* order[] = {dat, doc, tip, emi,  sit,  pag,  vbr,  vde,  bpi,  vpi,  bco,  vco,
                        vis, cod, des, vlr1, vlr2, pis1, pis2, pis3, cof1, cof2, cof3, Incluir};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // LimparClick is handed over as the callback, so that a document begun under one company or
    // branch is not carried into another: typedKey reads both from the session.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    // Date and number together identify the document, so leaving either one repeats the lookup.
    // The amount fields follow the same pattern below: both inputs of a computed value share one
    // handler, which makes the order of typing irrelevant.
    connect(dat, &TDataEdit::exited, this, &TT_dig_doc::datExit);
    connect(doc, &TTextEdit::exited, this, &TT_dig_doc::datExit);
    connect(vbr, &TCurrencyEdit::exited, this, &TT_dig_doc::vbrExit);
    connect(vde, &TCurrencyEdit::exited, this, &TT_dig_doc::vbrExit);
    connect(vlr1, &TCurrencyEdit::exited, this, &TT_dig_doc::vlr1Exit);
    connect(vlr2, &TCurrencyEdit::exited, this, &TT_dig_doc::vlr1Exit);
    connect(pis2, &TCurrencyEdit::exited, this, &TT_dig_doc::pis2Exit);
    connect(pis3, &TCurrencyEdit::exited, this, &TT_dig_doc::pis2Exit);
    connect(cof2, &TCurrencyEdit::exited, this, &TT_dig_doc::cof2Exit);
    connect(cof3, &TCurrencyEdit::exited, this, &TT_dig_doc::cof2Exit);
    connect(Incluir, &QPushButton::clicked, this, &TT_dig_doc::IncluirClick);
    connect(Lanca, &QTableWidget::cellDoubleClicked, this, &TT_dig_doc::LancaDblClick);
    connect(Fechar, &QPushButton::clicked, this, &TT_dig_doc::FecharClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_dig_doc::ExcluirClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_dig_doc::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_dig_doc::SairClick);
    // The code is checked against the list as the user leaves it.
    connect(cod, &QLineEdit::editingFinished, this, &TT_dig_doc::codExit);
}

// Runs on every show, not just the first, so a form that is hidden and shown again is activated
// anew.
void TT_dig_doc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_dig_doc::FormActivate()
{
    // The selector goes first and the focus last, so that typing starts at the date whatever the
    // selector did with its own boxes.
    m_selector->FormActivate();
    dat->setFocus(Qt::OtherFocusReason);
}

// The arguments stand in the order add item, store, delete. Limpar and Sair are not touched here,
// which leaves a way out of each state.
void TT_dig_doc::setStates(bool incluir, bool fechar, bool excluir)
{
    Incluir->setEnabled(incluir);
    Fechar->setEnabled(fechar);
    Excluir->setEnabled(excluir);
}

// Company and branch come from the session, not from the two boxes on the form. Loading, storing
// and deleting all build their key here, so they address the same document as long as the fields
// are unchanged.
MunicipalDocumentKey TT_dig_doc::typedKey() const
{
    return {session().CurrentCompany.text(), session().CurrentBranch.text(), dateOfField(dat), doc->text().trimmed()};
}

void TT_dig_doc::datExit()
{
    // Everything is switched off before the lookup. An incomplete key, or an exception from the
    // load, then leaves no button enabled for a document that was not identified.
    setStates(false, false, false);
    doc->setText(doc->text().trimmed());
    if (!dateOfField(dat).isValid() || doc->text().isEmpty())
        return;
    // A stored document replaces whatever items were typed so far and can only be deleted. For a
    // key not found, items typed for a new document stay, so its number can be corrected without
    // typing them again.
    const std::optional<MunicipalDocument> stored = LoadMunicipalDocument(registers::sharedConnection(), typedKey());
    if (stored) {
        showDocument(*stored);
        setStates(false, false, true);
        return;
    }
    // Items of a stored document shown before never become a new document's.
    if (m_storedShown) {
        m_items.clear();
        m_storedShown = false;
        showItemList();
    }
    // A new document can take items and be stored, but there is nothing to delete yet.
    setStates(true, true, false);
}

void TT_dig_doc::showDocument(const MunicipalDocument& d)
{
    // The stored codes are cut to the length of the list's codes before the search: one character
    // here and for issuer and payment, two for the situation, where 02 selects the cancelled
    // entry.
    tip->setCurrentIndex(itemStartingWith(tip, d.operation.left(1)));
    emi->setCurrentIndex(itemStartingWith(emi, d.issuer.left(1)));
    sit->setCurrentIndex(itemStartingWith(sit, d.situation.left(2)));
    pag->setCurrentIndex(itemStartingWith(pag, d.payment.left(1)));
    vbr->setValue(d.gross);
    vde->setValue(d.discount);
    vto->setValue(d.total);
    bpi->setValue(d.pisBase);
    vpi->setValue(d.pisValue);
    bco->setValue(d.cofinsBase);
    vco->setValue(d.cofinsValue);
    vis->setValue(d.issValue);
    // Items and flag are both set before showItemList, which reads the flag to choose the number
    // format. The amounts above come from the stored document as they are and are not
    // recalculated.
    m_items = d.items;
    m_storedShown = true;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        for (int col = 0; col < ColumnCount; ++col)
            Lanca->setCell(col, row, QString());
    showItemList();
}

void TT_dig_doc::showItemList()
{
    // Rows are only ever added here, again with one for the titles: 20 items need 21 rows.
    // Shrinking the grid is left to LimparClick.
    if (Lanca->rowCount() < m_items.size() + 1)
        Lanca->setRowCount(static_cast<int>(m_items.size()) + 1);
    // Items typed here show their first amounts plainly, stored ones grouped.
    auto first = [this](Currency v) { return m_storedShown ? FormatMoneyGrouped(v, 0) : FormatMoneyPlain(v, 0); };
    for (int row = 1; row < Lanca->rowCount(); ++row) {
        // Starts as a full row of empty strings, so rows past the last item are blanked. Without
        // that, an item taken back from the list would leave its old text at the bottom.
        QStringList cells(ColumnCount);
        if (row <= m_items.size()) {
            // Grid row 1 shows list index 0. LancaDblClick relies on the same offset to find the
            // item under the cursor.
            const MunicipalItem& i = m_items.at(row - 1);
            cells = {QString::number(i.seq),
                     i.code,
                     i.description,
                     first(i.gross),
                     first(i.discount),
                     first(i.total),
                     i.pisCst,
                     FormatMoneyGrouped(i.pisBase, 0),
                     FormatMoneyGrouped(i.pisRate, 0),
                     FormatMoneyGrouped(i.pisValue, 0),
                     i.cofinsCst,
                     FormatMoneyGrouped(i.cofinsBase, 0),
                     FormatMoneyGrouped(i.cofinsRate, 0),
                     FormatMoneyGrouped(i.cofinsValue, 0)};
        }
        for (int col = 0; col < ColumnCount; ++col)
            Lanca->setCell(col, row, cells.at(col));
    }
}

// Carries the net amount into the total and both tax bases. It runs each time gross or discount is
// left, so bases typed by hand before that are replaced; the tax and ISS amounts are not touched
// and remain as typed.
void TT_dig_doc::vbrExit()
{
    const Currency net = NetValue(vbr->value(), vde->value());
    vto->setValue(net);
    bpi->setValue(net);
    bco->setValue(net);
}

// Sets the total of the item being typed. The PIS and COFINS bases of the item are independent
// inputs and do not follow it.
void TT_dig_doc::vlr1Exit()
{
    vlr3->setValue(NetValue(vlr1->value(), vlr2->value()));
}

// Recomputes the item's PIS amount whenever its base or its rate is left; cof2Exit does the same
// for COFINS.
void TT_dig_doc::pis2Exit()
{
    pis4->setValue(TaxOnBase(pis2->value(), pis3->value()));
}

void TT_dig_doc::cof2Exit()
{
    cof4->setValue(TaxOnBase(cof2->value(), cof3->value()));
}

// Compares the code with the items already in m_items. The item being typed is not among them
// until Incluir adds it, and one taken back for editing has left the list, so neither collides
// with itself.
void TT_dig_doc::codExit()
{
    if (!ItemCodeRepeated(m_items, cod->text()))
        return;
    dialogs::showMessage(RepeatedItemMessage);
    cod->clear();
    cod->setFocus(Qt::OtherFocusReason);
}

// Collects the item from the fields, the computed amounts included, and adds it only if the check
// finds no problem. A rejected item changes neither the list nor the fields, so the user can
// correct it and press again.
void TT_dig_doc::IncluirClick()
{
    MunicipalItem item;
    item.code = cod->text().trimmed();
    item.description = des->text();
    item.gross = vlr1->value();
    item.discount = vlr2->value();
    item.total = vlr3->value();
    // Keeps the two leading characters of the chosen entry as the code; the rest of the text is
    // for display.
    item.pisCst = pis1->currentText().left(2);
    item.pisBase = pis2->value();
    item.pisRate = pis3->value();
    item.pisValue = pis4->value();
    item.cofinsCst = cof1->currentText().left(2);
    item.cofinsBase = cof2->value();
    item.cofinsRate = cof3->value();
    item.cofinsValue = cof4->value();
    if (const auto problem = CheckMunicipalItem(item)) {
        dialogs::showMessage(problem->message);
        // The search also goes into the group boxes, where the item fields have their parent. When
        // no widget has the reported name, the message has still been shown and just the focus
        // stays where it is.
        if (auto* field = findChild<QWidget*>(problem->field))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list changes first and the grid is redrawn from it; then the fields are emptied for the
    // next item, with the cursor back on the code.
    AddMunicipalItem(m_items, item);
    showItemList();
    clearItemFields();
    cod->setFocus(Qt::OtherFocusReason);
}

void TT_dig_doc::LancaDblClick()
{
    // A stored document is only shown; its items stay where they are.
    const int row = Lanca->currentRow();
    // Row 0 is the title row and rows past the last item are blank, so with three items only rows
    // 1 to 3 are accepted. With no current cell the row is -1 and is refused too.
    if (m_storedShown || row < 1 || row > m_items.size())
        return;
    // The item leaves m_items and returns to the fields, so it is no longer part of the document
    // until Incluir adds it again. Grid row 3 is index 2.
    const MunicipalItem taken = TakeBackMunicipalItem(m_items, row - 1);
    cod->setText(taken.code);
    des->setText(taken.description);
    vlr1->setValue(taken.gross);
    vlr2->setValue(taken.discount);
    vlr3->setValue(taken.total);
    showItemList();
    cod->setFocus(Qt::OtherFocusReason);
}

// The reverse of showDocument: lists are reduced to their leading codes, so "1 - A prazo" becomes
// 1, and amounts are taken as the fields show them. An item still in the edit fields is not
// included, since just m_items is copied.
MunicipalDocument TT_dig_doc::typedDocument() const
{
    MunicipalDocument d;
    d.key = typedKey();
    d.operation = tip->currentText().left(1);
    d.issuer = emi->currentText().left(1);
    d.situation = sit->currentText().left(2);
    d.payment = pag->currentText().left(1);
    d.gross = vbr->value();
    d.discount = vde->value();
    d.total = vto->value();
    d.pisBase = bpi->value();
    d.pisValue = vpi->value();
    d.cofinsBase = bco->value();
    d.cofinsValue = vco->value();
    d.issValue = vis->value();
    d.items = m_items;
    return d;
}

void TT_dig_doc::FecharClick()
{
    // Read once, so the document that is checked is the very one that is stored, even though a
    // dialog stands in between.
    const MunicipalDocument d = typedDocument();
    const QString divergence = MunicipalDivergence(d);
    // An empty text means that the amounts agree. Otherwise the form stays as it is for
    // correction, and nothing has been written.
    if (!divergence.isEmpty()) {
        dialogs::showMessage(divergence);
        return;
    }
    if (!ConfirmOperation(OpInclusion))
        return;
    // The form is cleared only after the store returns. If it throws, LimparClick is not reached
    // and the typed document is still on screen.
    StoreMunicipalDocument(registers::sharedConnection(), d);
    LimparClick();
}

// datExit enables this button just for a key it found stored. The key is taken from the fields
// again, and the form is cleared once the deletion has returned; declining the question changes
// nothing.
void TT_dig_doc::ExcluirClick()
{
    if (!ConfirmOperation(OpExclusion))
        return;
    DeleteMunicipalDocument(registers::sharedConnection(), typedKey());
    LimparClick();
}

void TT_dig_doc::clearItemFields()
{
    cod->clear();
    des->clear();
    // The computed fields are reset along with the inputs: their handlers are tied to leaving a
    // field, so they would otherwise keep the amounts of the previous item.
    for (TCurrencyEdit* e : {vlr1, vlr2, vlr3, pis2, pis3, pis4, cof2, cof3, cof4})
        e->setValue(Currency());
    pis1->setCurrentIndex(0);
    cof1->setCurrentIndex(0);
}

// Brings the form to its starting state; used by the button, by the selector's callback and after
// storing or deleting. It asks no question, so items not yet stored are dropped.
void TT_dig_doc::LimparClick()
{
    setStates(false, false, false);
    dat->clear();
    doc->clear();
    // The second entry, a service provided by the establishment, is the default operation; the
    // other lists go back to their first entry.
    tip->setCurrentIndex(1);
    emi->setCurrentIndex(0);
    sit->setCurrentIndex(0);
    pag->setCurrentIndex(0);
    for (TCurrencyEdit* e : {vbr, vde, vto, bpi, vpi, bco, vco, vis})
        e->setValue(Currency());
    clearItemFields();
    m_items.clear();
    m_storedShown = false;
    // Cuts the grid to four item rows and the titles. This has to happen here because showItemList
    // does not remove rows, and it comes after m_items is emptied so that the redraw finds nothing
    // to make room for.
    Lanca->setRowCount(ClearedRows + 1);
    showItemList();
    dat->setFocus(Qt::OtherFocusReason);
}

void TT_dig_doc::SairClick()
{
    close();
}
