#pragma once

#include "registers/ReportDialog.h"
#include "reports/uqr_saldo.h"

class QCheckBox;
class QLabel;
class TMaskEdit;
class TTextEdit;

// "Emissão dos Saldos de Contas Contábeis": the month, the year and an optional range of access
// codes of the account balances, always printed as the graphic report of the current branch.
class Tctb_saldo : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_saldo(QWidget* parent = nullptr);

    // The lookup letters of the start and end account edits.
    static inline const QString StartAccountLetter = QStringLiteral("D");
    static inline const QString EndAccountLetter = QStringLiteral("E");

    TMaskEdit* exerc; // "Indique Exercício:"
    QLabel* Panel4;   // "ABERTO" or "FECHADO"
    TMaskEdit* mes;   // "Mes Contabil:"
    TTextEdit* pco;   // "Plano de Contas:", shown only
    TTextEdit* ci;    // "Conta Inicial:"
    TTextEdit* cf;    // "Conta Final:"
    QPushButton* conta1;
    QPushButton* conta2;
    QLabel* Panel2; // description of ci
    QLabel* Panel3; // description of cf
    QCheckBox* consolidar;
    QCheckBox* CheckBox1; // "Impressão Condensada", shown only
    QPushButton* BitBtn2; // "&Cancelar"

    void FormActivate() override;
    void exercExit();
    void mesExit();
    void ciExit();
    void cfExit();
    void conta1Click();
    void conta2Click();

    reports::AccountBalancesReportParams reportParams() const;

protected:
    std::unique_ptr<report::ReportForm> graphicReport() override;
    void FormCloseQuery() override;

private:
    void accountExit(TTextEdit* edit, QLabel* panel);
    void updateButtons();
};
