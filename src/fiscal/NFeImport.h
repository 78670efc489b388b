#pragma once

#include "fiscal/XmlReader.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Connection;

namespace fiscal {

inline const QString NotRecognisedSuffix = QStringLiteral(" <arquivo não reconhecido>");
// Files the reader refuses before it takes them as documents, listed with the reason.
inline const QString TooLargeSuffix =
    QStringLiteral(" <arquivo recusado: maior que %1 MB>").arg(XmlDocument::MaxFileBytes / (1024 * 1024));
inline const QString TooDeepSuffix =
    QStringLiteral(" <arquivo recusado: elementos aninhados em mais de %1 níveis>").arg(XmlDocument::MaxDepth);

// What follows a file's name in the list when it did not load: its size or depth when the reader
// refused it for that, else NotRecognisedSuffix.
QString LoadFailureSuffix(XmlDocument::LoadResult result);
inline const QString OtherCompanySuffix = QStringLiteral(" <documento de outra empresa>");
inline const QString InsertErrorText = QStringLiteral("<erro na inclusão do XML>");

// One authorised NF-e or CT-e as the three tables take it: every value checked, cut or converted
// to its column, in the tables' column order (the company column excepted: the store adds it).
struct NFeRecord
{
    QString key;
    QString kind;                 // "NFe" or "CTe"
    QVariantList header;          // CTBNF from NF_CHAVE on
    QList<QVariantList> products; // CTBNF_PRODUTOS from NFP_CHAVE on, NF-e only
    QList<QVariantList> icms;     // CTBNF_ICMS from NFI_CHAVE on
    QStringList partyCnpjs;       // the CNPJ of every party that names one

    // A header value by its column name (NF_NUM, NF_EMISSAO ...).
    QVariant headerValue(const QString& column) const;
    bool operator==(const NFeRecord&) const = default;
};

// The CTBNF columns in their binding order.
const QStringList& NFeHeaderColumns();

struct NFeParseResult
{
    enum class Status { Parsed, NotRecognised, Refused };
    Status status = Status::NotRecognised;
    NFeRecord record;       // the key is set from Refused on
    QString refusedElement; // the element whose value no column takes
};

// "D": an XML date-time as "dd/mm/yyyy" (characters 9-10, 6-7 and 1-4); "V": every ',' removed;
// any other kind: the text as it is.
QString ConvertNFeValue(const QString& kind, const QString& text);

// Reads a loaded document. It is recognised only with the authorisation protocol of its own
// document: the protocol's key must be the document's Id without its "NFe"/"CTe" prefix.
NFeParseResult ParseNFeDocument(const XmlDocument& document);

// Whether the company already holds the document.
bool NFeStored(Connection& connection, const QString& company, const QString& key);

// Stores a parsed document for the company in one transaction: false, and nothing written, when the
// company already holds it. A failing statement throws and leaves nothing of the document; a commit
// that lost its connection throws ConnectionLostAtCommit with UnconfirmedNFeCheck(1).
bool StoreNFeRecord(Connection& connection, const QString& company, const NFeRecord& record);

struct NFeFileResult
{
    enum class Outcome { Imported, AlreadyStored, Problem, NotRecognised };
    Outcome outcome = Outcome::NotRecognised;
    QString line; // the problem list's line, empty when there is none
};

// Loads, reads and stores one file for the company; roots are the company's CNPJ roots.
NFeFileResult
ImportNFeFile(Connection& connection, const QString& company, const QStringList& roots, const QString& path);

// The sentence that ends the error handler's message when the commit of an import lost its
// connection: how many documents may be stored, and that importing the files again tells which
// (those stored count as already there).
QString UnconfirmedNFeCheck(int documents);

// true when the file name (a three-character prefix and the key) names a key the company does not
// hold; a name too short to hold a key is always listed.
bool CheckNFeFileImported(Connection& connection, const QString& company, const QString& fileName);

} // namespace fiscal

namespace fiscal {

struct NFeRunTotals
{
    int imported = 0;      // "  NFe Importadas"
    int alreadyStored = 0; // "  NFe já incluídas"
    int problems = 0;      // "  Problemas no XML"
    QStringList lines;     // the problem list
    bool operator==(const NFeRunTotals&) const = default;
    void add(const NFeFileResult& result);
};

// The import run over the files of a folder (ListXmlFiles), in list order; beforeFile is called
// with each file's index as the run comes to it (the form selects it and repaints), afterFile with
// the totals so far. Given afterFile, the run hands it the problem lines and keeps none: each call's
// lines are those since the call before, and the returned totals hold no lines. The files are read
// on threads of the run's own (ReadAhead), a little ahead of it; the callbacks and the database are
// used on the caller's thread alone. What reading a file throws ends the run there, wherever the
// file lies: the batches stored before stay, the files taken since are not stored, and the error
// is thrown. A connection lost ends the run with its error; one lost at a batch's commit as
// ConnectionLostAtCommit with UnconfirmedNFeCheck of the batch's documents.
NFeRunTotals ImportNFeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             const QString& folder,
                             const std::function<void(int index)>& beforeFile = {},
                             const std::function<void(const NFeRunTotals&)>& afterFile = {});
// The same run over the named files of the folder (the list the form shows).
NFeRunTotals ImportNFeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             const QString& folder,
                             const QStringList& files,
                             const std::function<void(int index)>& beforeFile = {},
                             const std::function<void(const NFeRunTotals&)>& afterFile = {});

// The reading of an import run over the named files of the folder, without the run's database
// work: the files read and parsed as the run reads them (on its reading threads, ahead of the
// caller, handed over in list order, given back to be destroyed where the run gives back a batch
// it stored); nothing is looked up or stored. `take` gets each file's outcome on the caller's
// thread, in list order, and may move the record out. What an import costs beyond reading its
// files is its time over this one's.
void ReadNFeFilesAsImported(const QString& folder,
                            const QStringList& files,
                            const std::function<void(XmlDocument::LoadResult loaded, NFeParseResult& parsed)>& take);

} // namespace fiscal
