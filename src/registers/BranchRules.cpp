#include "registers/BranchRules.h"

namespace registers {

namespace {

LookupRow rowOf(const Query& q)
{
    LookupRow row;
    for (int i = 0; i < q.fieldCount(); ++i)
        row.insert(q.fieldName(i).toUpper(), q.text(i));
    return row;
}

} // namespace

QVariantList BranchValues(const BranchRecord& b)
{
    return {b.company,
            b.code,
            b.name,
            b.street,
            b.district,
            b.city,
            b.cep,
            b.state,
            b.ddd,
            b.phone,
            b.fax,
            b.mobile,
            sqlDate(b.registrationDate),
            b.registrationNumber,
            b.cnpj,
            b.ie};
}

QList<LookupRow> ListCompanies(Connection& c)
{
    QList<LookupRow> rows;
    Query q = c.query(QStringLiteral("select E_CO,E_NO,E_CGC,E_PCO from CTBEMPR2 NOHOLDLOCK ORDER BY E_CO"));
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

QList<LookupRow> ListBranches(Connection& c, const QString& company)
{
    QList<LookupRow> rows;
    Query q =
        c.query(QStringLiteral("select * from CTBFILIAL NOHOLDLOCK WHERE F_EMP=? ORDER BY F_EMP,F_COD"), {company});
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

std::optional<BranchRecord> LoadBranch(Connection& c, const QString& company, const QString& code)
{
    Query q = c.query(QStringLiteral("select * from CTBFILIAL NOHOLDLOCK WHERE F_EMP=? AND F_COD=?"), {company, code});
    if (!q.next())
        return std::nullopt;
    // Read by position: the order of the row is the table's.
    return BranchRecord {q.text(0),
                         q.text(1),
                         q.text(2),
                         q.text(3),
                         q.text(4),
                         q.text(5),
                         q.text(6),
                         q.text(7),
                         q.text(8),
                         q.text(9),
                         q.text(10),
                         q.text(11),
                         q.date(12),
                         q.text(13),
                         q.text(14),
                         q.text(15)};
}

void InsertBranch(Connection& c, const BranchRecord& b)
{
    c.exec(QStringLiteral("INSERT INTO CTBFILIAL VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), BranchValues(b));
}

void UpdateBranch(Connection& c, const BranchRecord& b)
{
    QVariantList values = BranchValues(b);
    const QVariant company = values.takeFirst();
    const QVariant code = values.takeFirst();
    values << company << code;
    c.exec(QStringLiteral("UPDATE CTBFILIAL SET F_NOM=?,F_LOG=?,F_BAI=?,F_CID=?,F_CEP=?,F_EST=?,F_DDD=?,F_TEL=?,"
                          "F_FAX=?,F_CEL=?,F_FUN=?,F_REG=?,F_CGC=?,F_IES=? WHERE F_EMP=? AND F_COD=?"),
           values);
}

void DeleteBranch(Connection& c, const QString& company, const QString& code)
{
    c.exec(QStringLiteral("DELETE FROM CTBFILIAL WHERE F_EMP=? AND F_COD=?"), {company, code});
}

QStringList BranchRemains(Connection& c, const QString& company, const QString& code)
{
    QStringList remains;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_EMP=? AND D_FIL=?"), {company, code})
            .toLongLong() > 0)
        remains << QStringLiteral("documentos");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_EMP=? AND S_FIL=?"), {company, code})
            .toLongLong() > 0)
        remains << QStringLiteral("saldos");
    return remains;
}

QString BranchRemainsMessage(const QStringList& remains)
{
    return QStringLiteral("Exclusão não permitida: a filial ainda possui %1.").arg(remains.join(QStringLiteral(", ")));
}

} // namespace registers
