#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The FCONT file (book type "LALU") of one company and branch for one fiscal year: block 0 (the
// one 0000 line), block I (the chart with its referential accounts, the year's balances of the
// balance-sheet accounts and the result accounts before the closing entries), block J (the
// signatories), block M (the legal entity's qualification and the opening balances) and block 9.
namespace statutory {

// What a run reads from the form and the session.
struct FcontParams
{
    QString company;
    QString branch;
    QString companyName; // CompanyName of the session, trimmed when written
    QString plan;        // the session's plan; the year's own plan takes its place (ManadPlanOfYear)
    QString chartFormat; // "1": classifiers "9.9.99.99.9999"; otherwise seven digits
    QString start;       // com1, "dd/mm/yyyy"
    QString end;         // com2; its year is the file's year
    QString municipality;
    QString startIndicator;  // the code of ind1: "0", "1" or "2"
    QString declarationType; // the code of tipod: "0" original, "1" rectifying
    QString previousReceipt; // reca, written only for a rectifying declaration
    QString assessmentForm;  // the code of forma1: "A" or "T"
    QString taxationForm;    // the code of forma2: "1" to "4"
    Currency result;         // vlr
    QString resultIndicator; // the code of res: "D" loss, "C" profit
    QString doc1;            // the December documents that close the result accounts
    QString doc2;
    QString doc3;
    StatutoryIdentity identity;
    bool operator==(const FcontParams&) const = default;
};

// The year of the file: characters 7-10 of the end date.
int FcontYear(const FcontParams& p);

// The nature code of I050 from C_NA: "01" assets, "02" liabilities, "04" the result accounts
// (revenue, expense, cost); empty for any other nature.
QString FcontNatureCode(const QString& nature);

// An account of the plan with a balance row of the company, branch and year.
struct FcontAccount
{
    QString access;      // C_CO
    QString classifier;  // C_CL
    QString description; // C_DE as stored
    QString nature;      // C_NA
    bool analytic = false;
    QString spedAccount; // C_SPED_CONTA trimmed
    bool operator==(const FcontAccount&) const = default;
};
// In access-code order.
QList<FcontAccount>
LoadFcontChart(Connection& c, const QString& company, const QString& branch, int year, const QString& plan);

// The year's balance of an analytic account: the opening and the sums of the twelve months.
struct FcontBalance
{
    QString access;
    QString classifier;
    QString spedAccount;
    Currency opening;
    Currency debits;
    Currency credits;
    Currency closing() const { return opening + debits - credits; }
    bool operator==(const FcontBalance&) const = default;
};
// The analytic accounts of the natures given (C_NA), in access-code order.
QList<FcontBalance> LoadFcontBalances(Connection& c,
                                      const QString& company,
                                      const QString& branch,
                                      int year,
                                      const QString& plan,
                                      const QStringList& natures);

// The December lines of the closing documents, summed per account (L_CON) and side.
struct FcontClosingSums
{
    Currency debits;
    Currency credits;
    bool operator==(const FcontClosingSums&) const = default;
};
QHash<QString, FcontClosingSums> LoadFcontClosingLines(
    Connection& c, const QString& company, const QString& branch, int year, const QStringList& documents);

// A signatory of J930.
struct FcontSignatory
{
    QString name;
    QString cpf; // digits
    QString qualification;
    QString code;
    QString registration;
    bool operator==(const FcontSignatory&) const = default;
};
// The accountant ("Contador", "900") and the director ("Diretor", "203") of the company's row;
// empty names, CPFs and registration without a row.
QList<FcontSignatory> LoadFcontSignatories(Connection& c, const QString& company);

// The records, as fields (the record type first).
QStringList FcontRecord0000(const FcontParams& p);
QStringList FcontRecordI050(const FcontAccount& account, int year, int level, const QString& parent);
QStringList FcontRecordI051(const FcontAccount& account);
QStringList FcontRecordI150(int year);
QStringList FcontRecordI155(const FcontBalance& b);
QStringList FcontRecordI350(int year);
QStringList FcontRecordI355(const FcontBalance& b);
QStringList FcontRecordJ930(const FcontSignatory& s);
QStringList FcontRecordM020(const FcontParams& p);
QStringList FcontRecordM025(const FcontBalance& b);
QStringList FcontRecordM030(const FcontParams& p);

// The blocks in file order, each written through writer with its captions; p.plan is the plan the
// file reads. Block I adds "Verifique Conta: " and the access code of every analytic account
// without a referential account to errors. The counts of x990 and block 9 come from the writer.
void WriteFcontBlock0(const FcontParams& p, StatutoryFileWriter& writer, const StatutoryProgress& progress = {});
void WriteFcontBlockI(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      QStringList& errors,
                      const StatutoryProgress& progress = {});
void WriteFcontBlockJ(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress = {});
void WriteFcontBlockM(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress = {});
void WriteFcontBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});

// A whole run into folder/fileName, on the plan of the file's fiscal year (the session's plan when
// the year has none). Throws StatutoryFileError when the file cannot be written and lets database
// errors through; in both cases no file is left and an earlier one stays as it was. Returns the
// error-list lines: the accounts to check, then the texts written with "?".
QStringList RunFcontGeneration(Connection& c,
                               const FcontParams& p,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress = {},
                               StatutoryFileWriter::DeviceWrapper wrapper = {});

} // namespace statutory
