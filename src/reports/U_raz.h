#pragma once

#include "registers/ReportDialog.h"
#include "reports/uqr_razao.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

// "Emissão do Razão Analítico": the year and the period, the order and range of the accounts and the
// choices of the analytic ledger, printed as the graphic report or as the text ledger ".010".
class Tctb_raz : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_raz(QWidget* parent = nullptr);

    static inline const QString DefaultTitle = QStringLiteral("RAZAO ANALITICO");
    // The letters the account lookup answers for the two range edits.
    static inline const QString InitialAccountLetter = QStringLiteral("M");
    static inline const QString FinalAccountLetter = QStringLiteral("N");

    TMaskEdit* exerc; // "Indique Exercício:"
    TDataEdit* dat1;  // "Data Inicial:"
    TDataEdit* dat2;  // "Data Final:"
    TMaskEdit* n_pag; // "Nº da Primeira Página:"
    TTextEdit* pco;   // "Plano de Contas:", shown only
    QLineEdit* titulo;
    QCheckBox* saldo_dia; // "Saldo a cada dia"
    QCheckBox* somente;   // "Somente contas com Saldo Final"
    QCheckBox* docum;     // "Apresentar Nº documento"
    QCheckBox* partida;   // "Apresentar Contra Partida"
    QRadioButton* o1;     // "Por Conta Contábil"
    QRadioButton* o2;     // "Por Classificador"
    QLabel* Label_ci;
    QLabel* Label_cf;
    TMaskEdit* ci;
    TMaskEdit* cf;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QCheckBox* consolidar;
    QCheckBox* Checkbox1; // "Impressão Condensada"
    QPushButton* BitBtn2; // "&Cancelar"

    void FormActivate() override;
    void exercExit();
    // The exit of both date edits.
    void dat1Exit();
    // Both order buttons.
    void o1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // What the two ledgers get from the dialog and the session.
    reports::LedgerSelection selection() const;
    reports::LedgerTextOptions textOptions() const;
    reports::LedgerReportParams reportParams() const;
    int firstPageNumber() const override;

protected:
    bool checkBeforePrint() override;
    std::unique_ptr<report::ReportForm> graphicReport() override;
    QString writeText() override;
    void FormCloseQuery() override;

private:
    bool dateInYear(TDataEdit* date);

    bool m_activated = false;
};
