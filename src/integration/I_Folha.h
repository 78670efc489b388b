#pragma once

#include "integration/PayrollIntegration.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class TCurrencyEdit;
class TDataEdit;
class TTextEdit;
class TXStringGrid;

namespace registers {
class CompanyBranchSelector;
}

// "Integração de Folha de Pagamento": one month of the payroll module, or its 13th-salary payroll,
// built group by group on seven tabs and posted as one journal document; what prevents a complete
// document is listed on the log tab, and while it lists anything nothing can be posted or printed.
// Made for one modal showing and freed.
class TT_I_Folha : public QDialog
{
    Q_OBJECT

public:
    explicit TT_I_Folha(QWidget* parent = nullptr);

    // " Contabilidade "
    TDataEdit* dat = nullptr;
    TTextEdit* doc = nullptr;
    TTextEdit* lot = nullptr; // "FL", disabled
    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TTextEdit* pco = nullptr; // the plan of the date's fiscal year, disabled
    // " Folha de Pagamento "
    TDataEdit* com = nullptr; // the competence: its month and year
    QCheckBox* anterior = nullptr;
    QRadioButton* ref1 = nullptr; // "Folha de Pagamento"
    QRadioButton* ref2 = nullptr; // "13º Salário (2ª parcela)"
    QComboBox* todas2 = nullptr;  // the payroll company

    QWidget* painel_cabecalho = nullptr;
    QGroupBox* gb_grupos = nullptr;
    QTabWidget* paginas = nullptr;
    std::array<TXStringGrid*, integration::kPayrollGroupCount> grupo {}; // grupo_A .. grupo_G
    std::array<TCurrencyEdit*, integration::kPayrollGroupCount> d {};    // d1 .. d7: debits
    std::array<TCurrencyEdit*, integration::kPayrollGroupCount> c {};    // c1 .. c7: credits
    std::array<TCurrencyEdit*, integration::kPayrollGroupCount> s {};    // s1 .. s7: debits - credits
    QTextEdit* log = nullptr;
    QProgressBar* progresso = nullptr;

    QWidget* painel_botoes = nullptr;
    QPushButton* Montar = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Integrar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    // The print panel.
    QFrame* gb3 = nullptr;
    QLabel* Label3 = nullptr; // "X"
    QRadioButton* lancamentos = nullptr;
    QRadioButton* inconsistencias = nullptr;
    QPushButton* visualizar = nullptr;
    QPushButton* Imprimir2 = nullptr;

    void FormActivate();
    // The exit of dat and doc; left is the edit left.
    void datExit(QWidget* left);
    void comExit();
    void MontarClick();
    // "&Limpar" (also after a company or branch switch): the grids, the fields and the buttons.
    void LimparClick();
    void IntegrarClick();
    void ImprimirClick();
    void Label3Click();
    // visualizar previews, Imprimir2 prints.
    void visualizarClick(QObject* sender);
    void SortPayrollGroups();

    // Every data row of the seven grids, as the posting and the printing read them.
    integration::PayrollGridRows gridRows() const;

    // The parameters of the last date exit, kept for the whole run.
    static integration::PayrollPostingParameters& postingParameters();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the grids and their totals; the rows they grew to stay.
    void clearGrids();
    void showGroup(int group, const integration::PayrollGroup& lines);
    bool documentFieldsFilled() const;

    registers::CompanyBranchSelector* m_selector = nullptr;
    integration::SourceKey m_builtMonth; // the month the grids hold, linked by the posting
};
