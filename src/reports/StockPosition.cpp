/*
 * Reads the month closing of the stock tables summed per account, and lists the month's entry
 * documents per account by way of the work table CTBANALITICO_TEMP. For the listing, an
 * AnalyticEntriesRun supplies the key, RebuildAnalyticEntries replaces the rows under that key,
 * and AnalyticEntryRows reads them back. The run object has to live until the reading is done,
 * because finish() or its destructor deletes the rows. AT_RUN is what keeps the rows of runs with
 * different keys apart in the shared table.
 */
#include "reports/StockPosition.h"

#include "registers/Balances.h"

#include <QSet>
#include <QUuid>

namespace reports {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// The key of a work row within one run.
QString workRowKey(const QString& account, const QString& supplier, const QString& document)
{
    // The separator keeps the parts apart: without it account "12" with supplier "3" and account
    // "1" with supplier "23" would give the same key.
    return account + QChar(0x1f) + supplier + QChar(0x1f) + document;
}

void deleteRunRows(Connection& c, const QString& key)
{
    Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM CTBANALITICO_TEMP WHERE AT_RUN = ?"), {key});
    t.commit();
}

} // namespace

StockPeriod stockPeriod(int month, int year)
{
    StockPeriod p;
    p.first = QDate(year, month, 1);
    // The helper works on dates as text, so the first day goes out and the last day comes back in
    // the same pattern; a text in another shape would leave an invalid date.
    p.last = QDate::fromString(registers::LastDayOfMonth(p.first.toString(DateFormat)), DateFormat);
    return p;
}

QList<Warehouse> Warehouses(Connection& c)
{
    QList<Warehouse> out;
    Query q = c.query(QStringLiteral("SELECT A_CO, A_NO FROM ESTALMOX ORDER BY A_CO"));
    while (q.next())
        out.append({q.text(0), q.text(1)});
    return out;
}

QString StockPositionRefusal(Connection& c,
                             const QList<StockCutoff>& cutoffs,
                             const QString& company,
                             const StockPeriod& period)
{
    // A closing row of one warehouse is enough here: neither the company nor a chosen warehouse
    // takes part in the question.
    const QVariant closed =
        c.scalar(QStringLiteral("SELECT EF_ALM FROM ESTFECHAMENTO WHERE EF_DAT = ?"), {sqlDate(period.last)});
    if (!closed.isValid())
        return QStringLiteral("Não localizei Encerramento de Mês no Módulo de Estoque em ") +
            period.last.toString(DateFormat);
    // Cut-offs compare by month, not by day: one of 15/03/2024 counts as 01/03/2024, so March 2024
    // is accepted and February refused.
    for (const StockCutoff& cutoff : cutoffs) {
        if (cutoff.company == company && period.first < QDate(cutoff.month.year(), cutoff.month.month(), 1))
            return QStringLiteral("Não há movimentação nesse período.");
    }
    return {};
}

void StockPositionRow::add(const StockPositionRow& o)
{
    // Account and description stay as they are, so a total row keeps its own labels while it
    // gathers amounts.
    opening += o.opening;
    entryQuantity += o.entryQuantity;
    entryValue += o.entryValue;
    exitQuantity += o.exitQuantity;
    exitValue += o.exitValue;
}

std::vector<StockPositionRow>
StockPositionRows(Connection& c, const QString& plan, const QString& warehouse, const QDate& lastDay)
{
    QString sql = QStringLiteral("SELECT C_CO, C_DE, SUM(EF_SFI), SUM(EF_ENT_QTD), SUM(EF_ENT_VLR), SUM(EF_SAI_QTD), "
                                 "SUM(EF_SAI_VLR) FROM ESTFECHAMENTO, ESTGCONT, CTBCONTA WHERE ");
    QVariantList values;
    // Placeholders are filled by position: the warehouse condition stands first in the statement,
    // so its value must be appended before the date and the plan.
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral("EF_ALM = ? AND ");
        values.append(warehouse);
    }
    // Several ESTGCONT rows may carry the same GC_C1; the grouping folds their closings into one
    // row of that account.
    sql += QStringLiteral("EF_DAT = ? AND GC_CO = EF_GCO AND C_PC = ? AND C_CO = GC_C1 GROUP BY C_CO, C_DE ORDER BY "
                          "C_CO, C_DE");
    values.append(sqlDate(lastDay));
    values.append(plan);
    std::vector<StockPositionRow> out;
    Query q = c.query(sql, values);
    while (q.next())
        out.push_back({q.text(0), q.text(1), q.money(2), q.money(3), q.money(4), q.money(5), q.money(6)});
    return out;
}

AnalyticEntriesRun::AnalyticEntriesRun(Connection& connection)
    : m_connection(connection)
    , m_key(QUuid::createUuid().toString(QUuid::Id128))
{
}

AnalyticEntriesRun::~AnalyticEntriesRun()
{
    if (m_finished)
        return;
    // Reached when the run failed: the error that ended it is what the user must see, so a
    // failure of this clean-up is not raised over it.
    try {
        // deleteRunRows begins a transaction of its own, so the clean-up is tried only while the
        // connection has none open.
        if (!m_connection.inTransaction())
            deleteRunRows(m_connection, m_key);
    } catch (const std::exception&) {
    }
}

void AnalyticEntriesRun::finish()
{
    deleteRunRows(m_connection, m_key);
    // Set only after the delete went through: if it throws, the flag stays false and the
    // destructor tries once more.
    m_finished = true;
}

int RebuildAnalyticEntries(Connection& c,
                           const AnalyticEntriesRun& run,
                           const AnalyticEntriesParams& p,
                           const AnalyticEntriesProgress& progress)
{
    // Lets the same run be rebuilt without doubling its rows. This delete is committed before the
    // documents are read.
    deleteRunRows(c, run.key());

    struct Document
    {
        QString supplier;
        QString number;
        QDate issued;
        QDate entered;
    };
    QList<Document> documents;
    {
        QString sql = QStringLiteral("SELECT D_FOR, D_DOC, D_EMI, D_ENT FROM ESTENTRA, ESTFORNE, ESTFORNE_ASSOC WHERE "
                                     "D_EMP = ?");
        QVariantList values {p.company};
        if (!p.warehouse.isEmpty()) {
            sql += QStringLiteral(" AND D_ALM = ?");
            values.append(p.warehouse);
        }
        // The association join returns a document once per matching row of its supplier; the
        // repeats are dropped further down through the stored set.
        sql += QStringLiteral(" AND D_ENT >= ? AND D_ENT <= ? AND F_CO = D_FOR AND FA_EMP = ? AND FA_FOR = F_CO ORDER "
                              "BY D_EMP, D_ALM, D_TIP, D_FOR, D_ENT, D_DOC");
        values << sqlDate(p.period.first) << sqlDate(p.period.last) << p.associationCompany;
        Query q = c.query(sql, values);
        while (q.next())
            documents.append({q.text(0), q.text(1), q.date(2), q.date(3)});
    }
    // The total counts documents as the query returned them, repeats included, so the last call of
    // advanced reaches the same number.
    if (progress.started)
        progress.started(int(documents.size()));

    struct WorkRow
    {
        QString account;
        // Points into documents, which is complete before the first work row is made; appending to
        // that list later could move its elements and leave this dangling.
        const Document* document;
        Currency value;
        int accounts;
    };
    QList<WorkRow> rows;
    QSet<QString> stored;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document& d = documents[i];
        // The document number is brought to exactly ten characters for the comparison with M_DOC:
        // "4711" gains six blanks, and a longer number is cut.
        Query q =
            c.query(QStringLiteral("SELECT GC_C1, SUM(M_QTD * M_VAL) FROM ESTMOVIM, ESTMATER, ESTGCONT WHERE "
                                   "M_EMP = ? AND M_DAT = ? AND M_FOR = ? AND M_DOC = ? AND M_CO = M_MAT AND "
                                   "GC_CO = M_GC GROUP BY GC_C1"),
                    {p.company, sqlDate(d.entered), d.supplier, d.number.leftJustified(10, QLatin1Char(' '), true)});
        QList<WorkRow> ofDocument;
        while (q.next())
            ofDocument.append({q.text(0), &d, q.money(1), 0});
        for (WorkRow& r : ofDocument) {
            // A document whose items fall in three accounts gives three rows, each with 3 here.
            // The count is known only once the query has been read to its end.
            r.accounts = int(ofDocument.size());
            // The same document again, through another association row of its supplier.
            if (stored.contains(workRowKey(r.account, d.supplier, d.number)))
                continue;
            stored.insert(workRowKey(r.account, d.supplier, d.number));
            rows.append(r);
        }
        if (progress.advanced)
            progress.advanced(int(i) + 1);
    }

    Transaction t(c);
    // The statement names no columns, so the nine values must keep the order of the table's own
    // columns, with the run key last.
    for (const WorkRow& r : rows)
        c.exec(QStringLiteral("INSERT INTO CTBANALITICO_TEMP VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {p.company,
                r.account,
                r.document->supplier,
                r.document->number,
                sqlDate(r.document->issued),
                sqlDate(r.document->entered),
                sqlMoney(r.value),
                r.accounts,
                run.key()});
    t.commit();
    return int(rows.size());
}

std::vector<AnalyticEntryRow>
AnalyticEntryRows(Connection& c, const QString& runKey, const QString& accountFrom, const QString& accountTo)
{
    QString sql = QStringLiteral("SELECT AT_EMP, AT_CON, AT_FOR, F_NO, AT_DOC, AT_EMI, AT_ENT, AT_VLR, AT_NUM FROM "
                                 "CTBANALITICO_TEMP, ESTFORNE WHERE F_CO = AT_FOR AND AT_RUN = ?");
    QVariantList values {runKey};
    // Both bounds are inclusive and independent of each other; an empty one leaves its side of the
    // range open.
    if (!accountFrom.isEmpty()) {
        sql += QStringLiteral(" AND AT_CON >= ?");
        values.append(accountFrom);
    }
    if (!accountTo.isEmpty()) {
        sql += QStringLiteral(" AND AT_CON <= ?");
        values.append(accountTo);
    }
    sql += QStringLiteral(" ORDER BY AT_EMP, AT_CON, AT_ENT, AT_FOR, AT_DOC");
    std::vector<AnalyticEntryRow> out;
    Query q = c.query(sql, values);
    while (q.next())
        out.push_back({q.text(0),
                       q.text(1),
                       q.text(2),
                       q.text(3),
                       q.text(4).trimmed(),
                       q.date(5),
                       q.date(6),
                       q.money(7),
                       int(q.value(8).toLongLong())});
    return out;
}

} // namespace reports
