/*
 * Exercises TT_partida, the form that starts the counterpart run for a month, from typed keys to
 * the stored result. The typed year and month are checked first and decide whether the Fechar
 * button may start the run; a document number can then narrow it. During the run the form refuses
 * to close or to start again, because events are processed while its transaction is open. The
 * fixture adds helpers that type the period, store lines and read one counterpart back.
 */
#include "journal/Partida.h"

#include "EntryFormFixture.h"
#include "frame/MainMenu.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QDate kMarch(2024, 3, 12);

} // namespace

class CounterEntryFormTest : public EntryFormTest
{
protected:
    void SetUp() override
    {
        EntryFormTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // tested here before the form is used.
        if (HasFatalFailure())
            return;
        // The tests need TT_partida as the active window, since focusWidget() answers for the
        // active window; the base fixture's form is taken out of the way.
        form->hide();
    }

    // Shows the form and types the period from the keyboard, as far as the focus lets it go.
    static void typePeriod(TT_partida& f, const QString& year, const QString& month)
    {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_EQ(QApplication::focusWidget(), f.ano);
        QTest::keyClicks(f.ano, year);
        QTest::keyClick(f.ano, Qt::Key_Return);
        // When the year is refused the focus does not reach the month. Typing on would send the
        // month's digits to a field the user could not have reached, so the helper stops.
        if (QApplication::focusWidget() != f.mes)
            return;
        QTest::keyClicks(f.mes, month);
        QTest::keyClick(f.mes, Qt::Key_Return);
    }

    void storeLine(const char* number, const char* account, bool debit, int amount, int sequence)
    {
        const testsupport::DocumentRow document {kCompany, kBranch, kMarch, QString::fromLatin1(number)};
        // The header is inserted with the first line of a number, so repeated calls add lines to
        // the same document.
        if (!c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_DOC = ?"), {document.number}).toInt())
            testsupport::insertDocument(c(), document);
        testsupport::EntryLineRow line;
        line.document = document;
        line.account = QString::fromLatin1(account);
        line.debit = debit;
        line.amount = Currency::fromUnits(amount);
        line.sequence = sequence;
        testsupport::insertEntryLine(c(), line);
    }

    QString counterpartOf(const char* number, int sequence)
    {
        // Number and sequence find one line as long as a test gives the lines of a document
        // different sequences. A null counterpart reads as an empty string.
        return c()
            .scalar(QStringLiteral("SELECT L_PAR FROM CTBLANC2 WHERE L_DOC = ? AND L_SEQ = ?"),
                    {QString::fromLatin1(number), sequence})
            .toString()
            .trimmed();
    }
};

TEST_F(CounterEntryFormTest, PeriodChecksDecideWhetherTheRunMayStart)
{
    // Prepares a closed year 2025, a closed February and an April whose status is neither open nor
    // closed. April may still run: a month is refused for being closed, not for failing to be
    // open.
    testsupport::insertYear(c(), {kCompany, 2025, kPlan, QStringLiteral("FE")});
    testsupport::setMonthStatus(c(), kCompany, kYear, 2, QStringLiteral("FE"));
    testsupport::setMonthStatus(c(), kCompany, kYear, 4, QStringLiteral("XX"));
    const struct
    {
        const char* name;
        const char* year;
        const char* month;
        QStringList messages;
        bool enabled;
        const char* yearLeft;
        const char* monthLeft;
    } cases[] = {
        {"blank year", "", "03", {}, false, "", "03"},
        {"year 1990", "1990", "03", {}, false, "1990", "03"},
        {"year without a row", "2023", "03", {"Exercício Contabil não encontrado"}, false, "", ""},
        {"closed year", "2025", "03", {"Exercício Contabil encontra-se FECHADO"}, false, "2025", ""},
        {"month without a row", "2024", "13", {"Mes Contabil não encontrado"}, false, "2024", ""},
        {"closed month", "2024", "02", {"Mes Contabil encontra-se FECHADO"}, false, "2024", ""},
        {"open month", "2024", "03", {}, true, "2024", "03"},
        {"month neither open nor closed", "2024", "04", {}, true, "2024", "04"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        rec->clear();
        // A fresh form for each case, so no text or enabled button is carried over from the one
        // before.
        TT_partida f;
        typePeriod(f, QString::fromLatin1(k.year), QString::fromLatin1(k.month));
        EXPECT_EQ(rec->texts(), k.messages);
        EXPECT_EQ(f.Fechar->isEnabled(), k.enabled);
        // What remains in the fields differs by refusal: a year without a row is cleared, a closed
        // year stays, and a blank year or 1990 is turned down without a message.
        EXPECT_EQ(f.ano->digits(), QString::fromLatin1(k.yearLeft));
        EXPECT_EQ(f.mes->text(), QString::fromLatin1(k.monthLeft));
    }
}

TEST_F(CounterEntryFormTest, MenuItemRunsTheMonthFromTheTypedDocument)
{
    // Document 001 is left out by the range; 002 has one debit against two credits.
    storeLine("001", "1101", true, 100, 1);
    storeLine("001", "2101", false, 100, 2);
    storeLine("002", "1101", true, 100, 1);
    storeLine("002", "2101", false, 60, 2);
    storeLine("002", "2102", false, 40, 3);

    // The forms are registered and the menu refreshed before the item is used; trigger() does
    // nothing on a disabled action.
    journal::registerJournalForms();
    session.main().refreshMenuAvailability();
    bool ran = false;
    // The runner stands in for the modal loop and works the form itself. A failed ASSERT inside it
    // leaves only the lambda, which is why the flag is checked after the menu action returns.
    frame::setModalRunnerForTests([&](QWidget* shown) {
        auto* f = qobject_cast<TT_partida*>(shown);
        ASSERT_NE(f, nullptr);
        typePeriod(*f, QStringLiteral("2024"), QStringLiteral("3"));
        ASSERT_TRUE(f->Fechar->isEnabled());
        // The number is typed as "2" and completed to "002" on Enter. As the lower bound it leaves
        // out 001, so the progress ends at 1 of 1.
        QTest::keyClicks(f->doc1, QStringLiteral("2"));
        QTest::keyClick(f->doc1, Qt::Key_Return);
        EXPECT_EQ(f->doc1->text(), QStringLiteral("002"));
        f->Fechar->click();
        ran = true;
        EXPECT_EQ(f->status->value(), 1);
        EXPECT_EQ(f->status->maximum(), 1);
        // The grid shows the document just done with the counterparts it was given.
        const QStringList counterparts = {f->Lanca->cell(TT_partida::ColCounterpart, 1),
                                          f->Lanca->cell(TT_partida::ColCounterpart, 2),
                                          f->Lanca->cell(TT_partida::ColCounterpart, 3)};
        EXPECT_EQ(counterparts, (QStringList {QString(), QStringLiteral("1101"), QStringLiteral("1101")}));
        EXPECT_EQ(f->Lanca->cell(TT_partida::ColDate, 1), QStringLiteral("12/03/2024"));
        EXPECT_EQ(f->Lanca->cell(TT_partida::ColSide, 3), QStringLiteral("C"));
        EXPECT_EQ(f->Lanca->cell(TT_partida::ColAmount, 3), QStringLiteral("40.00"));
        f->close();
    });
    session.main().menuAction(QStringLiteral("menu303"))->trigger();

    ASSERT_TRUE(ran);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Processo realizado com sucesso !")});
    // The debit of 100 faces two credits, 60 and 40, so it gets no counterpart while both credits
    // name 1101.
    EXPECT_EQ(counterpartOf("002", 1), QString());
    EXPECT_EQ(counterpartOf("002", 2), QStringLiteral("1101"));
    EXPECT_EQ(counterpartOf("002", 3), QStringLiteral("1101"));
    EXPECT_EQ(counterpartOf("001", 2), QString());
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(CounterEntryFormTest, RunHoldsTheFormUntilItsTransactionEnds)
{
    storeLine("001", "1101", true, 100, 1);
    storeLine("001", "2101", false, 100, 2);
    TT_partida f;
    typePeriod(f, QStringLiteral("2024"), QStringLiteral("03"));
    ASSERT_TRUE(f.Fechar->isEnabled());

    // Events are processed between documents: a close or a second start then changes nothing.
    bool fired = false;
    // Starts as true so that the check below passes only if close() was really called and refused.
    bool closed = true;
    // A zero timer waits for the event loop, and click() runs the whole process before returning.
    // The timer can therefore fire before the later checks only if the run itself processes
    // events.
    QTimer::singleShot(0, &f, [&] {
        fired = true;
        EXPECT_TRUE(c().inTransaction());
        EXPECT_FALSE(f.Fechar->isEnabled());
        EXPECT_FALSE(f.Sair->isEnabled());
        // Called directly because click() on a disabled button does nothing and would not test the
        // guard inside the method.
        f.FecharClick();
        closed = f.close();
    });
    f.Fechar->click();

    ASSERT_TRUE(fired);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.isVisible());
    // A single message means that the second start did not lead to a second completed run.
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Processo realizado com sucesso !")});
    EXPECT_TRUE(f.Fechar->isEnabled());
    EXPECT_EQ(counterpartOf("001", 2), QStringLiteral("1101"));
    // Once the transaction has ended the same form closes normally.
    EXPECT_TRUE(f.close());
}
