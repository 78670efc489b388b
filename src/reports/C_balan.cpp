/*
 * Shows one month's trial balance in a grid and the results of the account groups in a box on a
 * second tab. Leaving the year or month, ticking the consolidation box or clicking a title all end
 * in DBGrid1TitleClick, which checks the entries, fills the box and then has the grid sorted. The
 * grid takes its rows from a callback set in the constructor, which reads the edits and the
 * session again. gridRow turns each query row into texts and sign flags, and balanceQueryCell
 * turns those into what the delegate paints. The amount labels are found by row key plus column
 * suffix, so both lists and GroupResultRows must agree.
 */
#include "reports/C_balan.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "journal/FormParts.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"
#include "registers/QueryGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace reports;

namespace {

using journal::formparts::named;

QLabel* namedLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The order is that of the box from top to bottom: entry i becomes grid row 3 + i, below three
// rows of headings.
const QStringList ResultRowKeys = {QStringLiteral("ct5"),
                                   QStringLiteral("ct4"),
                                   QStringLiteral("ct3"),
                                   QStringLiteral("periodo"),
                                   QStringLiteral("acumulado"),
                                   QStringLiteral("ct2"),
                                   QStringLiteral("ct1"),
                                   QStringLiteral("diferenca")};
// Month debit, month credit, balance debit and balance credit, from left to right; showResult
// lists its texts in the same order.
const QStringList ResultSuffixes = {
    QStringLiteral("_md"), QStringLiteral("_mc"), QStringLiteral("_sd"), QStringLiteral("_sc")};

// The mark stored under a "_NEG" key; a row without that key reads as not negative.
const QString Negative = QStringLiteral("1");

// The amounts become formatted text here, so the signs of the two balances are kept as separate
// flags and the drawing need not parse the text. The debit and credit columns get no flag because
// they are never drawn in red.
registers::LookupRow gridRow(const BalanceQueryRow& r)
{
    registers::LookupRow row;
    row.insert(QStringLiteral("C_CO"), r.code);
    row.insert(QStringLiteral("C_CL"), r.classifier);
    row.insert(QStringLiteral("C_DE"), r.description);
    row.insert(QStringLiteral("S_FIL"), r.branch);
    row.insert(QStringLiteral("ANTERIOR"), FormatMoneyGrouped(r.previous, 0));
    row.insert(QStringLiteral("DEBITO"), FormatMoneyGrouped(r.debit, 0));
    row.insert(QStringLiteral("CREDITO"), FormatMoneyGrouped(r.credit, 0));
    row.insert(QStringLiteral("FINAL"), FormatMoneyGrouped(r.final, 0));
    if (r.previous.isNegative())
        row.insert(QStringLiteral("ANTERIOR_NEG"), Negative);
    if (r.final.isNegative())
        row.insert(QStringLiteral("FINAL_NEG"), Negative);
    return row;
}

} // namespace

namespace reports {

// Works on the row's texts alone, without a painter. A cell left without text, as for a row with
// no account code or a column outside 1 to 6, tells the delegate to draw nothing.
BalanceQueryCell balanceQueryCell(const registers::LookupRow& row, int column)
{
    BalanceQueryCell cell;
    const QString classifier = row.value(QStringLiteral("C_CL"));
    if (row.value(QStringLiteral("C_CO")).isEmpty())
        return cell;
    // For right-aligned cells, left is the gap to the right edge. Red needs both a column that
    // allows it and the row's flag.
    const auto amount = [&row, &cell](const char* field, bool coloured) {
        const QString name = QString::fromLatin1(field);
        cell.text = row.value(name);
        cell.rightAligned = true;
        cell.left = 2; // from the right edge
        cell.red = coloured && row.value(name + QStringLiteral("_NEG")) == Negative;
    };
    switch (column) {
    case 1:
        cell.text = balanceQueryClassifier(classifier);
        cell.left = 4;
        break;
    case 2:
        cell.text = row.value(QStringLiteral("C_DE"));
        // Headings start at 2 and other accounts at 20, which shows the level: "1.1.01.00.0000" is
        // a heading, listed as "1.1.01", while "1.1.01.01.0001" is indented and shown whole.
        cell.bold = isBalanceQueryHeading(classifier);
        cell.left = cell.bold ? 2 : 20;
        break;
    case 3:
        amount("ANTERIOR", true);
        break;
    case 4:
        amount("DEBITO", false);
        break;
    case 5:
        amount("CREDITO", false);
        break;
    case 6:
        amount("FINAL", true);
        break;
    default:
        break;
    }
    return cell;
}

// The base class paints first, giving background and selection; the text then goes on top. The
// reverse order would cover it.
void BalanceQueryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The rows are reached through the model itself, so behind a proxy model the cast gives null
    // and only the base painting remains.
    const auto* model = qobject_cast<const registers::LookupModel*>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const BalanceQueryCell cell = balanceQueryCell(model->rows()[index.row()], index.column());
    if (cell.text.isEmpty())
        return;
    // The painter is shared by the cells of the view, so the font and pen set here must be put
    // back.
    painter->save();
    QFont font = option.font;
    font.setBold(cell.bold);
    painter->setFont(font);
    // Selected rows take the highlight's text colour, but a negative balance stays red even there.
    QColor ink = option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                       : option.palette.color(QPalette::Text);
    if (cell.red)
        ink = Qt::red;
    painter->setPen(ink);
    const QRect area = cell.rightAligned ? option.rect.adjusted(0, cell.top, -cell.left, 0)
                                         : option.rect.adjusted(cell.left, cell.top, 0, 0);
    painter->drawText(area, (cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, cell.text);
    painter->restore();
}

} // namespace reports

Tcon_balanc::Tcon_balanc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcon_balanc"));
    setWindowTitle(QStringLiteral("Consulta do Balancete"));
    frame::setHelpContext(this, 4000);

    journal::formparts::makeCompanyLists(this, todas_as_empresas, todas_as_filiais);
    exerc = named(new TMaskEdit(this), "exerc");
    exerc->setEditMask(QStringLiteral("9999;0; "));
    mesi = journal::formparts::codeField(this, "mesi", 2);
    pco = journal::formparts::planDisplay(this);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");

    paginas = named(new QTabWidget(this), "paginas");
    DBGrid1 = named(new registers::QueryGrid(paginas), "DBGrid1");
    DBGrid1->setColumns({
        {QStringLiteral("CODIGO"), QStringLiteral("C_CO"), Qt::AlignLeft | Qt::AlignVCenter, 60},
        {QStringLiteral("CLASSIFICADOR"), {}, Qt::AlignLeft | Qt::AlignVCenter, 110},
        {QString::fromUtf8("DESCRIÇÃO"), {}, Qt::AlignLeft | Qt::AlignVCenter, 260},
        {QStringLiteral("ANTERIOR"), {}, Qt::AlignRight | Qt::AlignVCenter, 110},
        {QStringLiteral("DEBITO"), {}, Qt::AlignRight | Qt::AlignVCenter, 110},
        {QStringLiteral("CREDITO"), {}, Qt::AlignRight | Qt::AlignVCenter, 110},
        {QStringLiteral("FINAL"), {}, Qt::AlignRight | Qt::AlignVCenter, 110},
    });
    // One delegate serves all six columns, as it holds no state of its own. Those columns name no
    // field above, so their text comes only from this drawing; the code column is left to the
    // grid.
    auto* drawing = new BalanceQueryDelegate(DBGrid1);
    for (int column = 1; column <= 6; ++column)
        DBGrid1->setCellDrawing(column, drawing);
    // The entries are read when the grid asks for rows, not when the form is built.
    // BalanceQueryRows throws for a month outside 1..12 and a blank edit converts to 0, so the
    // check in DBGrid1TitleClick has to come before any sort it starts.
    DBGrid1->setRowsInOrder([this](int column) {
        const SessionState& s = session();
        BalanceQueryParams p;
        p.company = s.CurrentCompany;
        p.branch = s.CurrentBranch;
        p.consolidate = consolidar->isChecked();
        p.plan = s.CurrentPlan;
        p.classifierMask = s.ClassifierMask.text().trimmed();
        p.year = exerc->text().trimmed().toInt();
        p.month = mesi->text().trimmed().toInt();
        QList<registers::LookupRow> rows;
        for (const BalanceQueryRow& r :
             BalanceQueryRows(registers::sharedConnection(), p, balanceQueryOrderOfColumn(column)))
            rows.append(gridRow(r));
        return rows;
    });
    paginas->addTab(DBGrid1, QStringLiteral("Balancete"));

    // The box stands free on its page so that it can be centred whatever the window's size.
    m_resultPage = named(new QWidget(paginas), "Resultado");
    resumo = named(new QGroupBox(m_resultPage), "resumo");
    auto* grid = new QGridLayout(resumo);
    const auto heading = [this, grid](const QString& text, int row, int column, int span) {
        auto* l = new QLabel(text, resumo);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, row, column, 1, span);
    };
    heading(QStringLiteral("RESULTADO"), 0, 0, 5);
    heading(QString::fromUtf8("NO PERÍODO"), 1, 1, 2);
    heading(QString::fromUtf8("NO PERÍODO"), 1, 3, 2);
    for (int k = 0; k < 4; ++k)
        heading(QString::fromUtf8(k % 2 == 0 ? "DÉBITO" : "CRÉDITO"), 2, 1 + k, 1);
    ct1 = named(new QLabel(resumo), "ct1");
    ct2 = named(new QLabel(resumo), "ct2");
    ct3 = named(new QLabel(resumo), "ct3");
    ct4 = named(new QLabel(resumo), "ct4");
    ct5 = named(new QLabel(resumo), "ct5");
    // The five group labels stay blank until FormActivate fills in the company's names; the other
    // three have fixed texts.
    const QHash<QString, QLabel*> rowLabels = {
        {QStringLiteral("ct1"), ct1},
        {QStringLiteral("ct2"), ct2},
        {QStringLiteral("ct3"), ct3},
        {QStringLiteral("ct4"), ct4},
        {QStringLiteral("ct5"), ct5},
        {QStringLiteral("periodo"), named(new QLabel(QString::fromUtf8("Resultado no Período"), resumo), "periodo")},
        {QStringLiteral("acumulado"), named(new QLabel(QStringLiteral("Resultado Acumulado"), resumo), "acumulado")},
        {QStringLiteral("diferenca"), named(new QLabel(QString::fromUtf8("Diferença"), resumo), "diferenca")}};
    for (int i = 0; i < ResultRowKeys.size(); ++i) {
        const QString& key = ResultRowKeys[i];
        grid->addWidget(rowLabels.value(key), 3 + i, 0);
        for (int k = 0; k < 4; ++k) {
            // The name is also the lookup key: the month's debit of group 5 is "ct5_md", the
            // credit balance of the period row "periodo_sc".
            auto* value = namedLabel({}, resumo, key + ResultSuffixes[k]);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(110);
            grid->addWidget(value, 3 + i, 1 + k);
            m_resultLabels.insert(key + ResultSuffixes[k], value);
        }
    }
    // No layout manages the box on its page, so it takes its size from its contents here;
    // centreResult relies on that size.
    resumo->adjustSize();
    paginas->addTab(m_resultPage, QStringLiteral("Resultado"));

    auto* fields = new QGridLayout;
    fields->addWidget(todas_as_empresas, 0, 0, 1, 4);
    fields->addWidget(todas_as_filiais, 0, 4, 1, 2);
    fields->addWidget(new QLabel(QString::fromUtf8("Exercício:"), this), 1, 0);
    fields->addWidget(exerc, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Mês Contabil:"), this), 1, 2);
    fields->addWidget(mesi, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this), 1, 4);
    fields->addWidget(pco, 1, 5);
    fields->addWidget(consolidar, 2, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(paginas, 1);
    resize(900, 560);

    setTabOrder(exerc, mesi);
    setTabOrder(mesi, consolidar);
    for (QWidget* w : std::initializer_list<QWidget*> {exerc, mesi, consolidar})
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Nothing,
                                                      registers::BranchFollowUp::Nothing,
                                                      {});

    connect(exerc, &EditBase::exited, this, &Tcon_balanc::exercExit);
    connect(mesi, &EditBase::exited, this, &Tcon_balanc::mesiExit);
    connect(consolidar, &QCheckBox::clicked, this, &Tcon_balanc::consolidarClick);
    connect(DBGrid1->titles(), &QHeaderView::sectionClicked, this, &Tcon_balanc::DBGrid1TitleClick);
}

// Runs at each showing, so the group names follow the company current at that time.
void Tcon_balanc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Regaining activation only centres the box again; names, figures and focus stay as they are.
void Tcon_balanc::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        centreResult();
}

void Tcon_balanc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void Tcon_balanc::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QDialog::closeEvent(event);
}

// Measures the tab widget less its tab bar, because a page behind another may not have been laid
// out yet. With 900 by 500 left and a box of 560 by 300 the corner is at (170, 100); a box larger
// than the page is held at 0 so that its top left stays visible.
void Tcon_balanc::centreResult()
{
    const QSize page = paginas->size() - QSize(0, paginas->tabBar()->height());
    resumo->move(std::max(0, (page.width() - resumo->width()) / 2),
                 std::max(0, (page.height() - resumo->height()) / 2));
}

void Tcon_balanc::FormActivate()
{
    centreResult();
    m_selector->FormActivate();
    m_groupNames = GroupResultNames(registers::sharedConnection(), session().CurrentCompany);
    // The array follows the group digits, so index 0 is group 1. Group 6 has neither a name nor a
    // row of its own.
    QLabel* labels[] = {ct1, ct2, ct3, ct4, ct5};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(m_groupNames[std::size_t(i)]);
    exerc->setFocus();
}

void Tcon_balanc::FormResize()
{
    centreResult();
}

// An empty year skips the lookup but not the refresh, which then clears the old figures. The
// refresh comes last so that it reads the edit as the lookup leaves it.
void Tcon_balanc::exercExit()
{
    if (!exerc->text().trimmed().isEmpty())
        registers::LookupFiscalYear(exerc, pco, registers::fiscalYearVariant(QStringLiteral("Tcon_balanc.exercExit")));
    DBGrid1TitleClick(1);
}

// The refresh follows even when the month is refused, and its own range check then empties the
// form. Column 1 is the classifier, the order used whenever an entry changes.
void Tcon_balanc::mesiExit()
{
    registers::AccountingMonthField variant;
    variant.refuseOutOfRange = true;
    registers::LookupAccountingMonth(exerc->text(), mesi, variant);
    DBGrid1TitleClick(1);
}

void Tcon_balanc::consolidarClick()
{
    DBGrid1TitleClick(1);
}

// Grid and box are filled or emptied together, so figures of an earlier month never stand beside
// new entries. Text that is no number converts to 0, which the month check turns away just like
// 13.
void Tcon_balanc::DBGrid1TitleClick(int column)
{
    const int year = exerc->text().trimmed().toInt();
    const int month = mesi->text().trimmed().toInt();
    // A month typed before its year was never checked: nothing is listed for it.
    if (exerc->text().trimmed().isEmpty() || mesi->text().trimmed().isEmpty() || month < 1 || month > 12) {
        DBGrid1->titles()->setOrderedSection(-1);
        DBGrid1->rows()->setRows({});
        clearResult();
        return;
    }
    const SessionState& s = session();
    // These parameters must match those built in the grid's callback; otherwise the two pages
    // would show different companies, plans or periods.
    BalanceQueryParams p;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.consolidate = consolidar->isChecked();
    p.plan = s.CurrentPlan;
    p.classifierMask = s.ClassifierMask.text().trimmed();
    p.year = year;
    p.month = month;
    // The group results do not depend on the clicked column; only the grid below does.
    showResult(GroupResultRows(LoadGroupResult(registers::sharedConnection(), p), m_groupNames));
    DBGrid1->SortGridByTitle(column);
}

// All four texts are written, empty ones too: an amount that moves from debit to credit would
// otherwise leave its old figure in the other column. Each key must be one of ResultRowKeys, as
// the lookup gives a null pointer for any other. The row's label is not used here.
void Tcon_balanc::showResult(const QList<GroupResultRow>& rows)
{
    for (const GroupResultRow& r : rows) {
        const QString texts[] = {r.month.debit, r.month.credit, r.balance.debit, r.balance.credit};
        for (int k = 0; k < 4; ++k)
            m_resultLabels.value(r.key + ResultSuffixes[k])->setText(texts[k]);
    }
}

// Only the amounts are in this hash, so the row names and headings stay.
void Tcon_balanc::clearResult()
{
    for (QLabel* l : std::as_const(m_resultLabels))
        l->clear();
}

// Column 2 of "periodo" is "periodo_sd". An unknown row or a column outside 0 to 3 finds no entry
// and gives a null pointer.
QLabel* Tcon_balanc::resultLabel(const QString& row, int column) const
{
    return m_resultLabels.value(row + ResultSuffixes.value(column));
}

// Drops the grid's rows when the form closes; the edits and the result box keep their contents.
void Tcon_balanc::FormCloseQuery()
{
    DBGrid1->rows()->setRows({});
}
