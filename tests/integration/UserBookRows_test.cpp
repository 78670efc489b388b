#include "StockInvoiceBooks.h"
#include "fiscal/FiscalFixture.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "fiscal/EntryDocuments.h"
#include "fiscal/c_livroe.h"
#include "frame/Generic.h"
#include "integration/EntriesBookIntegration.h"
#include "integration/I_entra.h"
#include "integration/IntegrationFormCycle.h"
#include "journal/Exc.h"
#include "platform/Dialogs.h"
#include "schema/EntriesBookRows.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

const QString kConfirmDeletion = QStringLiteral("Você Confirma a Exclusão ?");
const QString kChangedElsewhere = QStringLiteral("Este registro foi alterado em outra estação depois de carregado. "
                                                 "Nada foi gravado: carregue-o novamente.");

// What the user typed or corrected in the entries book against what the integrations write there:
// the entries-book copy, the stock posting and its deletion, and two desks on one register row.
class UserBookRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        c().exec(QStringLiteral("UPDATE ESTFORNE SET F_CC = '2101'"));
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    StockInvoiceRow insertInvoice(const char* number, int rate)
    {
        StockInvoiceRow r = alfaInvoice(QString::fromLatin1(number), Currency::fromUnits(1000));
        r.rate = Currency::fromUnits(rate);
        insertStockInvoice(c(), r);
        return r;
    }

    // One run of the entries-book copy for 20/01/2024 over January: the invoices it found and the
    // message of those it left out.
    integration::EntriesBookSelection copyRun()
    {
        const QDate date(2024, 1, 20);
        const integration::EntriesBookSelection found = integration::ReadEntriesBookInvoices(c(),
                                                                                             {QStringLiteral("001"),
                                                                                              QStringLiteral("001"),
                                                                                              QDate(2024, 1, 1),
                                                                                              QDate(2024, 1, 31),
                                                                                              StockInvoiceBooks::kPlan,
                                                                                              date});
        EXPECT_EQ(integration::WriteEntriesBookRows(
                      c(), {QStringLiteral("001"), QStringLiteral("000"), date, QStringLiteral("01")}, found.invoices),
                  QString());
        return found;
    }

    // The stock posting of January's invoices as one document of 15/01/2024, from its form.
    void postStockInvoices()
    {
        auto f = std::make_unique<TT_i_entra>();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->c.dat->setText(QStringLiteral("15/01/2024"));
        f->cycle->datExit(f->c.dat);
        f->c.d1->setText(QStringLiteral("01/01/2024"));
        f->cycle->datExit(f->c.d1);
        f->c.d2->setText(QStringLiteral("31/01/2024"));
        f->cycle->datExit(f->c.d2);
        for (const auto& [edit, code] : {std::pair {f->conta, "1201"}, std::pair {f->conta2, "2102"}}) {
            edit->setText(QString::fromLatin1(code));
            f->contaExit(edit);
        }
        ASSERT_TRUE(f->c.Procurar->isEnabled());
        f->c.Procurar->click();
        ASSERT_TRUE(f->c.Integrar->isEnabled());
        f->c.Integrar->click();
        ASSERT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    }

    std::unique_ptr<TT_livroe> openRegister()
    {
        auto f = std::make_unique<TT_livroe>();
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    // The register's key from the keyboard: date, Alfa, number.
    static void loadInRegister(TT_livroe& f, const char* date, const char* number)
    {
        typeAndLeave(f.dat, QString::fromLatin1(date), f.cod);
        typeAndLeave(f.cod, QStringLiteral("B0001"), f.num);
        typeAndLeave(f.num, QString::fromLatin1(number), f.ser);
    }
    static void addItem(TT_livroe& f, const char* code, const char* quantity)
    {
        typeAndLeave(f.Icod, QString::fromLatin1(code), f.Iqtd);
        typeAndLeave(f.Iqtd, QString::fromLatin1(quantity), f.Iuni);
        typeAndLeave(f.Iuni, QStringLiteral("100"), f.Ides);
        f.tri->setCurrentIndex(0);
        f.BitBtn1Click();
    }

    // The entries-book deletion of the stock posting's document 001 of 15/01/2024, from its form.
    void deleteDocument()
    {
        TT_Exclusao deletion;
        deletion.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&deletion));
        deletion.FormActivate();
        deletion.D_DAT->setText(QStringLiteral("15/01/2024"));
        deletion.D_DATExit();
        deletion.D_LAN->setText(QStringLiteral("001"));
        deletion.D_LOT->setText(QStringLiteral("ES"));
        deletion.D_LOTExit();
        ASSERT_TRUE(deletion.Fechar->isEnabled());
        deletion.Fechar->click();
    }

    QStringList tableRows(const char* table, const char* order) { return testsupport::tableRows(c(), table, order); }
    QStringList book()
    {
        return tableRows("CTBENTRA", "E_NUM, E_DAT, E_FIL") + tableRows("CTBENTRA_ITEM", "X_NUM, X_DAT, X_SEQ") +
            tableRows("CTBENTRA_INTEGRADAS", "E_NUM");
    }
    QStringList journalAndBook()
    {
        return tableRows("CTBDOCUM", "D_DOC") + tableRows("CTBLANC2", "L_DOC, L_SEQ, L_D_C") +
            tableRows("CTBSALD2", "S_CON, S_FIL") + tableRows("CTBDOCUM_INTEGRADOS", "CTB_DOC, T_DOC") +
            tableRows("ESTENTRA", "D_DOC, D_ALM") + book();
    }
    qint64 count(const QString& sql) { return c().scalar(sql).toLongLong(); }

    static fiscal::EntryDocumentKey key(QDate date, const char* number)
    {
        return {QStringLiteral("001"),
                date,
                StockInvoiceBooks::kAlfa,
                fiscal::EntryDocumentNumber(QString::fromLatin1(number))};
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// Invoice 124 at 12 % copied (base 0.00, no items), then completed in the register with its base,
// an observation and three items and saved with Alterar: the next copy of the date lists it as
// held and leaves the row as the user saved it, to the last column and item.
TEST_F(UserBookRows, ACopiedRowCorrectedInTheRegisterIsHeldByTheNextCopy)
{
    insertInvoice("124", 12);
    ASSERT_EQ(copyRun().invoices.size(), 1);
    ASSERT_EQ(fiscal::LoadEntryDocument(c(), key(QDate(2024, 1, 20), "124"))->icmsBase, Currency());

    std::unique_ptr<TT_livroe> f = openRegister();
    loadInRegister(*f, "20012024", "124");
    ASSERT_TRUE(f->buttons().Alterar->isEnabled());
    typeAndLeave(f->bdc, QStringLiteral("1000"), f->ali);
    typeAndLeave(f->obs, QStringLiteral("CONFERIDA"), f->con);
    for (const char* item : {"M1", "M2", "M3"})
        addItem(*f, item, "1");
    f->buttons().Alterar->click();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    const std::optional<fiscal::EntryDocument> saved = fiscal::LoadEntryDocument(c(), key(QDate(2024, 1, 20), "124"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->icmsBase, Currency::fromUnits(1000));
    EXPECT_EQ(saved->observations, QStringLiteral("CONFERIDA"));
    ASSERT_EQ(saved->items.size(), 3);
    const QStringList corrected = book();

    const integration::EntriesBookSelection again = copyRun();
    EXPECT_TRUE(again.invoices.isEmpty());
    EXPECT_EQ(integration::EntriesBookHeldMessage(again.held),
              QStringLiteral("Estas NFs já estão no Livro de Entradas e ficaram fora da integração:\r\n"
                             "NF 124 do fornecedor B-0001, data 20/01/2024: copiada do estoque e alterada no livro"));
    EXPECT_EQ(book(), corrected);
    EXPECT_EQ(fiscal::LoadEntryDocument(c(), key(QDate(2024, 1, 20), "124")), saved);
}

// A second desk types a row of the same invoice and date beside the copy's row (its Incluir racing
// the copy): the next copy replaces neither, lists the invoice as held, and the typed row stays with
// its items.
TEST_F(UserBookRows, ARowTypedBesideTheCopysRowOnAnotherDeskIsNeverDeleted)
{
    insertInvoice("124", 12);
    insertInvoice("125", 18);
    ASSERT_EQ(copyRun().invoices.size(), 2);
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    fiscal::EntryDocument typed = *fiscal::LoadEntryDocument(other, key(QDate(2024, 1, 20), "124"));
    typed.observations = QStringLiteral("MESA B");
    fiscal::EntryItem item;
    item.situation = 0;
    item.code = QStringLiteral("M1");
    item.quantity = Currency::fromUnits(1);
    item.total = Currency::fromUnits(1000);
    typed.items = {item};
    fiscal::InsertEntryDocument(other, typed);
    const QStringList both = tableRows("CTBENTRA", "E_NUM, E_OBS") + tableRows("CTBENTRA_ITEM", "X_NUM, X_SEQ");
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM = '124       '")), 2);

    const integration::EntriesBookSelection again = copyRun();
    ASSERT_EQ(again.invoices.size(), 1);
    EXPECT_EQ(again.invoices.first().number, QStringLiteral("125"));
    ASSERT_EQ(again.held.size(), 1);
    EXPECT_EQ(again.held.first().number, QStringLiteral("124"));
    // 124's two rows and the item exactly as they were; 125 written again.
    EXPECT_EQ(tableRows("CTBENTRA", "E_NUM, E_OBS") + tableRows("CTBENTRA_ITEM", "X_NUM, X_SEQ"), both);
}

// A stock posting's row completed in the register with two items: deleting the document is refused
// naming the invoice, and nothing of the document, its balances, links, flags or book rows changes.
// Once the user deleted that row in the register, the document goes with its book rows, and posting
// the invoice again writes it once, without the deleted row's items.
TEST_F(UserBookRows, APostedRowCorrectedInTheRegisterRefusesTheDeletionUntilTheUserDeletesIt)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
    const StockInvoiceRow invoice = insertInvoice("101", 12);
    postStockInvoices();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_DOC = '001'")), 1);

    {
        std::unique_ptr<TT_livroe> f = openRegister();
        loadInRegister(*f, "15012024", "101");
        ASSERT_TRUE(f->buttons().Alterar->isEnabled());
        addItem(*f, "M1", "4");
        addItem(*f, "M2", "6");
        f->buttons().Alterar->click();
        ASSERT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    }
    const QStringList corrected = journalAndBook();
    deleteDocument();
    EXPECT_EQ(
        rec->texts(),
        (QStringList {kConfirmDeletion,
                      QStringLiteral("O documento não foi excluído: estas NFs que ele lançou no Livro de Entradas "
                                     "foram alteradas no cadastro do livro depois da integração:\r\n"
                                     "NF 101 do fornecedor B-0001, data 15/01/2024\r\n"
                                     "Para excluir o documento, exclua antes essas NFs no cadastro do Livro de "
                                     "Entradas.")}));
    EXPECT_EQ(journalAndBook(), corrected);
    EXPECT_EQ(stockInvoiceFlag(c(), invoice), QStringLiteral("S"));
    EXPECT_FALSE(c().inTransaction());

    rec->clear();
    {
        std::unique_ptr<TT_livroe> f = openRegister();
        loadInRegister(*f, "15012024", "101");
        ASSERT_TRUE(f->buttons().Excluir->isEnabled());
        f->buttons().Excluir->click();
    }
    rec->clear();
    deleteDocument();
    EXPECT_EQ(rec->texts(), QStringList {kConfirmDeletion});
    for (const char* table : {"CTBDOCUM", "CTBLANC2", "CTBENTRA", "CTBENTRA_ITEM", "CTBENTRA_INTEGRADAS"})
        EXPECT_EQ(countRows(c(), QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(stockInvoiceFlag(c(), invoice), QStringLiteral("N"));

    rec->clear();
    postStockInvoices();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM = '101       '")), 1);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA_ITEM")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA_INTEGRADAS")), 1);
}

// A posted row nobody touched goes with the document's deletion, its claim with it; the invoice is
// pending again and the next posting writes it once.
TEST_F(UserBookRows, AnUntouchedPostedRowGoesWithItsDocumentAndIsWrittenOnceAgain)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
    const StockInvoiceRow invoice = insertInvoice("101", 12);
    postStockInvoices();
    const QStringList posted = book();
    ASSERT_EQ(posted.size(), 2); // the row and its claim
    deleteDocument();
    EXPECT_EQ(rec->texts(), QStringList {kConfirmDeletion});
    EXPECT_TRUE(book().isEmpty());
    EXPECT_EQ(stockInvoiceFlag(c(), invoice), QStringLiteral("N"));
    rec->clear();
    postStockInvoices();
    EXPECT_EQ(book(), posted);
}

// The rows the stock posting writes are what the schema upgrade rebuilds from their stock invoices
// and document, to the last column: an invoice with IPI, freight and a discount at 17.5 % and one
// without ICMS, under the company's choice of the amount in the other column.
TEST_F(UserBookRows, PostedRowsAreWhatTheUpgradeRebuildsFromTheirInvoices)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("S"));
    StockInvoiceRow taxed = alfaInvoice(QStringLiteral("101"), Currency::fromUnits(1000));
    taxed.rate = Currency::fromScaled(175, 1);
    taxed.ipi = Currency::fromUnits(50);
    taxed.freight = Currency::fromScaled(1025, 2);
    taxed.discount = Currency::fromUnits(5);
    insertStockInvoice(c(), taxed);
    insertInvoice("102", 0);
    postStockInvoices();
    Query q = c().query(QStringLiteral("SELECT * FROM CTBENTRA ORDER BY E_NUM"));
    QStringList rebuilt;
    while (q.next())
        if (schema::AsTheStockPostingWritesIt(c(), q))
            rebuilt << q.text(QStringLiteral("E_NUM")).trimmed();
    EXPECT_EQ(rebuilt, (QStringList {QStringLiteral("101"), QStringLiteral("102")}));
}

// Two desks on one entries-book document: desk B loaded it, desk A then added three items and an
// observation. Desk B's Alterar (a new CFOP only) and Excluir are refused with the message and the
// document stays desk A's, items included.
TEST_F(UserBookRows, TheRegistersAlterarAndExcluirRefuseADocumentChangedOnAnotherDesk)
{
    insertInvoice("124", 12);
    ASSERT_EQ(copyRun().invoices.size(), 1);
    std::unique_ptr<TT_livroe> f = openRegister();
    loadInRegister(*f, "20012024", "124");
    ASSERT_TRUE(f->buttons().Alterar->isEnabled());

    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    fiscal::EntryDocument deskA = *fiscal::LoadEntryDocument(other, key(QDate(2024, 1, 20), "124"));
    deskA.observations = QStringLiteral("MESA A");
    for (const char* code : {"M1", "M2", "M3"}) {
        fiscal::EntryItem item;
        item.situation = 0;
        item.code = QString::fromLatin1(code);
        item.quantity = Currency::fromUnits(1);
        item.total = Currency::fromUnits(100);
        deskA.items.append(item);
    }
    fiscal::UpdateEntryDocument(other, deskA);
    const QStringList afterA = book();

    insertCfop(
        c(),
        {QStringLiteral("2102"), QStringLiteral("COMPRA FORA DO ESTADO"), QStringLiteral("E"), QStringLiteral("S")});
    typeAndLeave(f->fis, QStringLiteral("2102"), f->obs);
    f->buttons().Alterar->click();
    EXPECT_EQ(rec->texts(), QStringList {kChangedElsewhere});
    rec->clear();
    f->buttons().Excluir->click();
    EXPECT_EQ(rec->texts(), (QStringList {kConfirmDeletion, kChangedElsewhere}));
    EXPECT_EQ(book(), afterA);
    EXPECT_EQ(fiscal::LoadEntryDocument(c(), key(QDate(2024, 1, 20), "124")), deskA);
    EXPECT_FALSE(c().inTransaction());
}

} // namespace
