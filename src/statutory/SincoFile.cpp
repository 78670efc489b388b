/*
 * Builds one of three fixed-width files from the books: the chart of accounts, the journal lines
 * of a period or the monthly balances. RunSincoGeneration takes the months from the period, opens
 * a read snapshot and a StatutoryFileWriter, and hands both to the write function that the
 * requested kind selects. That function counts its rows for the progress display, runs its query
 * and passes each row to a record function, whose line goes to the writer. The record functions
 * throw SincoValueError on an oversized amount or a wrong record length. An exception skips the
 * writer's finish, which must follow the last line.
 */
#include "statutory/SincoFile.h"

#include "platform/ReadSnapshot.h"

#include "journal/JournalHistory.h"

#include "frame/Generic.h"
#include "statutory/SpedAccounts.h"

#include <QStringList>

namespace statutory {

// The base class gets the text as UTF-8 for what(), while m_message keeps the QString, so a caller
// can show the accents without converting back.
SincoValueError::SincoValueError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace {

// The largest accepted value has 15 digits, so a 17-digit amount field starts with at least two
// zeros.
constexpr std::int64_t CentsLimit = 1'000'000'000'000'000; // 10^15
constexpr int AmountWidth = 17;

// A line break inside a text would split the record; it is written as a blank.
QString oneLine(QString text)
{
    for (QChar& ch : text) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    }
    return text;
}

const QString Classifier = QStringLiteral("Conta");

// A text fitted to the code page before it is cut: a character outside the basic multilingual
// plane counts two positions before it is fitted and one "?" after.
QString textField(const QString& text, int width, const QString& type, const QString& field, QStringList* problems)
{
    return PadRightCut(FitStatutoryText(text, type, field, problems), width);
}

// PadRightCut holds the field at 8 positions whatever length SpedDate returns, so the fields after
// it keep their columns.
QString dateField(const QDate& date)
{
    return PadRightCut(SpedDate(date), 8);
}

// Turns the empty result of FormatSincoAmount into an exception, so a record is never built with a
// missing or shortened amount.
QString amountField(Currency amount, const QString& where, const QString& field)
{
    if (const auto text = FormatSincoAmount(amount))
        return *text;
    // The limit shown is the largest value accepted, one cent below CentsLimit:
    // 9,999,999,999,999.99.
    throw SincoValueError(QStringLiteral("Valor acima do limite do arquivo SINCO: %1, campo %2 (R$ %3; o arquivo "
                                         "aceita até R$ %4).")
                              .arg(where,
                                   field,
                                   FormatMoneyGrouped(amount, 0),
                                   FormatMoneyGrouped(Currency::fromCents(CentsLimit - 1), 0)));
}

// Last check before a record leaves its builder. A field of the wrong width would shift the
// columns after it, so the record is refused instead of written. The length is counted in QString
// positions, after the texts were fitted to the code page.
QString checked(const QString& record, int length, const QString& where)
{
    if (record.size() != length)
        throw SincoValueError(QStringLiteral("Registro do arquivo SINCO com %1 posições em vez de %2: %3.")
                                  .arg(record.size())
                                  .arg(length)
                                  .arg(where));
    return record;
}

QString accountPlace(const QString& classifier, const QDate& month)
{
    return QStringLiteral("conta %1, mês %2").arg(classifier.trimmed(), month.toString(QStringLiteral("MM/yyyy")));
}

QString linePlace(const SincoJournalRow& row)
{
    return QStringLiteral("lançamento de %1, documento %2, conta %3")
        .arg(row.date.toString(QStringLiteral("dd/MM/yyyy")), row.document.trimmed(), row.classifier.trimmed());
}

// Takes the same FROM and WHERE text and the same values as the query that follows, so that the
// progress total matches the rows the loop will read.
int countOf(Connection& c, const QString& fromWhere, const QVariantList& values)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere, values).toInt();
}

// Gives the month suffix of the balance columns: 3 becomes "03", as in S_DEB03.
QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Writes one record for each account of the plan, in classifier order. The company, branch and end
// of the period play no part in the selection; only the start date reaches the records.
void writeChart(
    Connection& c, const SincoParams& p, const QString& plan, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    progress.showGuide(QStringLiteral("Plano de Contas Diario Geral"));
    const QVariantList values {plan};
    progress.start(countOf(c, QStringLiteral("CTBCONTA WHERE C_PC=?"), values));
    const QDate start = QDate::fromString(p.start, QStringLiteral("dd/MM/yyyy"));
    Query q = c.query(QStringLiteral("SELECT C_CL, C_LA, C_DE FROM CTBCONTA WHERE C_PC=? ORDER BY C_PC, C_CL"), values);
    while (q.next()) {
        const QString classifier = q.text(0);
        w.appendLine(QStringLiteral("PLANO"),
                     SincoChartRecord({start,
                                       classifier,
                                       q.text(1) == QLatin1String("0"),
                                       SincoParentClassifier(c, plan, classifier, p.chartFormat),
                                       q.text(2)},
                                      w.problemSink()));
        progress.next();
    }
}

// Year, first and last describe months of a single year, and the query has no condition on the
// day, so whole months are written.
void writeJournal(Connection& c,
                  const SincoParams& p,
                  const QString& plan,
                  int year,
                  int first,
                  int last,
                  StatutoryFileWriter& w,
                  SincoTotals& totals,
                  const StatutoryProgress& progress)
{
    progress.showGuide(QStringLiteral("Lançamentos Diário Geral"));
    // The values are bound by position, in the order of the question marks in the text below; both
    // the count and the main query use them.
    const QVariantList values {p.company, p.branch, year, first, last, plan};
    // The join leaves out the lines whose account is not in the plan.
    const QString from = QStringLiteral("CTBLANC2, CTBCONTA WHERE L_EMP=? AND L_FIL=? AND L_ANO=? AND L_MES>=? "
                                        "AND L_MES<=? AND C_PC=? AND C_CO=L_CON");
    progress.start(countOf(c, from, values));
    // The line number makes the order of a document's lines the same on every server.
    Query q = c.query(QStringLiteral("SELECT L_DAT, C_CL, L_VAL, L_D_C, L_DOC, L_HIS, L_HIS2, L_HIS3 FROM ") + from +
                          QStringLiteral(" ORDER BY L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_SEQ"),
                      values);
    while (q.next()) {
        SincoJournalRow row {q.date(0),
                             q.text(1),
                             q.money(2),
                             q.text(3) == QLatin1String("1"),
                             q.text(4),
                             q.text(5),
                             q.text(6),
                             q.text(7)};
        // The record is built before the amount is added, so a line that is refused ends the run
        // without entering the totals.
        w.appendLine(QStringLiteral("DIARIO"), SincoJournalRecord(row, w.problemSink()));
        (row.debit ? totals.debits : totals.credits) += row.amount;
        progress.next();
    }
}

// Each CTBSALD2 row holds a whole year of one account: an opening balance and twelve debit and
// credit columns. It becomes one record for each month from first to last, including months
// without movement.
void writeBalances(Connection& c,
                   const SincoParams& p,
                   const QString& plan,
                   int year,
                   int first,
                   int last,
                   StatutoryFileWriter& w,
                   SincoTotals& totals,
                   const StatutoryProgress& progress)
{
    progress.showGuide(QStringLiteral("Saldos Mensais Diário Geral"));
    // The plan comes first here because the condition on C_PC opens the WHERE text.
    const QVariantList values {plan, p.company, p.branch, year};
    // The branch's own rows, not the consolidated balance.
    const QString from = QStringLiteral("CTBCONTA, CTBSALD2 WHERE C_PC=? AND S_EMP=? AND S_FIL=? AND S_ANO=? "
                                        "AND S_CON=C_CO AND C_LA='0'");
    progress.start(countOf(c, from, values));
    // Both lists hold month m at index m - 1. The same names build the SELECT and later fetch the
    // values, so the two cannot drift apart.
    QStringList debitColumns;
    QStringList creditColumns;
    for (int m = 1; m <= 12; ++m) {
        debitColumns.append(QStringLiteral("S_DEB") + twoDigits(m));
        creditColumns.append(QStringLiteral("S_CRE") + twoDigits(m));
    }
    Query q = c.query(QStringLiteral("SELECT C_CL, S_SANT, ") + debitColumns.join(QStringLiteral(", ")) +
                          QStringLiteral(", ") + creditColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                          from + QStringLiteral(" ORDER BY C_PC, C_CL"),
                      values);
    while (q.next()) {
        const QString classifier = q.text(QStringLiteral("C_CL"));
        Currency running = q.money(QStringLiteral("S_SANT"));
        for (int m = 1; m <= 12; ++m) {
            const SincoBalanceRow row {QDate(year, m, 1),
                                       classifier,
                                       running,
                                       q.money(debitColumns.at(m - 1)),
                                       q.money(creditColumns.at(m - 1))};
            // Added before the month is tested, since months ahead of the period still change its
            // opening balance. With S_SANT 100, a January debit of 50 and a February credit of 30,
            // a file starting in March opens at 120.
            running += row.debits - row.credits;
            if (m < first || m > last)
                continue;
            w.appendLine(QStringLiteral("SALDOS"), SincoBalanceRecord(row));
            totals.debits += row.debits;
            totals.credits += row.credits;
        }
        progress.next();
    }
}

} // namespace

// An amount of -1234.5678 is held as -12345678 ten-thousandths; the division leaves -123456 cents,
// and the field is "00000000000123456". The sign is lost here, so a record that needs it must
// carry it in another field.
std::optional<QString> FormatSincoAmount(Currency amount)
{
    // Integer division of ten-thousandths truncates toward zero: the finer fraction is dropped
    // before the sign, so the absolute value never overflows.
    std::int64_t cents = amount.raw() / 100;
    if (cents < 0)
        cents = -cents;
    if (cents >= CentsLimit)
        return std::nullopt;
    return QString::number(cents).rightJustified(AmountWidth, QLatin1Char('0'));
}

// The last character of the classifier found is removed before the field is filled. chopped(1)
// requires that FindParentAccount return at least one character.
QString SincoParentClassifier(Connection& c, const QString& plan, const QString& classifier, const QString& chartFormat)
{
    return PadRightCut(FindParentAccount(c, plan, classifier, chartFormat).chopped(1), 28);
}

// The widths add up to the record length: 8 + 28 + 1 + 28 + 45 = 110. A change to one of them has
// to be matched in SincoChartRecordLength, or checked refuses the record.
QString SincoChartRecord(const SincoChartRow& row, QStringList* problems)
{
    const QString type = QStringLiteral("PLANO");
    const QString record = dateField(row.start) + textField(row.classifier, 28, type, Classifier, problems) +
        (row.analytic ? QStringLiteral("A") : QStringLiteral("S")) +
        textField(row.parent, 28, type, QStringLiteral("Conta Superior"), problems) +
        textField(oneLine(row.description), 45, type, QStringLiteral("Descrição"), problems);
    return checked(record, SincoChartRecordLength, QStringLiteral("conta ") + row.classifier.trimmed());
}

// The widths are 8 + 28 + 56 blanks + 17 + 1 + 12 + 12 + 150 = 284.
QString SincoJournalRecord(const SincoJournalRow& row, QStringList* problems)
{
    const QString type = QStringLiteral("DIARIO");
    const QString where = linePlace(row);
    // The day and month go in front of the number, so document "1234" of 5 March gives
    // "000005031234". The result is not cut: one longer than 12 positions makes the record too
    // long and checked refuses it. The same field is written twice.
    const QString document = StripAndZeroPad(row.date.toString(QStringLiteral("ddMM")) + row.document, 12);
    const QString history = oneLine(journal::JoinedHistory(row.history, row.history2, row.history3));
    const QString record = dateField(row.date) + textField(row.classifier, 28, type, Classifier, problems) +
        QString(56, QLatin1Char(' ')) + amountField(row.amount, where, QStringLiteral("Valor")) +
        (row.debit ? QStringLiteral("D") : QStringLiteral("C")) + document + document +
        textField(history, 150, type, QStringLiteral("Histórico"), problems);
    return checked(record, SincoJournalRecordLength, where);
}

// The widths are 8 + 28 + 17 + 1 + 17 + 17 + 17 + 1 = 106. The classifier is padded without being
// fitted to the code page, and this function has no problems list to report to.
QString SincoBalanceRecord(const SincoBalanceRow& row)
{
    const QString where = accountPlace(row.classifier, row.month);
    const Currency closing = row.opening + row.debits - row.credits;
    // Field by field, so that a refusal names the first field in the record's order.
    QString record = dateField(row.month) + PadRightCut(row.classifier, 28);
    // amountField drops the sign, so SpedIndicator is given the signed balance; the closing
    // balance below is treated the same way.
    record += amountField(row.opening, where, QStringLiteral("Saldo Inicial")) + SpedIndicator(row.opening);
    record += amountField(row.debits, where, QStringLiteral("Débitos"));
    record += amountField(row.credits, where, QStringLiteral("Créditos"));
    record += amountField(closing, where, QStringLiteral("Saldo Final")) + SpedIndicator(closing);
    return checked(record, SincoBalanceRecordLength, where);
}

SincoTotals RunSincoGeneration(Connection& c,
                               const SincoParams& p,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress,
                               StatutoryFileWriter::DeviceWrapper wrapper)
{
    // The positions follow "dd/mm/yyyy": an end of "31/03/2024" gives year 2024 and last month 3.
    // The year comes from the end date alone, so both dates must lie in the same year.
    const int year = p.end.mid(6, 4).toInt();
    const int first = p.start.mid(3, 2).toInt();
    const int last = p.end.mid(3, 2).toInt();
    // The plan, lines and balances of one state of the database, whatever the other desks post.
    ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
    // The plan lookup and the write functions must use this connection; a query on c would fall
    // outside the snapshot.
    Connection& reads = snapshot.connection();
    // The file takes the plan of the year it covers, whatever plan another form left current.
    const QString plan = ManadPlanOfYear(reads, p.company, year, p.plan);
    // The debits and credits stay at zero for the chart, which has no amounts.
    SincoTotals totals;
    StatutoryFileWriter w(folder, fileName, std::move(wrapper));
    w.open();
    switch (p.kind) {
    case SincoFileKind::Chart:
        writeChart(reads, p, plan, w, progress);
        break;
    case SincoFileKind::Journal:
        writeJournal(reads, p, plan, year, first, last, w, totals, progress);
        break;
    case SincoFileKind::Balances:
        writeBalances(reads, p, plan, year, first, last, w, totals, progress);
        break;
    }
    // Reached only when the last record was accepted. The problems are collected after it, when no
    // more text can be fitted.
    w.finish();
    totals.problems = w.problems();
    return totals;
}

} // namespace statutory
