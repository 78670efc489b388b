#pragma once

#include "registers/Accounts.h"
#include "registers/FormBehaviour.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCurrencyEdit;
class TMaskEdit;
class TTextEdit;

// "Cadastro de  Conta Contabil": the accounts of the chart plan of a typed fiscal year.
class TT_cco : public QWidget
{
    Q_OBJECT

public:
    explicit TT_cco(QWidget* parent = nullptr);
    ~TT_cco() override;

    TTextEdit* exercicio = nullptr; // the fiscal year
    QLineEdit* Ecodi = nullptr;     // its plan, which the account lookup lists for this form
    QLineEdit* Edes = nullptr;      // the plan's description
    TTextEdit* Ecco = nullptr;      // "Código de Acesso:"
    TMaskEdit* Ecla = nullptr;      // "Classificador:"
    QLineEdit* Edco = nullptr;      // "Descrição:"
    QComboBox* Enat = nullptr;      // "Natureza:"
    QRadioButton* analitica = nullptr;
    QRadioButton* sintetica = nullptr;
    QCheckBox* Ecc = nullptr;      // "Centro de Custo"
    TMaskEdit* Eir = nullptr;      // "I. Renda:"
    TMaskEdit* sped_cod = nullptr; // the referential code
    QLineEdit* sped_des = nullptr;
    QLineEdit* conta_integ = nullptr; // "Conta Contábil:" of "Conta de Integração"
    QComboBox* Enat2 = nullptr;       // "Rateio de Créditos:"
    QComboBox* Enat3 = nullptr;       // "Tipo de Operação:"
    QComboBox* Enat4 = nullptr;       // "Sit.Tribut. ref. Pis:"
    QComboBox* Enat5 = nullptr;       // "Sit.Tribut. ref. Cofins:"
    TCurrencyEdit* al1 = nullptr;     // PIS rate
    TCurrencyEdit* al2 = nullptr;     // COFINS rate
    QComboBox* tip = nullptr;         // line type of a revenue account
    QComboBox* bens = nullptr;        // "Identif. de Bens:"
    QComboBox* tip2 = nullptr;        // the goods' "Tipo:"
    QCheckBox* efd = nullptr;         // "SPED Contribuições - EFD"
    QCheckBox* cprb = nullptr;
    QComboBox* ati1 = nullptr;           // "Atividade:"
    QComboBox* ati2 = nullptr;           // the activities' rates, disabled
    QPushButton* BitBtn2 = nullptr;      // account lookup
    QPushButton* SpeedButton1 = nullptr; // referential-account lookup
    QPushButton* SpeedButton2 = nullptr; // referential-chart register
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QGroupBox* Panel3 = nullptr; // "TROCAR CÓDIGO DE ACESSO"
    TTextEdit* novo = nullptr;   // "Novo Código de Acesso:"
    QPushButton* confirmar = nullptr;
    QPushButton* desistir = nullptr;
    registers::RegisterButtons buttons;

    void FormActivate();
    void exercicioExit();
    void EccoExit();
    void EclaExit();
    void sped_codExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void TrocarClick();
    void confirmarClick();
    void desistirClick();
    void novoChange();
    void EnatClick();
    void Enat4Click();
    void ati1Click();
    void cprbClick();
    void BitBtn2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void LimparClick();
    void SairClick();

    // The referential code that Incluir and Alterar write.
    const QString& currentSpedCode() const { return m_spedCode; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    registers::RegisterSteps steps();
    bool loadAccount(Connection& c);
    bool checkRequired();
    registers::AccountRecord gathered() const;
    void showAccount(const registers::AccountRecord& a);
    void clearFields();
    void setPanelsEnabled(bool enabled);
    // The referential-code exit; quiet while an account is being loaded.
    void spedCodeExit(bool quiet);
    int typedYear() const;
    // Refuses, with its message, a code change that would part the account from its entry lines
    // or its balances of earlier years.
    bool codeChangeBlocked();

    QString m_spedCode;
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
};
