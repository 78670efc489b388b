#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// The books behind the trial balance tests: company "001" with branches "000" and "001", plan
// "000" with a five-level chart under "9.9.99.99.9999", the fiscal years 2023 and 2024, and
// documents posted through the posting engine, with December closing documents "900" (2023, in
// both branches) and "901", "902" (2024, head office). Plan "002" holds a chart under
// "9.9.9.99.99.999" with balance rows in 2024 only.
namespace testsupport {

inline const QString BooksCompany = QStringLiteral("001");
inline const QString BooksPlan = QStringLiteral("000");
inline const QString BooksPlan2 = QStringLiteral("002");

struct BooksLine
{
    QString branch;
    QDate date;
    QString document;
    QString account;
    bool debit;
    Currency amount;
};

struct BooksAccount
{
    QString code;
    QString classifier;
    QString description;
};

// The accounts of plan "000", in classifier order.
const QList<BooksAccount>& booksAccounts();
// Every posted line, in posting order.
const QList<BooksLine>& booksLines();

// Writes the books. withCompany: also the company and its two branches (a logged-in test session
// has them already). The group names are those the parameters form proposes.
void buildTrialBalanceBooks(Connection& c, bool withCompany);

} // namespace testsupport
