#pragma once

#include "statutory/StatutoryFrame.h"

#include "statutory/FcontFile.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

// "Programa do Controle Fiscal Contábil de Transição - FCONT": the FCONT file of the current company
// and branch for one fiscal year, from the chart, the yearly balances and the December closing
// entries.
class TT_fcont : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TT_fcont(QWidget* parent = nullptr);

    TMaskEdit* ano = nullptr; // the year; the period is its first to its last day
    QLineEdit* reg1 = nullptr;
    TDataEdit* reg2 = nullptr;
    QComboBox* ind1 = nullptr;  // start-of-period indicator
    QComboBox* tipod = nullptr; // declaration type
    QLineEdit* reca = nullptr;  // previous receipt, for a rectifying declaration
    QComboBox* forma1 = nullptr;
    QComboBox* forma2 = nullptr;
    TCurrencyEdit* vlr = nullptr; // result of the period
    QComboBox* res = nullptr;
    TTextEdit* doc1 = nullptr; // the December documents that close the result accounts
    TTextEdit* doc2 = nullptr;
    TTextEdit* doc3 = nullptr;
    QPushButton* cancelar = nullptr;

    // Error list cleared, lists copied, the company's identity, municipality and commercial-board
    // registration loaded (all empty for a company without its row).
    void FormActivate() override;
    // The exit of the municipality, the name and the year: the period follows the year, and
    // Processar is enabled while the year and the name are not blank.
    void com1Exit();
    void tipodClick();
    void ProcessarClick();
    void cancelarClick();

    // The values of the form and the session as a run reads them.
    statutory::FcontParams params() const;
};
