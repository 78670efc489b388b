/*
 * Exercises the copy of stock invoices into the entries book, both through the form opened from
 * the menu and through the read and write functions beneath it. A search splits the invoices of a
 * period into those to copy and those the book already holds elsewhere; the run then writes the
 * first group with one claim a row, replacing what an earlier run wrote for the date. The tests
 * seed invoices and book rows, drive the date exits and the two buttons in that order, and compare
 * the tables and the recorded messages. One test needs no database and checks the printed listing
 * line by line.
 */
#include "StockInvoiceBooks.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "fiscal/EntryDocuments.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/EntriesBookIntegration.h"
#include "integration/I_entra2.h"
#include "integration/IntegrationForms.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testsupport;
using namespace testintegration;

namespace {

const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");

// Gives each test its own database, a session logged in on it and a recorder for the dialogs. The
// members are built in the order declared, so the session finds the database ready, and are
// destroyed in reverse.
class EntriesBookIntegration : public ::testing::Test
{
protected:
    // The company is switched last, once the books and the suppliers' accounts are in the tables,
    // so that the session works on the finished data.
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        // The suppliers' own accounts, as the stock module keeps them.
        c().exec(QStringLiteral("UPDATE ESTFORNE SET F_CC = '2101'"));
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Alfa's invoice of 1000.00 at a rate, CFOP "110" for the three-character case.
    void insertInvoice(const char* number, int rate, const char* cfop = "1102")
    {
        // The value is fixed, so the rate alone decides the tax a test expects: 18 gives 180.00
        // and 12 gives 120.00.
        StockInvoiceRow r = alfaInvoice(QString::fromLatin1(number), Currency::fromUnits(1000));
        r.rate = Currency::fromUnits(rate);
        r.cfop = QString::fromLatin1(cfop);
        insertStockInvoice(c(), r);
    }

    // Returns null when the menu item is missing or no form was opened, so callers assert on the
    // result before using it. The checks inside are EXPECTs because a fatal gtest assertion can't
    // be used in a function that returns a value.
    TT_i_entra2* openFromMenu()
    {
        integration::registerIntegrationForms();
        session.main().refreshMenuAvailability();
        QAction* item = session.main().menuAction(QStringLiteral("menu206"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        EXPECT_EQ(item->text(), QStringLiteral("Integração Entradas Estoque  ->  Livro de Entrada"));
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        auto* f = frame::instanceOf<TT_i_entra2>(QStringLiteral("TT_i_entra2"));
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }

    // Setting a text from code does not move the focus, so each exit handler is called by hand
    // right after its edit is filled. The recording date goes first; the period is the whole of
    // January 2024.
    static void typeDates(TT_i_entra2& f, const char* date = "20/01/2024")
    {
        f.dat->setText(QString::fromLatin1(date));
        f.datExit(f.dat);
        f.d1->setText(QStringLiteral("01/01/2024"));
        f.datExit(f.d1);
        f.d2->setText(QStringLiteral("31/01/2024"));
        f.datExit(f.d2);
    }
    // A failed ASSERT here returns from run only, not from the test that called it.
    void run(TT_i_entra2& f)
    {
        typeDates(f);
        ASSERT_TRUE(f.Procurar->isEnabled());
        f.Procurar->click();
        ASSERT_TRUE(f.Integrar->isEnabled());
        f.Integrar->click();
    }

    // A column name can't be bound as a parameter, so it is spliced into the statement and must be
    // a literal of the test. The number is put in the book's stored form first, and only rows
    // recorded on 20/01/2024 are looked at.
    QVariant bookValue(const char* column, const char* number)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM CTBENTRA WHERE E_EMP = '001' AND E_DAT = ? AND E_NUM = ?")
                              .arg(QString::fromLatin1(column)),
                          {sqlDate(QDate(2024, 1, 20)), fiscal::EntryDocumentNumber(QString::fromLatin1(number))});
    }
    qint64 count(const QString& sql) { return c().scalar(sql).toLongLong(); }

    // A row of the book (on 20/01/2024 unless told, of Beta unless told) that no run of this form wrote.
    void insertBookRow(const char* number,
                       const char* branch,
                       const char* journal,
                       QDate date = QDate(2024, 1, 20),
                       const QString& supplier = StockInvoiceBooks::kBeta)
    {
        // Writes the book row alone, without items and without a claim in CTBENTRA_INTEGRADAS. The
        // journal text ends up in E_DOC, which is what tells a typed row from a posted one.
        fiscal::EntryDocument d;
        d.key = {QStringLiteral("001"), date, supplier, QString::fromLatin1(number)};
        d.model = QStringLiteral("01");
        d.value = Currency::fromUnits(10);
        d.account = QStringLiteral("2101");
        d.branch = QString::fromLatin1(branch);
        Transaction tx(c());
        fiscal::InsertEntryBookRow(c(), d, QString::fromLatin1(journal));
        tx.commit();
    }

    // The period is always January 2024; only the recording date varies, since that date decides
    // which book rows count as held elsewhere.
    static integration::EntriesBookSearch searchFor(QDate date)
    {
        return {QStringLiteral("001"),
                QStringLiteral("001"),
                QDate(2024, 1, 1),
                QDate(2024, 1, 31),
                StockInvoiceBooks::kPlan,
                date};
    }
    // Always for branch "000", the branch whose rows the copy writes and replaces.
    static integration::EntriesBookRun runOn(QDate date, const char* model = "01")
    {
        return {QStringLiteral("001"), QStringLiteral("000"), date, QString::fromLatin1(model)};
    }
    // A run of the copy for the date that writes the one invoice of the search.
    void copyInvoice(const char* number, QDate date)
    {
        // Picks the invoice out of a real search, so that it carries whatever the search found in
        // the book about it.
        QList<integration::EntriesBookInvoice> one;
        for (const integration::EntriesBookInvoice& i :
             integration::ReadEntriesBookInvoices(c(), searchFor(date)).invoices)
            if (i.number == QLatin1String(number))
                one.append(i);
        // An unknown number, or one the search left out because the book already holds it, stops
        // here.
        ASSERT_EQ(one.size(), 1) << number;
        // An empty text means the rows were written; a refusal comes back as its message.
        ASSERT_EQ(integration::WriteEntriesBookRows(c(), runOn(date), one), QString()) << number;
    }

    // Every column of every row of one of the book's tables, one text a row; `order` is a literal.
    QStringList tableRows(const char* table, const char* order) { return testsupport::tableRows(c(), table, order); }
    // A snapshot of the three tables in a fixed order, so that two calls can be compared with a
    // plain equality to show that nothing was added, lost or altered.
    QStringList book()
    {
        return tableRows("CTBENTRA", "E_NUM, E_DAT, E_FIL") + tableRows("CTBENTRA_ITEM", "X_NUM, X_DAT, X_SEQ") +
            tableRows("CTBENTRA_INTEGRADAS", "E_NUM");
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// Alfa's invoice as typed in the entries register on 20/01/2024: 1000.00 at 12 % on a base of
// 1000.00, an observation and three items.
fiscal::EntryDocument typedAlfaInvoice(const char* number, const char* branch)
{
    fiscal::EntryDocument d;
    // The number as the book stores it, so that the document reads back equal.
    d.key = {QStringLiteral("001"),
             QDate(2024, 1, 20),
             StockInvoiceBooks::kAlfa,
             fiscal::EntryDocumentNumber(QString::fromLatin1(number))};
    d.model = QStringLiteral("55");
    d.series = QStringLiteral("1");
    d.supplierState = QStringLiteral("SP");
    d.value = Currency::fromUnits(1000);
    d.account = QStringLiteral("2101");
    d.cfop = QStringLiteral("2102");
    d.icmsBase = Currency::fromUnits(1000);
    d.icmsRate = Currency::fromUnits(12);
    d.icmsCredited = Currency::fromUnits(120);
    d.observations = QStringLiteral("CONFERIDA");
    d.branch = QString::fromLatin1(branch);
    // Item i has quantity i at 100.00, so the three totals are 100.00, 200.00 and 300.00. The
    // items differ from one another, which lets a comparison notice a swapped or lost one.
    for (int i = 1; i <= 3; ++i) {
        fiscal::EntryItem item;
        item.situation = 0;
        item.code = QStringLiteral("M%1").arg(i);
        item.quantity = Currency::fromUnits(i);
        item.unitPrice = Currency::fromUnits(100);
        item.total = Currency::fromUnits(100 * i);
        item.icmsBase = Currency::fromUnits(100 * i);
        item.icmsRate = Currency::fromUnits(12);
        d.items.append(item);
    }
    return d;
}

// The heading and the lines are joined by CR LF with none at the end, so an empty list would give
// the heading alone.
QString heldMessage(const QStringList& lines)
{
    return (QStringList {QStringLiteral("Estas NFs já estão no Livro de Entradas e ficaram fora da integração:")} +
            lines)
        .join(QStringLiteral("\r\n"));
}

// Three invoices of equal value at the rates 18, 12 and 0 go through the whole form, so that any
// difference between their book rows comes from the rate. The first also has a CFOP of three
// characters.
TEST_F(EntriesBookIntegration, TheRatesGiveTheirIcmsColumnsAndTheCodesTheirWidths)
{
    insertInvoice("123", 18, "110");
    insertInvoice("124", 12);
    insertInvoice("125", 0);
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Integração de Entradas de NF no Estoque => Livro de Entrada"));
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->Lanca->columnCount(), 14);
    EXPECT_EQ(f->Lanca->rowCount(), 18);
    EXPECT_EQ(f->modelo->count(), 21);
    EXPECT_EQ(f->todos_os_almox->count(), 2);
    typeDates(*f);
    f->Procurar->click();
    ASSERT_EQ(f->invoices().size(), 3);
    // The two total edits are used differently here: deb adds the values, 3 x 1000.00, while cre
    // shows how many invoices were found, 3.
    EXPECT_EQ(f->deb->value(), Currency::fromUnits(3000));
    EXPECT_EQ(f->cre->value(), Currency::fromUnits(3));
    // Cells are addressed by column, then row; row 0 is the heading, so row 1 is the first
    // invoice, 123.
    EXPECT_EQ(f->Lanca->cell(1, 1), QStringLiteral("2101"));
    EXPECT_EQ(f->Lanca->cell(4, 1), QStringLiteral("C"));
    EXPECT_EQ(f->Lanca->cell(3, 1), QStringLiteral("1000.00"));
    EXPECT_EQ(f->Lanca->cell(5, 1), QStringLiteral("123 FORNECEDORES"));
    f->Integrar->click();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();

    // Expected columns for a value of 1000.00. At 18 the base is the full value and the credit
    // 180.00; at 12 the credit of 120.00 is written but the base stays zero; at 0 there is
    // neither, and the whole value goes to the exempt column.
    const struct
    {
        const char* number;
        int base, amount, exempt;
    } cases[] = {{"123", 1000, 180, 0}, {"124", 0, 120, 0}, {"125", 0, 0, 1000}};
    for (const auto& k : cases) {
        EXPECT_EQ(Currency::fromVariant(bookValue("E_BDC", k.number)), Currency::fromUnits(k.base)) << k.number;
        EXPECT_EQ(Currency::fromVariant(bookValue("E_IMC", k.number)), Currency::fromUnits(k.amount)) << k.number;
        EXPECT_EQ(Currency::fromVariant(bookValue("E_ION", k.number)), Currency::fromUnits(k.exempt)) << k.number;
        EXPECT_EQ(bookValue("E_DOC", k.number).toString(), QStringLiteral("000")) << k.number;
        EXPECT_EQ(bookValue("E_CON", k.number).toString().trimmed(), QStringLiteral("2101")) << k.number;
    }
    // The book stores padded codes: the number fills ten characters and the CFOP four, so "110" is
    // found as "110 ".
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM = '123       ' AND E_FIS = '110 '")), 1);
    // The test chooses no model, so the row shows the form's own selection: the first two
    // characters of item 11.
    EXPECT_EQ(bookValue("E_ESP", "124").toString(), f->modelo->itemText(11).left(2));
    EXPECT_EQ(bookValue("E_EST", "124").toString(), QStringLiteral("SP"));
    // The run ends cleared, its listing written.
    EXPECT_TRUE(f->invoices().isEmpty());
    EXPECT_FALSE(f->Integrar->isEnabled());
    EXPECT_TRUE(QFile::exists(TT_i_entra2::listingPath()));
    f->close();
}

// Runs the copy twice with foreign rows added in between, then makes a third write fail halfway.
// The foreign rows differ from the copy's in what identifies them: the claim, the branch or the
// journal document.
TEST_F(EntriesBookIntegration, ASecondRunReplacesOnlyItsOwnRows)
{
    insertInvoice("123", 18);
    insertInvoice("124", 12);
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    run(*f);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 2);
    insertBookRow("900", "000", "000"); // typed in the register
    insertBookRow("901", "001", "000"); // another branch
    insertBookRow("902", "000", "005"); // a journal posting's
    run(*f);
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // The two copied rows were replaced, not doubled, and the three foreign ones stayed: 2 + 3 =
    // 5.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 5);
    // The foreign rows belong to the other supplier, so this counts the copy's rows alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_FOR = 'B-0001'")), 2);
    // Each replaced row's claim went with it and came back with the new one.
    const QString claims =
        QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS WHERE E_FOR = 'B-0001' AND E_DAT = ? "
                       "AND E_DOC = '000' AND E_FIL = '000'");
    EXPECT_EQ(c().scalar(claims, {sqlDate(QDate(2024, 1, 20))}).toInt(), 2);
    // Five book rows but two claims: the rows inserted by hand have none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS")), 2);

    // A failing insert leaves the book as it was, the deletions included.
    failWritesWhen(
        c(), QStringLiteral("CTBENTRA"), QStringLiteral("INSERT"), QStringLiteral("NEW.E_NUM = '124       '"));
    integration::EntriesBookRun r {
        QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 1, 20), QStringLiteral("01")};
    integration::EntriesBookSearch s {QStringLiteral("001"),
                                      QStringLiteral("001"),
                                      QDate(2024, 1, 1),
                                      QDate(2024, 1, 31),
                                      StockInvoiceBooks::kPlan,
                                      QDate(2024, 1, 20)};
    // Read again after the second run, so that the invoices match the book as it is now and the
    // write gets as far as the insert that fails.
    const QList<integration::EntriesBookInvoice> invoices = integration::ReadEntriesBookInvoices(c(), s).invoices;
    ASSERT_EQ(invoices.size(), 2);
    // A database failure is thrown, unlike a refusal, which is returned as a text. Whatever was
    // done for invoice 123 before the failure must be undone with it.
    EXPECT_ANY_THROW(integration::WriteEntriesBookRows(c(), r, invoices));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 5);
    EXPECT_EQ(c().scalar(claims, {sqlDate(QDate(2024, 1, 20))}).toInt(), 2);
    f->close();
}

// The book may hold an invoice through a journal posting or through typing, on the recording date
// or on another. Each case keeps the invoice out of the grid and gets its own wording in the
// message.
TEST_F(EntriesBookIntegration, AnInvoiceTheBookHoldsElsewhereIsNotListed)
{
    insertInvoice("123", 18);
    insertInvoice("124", 12);
    insertInvoice("125", 0);
    // 123 from a journal posting on the date, 124 typed on another date.
    {
        fiscal::EntryDocument d;
        d.key = {QStringLiteral("001"), QDate(2024, 1, 20), StockInvoiceBooks::kAlfa, QStringLiteral("123")};
        d.model = QStringLiteral("01");
        d.branch = QStringLiteral("000");
        Transaction tx(c());
        // The document "004" makes this a posting's row; it appears again in the expected message.
        fiscal::InsertEntryBookRow(c(), d, QStringLiteral("004"));
        // The same document is reused with a new key, so the second row differs from the first in
        // date, number and journal document only.
        d.key = {QStringLiteral("001"), QDate(2024, 1, 9), StockInvoiceBooks::kAlfa, QStringLiteral("124")};
        fiscal::InsertEntryBookRow(c(), d, fiscal::kNoJournalDocument);
        tx.commit();
    }
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeDates(*f);
    f->Procurar->click();
    ASSERT_EQ(f->invoices().size(), 1);
    EXPECT_EQ(f->invoices().first().number, QStringLiteral("125"));
    // Both are listed as left out, each with the row that holds it; the search has no order.
    ASSERT_EQ(rec->texts().size(), 1);
    // Sorting starts after the first line, which is the heading and must stay on top.
    QStringList listed = rec->texts().first().split(QStringLiteral("\r\n"));
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(
        listed.join(QStringLiteral("\r\n")),
        heldMessage({QStringLiteral("NF 123 do fornecedor B-0001, data 20/01/2024: integrada no documento Nº 004"),
                     QStringLiteral("NF 124 do fornecedor B-0001, data 09/01/2024: digitada ou importada no livro")}));
    f->Integrar->click();
    // The two rows already held plus the one copied for 125.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 3);
    // The posting's row for 123 still carries its own document, so the run did not take it over.
    EXPECT_EQ(bookValue("E_DOC", "123").toString(), QStringLiteral("004"));
    f->close();
}

// Only a missing year or a year without a plan turns the date down. A refused date is emptied and
// leaves the search disabled.
TEST_F(EntriesBookIntegration, TheDateExitChecksTheYearAndItsPlanOnly)
{
    // Changes the status of January 2024 before the form opens; the first case still expects a
    // date in that month to be accepted, so the exit does not depend on it.
    c().exec(QStringLiteral("UPDATE CTBMESCO SET M_SIT = 'FE' WHERE M_EMP = '001' AND M_ANO = 2024 AND M_MES = 1"));
    // The year 2025 exists but its plan is blank, which gives the third message; 2023 has no year
    // at all and gives the second.
    insertYear(c(), {QStringLiteral("001"), 2025, QStringLiteral("   ")});
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    const struct
    {
        const char* date;
        QString message;
    } cases[] = {{"20/01/2024", {}},
                 {"20/01/2023", QStringLiteral("Exercício Contabil não encontrado.")},
                 {"20/01/2025", QStringLiteral("Plano de Contas não associado ao Exercício Contabil.")}};
    for (const auto& k : cases) {
        // Both the recorder and the form are reset, so that a message or date left by one case
        // can't satisfy the next.
        rec->clear();
        f->LimparClick();
        typeDates(*f, k.date);
        if (k.message.isEmpty()) {
            EXPECT_TRUE(rec->texts().isEmpty()) << k.date;
            EXPECT_EQ(f->pco->text(), StockInvoiceBooks::kPlan);
            EXPECT_TRUE(f->Procurar->isEnabled()) << k.date;
        } else {
            // value(0) yields an empty text when nothing was recorded, so a missing message fails
            // the comparison instead of reading past the list.
            EXPECT_EQ(rec->texts().value(0), k.message) << k.date;
            // The slashes are removed first because the edit may keep them as part of its mask
            // when the date is empty.
            EXPECT_TRUE(f->dat->text().remove(QLatin1Char('/')).trimmed().isEmpty()) << k.date;
            EXPECT_FALSE(f->Procurar->isEnabled()) << k.date;
        }
    }
    f->close();
}

// Checks the layout by absolute line index, so one line added or lost anywhere shifts all that
// follow. It uses a temporary directory and a fixed date and time, which keep the text the same on
// every run.
TEST(EntriesBookListing, SixtyLinesAPageWithItsHeadersAndTheTotal)
{
    QTemporaryDir dir;
    TextReportParams p;
    p.exeDir = dir.path();
    p.currentUser = QStringLiteral("TESTE");
    p.companyName = QStringLiteral("EMPRESA TESTE").leftJustified(40);
    p.printerCodes = QStringLiteral("#N");
    p.today = QDate(2024, 1, 20);
    QList<integration::EntriesBookInvoice> invoices;
    // 61 invoices are 56 for a full first page and 5 for the second, so the page break and the
    // closing block are both reached.
    for (int i = 1; i <= 61; ++i) {
        integration::EntriesBookInvoice v;
        v.account = QStringLiteral("2101");
        v.description = QStringLiteral("FORNECEDORES");
        v.number = QString::number(i);
        v.value = Currency::fromUnits(1000);
        invoices.append(v);
    }
    const QString path =
        integration::WriteEntriesBookListing(p, invoices, {"20/01/2024", "01/01/2024", "31/01/2024", QTime(10, 5, 7)});
    EXPECT_TRUE(path.endsWith(QStringLiteral("CTB_TESTE.338")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // Six opening lines, 56 rows, the form feed, six header lines, five rows and at least six
    // closing lines make 80; checked first because the indexes below go up to 79.
    ASSERT_GE(lines.size(), 6 + 56 + 1 + 6 + 5 + 6);
    EXPECT_EQ(lines[0], QStringLiteral("#N"));
    // The padded name of 40, 24 blanks and a text of 16 fill the 80 columns exactly.
    EXPECT_EQ(lines[1], (p.companyName + QString(24, QLatin1Char(' ')) + QStringLiteral("VALMORA SOFTWARE")).left(80));
    EXPECT_EQ(lines[2], QStringLiteral("CONTABILIDADE").leftJustified(70) + QStringLiteral("20/01/2024"));
    EXPECT_EQ(lines[3],
              QStringLiteral("INTEGRACAO ENTRADAS DE NF => LIVRO DE ENTRADA").leftJustified(72) +
                  QStringLiteral("Pag 0001"));
    EXPECT_EQ(lines[5], QString(80, QLatin1Char('-')));
    // The expected row is 80 columns wide: 6 for the account, 30 for the description, a blank, 28
    // for the history, a blank, 12 for the value and 2 for the side.
    const auto row = [](int i) {
        return QStringLiteral("2101  ") + QStringLiteral("FORNECEDORES").leftJustified(30) + QLatin1Char(' ') +
            (QString::number(i) + QStringLiteral(" FORNECEDORES")).leftJustified(28) + QLatin1Char(' ') +
            QStringLiteral("1000.00").rightJustified(12) + QStringLiteral(" C");
    };
    EXPECT_EQ(lines[6], row(1));
    EXPECT_EQ(lines[61], row(56)); // the last of page 1
    // Character 12 is the form feed, which stands on a line of its own between the pages.
    EXPECT_EQ(lines[62], QString(QChar(12)));
    // The second page has another header: the date moves up beside the company name, and the time
    // takes its place on the next line.
    EXPECT_EQ(lines[64], p.companyName + QString(30, QLatin1Char(' ')) + QStringLiteral("20/01/2024"));
    EXPECT_EQ(lines[65], QStringLiteral("CONTABILIDADE").leftJustified(72) + QStringLiteral("10:05:07"));
    EXPECT_EQ(lines[66].right(8), QStringLiteral("Pag 0002"));
    EXPECT_EQ(lines[69], row(57));
    EXPECT_EQ(lines[73], row(61));
    EXPECT_EQ(lines[74], QString(80, QLatin1Char('-')));
    EXPECT_EQ(lines[75], QStringLiteral("DATA DE LANCAMENTO...: 20/01/2024"));
    EXPECT_EQ(lines[76], QStringLiteral("PERIODO DE APURACAO..: 01/01/2024 ate 31/01/2024"));
    EXPECT_EQ(lines[77], QStringLiteral(" "));
    // 61 x 1000.00; the total has a thousands separator, which the values of the rows lack.
    EXPECT_EQ(lines[78], QStringLiteral("TOTAL................: ") + QStringLiteral("61,000.00").rightJustified(12));
    EXPECT_EQ(lines[79], QString(QChar(12)));
}

} // namespace

namespace {

// The grid left out what the book holds on other dates than the one searched: a recording date
// changed after Procurar clears the preview, and Integrar writes nothing until a new search.
TEST_F(EntriesBookIntegration, ARecordingDateChangedAfterTheSearchClearsThePreview)
{
    insertInvoice("123", 18);
    insertInvoice("124", 12);
    // 123 copied into the book on 25/01: left out of a search for the 20th, listed for the 25th.
    copyInvoice("123", QDate(2024, 1, 25));
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeDates(*f);
    f->Procurar->click();
    // Only 124 is listed: the copy of 123 stands under another date than the one searched.
    ASSERT_EQ(f->invoices().size(), 1);

    f->dat->setText(QStringLiteral("25/01/2024"));
    f->datExit(f->dat);
    EXPECT_TRUE(f->invoices().isEmpty());
    EXPECT_FALSE(f->Integrar->isEnabled());
    EXPECT_TRUE(f->Lanca->cell(integration::bookcol::Number, 1).isEmpty());
    EXPECT_TRUE(f->Procurar->isEnabled());
    // A click on a disabled button does nothing, so the handler is called directly to show that it
    // writes nothing either without a preview.
    f->IntegrarClick();
    // The one row is the copy of 123 made at the start.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 1);

    // A search for the 25th lists both; leaving the date as it was searched keeps the preview.
    f->Procurar->click();
    // For the 25th, the row of 123 is the copy's own for that date, so the invoice may be replaced
    // and is listed again beside 124.
    ASSERT_EQ(f->invoices().size(), 2);
    f->datExit(f->dat);
    EXPECT_EQ(f->invoices().size(), 2);
    EXPECT_TRUE(f->Integrar->isEnabled());
    f->close();
}

// Another desk puts an invoice of the preview into the book under another date after the search:
// the run is refused with a message naming it, and writes nothing.
TEST_F(EntriesBookIntegration, AnInvoiceBookedMeanwhileElsewhereRefusesTheRun)
{
    insertInvoice("123", 18);
    insertInvoice("124", 12);
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeDates(*f);
    f->Procurar->click();
    ASSERT_EQ(f->invoices().size(), 2);

    // Qt identifies database connections by name, so the second desk needs a name of its own to
    // get a separate session on the same database.
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    integration::EntriesBookRun elsewhere {
        QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 1, 22), QStringLiteral("01 - NOTA FISCAL")};
    // The last invoice of the preview is 124; it is written for the 22nd while the form still
    // holds its search for the 20th.
    ASSERT_TRUE(integration::WriteEntriesBookRows(other, elsewhere, {f->invoices().last()}).isEmpty());

    rec->clear();
    f->Integrar->click();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("A NF 124 do fornecedor B-0001")))
        << rec->texts().first().toStdString();
    // The other desk's row is alone in the book: 123, which nobody had touched, was not written
    // either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 1);
    EXPECT_EQ(Query::asDate(c().scalar(QStringLiteral("SELECT E_DAT FROM CTBENTRA"))), QDate(2024, 1, 22));
    f->close();
}

} // namespace

namespace {

// Showing the form again (a restore from minimised, the menu once more) keeps the origin company
// and warehouse the user chose; only the first showing selects the defaults.
TEST_F(EntriesBookIntegration, ShowingTheFormAgainKeepsTheChosenWarehouse)
{
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    // A second warehouse is needed, or the choice below could not differ from the first entry.
    ASSERT_GT(f->todos_os_almox->count(), 1);
    f->todos_os_almox->setCurrentIndex(1);
    const QString chosen = f->todos_os_almox->currentText();
    // Goes through both ways of showing the form again, restoring it from minimised and showing it
    // after a hide, before the choice is read back.
    f->showMinimized();
    f->showNormal();
    f->hide();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->todos_os_almox->currentText(), chosen);
    EXPECT_EQ(f->empresa_origem->currentText().left(3), QStringLiteral("001"));
    f->close();
}

} // namespace

namespace {

// Rows typed in the entries register on the recording date (one of another branch) are not the
// copy's: the run leaves them as typed, every column and item, lists their invoices as left out,
// and writes the other invoice.
TEST_F(EntriesBookIntegration, TypedRowsOfTheDateStayAsTypedAndTheirInvoicesAreListed)
{
    insertInvoice("123", 12);
    insertInvoice("124", 12);
    insertInvoice("125", 18);
    // These go in as whole documents with items, the way the register stores them, not as bare
    // book rows.
    fiscal::InsertEntryDocument(c(), typedAlfaInvoice("123", "000"));
    fiscal::InsertEntryDocument(c(), typedAlfaInvoice("124", "001"));
    const QStringList typed = book();
    // Two book rows and two times three items, and no claim: a typed document leaves none, and
    // that sets it apart from a copied one.
    ASSERT_EQ(typed.size(), 2 + 6);
    TT_i_entra2* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeDates(*f);
    f->Procurar->click();
    ASSERT_EQ(f->invoices().size(), 1);
    EXPECT_EQ(f->invoices().first().number, QStringLiteral("125"));
    ASSERT_EQ(rec->texts().size(), 1);
    QStringList listed = rec->texts().first().split(QStringLiteral("\r\n"));
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(
        listed.join(QStringLiteral("\r\n")),
        heldMessage({QStringLiteral("NF 123 do fornecedor B-0001, data 20/01/2024: digitada ou importada no livro"),
                     QStringLiteral("NF 124 do fornecedor B-0001, data 20/01/2024: digitada ou importada no livro")}));

    rec->clear();
    f->Integrar->click();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // Loads each document back and compares it whole, items included, with a freshly built one.
    for (const fiscal::EntryDocument& expected : {typedAlfaInvoice("123", "000"), typedAlfaInvoice("124", "001")})
        EXPECT_EQ(fiscal::LoadEntryDocument(c(), expected.key), expected) << expected.key.number.toStdString();
    // 125 written with its claim; without it the tables are as typed, to the last column.
    const QString copied = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE E_NUM = '125       ' AND E_DAT = ? AND "
                                          "E_DOC = '000' AND E_FIL = '000'");
    for (const char* table : {"CTBENTRA", "CTBENTRA_INTEGRADAS"})
        EXPECT_EQ(c().scalar(copied.arg(QString::fromLatin1(table)), {sqlDate(QDate(2024, 1, 20))}).toInt(), 1)
            << table;
    // Taking 125 out removes its claim as well as its row, which leaves the three tables
    // comparable with the snapshot taken before the run.
    fiscal::DeleteEntryDocument(
        c(), {QStringLiteral("001"), QDate(2024, 1, 20), StockInvoiceBooks::kAlfa, QStringLiteral("125")});
    EXPECT_EQ(book(), typed);
    f->close();
}

// A later run replaces the row an earlier run wrote for the date: one row with the invoice as it
// stands now and the model chosen now, one claim.
TEST_F(EntriesBookIntegration, ALaterRunReplacesTheRowAnEarlierRunWrote)
{
    insertInvoice("123", 12);
    copyInvoice("123", QDate(2024, 1, 20));
    // Changes the invoice at its source after the first copy, so that a row left over from that
    // copy would show the old value of 1000.00 and a credit of 120.00.
    c().exec(QStringLiteral("UPDATE ESTENTRA SET D_VAL = 1500, D_ICM = 18 WHERE D_DOC = '123'"));

    const integration::EntriesBookSelection again =
        integration::ReadEntriesBookInvoices(c(), searchFor(QDate(2024, 1, 20)));
    // A row written by an earlier run for the same date does not hold the invoice back; it is
    // counted in replacedRows instead.
    EXPECT_TRUE(again.held.isEmpty());
    ASSERT_EQ(again.invoices.size(), 1);
    EXPECT_EQ(again.invoices.first().replacedRows, 1);
    ASSERT_EQ(integration::WriteEntriesBookRows(c(), runOn(QDate(2024, 1, 20), "55"), again.invoices), QString());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")), 1);
    EXPECT_EQ(Currency::fromVariant(bookValue("E_VAL", "123")), Currency::fromUnits(1500));
    // The new rate of 18 brings the base with it, which a rate of 12 leaves at zero; the credit is
    // 18 % of 1500.00, that is 270.00.
    EXPECT_EQ(Currency::fromVariant(bookValue("E_BDC", "123")), Currency::fromUnits(1500));
    EXPECT_EQ(Currency::fromVariant(bookValue("E_IMC", "123")), Currency::fromUnits(270));
    EXPECT_EQ(bookValue("E_ESP", "123").toString(), QStringLiteral("55"));
    EXPECT_EQ(tableRows("CTBENTRA_INTEGRADAS", "E_NUM").size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS WHERE E_NUM = '123       ' AND "
                                   "E_DOC = '000'")),
              1);
}

// Another desk changes an invoice's rows between the search and the run: a stock posting's row and
// claim of the same date, a row typed in the register, or the copy's own row deleted there. The run
// deletes nothing of theirs, says which invoice changed, and writes nothing, the other invoice's
// row included.
TEST_F(EntriesBookIntegration, RowsChangedByAnotherDeskAfterTheSearchRefuseTheRun)
{
    insertInvoice("123", 12);
    insertInvoice("124", 18);
    // Two wordings: this one for an invoice that had no row at the search and has one now, the
    // next for an invoice whose copied row is no longer as the search found it.
    const QString booked = QStringLiteral("A NF 123 do fornecedor B-0001 foi lançada no Livro de Entradas depois do "
                                          "Procurar (em outra estação). Nada foi gravado: limpe a tela e repita a "
                                          "pesquisa.");
    const QString changed = QStringLiteral("A NF 123 do fornecedor B-0001 mudou no Livro de Entradas depois do "
                                           "Procurar (em outra estação). Nada foi gravado: limpe a tela e repita a "
                                           "pesquisa.");
    const fiscal::EntryDocumentKey key {
        QStringLiteral("001"), QDate(2024, 1, 20), StockInvoiceBooks::kAlfa, QStringLiteral("123")};
    const struct
    {
        const char* what;
        bool copiedBefore; // both invoices copied for the date before the search
        std::function<void(Connection&)> otherDesk;
        QString message;
    } cases[] = {
        {"a stock posting's row and claim",
         false,
         [&](Connection& other) {
             // The items are dropped because this stands for a posting, which writes the book row
             // and its claim only.
             fiscal::EntryDocument d = typedAlfaInvoice("123", "000");
             d.items.clear();
             Transaction tx(other);
             // The claim comes before the row, in one transaction. An empty result means that the
             // claim was granted; a value would mean that it was not.
             ASSERT_FALSE(fiscal::ClaimIntegratedEntry(other, d, QStringLiteral("005")).has_value());
             fiscal::InsertEntryBookRow(other, d, QStringLiteral("005"));
             tx.commit();
         },
         booked},
        {"a row typed in the register",
         false,
         [&](Connection& other) { fiscal::InsertEntryDocument(other, typedAlfaInvoice("123", "001")); },
         booked},
        {"the copy's row deleted in the register",
         true,
         [&](Connection& other) { fiscal::DeleteEntryDocument(other, key); },
         changed},
    };
    // One second connection serves every case; it must be open before the cases run, since each of
    // them writes through it.
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one database, so the book is emptied before each of them.
        for (const char* table : {"CTBENTRA", "CTBENTRA_ITEM", "CTBENTRA_INTEGRADAS"})
            c().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        if (k.copiedBefore) {
            copyInvoice("123", QDate(2024, 1, 20));
            copyInvoice("124", QDate(2024, 1, 20));
        }
        // The search must come before the other desk's change: the invoices keep what the book
        // held at this moment, and the write compares the book with that.
        const QList<integration::EntriesBookInvoice> found =
            integration::ReadEntriesBookInvoices(c(), searchFor(QDate(2024, 1, 20))).invoices;
        ASSERT_EQ(found.size(), 2);
        k.otherDesk(other);
        // Taken after the other desk's change and before the write, so equality afterwards means
        // that the refused run altered nothing, neither the other desk's rows nor those of 124.
        const QStringList meanwhile = book();
        EXPECT_EQ(integration::WriteEntriesBookRows(c(), runOn(QDate(2024, 1, 20)), found), k.message);
        EXPECT_EQ(book(), meanwhile);
        // A refusal returns normally, so it must also have ended its transaction; one left open
        // would carry over into the next case.
        EXPECT_FALSE(c().inTransaction());
    }
}

} // namespace
