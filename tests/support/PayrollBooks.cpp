#include "support/PayrollBooks.h"

#include <QStringList>
#include <QVariantList>

namespace testsupport {

namespace {

QVariant money(const char* text)
{
    Currency amount;
    Currency::fromText(QString::fromLatin1(text), amount);
    return sqlMoney(amount);
}

QString flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

void insertPayrollRow(Connection& c,
                      const char* table,
                      const char* employee,
                      const char* month,
                      const char* costCentre,
                      const char* total,
                      const char* incomeTaxBase,
                      const char* socialSecurityBase,
                      const char* socialSecurityExtra,
                      std::initializer_list<std::pair<const char*, const char*>> events,
                      const char* company,
                      const char* year,
                      const char* separateCode)
{
    QString columns = QStringLiteral("F_EMP, F_COD, F_ANO, F_MES, F_CCU, F_TPR, F_BIR, F_BIN, F_BIA");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?");
    QVariantList values {QString::fromLatin1(company),
                         QString::fromLatin1(employee),
                         QString::fromLatin1(year),
                         QString::fromLatin1(month),
                         QString::fromLatin1(costCentre),
                         money(total),
                         money(incomeTaxBase),
                         money(socialSecurityBase),
                         money(socialSecurityExtra)};
    if (*separateCode) {
        columns += QStringLiteral(", F_CDE");
        marks += QStringLiteral(", ?");
        values += QString::fromLatin1(separateCode);
    }
    int slot = 0;
    for (const auto& [code, amount] : events) {
        ++slot;
        const QString n = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
        columns += QStringLiteral(", F_CV") + n + QStringLiteral(", F_VL") + n;
        marks += QStringLiteral(", ?, ?");
        values += {QString::fromLatin1(code), money(amount)};
    }
    // The table name is one of the tests' own literals.
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), columns, marks), values);
}

void insertPayrollCostCentre(Connection& c, const QString& code, const QString& description, const QString& group)
{
    c.exec(QStringLiteral("INSERT INTO FOLCCUST (C_CO, C_DE, C_CL) VALUES (?, ?, ?)"), {code, description, group});
}

void insertPayrollEventAccount(Connection& c, const PayrollEventAccountRow& row)
{
    c.exec(QStringLiteral("INSERT INTO FOLASSOC_EVENTOS (A_EMP, A_PCO, A_EVE, A_CCU, A_CON) VALUES (?, ?, ?, ?, ?)"),
           {row.company, row.plan, row.event, row.group, row.account});
}

void insertPayrollPostingParameters(Connection& c, const PayrollPostingRow& row)
{
    QVariantList values {row.company, row.plan};
    for (const QString& history : row.histories)
        values.append(history);
    for (const QString& account : row.counterAccounts)
        values.append(account);
    values << flag(row.aggregate) << flag(row.vacation) << flag(row.separate);
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    c.exec(QStringLiteral("INSERT INTO FOLASSOC_CTB VALUES (%1)").arg(marks.join(QStringLiteral(", "))), values);
}

} // namespace testsupport
