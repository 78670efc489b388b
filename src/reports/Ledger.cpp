#include "reports/Ledger.h"

#include "frame/Generic.h"
#include "platform/ComparedText.h"
#include "platform/QueryReadAhead.h"
#include "platform/ReadSnapshot.h"

#include <optional>
#include <utility>

namespace reports {

namespace {

const QString Dashes(128, QLatin1Char('-'));
const QString HistoryIndent(15, QLatin1Char(' '));

// " AND S_FIL=?" unless consolidated, with its value; the same for the lines' branch column.
void branchCondition(const LedgerScope& scope, const char* column, QString& sql, QVariantList& params)
{
    if (scope.consolidated)
        return;
    sql += QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral("=?");
    params.append(scope.branch);
}

// "Select * from CTBSALD2" of the scope's rows of a year, of one account or of all.
LedgerStatement balanceRowsStatement(const LedgerScope& scope, int year, const std::optional<QString>& account)
{
    LedgerStatement st {QStringLiteral("Select * from CTBSALD2 NOHOLDLOCK WHERE S_EMP=?"), {scope.company}};
    branchCondition(scope, "S_FIL", st.sql, st.params);
    st.sql += QStringLiteral(" AND S_ANO=?");
    st.params.append(year);
    if (account) {
        st.sql += QStringLiteral(" AND S_CON=?");
        st.params.append(*account);
    }
    return st;
}

// The balance rows through the month before start's month, per account.
void addBalanceRows(Connection& c,
                    const LedgerScope& scope,
                    const QDate& start,
                    const std::optional<QString>& account,
                    QHash<QString, Currency>& out)
{
    const LedgerStatement st = balanceRowsStatement(scope, start.year(), account);
    Query q = c.query(st.sql, st.params);
    while (q.next())
        out[comparedText(q.text(QStringLiteral("S_CON")))] +=
            registers::AccountBalanceThroughMonth(registers::balanceRowFromQuery(q), start.month() - 1);
}

// The lines from the first of start's month to the day before start, per account.
void addLinesBefore(Connection& c,
                    const LedgerScope& scope,
                    const QDate& start,
                    const std::optional<QString>& account,
                    QHash<QString, Currency>& out)
{
    if (start.day() == 1)
        return;
    QString sql = QStringLiteral("Select L_CON, L_D_C, SUM(L_VAL) from CTBLANC2 NOHOLDLOCK WHERE L_EMP=?");
    QVariantList params {scope.company};
    branchCondition(scope, "L_FIL", sql, params);
    sql += QStringLiteral(" AND L_ANO=?");
    params.append(start.year());
    if (account) {
        sql += QStringLiteral(" AND L_CON=?");
        params.append(*account);
    }
    sql += QStringLiteral(" AND L_DAT>=? AND L_DAT<=? GROUP BY L_CON, L_D_C");
    params.append(sqlDate(QDate(start.year(), start.month(), 1)));
    params.append(sqlDate(start.addDays(-1)));
    Query q = c.query(sql, params);
    while (q.next()) {
        const Currency sum = q.money(2);
        Currency& balance = out[comparedText(q.text(0))];
        if (q.text(1) == QLatin1String("1"))
            balance += sum;
        else
            balance -= sum;
    }
}

QHash<QString, Currency>
openingBalances(Connection& c, const LedgerScope& scope, const QDate& start, const std::optional<QString>& account)
{
    QHash<QString, Currency> out;
    addBalanceRows(c, scope, start, account, out);
    addLinesBefore(c, scope, start, account, out);
    return out;
}

struct TextLine
{
    QDate date;
    QString document;
    bool debit = false;
    Currency amount;
    QString history;
    QString history2;
    QString history3;
};

// A line of the text ledger as the reading thread hands it over, with its account.
struct LedgerTextRow
{
    QString code; // as the database compares it
    QString classifier;
    QString description;
    TextLine line;
};

// The columns of LedgerLinesStatement, in its order.
enum LedgerColumn {
    Code,
    Classifier,
    Description,
    Branch,
    Date,
    Document,
    Counterpart,
    History,
    History2,
    History3,
    Side,
    Amount
};

struct AccountBlock
{
    QString code;
    QString classifier;
    QString description;
    QList<TextLine> lines;
};

QString money12(Currency amount)
{
    return FormatMoneyGrouped(amount, 12);
}

QString totalLine(const QString& caption, Currency debits, Currency credits, Currency closing)
{
    return PadRightCut(caption, 90) + money12(debits) + QLatin1Char(' ') + money12(credits) + QLatin1Char(' ') +
        money12(closing);
}

// Writes one account's block, as the text ledger lays it out.
class LedgerTextRun
{
public:
    LedgerTextRun(TextReportWriter& writer, const LedgerTextOptions& options)
        : m_writer(writer)
        , m_options(options)
    {
    }

    void account(const AccountBlock& block, Currency opening)
    {
        QDate day;
        bool first = true;
        for (const TextLine& line : block.lines) {
            if (m_writer.pageIsFull())
                m_writer.newPage();
            if (first) {
                first = false;
                if (m_printed) {
                    m_writer.writeLine(
                        totalLine(QStringLiteral("               TOTAL DESTA CONTA"), m_debits, m_credits, closing()),
                        1);
                    m_writer.writeLine(QStringLiteral(" "), 1);
                    m_writer.writeLine(Dashes, 1);
                }
                m_printed = true;
                m_opening = opening;
                m_debits = Currency();
                m_credits = Currency();
                day = line.date;
                m_writer.writeLine(QStringLiteral("Conta: ") + block.code + QStringLiteral("  ") +
                                       PadRightCut(block.classifier, 14) + QStringLiteral("  ") +
                                       PadRightCut(block.description, 40) + QString(8, QLatin1Char(' ')) +
                                       money12(opening),
                                   1);
                // The account line and its dashes count as three lines.
                m_writer.writeLine(Dashes, 2);
            } else if (line.date != day && m_options.dailyBalance) {
                day = line.date;
                m_writer.writeLine(PadRightCut(QStringLiteral("               Saldo Ate esta Data"), 116) +
                                   money12(closing()));
            }
            entry(line);
        }
    }

    // The closing "TOTAL:" with the figures of the last account printed, and the blank line.
    void finish()
    {
        m_writer.writeLine(totalLine(QStringLiteral("               TOTAL:"), m_debits, m_credits, closing()), 1);
        m_writer.writeLine(QStringLiteral(" "), 1);
    }

private:
    Currency closing() const { return m_opening + m_debits - m_credits; }

    void entry(const TextLine& line)
    {
        const QString document =
            m_options.showDocument ? PadRightCut(line.document, 3) + QLatin1Char(' ') : QString(4, QLatin1Char(' '));
        const QString amount = line.debit ? money12(line.amount) : QString(13, QLatin1Char(' ')) + money12(line.amount);
        m_writer.writeLine(line.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + document +
                           PadRightCut(line.history, 60) + HistoryIndent + amount);
        if (!line.history2.trimmed().isEmpty())
            m_writer.writeLine(HistoryIndent + line.history2);
        if (!line.history3.trimmed().isEmpty())
            m_writer.writeLine(HistoryIndent + line.history3);
        if (line.debit)
            m_debits += line.amount;
        else
            m_credits += line.amount;
    }

    TextReportWriter& m_writer;
    const LedgerTextOptions& m_options;
    bool m_printed = false;
    Currency m_opening;
    Currency m_debits;
    Currency m_credits;
};

} // namespace

registers::BalanceRow LedgerBalanceRow(Connection& c, const LedgerScope& scope, int year, const QString& account)
{
    const LedgerStatement st = balanceRowsStatement(scope, year, account);
    registers::BalanceRow sum;
    Query q = c.query(st.sql, st.params);
    while (q.next())
        sum += registers::balanceRowFromQuery(q);
    return sum;
}

Currency LedgerOpeningBalance(Connection& c, const LedgerScope& scope, const QString& account, const QDate& start)
{
    return openingBalances(c, scope, start, account).value(comparedText(account));
}

QHash<QString, Currency> LedgerOpeningBalances(Connection& c, const LedgerScope& scope, const QDate& start)
{
    return openingBalances(c, scope, start, std::nullopt);
}

QHash<QString, Currency> LedgerOpeningBalances(ReadSnapshot& snapshot, const LedgerScope& scope, const QDate& start)
{
    using Openings = QHash<QString, Currency>;
    // One item, read whole as the reading thread opens its read.
    QueryReadAhead<Openings> read(snapshot, [&scope, &start](Connection& on) {
        auto openings = std::make_shared<Openings>(openingBalances(on, scope, start, std::nullopt));
        return QueryReadAhead<Openings>::Reader([openings, given = false](Openings& out) mutable {
            if (given)
                return false;
            out = std::exchange(*openings, {});
            given = true;
            return true;
        });
    });
    Openings out;
    read.next(out);
    return out;
}

QString ledgerRangeBound(const QString& typed, LedgerOrder order)
{
    const QString t = typed.trimmed();
    if (order == LedgerOrder::ByClassifier && (t == QLatin1String(". .  .  .") || t == QLatin1String(". . .  .  .")))
        return QString();
    return t;
}

LedgerStatement LedgerLinesStatement(const LedgerSelection& s)
{
    LedgerStatement st;
    // The columns the ledgers print and group by, not every column of both tables: each one left
    // out is work saved on every line of the year. The lines are the outer table of the join, as in
    // the journal (an outer join that keeps only the lines with an account), so that they are walked
    // in their index's order where the order is the account code, not sorted first.
    st.sql = QStringLiteral("Select L_CON,C_CL,C_DE,L_FIL,L_DAT,L_DOC,L_PAR,L_HIS,L_HIS2,L_HIS3,L_D_C,L_VAL"
                            " from CTBLANC2 LEFT JOIN CTBCONTA NOHOLDLOCK ON C_PC=? AND C_CO=L_CON WHERE L_EMP=?");
    st.params.append(s.plan);
    st.params.append(s.scope.company);
    branchCondition(s.scope, "L_FIL", st.sql, st.params);
    st.sql += QStringLiteral(" AND L_ANO=?");
    st.params.append(s.start.year());
    const QString column = s.order == LedgerOrder::ByAccount ? QStringLiteral("L_CON") : QStringLiteral("C_CL");
    if (!s.from.isEmpty()) {
        st.sql += QStringLiteral(" AND ") + column + QStringLiteral(">=?");
        st.params.append(s.from);
    }
    if (!s.to.isEmpty()) {
        st.sql += QStringLiteral(" AND ") + column + QStringLiteral("<=?");
        st.params.append(s.to);
    }
    st.sql += QStringLiteral(" AND L_DAT>=? AND L_DAT<=? AND C_CO IS NOT NULL");
    st.params.append(sqlDate(s.start));
    st.params.append(sqlDate(s.end));
    if (s.analyticOnly) {
        st.sql += QStringLiteral(" AND C_LA=?");
        st.params.append(QStringLiteral("0"));
    }
    // Within a day the lines follow their documents (the whole company's, their branches), so that
    // every run lists them alike. The year is one, and one branch's lines have one branch, so that
    // putting them before the account orders nothing differently; there they let the ledger read its
    // lines as they lie in their index (CTBLANC2_03 for the whole company, CTBLANC2_05 for a branch),
    // unsorted.
    st.sql += s.scope.consolidated
        ? QStringLiteral(" ORDER BY L_EMP,L_ANO,") + column + QStringLiteral(",L_DAT,L_FIL,L_DOC,L_SEQ")
        : QStringLiteral(" ORDER BY L_EMP,L_ANO,L_FIL,") + column + QStringLiteral(",L_DAT,L_DOC,L_SEQ");
    return st;
}

QStringList LedgerPageHeader(const TextReportParams& params, const LedgerTextOptions& options, int page)
{
    const QString columns = options.showDocument
        ? QStringLiteral("DATA       DOC HISTORICO                                                         ANTERIOR   "
                         "    DEBITO      CREDITO        FINAL")
        : QStringLiteral("DATA           HISTORICO                                                         ANTERIOR   "
                         "    DEBITO      CREDITO        FINAL");
    return {
        params.printerCodes,
        PadRightCut(params.companyName, 40) + QString(72, QLatin1Char(' ')) + QStringLiteral("VALMORA SOFTWARE"),
        QStringLiteral("CONTABILIDADE") + QString(105, QLatin1Char(' ')) +
            params.today.toString(QStringLiteral("dd/MM/yyyy")),
        PadRightCut(options.title, 50) + QStringLiteral("         PERIODO DE: ") + options.periodFrom +
            QStringLiteral(" a ") + options.periodTo + QStringLiteral("                          Pag ") +
            QString::number(page).rightJustified(4, QLatin1Char('0')),
        columns,
        Dashes,
    };
}

QString WriteLedgerText(Connection& c,
                        const TextReportParams& params,
                        const LedgerTextOptions& options,
                        const std::function<void(int page)>& pageStarted)
{
    LedgerSelection selection = options.selection;
    selection.analyticOnly = true;
    // The openings and the lines of one state of the database; the openings are read first, before
    // the lines' read-ahead takes the snapshot's connection.
    ReadSnapshot snapshot(c);
    const QHash<QString, Currency> openings = LedgerOpeningBalances(snapshot, selection.scope, selection.start);

    TextReportLayout layout;
    layout.extension = QStringLiteral(".010");
    layout.header = [&params, &options](int page) { return LedgerPageHeader(params, options, page); };
    layout.linesBeforeDetail = 6;
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    TextReportWriter writer(params, layout);
    writer.pageStarted = pageStarted;
    writer.begin(options.firstPage);
    LedgerTextRun run(writer, options);

    // An account's lines are gathered before its block is written, so that its final balance is
    // known when "Somente contas com Saldo Final" asks for it.
    AccountBlock block;
    const auto flush = [&] {
        if (block.lines.isEmpty())
            return;
        const Currency opening = openings.value(block.code);
        Currency closing = opening;
        for (const TextLine& l : block.lines)
            closing += l.debit ? l.amount : -l.amount;
        if (!options.onlyNonZeroFinal || !closing.isZero())
            run.account(block, opening);
        block.lines.clear();
    };
    const LedgerStatement st = LedgerLinesStatement(selection);
    QueryReadAhead<LedgerTextRow> rows(snapshot, [&st](Connection& on) {
        auto q = std::make_shared<Query>(on.query(st.sql, st.params));
        return QueryReadAhead<LedgerTextRow>::Reader([q](LedgerTextRow& r) {
            if (!q->next())
                return false;
            r.code = comparedText(q->text(Code));
            r.classifier = q->text(Classifier);
            r.description = q->text(Description);
            r.line = {q->date(Date),
                      q->text(Document),
                      q->text(Side) == QLatin1String("1"),
                      q->money(Amount),
                      q->text(History),
                      q->text(History2),
                      q->text(History3)};
            return true;
        });
    });
    LedgerTextRow row;
    while (rows.next(row)) {
        // "1101" and "1101 " are one account to the database, which sorts their lines together.
        if (row.code != block.code || block.lines.isEmpty()) {
            flush();
            block.code = row.code;
            block.classifier = row.classifier;
            block.description = row.description;
        }
        block.lines.append(std::move(row.line));
    }
    flush();
    run.finish();
    writer.finish();
    return writer.path();
}

} // namespace reports
