#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TCurrencyEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Saldo Inicial": the opening balance of an analytic account typed for the year and the current
// branch, carried to its parents; and the rebuild of the synthetic accounts' opening balances.
class TT_SdInic : public QWidget
{
    Q_OBJECT

public:
    explicit TT_SdInic(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TTextEdit* Ecodi = nullptr;
    TTextEdit* pco = nullptr;
    TTextEdit* Conta = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Panel2 = nullptr; // description
    QLabel* clas = nullptr;   // classifier
    TCurrencyEdit* satual = nullptr;
    TCurrencyEdit* Valor = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* recalcular = nullptr;
    QProgressBar* status = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void EcodiExit();
    void ContaExit();
    void AlterarClick();
    void recalcularClick();
    void LimparClick();
    void SairClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateButtons();

    registers::CompanyBranchSelector* m_selector = nullptr;
    bool m_running = false;
};
