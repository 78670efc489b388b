#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules across the records of a SPED file that the official validators apply after the layout
// (SpedLayoutChecker.h): counts, codes named and declared, and each file's own arithmetic. Each
// returns the problems found, one line each naming the record, and none when the file is right.
namespace testsupport {

// Every SPED file: each 9900 counts the lines of its type and none counts 0, every type present
// has its 9900, each x990 counts its block from its x001 (block 0 from 0000), 9990 counts block 9
// and 9999 the file, which it ends.
QStringList SpedCountProblems(const QStringList& lines);

// A code that a record names and the record that declares it, fields numbered from 1 as the
// layouts number them (REG is field 1).
struct SpedReference
{
    QString record;
    int field = 0;
    QString declaring;
    int declaredField = 0;
};
// Each code named is declared exactly once, and each declared code is named; an empty field names
// nothing.
QStringList SpedReferenceProblems(const QStringList& lines, const QList<SpedReference>& references);

// EFD ICMS/IPI: the codes its document lines name (participants, items, units, natures,
// observations).
const QList<SpedReference>& EfdIcmsReferences();
// VL_TOT_DEBITOS of E110 is the ICMS of the C190 and D190 lines of the exits (under a C100 or D100
// of operation "1"); the balance, the ICMS to pay and the E116 obligations follow from E110.
QStringList EfdIcmsDebitProblems(const QStringList& lines);
// A cancelled C100 or D100 (situation 02, 03, 04, 05) carries only its identification (operation,
// issuer, model, situation, series, subseries, number, key) and has no records under it.
QStringList EfdIcmsCancelledProblems(const QStringList& lines);
// C100 takes the models 01, 1B, 04, 55, 65 and D100 the transport ones; the key is there exactly
// for the models 55, 65, 57, 67, of 44 digits; NUM_DOC is digits, not zero; an NFC-e names no
// participant.
QStringList EfdIcmsModelProblems(const QStringList& lines);
// All the rules above for an EFD ICMS/IPI file.
QStringList EfdIcmsCrossProblems(const QStringList& lines);

// ECD: each I200 is the sum of its I250 debits and of its credits; each account's I155 debits and
// credits of a month are its I250 lines of that month; each J100 closes at the December I155
// closings of the accounts under it (its code and the codes that start with it and a dot); and the
// counts of SpedCountProblems.
QStringList EcdTotalsProblems(const QStringList& lines);

} // namespace testsupport
