#pragma once

#include "fiscal/FiscalBookDialog.h"

// "Emissão do Livro de Saídas": the period and the first page of the exits book, handed to the
// report as its parameters. A first page of 0 is accepted; closing empties the period and the page.
class Tctb_livros : public FiscalBookDialog
{
    Q_OBJECT

public:
    explicit Tctb_livros(QWidget* parent = nullptr);

protected:
    bool firstPageAccepted() const override;
    std::unique_ptr<report::ReportForm> graphicReport() override;
    void FormCloseQuery() override;
};
