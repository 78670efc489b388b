#pragma once

#include "registers/LookupForm.h"

#include <QStyledItemDelegate>

class QComboBox;
class QLineEdit;

namespace registers {

// How the description of an account is drawn in the lookup: bold at the left edge for an account
// whose last classifier group is all zeros (a group heading), normal and indented otherwise;
// nothing at all under a classifier mask other than the two the program knows.
struct AccountDescriptionStyle
{
    bool drawn = false;
    bool bold = false;
    int left = 0; // pixels from the cell's left edge
    bool operator==(const AccountDescriptionStyle&) const = default;
};
AccountDescriptionStyle AccountDescriptionStyleFor(const QString& classifier, const QString& mask);

class AccountDescriptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace registers

// "Consulta de Conta Contabil": the accounts of one chart plan.
class TTcco2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TTcco2(QWidget* parent = nullptr);

    QComboBox* car = nullptr;  // "Sintética", "Analítica", "Todas as contas"
    QLineEdit* desc = nullptr; // part of the description

    void descChange();
    // The plan listed: the accounts register's own plan for its letter, CurrentPlan otherwise.
    QString listedPlan() const;

protected:
    registers::LookupStatement statement(int column) const override;
};
