/*
 * Rewrites a single row of CTBLANC2 and moves the account balances with it. DeleteEntryLine and
 * AlterEntryLine each run one write transaction that first holds the company's writes and then
 * calls removeStoredLine, which locks, compares, deletes and reverses. The alteration goes on to
 * insert the new row and add its amount to the balances. A JournalError thrown on the way leaves
 * nothing written. CheckChangedLine, TotalsDiffer and TotalsWith touch no database, so a form can
 * use them before it asks or writes anything.
 */
#include "journal/EntryMaintenance.h"

#include "journal/PostJournalDocument.h"
#include "journal/WriteTransaction.h"
#include "registers/WriterLocks.h"

namespace journal {

namespace {

const QString kNoAccount = QStringLiteral("Informe a Conta Contabil !");
const QString kNoAmount = QStringLiteral("Informe o Valor do Lançamento Contabil !");
const QString kNoHistory = QStringLiteral("Informe o Histórico !");
// Another user deleted or altered the line since the document was listed.
const QString kLineGone = QStringLiteral("Lançamento não encontrado. Liste o Documento novamente.");
const QString kLineChanged = QStringLiteral("Este lançamento foi alterado em outra estação depois de listado. Nada "
                                            "foi gravado: liste o Documento novamente.");

// The eight placeholders are filled by lineParams in this same order, so the two change together.
// The lock, the read and the delete share the condition and therefore meet the same rows.
const QString kLineCondition = QStringLiteral(
    "L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND L_MES = ? AND L_DOC = ? AND L_CON = ? AND L_SEQ = ? AND L_D_C = ?");

// The code serves both as part of the row's key and as the side written by the insert, so a line
// stored here is found again by lineParams.
QString sideCode(Side side)
{
    return side == Side::Debit ? QStringLiteral("1") : QStringLiteral("2");
}

QVariantList lineParams(const PostedDocumentKey& d, const StoredLineKey& l)
{
    return {d.company, d.branch, d.year, d.month, d.number, l.account, l.sequence, sideCode(l.side)};
}

// Deletes the stored line and reverses what it holds; inside the caller's transaction. The side is
// part of the key because the single-entry journal stores both halves of a row under one L_SEQ.
void removeStoredLine(Connection& c,
                      const PostedDocumentKey& document,
                      const StoredLineKey& line,
                      const ReversalContext& context)
{
    // Locked before it is read: no other desk's alteration slips in between.
    if (c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_SEQ = L_SEQ WHERE ") + kLineCondition,
               lineParams(document, line)) == 0)
        throw JournalError(kLineGone);
    // A list, because more than one row may answer to the key: the delete below takes them all, so
    // each amount has to be reversed.
    QList<Currency> amounts;
    Query q =
        c.query(QStringLiteral("SELECT L_VAL, L_HIS, L_HIS2, L_HIS3, L_CCU FROM CTBLANC2 WHERE ") + kLineCondition,
                lineParams(document, line));
    while (q.next()) {
        amounts.append(q.money(0));
        // Both sides of the comparison are trimmed, so a history "ABC" listed with trailing blanks
        // still equals a stored "ABC". A key without listed content skips the comparison.
        const StoredLineContent stored {
            q.money(0), q.text(1).trimmed(), q.text(2).trimmed(), q.text(3).trimmed(), q.text(4).trimmed()};
        if (line.listed &&
            stored !=
                StoredLineContent {line.listed->amount,
                                   line.listed->history1.trimmed(),
                                   line.listed->history2.trimmed(),
                                   line.listed->history3.trimmed(),
                                   line.listed->costCentre.trimmed()})
            throw JournalError(kLineChanged);
    }
    if (amounts.isEmpty())
        throw JournalError(kLineGone);
    // The rows go only after their amounts are in the list, since the reversals below can no
    // longer read them.
    c.exec(QStringLiteral("DELETE FROM CTBLANC2 WHERE ") + kLineCondition, lineParams(document, line));
    for (Currency amount : amounts)
        ReverseStoredLine(c, document, line.account, line.side, amount, context);
}

} // namespace

ChangeCheck CheckChangedLine(const ChangedLine& line)
{
    if (line.account.trimmed().isEmpty())
        return {kNoAccount, ChangeField::Account};
    if (line.amount <= Currency())
        return {kNoAmount, ChangeField::Amount};
    if (line.history1.trimmed().isEmpty())
        return {kNoHistory, ChangeField::History};
    return {};
}

bool TotalsDiffer(const DocumentTotals& totals)
{
    return !totals.difference().roundedToCents().isZero();
}

// A negative amount takes a line out: with debits 100 and credits 100, adding -30 to the debit
// side gives 70 and 100. The totals come in by value, so the caller's own stay unchanged.
DocumentTotals TotalsWith(DocumentTotals totals, Side side, Currency amount)
{
    (side == Side::Debit ? totals.debits : totals.credits) += amount;
    return totals;
}

void DeleteEntryLine(Connection& c,
                     const PostedDocumentKey& document,
                     const StoredLineKey& line,
                     const ReversalContext& context)
{
    RunWriteTransactionAndCommit(c, [&] {
        registers::HoldCompanyWrites(c, document.company);
        removeStoredLine(c, document, line, context);
    });
}

void AlterEntryLine(Connection& c,
                    const PostedDocumentKey& document,
                    const DocumentHeader& header,
                    const StoredLineKey& line,
                    const ChangedLine& changed,
                    const ReversalContext& context)
{
    // Checked before the transaction starts, so a change with missing fields is refused without
    // taking any lock.
    const ChangeCheck check = CheckChangedLine(changed);
    if (!check.ok())
        throw JournalError(check.message);
    // Trimmed and rounded once here, so that the inserted row and the balances get the same
    // account and the same cents.
    const QString account = changed.account.trimmed();
    const Currency amount = changed.amount.roundedToCents();

    RunWriteTransactionAndCommit(c, [&] {
        // The account is read once the company's row is held, as a posting reads it: it cannot be
        // deleted until the correction ends.
        registers::HoldCompanyWrites(c, document.company);
        // An account that takes no entries is refused before the old line is touched.
        const PostingAccount posting = ValidatePostingAccount(c, context.plan, account);
        if (!posting.ok())
            throw JournalError(posting.message);
        removeStoredLine(c, document, line, context);
        // The insert names no columns, so the seventeen values must stand in the table's own
        // column order, with the branch last. The sequence is that of the old line, while account,
        // side and amount are the changed ones.
        c.exec(QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {document.company,
                document.year,
                document.month,
                sqlDate(header.date),
                document.number,
                header.batch,
                account,
                QStringLiteral("0"),
                sideCode(changed.side),
                sqlMoney(amount),
                changed.history1.left(60),
                changed.costCentre,
                line.sequence,
                changed.history2.left(60),
                changed.history3.left(60),
                QStringLiteral(""),
                document.branch});
        // Uses the new account and side, where removeStoredLine used the old ones. Turning a debit
        // of 50 into a credit thus takes 50 from the debits and adds 50 to the credits.
        ApplyLineToBalances(c,
                            {document.company,
                             document.branch,
                             document.year,
                             document.month,
                             account,
                             posting.classifier,
                             changed.side,
                             amount},
                            Direction::Add,
                            context.classifierMask,
                            context.plan);
    });
}

} // namespace journal
