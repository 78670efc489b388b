#pragma once

#include "journal/AccountHierarchy.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace journal {

// The key of a posted journal document; the batch is not part of it.
struct PostedDocumentKey
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0;
    QString number;
    bool operator==(const PostedDocumentKey&) const = default;
};

// A stored line as the deletion and maintenance forms list it.
struct ListedLine
{
    int sequence = 0; // L_SEQ
    QString account;
    QString description; // C_DE in the plan; empty for an account the plan does not hold
    Currency amount;
    Side side = Side::Debit; // L_D_C "1"; any other value is a credit
    QString history1, history2, history3;
    QString costCentre;
    QString classifier; // C_CL in the plan; empty for an account the plan does not hold
    bool operator==(const ListedLine&) const = default;
};

struct ListedDocument
{
    QDate date; // the header's
    QString batch;
    QList<ListedLine> lines; // in L_SEQ order, every line of the document
};

// The header and every line of a stored document, or nothing when there is no header. Lines whose
// account is missing from the plan are listed too (without description and classifier): they are
// part of what a deletion removes.
std::optional<ListedDocument>
LoadListedDocument(Connection& connection, const PostedDocumentKey& key, const QString& plan);

// The session values a reversal needs beside the document key.
struct ReversalContext
{
    QString plan; // the fiscal year's chart plan: the accounts whose parents are rolled back
    QString classifierMask;
    // The warehouse for stock links that name none (rows written before links carried it).
    QString stockWarehouse = QStringLiteral("001");
};

// Sets back to pending ("N") the integration flag of every source row that the document's links
// name, then deletes the links. The source row is the one of the link's own company, warehouse and
// type (T_EMP, T_ALM, T_TIP, ...); a link with an unknown TABELAS value resets nothing and is
// deleted with the others. Returns how many links were deleted. Runs inside the caller's
// transaction.
int ResetIntegrationLinks(Connection& connection, const PostedDocumentKey& key, const ReversalContext& context);

// Takes one stored line out of the balances of its account and all its parents (ReverseEntryLine)
// with the classifier the account has in the plan, or, for an account the plan does not hold, in
// the first other plan that does (the plan the line was posted under). An account found in no plan
// is taken out of its own balance row only. Runs inside the caller's transaction.
void ReverseStoredLine(Connection& connection,
                       const PostedDocumentKey& key,
                       const QString& account,
                       Side side,
                       Currency amount,
                       const ReversalContext& context);

struct ReversalResult
{
    int lines = 0;           // CTBLANC2 rows deleted and reversed
    int entriesBookRows = 0; // CTBENTRA rows deleted
    int links = 0;           // CTBDOCUM_INTEGRADOS rows deleted
    bool operator==(const ReversalResult&) const = default;
};

// Deletes a posted document in one transaction of its own: the header, every line (each reversed
// out of the balances as it is stored, whatever plan its account belongs to), the entries-book rows
// its posting wrote (same company, branch, year, month and number, under their claims in
// CTBENTRA_INTEGRADAS) with their items and claims, and its integration links, whose source rows
// become pending again. Book rows that no posting wrote are never touched: none for the number
// "000". When a row of the posting was corrected in the register since (its claim's signature no
// longer matches, or it has items or a second row under its key), nothing is deleted and JournalError
// names those rows. A database error rolls everything back and is thrown. No transaction may be open.
ReversalResult
ReverseJournalDocument(Connection& connection, const PostedDocumentKey& key, const ReversalContext& context);

} // namespace journal
