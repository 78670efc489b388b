#pragma once

#include "fiscal/BookDocumentForm.h"
#include "fiscal/ExitDocuments.h"

class QLabel;
class TMaskEdit;

// "Cadastro de Documentos para Livro de Saídas": the exits-book documents typed by hand, by date
// and number, with the NF-e access key, the customer and the items with their descriptions.
class TT_livros : public fiscal::BookDocumentForm
{
    Q_OBJECT

public:
    explicit TT_livros(QWidget* parent = nullptr);

    TMaskEdit* cha = nullptr;       // eleven groups of four digits
    TMaskEdit* cli = nullptr;       // ">c-9999;1; "
    QPushButton* BitBtn2 = nullptr; // "Consulta Clientes"
    QLabel* des_cli = nullptr;
    QLabel* cnpj = nullptr;
    QLabel* insc_est = nullptr;
    QLabel* fis_jur = nullptr;
    QComboBox* esta = nullptr;

    void FormActivate();
    // The exit of dat, num and cha: the key checked, then the document of the date and number loaded.
    void numExit();
    void cliExit();
    // imc from base and rate, then reba := val − bdc in every case.
    void bdcExit() override;
    void BitBtn2Click();

    // The access key's 44 digits without the dots.
    QString accessKey() const;
    fiscal::ExitDocumentKey typedKey() const;

protected:
    bool checkDocument(bool inclusion) override;
    registers::RecordReads documentRecord() const override;
    void insertDocument(Connection& c) override;
    void updateDocument(Connection& c) override;
    void deleteDocument(Connection& c) override;
    void clearFields() override;

    void showEvent(QShowEvent* event) override;

private:
    // CheckAccessKey with its message, focus and filling of model, series and number.
    bool checkAccessKey();
    fiscal::ExitDocument typedDocument() const;
    void showDocument(const fiscal::ExitDocument& d);
};
