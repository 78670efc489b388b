#pragma once

#include "frame/TextReportWriter.h"
#include "platform/Connection.h"
#include "platform/ReadSnapshot.h"
#include "registers/Balances.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// The analytic ledger: an account's balance before a date, the period's lines of a range of
// accounts, and the fixed-width text ledger. The graphic ledger reads the same lines.
namespace reports {

// Whose lines and balances a ledger reads: the current branch, or every branch of the company.
struct LedgerScope
{
    QString company;
    QString branch;
    bool consolidated = false; // "Consolidar Empresas"
    bool operator==(const LedgerScope&) const = default;
};

// The balance rows of an account in a year: the current branch's, or every branch's added up;
// all zero when there is none. One statement.
registers::BalanceRow
LedgerBalanceRow(Connection& connection, const LedgerScope& scope, int year, const QString& account);

// The account's balance at the end of the day before start (debit positive): the balance table
// through the month before start's month, plus the lines from the first of start's month to the
// day before (debit lines add, every other line subtracts). A start on the 1st reads the balance
// table alone.
Currency
LedgerOpeningBalance(Connection& connection, const LedgerScope& scope, const QString& account, const QDate& start);

// The same for every account of the company at once, in two statements: accounts without balance
// rows or lines are absent (their balance is zero).
QHash<QString, Currency> LedgerOpeningBalances(Connection& connection, const LedgerScope& scope, const QDate& start);
// The same read in a book's snapshot, on its reading thread while the run's windows answer: a
// year's balance rows of every branch take a while on a server.
QHash<QString, Currency> LedgerOpeningBalances(ReadSnapshot& snapshot, const LedgerScope& scope, const QDate& start);

enum class LedgerOrder {
    ByAccount,    // "Por Conta Contábil": the range and the order by C_CO
    ByClassifier, // "Por Classificador": the range and the order by C_CL
};

// A range edit as it is left: trimmed; under the classifier order the empty texts of the two
// classifier masks (". .  .  ." and ". . .  .  .") are no bound either.
QString ledgerRangeBound(const QString& typed, LedgerOrder order);

// Which lines a ledger lists.
struct LedgerSelection
{
    LedgerScope scope;
    QString plan; // the year's chart plan
    QDate start;
    QDate end;
    LedgerOrder order = LedgerOrder::ByAccount;
    QString from; // bounds read with ledgerRangeBound; empty: no bound
    QString to;
    bool analyticOnly = false; // the text ledger lists analytic accounts only
    bool operator==(const LedgerSelection&) const = default;
};

struct LedgerStatement
{
    QString sql;
    QVariantList params;
};

// The period's lines of the accounts in range, joined with their accounts (the columns the ledgers
// show: L_CON, C_CL, C_DE, L_FIL, L_DAT, L_DOC, L_PAR, L_HIS to L_HIS3, L_D_C and L_VAL), ordered by
// account (code or classifier), then date, document and line.
LedgerStatement LedgerLinesStatement(const LedgerSelection& selection);

// What the text ledger shows besides its lines.
struct LedgerTextOptions
{
    LedgerSelection selection;
    QString title;      // "titulo"
    QString periodFrom; // the date edits as they stand, "dd/mm/yyyy"
    QString periodTo;
    bool dailyBalance = false;     // "Saldo a cada dia"
    bool onlyNonZeroFinal = false; // "Somente contas com Saldo Final"
    bool showDocument = true;      // "Apresentar Nº documento"
    int firstPage = 1;
};

// The six header lines of a ledger page, each 128 characters but the printer codes.
QStringList LedgerPageHeader(const TextReportParams& params, const LedgerTextOptions& options, int page);

// Writes the text ledger to the spool file ".010" and returns its path. An account prints only
// when it has lines in the period; with onlyNonZeroFinal also only when its final balance
// (opening balance plus the period's lines) is not zero. The page breaks before an entry once the
// page's count passes PageLength. The openings and the lines come from one snapshot of the database
// (ReadSnapshot), the lines read ahead on its connection; an account is keyed by its code as the
// database compares it. Throws std::runtime_error when the file cannot be written; what
// pageStarted throws ends the run and leaves no spool file.
QString WriteLedgerText(Connection& connection,
                        const TextReportParams& params,
                        const LedgerTextOptions& options,
                        const std::function<void(int page)>& pageStarted = {});

} // namespace reports
