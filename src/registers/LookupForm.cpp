#include "registers/LookupForm.h"

#include "controls/EditCommon.h"
#include "frame/Generic.h"
#include "registers/FormBehaviour.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

TitleHeader::TitleHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TitleHeader::setOrderedSection(int section)
{
    m_ordered = section;
    viewport()->update();
}

QColor TitleHeader::sectionColor(int section) const
{
    return section == m_ordered ? TitleColorOrdered : TitleColorAtRest;
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, sectionColor(logicalIndex));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, title);
    painter->restore();
}

LookupModel::LookupModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LookupModel::setColumns(QList<LookupColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void LookupModel::setRows(QList<LookupRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LookupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const LookupColumn& column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        if (column.field.isEmpty())
            return {};
        const QString text = m_rows[index.row()].value(column.field);
        if (column.date)
            return controls::formatDate(QDate::fromString(text, Qt::ISODate), controls::displayDatePattern());
        return text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::BackgroundRole:
        return LookupGridColor;
    default:
        return {};
    }
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

TLookup::TLookup(const QString& className, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_className(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    m_layout = new QVBoxLayout(this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new LookupModel(DBGrid1);
    m_titles = new TitleHeader(DBGrid1);
    DBGrid1->setHorizontalHeader(m_titles);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background-color: #FFFFD2; }"));
    m_layout->addWidget(DBGrid1, 1);

    auto* strip = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("&Retorna"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setEnabled(false);
    strip->addWidget(BitBtn2);
    strip->addStretch();
    strip->addWidget(BitBtn1);
    m_layout->addLayout(strip);

    connect(m_titles, &QHeaderView::sectionClicked, this, &TLookup::DBGrid1TitleClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TLookup::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TLookup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLookup::BitBtn2Click);
    resize(560, 420);
}

void TLookup::setColumns(QList<LookupColumn> columns, int defaultColumn, const QString& okField)
{
    m_model->setColumns(std::move(columns));
    for (int i = 0; i < m_model->columns().size(); ++i)
        DBGrid1->setColumnWidth(i, m_model->columns()[i].width);
    m_defaultColumn = defaultColumn;
    m_okField = okField;
}

QGroupBox* TLookup::filterGroup(const QString& title)
{
    if (!m_filters) {
        m_filters = new QGroupBox(title, this);
        m_filters->setObjectName(QStringLiteral("filtro"));
        m_layout->insertWidget(0, m_filters);
    }
    return m_filters;
}

void TLookup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TLookup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLookup::FormActivate()
{
    m_activated = true;
    DBGrid1TitleClick(m_defaultColumn);
}

void TLookup::DBGrid1TitleClick(int column)
{
    m_titles->setOrderedSection(-1);
    m_model->setRows({});
    m_model->setRows(FetchLookupRows(sharedConnection(), statement(column)));
    BitBtn1->setEnabled(!m_model->rows().isEmpty() && !m_model->rows().first().value(m_okField).isEmpty());
    if (!m_model->rows().isEmpty())
        DBGrid1->selectRow(0);
    listed();
    DBGrid1->viewport()->update();
    m_titles->setOrderedSection(column);
}

LookupRow TLookup::currentRow() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rows().size())
        return {};
    return m_model->rows()[current.row()];
}

QString TLookup::answerLetter() const
{
    return session().LookupOrigin;
}

void TLookup::BitBtn1Click()
{
    const LookupRow row = currentRow();
    if (const LookupAnswer* answer = lookupAnswer(m_className, answerLetter()); answer && answer->ok)
        answer->ok(row, BitBtn1, this);
    if (m_closeQueryOnOk)
        m_model->setRows({});
    accept();
}

void TLookup::BitBtn2Click()
{
    if (const LookupAnswer* answer = lookupAnswer(m_className, answerLetter()); answer && answer->retorna)
        answer->retorna();
    m_model->setRows({});
    reject();
}

} // namespace registers
