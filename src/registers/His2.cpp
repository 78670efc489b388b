#include "registers/His2.h"

#include <QHeaderView>
#include <QPainter>

using namespace registers;

namespace registers {

namespace {
// Rows are two text lines high, as in a grid whose font is 35 pixels high.
constexpr int RowHeight = 40;
} // namespace

void HistoryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const LookupModel*>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const LookupRow& row = model->rows()[index.row()];
    const QString code = row.value(QStringLiteral("H_CO"));
    if (code.isEmpty())
        return;
    painter->save();
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                          : option.palette.color(QPalette::Text));
    const QRect r = option.rect;
    if (index.column() == 0) {
        QFont f = option.font;
        f.setPointSize(10);
        painter->setFont(f);
        painter->drawText(r.adjusted(20, 17, 0, 0), Qt::AlignLeft | Qt::AlignTop, code);
    } else {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        painter->setFont(f);
        painter->drawText(r.adjusted(5, 7, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop,
                          QStringLiteral("D = ") + row.value(QStringLiteral("H_DE")));
        painter->drawText(r.adjusted(5, 25, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop,
                          QStringLiteral("C = ") + row.value(QStringLiteral("H_DE2")));
    }
    painter->restore();
}

QSize HistoryCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(RowHeight);
    return s;
}

} // namespace registers

TThis2::TThis2(QWidget* parent)
    : TLookup(QStringLiteral("TThis2"), QStringLiteral("Consulta Cadastro de Histórico"), parent)
{
    setColumns(
        {
            {QStringLiteral("CÓDIGO"), QString(), Qt::AlignCenter, 80},
            {QStringLiteral("DESCRIÇÃO"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 480},
        },
        0,
        QStringLiteral("H_CO"));
    auto* cells = new HistoryCellDelegate(DBGrid1);
    DBGrid1->setItemDelegate(cells);
    DBGrid1->verticalHeader()->setDefaultSectionSize(RowHeight);
    resize(620, 460);
}

LookupStatement TThis2::statement(int column) const
{
    return HistoryLookupStatement(column);
}
