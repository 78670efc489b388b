#include "registers/ChartPlans.h"

#include <QStringList>

namespace registers {

std::optional<ChartPlan> FindChartPlan(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from CTBPLANO NOHOLDLOCK where PC_CO=?"), {code});
    if (!q.next())
        return std::nullopt;
    return ChartPlan {q.text(QStringLiteral("PC_CO")), q.text(QStringLiteral("PC_DE"))};
}

void InsertChartPlan(Connection& c, const ChartPlan& plan)
{
    c.exec(QStringLiteral("Insert into CTBPLANO VALUES(?,?)"), {plan.code, plan.description});
}

void UpdateChartPlan(Connection& c, const ChartPlan& plan)
{
    c.exec(QStringLiteral("Update CTBPLANO SET PC_DE=? Where PC_CO=?"), {plan.description, plan.code});
}

void DeleteChartPlan(Connection& c, const QString& code)
{
    c.exec(QStringLiteral("Delete from CTBPLANO where PC_CO=?"), {code});
}

ChartPlanUse FindChartPlanUse(Connection& c, const QString& code)
{
    ChartPlanUse use;
    use.companies = c.scalar(QStringLiteral("Select COUNT(*) from CTBEMPR2 where E_PCO=?"), {code}).toInt();
    use.fiscalYears = c.scalar(QStringLiteral("Select COUNT(*) from CTBEXERC where E_PCO=?"), {code}).toInt();
    use.accounts = c.scalar(QStringLiteral("Select COUNT(*) from CTBCONTA where C_PC=?"), {code}).toInt();
    return use;
}

QString ChartPlanInUseMessage(const QString& code, const ChartPlanUse& use)
{
    QStringList users;
    if (use.companies > 0)
        users.append(QString::number(use.companies) + QStringLiteral(" empresa(s)"));
    if (use.fiscalYears > 0)
        users.append(QString::number(use.fiscalYears) + QStringLiteral(" exercício(s) contábil(eis)"));
    if (use.accounts > 0)
        users.append(QString::number(use.accounts) + QStringLiteral(" conta(s)"));
    return QStringLiteral("Plano de Contas ") + code + QStringLiteral(" utilizado por ") +
        users.join(QStringLiteral(", ")) + QStringLiteral(".\r\nExclusão não permitida.");
}

} // namespace registers
