/*
 * Checks how the lines of a document become debit/credit rows and how a row becomes lines again,
 * without touching a database. Literal cases are turned into LoadedLine values, folded by
 * PairsOfDocument and flattened to text, so one comparison covers number, accounts and amount. The
 * opposite direction, LinesOfPair, is checked field by field. PairNumberForRow is checked apart,
 * as the rule that picks the number of a row added to a document.
 */
#include "journal/CounterEntries.h"

#include <gtest/gtest.h>

using journal::EntryPair;
using journal::LoadedLine;
using journal::PostingLine;
using journal::Side;

namespace {

// Plain literals keep a case readable as a table row; the order of the list is the order in which
// the lines reach PairsOfDocument.
struct Stored
{
    const char* account;
    bool debit;
    int amount;
    int sequence;
    const char* counterpart;
    const char* history;
};

QList<LoadedLine> loaded(const QList<Stored>& lines)
{
    QList<LoadedLine> result;
    for (const Stored& s : lines) {
        LoadedLine l;
        l.line.account = QString::fromLatin1(s.account);
        l.line.side = s.debit ? Side::Debit : Side::Credit;
        l.line.amount = Currency::fromUnits(s.amount);
        l.line.sequence = s.sequence;
        l.line.counterpart = QString::fromLatin1(s.counterpart);
        l.line.history = QString::fromLatin1(s.history);
        // The classifier is built from the account, so "1101" carries "CL1101" and a classifier
        // put on the wrong side of a row shows up.
        l.line.classifier = QStringLiteral("CL") + l.line.account;
        l.line.stored = true;
        result.append(l);
    }
    return result;
}

// A row as "number:debit/credit:amount".
QStringList shape(const QList<EntryPair>& rows)
{
    // A side without a line prints as nothing: a lone debit of 50 under number 1 gives
    // "1:1101/:50.00".
    QStringList result;
    for (const EntryPair& r : rows)
        result.append(QStringLiteral("%1:%2/%3:%4").arg(r.number, r.debit, r.credit, r.amount.toText(2)));
    return result;
}

} // namespace

TEST(SingleEntryPairs, LoadedLinesMeetInTheirPairs)
{
    const struct
    {
        const char* name;
        QList<Stored> lines;
        QStringList rows;
    } cases[] = {
        {"pairs sharing their sequence number meet in one row each",
         {{"1101", true, 50, 1, "2101", "A"},
          {"2101", false, 50, 1, "1101", "A"},
          {"1102", true, 20, 2, "2102", "B"},
          {"2102", false, 20, 2, "1102", "B"}},
         {"1:1101/2101:50.00", "2:1102/2102:20.00"}},
        {"a credit stored before its debit meets it by the number",
         {{"2101", false, 50, 1, "1101", "A"}, {"1101", true, 50, 1, "2101", "A"}},
         {"1:1101/2101:50.00"}},
        {"lines with a number each give one half-filled row per line",
         {{"1101", true, 50, 1, "2101", "A"},
          {"2101", false, 50, 2, "1101", "A"},
          {"1102", true, 20, 3, "2102", "B"},
          {"2102", false, 20, 4, "1102", "B"}},
         {"1:1101/:50.00", "2:/2101:50.00", "3:1102/:20.00", "4:/2102:20.00"}},
        {"one debit against two credits",
         {{"1101", true, 100, 1, "", "A"}, {"2101", false, 60, 2, "1101", "A"}, {"2102", false, 40, 3, "1101", "A"}},
         {"1:1101/:100.00", "2:/2101:60.00", "3:/2102:40.00"}},
        {"a second line of the same number and side opens a row of its own",
         {{"1101", true, 50, 1, "", "A"}, {"1102", true, 30, 1, "", "A"}, {"2101", false, 80, 1, "", "A"}},
         {"1:1101/2101:50.00", "1:1102/:30.00"}},
    };
    // In the last case the number 1 is shared by debits of 50 and 30 and a credit of 80. The
    // credit joins the first debit's row, which keeps 50.00, and the second debit stays
    // half-filled with 30.00; amounts play no part in the meeting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(journal::PairsOfDocument(loaded(c.lines))), c.rows);
    }
    // The text form leaves out classifiers and history, so they are checked on the first case's
    // first row.
    const QList<EntryPair> pair = journal::PairsOfDocument(loaded(cases[0].lines));
    EXPECT_EQ(pair.first().debitClassifier, QStringLiteral("CL1101"));
    EXPECT_EQ(pair.first().creditClassifier, QStringLiteral("CL2101"));
    EXPECT_EQ(pair.first().history, QStringLiteral("A"));
}

TEST(SingleEntryPairs, PairPostsTwoLinesNamingEachOtherUnderTheRowNumber)
{
    EntryPair pair;
    pair.number = QStringLiteral("3");
    pair.debit = QStringLiteral("1101");
    pair.credit = QStringLiteral("2101");
    pair.amount = Currency::fromUnits(50);
    pair.history = QStringLiteral("VENDA");
    const QList<PostingLine> lines = journal::LinesOfPair(pair);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].account, QStringLiteral("1101"));
    EXPECT_EQ(lines[0].side, Side::Debit);
    EXPECT_EQ(lines[0].counterpart, QStringLiteral("2101"));
    EXPECT_EQ(lines[1].account, QStringLiteral("2101"));
    EXPECT_EQ(lines[1].side, Side::Credit);
    EXPECT_EQ(lines[1].counterpart, QStringLiteral("1101"));
    for (const PostingLine& l : lines) {
        EXPECT_EQ(l.amount, pair.amount);
        EXPECT_EQ(l.history, pair.history);
        // The row number "3" becomes the sequence of both lines, which is what lets them meet
        // again in one row when loaded.
        EXPECT_EQ(l.sequence, 3);
        EXPECT_FALSE(l.stored);
        EXPECT_TRUE(l.costCentre.isEmpty());
    }
}

TEST(SingleEntryPairs, AddedPairTakesItsRowNumberUnlessALoadedRowHoldsIt)
{
    const struct
    {
        int row;
        QList<int> numbers;
        int expected;
    } cases[] = {
        {1, {}, 1},
        {3, {1, 2}, 3},
        {4, {1, 2, 3}, 4},
        // A loaded document whose first pair was deleted: row 1 holds pair 2.
        {2, {2}, 3},
        {3, {2, 3}, 4},
        {2, {5}, 2},
    };
    // A free row number is used as it is, even with 5 held elsewhere. A held one gives way: row 3
    // with 2 and 3 held gets 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(journal::PairNumberForRow(c.row, c.numbers), c.expected);
    }
}
