/*
 * Runs the BP-e integration form from typed input to stored accounting rows. A test inserts ticket
 * rows, types date, period, accounts and histories, searches to fill ten line amounts, and posts
 * them as one document; it then compares documents, lines, balances, the last number, the INI
 * section and the recorded dialogs. The order of typing matters, because leaving the date reloads
 * accounts and histories from the INI, and an account is checked only once a date is there. The
 * recorder is usually cleared just before the step under test, so that the texts compared belong
 * to that step.
 */
#include "BpeBooks.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/BpeIntegration.h"
#include "integration/IntegrationForms.h"
#include "integration/i_bpe.h"
#include "integration/u_srvp.h"
#include "journal/EntryFormParts.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

const QString kNoDate = QStringLiteral("Informe a Data do Lançamento.");
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");
const QString kTaken = QStringLiteral("Documento Contábil já existe !");
// The first of the two dialogs that a failed write produces, shown by the application's handler
// and not by the form.
const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");
const QString kSynthetic = QStringLiteral("Conta Contabil não permite Lançamento");
const QString kNotFound = QStringLiteral("Conta Contabil não encontrada");

Currency cents(qint64 n)
{
    return Currency::fromCents(n);
}

// The usual sale and its cancellation, line by line.
const std::array<Currency, 10> kSaleAndCancellation = {cents(5025),
                                                       cents(435),
                                                       cents(4590),
                                                       cents(150),
                                                       cents(150),
                                                       cents(435),
                                                       cents(4590),
                                                       cents(5025),
                                                       cents(150),
                                                       cents(150)};

// Gives each test its own database, logged-in session and dialog recorder, together with helpers
// that type into the form by calling its exit handlers directly. Setting a text alone triggers
// none of the form's checks.
class BpeIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books come first: the session logged in before they existed, and switching to the
        // company again loads the plan that they assign to it.
        buildBpeBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }
    void TearDown() override
    {
        // Both runners are global to the program, and the menu test installs lambdas that capture
        // its local variables. They must be gone before another test opens a form or a report.
        frame::setModalRunnerForTests({});
        registers::ReportDialog::setReportRunnerForTests({});
    }

    Connection& c() { return session.connection(); }
    QString iniPath() { return session.main().configurationFile(); }

    std::unique_ptr<TT_i_bpe> openForm()
    {
        auto form = std::make_unique<TT_i_bpe>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Called by hand so that the activation work is done at this point, without relying on the
        // window system to activate the window.
        form->FormActivate();
        return form;
    }

    // The posting date left (the number is proposed and the INI section read), then the period.
    static void typeDocument(TT_i_bpe& f,
                             const QString& date = QStringLiteral("15/01/2024"),
                             const QString& from = QStringLiteral("01/01/2024"),
                             const QString& to = QStringLiteral("31/01/2024"))
    {
        f.dat->setText(date);
        // Proposes document number and lot and reloads the INI section. A test that wants another
        // number, account or history therefore has to type it after this call.
        f.datExit(f.dat);
        f.d1->setText(from);
        // One handler serves both ends of the period, so it runs after each of them is set.
        f.d1Exit();
        f.d2->setText(to);
        f.d1Exit();
        // On to the last history, as the user goes on typing: leaving dat reads the INI section
        // again, which would replace what is typed after it.
        f.histories[3]->setFocus();
    }
    // The line is counted from 0, so 3 is the line stored with L_SEQ 4. The exit handler receives
    // the edit, as it is shared by the ten accounts; it fills the panels or refuses the code.
    static void typeAccount(TT_i_bpe& f, int line, const QString& code)
    {
        f.accounts[size_t(line)]->setText(code);
        f.deb1Exit(f.accounts[size_t(line)]);
    }
    // Needs a posting date typed before, or each exit asks for it. An empty code clears what the
    // INI reload may have put into that line.
    static void typeAccounts(TT_i_bpe& f, const std::array<QString, 10>& codes = BpeBooks::lineAccounts())
    {
        for (int i = 0; i < 10; ++i)
            typeAccount(f, i, codes[size_t(i)]);
    }
    static void typeHistories(TT_i_bpe& f)
    {
        for (int h = 0; h < 4; ++h)
            f.histories[size_t(h)]->setText(QStringLiteral("  HISTORICO %1  ").arg(h + 1));
    }
    // A form with the fixture period searched, every account and history typed.
    std::unique_ptr<TT_i_bpe> searchedForm()
    {
        auto f = openForm();
        typeDocument(*f);
        typeAccounts(*f);
        typeHistories(*f);
        f->ProcurarClick();
        return f;
    }

    static std::array<Currency, 10> amountsOf(const TT_i_bpe& f)
    {
        std::array<Currency, 10> a {};
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = f.amounts[i]->value();
        return a;
    }
    // Month 01 because the tests post on 15/01/2024; the flag picks the debit or the credit column
    // of the same balance row.
    Currency january(const QString& branch, const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             QStringLiteral("001"),
                             branch,
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB01") : QStringLiteral("S_CRE01"));
    }
    // Left as a QVariant so that the value before a first posting, null included, can be compared
    // with the value after it.
    QVariant lastNumber() { return c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'")); }
    // The fixture inserts balance rows with zeros, so a result of 0 means that no account, parent
    // or branch received an amount.
    qint64 movedBalanceRows()
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_DEB01 <> 0 OR S_CRE01 <> 0"))
            .toLongLong();
    }
    // Covers the four traces of a posting: document, lines, balances and last number. The number
    // has to be read before the action; the other three are expected to be empty, so the test must
    // not have posted anything earlier.
    void expectNothingWritten(const QVariant& lastNumberBefore)
    {
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
        EXPECT_EQ(movedBalanceRows(), 0);
        EXPECT_EQ(lastNumber(), lastNumberBefore);
    }
    // Every column of every BIL_RJWS row, as text.
    QStringList tickets()
    {
        QStringList rows;
        // A fixed order makes two snapshots comparable. Sale and cancellation have the same key,
        // so the sale code decides between them.
        Query q = c().query(QStringLiteral("SELECT * FROM BIL_RJWS ORDER BY RJ_empresa, RJ_chave, RJ_codigoVenda"));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values.append(q.text(i));
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }
    // The stored lines as "seq account D/C amount history counterpart".
    QStringList storedLines()
    {
        QStringList lines;
        // L_HIS2 and L_HIS3 are joined into one field, which is empty in the expected texts:
        // "2|2101|2|4.35|HISTORICO 1||1101" has that empty field between the history and the
        // counterpart 1101.
        Query q = c().query(QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, L_PAR FROM "
                                           "CTBLANC2 ORDER BY L_SEQ"));
        while (q.next())
            lines.append(QStringList {QString::number(q.integer(0)),
                                      q.text(1),
                                      q.text(2),
                                      FormatMoneyPlain(q.money(3).roundedToCents(), 0),
                                      q.text(4),
                                      q.text(5) + q.text(6),
                                      q.text(7)}
                             .join(QLatin1Char('|')));
        return lines;
    }

    // The order of these members counts: the session is built on the database, and destruction in
    // reverse order ends the session while the database still exists.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

TEST_F(BpeIntegration, SearchSumsTheCompanysSalesAndCancellationsOfThePeriodIntoTheTenLines)
{
    // Differs from the counted sale in the company alone, so nothing but the company condition can
    // leave it out.
    TicketMovementRow otherCompany = ticketSale();
    otherCompany.company = QStringLiteral("002");
    TicketMovementRow outside = ticketSale();
    outside.key = QStringLiteral("33240212345678000190630010000000021000000020");
    // The first day after the period, which ends on 31/01/2024.
    outside.date = QDate(2024, 2, 1);
    TicketMovementRow otherCode = ticketSale();
    otherCode.key = QStringLiteral("33240112345678000190630010000000031000000030");
    otherCode.saleCode = QStringLiteral("M");
    const std::array<Currency, 10> onlySales = {
        cents(5025), cents(435), cents(4590), cents(150), cents(150), {}, {}, {}, {}, {}};
    const struct
    {
        const char* name;
        QList<TicketMovementRow> rows;
        std::array<Currency, 10> expected;
    } cases[] = {
        {"SaleAndItsCancellation", {ticketSale(), ticketCancellation()}, kSaleAndCancellation},
        {"OnlySales", {ticketSale()}, onlySales},
        {"OtherCompanyOtherMonthAndOtherCodesLeftOut", {ticketSale(), otherCompany, outside, otherCode}, onlySales},
        {"NothingInThePeriod", {outside}, {}},
    };
    for (const auto& k : cases) {
        // The cases share one database; rows of the case before would be added to the sums.
        c().exec(QStringLiteral("DELETE FROM BIL_RJWS"));
        for (const TicketMovementRow& r : k.rows)
            insertTicketMovement(c(), r);
        auto f = openForm();
        typeDocument(*f);
        typeAccounts(*f);
        EXPECT_TRUE(f->Procurar->isEnabled()) << k.name;
        // A valid period enables the search, while posting has to wait for a search, even one that
        // finds nothing.
        EXPECT_FALSE(f->Integrar->isEnabled()) << k.name;
        f->ProcurarClick();
        EXPECT_EQ(amountsOf(*f), k.expected) << k.name;
        EXPECT_TRUE(f->Integrar->isEnabled()) << k.name;
        // A second search shows the same figures.
        f->ProcurarClick();
        EXPECT_EQ(amountsOf(*f), k.expected) << k.name;
        EXPECT_TRUE(rec->texts().isEmpty()) << k.name << ": " << rec->texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(BpeIntegration, PostsOneDocumentOfTenLinesWithCounterpartsAndBalances)
{
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    const QStringList ticketsBefore = tickets();
    ASSERT_EQ(ticketsBefore.size(), 2);
    auto f = searchedForm();
    // Stops here if the search is wrong, since the posted figures below would then say nothing
    // about the posting.
    ASSERT_EQ(amountsOf(*f), kSaleAndCancellation);
    EXPECT_EQ(f->doc->text(), QStringLiteral("001"));
    EXPECT_EQ(f->lot->text(), QStringLiteral("00"));
    EXPECT_EQ(f->pco->text(), BpeBooks::kPlan);
    rec->clear();

    f->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_LOT FROM CTBDOCUM")).toString(), QStringLiteral("00"));
    EXPECT_EQ(lastNumber().toInt(), 1);
    EXPECT_EQ(storedLines(),
              (QStringList {QStringLiteral("1|1101|1|50.25|HISTORICO 1||"),
                            QStringLiteral("2|2101|2|4.35|HISTORICO 1||1101"),
                            QStringLiteral("3|3101|2|45.90|HISTORICO 1||1101"),
                            QStringLiteral("4|4101|1|1.50|HISTORICO 2||1102"),
                            QStringLiteral("5|1102|2|1.50|HISTORICO 2||4101"),
                            QStringLiteral("6|2101|1|4.35|HISTORICO 3||1101"),
                            QStringLiteral("7|3101|1|45.90|HISTORICO 3||1101"),
                            QStringLiteral("8|1101|2|50.25|HISTORICO 3||"),
                            QStringLiteral("9|1102|1|1.50|HISTORICO 4||4101"),
                            QStringLiteral("10|4101|2|1.50|HISTORICO 4||1102")}));

    // Accounts and every parent, on the current branch only.
    const struct
    {
        QString account;
        qint64 debit;
        qint64 credit;
    } balances[] = {
        {BpeBooks::kCash, 5025, 5025},
        {BpeBooks::kDiscounts, 150, 150},
        {QStringLiteral("1100"), 5175, 5175},
        {QStringLiteral("1000"), 5175, 5175},
        {BpeBooks::kFees, 435, 435},
        {QStringLiteral("2010"), 435, 435},
        {BpeBooks::kFares, 4590, 4590},
        {QStringLiteral("3001"), 4590, 4590},
        {BpeBooks::kGranted, 150, 150},
        {QStringLiteral("4000"), 150, 150},
    };
    // Parents add up their group: 1100 gets 50.25 from cash and 1.50 from discounts, 51.75 on each
    // side. Debit and credit are equal because the cancellation reverses the sale in full.
    for (const auto& b : balances) {
        EXPECT_EQ(january(QStringLiteral("000"), b.account, true), cents(b.debit)) << b.account.toStdString();
        EXPECT_EQ(january(QStringLiteral("000"), b.account, false), cents(b.credit)) << b.account.toStdString();
        // Branch 001 has balance rows for the same accounts, so zero here means that they were
        // left alone, not that they are missing.
        EXPECT_TRUE(january(QStringLiteral("001"), b.account, true).isZero()) << b.account.toStdString();
    }
    // The sources are only read.
    EXPECT_EQ(tickets(), ticketsBefore);
    // The form is cleared.
    EXPECT_TRUE(f->doc->text().isEmpty());
    EXPECT_TRUE(f->accounts[0]->text().isEmpty());
    EXPECT_TRUE(f->amounts[0]->value().isZero());
    EXPECT_FALSE(f->Integrar->isEnabled());
    EXPECT_FALSE(f->Procurar->isEnabled());

    // The same number again is refused.
    typeDocument(*f);
    // Typed after the date, whose exit would replace it with a proposed number.
    f->doc->setText(QStringLiteral("001"));
    typeAccounts(*f);
    f->ProcurarClick();
    rec->clear();
    f->IntegrarClick();
    // January is linked to the first document by now, but the number is the one complaint: it is
    // checked before the days of the period.
    EXPECT_EQ(rec->texts(), QStringList {kTaken});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10);
}

// The sales days of a posted period are linked to its document: a second posting of the period,
// or of one that shares a day with it, is refused naming the document; once it is deleted the
// period posts again.
TEST_F(BpeIntegration, APostedPeriodIsRefusedAgainUntilItsDocumentIsDeleted)
{
    insertTicketMovement(c(), ticketSale());
    auto f = searchedForm();
    f->IntegrarClick();
    ASSERT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    // One link for each day from 01/01 to 31/01, although the only sale was on the 10th. Days
    // without sales are taken as well.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 31);

    // The first period repeats the posted one, the second lies inside it. The number proposed for
    // them is not in use, so it is the linked days that cause the refusal.
    for (const auto& [from, to] : {std::pair {"01/01/2024", "31/01/2024"}, std::pair {"15/01/2024", "20/01/2024"}}) {
        typeDocument(*f, QStringLiteral("15/01/2024"), QString::fromLatin1(from), QString::fromLatin1(to));
        typeAccounts(*f);
        typeHistories(*f);
        f->ProcurarClick();
        rec->clear();
        f->IntegrarClick();
        ASSERT_EQ(rec->texts().size(), 1) << from;
        // Compares the start only, as the message goes on after the date.
        EXPECT_TRUE(
            rec->texts().first().startsWith(QStringLiteral("Movimento já integrado no documento Nº 001 de 15/01/2024")))
            << rec->texts().first().toStdString();
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1) << from;
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10) << from;
        // A refused posting must not use up a number.
        EXPECT_EQ(lastNumber().toInt(), 1) << from;
        f->LimparClick();
    }

    // The document is named by company, branch, year, month and number; plan and classifier mask
    // go with it for the balances of the parents.
    journal::ReverseJournalDocument(c(),
                                    {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QStringLiteral("001")},
                                    {BpeBooks::kPlan, ::session().ClassifierMask.text()});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 0);
    auto again = searchedForm();
    rec->clear();
    again->IntegrarClick();
    // The number 001 is available again as well, so the reversal frees both the days and the
    // number.
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10);
}

TEST_F(BpeIntegration, ZeroLinesArePostedWithTheirAccountsAndLeftOutWithout)
{
    insertTicketMovement(c(), ticketSale());
    const struct
    {
        const char* name;
        bool cancellationAccounts;
        QStringList sequences;
    } cases[] = {
        {"WithAccounts", true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"WithoutAccounts", false, {"1", "2", "3", "4", "5"}},
    };
    for (const auto& k : cases) {
        // All three tables are emptied between cases. Links left behind would refuse the second
        // case, since both post January; CTBPARA2 is not touched, and 001 is expected both times.
        c().exec(QStringLiteral("DELETE FROM CTBLANC2"));
        c().exec(QStringLiteral("DELETE FROM CTBDOCUM"));
        c().exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS"));
        auto f = openForm();
        typeDocument(*f);
        std::array<QString, 10> accounts = BpeBooks::lineAccounts();
        if (!k.cancellationAccounts)
            for (size_t i = 5; i < accounts.size(); ++i)
                accounts[i].clear();
        typeAccounts(*f, accounts);
        f->ProcurarClick();
        rec->clear();
        f->IntegrarClick();
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")}) << k.name;
        QStringList sequences;
        Query q = c().query(QStringLiteral("SELECT L_SEQ, L_VAL FROM CTBLANC2 ORDER BY L_SEQ"));
        while (q.next()) {
            sequences.append(QString::number(q.integer(0)));
            if (q.integer(0) > 5) {
                EXPECT_TRUE(q.money(1).isZero()) << k.name;
            }
        }
        EXPECT_EQ(sequences, k.sequences) << k.name;
    }
}

TEST_F(BpeIntegration, EachLineWithAnAmountNeedsItsAccount)
{
    const QStringList messages = {
        QStringLiteral("Conta a Débito para Venda, não informada."),
        QStringLiteral("Conta a Crédito para Venda, não informada."),
        QStringLiteral("Conta a Crédito para Venda, não informada."),
        QStringLiteral("Conta a Débito para Descontos em Vendas, não informada."),
        QStringLiteral("Conta a Crédito para  Descontos em Vendas, não informada."),
        QStringLiteral("Conta a Débito para Vendas Canceladas, não informada."),
        QStringLiteral("Conta a Débito para Vendas Canceladas, não informada."),
        QStringLiteral("Conta a Crédito para Vendas Canceladas, não informada."),
        QStringLiteral("Conta a Débito para Descontos em Vendas Canceladas, não informada."),
        QStringLiteral("Conta a Crédito para Descontos em Vendas Canceladas, não informada."),
    };
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    const QVariant before = lastNumber();
    for (int line = 0; line < 10; ++line) {
        auto f = openForm();
        typeDocument(*f);
        std::array<QString, 10> accounts = BpeBooks::lineAccounts();
        // The other nine lines keep their accounts, so exactly one message is due and it must name
        // this line.
        accounts[size_t(line)].clear();
        typeAccounts(*f, accounts);
        f->ProcurarClick();
        rec->clear();
        f->IntegrarClick();
        EXPECT_EQ(rec->texts(), QStringList {messages[line]}) << line + 1;
        EXPECT_EQ(f->focusWidget(), f->accounts[size_t(line)]) << line + 1;
        expectNothingWritten(before);
    }
}

TEST_F(BpeIntegration, AccountExitShowsThePanelsOrRefusesTheAccount)
{
    // The cases differ in date and code; an empty message stands for an accepted account, whose
    // classifier and description must then appear in the panels.
    const struct
    {
        const char* name;
        bool withDate;
        const char* code;
        QString message; // empty: accepted
        const char* classifier;
        const char* description;
    } cases[] = {
        {"Analytic", true, "1101", {}, "1.1.01.01.0001", "CAIXA BILHETERIA"},
        {"Synthetic", true, "1100", kSynthetic, "", ""},
        {"NotInThePlan", true, "9999", kNotFound, "", ""},
        {"NoPostingDate", false, "1101", kNoDate, "", ""},
    };
    for (const auto& k : cases) {
        auto f = openForm();
        if (k.withDate)
            typeDocument(*f);
        rec->clear();
        typeAccount(*f, 3, QString::fromLatin1(k.code));
        const QStringList expected = k.message.isEmpty() ? QStringList() : QStringList {k.message};
        EXPECT_EQ(rec->texts(), expected) << k.name;
        EXPECT_EQ(f->classifiers[3]->text(), QString::fromLatin1(k.classifier)) << k.name;
        EXPECT_EQ(f->descriptions[3]->text(), QString::fromLatin1(k.description)) << k.name;
        // A code that was looked up and refused is cleared. Without a date no lookup takes place,
        // so the code stays in the edit for when the date has been typed.
        const bool refused = k.withDate && !k.message.isEmpty();
        EXPECT_EQ(f->accounts[3]->text(), refused ? QString() : QString::fromLatin1(k.code)) << k.name;
    }
}

TEST_F(BpeIntegration, AccountEditsTakeTheDigitsOfTheCompanysMask)
{
    auto f = openForm();
    EXPECT_EQ(f->account(QStringLiteral("cre4"))->maxLength(), 4);
    // The edits allow as many characters as the mask has digits: 4 under the fixture's mask, 5
    // from here on.
    c().exec(QStringLiteral("UPDATE CTBPARA2 SET MASK_CT_CONT1 = '99999' WHERE C_COD = '001'"));
    insertAccount(c(),
                  {BpeBooks::kPlan, QStringLiteral("11015"), QStringLiteral("1.1.01.01.0015"), QStringLiteral("X")});
    session.switchCompany(QStringLiteral("001"));
    // The form was opened under the old mask. The session has to reload the company first, and
    // this activation then carries the new length to the edits.
    f->FormActivate();
    for (TTextEdit* e : f->accounts)
        EXPECT_EQ(e->maxLength(), 5) << e->objectName().toStdString();
    typeDocument(*f);
    rec->clear();
    typeAccount(*f, 0, QStringLiteral("11015"));
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(f->classifiers[0]->text(), QStringLiteral("1.1.01.01.0015"));
}

TEST_F(BpeIntegration, AccountsAndHistoriesComeBackFromTheIniSection)
{
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    auto f = searchedForm();
    f->IntegrarClick();
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.load());
    // Keys do not follow the line numbers.
    EXPECT_EQ(ini.readString(QStringLiteral("BPE"), QStringLiteral("Credito5")), BpeBooks::kGranted);
    EXPECT_EQ(ini.readString(QStringLiteral("BPE"), QStringLiteral("Debito4")), BpeBooks::kFares);
    EXPECT_EQ(ini.readString(QStringLiteral("BPE"), QStringLiteral("Credito2")), BpeBooks::kFares);
    EXPECT_EQ(ini.readString(QStringLiteral("BPE"), QStringLiteral("Historico3")), QStringLiteral("HISTORICO 3"));
    // The start-up settings stay.
    EXPECT_TRUE(ini.hasKey(QStringLiteral("DataBase"), QStringLiteral("Banco_de_Dados")));

    // The next date exit brings them back; so does leaving lot or doc after typing others.
    f->dat->setText(QStringLiteral("16/01/2024"));
    f->datExit(f->dat);
    EXPECT_EQ(f->account(QStringLiteral("cre4"))->text(), BpeBooks::kGranted);
    EXPECT_EQ(f->account(QStringLiteral("deb3a"))->text(), BpeBooks::kFares);
    EXPECT_EQ(f->histories[2]->text(), QStringLiteral("HISTORICO 3"));
    f->account(QStringLiteral("cre4"))->setText(BpeBooks::kCash);
    f->histories[0]->setText(QStringLiteral("OUTRO"));
    // Passing lot instead of dat goes through the same handler. It discards both the account and
    // the history typed just above, neither of which had been saved.
    f->datExit(f->lot);
    EXPECT_EQ(f->account(QStringLiteral("cre4"))->text(), BpeBooks::kGranted);
    EXPECT_EQ(f->histories[0]->text(), QStringLiteral("HISTORICO 1"));
}

TEST_F(BpeIntegration, WithoutTheIniFileNothingIsReadOrWritten)
{
    ASSERT_TRUE(QFile::remove(iniPath()));
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    auto f = openForm();
    // Typed before the date on this occasion: the exits ask for the date and leave the codes in
    // place. The date exit that follows would overwrite them if it read settings from the missing
    // file.
    typeAccounts(*f);
    rec->clear();
    typeDocument(*f);
    EXPECT_EQ(f->account(QStringLiteral("deb1"))->text(), BpeBooks::kCash);
    f->ProcurarClick();
    f->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10);
    EXPECT_FALSE(QFile::exists(iniPath()));
}

// The INI reload leaves the panels showing the account typed before; the parents that receive the
// amount are those of the account posted.
TEST_F(BpeIntegration, ParentsFollowThePostedAccountNotTheStalePanel)
{
    {
        IniFile ini(iniPath());
        ASSERT_TRUE(ini.load());
        integration::BpeSettings s;
        // The INI is filled directly, so the date exit supplies the ten accounts and nothing has
        // to be typed or posted first.
        for (size_t i = 0; i < s.accounts.size(); ++i)
            s.accounts[i] = BpeBooks::lineAccounts()[i];
        integration::WriteBpeSettings(ini, s);
        ini.save();
    }
    insertTicketMovement(c(), ticketSale());
    auto f = openForm();
    typeDocument(*f);
    f->ProcurarClick();
    typeAccount(*f, 0, BpeBooks::kGranted);
    ASSERT_EQ(f->classifiers[0]->text(), QStringLiteral("4.1.01.01.0001"));
    f->datExit(f->lot);
    ASSERT_EQ(f->accounts[0]->text(), BpeBooks::kCash);
    ASSERT_EQ(f->classifiers[0]->text(), QStringLiteral("4.1.01.01.0001"));
    f->IntegrarClick();
    ASSERT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10);
    // Had the posting trusted the panel, the 50.25 would have gone to the parents of group 4,
    // giving them 51.75 of debit instead of 1.50.
    EXPECT_EQ(january(QStringLiteral("000"), BpeBooks::kCash, true), cents(5025));
    for (const QString& parent : BpeBooks::parentsOf(BpeBooks::kCash))
        EXPECT_EQ(january(QStringLiteral("000"), parent, true), cents(5025)) << parent.toStdString();
    // Line 4's debit of 1.50 is all the discounts account's group received.
    for (const QString& parent : BpeBooks::parentsOf(BpeBooks::kGranted))
        EXPECT_EQ(january(QStringLiteral("000"), parent, true), cents(150)) << parent.toStdString();
}

// An account that the INI reload brings back after the search validated the edits is checked by
// the posting: refused, cleared and focused, nothing written.
TEST_F(BpeIntegration, AnAccountNotInThePlanIsRefusedByThePosting)
{
    {
        IniFile ini(iniPath());
        ASSERT_TRUE(ini.load());
        integration::BpeSettings s;
        for (size_t i = 0; i < s.accounts.size(); ++i)
            s.accounts[i] = BpeBooks::lineAccounts()[i];
        s.accounts[7] = QStringLiteral("9999");
        integration::WriteBpeSettings(ini, s);
        ini.save();
    }
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    const QVariant before = lastNumber();
    auto f = openForm();
    typeDocument(*f);
    // The search checks the accounts that came from the INI, and clears 9999 with the message of
    // an account exit.
    f->ProcurarClick();
    EXPECT_EQ(rec->texts(), QStringList {kNotFound});
    EXPECT_TRUE(f->accounts[7]->text().isEmpty());
    typeAccount(*f, 7, BpeBooks::kCash);
    // Brings 9999 back after both checks have passed. No exit follows, so the posting is the last
    // step that can catch it.
    f->datExit(f->lot);
    ASSERT_EQ(f->accounts[7]->text(), QStringLiteral("9999"));
    rec->clear();
    f->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {kNotFound});
    EXPECT_TRUE(f->accounts[7]->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->accounts[7]);
    expectNothingWritten(before);
}

TEST_F(BpeIntegration, UnderAnotherMaskOnlyTheAccountsOwnRowsMove)
{
    // The stored classifiers, such as 1.1.01.01.0001, have two digits in the third and fourth
    // segments and this mask has one, so no parents are derived from them. The posting goes
    // through all the same and moves the accounts' own rows.
    c().exec(QStringLiteral("UPDATE CTBPARA2 SET MASK_CT_CONT2 = '9.9.9.9.9999' WHERE C_COD = '001'"));
    session.switchCompany(QStringLiteral("001"));
    insertTicketMovement(c(), ticketSale());
    auto f = searchedForm();
    f->IntegrarClick();
    EXPECT_EQ(january(QStringLiteral("000"), BpeBooks::kCash, true), cents(5025));
    EXPECT_EQ(january(QStringLiteral("000"), BpeBooks::kFares, false), cents(4590));
    for (const QString& account : {BpeBooks::kCash, BpeBooks::kFees, BpeBooks::kFares, BpeBooks::kGranted})
        for (const QString& parent : BpeBooks::parentsOf(account)) {
            EXPECT_TRUE(january(QStringLiteral("000"), parent, true).isZero()) << parent.toStdString();
            EXPECT_TRUE(january(QStringLiteral("000"), parent, false).isZero()) << parent.toStdString();
        }
}

TEST_F(BpeIntegration, TypedAmountsStayAndMustBalance)
{
    insertTicketMovement(c(), ticketSale());
    // The sale debits 50.25 against 45.90 of fares plus the fee. With 4.35 both sides agree; with
    // 4.36 the credits reach 50.26, and one cent is enough to refuse the document.
    const struct
    {
        const char* name;
        qint64 fee; // typed over the boarding fee of 4.35
        bool posted;
    } cases[] = {
        {"OneUnitOver", 535, false},
        {"HalfAUnitOver", 485, false},
        {"ACentOver", 436, false},
        {"AsSearched", 435, true},
    };
    for (const auto& k : cases) {
        c().exec(QStringLiteral("DELETE FROM CTBLANC2"));
        c().exec(QStringLiteral("DELETE FROM CTBDOCUM"));
        c().exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS"));
        c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB01 = 0, S_CRE01 = 0"));
        const QVariant before = lastNumber();
        auto f = searchedForm();
        // Set after the search, which would overwrite it. The posting must take the amount from
        // the edit and not sum the tickets again.
        f->amount(QStringLiteral("cre1"))->setValue(cents(k.fee));
        rec->clear();
        f->IntegrarClick();
        if (k.posted) {
            EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")}) << k.name;
            // value(1) is the second stored line, the boarding fee; it yields an empty text
            // instead of failing if the line is missing.
            EXPECT_EQ(storedLines().value(1),
                      QStringLiteral("2|2101|2|%1|HISTORICO 1||1101").arg(FormatMoneyPlain(cents(k.fee), 0)))
                << k.name;
        } else {
            EXPECT_EQ(rec->texts(), QStringList {kDifference}) << k.name;
            expectNothingWritten(before);
            EXPECT_EQ(f->amount(QStringLiteral("cre1"))->value(), cents(k.fee)) << k.name;
        }
    }
}

TEST_F(BpeIntegration, BlankDateAtIntegrarAsksForTheDate)
{
    insertTicketMovement(c(), ticketSale());
    auto f = openForm();
    // Only the period is filled in. typeDocument would also type a date, which this test has to
    // leave blank.
    f->d1->setText(QStringLiteral("01/01/2024"));
    f->d1Exit();
    f->d2->setText(QStringLiteral("31/01/2024"));
    f->d1Exit();
    f->ProcurarClick();
    // Each account exit asks for the date.
    EXPECT_EQ(rec->texts(), QStringList(10, kNoDate));
    // The missing date does not hold up the search: the period alone decides what is summed.
    EXPECT_EQ(f->amounts[0]->value(), cents(5025));
    // Set without the exit handler, which would ask for the date ten more times. With accounts in
    // place, the date is the one thing the posting can complain about.
    for (int i = 0; i < 10; ++i)
        f->accounts[size_t(i)]->setText(BpeBooks::lineAccounts()[size_t(i)]);
    rec->clear();
    f->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {kNoDate});
    EXPECT_EQ(f->focusWidget(), f->dat);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
}

TEST_F(BpeIntegration, FailedLineWriteLeavesNoDocument)
{
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    // Makes the insert of the seventh line fail, when earlier lines have been written, so that
    // there is something to roll back.
    failWritesWhen(c(), QStringLiteral("CTBLANC2"), QStringLiteral("INSERT"), QStringLiteral("NEW.L_SEQ = 7"));
    const QVariant before = lastNumber();
    auto f = searchedForm();
    rec->clear();
    // Through the application, whose handler rolls back and shows the error.
    QTest::mouseClick(f->Integrar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    // Stops the test before first() is taken from a list that may be empty. The handler's text
    // comes first and a second dialog follows it.
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.first(), kHandler);
    expectNothingWritten(before);
    EXPECT_FALSE(c().inTransaction());
    // The form keeps what it held; the INI section was written before the posting.
    EXPECT_EQ(amountsOf(*f), kSaleAndCancellation);
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("BPE"), QStringLiteral("Debito1")), BpeBooks::kCash);
}

TEST_F(BpeIntegration, LimparClearsAllButThePlan)
{
    insertTicketMovement(c(), ticketSale());
    auto f = searchedForm();
    f->LimparClick();
    EXPECT_EQ(f->pco->text(), BpeBooks::kPlan);
    for (EditBase* e : std::initializer_list<EditBase*> {f->doc, f->lot})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // Asked through the parsed date instead of the text, so what counts is that no date can be
    // read from the edit.
    EXPECT_FALSE(journal::typedDate(f->dat).has_value());
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(f->accounts[i]->text().isEmpty());
        EXPECT_TRUE(f->classifiers[i]->text().isEmpty());
        EXPECT_TRUE(f->amounts[i]->value().isZero());
    }
    EXPECT_TRUE(f->histories[0]->text().isEmpty());
    EXPECT_FALSE(f->Procurar->isEnabled());
    EXPECT_FALSE(f->Integrar->isEnabled());
}

// From the menu: the fixture period posted as one balanced document, then listed and printed; the
// same number again is refused.
TEST_F(BpeIntegration, FromTheMenuThePeriodIsPostedListedAndPrinted)
{
    insertTicketMovement(c(), ticketSale());
    insertTicketMovement(c(), ticketCancellation());
    // Registration goes before the refresh, which decides which menu items are enabled; the test
    // triggers both items through the menu.
    integration::registerIntegrationForms();
    session.main().refreshMenuAvailability();
    report::PageModel printed;
    registers::ReportDialog::setReportRunnerForTests(
        [&](report::ReportForm& form, const report::PrintChoices&) { printed = form.report().layout(); });
    QStringList opened;
    QStringList listed;
    QString number; // typed over the proposed one when set
    // Stands in for the modal display and plays the user for whichever form the menu opens. It
    // runs inside trigger(), so a form has been worked through and closed when trigger() returns.
    frame::setModalRunnerForTests([&](QWidget* form) {
        opened.append(form->windowTitle());
        form->show();
        if (auto* f = qobject_cast<TT_i_bpe*>(form)) {
            f->FormActivate();
            typeDocument(*f);
            // After the date exit, which would replace the number. It is empty on the first round,
            // so the proposed number is used.
            if (!number.isEmpty())
                f->doc->setText(number);
            typeAccounts(*f);
            typeHistories(*f);
            // Real clicks here, which a disabled button would ignore: the posting counts as done
            // only if the typed period enabled the search and the search enabled the posting.
            QTest::mouseClick(f->Procurar, Qt::LeftButton);
            QTest::mouseClick(f->Integrar, Qt::LeftButton);
        } else if (auto* q = qobject_cast<TT_srvp*>(form)) {
            q->dat1->setText(QStringLiteral("01/01/2024"));
            q->dat2->setText(QStringLiteral("31/01/2024"));
            q->dat1Exit();
            QTest::mouseClick(q->btnAplicar, Qt::LeftButton);
            // Starts at 1 to pass over the heading row.
            for (int r = 1; r < q->Lanca5->rowCount(); ++r)
                listed.append(q->Lanca5->cell(1, r) + QLatin1Char('/') + q->Lanca5->cell(8, r));
            QTest::mouseClick(q->imprimir, Qt::LeftButton);
        }
        form->close();
    });
    // The posting comes first and the sales query second; the tickets are still listed after they
    // have been integrated.
    for (const char* item : {"IntegraoBilhetesBPE1", "bpe"}) {
        QAction* action = session.main().menuAction(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    EXPECT_EQ(opened, (QStringList {"Integração Bilhetes BPE", "Movimento de Vendas (BPE)"}));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 10);
    const QVariantList sides = {
        c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '1'")),
        c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '2'")),
    };
    // The debits are 50.25 + 1.50 + 4.35 + 45.90 + 1.50 = 103.50, and the five credits come to the
    // same.
    EXPECT_EQ(Currency::fromVariant(sides[0]).roundedToCents(), cents(10350));
    EXPECT_EQ(Currency::fromVariant(sides[1]).roundedToCents(), cents(10350));
    // Two ticket rows come first, then the sales total, the cancellations total and their
    // difference, 50.25 - 50.25 = 0.00. The printed report has detail bands for the two tickets
    // alone.
    EXPECT_EQ(listed, (QStringList {"1/50.25", "1/50.25", "BPE/50.25", "Canc/Dev/50.25", "TOTAL/0.00"}));
    ASSERT_FALSE(printed.pages.isEmpty());
    EXPECT_EQ(printed.pages.first().bandsNamed(QStringLiteral("detalhes")).size(), 2);

    // The number of the posted document again.
    rec->clear();
    opened.clear();
    number = QStringLiteral("001");
    session.main().menuAction(QStringLiteral("IntegraoBilhetesBPE1"))->trigger();
    EXPECT_EQ(rec->texts(), QStringList {kTaken});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
}

} // namespace
