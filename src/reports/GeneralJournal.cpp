#include "reports/GeneralJournal.h"

#include "frame/Generic.h"
#include "platform/ComparedText.h"
#include "reports/CarryOverTotals.h"

#include <QHash>

namespace reports {

namespace {

int monthOr(const QString& typed, int whenEmpty)
{
    bool ok = false;
    const int month = typed.trimmed().toInt(&ok);
    return ok ? month : whenEmpty;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The last day of the final month in the fiscal year; 0 for a month no calendar has.
int lastDayOfFinalMonth(const JournalSelection& s)
{
    const QDate first(s.year, s.finalMonth, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

// The columns the journal prints, in this order, not every column of the table: the database hands
// over a year's lines, and each column left out is work saved on every one of them.
const QString LineColumns = QStringLiteral("Select L_FIL,L_MES,L_DAT,L_CON,L_HIS,L_HIS2,L_HIS3,L_PAR,L_D_C,L_VAL");
enum LineColumn { Branch, Month, Date, Account, History, History2, History3, Counterpart, Side, Amount };

// The lines alone, walked in the book's order as their index holds them. The accounts' descriptions
// are read once, before them: looking each line's account up in the database cost Firebird a third
// of the read.
const QString LinesOfBranch = LineColumns +
    QStringLiteral(" FROM CTBLANC2 WHERE L_EMP=? AND L_FIL=? AND L_ANO=? AND L_MES>=? AND L_MES<=?"
                   " ORDER BY L_EMP,L_FIL,L_ANO,L_MES,L_DAT,L_DOC,L_LOT,L_SEQ");
const QString LinesOfCompany = LineColumns +
    QStringLiteral(" FROM CTBLANC2 WHERE L_EMP=? AND L_ANO=? AND L_MES>=? AND L_MES<=?"
                   " ORDER BY L_EMP,L_ANO,L_MES,L_DAT,L_DOC,L_LOT,L_SEQ");
const QString PlanAccounts = QStringLiteral("Select C_CO,C_DE FROM CTBCONTA WHERE C_PC=?");

// Reads the selection's lines on c: only those whose account is in the plan, as a join on the
// account's code gives them.
QueryReadAhead<JournalLine>::Reader readLines(Connection& c, const JournalSelection& s)
{
    auto descriptions = std::make_shared<QHash<QString, QString>>();
    Query accounts = c.query(PlanAccounts, {s.plan});
    while (accounts.next())
        descriptions->insert(comparedText(accounts.text(0)), accounts.text(1));
    const JournalStatement st = JournalLinesStatement(s);
    auto q = std::make_shared<Query>(c.query(st.sql, st.params));
    return [q, descriptions](JournalLine& l) {
        for (;;) {
            if (!q->next())
                return false;
            const QString account = q->text(Account);
            const auto found = descriptions->constFind(comparedText(account));
            if (found == descriptions->cend() || (account.isEmpty() && q->value(Account).isNull()))
                continue;
            l.branch = q->text(Branch);
            l.month = int(q->integer(Month));
            l.date = q->date(Date);
            l.account = account.trimmed();
            l.description = found.value();
            l.history = q->text(History);
            l.history2 = q->text(History2);
            l.history3 = q->text(History3);
            l.counterpart = q->text(Counterpart);
            l.debit = q->text(Side) == QLatin1String("1");
            l.amount = q->money(Amount);
            return true;
        }
    };
}

} // namespace

JournalStatement JournalLinesStatement(const JournalSelection& s)
{
    if (s.consolidate)
        return {LinesOfCompany, {s.company, s.year, s.startMonth, s.finalMonth}};
    return {LinesOfBranch, {s.company, s.branch, s.year, s.startMonth, s.finalMonth}};
}

int journalStartMonth(const QString& typed)
{
    return monthOr(typed, 1);
}

int journalFinalMonth(const QString& typed)
{
    return monthOr(typed, 12);
}

JournalLineReader::JournalLineReader(Connection& c, const JournalSelection& s)
    : m_lines(c, [s](Connection& on) { return readLines(on, s); })
{
}

JournalLineReader::~JournalLineReader() = default;

bool JournalLineReader::next(JournalLine& l)
{
    return m_lines.next(l);
}

void forEachJournalLine(Connection& c, const JournalSelection& s, const std::function<void(const JournalLine&)>& each)
{
    JournalLineReader reader(c, s);
    JournalLine l;
    while (reader.next(l))
        each(l);
}

std::vector<JournalLine> JournalLines(Connection& c, const JournalSelection& s)
{
    JournalLineReader reader(c, s);
    std::vector<JournalLine> lines;
    JournalLine l;
    while (reader.next(l))
        lines.push_back(l);
    return lines;
}

QStringList JournalPageHeader(const TextJournalParams& p, int page)
{
    const JournalSelection& s = p.selection;
    const QString heading = PadRightCut(p.title.trimmed() + QStringLiteral("  No. ") + p.bookNumber.trimmed(), 50);
    return {
        p.text.printerCodes,
        QLatin1Char(' ') + PadRightCut(p.text.companyName, 40) + blanks(66) + QStringLiteral("Periodo: 01/") +
            twoDigits(s.startMonth) + QStringLiteral(" a ") + twoDigits(lastDayOfFinalMonth(s)) + QLatin1Char('/') +
            twoDigits(s.finalMonth),
        QStringLiteral(" CONTABILIDADE") + blanks(106) + QStringLiteral("Ano: ") + QString::number(s.year),
        QLatin1Char(' ') + heading + blanks(67) + QStringLiteral("Folha: ") +
            QString::number(page).rightJustified(4, QLatin1Char('0')),
        QStringLiteral(" DATA  CONT DESCRICAO                      HISTORICO"
                       "                                                          DEBITO      CREDITO"),
        QLatin1Char(' ') + QString(128, QLatin1Char('-')),
    };
}

QString journalEntryLine(const JournalLine& line)
{
    const QString amount = FormatMoneyGrouped(line.amount, 12);
    return QLatin1Char(' ') + line.date.toString(QStringLiteral("dd/MM")) + QLatin1Char(' ') + line.account +
        QLatin1Char(' ') + PadRightCut(line.description, 30) + QLatin1Char(' ') + PadRightCut(line.history, 60) +
        QLatin1Char(' ') + (line.debit ? amount : blanks(13) + amount);
}

QString journalHistoryLine(const QString& history)
{
    return blanks(43) + history;
}

QString journalTotalsLine(const QString& label, Currency debit, Currency credit)
{
    return PadRightCut(blanks(58) + label, 104) + FormatMoneyGrouped(debit, 12) + QLatin1Char(' ') +
        FormatMoneyGrouped(credit, 12);
}

QString writeTextJournal(Connection& c, const TextJournalParams& p, const std::function<void(int page)>& pageStarted)
{
    JournalSelection selection = p.selection;
    // The text journal is the book of one branch, whatever the dialog's consolidation box says.
    selection.consolidate = false;

    TextReportLayout layout;
    layout.extension = QStringLiteral(".009");
    layout.header = [&p](int page) { return JournalPageHeader(p, page); };
    layout.linesBeforeDetail = 6;
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    TextReportWriter writer(p.text, layout);
    writer.pageStarted = pageStarted;
    writer.begin(p.firstPage);

    CarryOverTotals totals(writer, journalTotalsLine, {.runTotal = QStringLiteral("Total neste Mes")});
    int month = selection.startMonth;
    // Each line is written as it is read: the file grows, the memory does not.
    forEachJournalLine(c, selection, [&](const JournalLine& line) {
        totals.carryIfFull();
        if (line.month != month) {
            month = line.month;
            totals.endRun();
            writer.newPage();
        }
        writer.writeLine(journalEntryLine(line));
        totals.add(line.debit, line.amount);
        if (!line.history2.trimmed().isEmpty())
            writer.writeLine(journalHistoryLine(line.history2));
        if (!line.history3.trimmed().isEmpty())
            writer.writeLine(journalHistoryLine(line.history3));
    });
    if (totals.anyAboveZero())
        totals.endRun();
    writer.writeLine(QStringLiteral(" "));
    writer.finish();
    return writer.path();
}

} // namespace reports
