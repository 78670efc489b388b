#pragma once

#include "fiscal/FiscalBookPrints.h"
#include "registers/ReportDialog.h"

class QCheckBox;
class TDataEdit;
class TIntEdit;

// What the print dialogs of the two fiscal books share: the company list, the period, the first
// page, the unread "Consolidar Empresas" box and the print buttons, enabled by the period's exit.
class FiscalBookDialog : public registers::ReportDialog
{
    Q_OBJECT

public:
    FiscalBookDialog(const QString& className, const QString& caption, QWidget* parent);

    TDataEdit* d1 = nullptr;
    TDataEdit* d2 = nullptr;
    TIntEdit* n_pag = nullptr; // "Nº Primeira Página:", 1 at start
    QCheckBox* consolidar = nullptr;

    void FormActivate() override;
    // The exit of both dates and the first page.
    void d1Exit();

    // The company of the session and the period typed.
    fiscal::BookPrintParams reportParams() const;
    int firstPageNumber() const override;

protected:
    // Whether the typed first page allows a run.
    virtual bool firstPageAccepted() const = 0;
};
