#pragma once

#include "statutory/SintegraFile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class StatutoryFrame;
class TDataEdit;
class TMaskEdit;
class QLineEdit;
class UpperCaseEdit;

// "Gerar Arquivo de ICMS - SINTEGRA": the SINTEGRA file of the current company for a period, with
// the informant's identity shown in fields the user completes. One instance lives for the whole
// run; "&Cancelar" and Esc only hide it, and the choices it does not reset stay from one use to
// the next.
class Tgerar_ICMS : public QDialog
{
    Q_OBJECT

public:
    explicit Tgerar_ICMS(QWidget* parent = nullptr);

    StatutoryFrame* frame = nullptr; // company list, destination, period, progress, Processar
    TDataEdit* emi = nullptr;        // "Emissão:" must be filled; read by nothing else
    QComboBox* nat = nullptr;
    QComboBox* con = nullptr;
    QComboBox* fin = nullptr;
    TMaskEdit* cnpj1 = nullptr;
    QLineEdit* empresa1 = nullptr;
    QLineEdit* esta1 = nullptr;
    QLineEdit* log1 = nullptr;
    QLineEdit* num1 = nullptr;
    QLineEdit* comp1 = nullptr;
    QLineEdit* bairro1 = nullptr;
    QLineEdit* cidade1 = nullptr;
    TMaskEdit* cep1 = nullptr;
    QComboBox* uf1 = nullptr;
    UpperCaseEdit* tel1 = nullptr;
    QLineEdit* resp1 = nullptr;
    QCheckBox* entra = nullptr;
    QCheckBox* sai = nullptr;
    QPushButton* cancelar = nullptr;

    void FormActivate();
    // The exit of the three dates: proposes the file name and enables Processar when all are filled.
    void com1Exit();
    void ProcessarClick();
    void cancelarClick();

    // What the fields say, as the records take it.
    statutory::SintegraIdentity identity() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;
};
