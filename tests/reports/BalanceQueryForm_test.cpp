/*
 * Drives the balance query form as a user would, with key strokes, focus changes and mouse clicks,
 * over small books for 2024 in branches 000 and 001. Leaving the year or the month edit starts the
 * form's checks and its listing, so the tests type through a helper that moves the focus away
 * afterwards. What the form says is then read from the recorded messages, and what it lists from
 * the grid's rows and the result labels. The year normally goes in before the month, because the
 * month is checked against it.
 */
#include "reports/C_balan.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/QueryGrid.h"

#include "SmallBooks.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Members are destroyed in reverse order, so the form goes before the recorder, the session and
// the database. A new member that the form depends on belongs above it.
class BalanceQueryFormTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tcon_balanc> form;

    void SetUp() override
    {
        Connection& c = session.connection();
        insertYear(c, {SmallCompany, SmallYear, QStringLiteral("000")});
        buildSmallBooks(c, SmallChart {}, {QStringLiteral("000"), QStringLiteral("001")});
        // The form is built once the year and its books are stored. It must also become the active
        // window: without that the edits get no focus events, and the exit handlers these tests
        // rely on would not run.
        form = std::make_unique<Tcon_balanc>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Enters the edit, types and leaves it for the check box, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        // Selecting the old content lets the typed text replace it. An empty text sends no key and
        // leaves the content as it was, so emptying an edit takes clear() instead.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        form->consolidar->setFocus(Qt::TabFocusReason);
    }

    QStringList messages()
    {
        QStringList out;
        for (const dialogs::Message& m : rec->messages())
            out.append(m.text);
        return out;
    }

    const QList<registers::LookupRow>& rows() const { return form->DBGrid1->rows()->rows(); }

    // Without a branch argument the head office's row is meant. An account that is not listed
    // gives a default row rather than an error.
    registers::LookupRow rowOf(const QString& code, const QString& branch = QStringLiteral("000")) const
    {
        for (const registers::LookupRow& r : rows())
            if (r.value(QStringLiteral("C_CO")) == code && r.value(QStringLiteral("S_FIL")) == branch)
                return r;
        return {};
    }
};

} // namespace

TEST_F(BalanceQueryFormTest, YearAndMonthMessages)
{
    Connection& c = session.connection();
    // 2023 exists but has no plan, and July 2024 loses its month record: a year that is found and
    // still refused, and a calendar month that is refused like month 13.
    insertYear(c, {SmallCompany, 2023, QString()});
    c.exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_EMP = ? AND M_ANO = ? AND M_MES = ?"),
           {SmallCompany, SmallYear, QStringLiteral("07")});
    const QString noYear = QStringLiteral("Exercício Contabil não encontrado...");
    const QString noMonth = QStringLiteral("Mes Contabil não encontrado...");
    const struct
    {
        const char* year;
        const char* month;
        QString message;
        const char* yearLeft;
        const char* monthLeft;
    } cases[] = {
        {"1990", "", noYear, "", ""},
        {"2022", "", noYear, "", ""},
        {"2023", "", QStringLiteral("Plano de Contas não associado ao Exercício Contabil."), "", ""},
        {"2024", "13", noMonth, "2024", ""},
        {"2024", "00", noMonth, "2024", ""},
        {"2024", "07", noMonth, "2024", ""},
        {"2024", "05", {}, "2024", "05"},
    };
    for (const auto& k : cases) {
        rec->clear();
        // No month is left over from an earlier case, so leaving the year is judged by itself and
        // cannot list anything yet.
        form->mesi->clear();
        type(form->exerc, QString::fromLatin1(k.year));
        if (*k.month)
            type(form->mesi, QString::fromLatin1(k.month));
        SCOPED_TRACE(std::string(k.year) + "/" + k.month);
        EXPECT_EQ(messages(), k.message.isEmpty() ? QStringList {} : QStringList {k.message});
        EXPECT_EQ(form->exerc->text().trimmed(), QString::fromLatin1(k.yearLeft));
        EXPECT_EQ(form->mesi->text(), QString::fromLatin1(k.monthLeft));
        // The grid lists only a year and month that both stand.
        EXPECT_EQ(rows().size(), *k.monthLeft ? 10 : 0);
    }
    // The last case leaves 2024 standing, so the plan on the form is the one stored with that
    // year, and the session's current plan has followed it.
    EXPECT_EQ(form->pco->text(), QStringLiteral("000"));
    EXPECT_EQ(::session().CurrentPlan.text(), QStringLiteral("000"));
}

TEST_F(BalanceQueryFormTest, GridShowsTheMonthInClassifierOrder)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("1"));
    EXPECT_EQ(form->mesi->text(), QStringLiteral("01"));
    ASSERT_EQ(rows().size(), 10);
    // Section 1 is the classifier. Account 1000 in front confirms it, since by code 0900 would
    // lead.
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), 1);
    EXPECT_EQ(rows().first().value(QStringLiteral("C_CO")), QStringLiteral("1000"));
    // January's previous balance is the opening one: 1,000.00 + 500.00 - 0.00 = 1,500.00.
    const registers::LookupRow cash = rowOf(QStringLiteral("1001"));
    EXPECT_EQ(cash.value(QStringLiteral("ANTERIOR")), QStringLiteral("1,000.00"));
    EXPECT_EQ(cash.value(QStringLiteral("DEBITO")), QStringLiteral("500.00"));
    EXPECT_EQ(cash.value(QStringLiteral("CREDITO")), QStringLiteral("0.00"));
    EXPECT_EQ(cash.value(QStringLiteral("FINAL")), QStringLiteral("1,500.00"));

    type(form->mesi, QStringLiteral("5"));
    const registers::LookupRow sales = rowOf(QStringLiteral("3001"));
    // The second argument is the grid column: 3 is the previous balance, 5 the credit, 6 the final
    // balance. The credit is a positive 300.00 and so not red, while -500.00 - 300.00 gives a red
    // -800.00.
    EXPECT_EQ(balanceQueryCell(sales, 3), (BalanceQueryCell {QStringLiteral("-500.00"), 2, 2, true, false, true}));
    EXPECT_EQ(balanceQueryCell(sales, 5).text, QStringLiteral("300.00"));
    EXPECT_FALSE(balanceQueryCell(sales, 5).red);
    EXPECT_EQ(balanceQueryCell(sales, 6).text, QStringLiteral("-800.00"));
    EXPECT_TRUE(balanceQueryCell(sales, 6).red);
    EXPECT_EQ(balanceQueryCell(sales, 2), (BalanceQueryCell {QStringLiteral("VENDAS"), 20, 2, false, false, false}));
    EXPECT_TRUE(balanceQueryCell(rowOf(QStringLiteral("3000")), 2).bold);
}

TEST_F(BalanceQueryFormTest, TitleClicksOrderTheFirstThreeColumns)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("05"));
    const auto firstCode = [this] { return rows().first().value(QStringLiteral("C_CO")); };
    // The header's own geometry gives the middle of the title, so the click does not depend on
    // column widths. The viewport is the target because it receives an item view's mouse events.
    const auto click = [this](int column) {
        QHeaderView* titles = form->DBGrid1->titles();
        QTest::mouseClick(
            titles->viewport(),
            Qt::LeftButton,
            {},
            QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2));
    };
    click(0);
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), 0);
    EXPECT_EQ(firstCode(), QStringLiteral("0900"));
    click(2);
    EXPECT_EQ(firstCode(), QStringLiteral("0900")); // ALUGUEL
    // By description the list starts ALUGUEL, ATIVO, CAIXA, CUSTO, which puts CUSTO at index 3.
    EXPECT_EQ(rows().at(3).value(QStringLiteral("C_DE")), QStringLiteral("CUSTO"));
    // An amount column takes the ordered mark and its colour as well, and the listing keeps its
    // ten rows.
    click(3);
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), 3);
    EXPECT_EQ(form->DBGrid1->titles()->sectionColor(3), registers::TitleColorOrdered);
    EXPECT_EQ(form->DBGrid1->titles()->sectionColor(0), registers::TitleColorAtRest);
    EXPECT_EQ(rows().size(), 10);

    // Consolidating lists the branch's rows beside the head office's and orders by classifier.
    form->consolidar->click();
    // Ten accounts in two branches. The mark returns to the classifier although column 3 was
    // clicked last.
    EXPECT_EQ(rows().size(), 20);
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), 1);
    EXPECT_EQ(rowOf(QStringLiteral("1001"), QStringLiteral("001")).value(QStringLiteral("FINAL")),
              QStringLiteral("50.00"));
}

TEST_F(BalanceQueryFormTest, ResultPageShowsTheGroups)
{
    Connection& c = session.connection();
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET CTB_NAT1 = ?, CTB_NAT2 = ?, CTB_NAT3 = ?, CTB_NAT4 = ?, CTB_NAT5 = ? "
                          "WHERE C_COD = ?"),
           {QStringLiteral("A T I V O"),
            QStringLiteral("P A S S I V O"),
            QStringLiteral("RECEITA"),
            QStringLiteral("DESPESA"),
            QStringLiteral("CUSTO"),
            SmallCompany});
    // The form was shown in SetUp, before this update, so it is activated again to pick up the new
    // names.
    form->FormActivate();
    EXPECT_EQ(form->ct1->text(), QStringLiteral("A T I V O"));
    EXPECT_EQ(form->ct5->text(), QStringLiteral("CUSTO"));

    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("05"));
    // The four texts are the month's debit and credit, then the accumulated debit and credit; a
    // negative amount goes to the credit side. The month's result is -300 + 120 = -180, the
    // accumulated one -800 + 200 + 120 = -480, and the difference 1,600 - 1,120 = 480.
    const struct
    {
        const char* row;
        const char* texts[4];
    } table[] = {
        {"ct5", {"120.00", "", "120.00", ""}},
        {"ct4", {"", "", "200.00", ""}},
        {"ct3", {"", "-300.00", "", "-800.00"}},
        {"periodo", {"", "-180.00", "", ""}},
        {"acumulado", {"", "", "", "-480.00"}},
        {"ct2", {"", "", "", "-1,120.00"}},
        {"ct1", {"", "", "1,600.00", ""}},
        {"diferenca", {"", "", "480.00", ""}},
    };
    for (const auto& r : table)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(form->resultLabel(QString::fromLatin1(r.row), k)->text(), QString::fromLatin1(r.texts[k]))
                << r.row << " " << k;

    // A month taken away empties the grid and the box.
    form->mesi->clear();
    // Clearing the edit from code is not a focus exit, so the new listing has to be asked for
    // here.
    form->consolidarClick();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(form->resultLabel(QStringLiteral("ct1"), 2)->text(), QString());
}

TEST_F(BalanceQueryFormTest, ResultBoxStaysCentred)
{
    form->paginas->setCurrentIndex(1);
    // The wait lets the pending resize and layout events run before the geometry is read. The box
    // may be off the middle by a tenth of the page's width, and only horizontally is it checked.
    for (const QSize size : {QSize(900, 560), QSize(1200, 800)}) {
        form->resize(size);
        QTest::qWait(0);
        const QWidget* page = form->resumo->parentWidget();
        const QPoint centre = form->resumo->geometry().center();
        EXPECT_NEAR(centre.x(), page->width() / 2, page->width() / 10) << size.width();
    }
}

// A month typed before its year was never checked: the year's exit lists nothing for it rather
// than reading a thirteenth month.
TEST_F(BalanceQueryFormTest, MonthTypedBeforeTheYearIsNotListedUnchecked)
{
    type(form->mesi, QStringLiteral("13"));
    EXPECT_TRUE(messages().isEmpty());
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(form->resultLabel(QStringLiteral("ct1"), 2)->text(), QString());
    // Leaving the month checks it now.
    type(form->mesi, QStringLiteral("13"));
    // The same text typed again now brings exactly one message, because the year is known by this
    // time.
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Mes Contabil não encontrado...")});
    type(form->mesi, QStringLiteral("05"));
    EXPECT_EQ(rows().size(), 10);
}
