#pragma once

#include "integration/IntegrationFormCycle.h"
#include "integration/StockInvoicePreview.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class TCurrencyEdit;
class TTextEdit;
class TXStringGrid;

// "Integração de Entradas de NF no Estoque => Lançamentos Contábeis": the stock module's incoming
// invoices of a period and warehouse posted as one journal document (batch "ES"), each invoice
// flagged and linked, with an entries-book row per supplier line when the company's C_INTL is "S".
// Long-lived, shown from the menu without being modal, above the other windows.
class TT_i_entra : public QWidget
{
    Q_OBJECT

public:
    explicit TT_i_entra(QWidget* parent = nullptr);

    integration::IntegrationControls c; // dat, lot, doc, pco, d1, d2, the totals, the buttons, Lanca
    integration::IntegrationFormCycle* cycle = nullptr;

    QComboBox* modelo = nullptr;
    TTextEdit* fis = nullptr;
    QLabel* des_fis = nullptr;
    TCurrencyEdit* qtd = nullptr;
    QComboBox* empresa_origem = nullptr;
    QComboBox* todos_os_almox = nullptr;
    TTextEdit* conta = nullptr;
    QLabel* des_conta = nullptr;
    QLabel* cla_conta = nullptr;
    TTextEdit* conta2 = nullptr;
    QLabel* des_conta2 = nullptr;
    QLabel* cla_conta2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QGroupBox* historico = nullptr;
    QLineEdit* his = nullptr;
    QLineEdit* his2 = nullptr;
    QPushButton* agr1 = nullptr;
    QPushButton* agr2 = nullptr;
    TXStringGrid* Lanca2 = nullptr; // hidden: the last invoice's item-group amounts
    QPushButton* Imprimir0 = nullptr;
    QWidget* principal = nullptr; // everything above the buttons
    QFrame* tela_i = nullptr;     // the print choice, hidden
    QRadioButton* atual = nullptr;
    QRadioButton* ultimo = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The company parameters read at the last activation.
    const integration::StockInvoiceParameters& parameters() const { return m_parameters; }

    // firstShowing: the form is shown for the first time, so the origin company, its warehouses
    // and the default histories are loaded as well; later showings (a restore from minimised, the
    // menu again) keep what the user set.
    void FormActivate(bool firstShowing);
    void empresa_origemClick();
    void agr1Click(integration::StockGrouping level);
    void contaExit(TTextEdit* edit);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void fisExit();
    void Imprimir0Click();
    void ImprimirClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    integration::StockInvoicePreview buildPreview(Connection& connection, const integration::PreviewContext& context);
    void applyParameters();
    void clearOwnFields();
    void fillWorkTable(const QString& type);
    QWidget* buildLayout();

    integration::StockInvoiceParameters m_parameters;
    bool m_shown = false;
};
