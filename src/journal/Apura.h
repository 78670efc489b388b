#pragma once

#include "platform/Currency.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDataEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Apuração de Resultado": closes the balances of the revenue, expense and cost accounts of the
// current branch into a result account, as one journal document.
class TT_Apura : public QWidget
{
    Q_OBJECT

public:
    explicit TT_Apura(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TDataEdit* D_DAT = nullptr;
    TTextEdit* D_LAN = nullptr;
    TTextEdit* D_LOT = nullptr;
    TTextEdit* pco = nullptr;
    TTextEdit* D_CON = nullptr;
    QPushButton* help = nullptr;
    QLabel* des_con = nullptr;
    QLineEdit* D_DHI = nullptr;
    QCheckBox* receita = nullptr;
    QCheckBox* despesa = nullptr;
    QCheckBox* custo = nullptr;
    QLabel* Panel3 = nullptr;
    QLabel* Panel4 = nullptr;
    QLabel* Panel5 = nullptr;
    QLabel* Panel6 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void D_DATExit();
    void D_CONExit();
    void receitaClick();
    void despesaClick();
    void custoClick();
    void RefreshClosingState();
    void FecharClick();
    void LimparClick();
    void SairClick();
    void BitBtn2Click();

    int closingMonth() const { return m_closingMonth; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refuseDate(const QString& message);
    void showGroup(int index);

    registers::CompanyBranchSelector* m_selector = nullptr;
    int m_closingMonth = 0;
    QString m_classifier; // of the accepted result account
    Currency m_groups[3]; // the amounts the three group panels show
    bool m_running = false;
};
