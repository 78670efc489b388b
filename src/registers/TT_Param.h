#pragma once

#include "registers/ParameterRules.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTextEdit;

// "Cadastro de Parâmetros": the CTBPARA2 row of the current company.
class TT_Param : public QWidget
{
    Q_OBJECT

public:
    explicit TT_Param(QWidget* parent = nullptr);

    QCheckBox* add = nullptr; // C_ADD
    QCheckBox* dvc = nullptr; // C_DVC
    QCheckBox* nad = nullptr; // C_NAD
    QRadioButton* pagtos1 = nullptr;
    QRadioButton* pagtos2 = nullptr;
    QRadioButton* livroe1 = nullptr;
    QRadioButton* livroe2 = nullptr;
    QCheckBox* intl = nullptr;
    QGroupBox* grupo = nullptr;
    QRadioButton* grupo1 = nullptr;
    QRadioButton* grupo2 = nullptr;
    QRadioButton* icms1 = nullptr;
    QRadioButton* icms2 = nullptr;
    QList<QLineEdit*> nat; // CTB_NAT1..CTB_NAT6
    QComboBox* mask1 = nullptr;
    QComboBox* mask2 = nullptr;
    TTextEdit* his_int_nfs = nullptr;
    TTextEdit* his_int_rec = nullptr;
    TTextEdit* his_int_pro = nullptr;
    TTextEdit* his_int_pag = nullptr;
    TTextEdit* his_int_tra = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Sair = nullptr;

    // Loads the current company's row; false (after its message, the form closed) when there is none.
    bool FormActivate();
    void AlterarClick();
    void SairClick();
    void livroe1Click();
    void his_int_nfsExit(TTextEdit* field);

    registers::ParameterRecord record() const;

protected:
    void showEvent(QShowEvent* event) override;
};
