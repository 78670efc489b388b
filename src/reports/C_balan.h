#pragma once

#include "registers/LookupAnswers.h"
#include "reports/BalanceQuery.h"

#include <QDialog>
#include <QHash>
#include <QStyledItemDelegate>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TMaskEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
class QueryGrid;
} // namespace registers

namespace reports {

// How the trial balance query draws one of its cells: the text, its offset from the cell's left
// (or, right-aligned, from its right) and top edges, bold type and red ink.
struct BalanceQueryCell
{
    QString text;
    int left = 0;
    int top = 2;
    bool rightAligned = false;
    bool bold = false;
    bool red = false;
    bool operator==(const BalanceQueryCell&) const = default;
};
// The cell of a drawn column (1 to 6) of a grid row; nothing is drawn for a row without data.
BalanceQueryCell balanceQueryCell(const registers::LookupRow& row, int column);

class BalanceQueryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace reports

// "Consulta do Balancete": one month's trial balance on screen, one row per account and balance
// row, with the month's and the accumulated result of the six account groups on a second page.
class Tcon_balanc : public QDialog
{
    Q_OBJECT

public:
    explicit Tcon_balanc(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TMaskEdit* exerc = nullptr; // "Exercício:"
    TTextEdit* mesi = nullptr;  // "Mês Contabil:"
    TTextEdit* pco = nullptr;   // "Plano de Contas:", shown only
    QCheckBox* consolidar = nullptr;
    QTabWidget* paginas = nullptr;
    registers::QueryGrid* DBGrid1 = nullptr; // page "Balancete"
    QGroupBox* resumo = nullptr;             // page "Resultado"
    QLabel* ct1 = nullptr;
    QLabel* ct2 = nullptr;
    QLabel* ct3 = nullptr;
    QLabel* ct4 = nullptr;
    QLabel* ct5 = nullptr;

    void FormActivate();
    void FormResize();
    void exercExit();
    void mesiExit();
    void consolidarClick();
    // The refresh of the form: the groups' results and the grid in the order of the clicked title.
    void DBGrid1TitleClick(int column);
    void FormCloseQuery();

    // The four amount labels of a "Resultado" row ("ct5", "periodo", "diferenca", ...): the month's
    // debit and credit, then the balances' debit and credit.
    QLabel* resultLabel(const QString& row, int column) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void centreResult();
    void showResult(const QList<reports::GroupResultRow>& rows);
    void clearResult();

    registers::CompanyBranchSelector* m_selector = nullptr;
    QWidget* m_resultPage = nullptr;
    QHash<QString, QLabel*> m_resultLabels; // row key + "_md", "_mc", "_sd", "_sc"
    std::array<QString, 5> m_groupNames;
};
