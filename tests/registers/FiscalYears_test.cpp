#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Cad_exe.h"
#include "registers/FiscalYears.h"
#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace registers;
using namespace testsupport;

namespace {

const QString kCompany = QStringLiteral("001");

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

class FiscalYearFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerRegisterForms();
        insertPlan(c(), {QStringLiteral("000"), QStringLiteral("PLANO PADRAO")});
        insertPlan(c(), {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
        form = std::make_unique<TT_exe1>();
        frame::setFormInstance(QStringLiteral("TT_exe1"), form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        frame::setModalRunnerForTests({});
        frame::setFormInstance(QStringLiteral("TT_exe1"), nullptr);
    }

    Connection& c() { return session.connection(); }

    // Types into a field and leaves it for the next one, which fires the field's exit handler.
    static void type(QWidget* field, const QString& text, QWidget* next)
    {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
        next->setFocus(Qt::TabFocusReason);
    }
    // The year and its dates typed as a user does; the plan field gets the focus last.
    void typeYear(const QString& year, const QString& first, const QString& last)
    {
        type(form->Ecodi, year, form->Edati);
        type(form->Edati, first, form->Edatf);
        type(form->Edatf, last, form->pco);
    }

    int months(int year)
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBMESCO WHERE M_EMP=? AND M_ANO=?"), {kCompany, year})
            .toInt();
    }
    QString yearStatus(int year)
    {
        return c()
            .scalar(QStringLiteral("SELECT E_SIT FROM CTBEXERC WHERE E_EMP=? AND E_ANO=?"), {kCompany, year})
            .toString()
            .trimmed();
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<TT_exe1> form;
};

} // namespace

TEST_F(FiscalYearFormTest, TypedYearIsCreatedOpenWithTwelveClosedMonths)
{
    const struct
    {
        const char *year, *first, *last;
        // The first and last day of the stored months 1, 2, 11 and 12.
        const char* expected[4][2];
    } cases[] = {
        {"2024",
         "01012024",
         "31122024",
         {{"01/01/2024", "31/01/2024"},
          {"01/02/2024", "29/02/2024"},
          {"01/11/2024", "30/11/2024"},
          {"01/12/2024", "31/12/2024"}}},
        {"2026",
         "01032026",
         "28022027",
         {{"01/03/2026", "31/03/2026"},
          {"01/04/2026", "30/04/2026"},
          {"01/01/2027", "31/01/2027"},
          {"01/02/2027", "28/02/2027"}}},
        {"2027",
         "15032027",
         "29022028",
         {{"15/03/2027", "31/03/2027"},
          {"01/04/2027", "30/04/2027"},
          {"01/01/2028", "31/01/2028"},
          {"01/02/2028", "29/02/2028"}}},
    };
    for (const auto& k : cases) {
        const int year = QString::fromLatin1(k.year).toInt();
        rec->clear();
        typeYear(QString::fromLatin1(k.year), QString::fromLatin1(k.first), QString::fromLatin1(k.last));
        EXPECT_TRUE(rec->texts().isEmpty()) << k.year << rec->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(form->Incluir->isEnabled()) << k.year;
        EXPECT_FALSE(form->Ecodi->isEnabled());
        EXPECT_FALSE(form->Edati->isEnabled());
        EXPECT_FALSE(form->Edatf->isEnabled());
        EXPECT_EQ(form->mf[1]->text(), QString::fromLatin1(k.expected[1][1])) << k.year;
        type(form->pco, QStringLiteral("000"), form->Incluir);
        EXPECT_EQ(form->des_pco->text(), QStringLiteral("PLANO PADRAO"));
        form->Incluir->click();
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")}) << k.year;

        const std::optional<FiscalYear> stored = FindFiscalYear(c(), kCompany, QString::fromLatin1(k.year));
        ASSERT_TRUE(stored.has_value()) << k.year;
        EXPECT_EQ(dmy(stored->first),
                  QString::fromLatin1(k.first).insert(2, QLatin1Char('/')).insert(5, QLatin1Char('/')));
        EXPECT_EQ(dmy(stored->last),
                  QString::fromLatin1(k.last).insert(2, QLatin1Char('/')).insert(5, QLatin1Char('/')));
        EXPECT_EQ(stored->status, QStringLiteral("AB"));
        EXPECT_EQ(stored->plan, QStringLiteral("000"));
        const QList<AccountingMonth> stored12 = FiscalYearMonths(c(), kCompany, year);
        ASSERT_EQ(stored12.size(), 12) << k.year;
        for (const AccountingMonth& m : stored12)
            EXPECT_EQ(m.status, QStringLiteral("FE")) << k.year << " " << m.month;
        const int checked[4] = {1, 2, 11, 12};
        for (int i = 0; i < 4; ++i) {
            const AccountingMonth& m = stored12[checked[i] - 1];
            EXPECT_EQ(m.month, checked[i]);
            EXPECT_EQ(dmy(m.first), QString::fromLatin1(k.expected[i][0])) << k.year << " month " << m.month;
            EXPECT_EQ(dmy(m.last), QString::fromLatin1(k.expected[i][1])) << k.year << " month " << m.month;
        }
        // Every write leaves the form empty.
        EXPECT_TRUE(form->Ecodi->text().trimmed().isEmpty());
        EXPECT_TRUE(form->Ecodi->isEnabled());
        EXPECT_FALSE(form->Incluir->isEnabled());
    }
}

TEST_F(FiscalYearFormTest, EndDateThatIsNotTheTwelfthMonthsEndIsRefused)
{
    typeYear(QStringLiteral("2023"), QStringLiteral("01012023"), QStringLiteral("30122023"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Data Final não confere com Ultimo Mes")});
    EXPECT_FALSE(form->Incluir->isEnabled());
    EXPECT_TRUE(form->Edati->isEnabled());
    EXPECT_TRUE(form->Edatf->isEnabled());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBEXERC")), 0);

    // Corrected, the year can be created.
    rec->clear();
    form->Edatf->clear();
    type(form->Edatf, QStringLiteral("31122023"), form->pco);
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_TRUE(form->Incluir->isEnabled());
}

TEST_F(FiscalYearFormTest, YearsUpTo1990AreIgnoredWithoutAMessage)
{
    type(form->Ecodi, QStringLiteral("1990"), form->Edati);
    form->Edati->setText(QStringLiteral("01/01/1990"));
    form->Edatf->setText(QStringLiteral("31/12/1990"));
    form->EdatiExit();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_FALSE(form->Incluir->isEnabled());
    EXPECT_EQ(form->Edati->text(), QStringLiteral("01/01/1990"));

    // 1991 is a new year: its start date is cleared for typing, and the dates then prepare it.
    form->LimparClick();
    type(form->Ecodi, QStringLiteral("1991"), form->Edatf);
    EXPECT_EQ(form->Edati->text(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(form->Edati->hasFocus());
    type(form->Edati, QStringLiteral("01011991"), form->Edatf);
    type(form->Edatf, QStringLiteral("31121991"), form->pco);
    EXPECT_TRUE(form->Incluir->isEnabled());
}

TEST_F(FiscalYearFormTest, PlanIsRequiredAndMustExist)
{
    typeYear(QStringLiteral("2024"), QStringLiteral("01012024"), QStringLiteral("31122024"));
    type(form->pco, QStringLiteral("77"), form->Incluir);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Plano de Contas não encontrado !")});
    EXPECT_TRUE(form->pco->text().isEmpty());
    EXPECT_TRUE(form->des_pco->text().isEmpty());

    rec->clear();
    form->IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Indique o Plano de Contas para associar.")});
    EXPECT_TRUE(form->pco->hasFocus());
    EXPECT_TRUE(form->Incluir->isEnabled());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBEXERC")), 0);
}

TEST_F(FiscalYearFormTest, PlanLookupAnswersLetterDIntoThePlanField)
{
    QString originSeen;
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* lookup = qobject_cast<TLookup*>(w);
        ASSERT_NE(lookup, nullptr);
        originSeen = ::session().LookupOrigin;
        lookup->FormActivate();
        lookup->DBGrid1TitleClick(1); // by description: "PLANO DEZ" first
        lookup->BitBtn1Click();
    });
    form->BitBtn1->click();
    EXPECT_EQ(originSeen, QStringLiteral("D"));
    EXPECT_EQ(form->pco->text(), QStringLiteral("010"));
    EXPECT_EQ(form->des_pco->text(), QStringLiteral("PLANO DEZ"));
}

TEST_F(FiscalYearFormTest, YearLookupLoadsTheChosenYearWhateverTheLetter)
{
    insertYear(c(), {kCompany, 2024, QStringLiteral("010"), QStringLiteral("FE"), QStringLiteral("FE")});
    ::session().LookupOrigin = QStringLiteral("Q");
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* lookup = qobject_cast<TLookup*>(w);
        ASSERT_NE(lookup, nullptr);
        lookup->FormActivate();
        lookup->BitBtn1Click();
    });
    form->BitBtn2->click();
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("Q"));
    EXPECT_EQ(form->Ecodi->text(), QStringLiteral("2024"));
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("FECHADO"));
    EXPECT_EQ(form->pco->text(), QStringLiteral("010"));
    EXPECT_TRUE(form->Reabrir->isEnabled());
    EXPECT_FALSE(form->Fechar->isEnabled());
}

TEST_F(FiscalYearFormTest, CancelledInclusionWritesNothingAndClears)
{
    typeYear(QStringLiteral("2024"), QStringLiteral("01012024"), QStringLiteral("31122024"));
    type(form->pco, QStringLiteral("000"), form->Incluir);
    rec->queueAnswer(dialogs::Answer::Cancel);
    form->Incluir->click();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBEXERC")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBMESCO")), 0);
    EXPECT_TRUE(form->pco->text().isEmpty());
    EXPECT_FALSE(form->Incluir->isEnabled());
}

TEST_F(FiscalYearFormTest, ClosingNeedsEveryMonthClosedAndReopeningTestsNothing)
{
    insertYear(c(), {kCompany, 2024, QStringLiteral("000"), QStringLiteral("AB"), QStringLiteral("FE")});
    setMonthStatus(c(), kCompany, 2024, 7, QStringLiteral("AB"));

    type(form->Ecodi, QStringLiteral("2024"), form->Edati);
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("ABERTO"));
    EXPECT_EQ(form->SIT[6]->text(), QStringLiteral("ABERTO"));
    EXPECT_EQ(form->SIT[0]->text(), QStringLiteral("FECHADO"));
    EXPECT_EQ(form->Mi[1]->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(form->mf[1]->text(), QStringLiteral("29/02/2024"));
    EXPECT_TRUE(form->Fechar->isEnabled());
    EXPECT_FALSE(form->Reabrir->isEnabled());
    EXPECT_FALSE(form->Ecodi->isEnabled());
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->Limpar->hasFocus());

    form->Fechar->click();
    EXPECT_EQ(
        rec->texts(),
        QStringList {QStringLiteral(
            "Não é possível o fechamento do Exercício, havendo \r\nalgum mes em situação diferente de FECHADO !")});
    EXPECT_EQ(yearStatus(2024), QStringLiteral("AB"));
    EXPECT_TRUE(form->Ecodi->text().trimmed().isEmpty());

    rec->clear();
    setMonthStatus(c(), kCompany, 2024, 7, QStringLiteral("FE"));
    type(form->Ecodi, QStringLiteral("2024"), form->Edati);
    form->Fechar->click();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(yearStatus(2024), QStringLiteral("FE"));

    // A closed year reopens whatever its months say; the months stay as they are.
    setMonthStatus(c(), kCompany, 2024, 3, QStringLiteral("AB"));
    type(form->Ecodi, QStringLiteral("2024"), form->Edati);
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("FECHADO"));
    EXPECT_TRUE(form->Reabrir->isEnabled());
    EXPECT_FALSE(form->Fechar->isEnabled());
    form->Reabrir->click();
    EXPECT_EQ(yearStatus(2024), QStringLiteral("AB"));
    EXPECT_EQ(FindAccountingMonth(c(), kCompany, QStringLiteral("2024"), QStringLiteral("3"))->status,
              QStringLiteral("AB"));
    EXPECT_EQ(months(2024), 12);
}

TEST_F(FiscalYearFormTest, CompanySwitchClearsTheForm)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ DOIS")});
    session.switchCompany(kCompany);
    form->FormActivate();
    ASSERT_EQ(form->todas_as_empresas->count(), 2);
    form->Ecodi->setText(QStringLiteral("2024"));
    form->todas_as_empresas->setCurrentIndex(1);
    emit form->todas_as_empresas->activated(1);
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_TRUE(form->Ecodi->text().isEmpty());
}

// The rules underneath the form.
class FiscalYearRulesTest : public ::testing::Test
{
protected:
    TestDatabase db;
    Connection& c() { return db.connection(); }
    NewFiscalYear year2024()
    {
        NewFiscalYear y;
        y.company = kCompany;
        y.year = 2024;
        y.first = QDate(2024, 1, 1);
        y.last = QDate(2024, 12, 31);
        y.plan = QStringLiteral("000");
        y.months = ComputeYearMonths(QStringLiteral("01/01/2024"));
        return y;
    }
};

TEST_F(FiscalYearRulesTest, AFailingMonthLeavesNoYear)
{
    // A stray month row makes the fifth month's insert fail after the year's row went in.
    c().exec(QStringLiteral("INSERT INTO CTBMESCO (M_EMP, M_ANO, M_MES, M_SIT) VALUES (?, ?, ?, ?)"),
             {kCompany, 2024, 5, QStringLiteral("AB")});
    EXPECT_THROW(CreateFiscalYear(c(), year2024()), EZSQLException);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBEXERC")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBMESCO")), 1);
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(FiscalYearRulesTest, AMissingMonthStopsTheClosing)
{
    CreateFiscalYear(c(), year2024());
    c().exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_EMP=? AND M_ANO=? AND M_MES=?"), {kCompany, 2024, 9});
    EXPECT_EQ(CloseFiscalYear(c(), kCompany, 2024), CloseYearResult::MonthNotClosed);
    EXPECT_EQ(FindFiscalYear(c(), kCompany, QStringLiteral("2024"))->status, QStringLiteral("AB"));
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(FiscalYearRulesTest, PlanDescriptionOfAKnownAndAnUnknownPlan)
{
    insertPlan(c(), {QStringLiteral("0'1"), QStringLiteral("PLANO COM ASPA")});
    EXPECT_EQ(PlanDescription(c(), QStringLiteral("0'1")), std::optional<QString>(QStringLiteral("PLANO COM ASPA")));
    EXPECT_EQ(PlanDescription(c(), QStringLiteral("999")), std::nullopt);
}
