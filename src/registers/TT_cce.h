#pragma once

#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

class TTextEdit;

// The register of the current company's cost centres. One instance lives for the whole run;
// closing it empties its fields.
class TT_cce : public QWidget
{
    Q_OBJECT

public:
    explicit TT_cce(QWidget* parent = nullptr);
    ~TT_cce() override;

    QComboBox* todas_as_empresas = nullptr;
    TTextEdit* Ecodi = nullptr;
    QLineEdit* Edesc = nullptr;
    QPushButton* BitBtn2 = nullptr; // the cost-centre lookup
    QPushButton* Incluir = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void todas_as_empresasClick();
    void EcodiExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void BitBtn2Click();
    void SairClick();
    void FormCloseQuery();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool requiredFieldsFilled();

    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
    registers::CompanyBranchSelector* m_selector = nullptr;
};
