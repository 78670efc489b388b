/*
 * Logs a test session in on a test database, fills it with a small chart of accounts and shows a
 * live entry form, so that tests can drive the form from the keyboard. SetUp writes the rows
 * before it creates the form and then waits until the window is active, since the simulated keys
 * go to the focused widget. The typing helpers build on one another: typeHeader and typeLine call
 * typeInto, which checks the focus before it sends a key, so a wrong field order shows up at the
 * field concerned. After a save, storedLines and balance read the result from the tables and not
 * from the form.
 */
#pragma once

#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "journal/Dig_l.h"
#include "journal/JournalForms.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// An entry line as stored in CTBLANC2 (L_D_C "1" debit, "2" credit).
struct StoredLine
{
    QString account;
    QString side;
    Currency amount;
    int sequence = 0;
    QString counterpart;
    QString costCentre;
    QString history;
    bool operator==(const StoredLine&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a readable
// line when a comparison of StoredLine values fails.
inline void PrintTo(const StoredLine& l, std::ostream* os)
{
    *os << l.account.toStdString() << ' ' << l.side.toStdString() << ' ' << l.amount.toText(2).toStdString() << " seq "
        << l.sequence << " par '" << l.counterpart.toStdString() << "' ccu '" << l.costCentre.toStdString() << "' his '"
        << l.history.toStdString() << "'";
}

// A logged-in session (company "001", branch "001" current) with plan "001" under the mask
// "9.9.99.99.9999", the open year 2024 on it, zero balance rows for every account, and the entry
// form shown and active as the global TT_Digl.
class EntryFormTest : public ::testing::Test
{
protected:
    static inline const QString kCompany = QStringLiteral("001");
    static inline const QString kBranch = QStringLiteral("001");
    static inline const QString kPlan = QStringLiteral("001");
    static constexpr int kYear = 2024;

    struct Account
    {
        const char* code;
        const char* classifier;
        bool analytic;
        const char* costCentre;
    };
    // A parent has the same leading groups with the later ones set to zero: 1.1.01.01.0003 (1101)
    // rolls up to 0004, 0003, 0002 and 0001. 1101 and 1102 share those four headings, and 2101 and
    // 2102 share 0013 down to 0010, so changing a classifier here changes the parent balances the
    // tests expect.
    static constexpr Account kAccounts[] = {
        {"0001", "1.0.00.00.0000", false, "0"},
        {"0002", "1.1.00.00.0000", false, "0"},
        {"0003", "1.1.01.00.0000", false, "0"},
        {"0004", "1.1.01.01.0000", false, "0"},
        {"1101", "1.1.01.01.0003", true, "0"},
        {"1102", "1.1.01.01.0004", true, "1"},
        {"0010", "2.0.00.00.0000", false, "0"},
        {"0011", "2.1.00.00.0000", false, "0"},
        {"0012", "2.1.01.00.0000", false, "0"},
        {"0013", "2.1.01.01.0000", false, "0"},
        {"2101", "2.1.01.01.0001", true, "0"},
        {"2102", "2.1.01.01.0002", true, "0"},
    };

    void SetUp() override
    {
        Connection& c = session.connection();
        testsupport::insertPlan(c, {kPlan, QStringLiteral("PLANO TESTE")});
        for (const Account& a : kAccounts) {
            testsupport::insertAccount(c,
                                       {kPlan,
                                        QString::fromLatin1(a.code),
                                        QString::fromLatin1(a.classifier),
                                        QStringLiteral("CONTA ") + QString::fromLatin1(a.code),
                                        a.analytic,
                                        QString::fromLatin1(a.costCentre)});
            // Both branches get a zero row for the account, while balance() reads branch "001"
            // alone.
            for (const char* branch : {"000", "001"})
                testsupport::insertBalance(c,
                                           {kCompany, QString::fromLatin1(branch), kYear, QString::fromLatin1(a.code)});
        }
        testsupport::insertYear(c, {kCompany, kYear, kPlan});
        ::session().CurrentBranch = kBranch;
        journal::registerJournalForms();
        form = new TT_Digl;
        // The instance is registered before it is shown, so a lookup by the name TT_Digl finds
        // this form from the start.
        frame::setFormInstance(QStringLiteral("TT_Digl"), form);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // The registry entry is cleared before the delete so that it does not point to a destroyed
    // form. The data members are destroyed after TearDown, so the form goes while the session and
    // the database still exist.
    void TearDown() override
    {
        frame::setModalRunnerForTests({});
        frame::setFormInstance(QStringLiteral("TT_Digl"), nullptr);
        delete form;
    }

    Connection& c() { return session.connection(); }

    QWidget* focused() const { return QApplication::focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }

    // Types into the field that has the focus, which must be the named one, then presses Enter.
    void typeInto(const char* name, const QString& text)
    {
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        // An empty text sends Enter alone and so accepts what the field already holds.
        if (!text.isEmpty())
            QTest::keyClicks(focused(), text);
        QTest::keyClick(focused(), Qt::Key_Return);
    }

    // The header from the keyboard: date, the proposed number, the batch.
    void typeHeader(const QString& date, const QString& number = {}, const QString& batch = {})
    {
        typeInto("D_DAT", date);
        typeInto("D_LAN", number);
        typeInto("D_LOT", batch);
    }

    // One line from the keyboard, ending with Enter on Incluir. The side is changed with the
    // arrow keys when it differs from the one proposed.
    void typeLine(const QString& account, const QString& amount, bool debit, const QString& history)
    {
        typeInto("D_CON", account);
        typeInto("D_VAL", amount);
        // Enter on the amount moves the focus to the checked radio button, so the name of the
        // focused widget tells which side is proposed.
        const bool proposedDebit = focusedName() == QLatin1String("Deb");
        if (proposedDebit != debit)
            QTest::keyClick(focused(), debit ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(focusedName(), debit ? QStringLiteral("Deb") : QStringLiteral("Cre"));
        QTest::keyClick(focused(), Qt::Key_Return);
        // The cost centre is disabled for an account such as 1102, and Enter on the side then goes
        // straight to D_CHI.
        if (focusedName() == QLatin1String("D_CCU"))
            typeInto("D_CCU", {});
        typeInto("D_CHI", {});
        // A proposed history is replaced, not extended.
        if (!history.isEmpty())
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeInto("his", history);
        typeInto("his2", {});
        typeInto("his3", {});
        typeInto("Incluir", {});
    }

    QString cell(int col, int row) const { return form->Lanca->cell(col, row); }

    // The lines of a document of the company and branch, by sequence number.
    QList<StoredLine> storedLines(const QString& number = QStringLiteral("001"))
    {
        QList<StoredLine> lines;
        Query q = c().query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL, L_SEQ, L_PAR, L_CCU, L_HIS FROM CTBLANC2 "
                                           "WHERE L_EMP = ? AND L_FIL = ? AND L_DOC = ? ORDER BY L_SEQ, L_D_C"),
                            {kCompany, kBranch, number});
        // The account and the counterpart are trimmed, but the cost centre is kept as read,
        // because one test tells four stored blanks from an empty value.
        while (q.next())
            lines.append({q.text(0).trimmed(),
                          q.text(1),
                          q.money(2),
                          static_cast<int>(q.integer(QStringLiteral("L_SEQ"))),
                          q.text(4).trimmed(),
                          q.value(5).toString(),
                          q.text(6)});
        return lines;
    }

    Currency balance(const char* account, const char* column)
    {
        return testsupport::balanceColumn(
            c(), kCompany, kBranch, kYear, QString::fromLatin1(account), QString::fromLatin1(column));
    }

    // The declaration order matters: the session is built on the database, so it must be declared
    // after it and is destroyed before it.
    testsupport::TestDatabase db;
    testsupport::LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    TT_Digl* form = nullptr;
};
