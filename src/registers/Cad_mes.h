#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Mês Contábil": opens and closes the accounting months of an open fiscal year. Every opening
// first makes sure that each account of the year's plan has its balance row for the year in every
// branch, carrying the previous year's balance.
class TT_mes1 : public QWidget
{
    Q_OBJECT

public:
    explicit TT_mes1(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    TTextEdit* Ecodi = nullptr;
    QLabel* ano_sit = nullptr;
    TTextEdit* pco = nullptr;
    TTextEdit* mes = nullptr;
    QLabel* mes_sit = nullptr;
    QLabel* Panel2 = nullptr; // first day of the month
    QLabel* Panel3 = nullptr; // last day of the month
    QCheckBox* sds = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* Abrir = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void FormCloseQuery();
    void EcodiExit();
    void mesExit();
    // Sender Fechar closes the month; any other sender opens it.
    void FecharClick(QObject* Sender);
    void LimparClick();
    void SairClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    registers::CompanyBranchSelector* m_selector = nullptr;
};
