#pragma once

#include "journal/EntryMaintenance.h"
#include "journal/PostedDocumentForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Manutenção de Lançamentos Contábeis": the lines of a posted document listed; a double click opens
// one in the update panel, where it is deleted or altered with the balances kept in step.
class TT_Exclusao2 : public journal::PostedDocumentForm
{
    Q_OBJECT

public:
    explicit TT_Exclusao2(QWidget* parent = nullptr);

    // The update panel.
    QGroupBox* pagina2 = nullptr;
    TTextEdit* con_a = nullptr;
    QLabel* des_con_a = nullptr;
    QLabel* des_con2_a = nullptr;
    QRadioButton* deb_a = nullptr;
    QRadioButton* cre_a = nullptr;
    TCurrencyEdit* val_a = nullptr;
    TTextEdit* ccu_a = nullptr;
    QLineEdit* his_a = nullptr;
    QLineEdit* his_a2 = nullptr;
    QLineEdit* his_a3 = nullptr;
    TTextEdit* con_n = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLabel* des_con_n = nullptr;
    QLabel* des_con2_n = nullptr;
    QRadioButton* deb_n = nullptr;
    QRadioButton* cre_n = nullptr;
    TCurrencyEdit* val_n = nullptr;
    TTextEdit* ccu_n = nullptr;
    QLineEdit* his_n = nullptr;
    QLineEdit* his_n2 = nullptr;
    QLineEdit* his_n3 = nullptr;
    QLabel* sequencial = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Alterar = nullptr;

    void FormActivate() override;
    void LancaDblClick();
    void SpeedButton1Click();
    void con_nExit();
    void BitBtn1Click();
    void ExcluirClick();
    void AlterarClick();
    void LimparClick() override;

protected:
    QString sideText(journal::Side side) const override;
    QString historyText(const journal::ListedLine& line) const override;

private:
    void buildPanel();
    void closePanel();
    // Places the update panel where it fits the form, growing the form within the screen.
    void placePanel();
    journal::Side oldSide() const;
    journal::Side newSide() const;
    journal::ReversalContext context() const;
    // The listed line the panel holds in m_document, or -1.
    qsizetype listedIndex() const;
    journal::StoredLineKey openLine() const;

    int m_openRow = -1; // the grid row shown in the update panel
};
