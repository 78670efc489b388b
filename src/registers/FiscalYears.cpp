#include "registers/FiscalYears.h"

#include "registers/Balances.h"

#include <stdexcept>

namespace registers {

namespace {

QDate calendarDate(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw std::invalid_argument("not a calendar date: " + text.toStdString());
    return d;
}

void setYearStatus(Connection& c, const QString& company, int year, const QString& status)
{
    c.exec(QStringLiteral("UPDATE CTBEXERC SET E_SIT=? WHERE E_EMP=? AND E_ANO=?"), {status, company, year});
}

} // namespace

std::array<MonthDates, 12> ComputeYearMonths(const QString& firstDate)
{
    std::array<MonthDates, 12> months;
    QString first = firstDate;
    for (int n = 0; n < 12; ++n) {
        months[n] = {first, LastDayOfMonth(first)};
        if (n < 11)
            first = FirstDayOfNextMonth(first);
    }
    return months;
}

bool YearEndMatchesMonths(const std::array<MonthDates, 12>& months, const QString& lastDate)
{
    return months[11].last == lastDate;
}

void CreateFiscalYear(Connection& c, const NewFiscalYear& y)
{
    // Every date is checked before the first statement, so that a bad one never starts a write.
    std::array<std::pair<QDate, QDate>, 12> dates;
    for (int n = 0; n < 12; ++n)
        dates[n] = {calendarDate(y.months[n].first), calendarDate(y.months[n].last)};

    Transaction tx(c);
    c.exec(
        QStringLiteral("INSERT INTO CTBEXERC (E_EMP, E_ANO, E_DATI, E_DATF, E_SIT, E_PCO) VALUES (?, ?, ?, ?, ?, ?)"),
        {y.company, y.year, sqlDate(y.first), sqlDate(y.last), QStringLiteral("AB"), y.plan});
    for (int n = 0; n < 12; ++n) {
        c.exec(QStringLiteral(
                   "INSERT INTO CTBMESCO (M_EMP, M_ANO, M_MES, M_DATI, M_DATF, M_SIT) VALUES (?, ?, ?, ?, ?, ?)"),
               {y.company, y.year, n + 1, sqlDate(dates[n].first), sqlDate(dates[n].second), QStringLiteral("FE")});
    }
    tx.commit();
}

QList<AccountingMonth> FiscalYearMonths(Connection& c, const QString& company, int year)
{
    QList<AccountingMonth> months;
    Query q = c.query(QStringLiteral("Select * from CTBMESCO WHERE M_EMP=? AND M_ANO=? ORDER BY M_EMP,M_ANO,M_MES"),
                      {company, year});
    while (q.next()) {
        months.append({year,
                       static_cast<int>(q.integer(QStringLiteral("M_MES"))),
                       q.date(QStringLiteral("M_DATI")),
                       q.date(QStringLiteral("M_DATF")),
                       q.text(QStringLiteral("M_SIT"))});
    }
    return months;
}

CloseYearResult CloseFiscalYear(Connection& c, const QString& company, int year)
{
    Transaction tx(c);
    const QList<AccountingMonth> months = FiscalYearMonths(c, company, year);
    int closed = 0;
    for (const AccountingMonth& m : months) {
        if (StatusText(m.status) == QLatin1String("FECHADO"))
            ++closed;
    }
    if (closed < 12)
        return CloseYearResult::MonthNotClosed;
    setYearStatus(c, company, year, QStringLiteral("FE"));
    tx.commit();
    return CloseYearResult::Closed;
}

void ReopenFiscalYear(Connection& c, const QString& company, int year)
{
    Transaction tx(c);
    setYearStatus(c, company, year, QStringLiteral("AB"));
    tx.commit();
}

} // namespace registers
