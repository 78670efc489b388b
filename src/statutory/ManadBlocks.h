#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/SpedAccounts.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QString>
#include <QStringList>

// The MANAD file of the social-security audit: block 0 (identification), block I (the books of
// the branch), block K (the payroll) and block 9 (record counts). Its lines are the fields joined
// by "|", with no bar before the first field or after the last.
namespace statutory {

struct ManadProducer
{
    QString legalName;
    QString cnpj;
    QString phone;
    QString email;
    bool operator==(const ManadProducer&) const = default;
};

struct ManadParams
{
    QString company;
    QString branch;
    QString companyName; // as the session holds it, 40 characters, not trimmed
    QString plan;        // the session's plan; the year's own plan takes its place (ManadPlanOfYear)
    QString chartFormat; // "1": classifiers "9.9.99.99.9999"; otherwise seven digits without points
    QString start;       // "dd/mm/yyyy", already checked by CheckStatutoryPeriod
    QString end;
    QString municipality;
    QString purpose; // "61", "62" or "90"
    QString cnpjDigits;
    QString uf;
    ManadProducer producer;
    bool blockI = true;
    bool blockK = true;
    QStringList events; // the payroll events list, as LoadManadEvents gives it
    bool operator==(const ManadParams&) const = default;
};

// An amount of the file: FormatSpedAmount, with every amount that rounds to zero written "0".
QString ManadAmount(Currency amount);

// A line of the file: the fields joined by "|"; a "|" or a line break inside a field becomes a blank.
QString ManadLine(const QStringList& fields);

// The nature code of an account of I050, from C_NA; empty for a nature outside the register's list.
QString ManadNatureCode(const QString& nature);

// C_CL of an account of the plan, or empty when the plan has no such account.
QString ClassifierOfAccount(Connection& c, const QString& plan, const QString& account);

// The payroll category written for the employee's FP_CAT.
QString MapPayrollCategory(const QString& category);

// The payroll events in code order, one line each: the code, a blank, the flags E_INS, E_IRR,
// E_IRRF_FERIAS and E_FGT (a blank for an empty flag) and then the class in decimal.
QStringList LoadManadEvents(Connection& c);

struct K300Indicators
{
    QString incomeTax;
    QString socialSecurity;
    bool operator==(const K300Indicators&) const = default;
};
// The two indicators of a K300 line of an event code; thirteenth: the thirteenth-salary pass. An
// event missing from the list gets "3" and "8", the values before any flag or class applies.
K300Indicators ManadK300Indicators(const QStringList& events, const QString& eventCode, bool thirteenth);

// The blocks, each written through writer; the counts of block 9 come from the writer.
void WriteManadBlock0(Connection& c,
                      const ManadParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress = {});
void WriteManadBlockI(Connection& c,
                      const ManadParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress = {});
void WriteManadBlockK(Connection& c,
                      const ManadParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress = {});
void WriteManadBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});

// A whole run into folder/fileName. Throws StatutoryFileError when the file cannot be written and
// lets database errors through; in both cases no file is left and an earlier one stays as it was.
// Returns the error-list lines of the texts written with "?".
QStringList RunManadGeneration(Connection& c,
                               const ManadParams& p,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress = {},
                               StatutoryFileWriter::DeviceWrapper wrapper = {});

} // namespace statutory
