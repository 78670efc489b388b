#pragma once

#include "fiscal/BookDocumentForm.h"
#include "fiscal/EntryDocuments.h"

class QLabel;
class QTableWidget;
class TMaskEdit;

// "Cadastro de Documentos para Livro de Entradas": the entries-book documents typed by hand, by
// date, supplier and number, with their items.
class TT_livroe : public fiscal::BookDocumentForm
{
    Q_OBJECT

public:
    explicit TT_livroe(QWidget* parent = nullptr);

    TMaskEdit* cod = nullptr;       // ">c-9999;1; "
    QPushButton* BitBtn2 = nullptr; // "Consulta Fornecedores"
    QLabel* des_cod = nullptr;
    QLabel* cnpj = nullptr;
    QLabel* insc = nullptr;
    QLabel* esta = nullptr;
    TTextEdit* pco = nullptr;
    QTableWidget* DBGrid1 = nullptr; // documents of the date

    void FormActivate();
    // Loads the year, the documents of the date and the typed document.
    void numExit();
    // Messages only when the exit came from cod itself.
    void codExit(bool fromField);
    void DBGrid1DblClick();
    void BitBtn2Click();
    void SpeedButton1Click();

    // The key the form holds: company, date, normalised supplier and padded number.
    fiscal::EntryDocumentKey typedKey() const;

protected:
    bool checkDocument(bool inclusion) override;
    registers::RecordReads documentRecord() const override;
    void insertDocument(Connection& c) override;
    void updateDocument(Connection& c) override;
    void deleteDocument(Connection& c) override;
    void clearFields() override;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    fiscal::EntryDocument typedDocument() const;
    void showDocument(const fiscal::EntryDocument& d);
    bool supplierTyped() const;
    void clearDocumentList();

    QList<fiscal::EntryDocumentRow> m_rows;
};
