#pragma once

#include "registers/FiscalYears.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TDataEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Exercício Contabil": creates a company's fiscal year with its twelve months, shows a year with
// the status of its months, closes a year whose months are all closed and reopens a closed one.
class TT_exe1 : public QWidget
{
    Q_OBJECT

public:
    explicit TT_exe1(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    TTextEdit* Ecodi = nullptr;
    QLabel* Panel2 = nullptr; // the year's status
    TDataEdit* Edati = nullptr;
    TDataEdit* Edatf = nullptr;
    TTextEdit* pco = nullptr;
    QLabel* des_pco = nullptr;
    QToolButton* BitBtn2 = nullptr; // the fiscal-year lookup
    QToolButton* BitBtn1 = nullptr; // the chart-plan lookup
    std::array<TDataEdit*, 12> Mi {};
    std::array<TDataEdit*, 12> mf {};
    std::array<QLabel*, 12> SIT {};
    QPushButton* Incluir = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Reabrir = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void FormCloseQuery();
    // Loads an existing year, or prepares a new one from its start date.
    void EcodiExit();
    void EdatiExit();
    // The twelve months from the start date; Incluir is offered when month 12 ends on the year's end.
    void AlterarClick();
    void IncluirClick();
    void FecharClick();
    void ReabrirClick();
    void LimparClick();
    void SairClick();
    void pcoExit();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The date check: the months are computed only with a year above 1990, both dates begun and the
    // start date still open for typing.
    void CheckYearDates();
    int typedYear() const;
    void showYear(const registers::FiscalYear& year);

    registers::CompanyBranchSelector* m_selector = nullptr;
    std::array<registers::MonthDates, 12> m_months {};
};
