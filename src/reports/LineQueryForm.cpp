/*
 * Builds the dialog shared by the line queries and paints its amount and D/C cells. The
 * constructor creates the controls and connects them, but leaves the grid without columns until
 * setGridColumns is called. Leaving the year or month, clicking the consolidation box and clicking
 * a title all end in the virtual DBGrid1TitleClick, where a derived form does its read. typedMonth
 * turns the fields and the session into the QueryMonth for such a read.
 */
#include "reports/LineQueryForm.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace reports {

LineCellDelegate::LineCellDelegate(Kind kind, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
{
}

QString LineCellDelegate::cellText(const registers::LookupRow& row, Kind kind)
{
    // A row with an empty L_EMP counts as no line; without this test a blank row would show "C".
    if (row.value(QStringLiteral("L_EMP")).isEmpty())
        return QString();
    // Only the exact text "1" is a debit; a blank or any other value shows as "C".
    if (kind == Kind::DebitCredit)
        return row.value(QStringLiteral("L_D_C")) == QLatin1String("1") ? QStringLiteral("D") : QStringLiteral("C");
    Currency amount;
    Currency::fromText(row.value(QStringLiteral("L_VAL")), amount);
    return FormatMoneyGrouped(amount, 0);
}

void LineCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // With another kind of model, or a row past the loaded ones, the cell keeps just the base
    // painting.
    const auto* model = qobject_cast<const registers::LookupModel*>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const QString text = cellText(model->rows()[index.row()], m_kind);
    if (text.isEmpty())
        return;
    // The view paints its cells with one painter, so the changed pen must not carry over to the
    // next cell.
    painter->save();
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                          : option.palette.color(QPalette::Text));
    const QRect r = option.rect;
    if (m_kind == Kind::DebitCredit) {
        const int width = option.fontMetrics.horizontalAdvance(text);
        // drawText with a point places the baseline, hence the added ascent: a cell top at 40 and
        // an ascent of 11 put the baseline at 53. A text 8 wide in a cell 70 wide starts 31 from
        // the left.
        painter->drawText(QPoint(r.left() + (r.width() - width) / 2, r.top() + 2 + option.fontMetrics.ascent()), text);
    } else {
        painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter->restore();
}

LineQueryForm::LineQueryForm(const QString& className,
                             const QString& caption,
                             const QString& monthCaption,
                             QWidget* parent)
    : QDialog(parent)
    , m_className(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    m_body = new QVBoxLayout(this);
    todas_as_empresas = new QComboBox(this);
    todas_as_empresas->setObjectName(QStringLiteral("todas_as_empresas"));
    todas_as_filiais = new QComboBox(this);
    todas_as_filiais->setObjectName(QStringLiteral("todas_as_filiais"));
    m_body->addWidget(todas_as_empresas);
    m_body->addWidget(todas_as_filiais);
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Nothing,
                                                      registers::BranchFollowUp::Nothing,
                                                      {});
    // The selector was created without a parent; this makes the dialog its owner, to be deleted
    // with it.
    m_selector->setParent(this);

    m_fields = new QFormLayout;
    m_body->addLayout(m_fields);
    exerc = new TMaskEdit(this);
    exerc->setObjectName(QStringLiteral("exerc"));
    exerc->setEditMask(QStringLiteral("9999;1; "));
    mesi = new TTextEdit(this);
    mesi->setObjectName(QStringLiteral("mesi"));
    mesi->setMaxLength(2);
    pco = new TTextEdit(this);
    pco->setObjectName(QStringLiteral("pco"));
    pco->setMaxLength(3);
    // The plan cannot be typed, and typedMonth takes it from the session, not from this field.
    pco->setEnabled(false);
    consolidar = new QCheckBox(QStringLiteral("Consolidar Empresas"), this);
    consolidar->setObjectName(QStringLiteral("consolidar"));
    m_fields->addRow(QStringLiteral("Exercício Fiscal:"), exerc);
    m_fields->addRow(monthCaption, mesi);
    m_fields->addRow(QStringLiteral("Plano de Contas:"), pco);
    m_fields->addRow(consolidar);

    DBGrid1 = new registers::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    for (QWidget* w : std::initializer_list<QWidget*> {exerc, mesi})
        w->installEventFilter(enterMovesToNextControlFilter());
    connect(exerc, &EditBase::exited, this, &LineQueryForm::exercExit);
    connect(mesi, &EditBase::exited, this, &LineQueryForm::mesiExit);
    connect(consolidar, &QCheckBox::clicked, this, &LineQueryForm::consolidarClick);
    connect(DBGrid1->titles(), &QHeaderView::sectionClicked, this, [this](int column) { DBGrid1TitleClick(column); });
    resize(760, 520);
}

// Titles and fields are paired by position; a title without a field gets an empty field name.
void LineQueryForm::setGridColumns(const QStringList& titles, const QStringList& fields)
{
    QList<registers::LookupColumn> columns;
    for (int i = 0; i < titles.size(); ++i) {
        registers::LookupColumn c;
        c.title = titles[i];
        c.field = fields.value(i);
        c.date = c.field == QLatin1String("L_DAT");
        c.width = c.field == QLatin1String("L_HIS") ? 260 : c.field == QLatin1String("C_DE") ? 200 : c.date ? 84 : 70;
        columns.append(c);
    }
    DBGrid1->setColumns(columns);
    // The drawn columns are found by title, so "VALOR" and "D/C" must keep this spelling. With
    // journalQueryTitles they are columns 5 and 6, with ledgerQueryTitles 3 and 4. The grid is the
    // parent of the delegates and deletes them.
    for (int i = 0; i < titles.size(); ++i) {
        if (titles[i] == QLatin1String("VALOR"))
            DBGrid1->setCellDrawing(i, new LineCellDelegate(LineCellDelegate::Kind::Amount, DBGrid1));
        else if (titles[i] == QLatin1String("D/C"))
            DBGrid1->setCellDrawing(i, new LineCellDelegate(LineCellDelegate::Kind::DebitCredit, DBGrid1));
    }
}

// A dialog gets a show event each time it is shown, but the activation runs only once, even when
// FormActivate was called directly beforehand.
void LineQueryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated)
        FormActivate();
}

void LineQueryForm::FormActivate()
{
    m_activated = true;
    m_selector->FormActivate();
    exerc->setFocus();
}

// Company, branch and plan are read from the session at each call, so a result kept by the caller
// does not follow later changes. Text that is not a number becomes 0, and no range is checked
// here.
std::optional<QueryMonth> LineQueryForm::typedMonth() const
{
    const QString year = exerc->text().trimmed();
    const QString month = mesi->text().trimmed();
    if (year.isEmpty() || month.isEmpty())
        return std::nullopt;
    const SessionState& s = session();
    QueryMonth m;
    m.scope = {s.CurrentCompany, s.CurrentBranch, consolidar->isChecked()};
    m.plan = s.CurrentPlan;
    m.year = year.toInt();
    m.month = month.toInt();
    return m;
}

void LineQueryForm::exercExit()
{
    // The class name is part of the variant's key, so each derived form can have its own year
    // lookup. It runs before the re-read, which then works with its outcome.
    registers::LookupFiscalYear(exerc, pco, registers::fiscalYearVariant(m_className + QStringLiteral(".exercExit")));
    DBGrid1TitleClick(0);
}

void LineQueryForm::mesiExit()
{
    registers::AccountingMonthField month;
    month.refuseOutOfRange = true;
    registers::LookupAccountingMonth(exerc->text().trimmed(), mesi, month);
    // Column 0 again: a changed month drops the order chosen by an earlier title click.
    DBGrid1TitleClick(0);
}

// clicked is emitted after the box has changed, so typedMonth already sees the new state;
// setChecked from code does not lead here.
void LineQueryForm::consolidarClick()
{
    DBGrid1TitleClick(0);
}

void LineQueryForm::closeEvent(QCloseEvent* event)
{
    // The rows are dropped on closing because the dialog object may be shown again, and showEvent
    // would not repeat the activation.
    DBGrid1->rows()->setRows({});
    QDialog::closeEvent(event);
}

} // namespace reports
