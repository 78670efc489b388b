#pragma once

#include "integration/IntegrationFormCycle.h"
#include "integration/PayablesPreview.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QCloseEvent;
class QEvent;
class QLineEdit;
class QShowEvent;
class QTabWidget;
class QToolButton;

// "Integração do Contas a Pagar (Financeiro)": the movements of the payables and financial module
// over a period posted as one journal document, on the cycle of the grid integrations. Long-lived:
// its fields keep their values between showings; closing clears the grid.
class TT_i_saida : public QWidget
{
    Q_OBJECT

public:
    explicit TT_i_saida(QWidget* parent = nullptr);

    integration::IntegrationControls c;
    integration::IntegrationFormCycle* cycle = nullptr;
    QCheckBox* evento1; // "Receitas"
    QCheckBox* evento2; // "Provisões"
    QCheckBox* evento3; // "Pagtos C/Provisões"
    QCheckBox* evento4; // "Pagtos S/Provisões"
    QCheckBox* evento5; // "Transferências"
    QTabWidget* historicos;
    // his1/his2 receipts, his3/his4 provisions, his5/his6 payments, his7/his8 transfers (debit, credit).
    std::array<QLineEdit*, 8> his {};
    QToolButton* SpeedButton3; // "Receitas": letter "D"
    QToolButton* SpeedButton1; // "Provisões": "E"
    QToolButton* SpeedButton2; // "Pagamentos": "F"
    QToolButton* SpeedButton4; // "Transferências": "G"

    // Opening from the menu: activation, then the company's default histories.
    void FormShow();
    void FormActivate();
    // The default templates of the company, kind by kind; a kind whose column names no history keeps
    // its two texts.
    void LoadDefaultHistories();
    // The printed preview: the work table refilled for the company, then the report previewed.
    void ImprimirClick();

    // The builder's request from the fields as they stand.
    integration::PayablesRequest payablesRequest(const integration::PreviewContext& context) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openHistoryLookup(const QString& letter);
};

namespace integration {
// The form, the payables answers of the history lookup and the report behind Imprimir.
void registerPayablesForm();
} // namespace integration
