#pragma once

#include "statutory/StatutoryFrame.h"

#include "statutory/EcdSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class StatutoryFrame;
class TDataEdit;
class TTextEdit;

// "Sistema Público de Escrituração Digital - SPED Contabil - ECD": the set-up of the ECD file of the
// current company for one fiscal year, and its generation.
class TT_sped : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TT_sped(QWidget* parent = nullptr);

    TTextEdit* exercicio = nullptr;
    QLineEdit* pco_sped = nullptr;
    QCheckBox* consolidar = nullptr;
    QLineEdit* livro = nullptr;
    TTextEdit* doc1 = nullptr;
    TTextEdit* doc2 = nullptr;
    TTextEdit* doc3 = nullptr;
    QLineEdit* doc1_ant = nullptr;
    QLineEdit* doc2_ant = nullptr;
    QLineEdit* doc3_ant = nullptr;
    QComboBox* for1 = nullptr;
    QComboBox* ins1 = nullptr;
    QLineEdit* ins2 = nullptr;
    QComboBox* cir = nullptr;
    QComboBox* lay1 = nullptr;
    QComboBox* lay2 = nullptr;
    QComboBox* lay3 = nullptr;
    QLineEdit* lay4 = nullptr;
    QLineEdit* lay5 = nullptr;
    QComboBox* lay6 = nullptr;
    QComboBox* lay2a = nullptr;
    QComboBox* config1 = nullptr;
    QComboBox* config2 = nullptr;
    QComboBox* config3 = nullptr;
    QLineEdit* reg1 = nullptr;
    TDataEdit* reg2 = nullptr;

    void FormActivate() override;
    void exercicioExit();
    void lay2aClick();
    void ins1Click();
    void ProcessarClick();
    // "Ler" reads the book data of the year and the previous year's closing documents; "Gravar"
    // stores the book data of the year.
    void LoadSaveSpedDocs(const QString& mode);

    // The values of the form as a generation reads them.
    statutory::EcdParams params() const;
};
