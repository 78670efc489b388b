#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

// The entry lines behind the general journal tests, company "001", branch "000" unless a line says
// otherwise. Plan "000" holds four-digit accounts, plan "005" five-digit ones.
namespace testsupport {

inline const QString JournalCompany = QStringLiteral("001");

struct JournalFixtureLine
{
    QString branch = QStringLiteral("000");
    QDate date {};
    QString document {};
    int sequence = 1;
    QString account {};
    bool debit = true;
    Currency amount {};
    QString history {};
    QString history2 {};
    QString history3 {};
    QString counterpart {};
};
void insertJournalLine(Connection& c, const JournalFixtureLine& line);

// The accounts of both plans.
void insertJournalAccounts(Connection& c);

// 2024, months 01 to 04: nothing in January and March; February with seven lines, April with four,
// one of them with a second and a third history row; a line of branch "001" in February and one of
// May that the journal of 01 to 04 leaves out.
void buildTwoMonthsJournal(Connection& c);
// 2024: five lines in June and one in July.
void buildOverflowAndMonthJournal(Connection& c);
// 2025, March, plan "005": two lines of five-digit accounts.
void buildFiveDigitJournal(Connection& c);
// 2024: a book of many pages: 40 lines in February, none in March and April, 50 in May; every
// seventh line with a second history row and every eleventh with a third as well.
void buildLongJournal(Connection& c);

// The bytes of a written file; empty when it cannot be read.
QByteArray spoolBytes(const QString& path);

} // namespace testsupport
