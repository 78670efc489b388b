#pragma once

#include "statutory/ContribBlocks.h"
#include "statutory/ContribReviewGrids.h"
#include "statutory/StatutoryFrame.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCurrencyEdit;
class TDataEdit;
class TMaskEdit;
class TXStringGrid;

// "SPED Contribuições - EFD": the EFD-Contribuições file (PIS/Pasep and Cofins) of the current
// company and branch for one month, with its review grids: the incoming NF-e, the revenue by account
// (F100), the fixed-asset depreciation (F120), the zero-rate revenue (M400) and the M100 credits with
// their totals. The grids are read-only; what they show is what the file is written from.
class TT_sped2 : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TT_sped2(QWidget* parent = nullptr);

    QLineEdit* reg1 = nullptr;    // commercial-board registration number
    TDataEdit* reg2 = nullptr;    // its date
    QComboBox* lay = nullptr;     // layout version
    QComboBox* tip = nullptr;     // original or rectifying filing
    QLabel* ant0 = nullptr;       // "Nº do Recibo anterior:"
    TMaskEdit* ant1 = nullptr;    // receipt of the filing being rectified
    QComboBox* ati = nullptr;     // main activity
    QComboBox* r110_02 = nullptr; // taxation regime
    QComboBox* r110_03 = nullptr; // credit appropriation method
    QComboBox* r110_04 = nullptr; // contribution type
    QTabWidget* paginas = nullptr;
    TXStringGrid* Lanca0 = nullptr; // NFs
    TXStringGrid* Lanca1 = nullptr; // A100 (never filled)
    TXStringGrid* Lanca2 = nullptr; // F100
    TXStringGrid* Lanca3 = nullptr; // F120
    TXStringGrid* Lanca4 = nullptr; // M400
    TXStringGrid* Lanca5 = nullptr; // M100
    QGroupBox* receitas = nullptr;  // m100_rec1 to m100_rec3, disabled
    TCurrencyEdit* m100_rec1 = nullptr;
    TCurrencyEdit* m100_rec2 = nullptr;
    TCurrencyEdit* m100_rec3 = nullptr;
    TCurrencyEdit* m100_rec4 = nullptr;
    TCurrencyEdit* m100_rec5 = nullptr;
    TCurrencyEdit* m100_rec6 = nullptr;
    TCurrencyEdit* m100_rec7 = nullptr;
    TCurrencyEdit* m100_rec8 = nullptr;
    TCurrencyEdit* m100_rec9 = nullptr;
    QPushButton* cancelar = nullptr;

    // The grids and totals of the last fill, as the grids show them.
    statutory::ContribReviewGrids grids;

    void FormActivate() override;
    // The exit of the municipality, the dates and the name: Processar is enabled when both dates lie
    // in one month and the municipality and the name are filled.
    void com1Exit();
    // The receipt number is shown for a rectifying filing only; an original one clears it.
    void tipClick();
    // The period and commercial-board checks, then blocks 0 (the grids refilled after 0110), A, C, D
    // and F written into the chosen folder.
    void ProcessarClick();
    void cancelarClick();

    // The identity of the current company that the file carries.
    statutory::ContribIdentity identity() const;
    // What the fill reads of the form and the session.
    statutory::ContribGridParams gridParams() const;
    // What the run reads of the form and the session.
    statutory::ContribParams params() const;
};
