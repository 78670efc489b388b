#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/SintegraWorkTable.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// The SINTEGRA file: fixed-width records of exactly 126 characters, 10 and 11 from the informant's
// identity, one record 50, 51, 54 or 70 per work row, and the totals record 90.
namespace statutory {

// A value that does not fit its field or may not be written (a negative amount): the file is
// refused. The message names the record type, the document and the field.
class SintegraValueError : public std::runtime_error
{
public:
    explicit SintegraValueError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The informant as the form shows it.
struct SintegraIdentity
{
    QString cnpj; // "99.999.999/9999-99", the mask's literals kept
    QString stateRegistration;
    QString companyName;
    QString city;
    QString uf;
    QDate start;
    QDate end;
    int agreement = 3; // positions in their lists, from 1
    int nature = 3;
    int purpose = 1;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString postalCode; // the eight digits
    QString contact;
    QString phone;
    bool operator==(const SintegraIdentity&) const = default;
};

// A row of CTBSINTEGRA as the records read it.
struct SintegraWorkRow
{
    QString type; // S_REG
    QDate date;
    QString cnpj;
    QString registration;
    QString number; // S_DOC
    int sequence = 0;
    QString uf;
    QString model;
    QString series;
    QString cfop;
    QString issuer; // S_TIP
    Currency value; // S_VAL
    Currency base;  // S_BDC
    Currency tax;   // S_IMC
    Currency exempt;
    Currency other;
    Currency rate;
    QString situation;
    QString cst;
    QString code;
    Currency quantity;
    bool operator==(const SintegraWorkRow&) const = default;
};

struct SintegraCounts
{
    int r50 = 0;
    int r51 = 0;
    int r54 = 0;
    int r70 = 0;
    int r75 = 0;
    bool operator==(const SintegraCounts&) const = default;
};

// A product of record 75, from what the books hold of its code. The books keep no NCM and no IPI
// rate, reduction or substitution base: those fields are written empty (blanks) or zero.
struct SintegraProduct
{
    QString code;
    QString description; // the stock register's, else an imported NF-e's; blanks when neither has it
    QString unit;        // the commercial unit of an imported NF-e; blanks when none has it
    Currency icmsRate;   // of the product's first record 54 of the period
    bool operator==(const SintegraProduct&) const = default;
};

// The description and unit the books hold for a product code of the company.
SintegraProduct LoadSintegraProduct(Connection& c, const QString& company, const QString& code);

// Each text field is fitted to windows-1252 (FitStatutoryText); what had to be written "?" is listed
// in problems, when given, by record type and field name. A record is 126 bytes as encoded.
QString SintegraRecord10(const SintegraIdentity& id, QStringList* problems = nullptr);
QString SintegraRecord11(const SintegraIdentity& id, QStringList* problems = nullptr);
QString SintegraRecord50(const SintegraWorkRow& row, QStringList* problems = nullptr);
QString SintegraRecord51(const SintegraWorkRow& row, QStringList* problems = nullptr);
QString SintegraRecord54(const SintegraWorkRow& row, QStringList* problems = nullptr);
QString SintegraRecord70(const SintegraWorkRow& row, QStringList* problems = nullptr);
// Record 75 of a product for the period start..end.
QString
SintegraRecord75(const SintegraProduct& product, const QDate& start, const QDate& end, QStringList* problems = nullptr);
QString SintegraRecord90(const SintegraIdentity& id, const SintegraCounts& counts, QStringList* problems = nullptr);

// The identity fields that activation fills from the company's CTBEMPR2 row; nothing without a row.
struct SintegraCompanyFields
{
    QString cnpj;
    QString stateRegistration;
    QString street;   // first 34 characters
    QString district; // first 15
    QString city;
    QString postalCode;
    QString phone;
    QString contact; // first 28 of the legal representative
    bool operator==(const SintegraCompanyFields&) const = default;
};
std::optional<SintegraCompanyFields> LoadSintegraCompanyFields(Connection& c, const QString& company);

// "ICMS" + the month and the two-digit year of the last date + ".TXT".
QString SintegraFileName(const QDate& end);

// Writes records 10 and 11, the run's work rows in the file's order, one record 75 per product code
// of its records 54 (by code) and record 90; the counts of the records. Any refused value or file failure throws, and
// no file is left behind.
// product gives a code's record 75; by default it is read through c.
using SintegraProductSource = std::function<SintegraProduct(const QString& code)>;
SintegraCounts WriteSintegraFile(Connection& c,
                                 const QString& company,
                                 const QString& runKey,
                                 const SintegraIdentity& id,
                                 StatutoryFileWriter& writer,
                                 const StatutoryProgress& progress,
                                 const SintegraProductSource& product = {});

// The whole generation: the work rows of a run of its own, the file, and the run's rows removed
// again whatever happens. problems receives the error-list lines of the characters written "?".
SintegraCounts RunSintegraGeneration(Connection& c,
                                     const SintegraBuildParams& params,
                                     const SintegraIdentity& id,
                                     const QString& folder,
                                     const QString& fileName,
                                     const StatutoryProgress& progress,
                                     QStringList* problems = nullptr);

} // namespace statutory
