#pragma once

#include "registers/FormBehaviour.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <memory>

class TTextEdit;

// The register of the standard histories, shared by all companies. One instance lives for the
// whole run; closing it empties its fields.
class TT_his : public QWidget
{
    Q_OBJECT

public:
    explicit TT_his(QWidget* parent = nullptr);
    ~TT_his() override;

    TTextEdit* Ecodi = nullptr;
    QLineEdit* Edesc = nullptr;  // debit text
    QLineEdit* Edesc2 = nullptr; // credit text
    QGroupBox* Complemento = nullptr;
    QRadioButton* ComplementoSim = nullptr; // position 0
    QRadioButton* ComplementoNao = nullptr; // position 1
    QLabel* Marcadores = nullptr;           // the markers the integrations replace
    QPushButton* BitBtn2 = nullptr;         // the history lookup
    QPushButton* Incluir = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void EcodiExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void BitBtn2Click();
    void SairClick();
    void FormCloseQuery();

    // H_CP as the choice gives it: the position of the chosen item as text.
    QString complementValue() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showComplement(const QString& stored);

    QButtonGroup* m_complement = nullptr;
    // A stored H_CP other than "0" or "1" (written by other means) selects neither item and is
    // written back unchanged unless the user chooses one.
    QString m_unknownComplement;
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
};
