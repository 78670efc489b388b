/*
 * Runs the ticket office integration form in a real window and checks, as plain text, what it
 * lists from a test database. The fixture supplies the database, a logged-in session and a
 * recorder for message boxes. Its helpers insert ticket movements, open the form, type into its
 * edits and turn a grid into comparable rows. Much of the form's logic runs when an edit loses the
 * focus, so the window must be active before keys are sent or focus is moved. Two tests also
 * compare the accounting tables before and after, because listing must leave them unchanged.
 */
#include "integration/TicketOffice.h"
#include "integration/i_bilheteria.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/IntegrationForms.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/PayablesRows.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// The plan registered for 2024 in SetUp. The date test sets the session to "XYZ" and expects a
// valid date to bring this value back.
const QString kPlan = QStringLiteral("000");

// Every row of the tables the form could touch, as text: what "nothing changes" compares.
QStringList databaseSnapshot(Connection& c)
{
    QStringList out;
    // BILDETALHES is included so that a mark left on the movements themselves would show too.
    // There is no ORDER BY: the comparison relies on untouched tables being read back in the same
    // order.
    for (const char* table : {"BILDETALHES", "CPGCONTA", "CTBDOCUM", "CTBLANC2", "CTBPARA2", "CTBSALD2"}) {
        Query q = c.query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
        while (q.next()) {
            QStringList fields;
            // A NULL and an empty text both become an empty field here, so a change from one to
            // the other is not noticed.
            for (int i = 0; i < q.fieldCount(); ++i)
                fields.append(q.value(i).toString());
            out.append(QString::fromLatin1(table) + QLatin1Char(':') + fields.join(QLatin1Char('|')));
        }
    }
    return out;
}

class TicketOffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The only year the fixture registers for company "001"; the date test uses 2023 to reach
        // the message for a missing year.
        insertYear(c(), {QStringLiteral("001"), 2024, kPlan});
        // "00001" is registered under the financial module's company and under another one.
        insertFinancialAccount(c(), QStringLiteral("001"), QStringLiteral("00001"));
        // A lookup by account number alone would find two rows for "00001" and list its movements
        // twice.
        insertFinancialAccount(c(), QStringLiteral("002"), QStringLiteral("00001"));
        insertFinancialAccount(c(), QStringLiteral("001"), QStringLiteral("00002"));
        // "00003" exists only under the other company, so its movement, sequence 14, must not be
        // listed.
        insertFinancialAccount(c(), QStringLiteral("002"), QStringLiteral("00003"));
    }

    Connection& c() { return session.connection(); }

    // Sets four fields and leaves office, type and company at the defaults of TicketMovementRow,
    // which the listed movements depend on. The amount is in cents: 25050 is listed as 250.50.
    static TicketMovementRow movement(const QDateTime& when, const char* account, int sequence, qint64 cents)
    {
        TicketMovementRow m;
        m.when = when;
        m.account = QString::fromLatin1(account);
        m.sequence = sequence;
        m.amount = Currency::fromCents(cents);
        return m;
    }

    // The listed movements and, around them, one of each kind that must stay out.
    void insertMarchMovements()
    {
        // The four listed movements go in neither by date nor by sequence, so the expected order
        // has to come from the reading code. This one, 30 seconds before midnight on the last day,
        // would be lost if the period ended at 31/03 00:00.
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 30)), "00001", 3, 25050));
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 10), QTime(8, 0)), "00002", 1, 1234));
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 5), QTime(10, 15)), "00001", 7, 10000));
        // Midnight of the first day: the lower bound is inclusive.
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "00002", 2, 500));

        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "00001", 8, 900)); // next day
        // The last minute before the period, as 2024 is a leap year.
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 2, 29), QTime(23, 59)), "00001", 9, 900));
        // This row and the next two share account and time with each other and differ from a
        // listed movement in one field each: office, then type, then company. A condition dropped
        // from the reading lets exactly one of the sequences 10, 11 or 12 through.
        TicketMovementRow otherOffice = movement(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), "00001", 10, 900);
        otherOffice.office = QStringLiteral("000036");
        insertTicketMovement(c(), otherOffice);
        TicketMovementRow otherType = movement(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), "00001", 11, 900);
        otherType.type = 11;
        insertTicketMovement(c(), otherType);
        TicketMovementRow otherCompany = movement(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), "00001", 12, 900);
        // "00001" is registered under "002" as well, so the account lookup would not by itself
        // keep this movement out.
        otherCompany.company = QStringLiteral("002");
        insertTicketMovement(c(), otherCompany);
        // No CPGCONTA row, and one only under another company.
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), "00009", 13, 900));
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), "00003", 14, 900));
    }

    // The caller owns the form. The activation check is an EXPECT because a fatal assertion cannot
    // be used in a function that returns a value, so a test goes on even if the window never
    // became active.
    std::unique_ptr<TT_i_bilheteria> openForm()
    {
        auto form = std::make_unique<TT_i_bilheteria>();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // Types into an edit and leaves it for the next one, as the user does.
    static void type(QLineEdit* edit, const QString& text, QWidget* next)
    {
        // Moving the focus to the next widget is what triggers the exit handling of the edit. An
        // empty text sends no keys: the edit is entered and left with its content as it was, which
        // shows what the form does with a blank field.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        next->setFocus(Qt::TabFocusReason);
    }

    // The "DOCUMENTO", "VALOR" and "D/C" cells of the filled rows of a grid, each row as one text.
    static QStringList filledRows(const TXStringGrid* g)
    {
        QStringList rows;
        // Row 0 holds the titles. The row number stays in the text, so a blank row between filled
        // ones shows up as a jump in the numbers. Every column is joined, giving for example
        // "1:||0503_7|100.00|D|", where the empty parts are CONTA, DESCRIÇÃO and HISTÓRICO.
        for (int r = 1; r < g->rowCount(); ++r) {
            QStringList cells;
            bool any = false;
            for (int col = 0; col < g->columnCount(); ++col) {
                cells.append(g->cell(col, r));
                any = any || !g->cell(col, r).isEmpty();
            }
            if (any)
                rows.append(QString::number(r) + QLatin1Char(':') + cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    // The order of these members matters: the session is built from the database, and destruction
    // runs in reverse, so the session ends before the database does.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

TEST_F(TicketOffice, OutflowsOfThePeriodAreReadOncePerMovement)
{
    insertMarchMovements();
    // Called without the form, to check the reading on its own. Both dates belong to the period.
    const QList<integration::TicketOfficeMovement> read = integration::TicketOfficeOutflows(
        c(), QStringLiteral("001"), QStringLiteral("001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    QStringList listed;
    for (const integration::TicketOfficeMovement& m : read)
        listed.append(m.account + QLatin1Char(' ') + m.when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                      QLatin1Char(' ') + QString::number(m.sequence) + QLatin1Char(' ') +
                      FormatMoneyPlain(m.amount, 0));
    // Sorted by account and then by time: 31/03 of "00001" comes before 01/03 of "00002".
    EXPECT_EQ(listed,
              (QStringList {QStringLiteral("00001 05/03/2024 10:15:00 7 100.00"),
                            QStringLiteral("00001 31/03/2024 23:59:30 3 250.50"),
                            QStringLiteral("00002 01/03/2024 00:00:00 2 5.00"),
                            QStringLiteral("00002 10/03/2024 08:00:00 1 12.34")}));
    // One movement gives two rows that differ only in the D/C letter. The document is day and
    // month, an underscore and the sequence, so sequence 7 of 5 March becomes "0503_7".
    EXPECT_EQ(integration::TicketOfficeRows(read.mid(0, 1)),
              (QList<integration::TicketOfficeRow> {
                  {QStringLiteral("0503_7"), QStringLiteral("100.00"), QStringLiteral("D")},
                  {QStringLiteral("0503_7"), QStringLiteral("100.00"), QStringLiteral("C")}}));
}

TEST_F(TicketOffice, ProcurarListsEachMovementAsADebitAndACreditRow)
{
    insertMarchMovements();
    auto form = openForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Integração com Financeiro"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->Procurar->isEnabled());
    EXPECT_FALSE(form->Integrar->isEnabled());
    // Fatal, because the lines below read the tabs by index.
    ASSERT_EQ(form->paginas->count(), 3);
    EXPECT_EQ(form->paginas->tabText(0), QStringLiteral("Saídas de Caixa"));
    EXPECT_EQ(form->paginas->tabText(1), QStringLiteral("Transferências"));
    EXPECT_EQ(form->paginas->tabText(2), QStringLiteral("Boderô"));
    EXPECT_FALSE(form->consulta1_con->isVisible());
    const QStringList titles = {QStringLiteral("CONTA"),
                                QStringLiteral("DESCRIÇÃO"),
                                QStringLiteral("DOCUMENTO"),
                                QStringLiteral("VALOR"),
                                QStringLiteral("D/C"),
                                QStringLiteral("HISTÓRICO")};
    const int widths[] = {55, 450, 103, 109, 26, 759};
    for (TXStringGrid* g : {form->consulta1, form->consulta2, form->consulta3}) {
        EXPECT_EQ(g->rowCount(), 35);
        // Fatal as well: the loop reads six cells of each grid against the titles and widths,
        // which are parallel lists.
        ASSERT_EQ(g->columnCount(), 6);
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(g->cell(col, 0), titles[col]);
            EXPECT_EQ(g->columnWidth(col), widths[col]);
        }
        EXPECT_TRUE(g->editing());
        EXPECT_EQ(g->columns()->items(3)->alignment(), Qt::AlignRight);
    }

    // One date is not enough: Procurar stays disabled until both ends of the period are filled.
    type(form->d1, QStringLiteral("01032024"), form->d2);
    EXPECT_FALSE(form->Procurar->isEnabled());
    type(form->d2, QStringLiteral("31032024"), form->dat);
    ASSERT_TRUE(form->Procurar->isEnabled());
    // Taken after the dates are entered, so the comparisons below cover the search, the click on
    // Integrar and the clearing.
    const QStringList before = databaseSnapshot(c());
    QTest::mouseClick(form->Procurar, Qt::LeftButton);

    EXPECT_EQ(filledRows(form->consulta1),
              (QStringList {QStringLiteral("1:||0503_7|100.00|D|"),
                            QStringLiteral("2:||0503_7|100.00|C|"),
                            QStringLiteral("3:||3103_3|250.50|D|"),
                            QStringLiteral("4:||3103_3|250.50|C|"),
                            QStringLiteral("5:||0103_2|5.00|D|"),
                            QStringLiteral("6:||0103_2|5.00|C|"),
                            QStringLiteral("7:||1003_1|12.34|D|"),
                            QStringLiteral("8:||1003_1|12.34|C|")}));
    EXPECT_EQ(form->consulta1->rowCount(), 35);
    EXPECT_TRUE(filledRows(form->consulta2).isEmpty());
    EXPECT_TRUE(filledRows(form->consulta3).isEmpty());
    // Nothing can be posted from here.
    EXPECT_FALSE(form->Integrar->isEnabled());
    // The button is disabled, so the click must have no effect on the tables and raise no message.
    QTest::mouseClick(form->Integrar, Qt::LeftButton);
    EXPECT_EQ(databaseSnapshot(c()), before);
    EXPECT_TRUE(rec->texts().isEmpty());

    // A second search starts from empty grids.
    QTest::mouseClick(form->Procurar, Qt::LeftButton);
    // Appending to the earlier result would give 16 rows here.
    EXPECT_EQ(filledRows(form->consulta1).size(), 8);

    QTest::mouseClick(form->Limpar, Qt::LeftButton);
    EXPECT_TRUE(filledRows(form->consulta1).isEmpty());
    // A blank date edit can still show its slashes and spaces, so they are removed before the text
    // is tested for emptiness.
    for (EditBase* e : std::initializer_list<EditBase*> {form->dat, form->doc, form->lot, form->d1, form->d2})
        EXPECT_TRUE(e->text().remove(QLatin1Char('/')).trimmed().isEmpty()) << e->objectName().toStdString();
    EXPECT_FALSE(form->Procurar->isEnabled());
    EXPECT_TRUE(form->dat->hasFocus());
    EXPECT_EQ(databaseSnapshot(c()), before);
}

TEST_F(TicketOffice, TheGridGrowsWhenItsLastRowIsReached)
{
    for (int i = 1; i <= 20; ++i)
        insertTicketMovement(c(), movement(QDateTime(QDate(2024, 3, i), QTime(12, 0)), "00001", i, 100 * i));
    auto form = openForm();
    form->d1->setText(QStringLiteral("01/03/2024"));
    form->d2->setText(QStringLiteral("31/03/2024"));
    // setText moves no focus, so the exit handler is called directly once both dates are in place.
    form->d1Exit();
    form->ProcurarClick();
    const QStringList rows = filledRows(form->consulta1);
    // Twenty movements make 40 rows. The grid starts with 35, indexes 0 to 34, and gains one row
    // each time its last one is filled: that happens for rows 34 to 40, seven times, which gives
    // 42.
    ASSERT_EQ(rows.size(), 40);
    EXPECT_EQ(rows.first(), QStringLiteral("1:||0103_1|1.00|D|"));
    EXPECT_EQ(rows.last(), QStringLiteral("40:||2003_20|20.00|C|"));
    // Row 34 was the last of 35 when it was filled: from then on one free row stays below.
    EXPECT_EQ(form->consulta1->rowCount(), 42);
}

TEST_F(TicketOffice, DateExitChecksThePeriodAndProposesTheNumberWithoutMovingTheFocus)
{
    // February gets a status that the form refuses as not open, while March stays usable.
    setMonthStatus(c(), QStringLiteral("001"), 2024, 2, QStringLiteral("FE"));
    // The latest number is "009", so the form should propose "010" for 15 March although this
    // document is dated 2 March.
    insertDocument(c(), {QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 3, 2), QStringLiteral("009")});
    auto form = openForm();
    ::session().CurrentPlan = QStringLiteral("XYZ");

    // The batch first: left blank it becomes "00"; no date, no period check.
    type(form->lot, QString(), form->d1);
    EXPECT_EQ(form->lot->text(), QStringLiteral("00"));
    EXPECT_TRUE(form->doc->text().isEmpty());
    EXPECT_TRUE(rec->texts().isEmpty());

    type(form->dat, QStringLiteral("15032024"), form->d1);
    EXPECT_EQ(form->doc->text(), QStringLiteral("010"));
    EXPECT_EQ(form->pco->text(), kPlan);
    EXPECT_EQ(::session().CurrentPlan.text(), kPlan);
    EXPECT_TRUE(form->d1->hasFocus());
    EXPECT_FALSE(form->Procurar->isEnabled());
    EXPECT_TRUE(rec->texts().isEmpty());

    // A typed number stays; leaving doc or lot checks the period again.
    form->doc->setText(QStringLiteral("020"));
    // Setting the text checks nothing yet; the period is checked when doc is left. The refusal
    // clears the date and takes the focus back to it, but keeps the number already typed.
    form->dat->setText(QStringLiteral("15/02/2024"));
    type(form->doc, QString(), form->d1);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontra-se ABERTO")});
    EXPECT_TRUE(form->dat->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    EXPECT_TRUE(form->dat->hasFocus());
    EXPECT_EQ(form->doc->text(), QStringLiteral("020"));

    // Without this the next comparison would still contain the message about February.
    rec->clear();
    form->doc->clear();
    form->dat->setText(QStringLiteral("15/03/2023"));
    form->datExit();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado.")});
    EXPECT_TRUE(form->doc->text().isEmpty());

    // Procurar follows the two period dates alone; left empty they take today's date.
    type(form->d1, QString(), form->d2);
    // The value itself is not compared, since it depends on the day the test runs.
    EXPECT_FALSE(form->d1->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    type(form->d2, QString(), form->lot);
    EXPECT_TRUE(form->Procurar->isEnabled());
    type(form->lot, QString(), form->doc);
    EXPECT_TRUE(form->Procurar->isEnabled());
}

TEST_F(TicketOffice, ChoosingABranchClearsTheForm)
{
    insertMarchMovements();
    auto form = openForm();
    form->d1->setText(QStringLiteral("01/03/2024"));
    form->d2->setText(QStringLiteral("31/03/2024"));
    form->d1Exit();
    form->ProcurarClick();
    ASSERT_FALSE(filledRows(form->consulta1).isEmpty());
    ASSERT_GE(form->todas_as_filiais->count(), 2);
    form->todas_as_filiais->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to reach the form's handler.
    emit form->todas_as_filiais->activated(1);
    // The first three characters of an entry are the branch code.
    EXPECT_EQ(::session().CurrentBranch.text(), form->todas_as_filiais->itemText(1).left(3));
    EXPECT_TRUE(filledRows(form->consulta1).isEmpty());
    EXPECT_FALSE(form->Procurar->isEnabled());
}

// "&Digitação" → "Integração com Módulo Bilheteria" → "Integração com Financeiro": one modal opening,
// freed afterwards; the fixture's outflows are listed as pairs and nothing is written.
TEST_F(TicketOffice, FromTheMenuTheOutflowsAreListedAndNothingIsWritten)
{
    insertMarchMovements();
    integration::registerIntegrationForms();
    session.main().refreshMenuAvailability();
    QAction* item = session.main().menuAction(QStringLiteral("I2"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const QStringList before = databaseSnapshot(c());
    QStringList listed;
    // Turns null when the form is destroyed, which is how the test sees that the opener freed it.
    QPointer<QWidget> opened;
    // Stands in for the modal loop and plays the user while the form is open. A fatal assertion in
    // here leaves only this lambda, so the checks after the trigger still run. It captures locals
    // by reference and must therefore be removed before the test ends.
    frame::setModalRunnerForTests([&](QWidget* w) {
        opened = w;
        auto* form = qobject_cast<TT_i_bilheteria*>(w);
        ASSERT_NE(form, nullptr);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        type(form->dat, QStringLiteral("31032024"), form->doc);
        type(form->d1, QStringLiteral("01032024"), form->d2);
        type(form->d2, QStringLiteral("31032024"), form->lot);
        QTest::mouseClick(form->Procurar, Qt::LeftButton);
        listed = filledRows(form->consulta1);
        // No document exists yet, so leaving the date proposes the first number.
        EXPECT_EQ(form->doc->text(), QStringLiteral("001"));
        EXPECT_EQ(form->lot->text(), QStringLiteral("00"));
        form->close();
    });
    item->trigger();
    frame::setModalRunnerForTests({});
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(listed.size(), 8);
    // value() yields an empty text when the list is too short, so a failed listing is reported
    // instead of reading out of range. Index 2 is grid row 3.
    EXPECT_EQ(listed.value(2), QStringLiteral("3:||3103_3|250.50|D|"));
    EXPECT_EQ(databaseSnapshot(c()), before);
    EXPECT_TRUE(rec->texts().isEmpty());
}

} // namespace
