/*
 * Turns one month's payroll rows into balanced lines per group, and turns such lines into journal
 * rows or work-table rows. BuildPayrollGroups matches the source rows with the event-account map,
 * places each amount through targetLine, then adds descriptions, totals and balancing lines;
 * problems are logged and do not stop it. Posting and printing take the lines as the caller hands
 * them back and rebuild nothing. No state is kept between calls, so PayrollMonthKey must get the
 * same request as the build.
 */
#include "integration/PayrollIntegration.h"

#include "frame/Generic.h"

#include <algorithm>

namespace integration {

namespace {

constexpr int kSlots = 40;
constexpr int kHistoryWidth = 60;
constexpr int kAccountWidth = 5;
const QString kDebitSide = QStringLiteral("D");
const QString kCreditSide = QStringLiteral("C");

// Slot m (1 to 40) of a payroll row, counting the joined row's columns from 0.
constexpr int slotCodePosition(int slot)
{
    // Slots lie three columns apart: slot 1 has its code at 18 and its amount at 20, slot 40 at
    // 135 and 137.
    return 3 * slot + 15;
}
constexpr int slotAmountPosition(int slot)
{
    return 3 * slot + 17;
}

struct PayrollEvent
{
    QString code;
    Currency amount;
};

struct PayrollSourceRow
{
    QString employee;    // F_COD
    QString costCentre;  // C_CO
    QString group;       // C_CL as stored: only an exact letter has a group
    QString ownAccounts; // F_CDE
    QList<PayrollEvent> events;
};

// The account of each event per group, the rows in the order they were read.
struct EventAccounts
{
    QString event;
    std::array<QString, kPayrollGroupCount> accounts;
};

// Compares the exact text, so "a", "A " and an empty value all give -1; callers must test for that
// before using the result as an index.
int groupOfLetter(const QString& letter)
{
    for (int g = 0; g < kPayrollGroupCount; ++g)
        if (letter == PayrollGroupLetter(g))
            return g;
    return -1;
}

// Gathers the rows into one entry per event, with a place for each group's account. A group
// without a row stays empty; if an event and group occur twice, the row read last wins.
QList<EventAccounts> readEventAccounts(Connection& c, const QString& company, const QString& plan)
{
    QList<EventAccounts> map;
    Query q = c.query(QStringLiteral("SELECT A_EVE, A_CCU, A_CON FROM FOLASSOC_EVENTOS WHERE A_EMP = ? AND A_PCO = ? "
                                     "ORDER BY A_EMP, A_PCO, A_EVE, A_CCU"),
                      {company, plan});
    while (q.next()) {
        const QString event = q.text(0);
        auto it = std::find_if(map.begin(), map.end(), [&](const EventAccounts& e) { return e.event == event; });
        if (it == map.end()) {
            map.append({event, {}});
            // The append can move the list's storage, so the iterator is taken again.
            it = map.end() - 1;
        }
        const int group = groupOfLetter(q.text(1).trimmed());
        if (group >= 0)
            it->accounts[group] = q.text(2);
    }
    return map;
}

// Empty both for an unknown event and for one without an account in this group. The group must be
// a valid index.
QString accountOfEvent(const QList<EventAccounts>& map, const QString& code, int group)
{
    for (const EventAccounts& e : map)
        if (e.event == code)
            return e.accounts[group].left(kAccountWidth);
    return {};
}

QString yearText(const PayrollBuildRequest& r)
{
    return QStringLiteral("%1").arg(r.competence.year(), 4, 10, QLatin1Char('0'));
}

// The 13th salary ignores the competence month and keeps apart from December's "12"; March gives
// "03".
QString monthText(const PayrollBuildRequest& r)
{
    return r.source == PayrollSource::ThirteenthSalary
        ? QStringLiteral("13")
        : QStringLiteral("%1").arg(r.competence.month(), 2, 10, QLatin1Char('0'));
}

QList<PayrollSourceRow> readSourceRows(Connection& c, const PayrollBuildRequest& r)
{
    QList<PayrollSourceRow> rows;
    if (!r.competence.isValid())
        return rows;
    const QString year = yearText(r);
    const QString month = monthText(r);
    // The table name is one of the three of PayrollSourceTable; the slots are read by position.
    Query q = c.query(QStringLiteral("SELECT * FROM %1,FOLCCUST NOHOLDLOCK WHERE F_EMP = ? AND F_ANO = ? AND "
                                     "F_MES = ? AND C_CO = F_CCU")
                          .arg(PayrollSourceTable(r.source)),
                      {r.payrollCompany, year, month});
    while (q.next()) {
        PayrollSourceRow row;
        row.employee = q.text(QStringLiteral("F_COD"));
        row.costCentre = q.text(QStringLiteral("C_CO"));
        row.group = q.text(QStringLiteral("C_CL"));
        row.ownAccounts = q.text(QStringLiteral("F_CDE"));
        // Slots are read up to the first blank code: with codes in slots 1, 2 and 4, slot 4 is not
        // read. The positions rest on the column order of SELECT *, so naming columns or swapping
        // the two tables would shift them.
        for (int slot = 1; slot <= kSlots; ++slot) {
            const QString code = q.text(slotCodePosition(slot)).trimmed().left(3);
            if (code.isEmpty())
                break;
            row.events.append({code, q.money(slotAmountPosition(slot))});
        }
        rows.append(row);
    }
    return rows;
}

// Codes above "500" in byte order are credits; "500" itself and everything below are debits.
bool isCreditEvent(const QString& code)
{
    // Compared as text, not as a number: "501" and "60" are credits, while "499" and "50" are
    // debits.
    return QString::compare(code, QStringLiteral("500"), Qt::CaseSensitive) > 0;
}

// Orders lines by kind, then debits before credits, then account. After the cut to six characters
// only four of the account count: an ordinary debit on "12345" gets "AA1234", a separate credit
// "CB1234". The balancing key "AB9999" thus falls among the ordinary credits, ahead of the
// separate lines.
QString sortKeyOf(const QString& key, bool credit, const QString& account)
{
    const QString kind = key == QLatin1String(".") ? QStringLiteral("A")
        : key == QLatin1String("R")                ? QStringLiteral("C")
                                                   : QStringLiteral("B");
    return (kind + (credit ? QStringLiteral("B") : QStringLiteral("A")) + account).left(6);
}

// The line an event amount goes to: the first that takes it by the mode, or a new one.
PayrollLine& targetLine(QList<PayrollLine>& lines,
                        bool aggregate,
                        const QString& key,
                        const QString& account,
                        bool credit,
                        const QString& token)
{
    // When aggregating, events 001 and 002 on one account and side share a line with "[001][002]";
    // otherwise each event code has its own line per key. A line already filled on the opposite
    // side is passed over, which keeps debit and credit apart. The reference returned holds only
    // until the list grows again, so the caller must fill the line at once.
    for (PayrollLine& line : lines) {
        if (aggregate) {
            const bool oppositeEmpty = credit ? !line.debit.has_value() : !line.credit.has_value();
            if ((line.key == key && line.account == account && oppositeEmpty) || line.account.isEmpty())
                return line;
        } else if ((line.key == key && line.events.contains(token)) || line.events.isEmpty()) {
            return line;
        }
    }
    lines.append(PayrollLine());
    return lines.last();
}

QString sourceLogPrefix(const PayrollSourceRow& row)
{
    return QStringLiteral("Funcionário: ") + row.employee + QStringLiteral(" -> Centro de Custo ") + row.costCentre;
}

} // namespace

QString PayrollGroupLetter(int group)
{
    return QString(QChar(u'A' + group));
}

PayrollPostingParameters LoadPayrollPostingParameters(Connection& c, const QString& company, const QString& plan)
{
    PayrollPostingParameters p;
    Query q = c.query(QStringLiteral("SELECT * FROM FOLASSOC_CTB WHERE C_EMP = ? AND C_PCO = ?"), {company, plan});
    if (!q.next())
        return p;
    // The column names end in the group's letter: group 0 reads C_HIS_A and C_CON_A.
    for (int g = 0; g < kPayrollGroupCount; ++g) {
        const QString letter = PayrollGroupLetter(g);
        p.histories[g] = q.text(QStringLiteral("C_HIS_") + letter).left(kHistoryWidth);
        p.counterAccounts[g] = q.text(QStringLiteral("C_CON_") + letter).left(kAccountWidth);
    }
    // Each switch is on only for an exact "S"; a blank or any other value leaves it off.
    p.aggregate = q.text(QStringLiteral("C_AGR")) == QLatin1String("S");
    p.vacation = q.text(QStringLiteral("C_FER")) == QLatin1String("S");
    p.separate = q.text(QStringLiteral("C_RES")) == QLatin1String("S");
    return p;
}

std::array<bool, kPayrollGroupCount> PayrollGroupsInUse(Connection& c)
{
    std::array<bool, kPayrollGroupCount> used {};
    Query q = c.query(QStringLiteral("SELECT DISTINCT C_CL FROM FOLCCUST"));
    while (q.next()) {
        const int group = groupOfLetter(q.text(0).trimmed());
        if (group >= 0)
            used[group] = true;
    }
    return used;
}

std::optional<QString> FiscalYearPlan(Connection& c, const QString& company, int year)
{
    Query q = c.query(QStringLiteral("SELECT E_PCO FROM CTBEXERC WHERE E_EMP = ? AND E_ANO = ?"), {company, year});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

// The name becomes part of the SQL text and is not a bound parameter, so it must stay one of these
// fixed names.
QString PayrollSourceTable(PayrollSource source)
{
    switch (source) {
    case PayrollSource::ClosedMonths:
        return QStringLiteral("FOLMOVIM");
    case PayrollSource::CurrentMonth:
        return QStringLiteral("FOLTEMPO");
    case PayrollSource::ThirteenthSalary:
        return QStringLiteral("FOLDECIM");
    }
    return QStringLiteral("FOLMOVIM");
}

QString LookupPayrollAccount(Connection& c, const QString& plan, const QString& account, QStringList& log)
{
    Query q = c.query(QStringLiteral("SELECT C_DE, C_LA FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"), {plan, account});
    if (!q.next()) {
        log.append(QStringLiteral("Conta Contábil ") + account + QStringLiteral(" => Não Encontrada."));
        return {};
    }
    if (q.text(1) != QLatin1String("0"))
        log.append(QStringLiteral("Conta Contábil ") + account + QStringLiteral(" => Não permite Lançamento."));
    return q.text(0);
}

// Works in three passes: amounts onto lines, then totals and descriptions, then balancing lines.
// The last needs complete totals and must itself stay out of them.
PayrollBuild BuildPayrollGroups(Connection& c, const PayrollBuildRequest& r, const PayrollProgress& progress)
{
    PayrollBuild build;
    const PayrollPostingParameters& p = r.parameters;
    const QList<EventAccounts> map = readEventAccounts(c, r.company, r.plan);
    const QList<PayrollSourceRow> rows = readSourceRows(c, r);
    if (progress)
        progress(0, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PayrollSourceRow& row = rows[i];
        if (progress)
            progress(i + 1, int(rows.size()));
        const int group = groupOfLetter(row.group);
        if (group < 0) {
            build.log.append(sourceLogPrefix(row) + QStringLiteral(" => Sem Agrupamento."));
            continue;
        }
        // An F_CDE matters only when separate lines are switched on, and then only by being
        // filled.
        const QString key =
            p.separate && !row.ownAccounts.trimmed().isEmpty() ? QStringLiteral("R") : QStringLiteral(".");
        QList<PayrollLine>& lines = build.groups[group].lines;
        for (const PayrollEvent& event : row.events) {
            const QString account = accountOfEvent(map, event.code, group);
            // The amount reaches neither a line nor the totals; the log entry is its only trace.
            if (account.trimmed().isEmpty()) {
                build.log.append(sourceLogPrefix(row) + QStringLiteral(" -> Evento ") + event.code +
                                 QStringLiteral(" => Não possui Conta Contábil."));
                continue;
            }
            const bool credit = isCreditEvent(event.code);
            // The brackets keep codes apart in the events text: "[10]" is not found inside
            // "[101]", whereas a bare "10" would be.
            const QString token = QLatin1Char('[') + event.code + QLatin1Char(']');
            PayrollLine& line = targetLine(lines, p.aggregate, key, account, credit, token);
            line.key = key;
            line.account = account;
            // A sum of zero still counts as a filled column, since the optional then holds a
            // value.
            std::optional<Currency>& side = credit ? line.credit : line.debit;
            // The cells hold cents: each sum is what the cell's text shows.
            side = (side.value_or(Currency()) + event.amount).roundedToCents();
            line.history = p.histories[group];
            if (!line.events.contains(token))
                line.events += token;
            line.sortKey = sortKeyOf(key, credit, account);
        }
    }

    for (int g = 0; g < kPayrollGroupCount; ++g) {
        PayrollGroup& group = build.groups[g];
        for (PayrollLine& line : group.lines) {
            group.debits += line.debit.value_or(Currency());
            group.credits += line.credit.value_or(Currency());
            if (line.account.isEmpty())
                continue;
            line.description = LookupPayrollAccount(c, r.plan, line.account, build.log);
            line.history = p.histories[g];
        }
    }

    for (int g = 0; g < kPayrollGroupCount; ++g) {
        PayrollGroup& group = build.groups[g];
        // Debits of 1000.00 against credits of 800.00 leave 200.00 to credit on the counter
        // account; the reverse gives a debit of 200.00. A group in balance, or without lines, gets
        // no balancing line.
        const Currency balance = group.debits - group.credits;
        if (balance.isZero())
            continue;
        PayrollLine line;
        line.key = QStringLiteral(".");
        line.account = p.counterAccounts[g];
        if (balance.isNegative())
            line.debit = -balance;
        else
            line.credit = balance;
        line.description = LookupPayrollAccount(c, r.plan, line.account, build.log);
        line.history = p.histories[g];
        line.sortKey = kBalancingSortKey;
        group.lines.append(line);
    }
    return build;
}

QList<PreviewRow> PayrollPostingRows(const PayrollGridRows& grids)
{
    QList<PreviewRow> rows;
    for (const QList<PayrollLine>& lines : grids) {
        if (lines.isEmpty() || lines.first().account.trimmed().isEmpty())
            continue;
        for (const PayrollLine& line : lines) {
            if (line.account.trimmed().isEmpty())
                continue;
            PreviewRow row;
            row.mark = kMarkPosted;
            row.account = line.account.trimmed();
            row.description = line.description;
            // Debit wins when both columns are filled; with neither, the row is a credit of zero.
            row.side = line.debit ? kDebitSide : kCreditSide;
            row.amount = line.debit ? *line.debit : line.credit.value_or(Currency());
            row.history = line.history;
            rows.append(row);
        }
    }
    return rows;
}

// Built from the same texts as the source query: March 2024 gives "2024/03", its 13th salary
// "2024/13".
SourceKey PayrollMonthKey(const PayrollBuildRequest& request)
{
    SourceKey k;
    k.table = QStringLiteral("FOLHA");
    k.company = request.payrollCompany;
    k.document = yearText(request) + QLatin1Char('/') + monthText(request);
    return k;
}

journal::PostingResult PostPayrollDocument(Connection& c,
                                           const PreviewDocument& document,
                                           const PayrollGridRows& grids,
                                           const SourceKey& month)
{
    QList<PreviewRow> rows = PayrollPostingRows(grids);
    // Every row carries the same key, since the whole document stands for one payroll month.
    for (PreviewRow& row : rows)
        row.sources = {month};
    return PostPreview(c, document, rows, PayrollVariant(), InsertSourceLink);
}

void RefillPayrollWorkTable(Connection& c,
                            const QString& company,
                            const QString& user,
                            const PayrollGridRows& grids,
                            const PayrollProgress& progress)
{
    // Deletion and inserts share one commit, so the old rows are not given up before the new ones
    // are complete.
    Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM CTB_TEMP_FOLHA1 WHERE T_EMP = ? AND T_USU = ?"), {company, user});
    for (int g = 0; g < kPayrollGroupCount; ++g) {
        const QList<PayrollLine>& lines = grids[g];
        // Here the first row's key decides, not its account as in PayrollPostingRows: a group
        // whose first row has a key but no account is still written.
        if (!lines.isEmpty() && !lines.first().key.isEmpty()) {
            for (int i = 0; i < lines.size(); ++i) {
                const PayrollLine& line = lines[i];
                if (line.account.trimmed().isEmpty())
                    continue;
                // The sequence counts skipped rows too: with a blank account in row 2, rows 1 and
                // 3 keep the numbers 1 and 3. The values must follow the table's column order, as
                // no columns are named.
                c.exec(QStringLiteral("INSERT INTO CTB_TEMP_FOLHA1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {company,
                        user,
                        QString::number(g + 1),
                        i + 1,
                        line.account,
                        line.description,
                        sqlMoney(line.debit ? *line.debit : line.credit.value_or(Currency())),
                        line.debit ? kDebitSide : kCreditSide,
                        line.history,
                        line.events});
            }
        }
        if (progress)
            progress(g + 1, kPayrollGroupCount);
    }
    t.commit();
}

} // namespace integration
