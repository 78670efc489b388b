#pragma once

#include "registers/ReportDialog.h"
#include "reports/uqr_balancete.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TMaskEdit;
class TTextEdit;

// "Emissão do Balancete de Verificação": the period, the closing documents to take out, the
// classifier range and the choices of the trial balance, which always prints as a graphic report.
class Tctb_balanc : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_balanc(QWidget* parent = nullptr);

    TMaskEdit* exerc1; // "Exercício Inicial (mm/aaaa):"
    TMaskEdit* exerc2; // "Exercício Final (mm/aaaa):"
    TTextEdit* pco1;   // the plans of both years, shown only
    TTextEdit* pco2;
    TTextEdit* doc1a; // "Expurgo Docs Exercício Inicial:"
    TTextEdit* doc2a;
    TTextEdit* doc3a;
    TTextEdit* doc1b; // "Expurgo Docs Exercício Final:"
    TTextEdit* doc2b;
    TTextEdit* doc3b;
    TMaskEdit* ci; // " Classificador "
    TMaskEdit* cf;
    QCheckBox* CheckBox2; // "Imprime Coluna de Resultado"
    TMaskEdit* n_pag;     // "Número da Primeira Página:"
    QComboBox* ComboBox1; // level choice
    QLineEdit* titulo;    // " Cabeçalho do Relatório "
    QRadioButton* mov1;
    QRadioButton* mov2;
    QRadioButton* mov3;
    QCheckBox* consolidar;
    QPushButton* BitBtn2; // "&Cancelar"

    void FormActivate() override;
    // The exit of both period edits.
    void exerc1Exit(TMaskEdit* edit);
    void ciExit();
    void cfExit();

    // What the report gets from the dialog and the session.
    reports::TrialBalanceReportParams reportParams() const;
    int firstPageNumber() const override;

protected:
    bool checkBeforePrint() override;
    std::unique_ptr<report::ReportForm> graphicReport() override;
    void FormCloseQuery() override;

private:
    void boundExit(TMaskEdit* edit);

    bool m_activated = false;
};
