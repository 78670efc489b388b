#pragma once

#include "statutory/StatutoryFrame.h"

#include "statutory/EfdBlocks.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class StatutoryFrame;
class TDataEdit;
class TXStringGrid;

// "Sistema Público de Escrituração Digital - SPED Fiscal - EFD": the EFD ICMS/IPI file of the
// current company (every branch) for a period of whole months of one year, from the fiscal books.
// After a run the totals grid holds the run's entries and exits totals, and the error list the
// exits the file left out.
class TT_sped3 : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TT_sped3(QWidget* parent = nullptr);

    QComboBox* fin = nullptr;       // purpose of the file
    TDataEdit* venc = nullptr;      // due date of the ICMS payment
    TXStringGrid* totais = nullptr; // totals of the last run: entries and exits
    QPushButton* Sair = nullptr;

    void FormActivate() override;
    // The exit of the municipality, the dates and the name: the name follows the end date, and
    // Processar is enabled while both dates are filled.
    void com1Exit();
    void ProcessarClick();
    void SairClick();

    // The values of the form and the session as a run reads them.
    statutory::EfdParams params() const;
    // The totals grid of a run: entries (rate-difference base and amount), exits (base and ICMS).
    void showTotals(const statutory::EfdTotals& totals);
};
