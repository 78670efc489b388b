#pragma once

#include "registers/LookupAnswers.h"
#include "reports/EntryCritique.h"

#include <QColor>
#include <QDialog>

class QComboBox;
class QPainter;
class QStyleOptionViewItem;
class TCurrencyEdit;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
class QueryGrid;
} // namespace registers

// "Consulta de Lançamentos": the month's journal lines of the current branch in a grid, narrowed
// by every filter as soon as it is left and sorted by the title clicked.
class Tcon_critica : public QDialog
{
    Q_OBJECT

public:
    explicit Tcon_critica(QWidget* parent = nullptr);

    // The grid's columns, by position.
    enum Column {
        ColBranch,
        ColDate,
        ColDocument,
        ColBatch,
        ColAccount,
        ColDescription,
        ColAmount,
        ColDebitCredit,
        ColCounterpart,
        ColHistory
    };

    QComboBox* todas_as_empresas;
    QComboBox* todas_as_filiais;
    TMaskEdit* exerc;
    TTextEdit* mesi;
    TTextEdit* pco; // the year's plan, shown only
    TDataEdit* ci;
    TDataEdit* cf;
    TTextEdit* doc1;
    TTextEdit* doc2;
    TTextEdit* lote;
    TTextEdit* ct1;
    TTextEdit* ct2;
    QComboBox* expressao;
    TCurrencyEdit* valor;
    registers::QueryGrid* DBGrid1;

    void FormActivate();
    // The exit of every filter but the month, and the choice of a comparison.
    void exercExit();
    void mesiExit();
    void DBGrid1TitleClick(int column);
    void DBGrid1DrawColumnCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // What a cell of the drawn columns shows: the amount "#,##0.00" and the "D"/"C" mark, in red
    // for a credit and black for a debit.
    static QString cellText(const registers::LookupRow& row, int column);
    static QColor cellColor(const registers::LookupRow& row, int column);

    // The filters as they stand.
    reports::CritiqueFilter filter() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    registers::CompanyBranchSelector* m_selector;
    bool m_activated = false;
};
