#pragma once

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "journal/JournalEntryRules.h"
#include "journal/ReverseJournalDocument.h"

#include <QDate>
#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace registers {
class CompanyBranchSelector;
}

namespace journal {

// What the deletion and the maintenance forms share: the company and branch, the identification of
// a posted document of an open month, its lines in a grid with their totals, and the key of the
// document listed.
class PostedDocumentForm : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        ColNumber = 0,
        ColAccount,
        ColDescription,
        ColAmount,
        ColSide,
        ColHistory,
        ColCostCentre,
        ColClassifier,
        ColumnCount
    };
    static constexpr int InitialRows = 18;

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QGroupBox* g0 = nullptr;
    TDataEdit* D_DAT = nullptr;
    TTextEdit* D_LAN = nullptr;
    QPushButton* bot_doc = nullptr;
    TTextEdit* D_LOT = nullptr;
    TTextEdit* pco = nullptr;
    TCurrencyEdit* ValDeb = nullptr;
    TCurrencyEdit* ValCre = nullptr;
    TCurrencyEdit* ValDif = nullptr;
    TXStringGrid* Lanca = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    virtual void FormActivate();
    void D_DATExit();
    void D_LANExit();
    void D_LOTExit();
    void bot_docClick();
    virtual void LimparClick();
    void SairClick();
    void todas_as_empresasClick();
    void todas_as_filiaisClick();

    // The date as typed, or nothing while it is blank or not a date.
    std::optional<QDate> documentDate() const;
    // The key of the document listed, until the form is cleared.
    const std::optional<PostedDocumentKey>& listedKey() const { return m_key; }
    int lineCount() const;

protected:
    struct Captions
    {
        QString numberLabel;   // the caption of D_LAN
        QString monthNotFound; // the form's text for a month that does not exist
        QString lookupLetter;  // LookupOrigin of the document lookup
        bool relistReplaces;   // leaving the identification lists again over a listed document
    };
    PostedDocumentForm(const QString& name, const QString& title, Captions captions, QWidget* parent);

    // A row between the grid and the buttons; a button before Limpar and Sair.
    void addRow(QWidget* widget);
    void addButton(QPushButton* button);
    // The grid cells of a line that differ between the two forms.
    virtual QString sideText(Side side) const = 0;
    virtual QString historyText(const ListedLine& line) const = 0;
    // After a document was listed into the grid.
    virtual void listed() { }

    void listDocument();
    void clearGrid();
    void fillRow(int row, const ListedLine& line);
    void showTotals();
    bool isLine(int row) const;

    DocumentTotals m_totals;
    std::optional<PostedDocumentKey> m_key;
    ListedDocument m_document; // header values of the document listed
    QString m_plan;            // the year's plan when the document was listed
    registers::CompanyBranchSelector* m_selector = nullptr;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Captions m_captions;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace journal
