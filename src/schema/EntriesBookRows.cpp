#include "schema/EntriesBookRows.h"

#include "platform/Currency.h"

#include <QCryptographicHash>
#include <QStringList>

namespace schema {

namespace {

const QStringList kTextColumns = {QStringLiteral("E_EMP"),
                                  QStringLiteral("E_ESP"),
                                  QStringLiteral("E_SER"),
                                  QStringLiteral("E_NUM"),
                                  QStringLiteral("E_FOR"),
                                  QStringLiteral("E_EST"),
                                  QStringLiteral("E_CON"),
                                  QStringLiteral("E_FIS"),
                                  QStringLiteral("E_OBS"),
                                  QStringLiteral("E_DOC"),
                                  QStringLiteral("E_SIT"),
                                  QStringLiteral("E_FIL")};
const QStringList kNumberColumns = {QStringLiteral("E_VAL"),
                                    QStringLiteral("E_BDC"),
                                    QStringLiteral("E_ALI"),
                                    QStringLiteral("E_IMC"),
                                    QStringLiteral("E_ION"),
                                    QStringLiteral("E_OUT"),
                                    QStringLiteral("E_ANO"),
                                    QStringLiteral("E_MES"),
                                    QStringLiteral("E_REB"),
                                    QStringLiteral("I_BDC"),
                                    QStringLiteral("I_ALI"),
                                    QStringLiteral("I_IMC"),
                                    QStringLiteral("I_ION"),
                                    QStringLiteral("I_OUT"),
                                    QStringLiteral("I_REB")};

const QString kKeyCondition = QStringLiteral("E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?");

QVariantList keyValues(const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    return {company, sqlDate(date), supplier, number};
}

// The rows of the condition over CTBENTRA B with their claim, their key's row count and item count.
// The condition is one of this file's fixed texts.
QList<EntriesBookRow> rowsWhere(Connection& c, const QString& condition, const QVariantList& values)
{
    Query q =
        c.query(QStringLiteral("SELECT B.*, C.E_DAT AS C_DAT, C.E_DOC AS C_DOC, C.E_FIL AS C_FIL, C.E_SIG AS C_SIG, "
                               "(SELECT COUNT(*) FROM CTBENTRA O WHERE O.E_EMP=B.E_EMP AND O.E_DAT=B.E_DAT AND "
                               "O.E_FOR=B.E_FOR AND O.E_NUM=B.E_NUM) AS N_ROWS, (SELECT COUNT(*) FROM CTBENTRA_ITEM X "
                               "WHERE X.X_EMP=B.E_EMP AND X.X_DAT=B.E_DAT AND X.X_FOR=B.E_FOR AND X.X_NUM=B.E_NUM) AS "
                               "N_ITEMS FROM CTBENTRA B LEFT JOIN CTBENTRA_INTEGRADAS C ON C.E_EMP=B.E_EMP AND "
                               "C.E_FOR=B.E_FOR AND C.E_NUM=B.E_NUM WHERE ") +
                    condition,
                values);
    QList<EntriesBookRow> rows;
    while (q.next()) {
        EntriesBookRow r;
        r.date = q.date(QStringLiteral("E_DAT"));
        r.supplier = q.text(QStringLiteral("E_FOR"));
        r.number = q.text(QStringLiteral("E_NUM"));
        r.journalNumber = q.text(QStringLiteral("E_DOC")).trimmed();
        r.branch = q.text(QStringLiteral("E_FIL")).trimmed();
        r.claimed = !q.isNull(QStringLiteral("C_DAT")) && q.date(QStringLiteral("C_DAT")) == r.date &&
            q.text(QStringLiteral("C_DOC")).trimmed() == r.journalNumber &&
            q.text(QStringLiteral("C_FIL")).trimmed() == r.branch;
        const QString signature = q.text(QStringLiteral("C_SIG")).trimmed();
        r.items = static_cast<int>(q.integer(QStringLiteral("N_ITEMS")));
        r.own = r.claimed && !signature.isEmpty() && signature == EntriesBookRowSignature(q) &&
            q.integer(QStringLiteral("N_ROWS")) == 1 && r.items == 0;
        rows.append(r);
    }
    return rows;
}

} // namespace

QString EntriesBookRowSignature(const Query& row)
{
    QStringList parts;
    for (const QString& column : kTextColumns)
        parts << row.text(column).trimmed();
    parts << row.date(QStringLiteral("E_DAT")).toString(Qt::ISODate);
    for (const QString& column : kNumberColumns)
        parts << QString::number(row.money(column).raw());
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

void SignIntegratedEntry(Connection& c,
                         const QString& company,
                         const QDate& date,
                         const QString& supplier,
                         const QString& number,
                         const QString& journalNumber)
{
    Query q = c.query(QStringLiteral("SELECT * FROM CTBENTRA WHERE ") + kKeyCondition + QStringLiteral(" AND E_DOC=?"),
                      keyValues(company, date, supplier, number) + QVariantList {journalNumber});
    QString signature;
    int rows = 0;
    while (q.next()) {
        signature = EntriesBookRowSignature(q);
        ++rows;
    }
    if (rows != 1)
        return;
    c.exec(QStringLiteral("UPDATE CTBENTRA_INTEGRADAS SET E_SIG=? WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND "
                          "E_DAT=? AND E_DOC=?"),
           {signature, company, supplier, number, sqlDate(date), journalNumber});
}

void ReleaseIntegratedEntry(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    c.exec(QStringLiteral("UPDATE CTBENTRA_INTEGRADAS SET E_SIG=NULL WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND "
                          "E_DAT=?"),
           {company, supplier, number, sqlDate(date)});
}

QList<EntriesBookRow>
EntriesBookRowsOfInvoice(Connection& c, const QString& company, const QString& supplier, const QString& number)
{
    return rowsWhere(c,
                     QStringLiteral("B.E_EMP=? AND B.E_FOR=? AND B.E_NUM=?"),
                     {company, supplier, number.leftJustified(10, QLatin1Char(' '), true)});
}

QList<EntriesBookRow> EntriesBookRowsOfDocument(
    Connection& c, const QString& company, int year, int month, const QString& journalNumber, const QString& branch)
{
    return rowsWhere(c,
                     QStringLiteral("B.E_EMP=? AND B.E_ANO=? AND B.E_MES=? AND B.E_DOC=? AND B.E_FIL=?"),
                     {company, year, month, journalNumber, branch});
}

void LockEntriesBookKey(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    c.exec(QStringLiteral("UPDATE CTBENTRA SET E_DOC=E_DOC WHERE ") + kKeyCondition,
           keyValues(company, date, supplier, number));
}

int DeleteOwnEntriesBookRow(Connection& c, const QString& company, const EntriesBookRow& row)
{
    const QVariantList key = keyValues(company, row.date, row.supplier, row.number);
    const int deleted =
        c.exec(QStringLiteral("DELETE FROM CTBENTRA WHERE ") + kKeyCondition + QStringLiteral(" AND E_DOC=?"),
               key + QVariantList {row.journalNumber});
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?"), key);
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=? AND "
                          "E_DOC=?"),
           {company, row.supplier, row.number, sqlDate(row.date), row.journalNumber});
    return deleted;
}

void SignPostingClaimsOfOldDatabase(Connection& c)
{
    struct Claim
    {
        QString company, supplier, number, journalNumber;
        QDate date;
    };
    QList<Claim> claims;
    {
        Query q = c.query(QStringLiteral(
            "SELECT C.E_EMP, C.E_FOR, C.E_NUM, C.E_DAT, C.E_DOC FROM CTBENTRA_INTEGRADAS C WHERE C.E_SIG IS NULL AND "
            "C.E_DOC <> '000' AND NOT EXISTS (SELECT 1 FROM CTBENTRA_ITEM X WHERE X.X_EMP=C.E_EMP AND "
            "X.X_DAT=C.E_DAT AND X.X_FOR=C.E_FOR AND X.X_NUM=C.E_NUM) AND EXISTS (SELECT 1 FROM CTBENTRA B WHERE "
            "B.E_EMP=C.E_EMP AND B.E_DAT=C.E_DAT AND B.E_FOR=C.E_FOR AND B.E_NUM=C.E_NUM AND B.E_DOC=C.E_DOC AND "
            "COALESCE(B.E_OBS, '') = '' AND B.E_SIT = 'N' AND B.E_BDC = 0 AND B.E_ION = 0 AND B.E_REB = 0 AND "
            "B.I_BDC = 0 AND B.I_ALI = 0 AND B.I_IMC = 0 AND B.I_ION = 0 AND B.I_OUT = 0 AND B.I_REB = 0)"));
        while (q.next())
            claims.append({q.text(0), q.text(1), q.text(2), q.text(4).trimmed(), q.date(3)});
    }
    for (const Claim& claim : claims)
        SignIntegratedEntry(c, claim.company, claim.date, claim.supplier, claim.number, claim.journalNumber);
}

} // namespace schema
