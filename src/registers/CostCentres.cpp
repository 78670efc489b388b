#include "registers/CostCentres.h"

namespace registers {

std::optional<CostCentre> FindCostCentre(Connection& c, const QString& company, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from CTBCUSTO NOHOLDLOCK where CC_EM=? AND CC_CO=?"), {company, code});
    if (!q.next())
        return std::nullopt;
    return CostCentre {
        q.text(QStringLiteral("CC_EM")), q.text(QStringLiteral("CC_CO")), q.text(QStringLiteral("CC_DE"))};
}

void InsertCostCentre(Connection& c, const CostCentre& centre)
{
    c.exec(QStringLiteral("Insert into CTBCUSTO VALUES(?,?,?)"), {centre.company, centre.code, centre.description});
}

void UpdateCostCentre(Connection& c, const CostCentre& centre)
{
    c.exec(QStringLiteral("Update CTBCUSTO SET CC_DE=? Where CC_EM=? AND CC_CO=?"),
           {centre.description, centre.company, centre.code});
}

void DeleteCostCentre(Connection& c, const QString& company, const QString& code)
{
    // The deletion carries the alias word of the reads where the server takes an alias on the
    // target of a DELETE (Firebird); SQLite and SQL Server refuse it there.
    const QString sql = c.dialect() == Dialect::Firebird
        ? QStringLiteral("Delete from CTBCUSTO NOHOLDLOCK where CC_EM=? AND CC_CO=?")
        : QStringLiteral("Delete from CTBCUSTO where CC_EM=? AND CC_CO=?");
    c.exec(sql, {company, code});
}

int CountCostCentreEntryLines(Connection& c, const QString& company, const QString& code)
{
    return c.scalar(QStringLiteral("Select COUNT(*) from CTBLANC2 where L_EMP=? AND L_CCU=?"), {company, code}).toInt();
}

QString CostCentreInUseMessage(const QString& code, int entryLines)
{
    return QStringLiteral("Centro de Custo ") + code + QStringLiteral(" utilizado em ") + QString::number(entryLines) +
        QStringLiteral(" lançamento(s).\r\nExclusão não permitida.");
}

} // namespace registers
