#include "registers/Periods.h"

namespace registers {

namespace {

std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<FiscalYear> FindFiscalYear(Connection& c, const QString& company, const QString& year)
{
    const std::optional<int> y = number(year);
    if (!y)
        return std::nullopt;
    Query q = c.query(QStringLiteral("Select * from CTBEXERC NOHOLDLOCK WHERE E_EMP=? AND E_ANO=?"), {company, *y});
    if (!q.next())
        return std::nullopt;
    return FiscalYear {*y,
                       q.date(QStringLiteral("E_DATI")),
                       q.date(QStringLiteral("E_DATF")),
                       q.text(QStringLiteral("E_SIT")),
                       q.text(QStringLiteral("E_PCO"))};
}

std::optional<AccountingMonth>
FindAccountingMonth(Connection& c, const QString& company, const QString& year, const QString& month)
{
    const std::optional<int> y = number(year);
    const std::optional<int> m = number(month);
    if (!y || !m)
        return std::nullopt;
    Query q = c.query(QStringLiteral("Select * from CTBMESCO NOHOLDLOCK WHERE M_EMP=? AND M_ANO=? AND M_MES=?"),
                      {company, *y, *m});
    if (!q.next())
        return std::nullopt;
    return AccountingMonth {
        *y, *m, q.date(QStringLiteral("M_DATI")), q.date(QStringLiteral("M_DATF")), q.text(QStringLiteral("M_SIT"))};
}

std::optional<QString> PlanDescription(Connection& c, const QString& plan)
{
    Query q = c.query(QStringLiteral("Select PC_DE from CTBPLANO NOHOLDLOCK WHERE PC_CO=?"), {plan});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

QString StatusText(const QString& status)
{
    return status == QLatin1String("AB") ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
}

} // namespace registers
