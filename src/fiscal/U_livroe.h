#pragma once

#include "fiscal/FiscalBookDialog.h"

class QTableWidget;

// "Emissão do Livro de Entradas": the period, the first page and the state of the documents of the
// entries book; after each preview or print it shows the ICMS rate difference of the documents from
// other states.
class Tctb_livroe : public FiscalBookDialog
{
    Q_OBJECT

public:
    explicit Tctb_livroe(QWidget* parent = nullptr);

    QComboBox* estado = nullptr;   // "<todos>", "No Estado", "Fora do Estado"
    QTableWidget* Lanca = nullptr; // " Diferença de Alíquota ICMS fora do Estado "

    void ClearAliquotDifferenceGrid();
    void showAliquotDifferences(const QList<fiscal::AliquotDifferenceRow>& rows);

    // The period and the state chosen.
    fiscal::BookPrintParams entriesParams() const;

protected:
    bool firstPageAccepted() const override;
    bool checkBeforePrint() override;
    std::unique_ptr<report::ReportForm> graphicReport() override;
    void FormCloseQuery() override;
};
