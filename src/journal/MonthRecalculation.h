#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace journal {

struct MonthRecalculationRequest
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0; // 1..12
    QString plan;  // the year's chart plan
    QString classifierMask;
    // At most about as many lines as one grouped read sorts on a server (0: the program's own, 150,000).
    qint64 linesPerGroupedRead = 0;
};

// Zeroing: the month read as stored before it is set again; Analytic: the line totals taken;
// Synthetic: the rows written.
enum class RecalculationStep { Zeroing, Analytic, Synthetic };

// Called as the rebuild goes: the step, the items done so far and their total, so that a form can
// move its progress bars and let the window repaint.
using RecalculationProgress = std::function<void(RecalculationStep step, int done, int total)>;

struct MonthRecalculationResult
{
    int groups = 0;      // account and side (debit "1", credit any other) totals read from the lines
    int rowsWritten = 0; // balance rows that received a month total
    // "Conta: <code> não existe em Conta Contábil." and "Conta: <code> não referenciada em Saldos
    // contábeis.", once per account and side whose lines name an account the plan or the balance
    // table lacks.
    QStringList critique;
};

// Rebuilds the month's debit and credit columns of every balance row of the company, branch and
// year from the journal lines: each account gets its own line totals, the totals of each analytic
// account of the plan are added to all its parents, and every other row of the branch ends at zero.
// Only rows that differ from their totals are written. Opening balances and the other months are
// not touched. Amounts are summed in four-decimal fixed point. The whole rebuild is one
// transaction, so a failure leaves the balances as they were; none may be open. It holds the
// company's writers (registers::HoldCompanyWrites) from before its first read to its commit, and
// runs through the retry of conflicts: one that never clears throws ConcurrentWriteError. Throws
// std::invalid_argument for a month outside 1..12.
MonthRecalculationResult RecalculateMonth(Connection& connection,
                                          const MonthRecalculationRequest& request,
                                          const RecalculationProgress& progress = {});

} // namespace journal
