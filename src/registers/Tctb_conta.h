#pragma once

#include "registers/ListingDialog.h"

class QLineEdit;
class TIntEdit;
class TTextEdit;

// The accounts listing: the accounts of the typed year's plan, optionally of one nature, graphic only.
class Tctb_conta : public registers::ListingDialog
{
    Q_OBJECT

public:
    explicit Tctb_conta(QWidget* parent = nullptr);

    TTextEdit* Ecodi;    // "Exercício:"
    QLineEdit* Eplano;   // "Plano de Contas:", shown only
    TIntEdit* n_pag;     // "Nº Primeira Página:"
    QComboBox* natureza; // "Natureza:"

    // The year's plan becomes CurrentPlan; printing is enabled exactly when a plan is shown.
    void EcodiExit();
    // Printing waits for the year.
    void FormActivate() override;

    registers::AccountListingParams reportParams() const;
    int firstPageNumber() const;

protected:
    bool hasRows(Connection& c) override;
    bool focusesCancel() const override { return false; }
    void printGraphic(Connection& c, const report::PrintChoices& choices) override;
};
