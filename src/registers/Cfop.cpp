#include "registers/Cfop.h"

namespace registers {

CfopLists ListCfopsByDirection(Connection& c)
{
    CfopLists lists;
    Query q = c.query(QStringLiteral("Select * from PRONATUR NOHOLDLOCK ORDER BY N_COD"));
    while (q.next()) {
        const QString item = q.text(QStringLiteral("N_COD")) + QLatin1Char(' ') + q.text(QStringLiteral("N_DES"));
        const QString direction = q.text(QStringLiteral("N_COM"));
        if (direction == QLatin1String("E"))
            lists.entries.append(item);
        else if (direction == QLatin1String("S"))
            lists.exits.append(item);
    }
    return lists;
}

std::optional<CfopRecord> FindCfop(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from PRONATUR NOHOLDLOCK where N_COD=?"), {code});
    if (!q.next())
        return std::nullopt;
    return CfopRecord {q.text(QStringLiteral("N_COD")),
                       q.text(QStringLiteral("N_DES")),
                       q.text(QStringLiteral("N_COM")),
                       q.text(QStringLiteral("N_ICMS")) == QLatin1String("S"),
                       q.text(QStringLiteral("N_DEPARA")).trimmed()};
}

void UpdateCfop(Connection& c, const CfopRecord& r)
{
    c.exec(QStringLiteral("UPDATE PRONATUR SET N_DES=?,N_COM=?,N_DEPARA=?,N_ICMS=? WHERE N_COD=?"),
           {r.description, r.direction, r.equivalent, r.icms ? QStringLiteral("S") : QStringLiteral("N"), r.code});
}

} // namespace registers
