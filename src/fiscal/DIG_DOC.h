#pragma once

#include "fiscal/MunicipalDocuments.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDataEdit;
class TTextEdit;
class TXStringGrid;

namespace registers {
class CompanyBranchSelector;
}

// "Emissão de Documentos Fiscais estabelecidos pelo Município": the service documents of the current
// company and branch, typed item by item and stored after their amounts agree with the items'; a
// stored document is shown read-only and may only be deleted.
class TT_dig_doc : public QDialog
{
    Q_OBJECT

public:
    static constexpr int OpeningRows = 13;
    static constexpr int ClearedRows = 4;

    explicit TT_dig_doc(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TDataEdit* dat = nullptr;
    TTextEdit* doc = nullptr;
    QComboBox* tip = nullptr;
    QComboBox* emi = nullptr;
    QComboBox* sit = nullptr;
    QComboBox* pag = nullptr;
    TCurrencyEdit* vbr = nullptr;
    TCurrencyEdit* vde = nullptr;
    TCurrencyEdit* vto = nullptr;
    TCurrencyEdit* bpi = nullptr;
    TCurrencyEdit* vpi = nullptr;
    TCurrencyEdit* bco = nullptr;
    TCurrencyEdit* vco = nullptr;
    TCurrencyEdit* vis = nullptr;
    QLineEdit* cod = nullptr;
    QLineEdit* des = nullptr;
    TCurrencyEdit* vlr1 = nullptr;
    TCurrencyEdit* vlr2 = nullptr;
    TCurrencyEdit* vlr3 = nullptr;
    QComboBox* pis1 = nullptr;
    TCurrencyEdit* pis2 = nullptr;
    TCurrencyEdit* pis3 = nullptr;
    TCurrencyEdit* pis4 = nullptr;
    QComboBox* cof1 = nullptr;
    TCurrencyEdit* cof2 = nullptr;
    TCurrencyEdit* cof3 = nullptr;
    TCurrencyEdit* cof4 = nullptr;
    TXStringGrid* Lanca = nullptr;
    QPushButton* Incluir = nullptr; // adds the item
    QPushButton* Fechar = nullptr;  // stores the document
    QPushButton* Excluir = nullptr; // "&Excluir Doc"
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    // Identifies the document of the date and number: stored (shown read-only) or new.
    void datExit();
    void vbrExit();
    void vlr1Exit();
    void pis2Exit();
    void cof2Exit();
    void codExit();
    void IncluirClick();
    void LancaDblClick();
    void FecharClick();
    void ExcluirClick();
    void LimparClick();
    void SairClick();

    // The items of the list, in order; each item's number is its row.
    const QList<fiscal::MunicipalItem>& items() const { return m_items; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    fiscal::MunicipalDocumentKey typedKey() const;
    fiscal::MunicipalDocument typedDocument() const;
    void showDocument(const fiscal::MunicipalDocument& d);
    // The list drawn again from the items, keeping at least the rows it has.
    void showItemList();
    void clearItemFields();
    void setStates(bool incluir, bool fechar, bool excluir);

    registers::CompanyBranchSelector* m_selector = nullptr;
    QList<fiscal::MunicipalItem> m_items;
    bool m_storedShown = false; // the list shows a stored document's items
};
