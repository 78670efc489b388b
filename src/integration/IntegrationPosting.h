#pragma once

#include "integration/IntegrationPreview.h"
#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// How an integration posts its preview: one call of the journal's PostJournalDocument with the
// integration's variant, and the marks of the source rows in the same transaction.
namespace integration {

// The number a document gets when it is posted.
enum class NumberAtPosting {
    ReplaceTaken, // looked up again; a number taken meanwhile is replaced by the next free one
    AlwaysNext,   // always taken afresh
    AsTyped,      // posted under the number as it stands
    RefuseTaken,  // a taken number refuses the posting with the variant's takenMessage
};

// L_SEQ of a posted line.
enum class SequenceRule {
    RowIndex,     // the row's grid index: rows left out leave gaps
    RunningCount, // 1, 2, 3 ... over the posted lines
};

// Which document Procurar refuses to build over.
enum class ExistenceKey {
    WithDateAndBatch, // company, branch, year, month, date, number and batch
    NumberOnly,       // company, branch, year, month and number
};

// One integration's column of the variants table: what differs between the integrations in the date
// exit, Procurar, Integrar and the posting. Everything else is the same for all of them.
struct IntegrationVariant
{
    QString fixedBatch;      // "CP", "ES", "FL"; empty: typed, and an empty batch becomes "00"
    bool checkPeriod = true; // CheckPostingPeriod at the date exit and at posting; the year's plan
    // The engine's period check at posting alone (the production and cargo forms, whose date exit
    // checks nothing): a closed month or a year without balance rows is refused.
    bool checkPeriodAtPosting = false;
    journal::NumberScope proposalScope = journal::NumberScope::Branch; // the number proposed at the date exit
    NumberAtPosting numberAtPosting = NumberAtPosting::ReplaceTaken;
    journal::NumberScope postingScope = journal::NumberScope::Branch; // of AlwaysNext and ReplaceTaken
    QString takenMessage = QStringLiteral("O documento informado já existe");
    bool differenceAndZeroTests = true; // Integrar's and the engine's: a cent's difference and the zero total
    // The difference test without the zero test (BP-e, whose amounts can be typed; payroll).
    bool differenceTestAlone = false;
    SequenceRule sequence = SequenceRule::RowIndex;
    journal::HistoryLayout historyLayout = journal::HistoryLayout::SplitTrimmed;
    bool counterpart = false;         // L_PAR from the row; otherwise empty
    bool marksSources = false;        // flags and links of the source rows
    bool messageAfterPosting = false; // "Documento Gravado sob o Nº " + number
    ExistenceKey existenceKey = ExistenceKey::WithDateAndBatch;
    DifferenceSign differenceSign = DifferenceSign::Absolute; // of the reclassification's dif
    bool operator==(const IntegrationVariant&) const = default;
};

IntegrationVariant PayablesVariant();
IntegrationVariant StockInvoicesVariant();
IntegrationVariant ProductionReceiptsVariant();
IntegrationVariant ProductionInvoicesVariant();
IntegrationVariant CargoVariant();
IntegrationVariant PayrollVariant();
IntegrationVariant BpeVariant();

// The engine's options of a variant (afterLine is the posting's own).
journal::PostingOptions ToPostingOptions(const IntegrationVariant& variant);

// The document a preview is posted as.
struct PreviewDocument
{
    QString company;
    QString branch;
    QDate date;
    QString number;
    QString batch;
    QString plan; // of the accounts and their parents when the period is not checked
    QString classifierMask;
    bool operator==(const PreviewDocument&) const = default;
};

// The posted document as a link names it: under the number it was stored with.
struct LinkedDocument
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0;
    QString number;
    QDate date;
    QString batch;
};

// An integration's marks of one source row: the source's flag set to "S" and its CTBDOCUM_INTEGRADOS
// row. Runs inside the posting's transaction; an exception rolls the whole posting back.
using SourceMarker = std::function<void(Connection&, const SourceKey&, const LinkedDocument&)>;

// What an integration writes per posted row beside its journal line (the stock invoices' entries-book
// rows). Runs inside the posting's transaction after the row's line; an exception rolls the whole
// posting back.
using RowWriter = std::function<void(Connection&, const PreviewRow&, const LinkedDocument&)>;

// A source row that is no longer there to post: its flag was set, or its link written, by another
// desk since the preview was built, or by an earlier posting. A marker throws it inside the
// posting's transaction; PostPreview rolls the whole document back and returns the message.
class SourceTakenError : public journal::JournalError
{
public:
    using journal::JournalError::JournalError;
};

// The refusal of a posting whose source row another desk took meanwhile and that no link names.
inline const QString kSourceTakenMeanwhile =
    QStringLiteral("Movimentos desta pesquisa foram integrados em outra estação depois do Procurar. Nada foi "
                   "gravado: limpe a tela e repita a pesquisa.");

// The link row of a source row, in the column order of CTBDOCUM_INTEGRADOS. The links table keeps
// one link per source row: a second one throws SourceTakenError naming the document that holds it.
// The marker of the sources without a flag of their own, whose link alone keeps them from a second
// posting.
void InsertSourceLink(Connection& connection, const SourceKey& key, const LinkedDocument& document);
// The flag update of a source row, from "N" to "S" only: when it changes no row, the row was taken
// meanwhile and SourceTakenError is thrown (naming the document that holds it when a link does).
void SetPendingFlag(Connection& connection, const QString& sql, const QVariantList& params, const SourceKey& key);
// The marker of cash and bank movements: M_INTEG of the CPGCAIXA row "N" := "S", and its link.
void MarkCashMovement(Connection& connection, const SourceKey& key, const LinkedDocument& document);

// Whether the document Procurar is about exists, by the variant's key.
bool PreviewDocumentExists(Connection& connection, const PreviewDocument& document, ExistenceKey key);

// Posts the rows that posted() accepts (marked "*", side "D" or "C") as one journal document with
// the variant's options, and marks each source row named by a posted row once, with the marker,
// in the posting's transaction; rowWriter, when given, runs for every posted row. A refusal or a
// failure writes nothing: no line, balance, C_ULT, flag, link or row of the writer. A refusal
// (a source taken by another desk or an earlier posting included) is the result's message; a
// database error is thrown.
journal::PostingResult PostPreview(Connection& connection,
                                   const PreviewDocument& document,
                                   const QList<PreviewRow>& rows,
                                   const IntegrationVariant& variant,
                                   const SourceMarker& marker = {},
                                   const RowWriter& rowWriter = {});

} // namespace integration
