/*
 * Shows the journal lines of the current branch that match the filter fields and lets the user
 * sort them by column. The constructor gives the grid a callback that reads the fields through
 * filter() and fetches the rows in a column's order, so the fields themselves hold the search and
 * no copy of it is kept. Leaving a field, choosing a comparison or clicking a title ends in
 * DBGrid1TitleClick, which asks the grid to sort. Company, branch and plan are taken from the
 * session each time. The amount and D/C cells are painted by the form itself, reached through a
 * small delegate.
 */
#include "reports/C_crit.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"
#include "registers/QueryGrid.h"
#include "reports/FormFields.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace reports;
using registers::LookupColumn;
using registers::LookupRow;

namespace {

// Any value other than "1" counts as a credit. Both the letter and the colour of a row depend on
// this test, so they cannot disagree.
bool isDebit(const LookupRow& row)
{
    return row.value(QStringLiteral("L_D_C")) == QLatin1String("1");
}

// Hands the amount and "D/C" cells to the form's drawing.
class CritiqueCellDrawing : public QStyledItemDelegate
{
public:
    explicit CritiqueCellDrawing(const Tcon_critica* form)
        : m_form(form)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is copied because the one passed in is const. initStyleOption fills in the
        // model's font, alignment and state, and the form then replaces the text and its colours.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        m_form->DBGrid1DrawColumnCell(painter, opt, index);
    }

private:
    const Tcon_critica* m_form;
};

} // namespace

Tcon_critica::Tcon_critica(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcon_critica"));
    setWindowTitle(QStringLiteral("Consulta de Lançamentos"));
    frame::setHelpContext(this, 3900);
    auto* layout = new QVBoxLayout(this);

    auto* companies = named(new QGroupBox(QStringLiteral(" Empresa / Filial "), this), "GroupBox1");
    auto* companiesLayout = new QVBoxLayout(companies);
    todas_as_empresas = named(new QComboBox(companies), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(companies), "todas_as_filiais");
    companiesLayout->addWidget(todas_as_empresas);
    companiesLayout->addWidget(todas_as_filiais);
    layout->addWidget(companies);
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Nothing,
                                                      registers::BranchFollowUp::Nothing,
                                                      {});

    auto* filters = named(new QGroupBox(QStringLiteral(" Filtros "), this), "GroupBox2");
    auto* grid = new QFormLayout(filters);
    exerc = named(new TMaskEdit(filters), "exerc");
    exerc->setEditMask(QStringLiteral("9999;1; "));
    mesi = codeEdit(filters, "mesi", 2);
    pco = codeEdit(filters, "pco", 3);
    // Disabled because it only displays the plan: filter() takes the plan from the session, not
    // from this field.
    pco->setEnabled(false);
    auto* period = new QHBoxLayout;
    period->addWidget(exerc);
    period->addWidget(mesi);
    period->addWidget(pco);
    grid->addRow(QStringLiteral("Exercício / Mês:"), period);
    ci = named(new TDataEdit(filters), "ci");
    cf = named(new TDataEdit(filters), "cf");
    auto* dates = new QHBoxLayout;
    dates->addWidget(ci);
    dates->addWidget(cf);
    grid->addRow(QStringLiteral("Período:"), dates);
    doc1 = codeEdit(filters, "doc1", 3);
    doc2 = codeEdit(filters, "doc2", 3);
    lote = codeEdit(filters, "lote", 2);
    lote->setTag(-1);
    auto* documents = new QHBoxLayout;
    documents->addWidget(doc1);
    documents->addWidget(doc2);
    documents->addWidget(lote);
    grid->addRow(QStringLiteral("Documentos / Lote:"), documents);
    ct1 = named(new TTextEdit(filters), "ct1");
    ct2 = named(new TTextEdit(filters), "ct2");
    auto* accounts = new QHBoxLayout;
    accounts->addWidget(ct1);
    accounts->addWidget(ct2);
    grid->addRow(QStringLiteral("Contas:"), accounts);
    expressao = named(new QComboBox(filters), "expressao");
    // The order of these items must match the comparisons array in filter(), which turns the index
    // into an AmountComparison.
    expressao->addItems(
        {QStringLiteral("maior ou igual a"), QStringLiteral("menor ou igual a"), QStringLiteral("igual a")});
    // Qt selects the first item when an empty combo box is filled. Going back to -1 keeps the
    // amount out of the search until the user picks a comparison.
    expressao->setCurrentIndex(-1);
    valor = named(new TCurrencyEdit(filters), "valor");
    auto* amount = new QHBoxLayout;
    amount->addWidget(expressao);
    amount->addWidget(valor);
    grid->addRow(QStringLiteral("Valor:"), amount);
    layout->addWidget(filters);

    DBGrid1 = named(new registers::QueryGrid(this), "DBGrid1");
    // The positions must follow the Column enum and the entries of OnScreenCritiqueOrders(),
    // because the column number alone picks both the drawing and the ORDER BY clause. D/C names no
    // field, as its letter is worked out in cellText.
    DBGrid1->setColumns({
        LookupColumn {QStringLiteral("FILIAL"), QStringLiteral("L_FIL"), Qt::AlignLeft | Qt::AlignVCenter, 50},
        LookupColumn {QStringLiteral("DATA"), QStringLiteral("L_DAT"), Qt::AlignLeft | Qt::AlignVCenter, 80, true},
        LookupColumn {QStringLiteral("DOC"), QStringLiteral("L_DOC"), Qt::AlignLeft | Qt::AlignVCenter, 40},
        LookupColumn {QStringLiteral("LOTE"), QStringLiteral("L_LOT"), Qt::AlignLeft | Qt::AlignVCenter, 40},
        LookupColumn {QStringLiteral("CONTA"), QStringLiteral("L_CON"), Qt::AlignLeft | Qt::AlignVCenter, 50},
        LookupColumn {
            QStringLiteral("DESCRICAO DA CONTA"), QStringLiteral("C_DE"), Qt::AlignLeft | Qt::AlignVCenter, 200},
        LookupColumn {QStringLiteral("VALOR"), QStringLiteral("L_VAL"), Qt::AlignRight | Qt::AlignVCenter, 100},
        LookupColumn {QStringLiteral("D/C"), QString(), Qt::AlignHCenter | Qt::AlignVCenter, 30},
        LookupColumn {QStringLiteral("PARTIDA"), QStringLiteral("L_PAR"), Qt::AlignLeft | Qt::AlignVCenter, 60},
        LookupColumn {
            QStringLiteral("HISTORICO DO LANCAMENTO"), QStringLiteral("L_HIS"), Qt::AlignLeft | Qt::AlignVCenter, 360},
    });
    // Captures the form and not a filter, so each run reads the fields as they stand at that
    // moment. Without a year and a month the result is an empty list and no query is sent.
    DBGrid1->setRowsInOrder([this](int column) -> QList<LookupRow> {
        if (exerc->text().trimmed().isEmpty() || mesi->text().trimmed().isEmpty())
            return {};
        return OnScreenCritiqueRows(registers::sharedConnection(), filter(), column);
    });
    // One line a row, as long descriptions and histories are cut at the column's edge.
    DBGrid1->setWordWrap(false);
    DBGrid1->setCellDrawing(ColAmount, new CritiqueCellDrawing(this));
    DBGrid1->setCellDrawing(ColDebitCredit, new CritiqueCellDrawing(this));
    layout->addWidget(DBGrid1, 1);

    for (QWidget* w :
         std::initializer_list<QWidget*> {exerc, mesi, ci, cf, doc1, doc2, lote, ct1, ct2, expressao, valor})
        w->installEventFilter(enterMovesToNextControlFilter());
    // The month is left out because its exit has to renew the date range before the grid is
    // sorted, which exercExit does not do.
    for (EditBase* e : std::initializer_list<EditBase*> {exerc, ci, cf, doc1, doc2, lote, ct1, ct2, valor})
        connect(e, &EditBase::exited, this, &Tcon_critica::exercExit);
    // Qt emits activated only for a choice made by the user, so setting the index from code starts
    // no search.
    connect(expressao, &QComboBox::activated, this, &Tcon_critica::exercExit);
    connect(mesi, &EditBase::exited, this, &Tcon_critica::mesiExit);
    connect(DBGrid1->titles(), &QHeaderView::sectionClicked, this, &Tcon_critica::DBGrid1TitleClick);
    resize(900, 600);
}

void Tcon_critica::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again. The flag limits the set-up, which
    // also moves the focus, to the first one.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void Tcon_critica::FormActivate()
{
    // The session's account mask sets the limit: a mask of 5 characters lets both account fields
    // take 5.
    const int length = int(session().AccountCodeMask.text().trimmed().length());
    ct1->setMaxLength(length);
    ct2->setMaxLength(length);
    m_selector->FormActivate();
    exerc->setFocus();
}

// Also serves the date, document, batch, account and amount fields, so the fiscal year is looked
// up again on each of those exits. The grid then goes back to the order of the branch column,
// whatever title was clicked before.
void Tcon_critica::exercExit()
{
    registers::LookupFiscalYear(exerc, pco, registers::fiscalYearVariant(QStringLiteral("Tcon_critica.exercExit")));
    DBGrid1TitleClick(ColBranch);
}

// The dates are cleared before the lookup, so a month that yields no result cannot leave the
// previous month's range in the filter. The sort comes last because the grid's callback reads the
// date fields that showMonthDates has just been given.
void Tcon_critica::mesiExit()
{
    ci->clear();
    cf->clear();
    registers::AccountingMonthField variant;
    variant.refuseOutOfRange = true;
    const std::optional<registers::AccountingMonth> month =
        registers::LookupAccountingMonth(exerc->text(), mesi, variant);
    if (month)
        showMonthDates(*month, ci, cf);
    DBGrid1TitleClick(ColBranch);
}

void Tcon_critica::DBGrid1TitleClick(int column)
{
    DBGrid1->SortGridByTitle(column);
}

// The consolidate flag keeps its default of false, which limits the search to the session's
// branch. Texts are trimmed so that a field of blanks counts as empty and puts no condition in the
// statement.
CritiqueFilter Tcon_critica::filter() const
{
    const SessionState& s = session();
    CritiqueFilter f;
    f.company = s.CurrentCompany;
    f.branch = s.CurrentBranch;
    // toInt gives 0 for text that is not a number. A month typed as "03" gives 3.
    f.year = exerc->digits().toInt();
    f.month = mesi->text().trimmed().toInt();
    f.plan = s.CurrentPlan;
    f.dateFrom = dateOfField(ci);
    f.dateTo = dateOfField(cf);
    f.documentFrom = doc1->text().trimmed();
    f.documentTo = doc2->text().trimmed();
    f.batch = lote->text().trimmed();
    f.accountFrom = ct1->text().trimmed();
    f.accountTo = ct2->text().trimmed();
    const AmountComparison comparisons[] = {
        AmountComparison::AtLeast, AmountComparison::AtMost, AmountComparison::Equal};
    const int chosen = expressao->currentIndex();
    // Index 1, "menor ou igual a", gives AtMost. With nothing chosen the index is -1 and the range
    // test turns it into None instead of reading outside the array.
    f.comparison = chosen >= 0 && chosen < 3 ? comparisons[chosen] : AmountComparison::None;
    f.amount = valor->value();
    return f;
}

// Answers for the two columns that have the form's drawing; any other column gets an empty text.
QString Tcon_critica::cellText(const LookupRow& row, int column)
{
    if (column == ColAmount) {
        Currency amount;
        Currency::fromText(row.value(QStringLiteral("L_VAL")), amount);
        return FormatMoneyGrouped(amount, 0);
    }
    if (column == ColDebitCredit)
        return isDebit(row) ? QStringLiteral("D") : QStringLiteral("C");
    return {};
}

QColor Tcon_critica::cellColor(const LookupRow& row, int column)
{
    // Only the amount turns red. For a credit the amount cell is red while the letter "C" beside
    // it stays black.
    if (column == ColAmount && !isDebit(row))
        return Qt::red;
    return Qt::black;
}

void Tcon_critica::DBGrid1DrawColumnCell(QPainter* painter,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QList<LookupRow>& rows = DBGrid1->rows()->rows();
    // An index outside the current rows draws nothing, which keeps the access below within the
    // list.
    if (index.row() < 0 || index.row() >= rows.size())
        return;
    const LookupRow& row = rows[index.row()];
    QStyleOptionViewItem opt(option);
    const QColor color = cellColor(row, index.column());
    // Both roles get the colour, so a credit stays red when its row is selected; the style takes
    // HighlightedText for a selected cell.
    opt.palette.setColor(QPalette::Text, color);
    opt.palette.setColor(QPalette::HighlightedText, color);
    const bool mark = index.column() == ColDebitCredit;
    // For the D/C column the text is blanked so that the style paints only the background and the
    // selection. The letter is drawn by hand afterwards and would otherwise appear twice.
    opt.text = mark ? QString() : cellText(row, index.column());
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (!mark)
        return;
    const QString text = cellText(row, index.column());
    const QFontMetrics metrics(opt.font);
    // Centres the letter: in a cell 30 wide, a letter 8 wide starts (30 - 8) / 2 = 11 pixels from
    // the left edge.
    const int left = opt.rect.left() + (opt.rect.width() - metrics.horizontalAdvance(text)) / 2;
    // The view uses the same painter for the other cells, so the pen must be put back after the
    // letter.
    painter->save();
    painter->setPen(color);
    // drawText at a point expects the baseline, so the font's ascent is added to place the top of
    // the letter 2 pixels below the cell's edge.
    painter->drawText(QPoint(left, opt.rect.top() + 2 + metrics.ascent()), text);
    painter->restore();
}
