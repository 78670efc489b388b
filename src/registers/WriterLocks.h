#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

// The locks that make the writers which depend on each other's rows take turns on every database,
// as SQLite's single writer makes them: each holds what it takes to the end of its transaction.
// The order is always the company's row first, then the accounts' rows, then the balance rows.
namespace registers {

// Takes the company's C_ULT row of CTBPARA2, where the postings of a company queue, and every writer
// of its journal lines and balance rows with them. Must be the transaction's first write: a holder
// that commits while this one waits makes Firebird refuse the statement alone, which then runs
// again at once in the same transaction. A wait that runs out of time is thrown as it is (kind
// Timeout). A company without a parameters row gives no lock (nothing of it is posted).
void HoldCompanyWrites(Connection& connection, const QString& company);

// Takes the CTBCONTA rows of the plan's accounts, in code order, so that an account cannot be
// deleted while a write that relies on it is under way, nor a write rely on an account whose
// deletion is under way. Reads of the accounts made after it see them as the deletion left them.
// A conflict with a deletion that committed meanwhile is thrown, for the whole write to run again.
// The number of rows taken: an account missing from the plan takes none.
int HoldAccounts(Connection& connection, const QString& plan, const QStringList& codes);

} // namespace registers
