#pragma once

#include "journal/MonthRecalculation.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Recálculo de Contas Contábeis": rebuilds one month's debits and credits of the current branch
// from its journal lines, and lists the accounts the lines name that the chart or the balance
// table lacks.
class TT_recalc : public QDialog
{
    Q_OBJECT

public:
    explicit TT_recalc(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TTextEdit* Ecodi = nullptr;
    TTextEdit* mes = nullptr;
    TTextEdit* pco = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;
    QTabWidget* paginas = nullptr;
    QGroupBox* status = nullptr;
    QProgressBar* status1 = nullptr;
    QProgressBar* status2 = nullptr;
    QTextEdit* critica = nullptr;

    void FormActivate();
    void EcodiExit();
    void FecharClick();
    void LimparClick();
    void SairClick();

    bool isRunning() const { return m_running; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // What the recalculation tells the form as it goes: the caption names each step, the bars move
    // a few times a second and end at each step's exact count, and the window repaints meanwhile.
    journal::RecalculationProgress progressCallback();

    registers::CompanyBranchSelector* m_selector = nullptr;
    bool m_running = false;
};
