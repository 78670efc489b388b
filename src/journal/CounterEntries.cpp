/*
 * Converts between pairs of a debit and a credit account and the one-sided lines of the journal,
 * and fills in the counterpart of lines already stored. LinesOfPair splits a pair and
 * PairsOfDocument joins lines again, with the sequence number linking the two halves.
 * PairNumberForRow and CheckEntryPair number and check a pair. GenerateCounterparts uses none of
 * these and works directly on the stored lines of a month.
 */
#include "journal/CounterEntries.h"

#include "journal/JournalEntryRules.h"

#include <QHash>

#include <algorithm>

namespace journal {

namespace {

// The posting engine's refusal of a document without value.
const QString kZeroAmount = QStringLiteral("Documento com valor igual a R$ 0,00");

// The account text doubles as the mark that a side is taken, since sideIsFree only tests it for
// emptiness. Trimming keeps an account of nothing but blanks from counting as filled.
void fillSide(EntryPair& row, const PostingLine& line)
{
    if (line.side == Side::Debit) {
        row.debit = line.account.trimmed();
        row.debitClassifier = line.classifier;
    } else {
        row.credit = line.account.trimmed();
        row.creditClassifier = line.classifier;
    }
}

bool sideIsFree(const EntryPair& row, Side side)
{
    return (side == Side::Debit ? row.debit : row.credit).isEmpty();
}

} // namespace

QList<PostingLine> LinesOfPair(const EntryPair& pair)
{
    PostingLine debit;
    debit.account = pair.debit;
    debit.side = Side::Debit;
    debit.amount = pair.amount;
    debit.history = pair.history;
    debit.classifier = pair.debitClassifier;
    debit.counterpart = pair.credit;
    // Copying the debit line gives both halves the same amount and history; what differs is then
    // overwritten. The sequence is not set yet at this point, so both lines receive it afterwards.
    PostingLine credit = debit;
    credit.account = pair.credit;
    credit.side = Side::Credit;
    credit.classifier = pair.creditClassifier;
    credit.counterpart = pair.debit;
    // Text that is not a number gives sequence 0.
    debit.sequence = pair.number.toInt();
    credit.sequence = debit.sequence;
    return {debit, credit};
}

int PairNumberForRow(int row, const QList<int>& numbersInGrid)
{
    // With 1, 2 and 3 in the grid, a pair added in row 4 gets number 4. With 2, 3 and 4 there,
    // number 4 is taken and the pair gets 5.
    if (!numbersInGrid.contains(row))
        return row;
    int highest = 0;
    for (int n : numbersInGrid)
        highest = std::max(highest, n);
    return highest + 1;
}

PairCheck
CheckEntryPair(Connection& c, const QString& plan, const QString& debit, const QString& credit, Currency amount)
{
    PairCheck check;
    // The checks stop at the first failure, so when both accounts are wrong the debit is reported
    // and the credit result stays at its defaults.
    check.debit = ValidatePostingAccount(c, plan, debit.trimmed());
    if (!check.debit.ok()) {
        check.message = check.debit.message;
        check.field = PairCheck::Field::Debit;
        return check;
    }
    check.credit = ValidatePostingAccount(c, plan, credit.trimmed());
    if (!check.credit.ok()) {
        check.message = check.credit.message;
        check.field = PairCheck::Field::Credit;
        return check;
    }
    // The amount as it will be stored: what rounds to no cent posts nothing.
    if (amount.roundedToCents() <= Currency()) {
        // An amount of 0.004 rounds to 0.00 and is refused here, as is every negative amount.
        check.message = kZeroAmount;
        check.field = PairCheck::Field::Amount;
    }
    return check;
}

QList<EntryPair> PairsOfDocument(const QList<LoadedLine>& lines)
{
    QList<EntryPair> rows;
    QHash<int, qsizetype> rowOfSequence; // the first row that holds each number
    for (const LoadedLine& loaded : lines) {
        const PostingLine& line = loaded.line;
        const auto shared = rowOfSequence.constFind(line.sequence);
        if (shared != rowOfSequence.cend() && sideIsFree(rows[*shared], line.side)) {
            fillSide(rows[*shared], line);
            continue;
        }
        EntryPair row;
        row.number = QString::number(line.sequence);
        row.amount = line.amount;
        row.history = line.history;
        fillSide(row, line);
        // The number stays tied to the first row that held it, even when that row is full. Four
        // lines numbered 1 with sides D, C, D, C therefore give one complete row and two
        // half-filled ones.
        if (shared == rowOfSequence.cend())
            rowOfSequence.insert(line.sequence, rows.size());
        rows.append(row);
    }
    return rows;
}

CounterpartRun
GenerateCounterparts(Connection& c, const CounterpartSelection& selection, const CounterpartProgress& progress)
{
    QString sql = QStringLiteral(
        "SELECT D_EMP, D_DAT, D_DOC FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND D_MES = ?");
    QVariantList params {selection.company, selection.branch, selection.year, selection.month};
    // Each optional bound adds its placeholder and its parameter together, which keeps the two in
    // the same order.
    if (!selection.firstDocument.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND D_DOC >= ?");
        params << selection.firstDocument.trimmed();
    }
    if (!selection.lastDocument.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND D_DOC <= ?");
        params << selection.lastDocument.trimmed();
    }
    sql += QStringLiteral(" ORDER BY D_DOC");

    struct Document
    {
        QString company;
        QDate date;
        QString number;
    };
    // Reading the whole list first gives the progress callback its total and finishes this query
    // before any update starts.
    QList<Document> documents;
    for (Query q = c.query(sql, params); q.next();)
        documents.append(
            {q.text(QStringLiteral("D_EMP")), q.date(QStringLiteral("D_DAT")), q.text(QStringLiteral("D_DOC"))});

    CounterpartRun run;
    Transaction transaction(c);
    for (const Document& document : documents) {
        QList<CounterpartRow> rows;
        QStringList storedSides; // L_D_C as stored, to name the line again
        Query q = c.query(QStringLiteral("SELECT L_DAT, L_DOC, L_CON, L_D_C, L_VAL, L_SEQ FROM CTBLANC2 WHERE "
                                         "L_EMP = ? AND L_FIL = ? AND L_DAT = ? AND L_DOC = ? "
                                         "ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DOC, L_SEQ"),
                          {document.company, selection.branch, sqlDate(document.date), document.number});
        while (q.next()) {
            CounterpartRow row;
            row.date = q.date(QStringLiteral("L_DAT"));
            row.document = q.text(QStringLiteral("L_DOC"));
            row.account = q.text(QStringLiteral("L_CON")).trimmed();
            const QString side = q.text(QStringLiteral("L_D_C"));
            row.side = side == QLatin1String("1") ? QStringLiteral("D") : QStringLiteral("C");
            row.amount = q.money(QStringLiteral("L_VAL"));
            row.sequence = static_cast<int>(q.integer(QStringLiteral("L_SEQ")));
            rows.append(row);
            storedSides.append(side);
        }

        QList<CounterpartLine> lines;
        for (const CounterpartRow& row : rows)
            lines.append({row.account, row.side, row.amount});
        // The result is matched to the rows by index, so lines, rows and storedSides must all keep
        // the same order.
        const QStringList counterparts = AssignCounterparts(lines);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            rows[i].counterpart = counterparts[i];
            if (counterparts[i].isEmpty())
                continue;
            // The displayed side cannot be used in this condition, because every stored value
            // other than "1" is shown as "C".
            c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_PAR = ? WHERE L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND "
                                  "L_MES = ? AND L_DOC = ? AND L_SEQ = ? AND L_CON = ? AND L_D_C = ?"),
                   {counterparts[i],
                    document.company,
                    selection.branch,
                    selection.year,
                    selection.month,
                    rows[i].document,
                    rows[i].sequence,
                    rows[i].account,
                    storedSides[i]});
            // This counts the updates issued, not the rows the database reports as changed.
            ++run.linesWritten;
        }
        ++run.documents;
        // The callback is optional and runs while the transaction is still open, so an exception
        // thrown from it leaves before the commit. A document without lines is reported too, with
        // an empty list.
        if (progress)
            progress(run.documents, static_cast<int>(documents.size()), rows);
    }
    transaction.commit();
    return run;
}

} // namespace journal
