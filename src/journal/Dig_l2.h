#pragma once

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"

#include <QDate>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace journal {
struct EntryPair;
}
namespace registers {
class CompanyBranchSelector;
}

// "Digitação de Documentos - Partida Simples": each row is one debit account, one credit account,
// one amount and one history; saving turns every new row into a debit and a credit line of the same
// document, each naming the other's account as its counterpart.
class TT_Digl2 : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        ColNumber = 0,
        ColDebit,
        ColCredit,
        ColAmount,
        ColHistory,
        ColDebitClassifier,
        ColCreditClassifier,
        ColumnCount
    };
    static constexpr int InitialRows = 12;
    // The letters this form puts into LookupOrigin for the account, history and document lookups.
    static inline const QString DebitLookupLetter = QStringLiteral("F");
    static inline const QString CreditLookupLetter = QStringLiteral("G");
    static inline const QString HistoryLookupLetter = QStringLiteral("H");
    static inline const QString DocumentLookupLetter = QStringLiteral("D");

    explicit TT_Digl2(QWidget* parent = nullptr);
    ~TT_Digl2() override;

    QComboBox* todas_as_empresas = nullptr;
    TDataEdit* dat = nullptr;
    TTextEdit* doc = nullptr;
    TTextEdit* lote = nullptr;
    TTextEdit* pco = nullptr;
    QPushButton* bot_doc = nullptr;
    TTextEdit* deb = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* des_deb = nullptr;
    TTextEdit* cre = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* des_cre = nullptr;
    TCurrencyEdit* val = nullptr;
    TTextEdit* his = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLineEdit* his1 = nullptr;
    QLineEdit* his2 = nullptr;
    QLineEdit* his3 = nullptr;
    QLabel* titulo = nullptr;
    TXStringGrid* Lanca = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void datExit();
    void docExit();
    void debExit();
    void creExit();
    void hisExit();
    void his1Enter();
    void IncluirClick();
    void FecharClick();
    void LimparClick();
    void SairClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void bot_docClick();
    void todas_as_empresasClick();
    bool FormCloseQuery();

    // The document date as typed, or nothing while the field is blank or not a date.
    std::optional<QDate> documentDate() const;
    // Rows holding a pair (column 0 not empty), and whether the row was loaded from the database.
    bool isPair(int row) const;
    bool isStored(int row) const;
    int pairCount() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void LoadJournalDocument();
    void accountExit(TTextEdit* code, QLabel* description);
    void putRow(int row, const journal::EntryPair& pair, bool stored);
    journal::EntryPair rowPair(int row) const;
    int firstFreeRow();

    registers::CompanyBranchSelector* m_selector = nullptr;
    // The date and number of the document whose pairs were loaded, until the form is cleared.
    struct LoadedKey
    {
        QDate date;
        QString number;
    };
    std::optional<LoadedKey> m_loaded;
};
