#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "frame/Generic.h"
#include "journal/Apura.h"
#include "journal/Cad_sal.h"
#include "journal/PostJournalDocument.h"
#include "journal/Recalc.h"
#include "journal/Sd_inic.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testsupport;
using journal::Side;

namespace {

const QString kCompany = QStringLiteral("001");
const QString kPlan = QStringLiteral("000");
constexpr int kYear = 2024;

Currency money(const char* text)
{
    Currency value;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), value)) << text;
    return value;
}

// The logged-in company's plan "000" with an asset chain (1101 and 1102 under 0001..0004), a
// liability account 2101 under 0010, a revenue account 3101 under 0300 and a result account 6101
// under 0600; the open year 2024 with a zero balance row for every account in both branches.
class BalanceFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertPlan(c(), {kPlan, QStringLiteral("PLANO PADRAO")});
        const struct
        {
            const char* code;
            const char* classifier;
            bool analytic;
            const char* nature;
        } accounts[] = {
            {"0001", "1.0.00.00.0000", false, "0"},
            {"0002", "1.1.00.00.0000", false, "0"},
            {"0003", "1.1.01.00.0000", false, "0"},
            {"0004", "1.1.01.01.0000", false, "0"},
            {"1101", "1.1.01.01.0001", true, "0"},
            {"1102", "1.1.01.01.0002", true, "0"},
            {"0010", "2.0.00.00.0000", false, "1"},
            {"2101", "2.1.01.01.0001", true, "1"},
            {"0300", "3.0.00.00.0000", false, "2"},
            {"3101", "3.1.01.01.0001", true, "2"},
            {"0600", "6.0.00.00.0000", false, "5"},
            {"6101", "6.1.01.01.0001", true, "5"},
        };
        for (const auto& a : accounts) {
            const QString code = QString::fromLatin1(a.code);
            insertAccount(
                c(), {kPlan, code, QString::fromLatin1(a.classifier), QStringLiteral("CONTA ") + code, a.analytic});
            setAccountDetails(c(), {kPlan, code, QString::fromLatin1(a.nature)});
            for (const char* branch : {"000", "001"})
                insertBalance(c(), {kCompany, QString::fromLatin1(branch), kYear, code});
        }
        insertYear(c(), {kCompany, kYear, kPlan});
        branch = ::session().CurrentBranch;
    }

    Connection& c() { return session.connection(); }

    Currency balance(const char* account, const char* column, const QString& inBranch = {})
    {
        return balanceColumn(c(),
                             kCompany,
                             inBranch.isEmpty() ? branch : inBranch,
                             kYear,
                             QString::fromLatin1(account),
                             QString::fromLatin1(column));
    }
    void setOpening(const char* account, const char* value, const QString& inBranch)
    {
        c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_SANT = ? WHERE S_EMP = ? AND S_FIL = ? AND S_CON = ?"),
                 {sqlMoney(money(value)), kCompany, inBranch, QString::fromLatin1(account)});
    }
    void post(const QDate& date, const char* debit, const char* credit, const char* amount)
    {
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = branch;
        r.date = date;
        r.number = journal::NextDocumentNumber(c(), kCompany, branch, date.year(), date.month());
        r.batch = QStringLiteral("01");
        r.plan = kPlan;
        r.classifierMask = QStringLiteral("9.9.99.99.9999");
        for (const auto& [account, side] : {std::pair {debit, Side::Debit}, std::pair {credit, Side::Credit}}) {
            journal::PostingLine l;
            l.account = QString::fromLatin1(account);
            l.side = side;
            l.amount = money(amount);
            l.history = QStringLiteral("LANCAMENTO");
            r.lines.append(l);
        }
        ASSERT_TRUE(journal::PostJournalDocument(c(), r).stored);
    }

    template <typename Form> void open(Form& form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        rec->clear();
    }
    // March 2024 with 150.00 posted from 1101 to 2101, and the parent 0002 holding 777 in its March
    // debits, which a recalculation sets right.
    void postMarchWithAWrongParent()
    {
        post(QDate(2024, 3, 10), "1101", "2101", "150.00");
        c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = 777 WHERE S_CON = ? AND S_FIL = ?"),
                 {QStringLiteral("0002"), branch});
    }
    // The recalculation form shown, with the year 2024 and the month typed as "3".
    void openForMarch(TT_recalc& form)
    {
        open(form);
        type(form.Ecodi, QStringLiteral("2024"), form.mes);
        type(form.mes, QStringLiteral("3"), form.Ecodi);
    }
    // Types into a field and leaves it, which runs its exit handler.
    static void type(QWidget* field, const QString& text, QWidget* next)
    {
        field->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
        next->setFocus(Qt::TabFocusReason);
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QString branch;
};

} // namespace

// A month is closed into the result account from the form; a second closing of the month writes
// nothing and says so.
TEST_F(BalanceFormsTest, ResultClosingFormClosesTheMonth)
{
    post(QDate(2024, 3, 10), "1101", "3101", "1000.00");
    post(QDate(2024, 4, 10), "1101", "3101", "200.00");
    TT_Apura form;
    open(form);
    type(form.D_DAT, QStringLiteral("30042024"), form.D_LAN);
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.D_LAN->text(), QStringLiteral("002"));
    EXPECT_EQ(form.pco->text(), kPlan);
    EXPECT_TRUE(form.help->isEnabled());
    type(form.D_CON, QStringLiteral("6101"), form.D_DHI);
    EXPECT_EQ(form.des_con->text(), QStringLiteral("CONTA 6101"));
    type(form.D_DHI, QStringLiteral("APURACAO ABRIL"), form.receita);
    EXPECT_FALSE(form.Fechar->isEnabled());
    QTest::mouseClick(form.receita, Qt::LeftButton);
    EXPECT_EQ(form.Panel3->text(), QStringLiteral("-1200.00"));
    EXPECT_TRUE(form.Panel3->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(form.Panel6->text(), QStringLiteral("-1,200.00"));
    ASSERT_TRUE(form.Fechar->isEnabled());

    QTest::mouseClick(form.Fechar, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Apuração de Resultado gerada com sucesso !")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(balance("3101", "S_DEB04"), money("1200"));
    EXPECT_EQ(balance("6101", "S_CRE04"), money("1200"));
    EXPECT_EQ(balance("0600", "S_CRE04"), money("1200"));

    open(form);
    type(form.D_DAT, QStringLiteral("30042024"), form.D_LAN);
    EXPECT_EQ(form.D_LAN->text(), QStringLiteral("003"));
    type(form.D_CON, QStringLiteral("6101"), form.D_DHI);
    type(form.D_DHI, QStringLiteral("DE NOVO"), form.receita);
    QTest::mouseClick(form.receita, Qt::LeftButton);
    EXPECT_EQ(form.Panel3->text(), QStringLiteral("0.00"));
    QTest::mouseClick(form.Fechar, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Não há saldos a apurar nas contas selecionadas neste Mês.")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 3);
}

TEST_F(BalanceFormsTest, ResultClosingFormRefusesDatesAndAccounts)
{
    setMonthStatus(c(), kCompany, kYear, 5, QStringLiteral("FE"));
    TT_Apura form;
    open(form);
    const struct
    {
        const char* date;
        const char* message;
    } dates[] = {
        {"10052024", "Mes Contabil não encontra-se ABERTO"},
        {"10052023", "Exercício Contabil não encontrado..."},
    };
    for (const auto& d : dates) {
        rec->clear();
        type(form.D_DAT, QString::fromLatin1(d.date), form.D_LAN);
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(d.message)}) << d.date;
        EXPECT_EQ(form.D_DAT->text().remove(QLatin1Char('/')).trimmed(), QString()) << d.date;
        EXPECT_FALSE(form.Fechar->isEnabled());
    }
    const struct
    {
        const char* account;
        const char* message;
    } accounts[] = {{"0600", "Conta Contabil não permite Lançamento"}, {"7777", "Não encontrei a Conta Contabil"}};
    for (const auto& a : accounts) {
        rec->clear();
        type(form.D_CON, QString::fromLatin1(a.account), form.D_DHI);
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(a.message)}) << a.account;
        EXPECT_EQ(form.D_CON->text(), QString());
        EXPECT_EQ(form.des_con->text(), QString());
    }
}

// 100 -> 250 moves the parents by 150; after a switch of branch the difference is taken against the
// branch that is current when "&Alterar" is pressed.
TEST_F(BalanceFormsTest, OpeningBalanceFormChangesTheAccountAndItsParents)
{
    const QString other = branch == QLatin1String("000") ? QStringLiteral("001") : QStringLiteral("000");
    for (const char* a : {"1101", "0001", "0002", "0003", "0004"}) {
        setOpening(a, "100", branch);
        setOpening(a, "40", other);
    }
    TT_SdInic form;
    open(form);
    type(form.Ecodi, QStringLiteral("2024"), form.Conta);
    EXPECT_TRUE(form.recalcular->isEnabled());
    type(form.Conta, QStringLiteral("1101"), form.Valor);
    EXPECT_EQ(form.satual->value(), money("100"));
    EXPECT_EQ(form.clas->text(), QStringLiteral(" 1.1.01.01.0001"));
    type(form.Valor, QStringLiteral("250"), form.Alterar);
    ASSERT_TRUE(form.Alterar->isEnabled());
    QTest::mouseClick(form.Alterar, Qt::LeftButton);
    EXPECT_TRUE(rec->texts().isEmpty());
    for (const char* a : {"1101", "0001", "0004"}) {
        EXPECT_EQ(balance(a, "S_SANT"), money("250")) << a;
        EXPECT_EQ(balance(a, "S_SANT", other), money("40")) << a;
    }

    type(form.Conta, QStringLiteral("1101"), form.Valor);
    type(form.Valor, QStringLiteral("70"), form.Alterar);
    const int index = form.todas_as_filiais->findText(other, Qt::MatchStartsWith);
    ASSERT_GE(index, 0);
    form.todas_as_filiais->setCurrentIndex(index);
    emit form.todas_as_filiais->activated(index);
    EXPECT_EQ(form.satual->value(), money("250")); // still the figure shown before the switch
    QTest::mouseClick(form.Alterar, Qt::LeftButton);
    EXPECT_EQ(balance("1101", "S_SANT", other), money("70"));
    EXPECT_EQ(balance("0001", "S_SANT", other), money("70"));
    EXPECT_EQ(balance("0001", "S_SANT"), money("250"));
}

TEST_F(BalanceFormsTest, OpeningBalanceFormChecksTheYearAndRebuilds)
{
    TT_SdInic form;
    open(form);
    setMonthStatus(c(), kCompany, kYear, 1, QStringLiteral("FE"));
    type(form.Ecodi, QStringLiteral("2024"), form.Conta);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mês 01 deste exercicio não encontra-se Aberto")});
    EXPECT_FALSE(form.recalcular->isEnabled());
    EXPECT_FALSE(form.Alterar->isEnabled());

    setMonthStatus(c(), kCompany, kYear, 1, QStringLiteral("AB"));
    setOpening("1101", "100", branch);
    setOpening("1102", "-40", branch);
    setOpening("0003", "999", branch);
    rec->clear();
    type(form.Ecodi, QStringLiteral("2024"), form.Conta);
    type(form.Conta, QStringLiteral("0004"), form.Valor);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Conta Contabil não permite Lançamento")});
    rec->clear();
    ASSERT_TRUE(form.recalcular->isEnabled());
    QTest::mouseClick(form.recalcular, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da Atualização")});
    for (const char* a : {"0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(a, "S_SANT"), money("60")) << a;
}

// The month typed as "3" is March; the rebuild lists the missing accounts, and a click that arrives
// while it runs starts nothing.
TEST_F(BalanceFormsTest, RecalculationFormRebuildsTheMonthOnce)
{
    postMarchWithAWrongParent();
    const DocumentRow doc {kCompany, branch, QDate(2024, 3, 11), QStringLiteral("050")};
    insertDocument(c(), doc);
    insertEntryLine(c(), {doc, QStringLiteral("9999"), true, money("5"), 1});

    TT_recalc form;
    openForMarch(form);
    EXPECT_EQ(form.mes->text(), QStringLiteral("03"));
    ASSERT_TRUE(form.Fechar->isEnabled());
    int clicksDuringTheRun = 0;
    QTimer::singleShot(0, &form, [&] {
        ++clicksDuringTheRun;
        EXPECT_TRUE(form.isRunning());
        form.FecharClick();
    });
    form.FecharClick();
    EXPECT_EQ(clicksDuringTheRun, 1);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim do Processamento !")});
    EXPECT_EQ(balance("0002", "S_DEB03"), money("150"));
    EXPECT_EQ(form.critica->toPlainText(),
              QStringLiteral("Conta: 9999 não existe em Conta Contábil.\nConta: 9999 não referenciada em Saldos "
                             "contábeis."));
    EXPECT_TRUE(form.Fechar->isEnabled());

    setMonthStatus(c(), kCompany, kYear, 4, QStringLiteral("FE"));
    rec->clear();
    type(form.mes, QStringLiteral("04"), form.Ecodi);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil encontra-se FECHADO")});
    EXPECT_EQ(form.mes->text(), QStringLiteral("04"));
    EXPECT_FALSE(form.Fechar->isEnabled());
}

// The rebuild holds its transaction while the window processes events: a write that another window
// starts meanwhile is refused with a message instead of meeting that transaction, and the month is
// rebuilt whole.
TEST_F(BalanceFormsTest, AWriteInAnotherWindowWhileTheRecalculationRunsIsRefused)
{
    postMarchWithAWrongParent();
    TT_recalc form;
    openForMarch(form);
    ASSERT_TRUE(form.Fechar->isEnabled());

    QWidget other;
    auto* write = new QPushButton(QStringLiteral("&Gravar"), &other);
    other.show();
    int writes = 0;
    QObject::connect(write, &QPushButton::clicked, [&] {
        Transaction tx(c());
        c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = 5 WHERE S_CON = ? AND S_FIL = ?"),
                 {QStringLiteral("3101"), branch});
        tx.commit();
        ++writes;
    });
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(write, Qt::LeftButton); });
    QTest::mouseClick(form.Fechar, Qt::LeftButton);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(rec->texts(), (QStringList {RunInProgressMessage(), QStringLiteral("Fim do Processamento !")}));
    EXPECT_EQ(balance("0002", "S_DEB03"), money("150"));
    EXPECT_EQ(balance("3101", "S_DEB03"), money("0"));
}

// The bars are brought up to date a few times a second rather than at every row, but each ends at
// its step's exact count: every account and side total, and every balance row rewritten.
TEST_F(BalanceFormsTest, RecalculationBarsEndAtTheExactCounts)
{
    post(QDate(2024, 3, 10), "1101", "2101", "150.00");
    post(QDate(2024, 3, 11), "1102", "3101", "20.00");
    post(QDate(2024, 3, 12), "6101", "1101", "7.50");
    // Every balance row of the branch's March is off, so that the rebuild writes them all.
    c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = COALESCE(S_DEB03, 0) + 1 WHERE S_FIL = ?"), {branch});
    const int rows =
        c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_FIL = ? AND S_ANO = ?"), {branch, kYear})
            .toInt();
    TT_recalc form;
    openForMarch(form);
    ASSERT_TRUE(form.Fechar->isEnabled());
    form.FecharClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim do Processamento !")});
    EXPECT_EQ(form.status1->maximum(), 6); // 1101 D and C, 1102 D, 2101 C, 3101 C, 6101 D
    EXPECT_EQ(form.status1->value(), 6);
    EXPECT_EQ(form.status2->maximum(), rows);
    EXPECT_EQ(form.status2->value(), rows);
    EXPECT_EQ(form.status->title(), QStringLiteral(" Atualizando contas Sintéticas "));
    EXPECT_EQ(balance("0002", "S_DEB03"), money("170"));
}

// Year and month typed with Enter land on "&Recalcular" once the month is accepted, and Enter there
// runs the recalculation.
TEST_F(BalanceFormsTest, RecalculationFromTheKeyboard)
{
    post(QDate(2024, 3, 10), "1101", "2101", "150.00");
    c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = 777 WHERE S_CON = ? AND S_FIL = ?"),
             {QStringLiteral("0002"), branch});
    TT_recalc form;
    open(form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.Ecodi);
    QTest::keyClicks(form.Ecodi, QStringLiteral("2024"));
    QTest::keyClick(form.Ecodi, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form.mes);
    QTest::keyClicks(form.mes, QStringLiteral("3"));
    QTest::keyClick(form.mes, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form.Fechar);
    QTest::keyClick(form.Fechar, Qt::Key_Return);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim do Processamento !")});
    EXPECT_EQ(balance("0002", "S_DEB03"), money("150"));
}

// S_SANT 100, March D50, May C300: negative figures in parentheses and red; the May button lists
// the May lines, raising it empties the grid.
TEST_F(BalanceFormsTest, BalanceInquiryShowsTheYearAndTheMonthsLines)
{
    setOpening("1101", "100", branch);
    post(QDate(2024, 3, 8), "1101", "2101", "50.00");
    post(QDate(2024, 5, 20), "2101", "1101", "300.00");
    TT_sal1 form;
    open(form);
    EXPECT_GT(form.DBGrid1->rowCount(), 0);
    type(form.Ecodi, QStringLiteral("2024"), form.Edesc);
    type(form.Edesc, QStringLiteral("1101"), form.Ecodi);
    EXPECT_EQ(form.Panel3->text(), QStringLiteral(" CONTA 1101"));
    const struct
    {
        int month;
        const char* opening;
        const char* debit;
        const char* credit;
        const char* closing;
    } rows[] = {
        {1, "100.00", "0.00", "0.00", "100.00"},
        {3, "100.00", "50.00", "0.00", "150.00"},
        {4, "150.00", "0.00", "0.00", "150.00"},
        {5, "150.00", "0.00", "300.00", "(150.00)"},
        {6, "(150.00)", "0.00", "0.00", "(150.00)"},
        {12, "(150.00)", "0.00", "0.00", "(150.00)"},
    };
    for (const auto& r : rows) {
        const int i = r.month - 1;
        EXPECT_EQ(form.si[i]->text(), QString::fromLatin1(r.opening)) << r.month;
        EXPECT_EQ(form.db[i]->text(), QString::fromLatin1(r.debit)) << r.month;
        EXPECT_EQ(form.cr[i]->text(), QString::fromLatin1(r.credit)) << r.month;
        EXPECT_EQ(form.sf[i]->text(), QString::fromLatin1(r.closing)) << r.month;
        EXPECT_EQ(form.sf[i]->styleSheet().contains(QStringLiteral("red")), r.closing[0] == '(') << r.month;
    }
    QTest::mouseClick(form.m[4], Qt::LeftButton);
    ASSERT_EQ(form.DBGrid2->rowCount(), 1);
    EXPECT_EQ(form.DBGrid2->item(0, 0)->text(), QStringLiteral("20/05/2024"));
    EXPECT_EQ(form.DBGrid2->item(0, 3)->text(), QStringLiteral("300.00"));
    EXPECT_EQ(form.DBGrid2->item(0, 4)->text(), QStringLiteral("C"));
    QTest::mouseClick(form.m[2], Qt::LeftButton);
    EXPECT_FALSE(form.m[4]->isChecked());
    ASSERT_EQ(form.DBGrid2->rowCount(), 1);
    EXPECT_EQ(form.DBGrid2->item(0, 4)->text(), QStringLiteral("D"));
    QTest::mouseClick(form.m[2], Qt::LeftButton);
    EXPECT_EQ(form.DBGrid2->rowCount(), 0);
}

// Every account field takes as many digits as the company's access codes.
TEST_F(BalanceFormsTest, AccountFieldsFollowTheAccessCodeMask)
{
    for (const char* mask : {"9999", "99999"}) {
        ::session().AccountCodeMask = QString::fromLatin1(mask);
        TT_Apura closing;
        TT_SdInic opening;
        TT_sal1 inquiry;
        open(closing);
        open(opening);
        open(inquiry);
        const int width = static_cast<int>(qstrlen(mask));
        EXPECT_EQ(closing.D_CON->maxLength(), width);
        EXPECT_EQ(opening.Conta->maxLength(), width);
        EXPECT_EQ(inquiry.Edesc->maxLength(), width);
    }
}
