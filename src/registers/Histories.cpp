#include "registers/Histories.h"

namespace registers {

std::optional<History> FindHistory(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from CTBHISTO NOHOLDLOCK WHERE H_CO=?"), {code});
    if (!q.next())
        return std::nullopt;
    return History {q.text(QStringLiteral("H_CO")),
                    q.text(QStringLiteral("H_DE")),
                    q.text(QStringLiteral("H_CP")),
                    q.text(QStringLiteral("H_DE2"))};
}

void InsertHistory(Connection& c, const History& h)
{
    c.exec(QStringLiteral("Insert into CTBHISTO VALUES(?,?,?,?)"), {h.code, h.debitText, h.complement, h.creditText});
}

void UpdateHistory(Connection& c, const History& h)
{
    c.exec(QStringLiteral("Update CTBHISTO SET H_DE=?, H_DE2=?, H_CP=? WHERE H_CO=?"),
           {h.debitText, h.creditText, h.complement, h.code});
}

void DeleteHistory(Connection& c, const QString& code)
{
    c.exec(QStringLiteral("Delete from CTBHISTO WHERE H_CO=?"), {code});
}

} // namespace registers
