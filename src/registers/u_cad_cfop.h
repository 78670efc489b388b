#pragma once

#include "registers/FormBehaviour.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTextEdit;

// "CFOP": the description, direction, ICMS flag and equivalent code of the opposite direction of
// the CFOP codes that PRONATUR already holds. It alters only; it neither includes nor deletes.
class TT_cfop : public QDialog
{
    Q_OBJECT

public:
    explicit TT_cfop(QWidget* parent = nullptr);
    ~TT_cfop() override;

    TTextEdit* c_cod = nullptr;
    QPushButton* help = nullptr; // "Consulta CFOP", which opens nothing
    QLineEdit* c_des = nullptr;
    QComboBox* c_tip = nullptr; // "Entrada", "Saída"
    QCheckBox* c_icm = nullptr;
    QComboBox* c_equ = nullptr; // the codes of the opposite direction
    QLabel* c_equ0 = nullptr;
    // Every entry code and every exit code, as "code description", read at the first activation.
    QStringList entradas;
    QStringList saidas;

    const registers::RegisterButtons& buttons() const { return m_cycle->buttons(); }

    void FormActivate();
    void c_tipChange();
    void c_codExit();
    void AlterarClick();
    void LimparClick();
    void SairClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
};
