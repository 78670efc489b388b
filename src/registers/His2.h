#pragma once

#include "registers/LookupForm.h"

#include <QStyledItemDelegate>

namespace registers {

// The two drawn columns of the history lookup: the code, and the debit and credit texts one above
// the other ("D = ..." and "C = ...").
class HistoryCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace registers

// "Consulta Cadastro de Histórico": the standard histories.
class TThis2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TThis2(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
