#pragma once

#include "registers/ReportDialog.h"
#include "reports/uqr_demonstra_RD.h"

#include <array>

class QCheckBox;
class QComboBox;
class TTextEdit;

// "Demonstrativo Receita/Despesa": the year, the levels printed, the result-closing documents taken
// out of December, consolidation and the month columns shown; always the graphic report.
class Tctb_demonstra_RD : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_demonstra_RD(QWidget* parent = nullptr);

    TTextEdit* exerc;     // "Indique Exercício:"
    TTextEdit* pco;       // the year's plan, shown only
    QComboBox* ComboBox1; // "Nível:"
    TTextEdit* doc1;      // "Expurgar Apuração de Resultado (Docs):"
    TTextEdit* doc2;
    TTextEdit* doc3;
    QCheckBox* consolidar;
    std::array<QCheckBox*, 12> mes {}; // mes1..mes12, "Janeiro".."Dezembro"
    QPushButton* BitBtn2;              // "&Cancelar"

    void FormActivate() override;
    void exercExit();
    // "Ler" fills doc1..doc3 with the year's stored closing documents; any other mode does nothing.
    void LoadClosingDocuments(const QString& mode);

    // What the report gets from the dialog and the session.
    reports::RevenueExpenseReportParams reportParams() const;

protected:
    std::unique_ptr<report::ReportForm> graphicReport() override;
};
