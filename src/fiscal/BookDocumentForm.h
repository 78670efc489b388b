#pragma once

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "fiscal/BookItems.h"
#include "fiscal/FiscalBookChecks.h"
#include "registers/FormBehaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <memory>

class QGroupBox;
class QPushButton;
class QTabWidget;
class TDataEdit;
class TXStringGrid;

namespace fiscal {

// The exit of a form's CFOP edit: CheckCfopCategory for the book, its messages shown in order, the
// description shown when the code passes; otherwise the edit is emptied and focused.
void CfopEditExit(QLineEdit* fis, QLabel* des_fis, Book book);

// What the entries and the exits register share: the document's identification, CFOP, account
// and values, the ICMS and IPI edits, the item edits with their grid, and the register's buttons
// and cycle. Each register lays the controls out and gives its key, its loading and its writes.
class BookDocumentForm : public QWidget
{
    Q_OBJECT

public:
    enum ItemColumn {
        ColCode,
        ColQuantity,
        ColUnitPrice,
        ColTotal,
        ColDiscount,
        ColIcmsBase,
        ColIcmsStBase,
        ColIcmsRate,
        ColIpi,
        ColDescription, // exits book only
    };
    static constexpr int ItemRows = 10;

    QComboBox* todas_as_empresas = nullptr;
    TDataEdit* dat = nullptr;
    TTextEdit* num = nullptr;
    QComboBox* modelo = nullptr;
    QLineEdit* ser = nullptr;
    TTextEdit* fis = nullptr;
    QLabel* des_fis = nullptr;
    TTextEdit* con = nullptr;
    QLabel* des_con = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Consulta Conta Contábil"
    TCurrencyEdit* val = nullptr;
    QLineEdit* obs = nullptr;
    QCheckBox* sit = nullptr;
    TCurrencyEdit* bdc = nullptr;
    TCurrencyEdit* ali = nullptr;
    TCurrencyEdit* imc = nullptr;
    TCurrencyEdit* ion = nullptr;
    TCurrencyEdit* outr = nullptr;
    TCurrencyEdit* reba = nullptr;
    TCurrencyEdit* bdc2 = nullptr;
    TCurrencyEdit* ali2 = nullptr;
    TCurrencyEdit* imc2 = nullptr;
    TCurrencyEdit* ion2 = nullptr;
    TCurrencyEdit* outr2 = nullptr;
    TCurrencyEdit* reba2 = nullptr;
    QTabWidget* paginas = nullptr; // "Geral" and "Itens"
    QLineEdit* Icod = nullptr;
    TCurrencyEdit* Iqtd = nullptr;
    TCurrencyEdit* Iuni = nullptr;
    TCurrencyEdit* Itot = nullptr;
    TCurrencyEdit* Ides = nullptr;
    TCurrencyEdit* Ibas = nullptr;
    TCurrencyEdit* Isub = nullptr;
    TCurrencyEdit* Iipi = nullptr;
    TCurrencyEdit* Iali = nullptr;
    QLineEdit* liti = nullptr; // item description, exits book only
    QComboBox* tri = nullptr;
    QPushButton* BitBtn1 = nullptr; // adds the typed item to the grid
    TXStringGrid* Lanca = nullptr;

    const registers::RegisterButtons& buttons() const { return m_cycle->buttons(); }

    // CheckCfopCategory for the form's book; its messages show whatever caused the exit.
    void fisExit();
    // The account in CurrentPlan. Messages only when the exit came from the field itself.
    void conExit(bool fromField);
    // imc (imc2) := base × rate / 100 when both are above zero.
    virtual void bdcExit();
    void bdc2Exit();
    void IqtdExit();
    void BitBtn1Click();
    // Takes the item under the cursor out of the grid; the rows below move up.
    void LancaDblClick();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void SairClick();

    // The items of the grid, each with the situation it was added or loaded with.
    QList<BookItem> gridItems() const;

protected:
    BookDocumentForm(Book book, QWidget* parent);

    // The register's own parts of the cycle.
    virtual bool checkDocument(bool inclusion) = 0;
    virtual void insertDocument(Connection& c) = 0;
    virtual void updateDocument(Connection& c) = 0;
    virtual void deleteDocument(Connection& c) = 0;
    // The stored document of the key the form holds, as the cycle reads it to see at write time
    // that it is still as loaded.
    virtual registers::RecordReads documentRecord() const = 0;
    // Empties the form's own fields; the shared ones are cleared by clearShared().
    virtual void clearFields() = 0;

    // The shared steps of FormActivate: the account's length from AccountCodeMask, the company list,
    // the focus on dat.
    void activateShared();

    // Layout helpers for the registers.
    QGroupBox* icmsGroup(const QString& creditCaption);
    QGroupBox* ipiGroup();
    QWidget* itemsPage();
    QLayout* buttonBar();

    // A framed read-only panel of the form.
    QLabel* makePanel(const char* name);

    // The fields both books' documents share, shown from a document and read back (the items
    // included). The ICMS amount is each book's own column, credited or debited, and the branch
    // the register's.
    template <typename Document> void showCommon(const Document& d);
    template <typename Document> void readCommon(Document& d) const;
    // Chooses the model whose code is the first two characters; none when no item has it.
    void selectModel(const QString& code);

    // Fills the grid from row 1, a row added for each item beyond the tenth; tri ends on the last
    // item's situation.
    void showItems(const QList<BookItem>& items);
    void clearItemGrid();
    void clearItemEdits();
    // The twelve tax edits and val back to zero.
    void zeroAmounts();
    // Every shared field as after LimparClick; the page "Geral" shown.
    void clearShared();
    // Shows the problem's message and focuses its control.
    void showProblem(const ExitDocumentProblem& problem);
    // Shows the message of an item without situation; false when there is one.
    bool itemsHaveSituations();

    Book m_book;
    registers::CompanyBranchSelector* m_selector = nullptr;
    std::unique_ptr<registers::RegisterFormCycle> m_cycle;

private:
    void showItemInRow(int row, const BookItem& item);
    QLineEdit* line(const char* name, int maxLength);
    TCurrencyEdit* money(const char* name);

    bool m_including = false;
};

template <typename Document> void BookDocumentForm::showCommon(const Document& d)
{
    selectModel(d.model);
    ser->setText(d.series);
    con->setText(d.account);
    fis->setText(d.cfop);
    val->setValue(d.value);
    bdc->setValue(d.icmsBase);
    ali->setValue(d.icmsRate);
    ion->setValue(d.icmsExempt);
    outr->setValue(d.icmsOther);
    reba->setValue(d.icmsBaseReduction);
    bdc2->setValue(d.ipiBase);
    ali2->setValue(d.ipiRate);
    imc2->setValue(d.ipiAmount);
    ion2->setValue(d.ipiExempt);
    outr2->setValue(d.ipiOther);
    reba2->setValue(d.ipiBaseReduction);
    obs->setText(d.observations);
    sit->setChecked(d.cancelled);
}

template <typename Document> void BookDocumentForm::readCommon(Document& d) const
{
    d.model = modelo->currentIndex() >= 0 ? modelo->currentText().left(2) : QString();
    d.series = ser->text();
    d.value = val->value();
    d.account = con->text();
    d.cfop = fis->text();
    d.icmsBase = bdc->value();
    d.icmsRate = ali->value();
    d.icmsExempt = ion->value();
    d.icmsOther = outr->value();
    d.observations = obs->text();
    d.cancelled = sit->isChecked();
    d.icmsBaseReduction = reba->value();
    d.ipiBase = bdc2->value();
    d.ipiRate = ali2->value();
    d.ipiAmount = imc2->value();
    d.ipiExempt = ion2->value();
    d.ipiOther = outr2->value();
    d.ipiBaseReduction = reba2->value();
    d.items = gridItems();
}

} // namespace fiscal
