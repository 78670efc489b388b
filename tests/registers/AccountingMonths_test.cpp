#include "controls/CharEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/AccountingMonths.h"
#include "registers/Cad_exe.h"
#include "registers/Cad_mes.h"
#include "registers/Periods.h"
#include "registers/RegisterForms.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace registers;
using namespace testsupport;

namespace {

const QString kCompany = QStringLiteral("001");
const QString kPlan = QStringLiteral("000");

// Company "001" (branches "000" and "001") with plan "000" of three accounts; 2024 closed and 2025
// open, every month closed. Account "0002" has a 2024 row in branch "001": 100.00 opening, 50.00
// debit in March and 30.00 credit in May, so 120.00 at the end of December.
class AccountingMonthsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertPlan(c(), {kPlan, QStringLiteral("PLANO PADRAO")});
        insertPlan(c(), {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
        for (const char* code : {"0003", "0001", "0002"})
            insertAccount(c(), {kPlan, QString::fromLatin1(code), QString::fromLatin1(code)});
        insertAccount(c(), {QStringLiteral("010"), QStringLiteral("0099"), QStringLiteral("9")});
        insertYear(c(), {kCompany, 2024, kPlan, QStringLiteral("FE"), QStringLiteral("FE")});
        insertYear(c(), {kCompany, 2025, kPlan, QStringLiteral("AB"), QStringLiteral("FE")});
        insertBalance(c(),
                      {kCompany,
                       QStringLiteral("001"),
                       2024,
                       QStringLiteral("0002"),
                       Currency::fromUnits(100),
                       {{3, Currency::fromUnits(50)}},
                       {{5, Currency::fromUnits(30)}}});
        form = std::make_unique<TT_mes1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    Connection& c() { return session.connection(); }

    static void type(QWidget* field, const QString& text, QWidget* next)
    {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
        next->setFocus(Qt::TabFocusReason);
    }
    void typeMonth(const QString& year, const QString& month)
    {
        type(form->Ecodi, year, form->mes);
        type(form->mes, month, form->sds);
    }
    QString monthStatus(int year, int month)
    {
        return FindAccountingMonth(c(), kCompany, QString::number(year), QString::number(month))->status;
    }
    int rows(int year)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_ANO=?"), {year}).toInt();
    }
    void expectFailedOpeningLeavesNothing()
    {
        const int before = countRows(c(), QStringLiteral("CTBSALD2"));
        typeMonth(QStringLiteral("2025"), QStringLiteral("03"));
        ASSERT_TRUE(form->Abrir->isEnabled());
        EXPECT_THROW(form->FecharClick(form->Abrir), EZSQLException);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBSALD2")), before);
        EXPECT_EQ(rows(2025), 0);
        EXPECT_EQ(monthStatus(2025, 3), QStringLiteral("FE"));
    }
    Currency opening2025(const QString& branch, const QString& account)
    {
        return balanceColumn(c(), kCompany, branch, 2025, account, QStringLiteral("S_SANT"));
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<TT_mes1> form;
};

} // namespace

TEST_F(AccountingMonthsTest, OpeningAMonthCreatesTheYearsOpeningRows)
{
    int gaugeMaximum = 0, gaugeLast = 0;
    QObject::connect(form->Gauge1, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0) {
            gaugeLast = value;
            gaugeMaximum = form->Gauge1->maximum();
        }
    });
    typeMonth(QStringLiteral("2025"), QStringLiteral("1"));
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(form->ano_sit->text(), QStringLiteral("ABERTO"));
    EXPECT_EQ(form->pco->text(), kPlan);
    EXPECT_EQ(form->mes->text(), QStringLiteral("01"));
    EXPECT_EQ(form->mes_sit->text(), QStringLiteral("FECHADO"));
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(form->Panel3->text(), QStringLiteral("31/01/2025"));
    EXPECT_TRUE(form->Abrir->isEnabled());
    EXPECT_FALSE(form->Fechar->isEnabled());

    form->Abrir->click();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(monthStatus(2025, 1), QStringLiteral("AB"));
    // Three accounts in two branches; the other plan's account gets none.
    EXPECT_EQ(rows(2025), 6);
    EXPECT_EQ(opening2025(QStringLiteral("001"), QStringLiteral("0002")), Currency::fromUnits(120));
    EXPECT_EQ(opening2025(QStringLiteral("000"), QStringLiteral("0002")), Currency());
    EXPECT_EQ(opening2025(QStringLiteral("001"), QStringLiteral("0003")), Currency());
    for (int m = 1; m <= 12; ++m) {
        const QString deb = QStringLiteral("S_DEB%1").arg(m, 2, 10, QLatin1Char('0'));
        const QString cre = QStringLiteral("S_CRE%1").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(balanceColumn(c(), kCompany, QStringLiteral("001"), 2025, QStringLiteral("0002"), deb), Currency());
        EXPECT_EQ(balanceColumn(c(), kCompany, QStringLiteral("001"), 2025, QStringLiteral("0002"), cre), Currency());
    }
    EXPECT_EQ(gaugeMaximum, 3);
    EXPECT_EQ(gaugeLast, 3);
    // The end of every opening leaves the form empty.
    EXPECT_EQ(form->Gauge1->value(), 0);
    EXPECT_TRUE(form->Ecodi->text().isEmpty());
    EXPECT_FALSE(form->Abrir->isEnabled());
}

TEST_F(AccountingMonthsTest, ExistingRowsAreRewrittenOnlyWhenAsked)
{
    insertBalance(c(), {kCompany, QStringLiteral("001"), 2025, QStringLiteral("0002"), Currency::fromCents(777)});
    // No previous-year row: left alone even when asked.
    insertBalance(c(), {kCompany, QStringLiteral("001"), 2025, QStringLiteral("0003"), Currency::fromCents(555)});

    typeMonth(QStringLiteral("2025"), QStringLiteral("07"));
    form->Abrir->click();
    EXPECT_EQ(opening2025(QStringLiteral("001"), QStringLiteral("0002")), Currency::fromCents(777));
    EXPECT_EQ(monthStatus(2025, 7), QStringLiteral("AB"));

    typeMonth(QStringLiteral("2025"), QStringLiteral("08"));
    form->sds->setChecked(true);
    form->Abrir->click();
    EXPECT_EQ(opening2025(QStringLiteral("001"), QStringLiteral("0002")), Currency::fromUnits(120));
    EXPECT_EQ(opening2025(QStringLiteral("001"), QStringLiteral("0003")), Currency::fromCents(555));
    EXPECT_EQ(rows(2025), 6);
}

TEST_F(AccountingMonthsTest, ClosingChangesOnlyTheStatus)
{
    setMonthStatus(c(), kCompany, 2025, 7, QStringLiteral("AB"));
    typeMonth(QStringLiteral("2025"), QStringLiteral("07"));
    EXPECT_EQ(form->mes_sit->text(), QStringLiteral("ABERTO"));
    EXPECT_TRUE(form->Fechar->isEnabled());
    EXPECT_FALSE(form->Abrir->isEnabled());
    form->Fechar->click();
    EXPECT_EQ(monthStatus(2025, 7), QStringLiteral("FE"));
    EXPECT_EQ(rows(2025), 0);
}

TEST_F(AccountingMonthsTest, YearAndMonthFieldsRefuseWhatCannotBeOpened)
{
    const struct
    {
        const char *year, *month;
        const char* message;
    } cases[] = {
        {"2024", "", "Exercício Contabil não encontra-se Aberto..."},
        {"2030", "", "Exercício Contabil não encontrado..."},
        {"2025", "13", "Mes Contabil não encontrado..."},
    };
    for (const auto& k : cases) {
        rec->clear();
        form->LimparClick();
        type(form->Ecodi, QString::fromLatin1(k.year), form->mes);
        if (*k.month)
            type(form->mes, QString::fromLatin1(k.month), form->sds);
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)}) << k.year << "/" << k.month;
        EXPECT_FALSE(form->Abrir->isEnabled());
        EXPECT_FALSE(form->Fechar->isEnabled());
    }
    EXPECT_EQ(rows(2025), 0);
}

TEST_F(AccountingMonthsTest, OpeningUsesTheYearsPlanEvenWhenAnotherFormMovedCurrentPlan)
{
    typeMonth(QStringLiteral("2025"), QStringLiteral("02"));
    ::session().CurrentPlan = QStringLiteral("010");
    form->Abrir->click();
    EXPECT_EQ(rows(2025), 6);
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_CON=?"), {QStringLiteral("0099")}).toInt(), 0);
}

// A database error at any point of an opening leaves every row and the month as they were.
TEST_F(AccountingMonthsTest, AFailingRowInsertRollsBackTheEarlierRows)
{
    // The last account in code order: the rows of the two before it are in when it fails.
    failWritesWhen(c(), QStringLiteral("CTBSALD2"), QStringLiteral("INSERT"), QStringLiteral("NEW.S_CON = '0003'"));
    expectFailedOpeningLeavesNothing();
}

TEST_F(AccountingMonthsTest, AFailingStatusChangeRollsBackEveryRow)
{
    failWritesWhen(c(), QStringLiteral("CTBMESCO"), QStringLiteral("UPDATE"), QStringLiteral("NEW.M_SIT = 'AB'"));
    expectFailedOpeningLeavesNothing();
}

TEST_F(AccountingMonthsTest, AMonthWithoutRowLeavesNoOpeningRows)
{
    Connection& conn = c();
    MonthStatusChange change;
    change.company = kCompany;
    change.year = 2025;
    change.month = 13;
    change.open = true;
    change.branches = {QStringLiteral("000 MATRIZ"), QStringLiteral("001 FILIAL UM")};
    change.plan = kPlan;
    EXPECT_THROW(ChangeAccountingMonthStatus(conn, change), std::runtime_error);
    EXPECT_EQ(rows(2025), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(AccountingMonthsTest, MainMenuShowsBothLongLivedForms)
{
    registerRegisterForms();
    session.main().refreshMenuAvailability();
    const struct
    {
        const char *item, *formClass, *caption;
    } items[] = {
        {"menu301", "TT_mes1", "Mês Contábil"},
        {"menu601", "TT_exe1", "Exercício Contabil"},
    };
    for (const auto& i : items) {
        QAction* a = session.main().menuAction(QString::fromLatin1(i.item));
        ASSERT_TRUE(a->isEnabled()) << i.item;
        a->trigger();
        QWidget* shown = frame::formInstance(QString::fromLatin1(i.formClass));
        ASSERT_NE(shown, nullptr) << i.formClass;
        EXPECT_TRUE(shown->isVisible()) << i.formClass;
        EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(i.caption));
        shown->close();
    }
    EXPECT_NE(frame::instanceOf<TT_mes1>(QStringLiteral("TT_mes1")), nullptr);
    EXPECT_NE(frame::instanceOf<TT_exe1>(QStringLiteral("TT_exe1")), nullptr);
}
