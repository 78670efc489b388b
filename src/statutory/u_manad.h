#pragma once

#include "statutory/StatutoryFrame.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class StatutoryFrame;
class TTextEdit;

namespace statutory {
struct ManadParams;
}

// "MANAD - Manual Normativo de Arquivos Digitais": the file of the social-security audit for the
// current company and branch and a period of whole months of one year.
class TManad : public StatutoryDialog
{
    Q_OBJECT

public:
    explicit TManad(QWidget* parent = nullptr);

    QComboBox* finalidade = nullptr;
    TTextEdit* c1 = nullptr; // cost-centre range: shown, never read
    TTextEdit* c2 = nullptr;
    QCheckBox* bl0 = nullptr;
    QCheckBox* bli = nullptr;
    QCheckBox* blk = nullptr;
    QCheckBox* bll = nullptr;
    QCheckBox* bl9 = nullptr;
    QProgressBar* status0 = nullptr;   // stages of the run
    QPlainTextEdit* eventos = nullptr; // the payroll events of the last run
    QPushButton* cancelar = nullptr;

    void FormActivate() override;
    // Processar is enabled while both dates, the municipality and the file name are filled.
    void com1Exit();
    void ProcessarClick();
    void cancelarClick();

    // The values of the form and the session as a run reads them.
    statutory::ManadParams params() const;

private:
    // The identity of the last activation that found the company's row.
    QString m_cnpj;
    QString m_uf;
};
