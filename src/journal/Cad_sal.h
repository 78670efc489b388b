#pragma once

#include <QWidget>

#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Consulta de Saldo Contábil": the twelve months of an account's balance in the current branch
// for a year, and its journal lines of a chosen month.
class TT_sal1 : public QWidget
{
    Q_OBJECT

public:
    explicit TT_sal1(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TTextEdit* Ecodi = nullptr;
    TTextEdit* pco = nullptr;
    TTextEdit* Edesc = nullptr;
    QLabel* Panel3 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    // si1..si12, db1..db12, cr1..cr12, sf1..sf12 by month (index 0 is January).
    std::array<QLabel*, 12> si {};
    std::array<QLabel*, 12> db {};
    std::array<QLabel*, 12> cr {};
    std::array<QLabel*, 12> sf {};
    std::array<QToolButton*, 12> m {}; // m1..m12
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void EcodiExit();
    void EdescExit();
    void ShowYearBalances();
    void m1Click();
    void DBGrid1CellClick(int row);
    void DBGrid1TitleClick(int column);
    // Run as the Limpar button it also clears the account.
    void LimparClick(QObject* sender);
    void SairClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void monthToggled(QToolButton* button, bool down);

    registers::CompanyBranchSelector* m_selector = nullptr;
    bool m_accountsRead = false;
};
