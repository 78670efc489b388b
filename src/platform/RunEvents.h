#pragma once

#include <QString>

class Connection;
class QWidget;

// What a window shows when it is used while a run holds the shared connection's transaction.
inline QString RunInProgressMessage()
{
    return QStringLiteral("Aguarde o término do processamento em andamento.");
}

// Lets the windows repaint and take input between the steps of a long run on the GUI thread.
//
// While the run holds a transaction of `connection`, only the run's own window (and what it opens)
// takes input: a click, key or close meant for any other window is refused with
// RunInProgressMessage(). A write started there would meet the run's open transaction, and a read
// there would see the run half done. The run's own window refuses a second start by itself.
// Outside a transaction every event goes through as it comes.
void ProcessRunEvents(const QWidget* runWindow, const Connection& connection);
