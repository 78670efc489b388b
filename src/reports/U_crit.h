#pragma once

#include "registers/ReportDialog.h"
#include "reports/uqr_critica.h"

class QCheckBox;
class QRadioButton;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

// "Emissão de Crítica de Lançamentos": the month's journal lines of the company, as a text report
// or one of the two graphic reports.
class Tctb_critica : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_critica(QWidget* parent = nullptr);

    TMaskEdit* exerc;
    TMaskEdit* mesi;
    TTextEdit* pco; // the year's plan, shown only
    TDataEdit* ci;
    TDataEdit* cf;
    TTextEdit* doc1;
    TTextEdit* doc2;
    TTextEdit* lote;
    QRadioButton* ord1; // "Por Data e Documento"
    QRadioButton* ord2; // "Por Valor"
    QComboBox* orientacao;
    QCheckBox* consolidar;
    QCheckBox* CheckBox1; // "Impressão Condensada"
    QPushButton* BitBtn2; // "&Cancelar"

    void FormActivate() override;
    void exercExit();
    void mesiExit();

    // What the reports get from the dialog and the session.
    reports::CritiqueReportParams reportParams() const;

protected:
    std::unique_ptr<report::ReportForm> graphicReport() override;
    QString writeText() override;
    void FormCloseQuery() override;

private:
    void enableWhenComplete();
    bool m_activated = false;
};
