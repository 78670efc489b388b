#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/EcdSettings.h"

#include <QList>
#include <QString>

// The result accounts of the income statement with their balances before the closing entries of the
// year and of the previous year, which the balance table no longer holds.
namespace statutory {

struct ResultAccountEntry
{
    QString access;     // C_CO
    QString classifier; // C_CL as stored
    bool analytic = true;
    Currency balance; // through the period's end month, before the year's closing entries; debit positive
    QString nature;   // "2", "3" or "4"
    QString description;
    Currency previous; // the same month of the previous year, before that year's closing entries
    bool operator==(const ResultAccountEntry&) const = default;
};

// One entry per result account of the plan with a balance row of the year in scope, by access code.
// The closing documents of the year (and of the previous year) are taken back out: a closing entry
// credits a debit-balance account by its balance, so its credits count as positive. A synthetic
// account's balance and previous value are the sums of the analytic accounts below it (its
// previous value by classifier range, so an account used only last year counts too). Every analytic
// account gets its previous value, also one whose balance this year is zero.
QList<ResultAccountEntry>
BuildResultAccountGrid(Connection& connection, const EcdParams& params, const StatutoryProgress& progress = {});

// The last classifier below a synthetic one: its trailing zero groups as nines (3.1.00.00.0000 gives
// 3.1.99.99.9999); a classifier without a trailing zero group, or under an unknown mask, is its own end.
QString ClassifierRangeEnd(const QString& classifier, const QString& mask);

} // namespace statutory
