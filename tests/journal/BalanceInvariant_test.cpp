/*
 * Runs a random but repeatable mix of postings, deletions and alterations through the engine, then
 * recomputes every balance from the stored lines and compares. Each step reads the current
 * documents or lines from the database and picks its target among them. expectedColumns builds the
 * sums without looking at the balance table, and expectBalancesEqualTheLines sets them against it.
 * The classifier map filled in SetUp links an account to its parents, so it must cover every
 * account that receives lines.
 */
#include "journal/EntryMaintenance.h"
#include "journal/PostJournalDocument.h"
#include "journal/ReverseJournalDocument.h"

#include "JournalFixture.h"

#include <random>

using journal::Side;

// After any mix of postings, whole-document deletions, and deletions and alterations of single lines,
// every month column of every balance row equals the sum of the remaining lines of that account and
// of all accounts below it, branch by branch.
class BalanceInvariantTest : public JournalTest
{
protected:
    static constexpr Account kMore[] = {
        {"1102", "1.1.01.01.0004", true},
        {"0020", "1.1.02.00.0000", false},
        {"0021", "1.1.02.01.0000", false},
        {"1201", "1.1.02.01.0001", true},
        {"2102", "2.1.01.01.0002", true},
    };
    // The accounts that random lines may use. The account picker in the test draws from 0 to 4, so
    // its bound must follow the length of this list.
    static constexpr const char* kAnalytic[] = {"1101", "1102", "1201", "2101", "2102"};

    void SetUp() override
    {
        JournalTest::SetUp();
        for (const Account& a : kMore)
            addAccounts({a});
        // Both lists go into the map. An account left out would have an empty classifier, and
        // expectedColumns could not find its parents.
        for (const Account& a : kAccounts)
            m_classifiers.insert(QString::fromLatin1(a.code), QString::fromLatin1(a.classifier));
        for (const Account& a : kMore)
            m_classifiers.insert(QString::fromLatin1(a.code), QString::fromLatin1(a.classifier));
    }

    // Deleting or altering a line takes the document's key and the line's key together, so both
    // are read in one go.
    struct StoredLine
    {
        journal::PostedDocumentKey document;
        journal::StoredLineKey line;
    };

    QList<journal::PostedDocumentKey> documents()
    {
        QList<journal::PostedDocumentKey> keys;
        // The fixed order matters: the test picks a document by index, and the same random number
        // must reach the same document on each run.
        Query q = db.connection().query(QStringLiteral("SELECT D_EMP, D_FIL, D_ANO, D_MES, D_DOC FROM CTBDOCUM "
                                                       "ORDER BY D_FIL, D_MES, D_DOC"));
        while (q.next())
            keys.append({q.text(0), q.text(1), q.value(2).toInt(), q.value(3).toInt(), q.text(4)});
        return keys;
    }

    QList<StoredLine> storedLines()
    {
        QList<StoredLine> lines;
        // Ordered down to the sequence within the document, for the same repeatable choice by
        // index. L_D_C holds "1" for a debit; other values are read as credit.
        Query q = db.connection().query(QStringLiteral("SELECT L_EMP, L_FIL, L_ANO, L_MES, L_DOC, L_CON, L_SEQ, L_D_C "
                                                       "FROM CTBLANC2 ORDER BY L_FIL, L_MES, L_DOC, L_SEQ"));
        while (q.next())
            lines.append(
                {{q.text(0), q.text(1), q.value(2).toInt(), q.value(3).toInt(), q.text(4)},
                 {q.text(5), q.value(6).toInt(), q.text(7) == QLatin1String("1") ? Side::Debit : Side::Credit}});
        return lines;
    }

    journal::ReversalContext context() const { return {kPlan, kMask, QStringLiteral("001")}; }

    // The expected column of every balance row, from the lines alone.
    QMap<QString, Currency> expectedColumns()
    {
        // An entry starts at zero when a line first reaches it, so columns without lines have no
        // entry here.
        QMap<QString, Currency> expected;
        Query q = db.connection().query(QStringLiteral("SELECT L_FIL, L_MES, L_CON, L_D_C, L_VAL FROM CTBLANC2"));
        while (q.next()) {
            const QString account = q.text(2);
            const QString column =
                journal::monthColumn(q.text(3) == QLatin1String("1") ? Side::Debit : Side::Credit, q.value(1).toInt());
            QStringList reached {account};
            // ParentClassifiers returns classifiers, and key() looks up the code that has each
            // one, which needs classifiers to be unique. A line on 1201 thus counts for 1201 and,
            // among its parents, for 0021 and 0020.
            for (const QString& parent : journal::ParentClassifiers(m_classifiers.value(account), kMask))
                reached.append(m_classifiers.key(parent));
            for (const QString& code : reached)
                expected[q.text(0) + QLatin1Char(' ') + code + QLatin1Char(' ') + column] += q.money(4);
        }
        return expected;
    }

    void expectBalancesEqualTheLines(const char* after)
    {
        const QMap<QString, Currency> expected = expectedColumns();
        // The loop goes over the balance rows, not over the expected sums. A column without lines
        // is therefore checked too and must be zero, since value() returns a default Currency for
        // a missing key.
        Query q = db.connection().query(QStringLiteral("SELECT * FROM CTBSALD2"));
        int checked = 0;
        while (q.next()) {
            for (int month = 1; month <= 12; ++month) {
                for (Side side : {Side::Debit, Side::Credit}) {
                    const QString column = journal::monthColumn(side, month);
                    const QString key = q.text(QStringLiteral("S_FIL")) + QLatin1Char(' ') +
                        q.text(QStringLiteral("S_CON")) + QLatin1Char(' ') + column;
                    EXPECT_EQ(q.money(column).roundedToCents(), expected.value(key))
                        << after << ": " << qPrintable(key);
                    ++checked;
                }
            }
        }
        // Two branches, 15 accounts and 24 columns (12 months by two sides) make 720 checks.
        // Without this count, missing balance rows would simply go unchecked.
        EXPECT_EQ(checked, 2 * 15 * 24);
    }

    QHash<QString, QString> m_classifiers; // access code -> classifier
};

TEST_F(BalanceInvariantTest, PostingsDeletionsAndAlterationsKeepEveryBalanceEqualToItsLines)
{
    Connection& c = db.connection();
    // Random lines seldom balance, and a document of one line cannot, so the company must accept
    // unbalanced documents for the postings to be stored.
    testsupport::setAcceptUnbalanced(c, kCompany, QStringLiteral("1"));
    // The fixed seed lets a failing run be repeated.
    std::mt19937 random(20240521);
    // Gives 0 to n - 1; n must be above zero, because it is the divisor.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // From 0.01 to 5000.00, never zero.
    const auto amount = [&] { return Currency::fromCents(1 + pick(500000)); };
    const auto account = [&] { return QString::fromLatin1(kAnalytic[pick(5)]); };
    const auto side = [&] { return pick(2) == 0 ? Side::Debit : Side::Credit; };

    int deletedDocuments = 0, deletedLines = 0, altered = 0;
    for (int step = 0; step < 60; ++step) {
        // The first 12 steps only post, to build up a stock. After that, 0 and 1 post, 2 deletes a
        // document, 3 deletes a line, and 4 and 5 alter one.
        const int kind = step < 12 ? 0 : pick(6);
        // Read again at each step, because the step before may have removed or changed the lines.
        const QList<StoredLine> lines = storedLines();
        // With no lines left the step posts instead, so the branches below have something to pick
        // from.
        if (kind <= 1 || lines.isEmpty()) {
            journal::PostingRequest r;
            r.company = kCompany;
            r.branch = pick(3) == 0 ? kOtherBranch : kBranch;
            // January to March, with days up to 28 so that the date is valid in February too.
            r.date = QDate(kYear, 1 + pick(3), 1 + pick(28));
            r.batch = QStringLiteral("00");
            r.plan = kPlan;
            r.classifierMask = kMask;
            const int count = 1 + pick(4);
            for (int i = 0; i < count; ++i) {
                journal::PostingLine l;
                l.account = account();
                l.side = side();
                l.amount = amount();
                l.history = QStringLiteral("PASSO %1").arg(step);
                r.lines.append(l);
            }
            journal::PostingOptions options;
            // The request carries no number; the engine takes the next one itself.
            options.numberPolicy = journal::NumberPolicy::AlwaysNext;
            ASSERT_TRUE(journal::PostJournalDocument(c, r, options).stored) << step;
        } else if (kind == 2) {
            const QList<journal::PostedDocumentKey> keys = documents();
            journal::ReverseJournalDocument(c, keys[pick(static_cast<int>(keys.size()))], context());
            ++deletedDocuments;
        } else if (kind == 3) {
            const StoredLine& l = lines[pick(static_cast<int>(lines.size()))];
            journal::DeleteEntryLine(c, l.document, l.line, context());
            ++deletedLines;
        } else {
            const StoredLine& l = lines[pick(static_cast<int>(lines.size()))];
            // Account, side and amount may all change at once, so the old amount has to leave one
            // chain of parents and the new one enter another.
            const journal::ChangedLine changed {
                account(), side(), amount(), QStringLiteral("ALTERADO %1").arg(step), {}, {}, QString()};
            // The document's own date and batch are handed back to AlterEntryLine, so the step
            // changes the line and not the header.
            const std::optional<journal::ListedDocument> header = journal::LoadListedDocument(c, l.document, kPlan);
            ASSERT_TRUE(header.has_value()) << step;
            journal::AlterEntryLine(c, l.document, {header->date, header->batch}, l.line, changed, context());
            ++altered;
        }
    }
    // These guard against a run that passes without having tried each kind of change, or that ends
    // with no lines and compares zeros with zeros.
    ASSERT_GT(deletedDocuments, 0);
    ASSERT_GT(deletedLines, 0);
    ASSERT_GT(altered, 0);
    ASSERT_GT(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 0);
    expectBalancesEqualTheLines("the whole run");
}
