/*
 * Tests the reclassification of one preview row, from the double click on an opener's grid to the
 * posted document. Each test inserts movements or invoices, runs the search, and lets
 * ReclassForm::openOn run a step that edits the fields and presses a button. The checks then read
 * the opener's grid and totals, and in some tests the posted lines and flags in the database. Cash
 * letters and the stock letter have a fixture each, because they need different books. A search
 * has to come before openOn, which needs a loaded row to click.
 */
#include "CashBooks.h"
#include "CashTestForm.h"
#include "ReclassForm.h"
#include "StockInvoiceBooks.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/I_entra.h"
#include "integration/IntegrationForms.h"
#include "integration/u_reclass.h"
#include "platform/Dialogs.h"
#include "registers/LookupAnswers.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

// Fixture over the cash books, logged in to company "001". The members depend on their order:
// session is built on db, and reclass is declared last, so it leaves the form registry while the
// session and the database still exist.
class Reclassification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildCashBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Returns a form that has already searched January 2024, so its grid is filled from whatever
    // the test inserted beforehand. Movements inserted after this call need another search to
    // appear.
    std::unique_ptr<CashTestForm> openForm(const integration::IntegrationVariant& v, const char* letter)
    {
        auto form = std::make_unique<CashTestForm>(v, nullptr, QString::fromLatin1(letter));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->typeDocument(QStringLiteral("15/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
        form->cycle->ProcurarClick();
        return form;
    }

    // The column name is put into the SQL text because a placeholder can't stand for a column, so
    // field must be a literal from the test; the code is bound. The result is trimmed to compare
    // with the trimmed text of a grid cell.
    QString accountField(const char* code, const char* field)
    {
        return c()
            .scalar(QStringLiteral("SELECT %1 FROM CTBCONTA WHERE C_CO = ?").arg(QString::fromLatin1(field)),
                    {QString::fromLatin1(code)})
            .toString()
            .trimmed();
    }
    // Finds the movement by company, document and instalment, the key a preview row must carry for
    // the posting to flag the right one.
    QString flagOf(const CashMovementRow& m)
    {
        return c()
            .scalar(QStringLiteral("SELECT M_INTEG FROM CPGCAIXA WHERE M_EMP = ? AND M_DOC = ? AND M_PAR = ?"),
                    {m.company, m.document, m.instalment})
            .toString();
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    ReclassForm reclass;
};

// The first movement with bank "009" in place of its own, which makes the search leave row 1
// marked "?" with no account.
CashMovementRow withoutBank()
{
    CashMovementRow m = firstMovement();
    m.bank = QStringLiteral("009");
    return m;
}

// Each letter reads its row from its columns and writes it back: a "?" row gets an account, is
// marked "*" and enters the totals.
TEST_F(Reclassification, ARowWithoutAccountIsGivenOneOnEveryLetter)
{
    insertCashMovement(c(), withoutBank());
    const struct
    {
        const char* letter;
        integration::IntegrationVariant variant;
    } cases[] = {{"B", integration::PayablesVariant()},
                 {"C", integration::ProductionInvoicesVariant()},
                 {"D", integration::ProductionReceiptsVariant()}};
    for (const auto& k : cases) {
        auto form = openForm(k.variant, k.letter);
        const TXStringGrid* g = form->c.Lanca;
        ASSERT_EQ(g->cell(0, 1), QStringLiteral("?")) << k.letter;
        const integration::ReclassColumns map =
            integration::ReclassColumnsOfLetter(QString::fromLatin1(k.letter)).value();
        // These cash letters have no CFOP column, which the map states as -1; a caller has to test
        // for that before using it as a grid column.
        EXPECT_EQ(map.cfop, -1);
        // The step runs inside openOn, before it returns, so capturing the loop's locals by
        // reference holds. The first checks see the row as loaded: without an account both buttons
        // are off.
        reclass.openOn(form->cycle, 1, [&] {
            EXPECT_TRUE(reclass.con->text().isEmpty()) << k.letter;
            EXPECT_FALSE(reclass.alterar->isEnabled()) << k.letter;
            EXPECT_FALSE(reclass.Excluir->isEnabled()) << k.letter;
            EXPECT_EQ(reclass.val->value(), Currency::fromUnits(100)) << k.letter;
            EXPECT_EQ(reclass.dc->text(), g->cell(map.side, 1)) << k.letter;
            EXPECT_EQ(reclass.his->text(), g->cell(map.history, 1)) << k.letter;
            // The account lookup's letter meanwhile changes nothing of the opening.
            ::session().LookupOrigin = QStringLiteral("L");
            reclass.con->setText(CashBooks::kBankAccount);
            // Setting the text doesn't leave the edit, so the exit handler is called by hand. It
            // validates the account and is what turns the two buttons on.
            reclass.conExit();
            EXPECT_TRUE(reclass.alterar->isEnabled() && reclass.Excluir->isEnabled()) << k.letter;
            reclass.his->setText(QStringLiteral("RECLASSIFICADO"));
            reclass.alterarClick();
        });
        EXPECT_EQ(g->cell(0, 1), QStringLiteral("*")) << k.letter;
        EXPECT_EQ(g->cell(map.account, 1), CashBooks::kBankAccount) << k.letter;
        EXPECT_EQ(g->cell(map.classifier, 1), QStringLiteral("1.1.1.01.01.001")) << k.letter;
        EXPECT_EQ(g->cell(map.description, 1), accountField("1101", "C_DE")) << k.letter;
        EXPECT_EQ(g->cell(map.history, 1), QStringLiteral("RECLASSIFICADO")) << k.letter;
        EXPECT_EQ(g->cell(map.amount, 1), QStringLiteral("100.00")) << k.letter;
        // The row had been left out of the debits for want of an account. Once it has one, 100.00
        // of debit meets 100.00 of credit and the difference is zero.
        EXPECT_EQ(form->c.deb->value(), Currency::fromUnits(100)) << k.letter;
        EXPECT_EQ(form->c.cre->value(), Currency::fromUnits(100)) << k.letter;
        EXPECT_EQ(form->c.dif->value(), Currency()) << k.letter;
        EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    }
    // "L" is the account lookup's letter and not an opener's, so it maps to no columns and the
    // result is empty.
    EXPECT_FALSE(integration::ReclassColumnsOfLetter(QStringLiteral("L")).has_value());
}

// The amount changes the totals: the payables letter shows the difference absolute, the production
// letter debits minus credits.
TEST_F(Reclassification, TheTotalsFollowTheAmountWithTheLettersSign)
{
    insertCashMovement(c(), firstMovement());
    const struct
    {
        const char* letter;
        integration::IntegrationVariant variant;
        int row;
        int amount;
        // Expected totals after the edit, starting from 100.00 on both sides. Raising the credit
        // in row 2 to 150 gives 100 - 150, shown as 50 by "B". Lowering the debit in row 1 to 90
        // gives 90 - 100, shown as 10 by "B" and as -10 by "C".
        Currency deb, cre, dif;
    } cases[] = {
        {"B",
         integration::PayablesVariant(),
         2,
         150,
         Currency::fromUnits(100),
         Currency::fromUnits(150),
         Currency::fromUnits(50)},
        {"B",
         integration::PayablesVariant(),
         1,
         90,
         Currency::fromUnits(90),
         Currency::fromUnits(100),
         Currency::fromUnits(10)},
        {"C",
         integration::ProductionInvoicesVariant(),
         1,
         90,
         Currency::fromUnits(90),
         Currency::fromUnits(100),
         Currency::fromUnits(-10)},
    };
    for (const auto& k : cases) {
        auto form = openForm(k.variant, k.letter);
        reclass.openOn(form->cycle, k.row, [&] {
            EXPECT_TRUE(reclass.alterar->isEnabled());
            reclass.val->setValue(Currency::fromUnits(k.amount));
            reclass.alterarClick();
        });
        EXPECT_EQ(form->c.Lanca->cell(3, k.row), QString::number(k.amount) + QStringLiteral(".00")) << k.letter;
        EXPECT_EQ(form->c.deb->value(), k.deb) << k.letter << k.row;
        EXPECT_EQ(form->c.cre->value(), k.cre) << k.letter << k.row;
        EXPECT_EQ(form->c.dif->value(), k.dif) << k.letter << k.row;
    }
}

// "&Excluir" moves the rows below up with their keys: the posting then flags only the movements
// whose rows are left.
TEST_F(Reclassification, RemovedRowsTakeTheirKeysWithThemAndTheLastRowGoes)
{
    insertCashMovement(c(), firstMovement());
    insertCashMovement(c(), secondMovement());
    auto form = openForm(integration::PayablesVariant(), "B");
    // Two movements give four rows, a debit and a credit each: rows 1 and 2 belong to the first,
    // rows 3 and 4 to the second.
    ASSERT_EQ(form->cycle->preview().rows.size(), 4);
    const TXStringGrid* g = form->c.Lanca;
    const int gridRows = g->rowCount();
    const QString firstRow = g->cell(5, 1);

    // The last data row: the rows above stay as they were.
    reclass.openOn(form->cycle, 4, [&] { reclass.ExcluirClick(); });
    EXPECT_EQ(form->cycle->preview().rows.size(), 3);
    // The grid loses a whole line and not just its text, so its row count stays in step with the
    // preview's.
    EXPECT_EQ(g->rowCount(), gridRows - 1);
    EXPECT_EQ(g->cell(5, 1), firstRow);
    EXPECT_TRUE(g->cell(0, 4).isEmpty());
    // Debits are 100.00 + 250.50 = 350.50. The credits fall to 100.00 because the removed row 4
    // was the second movement's credit of 250.50.
    EXPECT_EQ(form->c.deb->value(), Currency::fromCents(35050));
    EXPECT_EQ(form->c.cre->value(), Currency::fromUnits(100));

    // The first movement's two rows removed from the top: the second's debit moves up to row 1.
    form->c.Limpar->click();
    form->typeDocument(QStringLiteral("15/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    form->cycle->ProcurarClick();
    // Row 1 is removed twice: after the first removal the old row 2, the same movement's credit,
    // has moved up to row 1.
    for (int i = 0; i < 2; ++i)
        reclass.openOn(form->cycle, 1, [&] { reclass.ExcluirClick(); });
    ASSERT_EQ(form->cycle->preview().rows.size(), 2);
    EXPECT_EQ(g->cell(3, 1), QStringLiteral("250.50"));
    EXPECT_EQ(form->c.dif->value(), Currency());
    form->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
    // Had the keys stayed behind while the texts moved up, the first movement would be flagged
    // here in place of the second. Its "N" also means that a later search can offer it again.
    EXPECT_EQ(flagOf(firstMovement()), QStringLiteral("N"));
    EXPECT_EQ(flagOf(secondMovement()), QStringLiteral("S"));
}

// A refused account is cleared; a five-digit access code fits whole.
TEST_F(Reclassification, TheAccountIsValidatedAndAFiveDigitCodeFits)
{
    insertCashMovement(c(), firstMovement());
    // The last value, false, makes 9000 an account that exists but takes no postings, which gives
    // the second refusal below its own message.
    insertAccount(c(),
                  {CashBooks::kPlan,
                   QStringLiteral("9000"),
                   QStringLiteral("9.0.0.00.00.000"),
                   QStringLiteral("SINTETICA"),
                   false});
    auto form = openForm(integration::PayablesVariant(), "B");
    reclass.openOn(form->cycle, 1, [&] {
        const struct
        {
            const char* code;
            const char* message;
        } refusals[] = {{"7777", "Conta Contabil não encontrada"}, {"9000", "Conta Contabil não permite Lançamento"}};
        for (const auto& r : refusals) {
            // The recorder is emptied for each code, since the comparison expects exactly one
            // message and would otherwise also see the previous refusal.
            rec->clear();
            reclass.con->setText(QString::fromLatin1(r.code));
            reclass.conExit();
            EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(r.message)}) << r.code;
            EXPECT_TRUE(reclass.con->text().isEmpty()) << r.code;
            EXPECT_TRUE(reclass.des->text().isEmpty()) << r.code;
            EXPECT_FALSE(reclass.alterar->isEnabled()) << r.code;
        }
        reclass.BitBtn2Click();
    });
    EXPECT_EQ(form->c.Lanca->cell(1, 1), CashBooks::kBankAccount); // "&Volta" leaves the row

    ::session().AccountCodeMask = QStringLiteral("99999");
    // The hook rewrites the preview as the search builds it, so it has to be set before
    // ProcurarClick. It puts a five-digit account in the first row, to be read back whole from the
    // edit.
    form->adjust = [](integration::Preview& p) { p.rows[0].account = QStringLiteral("12345"); };
    form->c.Limpar->click();
    form->typeDocument(QStringLiteral("15/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    form->cycle->ProcurarClick();
    reclass.openOn(form->cycle, 1, [&] {
        EXPECT_EQ(reclass.con->maxLength(), 5);
        EXPECT_EQ(reclass.con->text(), QStringLiteral("12345"));
        EXPECT_TRUE(reclass.alterar->isEnabled());
    });
}

// Two openers of one letter: the account lookup's answer and the write-back reach the one that
// opened the reclassification, whatever LookupOrigin names afterwards.
TEST_F(Reclassification, TheLookupAnswerKeepsTheOpenerItWasHanded)
{
    insertCashMovement(c(), firstMovement());
    integration::registerIntegrationForms();
    // Both forms use letter "C", so the letter alone can't tell them apart; the write-back has to
    // follow the opener that was handed over. The production form is opened second, which would
    // show up an answer that simply went to the latest one.
    auto cargo = openForm(integration::CargoVariant(), "C");
    auto production = openForm(integration::ProductionInvoicesVariant(), "C");
    reclass.openOn(cargo->cycle, 1, [&] {
        const registers::LookupAnswer* answer = registers::lookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("L"));
        ASSERT_NE(answer, nullptr);
        ::session().LookupOrigin = QStringLiteral("L");
        answer->ok({{QStringLiteral("C_CO"), CashBooks::kRevenueAccount}}, nullptr, &reclass);
        EXPECT_EQ(reclass.con->text(), CashBooks::kRevenueAccount);
        EXPECT_EQ(reclass.cla->text(), QStringLiteral("3.1.1.01.01.001"));
        // Coming back from the lookup takes no hand-over and keeps what it wrote.
        EXPECT_FALSE(integration::TakeReclassHandOver().has_value());
        reclass.alterarClick();
    });
    // The cargo row takes the new account while the same row of the production form keeps its old
    // one.
    EXPECT_EQ(cargo->c.Lanca->cell(1, 1), CashBooks::kRevenueAccount);
    EXPECT_EQ(production->c.Lanca->cell(1, 1), CashBooks::kBankAccount);
}

// Fixture over the stock invoice books, with the same member order as the cash fixture and for the
// same reason.
class StockReclassification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }
    Connection& c() { return session.connection(); }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    ReclassForm reclass;
};

// The stock letter reads its own columns and the CFOP, checked against the entries book; the
// posted document takes the reclassified account.
TEST_F(StockReclassification, TheStockRowTakesItsCfopAndThePostingFollows)
{
    const StockInvoiceRow alfa = alfaInvoice(QStringLiteral("123"), Currency::fromUnits(1000));
    insertStockInvoice(c(), alfa);
    // One unit of M1 at 1000.00, so the item adds up to the value of the invoice.
    insertStockInvoiceItem(c(), alfa, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(1000));
    auto f = std::make_unique<TT_i_entra>();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->c.dat->setText(QStringLiteral("15/01/2024"));
    f->cycle->datExit(f->c.dat);
    f->c.d1->setText(QStringLiteral("01/01/2024"));
    f->cycle->datExit(f->c.d1);
    f->c.d2->setText(QStringLiteral("31/01/2024"));
    f->cycle->datExit(f->c.d2);
    f->cycle->ProcurarClick();
    // Zero stands for "not found", as the data rows start at 1; grid row r shows the preview row
    // at index r - 1.
    int row = 0;
    for (int r = 1; r <= f->cycle->preview().rows.size(); ++r) {
        if (f->c.Lanca->cell(1, r) == QStringLiteral("4101")) // the financial account's association
            row = r;
    }
    ASSERT_GT(row, 0);
    const TXStringGrid* g = f->c.Lanca;
    // Puts a CFOP in column 8 by hand, so that the opening has one to read whatever the search
    // left in that cell.
    f->c.Lanca->setCell(8, row, QStringLiteral("1102"));
    reclass.openOn(f->cycle, row, [&] {
        EXPECT_EQ(reclass.con->text(), QStringLiteral("4101"));
        EXPECT_EQ(reclass.cla->text(), g->cell(2, row));
        EXPECT_EQ(reclass.des->text(), g->cell(3, row));
        EXPECT_EQ(reclass.val->value(), Currency::fromUnits(1000));
        EXPECT_EQ(reclass.dc->text(), g->cell(5, row));
        EXPECT_EQ(reclass.his->text(), g->cell(13, row));
        EXPECT_EQ(reclass.cfop->text(), QStringLiteral("1102"));
        EXPECT_EQ(reclass.des_fis->text(), QStringLiteral("COMPRA PARA COMERCIALIZACAO"));
        EXPECT_TRUE(reclass.alterar->isEnabled());

        // 5102 is in the books as an exits CFOP, so the exit handler refuses and clears it. That
        // is why 1102 has to be typed again before the row is written back.
        reclass.cfop->setText(QStringLiteral("5102"));
        reclass.cfopExit();
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Categoria do CFOP não é de Entrada.")});
        EXPECT_TRUE(reclass.cfop->text().isEmpty());
        reclass.cfop->setText(QStringLiteral("1102"));
        reclass.cfopExit();
        // Here 1102 is an account, ESTOQUE EMBALAGENS, and not the CFOP of the same number. The
        // account goes to column 1 and the CFOP to column 8, which the checks after the step read
        // separately.
        reclass.con->setText(QStringLiteral("1102"));
        reclass.conExit();
        reclass.alterarClick();
    });
    EXPECT_EQ(g->cell(0, row), QStringLiteral("*"));
    EXPECT_EQ(g->cell(1, row), QStringLiteral("1102"));
    EXPECT_EQ(g->cell(8, row), QStringLiteral("1102"));

    // Drops the recorded CFOP refusal, which would otherwise fail the check that the posting shows
    // no message.
    rec->clear();
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // The posting takes the account from the changed row: one line on 1102 and none left on 4101,
    // the account the search had proposed.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_CON = '1102'")).toLongLong(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_CON = '4101'")).toLongLong(), 0);
}

} // namespace
