#include "journal/JournalHistory.h"

#include "frame/Generic.h"

namespace journal {

QString JoinedHistory(const QString& first, const QString& second, const QString& third)
{
    QString history;
    if (!third.isEmpty())
        history = PadRightCut(first, 60) + PadRightCut(second, 60) + third;
    else if (!second.isEmpty())
        history = PadRightCut(first, 60) + second;
    else
        history = first;
    qsizetype end = history.size();
    while (end > 0 && history.at(end - 1).isSpace())
        --end;
    history.truncate(end);
    return history;
}

} // namespace journal
