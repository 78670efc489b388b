#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

// The locks that make the writers which depend on each other's rows take turns on every database,
// as SQLite's single writer makes them: each holds what it takes to the end of its transaction.
// The order is always the companies' rows first (C_ULT of CTBPARA2), then the rows each writer
// changes.
namespace registers {

// Takes the company's C_ULT row of CTBPARA2, where the postings of a company queue, and every writer
// of its journal lines and balance rows with them. Must be the transaction's first write: a holder
// that commits while this one waits makes Firebird refuse the statement alone, which then runs
// again at once in the same transaction. A wait that runs out of time is thrown as it is (kind
// Timeout). A company without a parameters row gives no lock (nothing of it is posted).
void HoldCompanyWrites(Connection& connection, const QString& company);

// Takes the C_ULT rows of every company with a fiscal year on the plan, for a write that changes the
// plan's accounts under the postings (an account's deletion, the change of its code): every posting
// holds its company's row before it reads its accounts, so the two cannot overlap. Must be the
// transaction's first write, and restarts as HoldCompanyWrites does.
void HoldPlanCompanies(Connection& connection, const QString& plan);

} // namespace registers
