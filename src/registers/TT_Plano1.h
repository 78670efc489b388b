#pragma once

#include "registers/FormBehaviour.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

class TTextEdit;

// The register of chart plans. One instance lives for the whole run and keeps its fields between
// showings; closing it empties them.
class TT_Plano1 : public QWidget
{
    Q_OBJECT

public:
    explicit TT_Plano1(QWidget* parent = nullptr);
    ~TT_Plano1() override;

    TTextEdit* Ecodi = nullptr;
    QLineEdit* Edesc = nullptr;
    QPushButton* BitBtn2 = nullptr; // the plan lookup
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
};
