#pragma once

#include <QDate>
#include <QString>

#include <array>

class Connection;
class Query;

// The NF-e addressed to the company as the tax authority's download left them in CTBNFe and
// CTBNSU; read only.
namespace fiscal {

// The company's NSU position (CTBNSU, read by column position); found is false without a row.
struct SefazNsu
{
    bool found = false;
    qint64 last = 0;
    qint64 maximum = 0;
    QDate date;
    QString time;
    bool operator==(const SefazNsu&) const = default;
};
SefazNsu ReadSefazNsu(Connection& connection, const QString& company);

// The status boxes and summary lines, in order: "Em aberto", the three manifestations, DANFE awaiting
// integration, integrated DANFE, cancelled.
inline constexpr int SefazStatusLines = 7;
extern const std::array<QString, SefazStatusLines> SefazLineTexts;

// What a row's status (N_STA, with N_CHE for "4") means for the report: the box that selects it
// (-1: printed whatever is ticked), its printed text (blank when the status has none), whether it is
// an integrated DANFE (bold, with the mark), and its summary line (-1: counted nowhere).
struct SefazStatus
{
    int box = -1;
    QString text;
    bool integrated = false;
    int line = -1;
    bool operator==(const SefazStatus&) const = default;
};
SefazStatus SefazStatusOf(const QString& status, const QString& integration);

// The rows of the period by emission date and NSU, each with the highest status of its key over all
// of the company's rows (N_STA_TOP); a row prints only when its own status is that one.
Query SefazRows(Connection& connection, const QString& company, const QDate& from, const QDate& to);

} // namespace fiscal
