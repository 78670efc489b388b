#include "registers/LookupForm.h"

#include "controls/EditCommon.h"
#include "frame/Generic.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

TLookup::TLookup(const QString& className, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_className(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    placement::centreWhenShown(this);
    m_layout = new QVBoxLayout(this);

    DBGrid1 = new QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowsInOrder([this](int column) { return FetchLookupRows(sharedConnection(), statement(column)); });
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

    connect(DBGrid1->titles(), &QHeaderView::sectionClicked, this, &TLookup::DBGrid1TitleClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TLookup::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TLookup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLookup::BitBtn2Click);
    resize(560, 420);
}

void TLookup::setColumns(QList<LookupColumn> columns, int defaultColumn, const QString& okField)
{
    DBGrid1->setColumns(std::move(columns));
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
    DBGrid1->SortGridByTitle(column);
    const QList<LookupRow>& rows = DBGrid1->rows()->rows();
    BitBtn1->setEnabled(!rows.isEmpty() && !rows.first().value(m_okField).isEmpty());
    listed();
}

LookupRow TLookup::currentRow() const
{
    return DBGrid1->currentRow();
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
        DBGrid1->rows()->setRows({});
    accept();
}

void TLookup::BitBtn2Click()
{
    if (const LookupAnswer* answer = lookupAnswer(m_className, answerLetter()); answer && answer->retorna)
        answer->retorna();
    DBGrid1->rows()->setRows({});
    reject();
}

} // namespace registers
