#pragma once

#include "reports/LineQueryForm.h"

class QGroupBox;
class QLabel;

// "Consulta Razão": one account's lines of one accounting month, with the balances box " Saldos "
// read from the balance table.
class Tcon_razao : public reports::LineQueryForm
{
    Q_OBJECT

public:
    explicit Tcon_razao(QWidget* parent = nullptr);

    TTextEdit* ci;  // "Conta Contábil:"
    QLabel* Panel2; // the account's description
    QGroupBox* GroupBox1;
    QLabel* sant; // "Anterior:"
    QLabel* deb;  // "Débito:"
    QLabel* cre;  // "Crédito:"
    QLabel* sfin; // "Final:"

    void ciExit();
    // An empty year, month or account empties the grid; the balances keep their last values.
    void DBGrid1TitleClick(int column) override;

protected:
    void showEvent(QShowEvent* event) override;
};
