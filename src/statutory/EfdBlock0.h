#pragma once

#include "platform/Connection.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The EFD ICMS/IPI file of one company and a period of whole months of one year, from the entries
// and exits books (every branch: no query filters by branch), and its block 0 (the company, its
// accountant, the participants, the one unit and item, the operation natures and the observation
// code). Blocks B to 1 (EfdBlocks.h) are written first and gather what block 0 declares; block 0 is
// made from that and placed at the head of the file.
namespace statutory {

// The layout version (COD_VER) of a file by the year of its end date: "007" up to 2013, then one
// code a year. The table ends with the last year whose code is known; a later year goes on one
// code a year from there.
struct EfdLayoutVersion
{
    int year = 0; // this year and, for the first entry, every year before it
    QString code;
    bool operator==(const EfdLayoutVersion&) const = default;
};
const QList<EfdLayoutVersion>& EfdLayoutVersions();
QString EfdVersionCode(const QDate& end);

// The CFOP register's equivalences, one line per PRONATUR row: N_COD, a blank, N_DEPARA.
QStringList LoadCfopEquivalence(Connection& c);
// The CFOP written for an entry document: the equivalent code of the first line whose code is the
// trimmed CFOP, when that equivalent is not blank; otherwise the trimmed CFOP itself.
QString TranslateCfop(const QStringList& equivalence, const QString& cfop);

// What a run reads from the form and the session.
struct EfdParams
{
    QString company;
    QString companyName; // CompanyName of the session
    QDate start;
    QDate end;
    QDate due;                                // venc: due date of the ICMS payment (block E)
    QString purpose;                          // "0" original, "1" replacement
    QString municipality;                     // the text of municipio
    QString companyUf = QStringLiteral("RJ"); // CompanyUf of the session: the state of own operations
    StatutoryIdentity identity;
    bool operator==(const EfdParams&) const = default;
};

// The accountant of record 0100, from the company's row; empty fields without a row.
struct EfdAccountant
{
    QString name;
    QString cpf;  // digits
    QString crc;  // professional registration
    QString cnpj; // the accountant's firm, digits
    QString postalCode;
    QString street;
    QString number;
    QString district;
    QString phone; // area code followed by the number
    QString email;
    bool operator==(const EfdAccountant&) const = default;
};
EfdAccountant LoadEfdAccountant(Connection& c, const QString& company);

// A participant of record 0150 (a supplier of the entries or a client of the exits).
struct EfdParticipant
{
    QString code;
    QString name;
    QString cnpj; // digits
    QString cpf;  // digits
    QString stateRegistration;
    QString municipality;
    QString street;
    QString number;
    QString district;
    bool operator==(const EfdParticipant&) const = default;
};
// The suppliers marked F_SPED "S" with entries in the period, one per code, in code order. A
// register that holds eleven digits (a rural producer, a person) gives a CPF and no CNPJ.
QList<EfdParticipant> LoadEfdSuppliers(Connection& c, const QString& company, const QDate& start, const QDate& end);
// The clients with exits in the period (those with a client row of the company), one per code, in
// code order, with the municipality, street, number and district of their first address.
QList<EfdParticipant> LoadEfdClients(Connection& c, const QString& company, const QDate& start, const QDate& end);

// An operation nature of record 0400: a CFOP of the entries of marked suppliers, as stored.
struct EfdNature
{
    QString code;
    QString description;
    bool operator==(const EfdNature&) const = default;
};
QList<EfdNature> LoadEfdNatures(Connection& c, const QString& company, const QDate& start, const QDate& end);

// The digits of a text, in order, at most max of them (state registrations typed with dots).
QString DigitsOnly(const QString& text, int max = 20);

// The records of block 0, as fields (the record type first).
QStringList EfdRecord0000(const EfdParams& p);
QStringList EfdRecord0001();
QStringList EfdRecord0005(const EfdParams& p);
QStringList EfdRecord0100(const EfdAccountant& a, const QString& municipality);
QStringList EfdRecord0150(const EfdParticipant& participant);
QStringList EfdRecord0190();
QStringList EfdRecord0200();
QStringList EfdRecord0400(const EfdNature& nature);
QStringList EfdRecord0460();

// The item code that every document line of the file uses, declared by record 0200.
inline constexpr const char* EfdGenericItem = "99999999999";

// What the document blocks refer to: block 0 declares exactly these codes, each once.
struct EfdReferences
{
    QSet<QString> participants; // COD_PART of C100 and D100
    QSet<QString> natures;      // COD_NAT of C170: the entries' CFOPs as stored
    bool item = false;          // C170 and C197 name the generic item; it and C170 the unit "U"
    bool observation = false;   // COD_OBS "1" of C190, C195 and D190
    bool operator==(const EfdReferences&) const = default;
};

// The counts of block 0's variable records, for the form and the checks.
struct EfdBlock0Result
{
    int participants = 0; // 0150 lines
    int units = 0;        // 0190 lines
    int items = 0;        // 0200 lines
    int natures = 0;      // 0400 lines
    int observations = 0; // 0460 lines
    int lines = 0;        // the block's lines, 0000 to 0990
    QStringList errors;   // what the user must correct in the registers, one line each
};

// A code that is a supplier's and a client's both: the file declares the participant twice, and its
// documents cannot tell which one they name. One line of the error list, with both names.
QString EfdSharedParticipantError(const EfdParticipant& supplier, const EfdParticipant& client);

// The progress bar's length for a run; each step advances it by one.
inline constexpr int EfdRunSteps = 33;

// One step of a run: its caption shown before, one more on the progress bar after.
template <typename Body> void EfdStep(const StatutoryProgress& progress, const char* caption, Body&& body)
{
    progress.showGuide(QString::fromUtf8(caption));
    body();
    progress.next();
}

// Block 0, from 0000 to 0990, where the writer's lines go (the run's section placed at the head of
// the file, or an empty file), with the participants, unit, item, natures and observation that the
// references name and no other. Each step shows its caption and advances the progress by one. A
// code written for a supplier and for a client is written for both and listed in the errors.
EfdBlock0Result WriteEfdBlock0(Connection& c,
                               const EfdParams& p,
                               const EfdReferences& references,
                               StatutoryFileWriter& writer,
                               const StatutoryProgress& progress = {});

} // namespace statutory
