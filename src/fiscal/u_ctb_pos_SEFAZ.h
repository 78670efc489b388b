#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class TDataEdit;

// "Posição das NFe - SEFAZ": the period and the statuses of the report of NF-e received from the tax
// authority.
class Tctb_pos_SEFAZ : public QDialog
{
    Q_OBJECT

public:
    explicit Tctb_pos_SEFAZ(QWidget* parent = nullptr);

    TDataEdit* i_dat1 = nullptr;
    TDataEdit* i_dat2 = nullptr;
    std::array<QCheckBox*, 7> i_sit {};
    QPushButton* visualizar = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void i_dat1Exit();
    // Preview for visualizar, the printer for any other sender.
    void visualizarClick(QObject* Sender);
    void BitBtn2Click();
};
