/*
 * Holds the layout checker against sample lines whose outcome is known. One test reads the layout
 * kept with the tests and a file of lines marked right or wrong; the other reads the ECD layout of
 * the reference data and picks its lines from a CSV of examples by record. Both pass line after
 * line through check(), count what they saw, and end with the same three malformed lines. The
 * counts have lower limits, so an input file that shrinks or no longer fits the filter fails the
 * test.
 */
#include "SpedLayoutChecker.h"

#include "support/RefData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Wrong numbers and dates are caught.
void expectWrongFormsCaught(const SpedLayoutChecker& checker)
{
    // The faults are a decimal point in 0.00, a date of seven digits, and three decimals in
    // 200000,001.
    EXPECT_FALSE(checker.check(QStringLiteral("|I155|1.1||0.00|D|1,00|1,00|0,00|D|")).isEmpty());
    EXPECT_FALSE(checker.check(QStringLiteral("|I150|0101202|31012023|")).isEmpty());
    EXPECT_FALSE(checker.check(QStringLiteral("|I355|4.1||200000,001|C|")).isEmpty());
}

} // namespace

// The checker on the layout kept here, with lines of every record the program writes: the right
// ones pass, and each wrong one is caught.
TEST(SpedLayout, CheckerAgreesWithTheExampleLines)
{
    const SpedLayoutChecker checker =
        SpedLayoutChecker::fromRecordLines(fixturePath(QStringLiteral("statutory/data/ECD_Layout900_Records.txt")));
    // An empty checker calls every record unknown, so all the lines marked wrong would seem to be
    // caught.
    ASSERT_FALSE(checker.isEmpty());
    QFile examples(fixturePath(QStringLiteral("statutory/data/ECD_Layout900_ExampleLines.txt")));
    ASSERT_TRUE(examples.open(QIODevice::ReadOnly | QIODevice::Text));
    int right = 0;
    int wrong = 0;
    while (!examples.atEnd()) {
        const QString row = QString::fromUtf8(examples.readLine()).trimmed();
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        // Only the first space divides the row, as the record after it may hold spaces of its own.
        // A verdict other than "ok" counts as wrong.
        const qsizetype space = row.indexOf(QLatin1Char(' '));
        const QString verdict = row.left(space);
        const QString line = row.mid(space + 1);
        const QStringList problems = checker.check(line);
        if (verdict == QLatin1String("ok")) {
            ++right;
            EXPECT_TRUE(problems.isEmpty())
                << line.toStdString() << ": " << problems.join(QStringLiteral("; ")).toStdString();
        } else {
            ++wrong;
            EXPECT_FALSE(problems.isEmpty()) << line.toStdString();
        }
    }
    EXPECT_GE(right, 28);
    EXPECT_GE(wrong, 8);
    expectWrongFormsCaught(checker);
}

// The checker on the reference layout and the complete example lines that the ECD manual prints
// for the records this program writes in blocks 0 and I.
TEST(RefDataSpedLayout, CheckerAgreesWithTheManualsExampleLines)
{
    REQUIRE_REFDATA();
    const QString refdata = refDataFolder();
    const SpedLayoutChecker checker =
        SpedLayoutChecker::load(QDir(refdata).filePath(QStringLiteral("layouts/ECD.csv")));
    ASSERT_FALSE(checker.isEmpty());
    QFile examples(QDir(refdata).filePath(QStringLiteral("statutory/manual_example_lines.csv")));
    ASSERT_TRUE(examples.open(QIODevice::ReadOnly));
    const QStringList written = {
        QStringLiteral("0000"),
        QStringLiteral("0001"),
        QStringLiteral("0007"),
        QStringLiteral("0990"),
        QStringLiteral("I001"),
        QStringLiteral("I010"),
        QStringLiteral("I030"),
        QStringLiteral("I050"),
        QStringLiteral("I051"),
        QStringLiteral("I052"),
        QStringLiteral("I150"),
        QStringLiteral("I155"),
        QStringLiteral("I200"),
        QStringLiteral("I250"),
        QStringLiteral("I350"),
        QStringLiteral("I355"),
        QStringLiteral("I990"),
    };
    examples.readLine();
    int checked = 0;
    int olderLayouts = 0;
    while (!examples.atEnd()) {
        const QStringList row = splitCsvLine(QString::fromUtf8(examples.readLine()).trimmed());
        // The size is tested first because row[2] to row[4] are read after it: the record, a flag
        // that must be Y, and the line itself.
        if (row.size() < 5 || !row[0].startsWith(QLatin1String("ECD")) || row[3] != QLatin1String("Y") ||
            !written.contains(row[2]))
            continue;
        const QString& line = row[4];
        const QStringList problems = checker.check(line);
        ++checked;
        // The count includes the record code, so an I200 of 5 fields has four values after it.
        const int fields = int(spedFields(line).size());
        // The manual still prints an I051 with the institution and an I200 without its last field.
        const bool older =
            (row[2] == QLatin1String("I051") && fields == 4) || (row[2] == QLatin1String("I200") && fields == 5);
        // These lines must fail: one that passed would mean that the checker no longer notices a
        // field count other than the layout's.
        if (older) {
            ++olderLayouts;
            EXPECT_FALSE(problems.isEmpty()) << line.toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty())
                << line.toStdString() << ": " << problems.join(QStringLiteral("; ")).toStdString();
        }
    }
    EXPECT_GT(checked, 30);
    EXPECT_GE(olderLayouts, 2);
    expectWrongFormsCaught(checker);
}
