#include "SpedLayoutChecker.h"

#include "support/RefData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

// The checker itself, on the complete example lines that the ECD manual prints for the records
// this program writes in blocks 0 and I.
TEST(SpedLayout, CheckerAgreesWithTheManualsExampleLines)
{
    const QString refdata = refDataFolder();
    if (refdata.isEmpty())
        GTEST_SKIP() << "no shared/refdata folder";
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
        if (row.size() < 5 || !row[0].startsWith(QLatin1String("ECD")) || row[3] != QLatin1String("Y") ||
            !written.contains(row[2]))
            continue;
        const QString& line = row[4];
        const QStringList problems = checker.check(line);
        ++checked;
        const int fields = int(spedFields(line).size());
        // The manual still prints an I051 with the institution and an I200 without its last field.
        const bool older =
            (row[2] == QLatin1String("I051") && fields == 4) || (row[2] == QLatin1String("I200") && fields == 5);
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
    // Wrong numbers and dates are caught.
    EXPECT_FALSE(checker.check(QStringLiteral("|I155|1.1||0.00|D|1,00|1,00|0,00|D|")).isEmpty());
    EXPECT_FALSE(checker.check(QStringLiteral("|I150|0101202|31012023|")).isEmpty());
    EXPECT_FALSE(checker.check(QStringLiteral("|I355|4.1||200000,001|C|")).isEmpty());
}
