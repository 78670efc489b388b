#pragma once

#include "platform/Connection.h"
#include "statutory/StatutoryRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The set-up of an ECD file: the layout versions and what each decides, the lists of the set-up
// form, the values a generation needs, their checks and the book data kept in SPED_DOCS.
namespace statutory {

// What a layout version changes in the file.
struct EcdLayoutVersion
{
    QString caption;               // the item of the layout list
    QString version;               // written in I010
    bool tailA = false;            // 0000 goes on after field 11 with situation, NIRE, purpose, hash, size
    QStringList fixedTail;         // then these fields
    bool configCodes = false;      // then the codes of centralisation, chart change and referential chart
    bool i030PeriodEnd = false;    // I030 ends with the period end
    bool i051Institution = false;  // I051 carries the referential chart's institution
    bool i200ExtraField = false;   // I200 ends with one more empty field
    bool j100FinalBalance = false; // J100 carries the final balance
    bool j100ExtraField = false;   // J100 ends with one more empty field
    bool j150Newer = false;        // J150 with order number, previous value and the result line
    bool j930Contact = false;      // J930 carries the contact fields
};
// The nine layouts, in the order of the list; the default is the last.
const QList<EcdLayoutVersion>& EcdLayoutVersions();
inline constexpr int DefaultEcdLayout = 8;

// Items of the set-up form's lists, in order.
const QStringList& EcdBookForms();               // for1; its code is the first character
const QStringList& EcdRegistrationEntities();    // ins1; its code is the first two characters
const QStringList& EcdReferentialInstitutions(); // cir; its code is the first character
const QStringList& EcdPurposes();                // lay2
const QStringList& EcdCompanySizes();            // lay3
const QStringList& EcdNireIndicators();          // lay6
const QStringList& EcdStartSituations();         // lay2a
const QStringList& EcdCentralisation();          // config1
const QStringList& EcdChartChange();             // config2
const QStringList& EcdReferentialCharts();       // config3
// "00 Sem inscrição cadastral em outra entidade": no registration at another entity.
QString EcdNoRegistrationEntity();
// The description of the book in the opening and closing terms, by book form code.
QString EcdBookDescription(const QString& bookForm);

// Everything a generation reads besides the database.
struct EcdParams
{
    QString company;
    QString branch; // the current branch
    QString companyName;
    QString classifierMask;
    QString plan; // the year's plan
    bool consolidate = false;
    QString book; // the book's order number
    QString doc1; // the year's closing documents, three digits each, as typed
    QString doc2;
    QString doc3;
    QString previousDoc1; // the previous year's closing documents, as stored for it
    QString previousDoc2;
    QString previousDoc3;
    QString bookForm = QStringLiteral("G");
    QString entity;                 // ins1 code
    QString entityCode;             // ins2
    QString referentialInstitution; // cir code
    int layout = DefaultEcdLayout;
    QString purpose;          // lay2 code
    QString companySize;      // lay3 code
    QString replacedHash;     // lay4
    QString nireIndicator;    // lay6 code
    QString situation;        // lay2a code
    QString centralisation;   // config1 code
    QString chartChange;      // config2 code
    QString referentialChart; // config3 code
    QString boardNumber;      // reg1
    QString boardDate;        // reg2, "dd/mm/yyyy" or blank
    QString start;            // com1, "dd/mm/yyyy"
    QString end;              // com2
    QString municipality;
    StatutoryIdentity identity;
};

// The closing documents given, trimmed, in order (none, one, two or three).
QStringList ClosingDocumentList(const QString& doc1, const QString& doc2, const QString& doc3);
QStringList EcdClosingDocuments(const EcdParams& params);
// The same for the previous year's closing documents.
QStringList EcdPreviousClosingDocuments(const EcdParams& params);

// The checks before a generation, in order; the first failure.
enum class EcdCheckField { None, BookForm, Book, Period, BoardNumber, BoardDate, EntityCode };
struct EcdCheckFailure
{
    EcdCheckField field = EcdCheckField::None;
    QString message;
};
std::optional<EcdCheckFailure> CheckEcdParameters(const EcdParams& params);

// The book data of one company and year: the book number and the year's closing documents.
struct SpedDocsRow
{
    QString book;
    QString doc1;
    QString doc2;
    QString doc3;
    bool operator==(const SpedDocsRow&) const = default;
};
// The stored row, trimmed; nothing when there is none.
std::optional<SpedDocsRow> ReadSpedDocs(Connection& connection, const QString& company, int year);
// Inserts the row, or updates the one stored for the company and year, in one transaction.
void SaveSpedDocs(Connection& connection, const QString& company, int year, const SpedDocsRow& row);

} // namespace statutory
