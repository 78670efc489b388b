#pragma once

#include "journal/PostJournalDocument.h"

#include "JournalFixture.h"

#include <QMap>

// The journal fixture with a second asset account under the same parents and, for the closing,
// revenue (3), expense (4), cost (5) and result (6) accounts, each chain of four parents over one
// analytic account "t101" with its nature. Documents are posted through the engine, so that every
// balance row holds what postings leave.
class BalancesTest : public JournalTest
{
protected:
    static inline const QString kResult = QStringLiteral("6101");

    void SetUp() override
    {
        JournalTest::SetUp();
        addAccount(QStringLiteral("1102"), QStringLiteral("1.1.01.01.0004"), true, QString());
        const struct
        {
            char top;
            const char* nature;
        } chains[] = {{'3', "2"}, {'4', "3"}, {'5', "4"}, {'6', "5"}};
        for (const auto& chain : chains) {
            const QString t(QChar::fromLatin1(chain.top));
            const QString nature = QString::fromLatin1(chain.nature);
            addAccount(
                QStringLiteral("0") + t + QStringLiteral("00"), t + QStringLiteral(".0.00.00.0000"), false, nature);
            addAccount(
                QStringLiteral("0") + t + QStringLiteral("10"), t + QStringLiteral(".1.00.00.0000"), false, nature);
            addAccount(
                QStringLiteral("0") + t + QStringLiteral("11"), t + QStringLiteral(".1.01.00.0000"), false, nature);
            addAccount(
                QStringLiteral("0") + t + QStringLiteral("12"), t + QStringLiteral(".1.01.01.0000"), false, nature);
            addAccount(t + QStringLiteral("101"), t + QStringLiteral(".1.01.01.0001"), true, nature);
        }
    }

    void addAccount(const QString& code, const QString& classifier, bool analytic, const QString& nature)
    {
        Connection& c = db.connection();
        testsupport::insertAccount(c, {kPlan, code, classifier, QStringLiteral("CONTA ") + code, analytic});
        if (!nature.isEmpty())
            testsupport::setAccountDetails(c, {kPlan, code, nature});
        for (const QString& branch : {kOtherBranch, kBranch})
            testsupport::insertBalance(c, {kCompany, branch, kYear, code});
    }

    struct Entry
    {
        const char* account;
        journal::Side side;
        const char* amount;
    };
    // Posts one document through the engine in the branch; fails the test when it is refused.
    void post(const QDate& date, std::initializer_list<Entry> entries, const QString& branch = kBranch)
    {
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = branch;
        r.date = date;
        r.number = journal::NextDocumentNumber(db.connection(), kCompany, branch, date.year(), date.month());
        r.batch = QStringLiteral("01");
        r.plan = kPlan;
        r.classifierMask = kMask;
        for (const Entry& e : entries) {
            journal::PostingLine l;
            l.account = QString::fromLatin1(e.account);
            l.side = e.side;
            l.amount = money(e.amount);
            l.history = QStringLiteral("LANCAMENTO");
            r.lines.append(l);
        }
        const journal::PostingResult result = journal::PostJournalDocument(db.connection(), r);
        ASSERT_TRUE(result.stored) << result.message.toStdString();
    }

    static Currency money(const char* text)
    {
        Currency value;
        EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), value)) << text;
        return value;
    }

    // Every balance row of the company, by branch and account, as text: the whole table compared
    // at once shows any column that moved.
    QMap<QString, QString> allBalances()
    {
        QMap<QString, QString> rows;
        Query q = db.connection().query(
            QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_EMP = ? ORDER BY S_FIL, S_ANO, S_CON"), {kCompany});
        while (q.next()) {
            QStringList values;
            for (int i = 3; i < 28; ++i)
                values.append(q.money(i).toText(2));
            rows.insert(q.text(QStringLiteral("S_FIL")) + QLatin1Char('/') + q.text(QStringLiteral("S_ANO")) +
                            QLatin1Char('/') + q.text(QStringLiteral("S_CON")),
                        values.join(QLatin1Char(' ')));
        }
        return rows;
    }

    // Writes one balance column directly, as another program or a lost update would leave it.
    void setColumn(const QString& account, const QString& column, Currency value, const QString& branch = kBranch)
    {
        static const QStringList allowed = [] {
            QStringList names {QStringLiteral("S_SANT")};
            for (int m = 1; m <= 12; ++m) {
                names.append(QStringLiteral("S_DEB%1").arg(m, 2, 10, QLatin1Char('0')));
                names.append(QStringLiteral("S_CRE%1").arg(m, 2, 10, QLatin1Char('0')));
            }
            return names;
        }();
        ASSERT_TRUE(allowed.contains(column));
        db.connection().exec(
            QStringLiteral("UPDATE CTBSALD2 SET %1 = ? WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?")
                .arg(column),
            {sqlMoney(value, 4), kCompany, branch, kYear, account});
    }
};
