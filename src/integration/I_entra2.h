#pragma once

#include "integration/EntriesBookIntegration.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QPushButton;
class QShowEvent;
class TCurrencyEdit;
class TDataEdit;
class TTextEdit;
class TXStringGrid;

namespace registers {
class CompanyBranchSelector;
}

// "Integração de Entradas de NF no Estoque => Livro de Entrada": the stock module's incoming
// invoices of a period and warehouse copied into the entries book under one recording date, one
// row per invoice, with a text listing of what was written. No journal document, link or flag.
// Long-lived, shown from the menu without being modal, above the other windows.
class TT_i_entra2 : public QWidget
{
    Q_OBJECT

public:
    explicit TT_i_entra2(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QGroupBox* identificacao = nullptr;
    TDataEdit* dat = nullptr;
    QComboBox* modelo = nullptr;
    TTextEdit* pco = nullptr;
    TCurrencyEdit* deb = nullptr; // "Valor Total:"
    TCurrencyEdit* cre = nullptr; // "Quantidade de NF:"
    QGroupBox* origem = nullptr;
    QComboBox* empresa_origem = nullptr;
    QComboBox* todos_os_almox = nullptr;
    TDataEdit* d1 = nullptr;
    TDataEdit* d2 = nullptr;
    TXStringGrid* Lanca = nullptr;
    QPushButton* Procurar = nullptr;
    QPushButton* Integrar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;
    QPushButton* Imprimir = nullptr;

    // The lists, and on the first showing only the origin company and its warehouses: a restore
    // from minimised keeps what the user chose.
    void FormActivate();
    void empresa_origemClick();
    void datExit(TDataEdit* left);
    void ProcurarClick();
    void IntegrarClick();
    void ImprimirClick();
    void LimparClick();

    // The invoices the grid shows, in grid order from row 1.
    const QList<integration::EntriesBookInvoice>& invoices() const { return m_invoices; }
    // The spool file of the listing.
    static QString listingPath();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearGrid();
    void showInvoices();

    registers::CompanyBranchSelector* m_selector = nullptr;
    QList<integration::EntriesBookInvoice> m_invoices;
    QDate m_searchedDate; // the recording date the grid was searched for: its duplicate guard's
    bool m_shown = false;
};
