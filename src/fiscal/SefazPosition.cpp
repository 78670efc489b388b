/*
 * Reads a company's NSU position and NF-e rows from the database and turns a row's stored status
 * into what the report shows for it. The two reading functions need a connection; SefazStatusOf
 * works on the row's texts alone. SefazRows does not drop superseded rows itself: its caller
 * compares N_STA with N_STA_TOP.
 */
#include "fiscal/SefazPosition.h"

#include "platform/Connection.h"

namespace fiscal {

const std::array<QString, SefazStatusLines> SefazLineTexts = {
    QStringLiteral("Em aberto"),
    QStringLiteral("Manifestada - Material Recebido"),
    QStringLiteral("Manifestada - Aguardando Material"),
    QStringLiteral("Não Reconhecida"),
    QStringLiteral("DANFE"),
    QStringLiteral("DANFE - Integrada"),
    QStringLiteral("Cancelada"),
};

SefazNsu ReadSefazNsu(Connection& connection, const QString& company)
{
    SefazNsu nsu;
    // The values are taken by position from SELECT *, so the table's column order matters: the
    // maximum comes before the last NSU.
    Query q = connection.query(QStringLiteral("SELECT * FROM CTBNSU WHERE N_EMP=?"), {company});
    if (!q.next() || q.text(0).isEmpty())
        return nsu;
    nsu.found = true;
    nsu.maximum = q.value(1).toLongLong();
    nsu.last = q.value(2).toLongLong();
    nsu.date = q.date(3);
    nsu.time = q.text(4);
    return nsu;
}

SefazStatus SefazStatusOf(const QString& status, const QString& integration)
{
    const QString s = status.trimmed();
    if (s == QLatin1String("4")) {
        const QString che = integration.trimmed();
        if (che == QLatin1String("1"))
            return {5, SefazLineTexts[5], true, 5};
        if (che == QLatin1String("0"))
            return {4, SefazLineTexts[4], false, 4};
        return {-1, QString(), false, 4};
    }
    static const QString others[] = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < 4; ++i) {
        if (s == others[i])
            return {i, SefazLineTexts[size_t(i)], false, i};
    }
    if (s == QLatin1String("5"))
        return {6, SefazLineTexts[6], false, 6};
    return {};
}

Query SefazRows(Connection& connection, const QString& company, const QDate& from, const QDate& to)
{
    // NOHOLDLOCK is the alias of the outer table here. The inner SELECT has no date limit: a key
    // with "0" inside the period and "4" after it comes back with N_STA_TOP "4".
    return connection.query(
        QStringLiteral("SELECT NOHOLDLOCK.N_EMP, NOHOLDLOCK.N_CHE, NOHOLDLOCK.N_CHA, NOHOLDLOCK.N_NSU, "
                       "NOHOLDLOCK.N_STA, NOHOLDLOCK.N_NOM, NOHOLDLOCK.N_DEM, NOHOLDLOCK.N_VLR, "
                       "(SELECT MAX(T.N_STA) FROM CTBNFe T WHERE T.N_EMP=NOHOLDLOCK.N_EMP AND "
                       "T.N_CHA=NOHOLDLOCK.N_CHA) AS N_STA_TOP "
                       "FROM CTBNFe NOHOLDLOCK WHERE NOHOLDLOCK.N_EMP=? AND NOHOLDLOCK.N_DEM>=? AND "
                       "NOHOLDLOCK.N_DEM<=? ORDER BY NOHOLDLOCK.N_EMP,NOHOLDLOCK.N_DEM,NOHOLDLOCK.N_NSU"),
        {company, sqlDate(from), sqlDate(to)});
}

} // namespace fiscal
