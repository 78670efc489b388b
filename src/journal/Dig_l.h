#pragma once

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "platform/Currency.h"

#include <QDate>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace registers {
class CompanyBranchSelector;
}

// "Digitação de Documentos": journal documents typed line by line, totalled as they grow, given
// counterparts, extended when a stored number is typed, and saved through the posting engine.
class TT_Digl : public QWidget
{
    Q_OBJECT

public:
    // The grid's columns.
    enum Column {
        ColNumber = 0,
        ColAccount,
        ColDescription,
        ColAmount,
        ColSide,
        ColHistory,
        ColCostCentre,
        ColClassifier,
        ColCounterpart,
        ColStoredMark,
        ColumnCount
    };
    static constexpr int InitialRows = 30;
    static inline const QString StoredMark = QStringLiteral("  .");

    explicit TT_Digl(QWidget* parent = nullptr);
    ~TT_Digl() override;

    // Header.
    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TDataEdit* D_DAT = nullptr;
    TTextEdit* D_LAN = nullptr;
    QPushButton* bot_doc = nullptr;
    TTextEdit* pco = nullptr;
    TTextEdit* D_LOT = nullptr;
    // Line.
    TTextEdit* D_CON = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Panel1 = nullptr;
    TCurrencyEdit* D_VAL = nullptr;
    QRadioButton* Deb = nullptr;
    QRadioButton* Cre = nullptr;
    TTextEdit* D_CCU = nullptr;
    QPushButton* BitBtn4 = nullptr;
    TTextEdit* D_CHI = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLineEdit* his = nullptr;
    QLineEdit* his2 = nullptr;
    QLineEdit* his3 = nullptr;
    TCurrencyEdit* ValDeb = nullptr;
    TCurrencyEdit* ValCre = nullptr;
    TCurrencyEdit* ValDif = nullptr;
    TXStringGrid* Lanca = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void D_DATExit();
    void D_LANExit();
    void D_LOTExit();
    void D_CONExit();
    void D_VALExit();
    void D_CCUExit();
    void D_CHIExit();
    void hisEnter();
    // typed: the user's own editing (textEdited), not text set by the form.
    void hisChange(QLineEdit* changed, bool typed);
    void hisExit();
    void IncluirClick();
    void LancaDblClick();
    void FecharClick();
    // Full clear when started by Fechar or Limpar, otherwise the line fields only.
    void LimparClick(QObject* sender);
    void SairClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void bot_docClick();
    void todas_as_empresasClick();
    void todas_as_filiaisClick();
    // FormCloseQuery: whether the form may close.
    bool FormCloseQuery();

    // The document date as typed, or nothing while the field is blank or not a date.
    std::optional<QDate> documentDate() const;
    // The rows that hold a line (column 0 not empty), and those without the stored mark.
    int lineCount() const;
    bool hasNewLines() const;
    const QString& rememberedClassifier() const { return m_classifier; }
    const QString& historyMemory() const { return m_historyMemory; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void LoadJournalDocument();
    void AssignCounterparts();
    void updateIncluir();
    void recomputeTotals();
    void setSideFocusPolicies();
    QList<int> lineRows() const;
    void clearLineFields();
    void fullClear();
    bool isLine(int row) const;
    bool isStored(int row) const;
    void clearRow(int row);

    registers::CompanyBranchSelector* m_selector = nullptr; // owned by the company list
    QString m_classifier;                                   // of the account last accepted by D_CON
    QString m_historyMemory;  // the history last left, or the standard history last loaded
    QString m_proposedNumber; // the number D_LAN received from NextDocumentNumber, while the user keeps it
};
