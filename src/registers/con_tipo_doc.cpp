#include "registers/con_tipo_doc.h"

#include <QPainter>
#include <QStyledItemDelegate>

using namespace registers;

namespace {

// "CONTABILIZA": when a document of the type is posted, from H_FOR.
class PostingTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const auto* model = qobject_cast<const LookupModel*>(index.model());
        if (!model || index.row() >= model->rows().size())
            return;
        const LookupRow& row = model->rows()[index.row()];
        if (row.value(QStringLiteral("H_CO")).isEmpty())
            return;
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                              : option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop,
                          DocumentTypePostingText(row.value(QStringLiteral("H_FOR"))));
        painter->restore();
    }
};

} // namespace

TT_con_tipo_doc::TT_con_tipo_doc(QWidget* parent)
    : TLookup(QStringLiteral("TT_con_tipo_doc"), QStringLiteral("Consulta de Tipo de Documento"), parent)
{
    setColumns(
        {
            {QStringLiteral("CODIGO"), QStringLiteral("H_CO"), Qt::AlignCenter, 70},
            {QStringLiteral("DESCRICAO"), QStringLiteral("H_DE"), Qt::AlignLeft | Qt::AlignVCenter, 260},
            {QStringLiteral("SIGLA"), QStringLiteral("H_SIG"), Qt::AlignCenter, 80},
            {QStringLiteral("CONTABILIZA"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 100},
        },
        0,
        QStringLiteral("H_CO"));
    DBGrid1->setItemDelegateForColumn(3, new PostingTextDelegate(DBGrid1));
}

LookupStatement TT_con_tipo_doc::statement(int column) const
{
    return DocumentTypeLookupStatement(column);
}
