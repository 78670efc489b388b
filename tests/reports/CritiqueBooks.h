#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// The journal behind the critique tests: plan "000" (and plan "002", whose account "1101" must
// never show), the year 2024 with its months, and in March three documents of the head office
// (batches "01", "02", "01") and one of branch "001"; February has no lines, April one document.
namespace testsupport {

inline const QString CritiqueCompany = QStringLiteral("001");
inline const QString CritiquePlan = QStringLiteral("000");

struct CritiqueBooksLine
{
    QString branch;
    QDate date;
    QString document;
    QString batch;
    int sequence;
    QString account;
    bool debit;
    qint64 cents;
    QString history;
    QString history2;
    QString history3;
    QString counterpart;
};

// Every line written, in writing order.
const QList<CritiqueBooksLine>& critiqueBooksLines();

// Writes the books. withCompany: also the company and its two branches (a logged-in test session
// has them already).
void buildCritiqueBooks(Connection& c, bool withCompany);

} // namespace testsupport
