#pragma once

#include "integration/IntegrationFormCycle.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TCurrencyEdit;
class TTextEdit;

// "Reclassificação de Contas": one row of a grid integration's preview given another account,
// amount, history and (stock invoices) CFOP, or removed from the preview. Opened only by the
// double click on the preview grid, through the cycle's hand-over; it writes into the grid and
// totals of the opener handed over, nothing into the database. Long-lived.
class TT_reclass : public QDialog
{
    Q_OBJECT

public:
    explicit TT_reclass(QWidget* parent = nullptr);

    TTextEdit* con = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Consulta Conta Contábil"
    QLineEdit* cla = nullptr;
    QLineEdit* des = nullptr;
    QLineEdit* his = nullptr;
    TCurrencyEdit* val = nullptr;
    QLabel* dc = nullptr;
    QLineEdit* cfop = nullptr;
    QLabel* des_fis = nullptr;
    QComboBox* todas_as_empresas = nullptr;
    QPushButton* alterar = nullptr; // "&Reclassificação"
    QPushButton* Excluir = nullptr;
    QPushButton* BitBtn2 = nullptr; // "&Volta"

    // The opening: takes the hand-over and loads its row; an opening without one loads nothing.
    void FormActivate();
    void conExit();
    void cfopExit();
    void SpeedButton1Click();
    void alterarClick();
    void ExcluirClick();
    void BitBtn2Click();

    // The opening being served: the opener, its letter and the row, kept until the form closes.
    const std::optional<integration::ReclassHandOver>& handOver() const { return m_handOver; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableButtons(bool enabled);

    std::optional<integration::ReclassHandOver> m_handOver;
    std::optional<integration::ReclassColumns> m_columns;
};
