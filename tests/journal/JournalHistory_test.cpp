#include "journal/JournalHistory.h"

#include <gtest/gtest.h>

using journal::JoinedHistory;

TEST(JournalHistory, HistoriesAreJoinedAtTheirPartsWidthAndTrimmedAtTheEnd)
{
    const QString sixty = QString(50, QLatin1Char('A')) + QStringLiteral("MARCENARIA");
    struct Case
    {
        QString first, second, third, joined;
    };
    const Case cases[] = {
        {QStringLiteral("VENDA"), {}, {}, QStringLiteral("VENDA")},
        {QStringLiteral("VENDA   "), {}, {}, QStringLiteral("VENDA")},
        {sixty, QStringLiteral(" BOAVISTA"), {}, sixty + QStringLiteral(" BOAVISTA")},
        {sixty.chopped(1), QStringLiteral("BOAVISTA"), {}, sixty.chopped(1) + QStringLiteral(" BOAVISTA")},
        {QStringLiteral("A"), {}, QStringLiteral("C"), QStringLiteral("A") + QString(119, QLatin1Char(' ')) + "C"},
        {QStringLiteral("  RECUO"), QStringLiteral("  "), {}, QStringLiteral("  RECUO")},
        {{}, {}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinedHistory(c.first, c.second, c.third), c.joined) << c.first.toStdString();
}
