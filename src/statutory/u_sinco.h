#pragma once

#include "statutory/StatutoryFrame.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class StatutoryFrame;

namespace statutory {
struct SincoParams;
}

// "SINCO - Sistema Integrado de Coleta - Portaria Cofins 15/2001": one of the three files of the
// collection system (chart of accounts, journal lines, monthly balances) for the current company
// and branch and a period of whole months of one year.
class TT_sinco : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TT_sinco(QWidget* parent = nullptr);

    QGroupBox* Blocos = nullptr;
    QRadioButton* b1 = nullptr; // chart of accounts
    QRadioButton* b2 = nullptr; // journal lines
    QRadioButton* b3 = nullptr; // monthly balances
    QPushButton* cancelar = nullptr;

    void FormActivate() override;
    // Processar is enabled while both dates and the file name are filled.
    void com1Exit();
    // The checked button's file name into arquivo.
    void b1Click();
    void ProcessarClick();
    void cancelarClick();

    // The values of the form and the session as a run reads them.
    statutory::SincoParams params() const;
};
