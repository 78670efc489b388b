/*
 * Drives an integration form from typing the date to posting the document, then checks both the
 * screen and the tables against a test database. The usual path inserts cash movements, opens a
 * form, fills in the document fields, builds the preview with ProcurarClick and posts it with
 * IntegrarClick; posting works on the preview, so that order matters. The fixture shares one
 * connection, one logged-in session and one recorder of dialog texts among its helpers. Tests that
 * loop over cases clear the recorder and undo what a case left behind, because later checks count
 * whole tables.
 */
#include "CashBooks.h"
#include "CashTestForm.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/IntegrationForms.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

// These texts are compared whole with what the recorder caught, so accents and the CR LF pairs
// have to match exactly.
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");
const QString kZeroTotal = QStringLiteral("Documento com valor igual a R$ 0,00");
// First of the two texts shown when a write fails; the second is the error itself and is not
// compared.
const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");

class IntegrationCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The helpers below query company 001 by its literal code, so the session is moved to that
        // company once its books exist.
        buildCashBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Uses EXPECT and not ASSERT because a fatal gtest assertion needs a function returning void.
    // The caller therefore gets a form even when its window was never exposed.
    std::unique_ptr<CashTestForm> openForm(const integration::IntegrationVariant& v = integration::PayablesVariant())
    {
        auto form = std::make_unique<CashTestForm>(v);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    static void fillDocument(CashTestForm& f, const QString& date, const QString& from, const QString& to)
    {
        f.typeDocument(date, from, to);
    }
    // Dates the document on the 15th but searches the whole month, so the document date and the
    // period of the movements stay separate values.
    static void fillJanuary(CashTestForm& f)
    {
        fillDocument(f, QStringLiteral("15/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    }

    // Finds a movement by company, document and instalment only. Bank and account are not in the
    // filter, so movements inserted side by side need different document names or instalments.
    QString flagOf(const CashMovementRow& m)
    {
        return c()
            .scalar(QStringLiteral("SELECT M_INTEG FROM CPGCAIXA WHERE M_EMP = ? AND M_DOC = ? AND M_PAR = ?"),
                    {m.company, m.document, m.instalment})
            .toString();
    }
    // Matches the complete source key, with date, bank and account as well. A link stored with one
    // wrong part counts as 0 here even though the table holds a row.
    qint64 linksOf(const CashMovementRow& m)
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS WHERE TABELAS = 'CPGCAIXA' AND T_EMP = ? "
                                   "AND T_DOC = ? AND T_DAT = ? AND T_BAN = ? AND T_CON = ? AND T_PAR = ?"),
                    {m.company, m.document, sqlDate(m.date), m.bank, m.account, m.instalment})
            .toLongLong();
    }
    // Reads one January amount of 2024: debit true selects S_DEB01, false selects S_CRE01.
    Currency january(const QString& branch, const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             QStringLiteral("001"),
                             branch,
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB01") : QStringLiteral("S_CRE01"));
    }
    // Read before posting and handed to expectNothingWritten, or converted with toInt() where a
    // number must have been stored.
    QVariant lastNumber() { return c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'")); }
    // Nothing of a document: no header, line, balance movement, C_ULT, flag or link.
    void expectNothingWritten(const QVariant& lastNumberBefore, const QList<CashMovementRow>& movements)
    {
        // The counts cover whole tables, so this helper fits only tests that insert no document
        // themselves and remove what an earlier case posted.
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 0);
        // Balance rows may exist with zero amounts, for instance after the reset in the balance
        // test, so amounts are tested and not the number of rows.
        EXPECT_EQ(
            c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_DEB01 <> 0 OR S_CRE01 <> 0")).toLongLong(),
            0);
        EXPECT_EQ(lastNumber(), lastNumberBefore);
        for (const CashMovementRow& m : movements)
            EXPECT_EQ(flagOf(m), QStringLiteral("N")) << m.document.toStdString();
    }

    // Declaration order matters: the session is built from db, and members are destroyed in
    // reverse, so the session goes before its database.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// Sets only the document date and calls datExit directly. An accepted date stays and brings a
// proposed number; a refused one shows exactly one message, empties the date and proposes nothing.
// The batch is filled in either way.
TEST_F(IntegrationCycle, DateExitChecksThePeriodAndProposesTheNumber)
{
    // Serves the NoMonth case: 2025 is found as a year but January has no month record, whereas
    // 2023 fails earlier because the year itself is missing.
    insertYear(c(), {QStringLiteral("001"), 2025, CashBooks::kPlan, QStringLiteral("AB"), QString()});
    setMonthStatus(c(), QStringLiteral("001"), 2024, 2, QStringLiteral("FE"));
    // With "009" in March the next number is "010", so the proposal counts numerically and keeps
    // three digits. The April document belongs to branch 001: a variant numbering over all
    // branches proposes "006", while one numbering by branch still starts at "001" on branch 000.
    insertDocument(c(), {QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 3, 2), QStringLiteral("009")});
    insertDocument(c(), {QStringLiteral("001"), QStringLiteral("001"), QDate(2024, 4, 2), QStringLiteral("005")});
    const struct
    {
        const char* name;
        integration::IntegrationVariant variant;
        const char* date;
        QString message; // empty: accepted
        const char* number;
        const char* batch;
    } cases[] = {
        {"EmptyBatchBecomes00", integration::ProductionReceiptsVariant(), "10/01/2024", {}, "001", "00"},
        {"NoYear",
         integration::PayablesVariant(),
         "10/01/2023",
         QStringLiteral("Exercício Contabil não encontrado."),
         "",
         "CP"},
        {"MonthClosed",
         integration::PayablesVariant(),
         "10/02/2024",
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         "",
         "CP"},
        {"NoMonth",
         integration::PayablesVariant(),
         "10/01/2025",
         QStringLiteral("Mes Contabil não encontrado"),
         "",
         "CP"},
        {"FirstOfTheMonth", integration::PayablesVariant(), "10/01/2024", {}, "001", "CP"},
        {"AfterNine", integration::PayablesVariant(), "10/03/2024", {}, "010", "CP"},
        {"OtherBranchesCountWhenTheVariantNumbersOverAll",
         integration::ProductionInvoicesVariant(),
         "10/04/2024",
         {},
         "006",
         "00"},
        {"OtherBranchesDoNotCountOtherwise", integration::PayablesVariant(), "10/04/2024", {}, "001", "CP"},
    };
    for (const auto& k : cases) {
        rec->clear();
        // A new form for each case, since the variant is fixed at construction and fields of the
        // previous case must not carry over.
        auto form = openForm(k.variant);
        form->c.dat->setText(QString::fromLatin1(k.date));
        form->cycle->datExit(form->c.dat);
        const QStringList shown = rec->texts();
        if (k.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << k.name << ": " << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(form->c.dat->text(), QString::fromLatin1(k.date)) << k.name;
        } else {
            EXPECT_EQ(shown, QStringList {k.message}) << k.name;
            // An emptied date field can still return its slashes, so they are stripped before
            // testing that no digit is left.
            EXPECT_TRUE(form->c.dat->text().remove(QLatin1Char('/')).trimmed().isEmpty()) << k.name;
        }
        EXPECT_EQ(form->c.doc->text(), QString::fromLatin1(k.number)) << k.name;
        EXPECT_EQ(form->c.lot->text(), QString::fromLatin1(k.batch)) << k.name;
        // The period of the movements was never typed, so even an accepted date must not open the
        // search.
        EXPECT_FALSE(form->c.Procurar->isEnabled()) << k.name;
    }
}

// Follows two movements of 100.00 and 250.50 through preview, posting, a second search and the
// deletion of the document. Each movement gives a debit row on the bank account and a credit row
// on the revenue account, hence four rows and 350.50 on either side.
TEST_F(IntegrationCycle, PostsOneBalancedDocumentAndMarksEachMovementOnce)
{
    insertCashMovement(c(), firstMovement());
    insertCashMovement(c(), secondMovement());
    auto form = openForm();
    fillJanuary(*form);
    ASSERT_TRUE(form->c.Procurar->isEnabled());
    form->cycle->ProcurarClick();
    ASSERT_EQ(form->cycle->preview().rows.size(), 4);
    // Cells are addressed by column and then row, with the first preview row at 1. Cell (3, 4) is
    // thus the amount of the fourth row, the credit of the second movement.
    EXPECT_EQ(form->c.Lanca->cell(1, 1), CashBooks::kBankAccount);
    EXPECT_EQ(form->c.Lanca->cell(3, 4), QStringLiteral("250.50"));
    EXPECT_EQ(form->c.deb->value(), Currency::fromCents(35050));
    // The identification fields are locked while a preview is waiting, so number, date and period
    // cannot drift away from the rows shown.
    EXPECT_FALSE(form->c.identificacao->isEnabled());
    ASSERT_TRUE(form->c.Integrar->isEnabled());

    form->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_DOC FROM CTBDOCUM")).toString(), QStringLiteral("001"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_LOT FROM CTBDOCUM")).toString(), QStringLiteral("CP"));
    EXPECT_EQ(lastNumber().toInt(), 1);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 4);
    // L_D_C holds '1' for debit and '2' for credit; the two sums must both reach the 350.50 of the
    // preview.
    EXPECT_EQ(Currency::fromVariant(c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '1'")))
                  .roundedToCents(),
              Currency::fromCents(35050));
    EXPECT_EQ(Currency::fromVariant(c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '2'")))
                  .roundedToCents(),
              Currency::fromCents(35050));

    // The account and its five parents under "9.9.9.99.99.999", on this branch only.
    QStringList bank {CashBooks::kBankAccount};
    bank.append(CashBooks::bankParents());
    QStringList revenue {CashBooks::kRevenueAccount};
    revenue.append(CashBooks::revenueParents());
    for (const QString& account : bank) {
        EXPECT_EQ(january(QStringLiteral("000"), account, true), Currency::fromCents(35050)) << account.toStdString();
        EXPECT_EQ(january(QStringLiteral("001"), account, true), Currency()) << account.toStdString();
    }
    for (const QString& account : revenue) {
        EXPECT_EQ(january(QStringLiteral("000"), account, false), Currency::fromCents(35050)) << account.toStdString();
        EXPECT_EQ(january(QStringLiteral("001"), account, false), Currency()) << account.toStdString();
    }
    for (const CashMovementRow& m : {firstMovement(), secondMovement()}) {
        EXPECT_EQ(flagOf(m), QStringLiteral("S"));
        // One link for each movement although it produced two lines: links follow the source, not
        // the posted line.
        EXPECT_EQ(linksOf(m), 1);
    }
    // Looks at the other half of the link, the key of the document. The 2 stands for the two
    // movements pointing to document 001.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS WHERE CTB_DOC = '001' AND "
                                        "CTB_LOT = 'CP' AND CTB_FIL = '000' AND CTB_ANO = 2024 AND CTB_MES = 1"))
                  .toLongLong(),
              2);
    // The form is back in its entry state.
    EXPECT_TRUE(form->c.identificacao->isEnabled());
    EXPECT_TRUE(form->cycle->preview().rows.isEmpty());

    // A second run offers nothing.
    fillJanuary(*form);
    // Number 001 is now taken in January, so the date exit inside fillJanuary proposes the next
    // one.
    EXPECT_EQ(form->c.doc->text(), QStringLiteral("002"));
    form->cycle->ProcurarClick();
    EXPECT_TRUE(form->cycle->preview().rows.isEmpty());
    EXPECT_FALSE(form->c.Integrar->isEnabled());

    // Deleting the document makes the movements pending again.
    journal::ReverseJournalDocument(c(),
                                    {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QStringLiteral("001")},
                                    {CashBooks::kPlan, QStringLiteral("9.9.9.99.99.999")});
    for (const CashMovementRow& m : {firstMovement(), secondMovement()}) {
        EXPECT_EQ(flagOf(m), QStringLiteral("N"));
        EXPECT_EQ(linksOf(m), 0);
    }
    EXPECT_EQ(january(QStringLiteral("000"), QStringLiteral("0100"), true), Currency());
}

// Three movements give six rows, of which only the last pair can be posted. Its lines keep 5 and 6
// as L_SEQ instead of starting at 1, because the payables variant takes the sequence from the row
// index.
TEST_F(IntegrationCycle, RowsWithoutAccountOrSideAreLeftOutAndKeepTheirSequenceGaps)
{
    // Bank and account are both changed, which leaves neither row with an accounting account.
    // Changing the bank alone, as the balance test does, would leave the credit row postable. The
    // separate document name keeps flagOf from confusing this movement with the first one.
    CashMovementRow unassociated = firstMovement();
    unassociated.bank = QStringLiteral("009");
    unassociated.account = QStringLiteral("00009");
    unassociated.document = QStringLiteral("REC-9");
    for (const CashMovementRow& m : {firstMovement(), unassociated, secondMovement()})
        insertCashMovement(c(), m);
    // 130 characters, cut at 60 and 120 into L_HIS, L_HIS2 and L_HIS3. A different letter in each
    // part makes a shifted cut visible.
    const QString history =
        QString(60, QLatin1Char('A')) + QString(60, QLatin1Char('B')) + QStringLiteral("CCCCCCCCCC");
    auto form = openForm();
    // The hook has to be set before ProcurarClick, which is where the built preview passes through
    // it.
    form->adjust = [&](integration::Preview& p) {
        ASSERT_EQ(p.rows.size(), 6);
        // Rows 1 and 2: the first movement with a side that is neither "D" nor "C"; 3 and 4: "?".
        p.rows[0].side = QStringLiteral("X");
        p.rows[1].side = QStringLiteral("X");
        p.rows[4].history = history;
        // Changing a side does not touch totals already added up, so they are recomputed;
        // otherwise they would still include the 100.00 of the first movement on both sides.
        p.totals = integration::TotalsOfRows(p.rows, integration::DifferenceSign::Signed);
    };
    fillJanuary(*form);
    form->cycle->ProcurarClick();
    EXPECT_EQ(form->c.Lanca->cell(0, 3), QStringLiteral("?"));
    form->cycle->IntegrarClick();
    ASSERT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();

    Query q =
        c().query(QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_HIS, L_HIS2, L_HIS3 FROM CTBLANC2 ORDER BY L_SEQ"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 5);
    EXPECT_EQ(q.text(1), CashBooks::kBankAccount);
    EXPECT_EQ(q.text(2), QStringLiteral("1"));
    EXPECT_EQ(q.text(3), QString(60, QLatin1Char('A')));
    EXPECT_EQ(q.text(4), QString(60, QLatin1Char('B')));
    EXPECT_EQ(q.text(5), QStringLiteral("CCCCCCCCCC"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 6);
    EXPECT_EQ(q.text(2), QStringLiteral("2"));
    EXPECT_FALSE(q.next());
    // Only the movement whose rows were posted is marked and linked; the two that were skipped
    // remain pending.
    EXPECT_EQ(flagOf(firstMovement()), QStringLiteral("N"));
    EXPECT_EQ(flagOf(unassociated), QStringLiteral("N"));
    EXPECT_EQ(flagOf(secondMovement()), QStringLiteral("S"));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 1);
    // 250.50 is the second movement alone, so skipped rows add nothing to the balances either.
    EXPECT_EQ(january(QStringLiteral("000"), CashBooks::kBankAccount, true), Currency::fromCents(25050));
}

// A document is identified by number, date and batch together. The same three values are refused
// at the search, while another date gets past it and the number clash is settled at posting by
// taking the next free number.
TEST_F(IntegrationCycle, SameNumberDateAndBatchIsRefusedAnotherDatePostsUnderTheNextNumber)
{
    insertCashMovement(c(), firstMovement());
    insertDocument(c(),
                   {QStringLiteral("001"),
                    QStringLiteral("000"),
                    QDate(2024, 1, 10),
                    QStringLiteral("001"),
                    QStringLiteral("CP")});
    auto form = openForm();
    fillDocument(*form, QStringLiteral("10/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    // Filling in the date makes the form propose a number, so 001 is typed over it afterwards to
    // reach the existing document.
    form->c.doc->setText(QStringLiteral("001"));
    form->cycle->ProcurarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("O documento informado já existe")});
    // The refusal leaves no preview, keeps the fields open and empties the number so another can
    // be entered.
    EXPECT_TRUE(form->cycle->preview().rows.isEmpty());
    EXPECT_TRUE(form->c.identificacao->isEnabled());
    EXPECT_TRUE(form->c.doc->text().isEmpty());

    rec->clear();
    fillDocument(*form, QStringLiteral("11/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    form->c.doc->setText(QStringLiteral("001"));
    form->cycle->ProcurarClick();
    ASSERT_EQ(form->cycle->preview().rows.size(), 2);
    form->cycle->IntegrarClick();
    // Moving from 001 to 002 happens without any message for this variant.
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Query::asDate(c().scalar(QStringLiteral("SELECT D_DAT FROM CTBDOCUM WHERE D_DOC = '002'"))),
              QDate(2024, 1, 11));
    // The document inserted at the start has no lines, so both lines found belong to 002.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_DOC = '002'")).toLongLong(), 2);
    // The link and C_ULT must carry the number actually used, not the 001 that was typed.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CTB_DOC FROM CTBDOCUM_INTEGRADOS")).toString(), QStringLiteral("002"));
    EXPECT_EQ(lastNumber().toInt(), 2);
}

// The first movement brings 100.00 to both sides and the odd one adds its amount to the credits
// only. HalfAUnit therefore compares 100.00 with 100.50, and ACent shows that 0.01 is already
// enough for a refusal.
TEST_F(IntegrationCycle, BalancedDocumentPassesADifferenceOfACentOrAZeroTotalIsRefused)
{
    const struct
    {
        const char* name;
        Currency unbalanced;  // a movement whose bank has no association: its credit row alone is posted
        bool staleDifference; // the builder reports no difference
        bool zeroDocument;    // only a movement of 0.00 in the period
        QString message;      // empty: posted
    } cases[] = {
        {"Balanced", Currency(), false, false, {}},
        {"ACent", Currency::fromCents(1), false, false, kDifference},
        {"HalfAUnit", Currency::fromCents(50), false, false, kDifference},
        {"AUnit", Currency::fromUnits(1), false, false, kDifference},
        {"StaleDifferenceStillRefusedByTheEngine", Currency::fromCents(50), true, false, kDifference},
        {"ZeroDebits", Currency(), false, true, kZeroTotal},
    };
    for (const auto& k : cases) {
        // Movements of the previous case may be marked or have another amount, so each case starts
        // from an empty table.
        c().exec(QStringLiteral("DELETE FROM CPGCAIXA"));
        rec->clear();
        CashMovementRow odd = firstMovement();
        odd.bank = QStringLiteral("009");
        odd.document = QStringLiteral("REC-ODD");
        odd.amount = k.unbalanced;
        // The associated bank is restored and the first movement is left out. On 20/01 the period
        // then holds a single 0.00 movement with both rows postable: it balances, and only the
        // zero total can stop it.
        if (k.zeroDocument) {
            odd.bank = QStringLiteral("001");
            odd.date = QDate(2024, 1, 20);
        } else {
            insertCashMovement(c(), firstMovement());
        }
        insertCashMovement(c(), odd);
        const QVariant before = lastNumber();
        auto form = openForm();
        form->adjust = [&](integration::Preview& p) {
            // Hides the difference from the form while the rows stay unbalanced, so the refusal
            // has to come from the check made on posting.
            if (k.staleDifference)
                p.totals.dif = Currency();
        };
        if (k.zeroDocument)
            fillDocument(
                *form, QStringLiteral("20/01/2024"), QStringLiteral("20/01/2024"), QStringLiteral("20/01/2024"));
        else
            fillJanuary(*form);
        form->cycle->ProcurarClick();
        form->cycle->IntegrarClick();
        if (k.message.isEmpty()) {
            EXPECT_TRUE(rec->texts().isEmpty()) << k.name << ": " << rec->texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1) << k.name;
            // In this case the odd movement is worth 0.00, yet it still counts as integrated and
            // is marked.
            EXPECT_EQ(flagOf(odd), QStringLiteral("S")) << k.name;
            // Only a posted case leaves anything behind. Without this reset the whole-table counts
            // in expectNothingWritten would fail for the cases that follow.
            c().exec(QStringLiteral("DELETE FROM CTBDOCUM"));
            c().exec(QStringLiteral("DELETE FROM CTBLANC2"));
            c().exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS"));
            c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB01 = 0, S_CRE01 = 0"));
            c().exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = NULL"));
        } else {
            EXPECT_EQ(rec->texts(), QStringList {k.message}) << k.name;
            expectNothingWritten(before, {odd});
            // After a refusal the preview and the button remain, so posting can be tried again
            // without a new search.
            EXPECT_FALSE(form->cycle->preview().rows.isEmpty()) << k.name;
            EXPECT_TRUE(form->c.Integrar->isEnabled()) << k.name;
        }
    }
}

// Only the account of the first row is replaced and the amounts still balance, so nothing but the
// account check can refuse the document. The movement is inserted once for both cases because a
// refused posting leaves it pending.
TEST_F(IntegrationCycle, PostedAccountsMustExistInThePlanAndTakeEntries)
{
    insertCashMovement(c(), firstMovement());
    const struct
    {
        const char* name;
        QString account;
        QString message;
    } cases[] = {
        {"Synthetic", CashBooks::bankParents().first(), QStringLiteral("Conta Contabil não permite Lançamento")},
        {"NotInThePlan", QStringLiteral("9999"), QStringLiteral("Conta Contabil não encontrada")},
    };
    for (const auto& k : cases) {
        rec->clear();
        const QVariant before = lastNumber();
        auto form = openForm();
        form->adjust = [&](integration::Preview& p) {
            p.rows[0].account = k.account;
            // The classifier belonged to the replaced account, so it is emptied along with it.
            p.rows[0].classifier.clear();
        };
        fillJanuary(*form);
        form->cycle->ProcurarClick();
        form->cycle->IntegrarClick();
        EXPECT_EQ(rec->texts(), QStringList {k.message}) << k.name;
        expectNothingWritten(before, {firstMovement()});
        EXPECT_EQ(form->cycle->preview().rows.size(), 2) << k.name;
    }
}

// Availability is worked out when refreshMenuAvailability runs, so each change to the registry is
// followed by a refresh before the item is examined. menu208 keeps its form registered and shows
// that the other item is greyed for its own missing form only.
TEST_F(IntegrationCycle, MenuItemStaysGreyedUntilItsFormIsRegistered)
{
    integration::registerIntegrationForms();
    frame::unregisterForm(QStringLiteral("TT_i_producao_nf"));
    session.main().refreshMenuAvailability();
    QAction* payables = session.main().menuAction(QStringLiteral("menu208"));
    ASSERT_NE(payables, nullptr);
    EXPECT_TRUE(payables->isEnabled());
    QAction* item = session.main().menuAction(QStringLiteral("menu211"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    frame::registerForm(QStringLiteral("TT_i_producao_nf"), [](QWidget* parent) {
        return new CashTestForm(integration::ProductionInvoicesVariant(), parent);
    });
    session.main().refreshMenuAvailability();
    EXPECT_TRUE(item->isEnabled());
    // Also keeps the test form from staying in the registry after this test.
    frame::unregisterForm(QStringLiteral("TT_i_producao_nf"));
    session.main().refreshMenuAvailability();
    EXPECT_FALSE(item->isEnabled());
}

// The parameter is the name of the table whose inserts are made to fail.
class IntegrationCycleFailure : public IntegrationCycle, public ::testing::WithParamInterface<const char*>
{
};

// Writes made before the failing insert must disappear with it, whichever table fails, and the
// form must stay ready for another attempt.
TEST_P(IntegrationCycleFailure, FailedWriteLeavesNothingAndKeepsThePreview)
{
    insertCashMovement(c(), firstMovement());
    insertCashMovement(c(), secondMovement());
    // The condition 1 = 1 holds for any row, so the very first insert into the table fails.
    failWritesWhen(c(), QString::fromLatin1(GetParam()), QStringLiteral("INSERT"), QStringLiteral("1 = 1"));
    const QVariant before = lastNumber();
    auto form = openForm();
    fillJanuary(*form);
    form->cycle->ProcurarClick();
    ASSERT_EQ(form->cycle->preview().rows.size(), 4);
    // Through the application, whose handler rolls back and shows the error.
    QTest::mouseClick(form->c.Integrar, Qt::LeftButton);

    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), kHandler);
    expectNothingWritten(before, {firstMovement(), secondMovement()});
    EXPECT_EQ(form->cycle->preview().rows.size(), 4);
    EXPECT_EQ(form->c.Lanca->cell(1, 1), CashBooks::kBankAccount);
    EXPECT_TRUE(form->c.Integrar->isEnabled());
    // The fields stay locked because the preview they belong to is still there.
    EXPECT_FALSE(form->c.identificacao->isEnabled());
}

// One run fails at the document lines, the other at the links to the source movements.
INSTANTIATE_TEST_SUITE_P(Tables, IntegrationCycleFailure, ::testing::Values("CTBLANC2", "CTBDOCUM_INTEGRADOS"));

// Double-clicking a preview row hands its opener, letter and row number to the reclassification
// form. The values are taken once and then held by the receiver, so a lookup that overwrites the
// shared session letter cannot redirect the answer to another form.
TEST_F(IntegrationCycle, HandOverKeepsItsOpenerWhenTheAccountLookupTakesTheLetter)
{
    insertCashMovement(c(), firstMovement());
    auto form = openForm();
    fillJanuary(*form);
    form->cycle->ProcurarClick();
    ASSERT_EQ(form->cycle->preview().rows.size(), 2);
    QWidget reclass;
    // The registered pointer refers to a local widget, so it is withdrawn below before that widget
    // goes out of scope.
    frame::setFormInstance(QStringLiteral("TT_reclass"), &reclass);
    bool shown = false;
    // Replaces the modal loop, which would otherwise wait for a user. A failed ASSERT in here
    // leaves only the lambda, so the shown flag is checked outside to prove that it ran. The
    // lambda refers to locals and is removed right after the double click.
    frame::setModalRunnerForTests([&](QWidget* opened) {
        shown = opened == &reclass;
        const std::optional<integration::ReclassHandOver> handOver = integration::TakeReclassHandOver();
        ASSERT_TRUE(handOver.has_value());
        // The account lookup of the reclassification, and the activation that follows it.
        ::session().LookupOrigin = QStringLiteral("L");
        EXPECT_FALSE(integration::TakeReclassHandOver().has_value());
        EXPECT_EQ(handOver->opener.data(), form->cycle);
        EXPECT_EQ(handOver->letter, QStringLiteral("B"));
        EXPECT_EQ(handOver->row, 2);
        std::optional<integration::PreviewRow> row = handOver->opener->previewRow(handOver->row);
        ASSERT_TRUE(row.has_value());
        // Row 2 is the credit of the first movement. Raising it from 100.00 to 150.00 leaves the
        // debits at 100.00, which gives the difference of 50.00 checked below.
        row->amount = Currency::fromUnits(150);
        handOver->opener->reclassifyRow(handOver->row, *row);
    });
    form->c.Lanca->setCurrentCell(2, 1);
    form->cycle->LancaDblClick();
    frame::setModalRunnerForTests({});
    frame::setFormInstance(QStringLiteral("TT_reclass"), nullptr);

    EXPECT_TRUE(shown);
    EXPECT_EQ(::session().ReclassRow.text(), QStringLiteral("2"));
    EXPECT_EQ(form->c.Lanca->cell(3, 2), QStringLiteral("150.00"));
    EXPECT_EQ(form->c.cre->value(), Currency::fromUnits(150));
    EXPECT_EQ(form->c.dif->value(), Currency::fromUnits(50)); // absolute on the payables letter
}

} // namespace
