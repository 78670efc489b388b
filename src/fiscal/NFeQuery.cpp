/*
 * Reads a company's stored documents back from the three CTBNF tables: a date range gives the
 * headers, and a header's NF_CHAVE then selects its product and ICMS rows.
 */
#include "fiscal/NFeQuery.h"

#include "platform/Connection.h"

namespace fiscal {

namespace {

// Column names become upper case, so callers look values up as "NF_NUM" whatever case the database
// reports; no rows give an empty list.
QList<StoredRow> rowsOf(Query q)
{
    QList<StoredRow> rows;
    while (q.next()) {
        StoredRow row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fieldName(i).toUpper(), q.value(i));
        rows.append(row);
    }
    return rows;
}

} // namespace

// Both dates are included, so from equal to to selects one day; documents of the same date have no
// fixed order.
QList<StoredRow> ImportedNFeList(Connection& connection, const QString& company, const QDate& from, const QDate& to)
{
    return rowsOf(connection.query(QStringLiteral("SELECT * FROM CTBNF WHERE NF_EMP=? AND NF_EMISSAO>=? AND "
                                                  "NF_EMISSAO<=? ORDER BY NF_EMP,NF_EMISSAO"),
                                   {company, sqlDate(from), sqlDate(to)}));
}

// Empty for a CT-e, which has no product rows.
QList<StoredRow> ImportedNFeProducts(Connection& connection, const QString& company, const QString& key)
{
    return rowsOf(connection.query(QStringLiteral("SELECT * FROM CTBNF_PRODUTOS WHERE NFP_EMP=? AND NFP_CHAVE=? "
                                                  "ORDER BY NFP_EMP,NFP_CHAVE,NFP_SEQ"),
                                   {company, key}));
}

QList<StoredRow> ImportedNFeIcms(Connection& connection, const QString& company, const QString& key)
{
    return rowsOf(connection.query(QStringLiteral("SELECT * FROM CTBNF_ICMS WHERE NFI_EMP=? AND NFI_CHAVE=? "
                                                  "ORDER BY NFI_EMP,NFI_CHAVE,NFI_SEQ"),
                                   {company, key}));
}

} // namespace fiscal
