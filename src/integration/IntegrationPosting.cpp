/*
 * Turns a preview into one journal document and ties its source rows to it within the same
 * transaction. The variant functions describe the integrations as data, ToPostingOptions
 * translates a variant for the journal engine, and PostPreview builds the lines and gives the
 * engine a callback that runs the marker and the row writer after a line is written. A marker can
 * build on SetPendingFlag and InsertSourceLink, which throw SourceTakenError when the source is
 * already taken. PostPreview turns that exception into a refusal message; other exceptions reach
 * the caller.
 */
#include "integration/IntegrationPosting.h"

#include <QSet>

namespace integration {

namespace {

// Grid integrations: payables and stock invoices mark their sources and look the number up again.
IntegrationVariant gridVariant()
{
    // The struct's defaults are the grid behaviour: period checked, a taken number replaced within
    // the branch, difference and zero tests on, L_SEQ from the grid index. Changing a default also
    // reaches the variants below that start from an empty IntegrationVariant.
    return IntegrationVariant();
}

// The production and cargo forms: typed batch, no period check at the date exit, the engine's at
// posting.
IntegrationVariant productionVariant()
{
    IntegrationVariant v;
    // ToPostingOptions joins the two period flags with "or", so the engine still checks the period
    // although this one is off.
    v.checkPeriod = false;
    v.checkPeriodAtPosting = true;
    v.differenceSign = DifferenceSign::Signed;
    v.marksSources = true; // links only: the sources carry no flag
    return v;
}

journal::NumberPolicy numberPolicyOf(NumberAtPosting n)
{
    // There is no default label, so a compiler that checks switches can report an enumerator added
    // without a case.
    switch (n) {
    case NumberAtPosting::ReplaceTaken:
        return journal::NumberPolicy::ReplaceTaken;
    case NumberAtPosting::AlwaysNext:
        return journal::NumberPolicy::AlwaysNext;
    case NumberAtPosting::AsTyped:
        return journal::NumberPolicy::AsGiven;
    case NumberAtPosting::RefuseTaken:
        return journal::NumberPolicy::RefuseTaken;
    }
    // Reached only by a value outside the enum; refusing is the choice that neither renumbers nor
    // replaces anything.
    return journal::NumberPolicy::RefuseTaken;
}

// The text by which PostPreview recognises a source it has already marked. The separator keeps
// neighbouring fields apart: type "1" with supplier "23" would otherwise read the same as "12"
// with "3". An invalid date adds an empty part.
QString sourceIdentity(const SourceKey& k)
{
    return QStringList {k.table,
                        k.company,
                        k.warehouse,
                        k.type,
                        k.supplier,
                        k.document,
                        k.date.toString(Qt::ISODate),
                        k.bank,
                        k.financialAccount,
                        QString::number(k.instalment)}
        .join(QChar(0x1f));
}

} // namespace

IntegrationVariant PayablesVariant()
{
    IntegrationVariant v = gridVariant();
    v.fixedBatch = QStringLiteral("CP");
    v.marksSources = true;
    return v;
}

IntegrationVariant StockInvoicesVariant()
{
    IntegrationVariant v = gridVariant();
    v.fixedBatch = QStringLiteral("ES");
    v.historyLayout = journal::HistoryLayout::SplitUntrimmed;
    v.marksSources = true;
    v.existenceKey = ExistenceKey::NumberOnly;
    return v;
}

IntegrationVariant ProductionReceiptsVariant()
{
    IntegrationVariant v = productionVariant();
    // Posted under the number in doc; one the branch used meanwhile is refused with the message of
    // Procurar rather than left to the database's key.
    v.numberAtPosting = NumberAtPosting::RefuseTaken;
    return v;
}

IntegrationVariant ProductionInvoicesVariant()
{
    IntegrationVariant v = productionVariant();
    // Proposal and posting use the same scope, so the number shown and the number taken at posting
    // come from one series.
    v.proposalScope = journal::NumberScope::AllBranches;
    v.numberAtPosting = NumberAtPosting::AlwaysNext;
    v.postingScope = journal::NumberScope::AllBranches;
    return v;
}

IntegrationVariant CargoVariant()
{
    // Cargo follows the production invoices outright: a change to their variant changes cargo too.
    return ProductionInvoicesVariant();
}

IntegrationVariant PayrollVariant()
{
    IntegrationVariant v;
    v.fixedBatch = QStringLiteral("FL");
    v.numberAtPosting = NumberAtPosting::AlwaysNext;
    // Switching the joint test off also drops the refusal of a zero total. differenceTestAlone
    // then brings back only the balance test, so the engine gets BalanceTest::Cents with
    // refuseZeroTotal false.
    v.differenceAndZeroTests = false;
    // Its groups balance on their counter accounts; a document that does not is refused all the same.
    v.differenceTestAlone = true;
    v.sequence = SequenceRule::RunningCount;
    v.historyLayout = journal::HistoryLayout::FirstPartTrimmed;
    v.marksSources = true; // the month's link
    v.messageAfterPosting = true;
    return v;
}

IntegrationVariant BpeVariant()
{
    IntegrationVariant v;
    v.numberAtPosting = NumberAtPosting::RefuseTaken;
    v.takenMessage = QStringLiteral("Documento Contábil já existe !");
    v.differenceAndZeroTests = false;
    v.differenceTestAlone = true;
    v.historyLayout = journal::HistoryLayout::FirstPartTrimmed;
    // The one variant that carries the row's counterpart into the journal line; PostPreview leaves
    // it unset for the others.
    v.counterpart = true;
    v.marksSources = true; // the links of the period's days
    v.messageAfterPosting = true;
    return v;
}

journal::PostingOptions ToPostingOptions(const IntegrationVariant& v)
{
    journal::PostingOptions o;
    // The "or" binds tighter than the conditional operator, so either flag alone selects Cents.
    o.balanceTest =
        v.differenceAndZeroTests || v.differenceTestAlone ? journal::BalanceTest::Cents : journal::BalanceTest::None;
    o.refuseZeroTotal = v.differenceAndZeroTests;
    o.checkPeriod = v.checkPeriod || v.checkPeriodAtPosting;
    o.validateAccounts = true;
    o.numberPolicy = numberPolicyOf(v.numberAtPosting);
    o.numberScope = v.postingScope;
    o.takenMessage = v.takenMessage;
    o.writeLastNumber = true;
    o.historyLayout = v.historyLayout;
    return o;
}

namespace {

// The statement names no columns, so the values must keep the table's order: seven for the journal
// document, then ten for the source. A column added to the table needs a value here as well.
void insertLink(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {d.company,
            d.branch,
            d.year,
            d.month,
            d.number,
            sqlDate(d.date),
            d.batch,
            k.table,
            k.company,
            k.warehouse,
            k.type,
            k.supplier,
            k.document,
            sqlDate(k.date),
            k.bank,
            k.financialAccount,
            k.instalment});
}

// Read after a refused write of the posting, inside its transaction.
QString sourceTakenMessage(Connection& c, const SourceKey& k)
{
    // Links hold NULL where SQLite was given a null text; the key of the links table reads it as empty.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // COALESCE on the columns and text() on the parameters bring null and empty to one value on
    // both sides; a plain "=" never matches NULL.
    QString sql = QStringLiteral("SELECT CTB_DOC, CTB_DAT, CTB_LOT, CTB_FIL FROM CTBDOCUM_INTEGRADOS WHERE TABELAS = ? "
                                 "AND COALESCE(T_EMP, '') = ? AND COALESCE(T_ALM, '') = ? AND COALESCE(T_TIP, '') = ? "
                                 "AND COALESCE(T_FOR, '') = ? AND COALESCE(T_DOC, '') = ? AND COALESCE(T_BAN, '') = ? "
                                 "AND COALESCE(T_CON, '') = ? AND COALESCE(T_PAR, 0) = ? AND ");
    QVariantList params {k.table,
                         text(k.company),
                         text(k.warehouse),
                         text(k.type),
                         text(k.supplier),
                         text(k.document),
                         text(k.bank),
                         text(k.financialAccount),
                         k.instalment};
    // A source without a date needs its own clause, since comparing T_DAT with a null parameter
    // finds no row.
    if (k.date.isValid()) {
        sql += QStringLiteral("T_DAT = ?");
        params.append(sqlDate(k.date));
    } else {
        sql += QStringLiteral("T_DAT IS NULL");
    }
    Query q = c.query(sql, params);
    // A flag can be set without a link that names the document; the general message then stands
    // in.
    if (!q.next())
        return kSourceTakenMeanwhile;
    // The four texts go in with one arg call, which replaces the placeholders in a single pass, so
    // a "%" inside a number or batch is not taken for a placeholder.
    return QStringLiteral("Movimento já integrado no documento Nº %1 de %2 (lote %3, filial %4). Nada foi gravado: "
                          "para integrá-lo de novo, exclua antes esse documento; se outra estação o gravou agora, "
                          "limpe a tela e repita a pesquisa.")
        .arg(q.text(0).trimmed(),
             q.date(1).toString(QStringLiteral("dd/MM/yyyy")),
             q.text(2).trimmed(),
             q.text(3).trimmed());
}

} // namespace

// The table's key decides, not a query beforehand, so two desks cannot both pass a check and then
// both write. Only a duplicate key means a taken source; other database errors are rethrown
// unchanged.
void InsertSourceLink(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    try {
        insertLink(c, k, d);
    } catch (const EZSQLException& e) {
        if (e.kind() != DatabaseErrorKind::DuplicateKey)
            throw;
        throw SourceTakenError(sourceTakenMessage(c, k));
    }
}

// The count of changed rows is the test, so sql must ask for the old flag value in its WHERE, as
// MarkCashMovement does with M_INTEG = 'N'. Without it a second posting would match the row again
// and pass. The key serves only the message.
void SetPendingFlag(Connection& c, const QString& sql, const QVariantList& params, const SourceKey& k)
{
    if (c.exec(sql, params) == 0)
        throw SourceTakenError(sourceTakenMessage(c, k));
}

// The flag goes first: a movement already at "S" changes no row and throws before a link is tried.
// Both writes depend on the caller's transaction to be undone together.
void MarkCashMovement(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    SetPendingFlag(c,
                   QStringLiteral("UPDATE CPGCAIXA SET M_INTEG = 'S' WHERE M_EMP = ? AND M_DAT = ? AND M_BAN = ? AND "
                                  "M_CON = ? AND M_DOC = ? AND M_PAR = ? AND M_INTEG = 'N'"),
                   {k.company, sqlDate(k.date), k.bank, k.financialAccount, k.document, k.instalment},
                   k);
    InsertSourceLink(c, k, d);
}

// Year and month come from the document's date, so the same number in another month does not
// count. If number 15 is stored for the 3rd in batch "01", a preview of 15 for the 10th in batch
// "02" exists under NumberOnly but not under WithDateAndBatch.
bool PreviewDocumentExists(Connection& c, const PreviewDocument& d, ExistenceKey key)
{
    if (key == ExistenceKey::NumberOnly)
        return c
            .query(QStringLiteral("SELECT D_DOC FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND "
                                  "D_MES = ? AND D_DOC = ?"),
                   {d.company, d.branch, d.date.year(), d.date.month(), d.number})
            .next();
    return c
        .query(QStringLiteral("SELECT D_DOC FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND D_MES = ? "
                              "AND D_DAT = ? AND D_DOC = ? AND D_LOT = ?"),
               {d.company, d.branch, d.date.year(), d.date.month(), sqlDate(d.date), d.number, d.batch})
        .next();
}

journal::PostingResult PostPreview(Connection& c,
                                   const PreviewDocument& document,
                                   const QList<PreviewRow>& rows,
                                   const IntegrationVariant& variant,
                                   const SourceMarker& marker,
                                   const RowWriter& rowWriter)
{
    journal::PostingRequest request;
    request.company = document.company;
    request.branch = document.branch;
    request.date = document.date;
    request.number = document.number;
    request.batch = document.batch;
    request.plan = document.plan;
    request.classifierMask = document.classifierMask;
    QList<int> rowOfLine;
    for (int i = 0; i < rows.size(); ++i) {
        const PreviewRow& row = rows[i];
        if (!row.posted())
            continue;
        journal::PostingLine line;
        line.account = row.account.trimmed();
        // posted() lets through only "D" and "C", so whatever is not "D" here is a credit.
        line.side = row.side == QLatin1String("D") ? journal::Side::Debit : journal::Side::Credit;
        line.amount = row.amount;
        line.history = row.history.left(180);
        line.costCentre = row.costCentre.trimmed();
        line.classifier = row.classifier.trimmed();
        if (variant.counterpart)
            line.counterpart = row.counterpart.trimmed();
        // The size is read before the line is appended, hence the + 1. With rows 0 and 2 posted,
        // RowIndex gives 1 and 3, RunningCount 1 and 2.
        line.sequence = variant.sequence == SequenceRule::RowIndex ? i + 1 : int(request.lines.size()) + 1;
        request.lines.append(line);
        rowOfLine.append(i);
    }

    journal::PostingOptions options = ToPostingOptions(variant);
    QSet<QString> marked;
    int lastLine = -1;
    // An omitted marker is an empty std::function, so the variant's flag alone is not enough to
    // call it.
    const bool marks = variant.marksSources && marker;
    if (marks || rowWriter) {
        // Captures by reference, which holds because the engine call that runs it is made below,
        // while these locals still exist.
        options.afterLine = [&](Connection& conn, const journal::PostedLine& posted) {
            // The engine runs the lines again from the first when it retries the transaction.
            if (posted.index <= lastLine)
                marked.clear();
            lastLine = posted.index;
            // Takes the number from the posted line, not from the request: the number policy may
            // have replaced the one typed, and links must name the stored document.
            const LinkedDocument linked {document.company,
                                         document.branch,
                                         document.date.year(),
                                         document.date.month(),
                                         posted.number,
                                         document.date,
                                         document.batch};
            const PreviewRow& row = rows[rowOfLine[posted.index]];
            // The sources first: one another desk took refuses the document before its book rows.
            if (marks) {
                for (const SourceKey& key : row.sources) {
                    const QString identity = sourceIdentity(key);
                    // Several rows can name one source. Marking it again would change no flag or
                    // hit the link's key, and the document would be refused as taken by its own
                    // earlier row.
                    if (marked.contains(identity))
                        continue;
                    marked.insert(identity);
                    marker(conn, key, linked);
                }
            }
            // Not subject to the set of marked sources: it runs for each posted row, even when the
            // row's sources were marked before.
            if (rowWriter)
                rowWriter(conn, row, linked);
        };
    }
    try {
        return journal::PostJournalDocument(c, request, options);
    } catch (const SourceTakenError& e) {
        // Only the message is filled in; the other fields keep their initial values.
        journal::PostingResult refused;
        refused.message = e.message();
        return refused;
    }
}

} // namespace integration
