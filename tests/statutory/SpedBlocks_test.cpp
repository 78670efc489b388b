/*
 * Checks the SPED block writers by the lines they leave in a real file, and CheckCommercialBoard
 * by the result it returns. Both block tests go through written(), which opens a
 * StatutoryFileWriter in a temporary directory, hands it to the test's lambda, finishes it and
 * reads the lines back. The board test writes no file and works from a table of number and date
 * pairs.
 */
#include "statutory/SpedBlocks.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;

namespace {

// The lines are in the returned list before dir goes out of scope and deletes the file.
QStringList written(const std::function<void(StatutoryFileWriter&)>& body)
{
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("F.TXT"));
    w.open();
    body(w);
    w.finish();
    return testsupport::statutoryFileLines(w.path());
}

} // namespace

TEST(SpedBlocks, BlocksOpenAndCloseWithTheirOwnLineCount)
{
    const QStringList lines = written([](StatutoryFileWriter& w) {
        w.appendRecord({QStringLiteral("0000"), QStringLiteral("X")});
        SpedBlock empty(w, QStringLiteral("B"), false);
        // An empty block is still two lines. Its opening indicator is 1, and 0 when the block has
        // data, the reverse of the flag passed.
        EXPECT_EQ(empty.close(), 2);
        // Opening writes C001 at once, so B must be closed first. The count of 4 is C001, C100,
        // C190 and C990.
        SpedBlock c(w, QStringLiteral("C"), true);
        w.appendRecord({QStringLiteral("C100"), QStringLiteral("1")});
        w.appendRecord({QStringLiteral("C190"), QStringLiteral("2")});
        EXPECT_EQ(c.close(), 4);
        // A second close writes nothing more.
        EXPECT_EQ(c.close(), 4);
    });
    EXPECT_EQ(lines,
              (QStringList {"|0000|X|", "|B001|1|", "|B990|2|", "|C001|0|", "|C100|1|", "|C190|2|", "|C990|4|"}));
}

TEST(SpedBlocks, Block9ListsTypesInTheGivenOrderAndCountsItself)
{
    const QStringList lines = written([](StatutoryFileWriter& w) {
        w.appendRecord({QStringLiteral("0000"), QStringLiteral("X")});
        w.appendRecord({QStringLiteral("C100"), QStringLiteral("1")});
        w.appendRecord({QStringLiteral("C100"), QStringLiteral("2")});
        WriteSpedBlock9(w,
                        {{QStringLiteral("0000")},
                         {QStringLiteral("0150"), true},  // none written, listed at zero
                         {QStringLiteral("0400"), false}, // none written, left out
                         {QStringLiteral("C100"), true},
                         {QStringLiteral("9001")},
                         {QStringLiteral("9900")},
                         {QStringLiteral("9990")},
                         {QStringLiteral("9999")}});
    });
    // There are seven 9900 lines, the one for 9900 included. 9990 adds 9001, itself and 9999 to
    // them, 7 + 3 = 10, and 9999 adds the three lines before block 9, 10 + 3 = 13.
    EXPECT_EQ(lines,
              (QStringList {"|0000|X|",
                            "|C100|1|",
                            "|C100|2|",
                            "|9001|0|",
                            "|9900|0000|1|",
                            "|9900|0150|0|",
                            "|9900|C100|2|",
                            "|9900|9001|1|",
                            "|9900|9900|7|",
                            "|9900|9990|1|",
                            "|9900|9999|1|",
                            "|9990|10|",
                            "|9999|13|"}));
}

TEST(SpedBlocks, CommercialBoardStep)
{
    struct Case
    {
        const char* number;
        const char* date;
        // No value means that the pair is accepted.
        std::optional<BoardField> field;
        const char* message;
    } cases[] = {
        {"33200123456", "10/05/2001", std::nullopt, ""},
        {"   ", "10/05/2001", BoardField::Number, "Registro na Junta Comercial não informado."},
        // The number is tested before the date.
        {"", "  /  /    ", BoardField::Number, "Registro na Junta Comercial não informado."},
        {"33200123456", "  /  /    ", BoardField::Date, "Data do registro na Junta Comercial não informada."},
        {"33200123456", "", BoardField::Date, "Data do registro na Junta Comercial não informada."},
    };
    for (const Case& c : cases) {
        const auto result = CheckCommercialBoard(QString::fromUtf8(c.number), QString::fromUtf8(c.date));
        if (!c.field) {
            EXPECT_FALSE(result.has_value()) << c.number << " " << c.date;
            continue;
        }
        // ASSERT rather than EXPECT, since the lines below dereference the result.
        ASSERT_TRUE(result.has_value()) << c.number << " " << c.date;
        EXPECT_EQ(result->field, *c.field) << c.number << " " << c.date;
        EXPECT_EQ(result->message, QString::fromUtf8(c.message));
    }
}
