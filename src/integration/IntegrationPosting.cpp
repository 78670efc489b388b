#include "integration/IntegrationPosting.h"

#include <QSet>

namespace integration {

namespace {

// Grid integrations: payables and stock invoices mark their sources and look the number up again.
IntegrationVariant gridVariant()
{
    return IntegrationVariant();
}

// The production and cargo forms: typed batch, no period check at the date exit, the engine's at
// posting.
IntegrationVariant productionVariant()
{
    IntegrationVariant v;
    v.checkPeriod = false;
    v.checkPeriodAtPosting = true;
    v.differenceSign = DifferenceSign::Signed;
    return v;
}

journal::NumberPolicy numberPolicyOf(NumberAtPosting n)
{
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
    return journal::NumberPolicy::RefuseTaken;
}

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
    v.proposalScope = journal::NumberScope::AllBranches;
    v.numberAtPosting = NumberAtPosting::AlwaysNext;
    v.postingScope = journal::NumberScope::AllBranches;
    return v;
}

IntegrationVariant CargoVariant()
{
    return ProductionInvoicesVariant();
}

IntegrationVariant PayrollVariant()
{
    IntegrationVariant v;
    v.fixedBatch = QStringLiteral("FL");
    v.numberAtPosting = NumberAtPosting::AlwaysNext;
    v.differenceAndZeroTests = false;
    v.sequence = SequenceRule::RunningCount;
    v.historyLayout = journal::HistoryLayout::FirstPartTrimmed;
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
    v.counterpart = true;
    v.messageAfterPosting = true;
    return v;
}

journal::PostingOptions ToPostingOptions(const IntegrationVariant& v)
{
    journal::PostingOptions o;
    o.balanceTest = v.differenceAndZeroTests || v.differenceTestAlone ? journal::BalanceTest::WholeUnits
                                                                      : journal::BalanceTest::None;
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

void InsertSourceLink(Connection& c, const SourceKey& k, const LinkedDocument& d)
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

void MarkCashMovement(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    c.exec(QStringLiteral("UPDATE CPGCAIXA SET M_INTEG = 'S' WHERE M_EMP = ? AND M_DAT = ? AND M_BAN = ? AND "
                          "M_CON = ? AND M_DOC = ? AND M_PAR = ?"),
           {k.company, sqlDate(k.date), k.bank, k.financialAccount, k.document, k.instalment});
    InsertSourceLink(c, k, d);
}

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
        line.side = row.side == QLatin1String("D") ? journal::Side::Debit : journal::Side::Credit;
        line.amount = row.amount;
        line.history = row.history.left(180);
        line.costCentre = row.costCentre.trimmed();
        line.classifier = row.classifier.trimmed();
        if (variant.counterpart)
            line.counterpart = row.counterpart.trimmed();
        line.sequence = variant.sequence == SequenceRule::RowIndex ? i + 1 : int(request.lines.size()) + 1;
        request.lines.append(line);
        rowOfLine.append(i);
    }

    journal::PostingOptions options = ToPostingOptions(variant);
    QSet<QString> marked;
    int lastLine = -1;
    const bool marks = variant.marksSources && marker;
    if (marks || rowWriter) {
        options.afterLine = [&](Connection& conn, const journal::PostedLine& posted) {
            // The engine runs the lines again from the first when it retries the transaction.
            if (posted.index <= lastLine)
                marked.clear();
            lastLine = posted.index;
            const LinkedDocument linked {document.company,
                                         document.branch,
                                         document.date.year(),
                                         document.date.month(),
                                         posted.number,
                                         document.date,
                                         document.batch};
            const PreviewRow& row = rows[rowOfLine[posted.index]];
            if (rowWriter)
                rowWriter(conn, row, linked);
            if (!marks)
                return;
            for (const SourceKey& key : row.sources) {
                const QString identity = sourceIdentity(key);
                if (marked.contains(identity))
                    continue;
                marked.insert(identity);
                marker(conn, key, linked);
            }
        };
    }
    return journal::PostJournalDocument(c, request, options);
}

} // namespace integration
