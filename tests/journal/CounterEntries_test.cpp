/*
 * Runs GenerateCounterparts against a test database and reads the counterpart column back. The
 * fixture stores headers and lines, march() selects company, branch, month and an optional
 * document range, and counterparts() returns the column as a map that can be compared whole. The
 * run works document by document, reports its progress through a callback and returns how many
 * documents it went through and how many counterparts it wrote. The last tests hold it to a single
 * transaction: it is closed after an empty run, and a failure undoes the documents already done.
 */
#include "journal/CounterEntries.h"

#include "platform/DatabaseErrors.h"

#include "JournalFixture.h"

#include <QMap>

using journal::CounterpartRow;
using journal::CounterpartSelection;
using journal::GenerateCounterparts;
using testsupport::EntryLineRow;

namespace {

// Default date of stored documents; it has to lie in the month that march() selects, or the run
// finds nothing.
const QDate kMarch(2024, 3, 12);

Currency units(int n)
{
    return Currency::fromUnits(n);
}

// One stored line: document, account, side, amount, sequence and the counterpart it holds.
struct Line
{
    const char* document;
    const char* account;
    bool debit;
    int amount;
    int sequence;
    const char* storedCounterpart;
};

} // namespace

class CounterEntriesTest : public JournalTest
{
protected:
    // Lines of one document are given together: the list of known headers lives for a single call,
    // so repeating a number for the same branch and date in a second call would insert its header
    // twice.
    void store(const QList<Line>& lines, const QString& branch = kBranch, const QDate& date = kMarch)
    {
        Connection& c = db.connection();
        QStringList documents;
        for (const Line& l : lines) {
            const testsupport::DocumentRow document {kCompany, branch, date, QString::fromLatin1(l.document)};
            if (!documents.contains(document.number)) {
                testsupport::insertDocument(c, document);
                documents.append(document.number);
            }
            EntryLineRow row;
            row.document = document;
            row.account = QString::fromLatin1(l.account);
            row.debit = l.debit;
            row.amount = units(l.amount);
            row.sequence = l.sequence;
            row.history = QStringLiteral("HISTORICO");
            row.counterpart = QString::fromLatin1(l.storedCounterpart);
            testsupport::insertEntryLine(c, row);
        }
    }

    // L_PAR of every line of the branch, by "document/sequence/account".
    QMap<QString, QString> counterparts(const QString& branch = kBranch)
    {
        // The month leads the key, as in "3/001/2/2101", so document 001 of March and of April
        // stay apart. The account is needed too, because the two lines of document 004 share
        // sequence 1.
        QMap<QString, QString> result;
        Query q = db.connection().query(
            QStringLiteral("SELECT L_DOC, L_SEQ, L_CON, L_PAR, L_MES FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ?"),
            {kCompany, branch});
        while (q.next())
            result.insert(QStringLiteral("%1/%2/%3/%4")
                              .arg(q.integer(QStringLiteral("L_MES")))
                              .arg(q.text(QStringLiteral("L_DOC")).trimmed())
                              .arg(q.integer(QStringLiteral("L_SEQ")))
                              .arg(q.text(QStringLiteral("L_CON")).trimmed()),
                          q.text(QStringLiteral("L_PAR")).trimmed());
        return result;
    }

    CounterpartSelection march(const QString& first = {}, const QString& last = {}) const
    {
        // An empty bound leaves the range open on that side, so march() with no arguments takes
        // the whole month.
        return {kCompany, kBranch, 2024, 3, first, last};
    }
};

TEST_F(CounterEntriesTest, EachDocumentGetsTheCounterpartsOfItsGroups)
{
    // Groups close where debits and credits balance: in 001 the debit of 100 meets 60 + 40, in 002
    // 100 meets 100 and then 50 meets 50. In 003 the totals also agree, 30 + 70 against 50 + 50,
    // but with several lines on both sides no single account can be named.
    store({
        // One debit against two credits: both credits take the debit; the debit keeps its own.
        {"001", "1101", true, 100, 1, "9999"},
        {"001", "2101", false, 60, 2, ""},
        {"001", "2102", false, 40, 3, ""},
        // Two balanced groups of one debit and one credit.
        {"002", "1101", true, 100, 1, ""},
        {"002", "2101", false, 100, 2, ""},
        {"002", "1102", true, 50, 3, ""},
        {"002", "2102", false, 50, 4, ""},
        // Two debits and two credits of equal totals: no counterpart, the stored ones stay.
        {"003", "1101", true, 30, 1, "7777"},
        {"003", "1102", true, 70, 2, ""},
        {"003", "2101", false, 50, 3, ""},
        {"003", "2102", false, 50, 4, ""},
        // An older single-entry pair whose two lines share their sequence number.
        {"004", "1101", true, 25, 1, ""},
        {"004", "2101", false, 25, 1, ""},
        // Five-digit access codes are written whole.
        {"005", "11011", true, 10, 1, ""},
        {"005", "21011", false, 10, 2, ""},
    });
    // The same numbers in another branch and in another month are not touched.
    store({{"001", "1101", true, 100, 1, ""}, {"001", "2101", false, 100, 2, ""}}, kOtherBranch);
    store({{"001", "1101", true, 100, 1, ""}, {"001", "2101", false, 100, 2, ""}}, kBranch, QDate(2024, 4, 2));

    QList<QList<CounterpartRow>> shown;
    QList<int> totals;
    const journal::CounterpartRun run =
        GenerateCounterparts(db.connection(), march(), [&](int done, int total, const QList<CounterpartRow>& rows) {
            // The count is 1-based and is compared before the rows are appended, so the first call
            // must say 1.
            EXPECT_EQ(done, shown.size() + 1);
            totals.append(total);
            shown.append(rows);
        });

    // Five documents, and ten counterparts: two in 001, four in 002, none in 003, two in 004 and
    // two in 005.
    EXPECT_EQ(run, (journal::CounterpartRun {5, 10}));
    // Five entries of the value 5: the total is already known at the first document and does not
    // change during the run.
    EXPECT_EQ(totals, QList<int>(5, 5));
    const QMap<QString, QString> expected {
        {"3/001/1/1101", "9999"},
        {"3/001/2/2101", "1101"},
        {"3/001/3/2102", "1101"},
        {"3/002/1/1101", "2101"},
        {"3/002/2/2101", "1101"},
        {"3/002/3/1102", "2102"},
        {"3/002/4/2102", "1102"},
        {"3/003/1/1101", "7777"},
        {"3/003/2/1102", ""},
        {"3/003/3/2101", ""},
        {"3/003/4/2102", ""},
        {"3/004/1/1101", "2101"},
        {"3/004/1/2101", "1101"},
        {"3/005/1/11011", "21011"},
        {"3/005/2/21011", "11011"},
        {"4/001/1/1101", ""},
        {"4/001/2/2101", ""},
    };
    EXPECT_EQ(counterparts(), expected);
    EXPECT_EQ(counterparts(kOtherBranch), (QMap<QString, QString> {{"3/001/1/1101", ""}, {"3/001/2/2101", ""}}));

    // The run shows each document's lines with what it computed for them.
    ASSERT_EQ(shown.size(), 5);
    // The debit's computed counterpart is empty here although the table keeps "9999": the callback
    // reports the result of the run, not the stored column.
    EXPECT_EQ(shown[0],
              (QList<CounterpartRow> {{kMarch, "001", "1101", "D", units(100), 1, ""},
                                      {kMarch, "001", "2101", "C", units(60), 2, "1101"},
                                      {kMarch, "001", "2102", "C", units(40), 3, "1101"}}));
}

TEST_F(CounterEntriesTest, DocumentRangeBoundsTheRun)
{
    // Numbers on both sides of 009/010 make sure the zero-padded text is compared in numeric
    // order; both bounds belong to the range.
    for (const char* number : {"004", "005", "009", "010", "011"})
        store({{number, "1101", true, 10, 1, ""}, {number, "2101", false, 10, 2, ""}});

    const struct
    {
        const char* first;
        const char* last;
        QStringList documents;
    } cases[] = {
        {"005", "", {"005", "009", "010", "011"}},
        {"", "010", {"004", "005", "009", "010"}},
        {"005", "010", {"005", "009", "010"}},
        {"", "", {"004", "005", "009", "010", "011"}},
        {"012", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from '" << c.first << "' to '" << c.last << "'");
        // Clears what the previous case wrote; otherwise a document outside the present range
        // could still hold a counterpart and fail the check.
        db.connection().exec(QStringLiteral("UPDATE CTBLANC2 SET L_PAR = ?"), {QString()});
        QStringList documents;
        GenerateCounterparts(
            db.connection(),
            march(QString::fromLatin1(c.first), QString::fromLatin1(c.last)),
            [&](int, int, const QList<CounterpartRow>& rows) { documents.append(rows.first().document); });
        EXPECT_EQ(documents, c.documents);
        // Looks at the table as well as at the callback, so a document that was written but not
        // reported, or the reverse, is noticed.
        for (const char* number : {"004", "005", "009", "010", "011"}) {
            const bool inRange = c.documents.contains(QString::fromLatin1(number));
            EXPECT_EQ(counterparts().value(QStringLiteral("3/%1/2/2101").arg(QString::fromLatin1(number))),
                      inRange ? QStringLiteral("1101") : QString())
                << number;
        }
    }
}

TEST_F(CounterEntriesTest, MonthWithoutDocumentsWritesNothing)
{
    // The document exists, but in April, so the March selection is empty while the table is not.
    store({{"001", "1101", true, 10, 1, ""}, {"001", "2101", false, 10, 2, ""}}, kBranch, QDate(2024, 4, 2));
    const journal::CounterpartRun run = GenerateCounterparts(db.connection(), march(), {});
    EXPECT_EQ(run, (journal::CounterpartRun {0, 0}));
    EXPECT_EQ(counterparts().value(QStringLiteral("4/001/2/2101")), QString());
    EXPECT_FALSE(db.connection().inTransaction());
}

TEST_F(CounterEntriesTest, FailedUpdateLeavesNoCounterpartOfTheRun)
{
    store({{"001", "1101", true, 10, 1, ""},
           {"001", "2101", false, 10, 2, ""},
           {"002", "1101", true, 10, 1, ""},
           {"002", "2101", false, 10, 2, ""}});
    // Documents are taken in ascending order, so the failure strikes at 002, after 001 was
    // handled. An empty counterpart on 001 therefore shows that its update was undone with the
    // rest.
    testsupport::failWritesWhen(
        db.connection(), QStringLiteral("CTBLANC2"), QStringLiteral("UPDATE"), QStringLiteral("NEW.L_DOC = '002'"));
    EXPECT_THROW(GenerateCounterparts(db.connection(), march(), {}), EZSQLException);
    // The exception must not leave the transaction open, or later work on this connection would
    // join it.
    EXPECT_FALSE(db.connection().inTransaction());
    for (const QString& value : counterparts())
        EXPECT_EQ(value, QString());
}
