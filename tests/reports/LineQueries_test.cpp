/*
 * Drives the journal and ledger query forms as a user would, through focus changes, keystrokes and
 * title clicks, and checks the grid, the balance box and the recorded messages. A fixture
 * templated on the form builds the test books and shows the form. Its helpers then type into a
 * field and leave it, which is what makes the form validate and load, and they read the grid back
 * as short strings. A year comes first, then a month and, for the ledger, an account. The last
 * test reaches the same forms through the main menu with a replaced modal runner.
 */
#include "reports/C_diario.h"
#include "reports/C_razao.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "reports/ReportForms.h"

#include "LedgerBooks.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Works for either form because the helpers use member names both share, such as DBGrid1 and its
// title-click handler. A form that renames one of them fails to compile here.
template <typename Form> class LineQueryTest : public ::testing::Test
{
protected:
    // Declaration order matters: the session is built on the database, and members are destroyed
    // in reverse, so the form goes first, while its session and connection still exist.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    // Held by pointer so that SetUp can create the form after the books are filled, not while the
    // fixture is being constructed.
    std::unique_ptr<Form> form;

    void SetUp() override
    {
        buildLedgerBooks(session.connection(), false);
        form = std::make_unique<Form>();
        form->show();
        // The helpers depend on focus events, so the window has to be on screen before a test
        // types anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Enters the edit, types and leaves it for the grid.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Selecting the old content makes the typed text replace it. For an empty text the Delete
        // key does the clearing, since typing no characters would leave the old value in place.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        // Leaving the field is what triggers its check. A refused field takes the focus back, so
        // the grid does not necessarily hold it when this returns.
        form->DBGrid1->setFocus(Qt::TabFocusReason);
    }

    // Messages accumulate until the recorder is cleared, so comparing the whole list also shows
    // that no earlier step raised one.
    QStringList messages()
    {
        QStringList out;
        for (const dialogs::Message& m : rec->messages())
            out.append(m.text);
        return out;
    }

    // The grid's lines as "account/document" (the ledger query's as the document alone).
    QStringList listed() const
    {
        QStringList out;
        for (const registers::LookupRow& r : form->DBGrid1->rows()->rows())
            out.append(r.value(QStringLiteral("L_CON")) + QLatin1Char('/') + r.value(QStringLiteral("L_DOC")));
        return out;
    }

    // Looks the section up by title, so the tests do not depend on column positions. An unknown
    // title records a failure and gives -1 without stopping the test.
    int column(const char* title) const
    {
        const QList<registers::LookupColumn>& columns = form->DBGrid1->rows()->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].title == QLatin1String(title))
                return i;
        ADD_FAILURE() << "no column " << title;
        return -1;
    }

    // Calls the form's title handler directly with the section number; no mouse event is sent to
    // the header.
    void click(const char* title) { form->DBGrid1TitleClick(column(title)); }
};

using JournalQueryTest = LineQueryTest<Tcon_diario>;
using LedgerQueryTest = LineQueryTest<Tcon_razao>;

// Turns one literal such as "1101/001 1101/002" into the list form that listed() returns, so an
// expected order reads as a single line.
QStringList split(const char* lines)
{
    return QString::fromLatin1(lines).split(QLatin1Char(' '));
}

} // namespace

TEST_F(JournalQueryTest, TitlesOrderTheMonthsLines)
{
    type(form->exerc, QStringLiteral("2024"));
    // Leaving a valid year also fills in the plan of accounts.
    EXPECT_EQ(form->pco->text(), LedgerPlan);
    type(form->mesi, QStringLiteral("3"));
    EXPECT_EQ(form->mesi->text(), QStringLiteral("03"));
    // Leaving the month lists the lines by date.
    EXPECT_EQ(listed(), split("1101/001 1101/002 1102/001 1101/003 3101/005 3101/006 1101/004"));
    // Section 0 is DATA, so the initial date order is marked as if its title had been clicked.
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), 0);

    // Account names sort by text, not by code, which puts 1102 ahead of 1101. For D/C, debits
    // precede credits: 1101/003, a debit, comes before 1101/002, a credit.
    const struct
    {
        const char* title;
        const char* order;
    } cases[] = {
        {"DATA", "1101/001 1101/002 1102/001 1101/003 3101/005 3101/006 1101/004"},
        {"DOC", "1101/001 1102/001 1101/002 1101/003 1101/004 3101/005 3101/006"},
        {"LOTE", "1101/002 3101/005 1101/004 1102/001 1101/003 1101/001 3101/006"},
        {"CONTA", "1101/001 1101/002 1101/003 1101/004 1102/001 3101/005 3101/006"},
        {"DESCRICAO DA CONTA", "1102/001 1101/001 1101/002 1101/003 1101/004 3101/005 3101/006"},
        {"VALOR", "1101/004 1101/002 1101/003 3101/005 3101/006 1101/001 1102/001"},
        {"D/C", "1101/001 1101/003 3101/006 1101/002 1102/001 3101/005 1101/004"},
        {"PARTIDA", "1101/002 3101/005 3101/006 1101/004 1102/001 1101/003 1101/001"},
        {"HISTORICO DO LANCAMENTO", "1102/001 3101/006 1101/002 1101/003 1101/004 3101/005 1101/001"},
    };
    for (const auto& c : cases) {
        click(c.title);
        EXPECT_EQ(listed(), split(c.order)) << c.title;
        const int clicked = column(c.title);
        EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), clicked) << c.title;
        EXPECT_EQ(form->DBGrid1->titles()->sectionColor(clicked), registers::TitleColorOrdered);
        // Checks one other section: 0, or 1 when 0 itself was clicked. As DATA is the first case,
        // the DOC click shows that the earlier mark is removed.
        EXPECT_EQ(form->DBGrid1->titles()->sectionColor(clicked == 0 ? 1 : 0), registers::TitleColorAtRest);
    }
    // "C/C" leaves the order to the database, and still marks its title.
    click("C/C");
    // Sorted before comparing, because only the set of seven lines is certain here.
    QStringList any = listed();
    any.sort();
    EXPECT_EQ(any, split("1101/001 1101/002 1101/003 1101/004 1102/001 3101/005 3101/006"));
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), column("C/C"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(JournalQueryTest, DrawnCellsAndBranches)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    // Bound by reference so that the search for branch 001 further down sees the list as it stands
    // after the consolidation click. The single row taken from it is read before that click, as a
    // reload may replace it.
    const QList<registers::LookupRow>& rows = form->DBGrid1->rows()->rows();
    ASSERT_EQ(rows.size(), 7);
    const registers::LookupRow& receipt = rows[3]; // 12/03, document 003
    EXPECT_EQ(receipt.value(QStringLiteral("C_DE")), QStringLiteral("CAIXA GERAL"));
    EXPECT_EQ(LineCellDelegate::cellText(receipt, LineCellDelegate::Kind::Amount), QStringLiteral("45.50"));
    EXPECT_EQ(LineCellDelegate::cellText(receipt, LineCellDelegate::Kind::DebitCredit), QStringLiteral("D"));
    EXPECT_EQ(LineCellDelegate::cellText(rows[1], LineCellDelegate::Kind::Amount), QStringLiteral("30.00"));
    EXPECT_EQ(LineCellDelegate::cellText(rows[1], LineCellDelegate::Kind::DebitCredit), QStringLiteral("C"));
    // A row without values draws an empty cell, not a default D or C.
    EXPECT_EQ(LineCellDelegate::cellText({}, LineCellDelegate::Kind::DebitCredit), QString());
    // The dates show in the display pattern.
    EXPECT_EQ(form->DBGrid1->rows()->data(form->DBGrid1->rows()->index(3, 0), Qt::DisplayRole).toString(),
              QStringLiteral("12/03/2024"));

    form->consolidar->click();
    // The seven head office lines plus one from branch 001.
    EXPECT_EQ(listed().size(), 8);
    EXPECT_TRUE(listed().contains(QStringLiteral("1101/001")));
    const auto branchLine = std::find_if(rows.begin(), rows.end(), [](const registers::LookupRow& r) {
        return r.value(QStringLiteral("L_FIL")) == QLatin1String("001");
    });
    EXPECT_NE(branchLine, rows.end());
}

// Emptying the month keeps the previous month's lines on screen; refused fields are emptied and
// focused, a year up to 1990 before anything is read.
TEST_F(JournalQueryTest, RefusedAndEmptiedFields)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    ASSERT_EQ(listed().size(), 7);
    type(form->mesi, QString());
    EXPECT_EQ(listed().size(), 7);
    // The lines stay but the title mark goes, so no title claims the order of a list that no
    // longer matches the fields.
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), -1);

    type(form->mesi, QStringLiteral("13"));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Mes Contabil não encontrado...")});
    EXPECT_TRUE(form->mesi->text().isEmpty());
    EXPECT_TRUE(form->mesi->hasFocus());

    rec->clear();
    // Taken while the emptied month still has the focus, so the unchanged count covers leaving
    // that field as well as refusing the year.
    const qint64 before = session.connection().statementCount();
    type(form->exerc, QStringLiteral("1990"));
    EXPECT_EQ(session.connection().statementCount(), before);
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    EXPECT_TRUE(form->exerc->isBlank());
    EXPECT_TRUE(form->exerc->hasFocus());

    rec->clear();
    // Above the 1990 limit, yet refused with the same message; the plan that 2024 filled in must
    // be cleared too.
    type(form->exerc, QStringLiteral("2022"));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    EXPECT_TRUE(form->pco->text().isEmpty());
}

// The box comes from the balance row (March's 777.00 and 11.00), never from the lines in the grid
// (145.50 and 40.00).
TEST_F(LedgerQueryTest, BalancesComeFromTheBalanceTable)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    type(form->ci, QStringLiteral("1101"));
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("CAIXA GERAL"));
    // The box texts are right-aligned to 14 characters, so the leading blanks are part of the
    // expected value.
    EXPECT_EQ(form->sant->text(), QStringLiteral("      1,450.00"));
    EXPECT_EQ(form->deb->text(), QStringLiteral("        777.00"));
    EXPECT_EQ(form->cre->text(), QStringLiteral("         11.00"));
    // Opening plus debits minus credits: 1,450.00 + 777.00 - 11.00 = 2,216.00.
    EXPECT_EQ(form->sfin->text(), QStringLiteral("      2,216.00"));
    EXPECT_EQ(form->sant->palette().color(QPalette::WindowText), QColor(Qt::black));
    // By date alone, so the two lines of the 5th come in the database's order.
    QStringList lines = listed();
    lines.sort();
    EXPECT_EQ(lines, split("1101/001 1101/002 1101/003 1101/004"));

    // Every branch's row adds up, and the branch's line joins the grid.
    form->consolidar->click();
    // The branch row adds 110.00 to the opening and nothing to March's debits, so the final
    // balance becomes 1,560.00 + 777.00 - 11.00 = 2,326.00.
    EXPECT_EQ(form->sant->text(), QStringLiteral("      1,560.00"));
    EXPECT_EQ(form->deb->text(), QStringLiteral("        777.00"));
    EXPECT_EQ(form->sfin->text(), QStringLiteral("      2,326.00"));
    EXPECT_EQ(listed().size(), 5);

    // A synthetic account: the rolled-up row and no lines.
    form->consolidar->click();
    // The second click has switched consolidation off again, so these are head office figures:
    // 1,950.00 + 777.00 - 11.00 = 2,716.00.
    type(form->ci, QStringLiteral("1100"));
    EXPECT_EQ(form->Panel2->text(), QStringLiteral("DISPONIVEL"));
    EXPECT_EQ(form->sant->text(), QStringLiteral("      1,950.00"));
    EXPECT_EQ(form->sfin->text(), QStringLiteral("      2,716.00"));
    EXPECT_TRUE(listed().isEmpty());

    // A negative balance is written with its sign and drawn red.
    type(form->ci, QStringLiteral("2101"));
    EXPECT_EQ(form->sant->text(), QStringLiteral("       -700.00"));
    EXPECT_EQ(form->sfin->text(), QStringLiteral("       -700.00"));
    EXPECT_EQ(form->sant->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->sfin->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->deb->text(), QStringLiteral("          0.00"));
    // Returning to an account with a positive balance shows that the red is reset and does not
    // stick to the label.
    type(form->ci, QStringLiteral("1102"));
    EXPECT_EQ(form->sant->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LedgerQueryTest, TitlesOrderTheAccountsLines)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    type(form->ci, QStringLiteral("1101"));
    // DATA is left out of the table because its tie has no fixed order. VALOR ascends through
    // 10.00, 30.00, 45.50 and 100.00.
    const struct
    {
        const char* title;
        const char* order;
    } cases[] = {
        {"DOC", "1101/001 1101/002 1101/003 1101/004"},
        {"LOTE", "1101/002 1101/004 1101/003 1101/001"},
        {"VALOR", "1101/004 1101/002 1101/003 1101/001"},
        {"D/C", "1101/001 1101/003 1101/002 1101/004"},
        {"PARTIDA", "1101/002 1101/004 1101/003 1101/001"},
        {"HISTORICO DO LANCAMENTO", "1101/002 1101/003 1101/004 1101/001"},
    };
    for (const auto& c : cases) {
        click(c.title);
        EXPECT_EQ(listed(), split(c.order)) << c.title;
        EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), column(c.title)) << c.title;
    }
    // By date alone: the two lines of the 5th in either order.
    click("DATA");
    QStringList dates;
    for (const registers::LookupRow& r : form->DBGrid1->rows()->rows())
        dates.append(r.value(QStringLiteral("L_DAT")));
    // The rows hold dates as year-month-day text; the day-first pattern is applied only for
    // display.
    EXPECT_EQ(dates,
              (QStringList {QStringLiteral("2024-03-05"),
                            QStringLiteral("2024-03-05"),
                            QStringLiteral("2024-03-12"),
                            QStringLiteral("2024-03-20")}));
    click("C/C");
    EXPECT_EQ(listed().size(), 4);
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), column("C/C"));
}

// An unknown account and an emptied month empty the grid; the balances keep their last values.
TEST_F(LedgerQueryTest, RefusedAndEmptiedFields)
{
    const qint64 before = session.connection().statementCount();
    type(form->exerc, QStringLiteral("1985"));
    EXPECT_EQ(session.connection().statementCount(), before);
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    rec->clear();

    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    type(form->ci, QStringLiteral("1101"));
    ASSERT_EQ(listed().size(), 4);
    type(form->mesi, QString());
    // Unlike the journal query, which keeps its lines when the month is emptied.
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(form->sant->text(), QStringLiteral("      1,450.00"));
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), -1);

    // The account is still in its field, so leaving the month is enough to list its four lines
    // again.
    type(form->mesi, QStringLiteral("03"));
    ASSERT_EQ(listed().size(), 4);
    type(form->ci, QStringLiteral("9999"));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Conta Contabil não encontrada...")});
    EXPECT_TRUE(form->ci->text().isEmpty());
    EXPECT_TRUE(form->ci->hasFocus());
    EXPECT_TRUE(form->Panel2->text().isEmpty());
    EXPECT_TRUE(listed().isEmpty());
}

// From the main menu: "Consultas" → "Movimentação" → "Diário" and "Razão" open modally and browse
// the month, the ledger query's box agreeing with the balance table.
TEST(LineQueriesFromTheMenu, BothQueriesBrowseTheMonth)
{
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    buildLedgerBooks(session.connection(), false);
    reports::registerReportForms();
    session.main().refreshMenuAvailability();
    // No select-all is needed here, since each field is typed into once on a newly opened form.
    const auto type = [](QLineEdit* edit, const QString& text, QWidget* next) {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        next->setFocus(Qt::TabFocusReason);
    };
    QStringList seen;
    // Replaces the modal loop, which would otherwise wait for a user. The ASSERT leaves only this
    // lambda; a form that never becomes active adds nothing to the seen list, so the final
    // comparison fails too.
    frame::setModalRunnerForTests([&](QWidget* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        if (auto* journal = qobject_cast<Tcon_diario*>(w)) {
            type(journal->exerc, QStringLiteral("2024"), journal->DBGrid1);
            type(journal->mesi, QStringLiteral("03"), journal->DBGrid1);
            seen.append(QStringLiteral("diario %1").arg(journal->DBGrid1->rows()->rows().size()));
        } else if (auto* ledger = qobject_cast<Tcon_razao*>(w)) {
            type(ledger->exerc, QStringLiteral("2024"), ledger->DBGrid1);
            type(ledger->mesi, QStringLiteral("03"), ledger->DBGrid1);
            type(ledger->ci, QStringLiteral("1101"), ledger->DBGrid1);
            seen.append(QStringLiteral("razao %1 %2")
                            .arg(ledger->DBGrid1->rows()->rows().size())
                            .arg(ledger->sfin->text().trimmed()));
        }
        w->close();
    });
    // Triggering a disabled action does nothing, so the forms are registered and the menu
    // availability refreshed beforehand.
    session.main().menuAction(QStringLiteral("menu409"))->trigger();
    session.main().menuAction(QStringLiteral("menu410"))->trigger();
    // The runner is shared state and captures locals of this test by reference, so it has to be
    // removed before they go out of scope.
    frame::setModalRunnerForTests({});
    EXPECT_EQ(seen, (QStringList {QStringLiteral("diario 7"), QStringLiteral("razao 4 2,216.00")}));
    EXPECT_TRUE(rec->messages().isEmpty());
}
