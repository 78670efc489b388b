/*
 * Builds and drives the part of a fiscal document screen that the entries and exits registers
 * share: it creates the controls, reacts when fields are left, and keeps the document's items in a
 * grid. Button clicks go to the register cycle, which calls back through the steps set in the
 * constructor into the virtual methods each register supplies. A typed item is written to the grid
 * as text, with its tax situation attached to the code cell, and gridItems() turns the rows back
 * into items. The book given at construction decides whether items have a description. The
 * register lays out the groups and the items page itself, and calls activateShared() when it is
 * activated.
 */
#include "fiscal/BookDocumentForm.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "fiscal/MunicipalDocuments.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Accounts.h"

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

namespace fiscal {

namespace {

// A grid cell's display text back to its amount: the thousands separators dropped.
Currency cellAmount(const TXStringGrid* grid, int col, int row)
{
    Currency value;
    // The comma only groups thousands here, so "1,234.50" is read as 1234.50.
    Currency::fromText(grid->cell(col, row).remove(QLatin1Char(',')).trimmed(), value);
    return value;
}

} // namespace

BookDocumentForm::BookDocumentForm(Book book, QWidget* parent)
    : QWidget(parent)
    , m_book(book)
{
    todas_as_empresas = new QComboBox(this);
    todas_as_empresas->setObjectName(QStringLiteral("todas_as_empresas"));
    dat = new TDataEdit(this);
    dat->setObjectName(QStringLiteral("dat"));
    dat->setTag(1); // may stay empty
    num = new TTextEdit(this);
    num->setObjectName(QStringLiteral("num"));
    num->setTag(1);
    modelo = new QComboBox(this);
    modelo->setObjectName(QStringLiteral("modelo"));
    ser = line("ser", 3);
    fis = new TTextEdit(this);
    fis->setObjectName(QStringLiteral("fis"));
    fis->setMaxLength(4);
    des_fis = makePanel("des_fis");
    con = new TTextEdit(this);
    con->setObjectName(QStringLiteral("con"));
    des_con = makePanel("des_con");
    SpeedButton1 = new QPushButton(QStringLiteral("?"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Consulta Conta Contábil"));
    registers::MakeSpeedButton(SpeedButton1);
    val = money("val");
    obs = line("obs", 20);
    sit = new QCheckBox(QStringLiteral("Documento Regularmente Cancelado"), this);
    sit->setObjectName(QStringLiteral("sit"));
    bdc = money("bdc");
    ali = money("ali");
    imc = money("imc");
    ion = money("ion");
    outr = money("outr");
    reba = money("reba");
    bdc2 = money("bdc2");
    ali2 = money("ali2");
    imc2 = money("imc2");
    ion2 = money("ion2");
    outr2 = money("outr2");
    reba2 = money("reba2");
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));

    Icod = line("Icod", 10);
    Iqtd = money("Iqtd");
    // Quantities are edited with three decimals, unlike the money edits, which keep their default
    // format.
    Iqtd->setDisplayFormat(QStringLiteral(",0.000;(,0.000)"));
    Iuni = money("Iuni");
    Itot = money("Itot");
    // The user cannot type the total: IqtdExit() computes it from quantity and unit price. The
    // code itself still sets and clears it.
    Itot->setReadOnly(true);
    Ides = money("Ides");
    Ibas = money("Ibas");
    Isub = money("Isub");
    Iipi = money("Iipi");
    Iali = money("Iali");
    // Only the exits book gets the description edit. In the entries book liti stays null, so code
    // that uses it tests the pointer first.
    if (book == Book::Exits)
        liti = line("liti", 100);
    tri = new QComboBox(this);
    tri->setObjectName(QStringLiteral("tri"));
    // The combo's index is turned into a situation by TaxSituationOf() and back by
    // TaxSituationIndex(), so its items must keep the order of TaxSituations().
    tri->addItems(TaxSituations());
    tri->setCurrentIndex(0);
    tri->installEventFilter(enterMovesToNextControlFilter());
    modelo->installEventFilter(enterMovesToNextControlFilter());
    BitBtn1 = registers::MakeActionButton(
        this, "BitBtn1", book == Book::Exits ? QStringLiteral("Incluir na grade...") : QStringLiteral("&Incluir"));

    // The titles follow the order of ItemColumn, since the position in this list is the grid
    // column that the Col constants address. A new column has to be added in both places.
    QStringList titles = {QStringLiteral("CÓDIGO"),
                          QStringLiteral("QTD"),
                          QStringLiteral("UNITÁRIO"),
                          QStringLiteral("TOTAL"),
                          QStringLiteral("DESCONTO"),
                          QStringLiteral("BASE ICMS"),
                          QStringLiteral("B.ICMS (SUB)"),
                          QStringLiteral("ICMS (%)"),
                          QStringLiteral("IPI")};
    if (book == Book::Exits)
        titles << QStringLiteral("DESCRIÇÃO DO ITEM");
    Lanca = new TXStringGrid(this);
    Lanca->setObjectName(QStringLiteral("Lanca"));
    Lanca->setColumnCount(static_cast<int>(titles.size()));
    // One row more than ItemRows because row 0 holds the titles: 11 rows give ten items, in rows 1
    // to 10. More rows are added when the items need them.
    Lanca->setRowCount(ItemRows + 1);
    Lanca->setFixedCols(0);
    Lanca->setFixedRows(1);
    for (int col = 0; col < titles.size(); ++col)
        Lanca->setCell(col, 0, titles.at(col));

    registers::RegisterButtons b = registers::MakeRegisterButtons(this);
    registers::RegisterSteps steps;
    // The key is loaded by each register's own numExit (three fields, or two and the access key),
    // never through the cycle's single key field.
    steps.checkRequired = [this] { return checkDocument(m_including); };
    // The three writes use the connection the cycle hands over, whereas the lookups made on
    // leaving a field use the shared one.
    steps.insert = [this](Connection& c) { insertDocument(c); };
    steps.update = [this](Connection& c) { updateDocument(c); };
    steps.remove = [this](Connection& c) { deleteDocument(c); };
    steps.record = [this] { return documentRecord(); };
    steps.clearFields = [this] {
        // The shared fields go first, so whatever a register sets in its own clearFields() is not
        // overwritten by clearShared().
        clearShared();
        clearFields();
    };
    m_cycle = std::make_unique<registers::RegisterFormCycle>(b, std::move(steps));

    // Choosing another company runs LimparClick(), so a document typed or loaded under one company
    // does not stay on screen under the next. That callback goes through m_cycle, which is why the
    // cycle is created before the selector. There is no branch combo here, hence the null
    // argument.
    m_selector = new registers::CompanyBranchSelector(
        todas_as_empresas, nullptr, registers::CompanyFollowUp::Clear, registers::BranchFollowUp::Nothing, [this] {
            LimparClick();
        });

    connect(fis, &TTextEdit::exited, this, &BookDocumentForm::fisExit);
    // Leaving the field passes true, so a wrong account is reported and the focus returns to it.
    // Code that only wants the description refreshed passes false.
    connect(con, &TTextEdit::exited, this, [this] { conExit(true); });
    // bdcExit is virtual, and a connection through the member pointer still reaches a register's
    // override. Base and rate share one handler, so the tax is recomputed whichever of them is
    // left last.
    connect(bdc, &TCurrencyEdit::exited, this, &BookDocumentForm::bdcExit);
    connect(ali, &TCurrencyEdit::exited, this, &BookDocumentForm::bdcExit);
    connect(bdc2, &TCurrencyEdit::exited, this, &BookDocumentForm::bdc2Exit);
    connect(ali2, &TCurrencyEdit::exited, this, &BookDocumentForm::bdc2Exit);
    connect(Iqtd, &TCurrencyEdit::exited, this, &BookDocumentForm::IqtdExit);
    connect(Iuni, &TCurrencyEdit::exited, this, &BookDocumentForm::IqtdExit);
    connect(BitBtn1, &QPushButton::clicked, this, &BookDocumentForm::BitBtn1Click);
    connect(Lanca, &QTableWidget::cellDoubleClicked, this, &BookDocumentForm::LancaDblClick);
    connect(b.Incluir, &QPushButton::clicked, this, &BookDocumentForm::IncluirClick);
    connect(b.Alterar, &QPushButton::clicked, this, &BookDocumentForm::AlterarClick);
    connect(b.Excluir, &QPushButton::clicked, this, &BookDocumentForm::ExcluirClick);
    connect(b.Limpar, &QPushButton::clicked, this, &BookDocumentForm::LimparClick);
    connect(b.Sair, &QPushButton::clicked, this, &BookDocumentForm::SairClick);
    // These four are created directly instead of through line() or money(), which install the
    // Enter filter themselves.
    for (QWidget* w : std::initializer_list<QWidget*> {dat, num, fis, con})
        w->installEventFilter(enterMovesToNextControlFilter());
}

QLineEdit* BookDocumentForm::line(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->installEventFilter(enterMovesToNextControlFilter());
    return e;
}

TCurrencyEdit* BookDocumentForm::money(const char* name)
{
    auto* e = new TCurrencyEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(enterMovesToNextControlFilter());
    return e;
}

QLabel* BookDocumentForm::makePanel(const char* name)
{
    auto* p = new QLabel(this);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(120);
    return p;
}

// Both sides are cut to two characters, so a longer code still finds the item that starts with the
// same two. The first match wins.
void BookDocumentForm::selectModel(const QString& code)
{
    // Deselecting first means an unmatched code leaves no model chosen rather than the previous
    // document's; readCommon() then gives an empty model.
    modelo->setCurrentIndex(-1);
    for (int i = 0; i < modelo->count(); ++i) {
        if (modelo->itemText(i).left(2) == code.trimmed().left(2)) {
            modelo->setCurrentIndex(i);
            return;
        }
    }
}

void BookDocumentForm::activateShared()
{
    // The mask's spaces do not count towards the length: a mask such as "9 99 999" would allow 6
    // characters.
    con->setMaxLength(static_cast<int>(QString(session().AccountCodeMask.text()).remove(QLatin1Char(' ')).size()));
    m_selector->FormActivate();
    dat->setFocus(Qt::OtherFocusReason);
}

// The caption of the tax amount comes from the register, because the same imc edit holds a
// credited or a debited amount depending on the book.
QGroupBox* BookDocumentForm::icmsGroup(const QString& creditCaption)
{
    auto* g = new QGroupBox(QStringLiteral(" ICMS "), this);
    auto* l = new QGridLayout(g);
    const QList<QPair<QString, QWidget*>> rows = {{QStringLiteral("Base Cálculo:"), bdc},
                                                  {QStringLiteral("Alíquota:"), ali},
                                                  {creditCaption, imc},
                                                  {QStringLiteral("Isento:"), ion},
                                                  {QStringLiteral("Outras:"), outr},
                                                  {QStringLiteral("Redução de Base:"), reba}};
    for (int i = 0; i < rows.size(); ++i) {
        l->addWidget(new QLabel(rows.at(i).first, g), i, 0);
        // Adding the edit to the group's layout makes the group its parent. It remains a
        // descendant of the form, so findChild() in showProblem() still finds it by name.
        l->addWidget(rows.at(i).second, i, 1);
    }
    return g;
}

QGroupBox* BookDocumentForm::ipiGroup()
{
    auto* g = new QGroupBox(QStringLiteral(" IPI "), this);
    auto* l = new QGridLayout(g);
    const QList<QPair<QString, QWidget*>> rows = {{QStringLiteral("Base Cálculo:"), bdc2},
                                                  {QStringLiteral("Alíquota:"), ali2},
                                                  {QStringLiteral("Imposto:"), imc2},
                                                  {QStringLiteral("Isento:"), ion2},
                                                  {QStringLiteral("Outras:"), outr2},
                                                  {QStringLiteral("Redução de Base:"), reba2}};
    for (int i = 0; i < rows.size(); ++i) {
        l->addWidget(new QLabel(rows.at(i).first, g), i, 0);
        l->addWidget(rows.at(i).second, i, 1);
    }
    return g;
}

// The page is only built and returned here; the register has to add it to paginas. It must be the
// second tab, because itemsHaveSituations() turns to index 1 and clearShared() returns to index 0.
QWidget* BookDocumentForm::itemsPage()
{
    auto* page = new QWidget(paginas);
    auto* l = new QGridLayout;
    const QList<QPair<QString, QWidget*>> fields = {{QStringLiteral("Código:"), Icod},
                                                    {QStringLiteral("Quantidade"), Iqtd},
                                                    {QStringLiteral("R$ Unitário:"), Iuni},
                                                    {QStringLiteral("R$ Total:"), Itot},
                                                    {QStringLiteral("Desconto:"), Ides},
                                                    {QStringLiteral("Base ICMS:"), Ibas},
                                                    {QStringLiteral("Base ICMS (sub):"), Isub},
                                                    {QStringLiteral("R$ IPI:"), Iipi},
                                                    {QStringLiteral("Alíquota ICMS:"), Iali}};
    for (int i = 0; i < fields.size(); ++i) {
        l->addWidget(new QLabel(fields.at(i).first, page), 0, i);
        l->addWidget(fields.at(i).second, 1, i);
    }
    auto* v = new QVBoxLayout(page);
    v->addLayout(l);
    auto* situation = new QHBoxLayout;
    situation->addWidget(new QLabel(QStringLiteral("Sit.Tributária:"), page));
    situation->addWidget(tri, 1);
    if (liti) {
        situation->addWidget(new QLabel(QStringLiteral("Descrição:"), page));
        situation->addWidget(liti, 1);
    }
    situation->addWidget(BitBtn1);
    v->addLayout(situation);
    v->addWidget(Lanca);
    // Itot is left out of the tab order since nothing can be typed in it.
    QWidget* order[] = {Icod, Iqtd, Iuni, Ides, Ibas, Isub, Iipi, Iali, tri};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The chain ends on the add button, passing through the description when there is one. The
    // cast gives both branches of the conditional a common pointer type.
    setTabOrder(tri, liti ? static_cast<QWidget*>(liti) : BitBtn1);
    if (liti)
        setTabOrder(liti, BitBtn1);
    return page;
}

QLayout* BookDocumentForm::buttonBar()
{
    return registers::RegisterButtonBar(buttons());
}

void CfopEditExit(QLineEdit* fis, QLabel* des_fis, Book book)
{
    // The messages are shown before the result is tested, so a code that passes can still bring up
    // a notice. A refused code loses its text and takes the focus back, so it cannot stay in the
    // edit.
    const CfopCategoryCheck check = CheckCfopCategory(registers::sharedConnection(), fis->text(), book);
    des_fis->clear();
    for (const QString& message : check.messages)
        dialogs::showMessage(message);
    if (check.passed()) {
        des_fis->setText(check.description);
        return;
    }
    fis->clear();
    fis->setFocus(Qt::OtherFocusReason);
}

void BookDocumentForm::fisExit()
{
    CfopEditExit(fis, des_fis, m_book);
}

void BookDocumentForm::conExit(bool fromField)
{
    // The old description goes first, so an empty or refused account is never shown beside the
    // description of another one. An empty account is accepted here without a message.
    des_con->clear();
    if (con->text().trimmed().isEmpty())
        return;
    const auto account =
        registers::FindAccount(registers::sharedConnection(), session().CurrentPlan.text(), con->text());
    // Only an analytic account can take entries. One that exists but is not analytic is refused
    // like a missing one, with a different message.
    if (account && account->analytic) {
        des_con->setText(account->description);
        return;
    }
    // When the call does not come from the field, the account's text stays as it is and only the
    // description remains empty.
    if (!fromField)
        return;
    dialogs::showMessage(account ? QStringLiteral("Conta Contabil não permite Lançamento")
                                 : QStringLiteral("Conta Contabil não encontrada"));
    con->clear();
    con->setFocus(Qt::OtherFocusReason);
}

void BookDocumentForm::bdcExit()
{
    // With a base of 1000.00 and a rate of 18 the tax becomes 180.00. If either is zero, imc is
    // left alone, so an amount typed by hand or loaded survives.
    if (bdc->value() > Currency() && ali->value() > Currency())
        imc->setValue(TaxOnBase(bdc->value(), ali->value()));
}

void BookDocumentForm::bdc2Exit()
{
    if (bdc2->value() > Currency() && ali2->value() > Currency())
        imc2->setValue(TaxOnBase(bdc2->value(), ali2->value()));
}

void BookDocumentForm::IqtdExit()
{
    // Unlike the tax amounts this has no condition: clearing the quantity or the price also
    // recomputes the total, so it does not keep an old value.
    Itot->setValue(ItemTotal(Iqtd->value(), Iuni->value()));
}

void BookDocumentForm::showItemInRow(int row, const BookItem& item)
{
    Lanca->setCell(ColCode, row, item.code);
    Lanca->setCell(ColQuantity, row, FormatQty3(item.quantity.toDouble(), 0));
    const std::pair<ItemColumn, Currency> amounts[] = {{ColUnitPrice, item.unitPrice},
                                                       {ColTotal, item.total},
                                                       {ColDiscount, item.discount},
                                                       {ColIcmsBase, item.icmsBase},
                                                       {ColIcmsStBase, item.icmsStBase},
                                                       {ColIcmsRate, item.icmsRate},
                                                       {ColIpi, item.ipi}};
    for (const auto& [col, amount] : amounts)
        Lanca->setCell(col, row, FormatMoneyGrouped(amount, 0));
    // The entries grid has no tenth column, so the description is written for the exits book only.
    if (m_book == Book::Exits)
        Lanca->setCell(ColDescription, row, item.description);
    // The situation has no column of its own. It travels as the object of the code cell, and
    // gridItems() reads it from there.
    Lanca->setCellObject(ColCode, row, item.situation);
}

void BookDocumentForm::BitBtn1Click()
{
    // A blank code marks a free row throughout the grid, so an item without one would be skipped
    // by gridItems() and overwritten by the next addition.
    if (Icod->text().trimmed().isEmpty())
        return;
    BookItem item;
    item.situation = TaxSituationOf(tri->currentIndex());
    item.code = Icod->text();
    item.quantity = Iqtd->value();
    item.unitPrice = Iuni->value();
    item.total = Itot->value();
    item.discount = Ides->value();
    item.icmsBase = Ibas->value();
    item.icmsStBase = Isub->value();
    item.ipi = Iipi->value();
    item.icmsRate = Iali->value();
    if (liti)
        item.description = liti->text();
    int row = 1;
    // Takes the first free row below the titles. With rows 1 to 10 filled, row stops at 11, equal
    // to the row count, and the grid grows to 12 rows.
    while (row < Lanca->rowCount() && !Lanca->cell(ColCode, row).trimmed().isEmpty())
        ++row;
    if (row == Lanca->rowCount())
        Lanca->setRowCount(row + 1);
    showItemInRow(row, item);
    // This leaves tri as it is, so the next item starts with the situation just used.
    clearItemEdits();
    Icod->setFocus(Qt::OtherFocusReason);
}

void BookDocumentForm::LancaDblClick()
{
    const int current = Lanca->currentRow();
    // Row 0 is the titles and -1 means no current row; neither may be removed.
    if (current >= 1) {
        const int last = Lanca->rowCount() - 1;
        // Each row takes the content of the one below: with ten item rows and the cursor on 3,
        // rows 3 to 9 receive rows 4 to 10 and row 10 is emptied. The number of rows does not
        // change.
        for (int row = current; row < last; ++row) {
            for (int col = 0; col < Lanca->columnCount(); ++col)
                Lanca->setCell(col, row, Lanca->cell(col, row + 1));
            // The situation must move along with the text, or the remaining items would end up
            // with their neighbours' situations.
            Lanca->setCellObject(ColCode, row, Lanca->cellObject(ColCode, row + 1));
        }
        for (int col = 0; col < Lanca->columnCount(); ++col)
            Lanca->setCell(col, last, QString());
        Lanca->setCellObject(ColCode, last, QVariant());
    }
    Icod->setFocus(Qt::OtherFocusReason);
}

QList<BookItem> BookDocumentForm::gridItems() const
{
    QList<BookItem> items;
    for (int row = 1; row < Lanca->rowCount(); ++row) {
        // Blank rows are skipped rather than taken as the end, so items below a gap are still
        // returned.
        if (Lanca->cell(ColCode, row).trimmed().isEmpty())
            continue;
        BookItem item;
        const QVariant situation = Lanca->cellObject(ColCode, row);
        // An invalid QVariant would convert to 0 and look like a stored situation, so a row
        // without one gets -1 instead.
        item.situation = situation.isValid() ? situation.toInt() : -1;
        item.code = Lanca->cell(ColCode, row);
        // The amounts are read from the cells' text, so an item keeps only the decimals that
        // showItemInRow() wrote.
        item.quantity = cellAmount(Lanca, ColQuantity, row);
        item.unitPrice = cellAmount(Lanca, ColUnitPrice, row);
        item.total = cellAmount(Lanca, ColTotal, row);
        item.discount = cellAmount(Lanca, ColDiscount, row);
        item.icmsBase = cellAmount(Lanca, ColIcmsBase, row);
        item.icmsStBase = cellAmount(Lanca, ColIcmsStBase, row);
        item.icmsRate = cellAmount(Lanca, ColIcmsRate, row);
        item.ipi = cellAmount(Lanca, ColIpi, row);
        if (m_book == Book::Exits)
            item.description = Lanca->cell(ColDescription, row);
        items.append(item);
    }
    return items;
}

void BookDocumentForm::showItems(const QList<BookItem>& items)
{
    // Writing starts at row 1 and rows past the last item are not touched, so the grid has to be
    // cleared beforehand if it held a longer list.
    int row = 1;
    for (const BookItem& item : items) {
        const int situation = TaxSituationIndex(item.situation);
        // A situation the combo does not have leaves tri unchanged; the row still keeps the item's
        // own value.
        if (situation >= 0)
            tri->setCurrentIndex(situation);
        if (row == Lanca->rowCount())
            Lanca->setRowCount(row + 1);
        showItemInRow(row, item);
        ++row;
    }
}

void BookDocumentForm::clearItemGrid()
{
    for (int row = 1; row < Lanca->rowCount(); ++row) {
        for (int col = 0; col < Lanca->columnCount(); ++col)
            Lanca->setCell(col, row, QString());
        // Emptying the text is not enough, as the attached situation would stay behind. Rows added
        // beyond the first ten are emptied but not removed.
        Lanca->setCellObject(ColCode, row, QVariant());
    }
}

void BookDocumentForm::clearItemEdits()
{
    Icod->clear();
    for (TCurrencyEdit* e : {Iqtd, Iuni, Itot, Ides, Ibas, Isub, Iipi, Iali})
        e->setValue(Currency());
    if (liti)
        liti->clear();
}

void BookDocumentForm::zeroAmounts()
{
    for (TCurrencyEdit* e : {val, bdc, ali, imc, ion, outr, reba, bdc2, ali2, imc2, ion2, outr2, reba2})
        e->setValue(Currency());
}

// The company and the model are not reset here, so they stay chosen for the next document unless
// the register's own clearFields() changes them.
void BookDocumentForm::clearShared()
{
    dat->clear();
    num->clear();
    ser->clear();
    con->clear();
    des_con->clear();
    fis->clear();
    des_fis->clear();
    obs->clear();
    zeroAmounts();
    sit->setChecked(false);
    clearItemEdits();
    clearItemGrid();
    paginas->setCurrentIndex(0);
}

void BookDocumentForm::showProblem(const ExitDocumentProblem& problem)
{
    dialogs::showMessage(problem.message);
    if (problem.focus.isEmpty())
        return;
    // The problem names its control by object name, which is why the constructor names the
    // controls. The search covers nested children too; an unknown name shows the message and moves
    // no focus.
    if (auto* w = findChild<QWidget*>(problem.focus))
        w->setFocus(Qt::OtherFocusReason);
}

bool BookDocumentForm::itemsHaveSituations()
{
    try {
        // The check reports by throwing, and only MissingItemSituation is turned into a message
        // and false. Any other exception goes on to the caller.
        CheckItemSituations(gridItems());
        return true;
    } catch (const MissingItemSituation& e) {
        dialogs::showMessage(e.message());
        paginas->setCurrentIndex(1);
        return false;
    }
}

void BookDocumentForm::IncluirClick()
{
    // The inclusion's own checks apply for this click only, also when a write fails.
    struct Including
    {
        bool& flag;
        ~Including() { flag = false; }
    } including {m_including = true};
    // While this call runs, checkRequired passes true to checkDocument(). The flag is false again
    // once the call ends, so Alterar and Excluir do not get the inclusion's checks.
    m_cycle->IncluirClick();
}

void BookDocumentForm::AlterarClick()
{
    m_cycle->AlterarClick();
}

void BookDocumentForm::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void BookDocumentForm::LimparClick()
{
    // Reached from the button and also from the selector when the company changes.
    m_cycle->LimparClick();
}

void BookDocumentForm::SairClick()
{
    close();
}

} // namespace fiscal
