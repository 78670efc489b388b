#pragma once

#include "fiscal/XmlReader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Connection;

namespace fiscal {

// A value of the loaded ticket by kind: "D" the date ("dd/mm/yyyy") and "H" the time of the first
// element of the tag, "S" its text (empty when absent), "V" its text ("0" when absent), "tarifa"
// and "taxa" the fare and boarding fee, "pago" the sum of the payments, "formaPagto0".."2" and
// "vlrFormaPagto0".."2" the payments by position. Nothing when a value cannot be read (a payment
// that is not a number, an unknown kind).
std::optional<QString> ReadBPeValue(const XmlDocument& document, const QString& kind, const QString& tag = {});

struct BPeFileResult
{
    enum class Outcome {
        NewSale,
        NewCancellation,
        CancellationWithoutSale,
        AlreadyStored,
        Problem,
        NotRecognised,
        PassedOver
    };
    Outcome outcome = Outcome::NotRecognised;
    QString line; // the problem list's line, empty when there is none
};

struct BPeImportOptions
{
    QString company;
    QStringList roots;              // the company's CNPJ roots
    int ordinal = 1;                // the file's position in its run
    bool onlyCancellations = false; // "Processar APENAS os Cancelamentos"
};

// Loads one ticket sale or cancellation event and stores its BIL_RJWS row in one transaction.
BPeFileResult ImportBPeFile(Connection& connection, const BPeImportOptions& options, const QString& path);

// true when characters 16 to 59 of the file name are a key the company holds in no code. A key equal
// to previousKey (the last one looked up) is not looked up again; previousKey becomes the key.
bool CheckBPeFileImported(Connection& connection,
                          const QString& company,
                          const QString& fileName,
                          QString& previousKey);

} // namespace fiscal

namespace fiscal {

struct BPeRunTotals
{
    int newSales = 0;                 // "  Novas Vendas"
    int newCancellations = 0;         // "  Novos Cancelamentos"
    int cancellationsWithoutSale = 0; // "  Cancelamentos sem Venda Registrada"
    int alreadyStored = 0;            // "  Registro já incluído"
    int problems = 0;                 // "  Problemas no XML"
    QStringList lines;
    bool operator==(const BPeRunTotals&) const = default;
    void add(const BPeFileResult& result);
};

// The import run over the files of a folder (ListXmlFiles), in list order, each file in a
// transaction of its own; the file ordinal starts at 1 in every run. beforeFile is called with each
// file's index as the run comes to it (the form selects it and repaints), afterFile with the totals
// after each file. Given afterFile, the run hands it the problem lines and keeps none: each call's
// lines are those of the file just read, and the returned totals hold no lines.
BPeRunTotals ImportBPeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             bool onlyCancellations,
                             const QString& folder,
                             const std::function<void(int index)>& beforeFile = {},
                             const std::function<void(const BPeRunTotals&)>& afterFile = {});
// The same run over the named files of the folder (the list the form shows).
BPeRunTotals ImportBPeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             bool onlyCancellations,
                             const QString& folder,
                             const QStringList& files,
                             const std::function<void(int index)>& beforeFile = {},
                             const std::function<void(const BPeRunTotals&)>& afterFile = {});

} // namespace fiscal
