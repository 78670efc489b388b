#pragma once

#include "registers/FormBehaviour.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class TDataEdit;

// The register of the SPED referential chart. The accounts register creates it for one modal
// showing and frees it when it closes.
class TT_cad_sped : public QDialog
{
    Q_OBJECT

public:
    explicit TT_cad_sped(QWidget* parent = nullptr);
    ~TT_cad_sped() override;

    QLineEdit* Ecodi = nullptr; // masked "9.99.99.99.99.99.99", dots kept in the text
    QLineEdit* Edesc = nullptr;
    TDataEdit* Inicio = nullptr;    // first day of validity
    TDataEdit* Final = nullptr;     // last day of validity
    QPushButton* BitBtn2 = nullptr; // the referential lookup
    QPushButton* Incluir = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    // The code as the mask shows it, blanks where nothing was typed.
    QString maskedCode() const;
    // The normalised code of the last exit of the code field; the writes use it.
    const QString& currentCode() const { return m_currentCode; }

    void EcodiExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void BitBtn2Click();
    void SairClick();
    void FormCloseQuery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_currentCode;
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
};
