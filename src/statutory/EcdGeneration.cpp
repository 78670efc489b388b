#include "statutory/EcdGeneration.h"

#include "platform/ReadSnapshot.h"

#include "journal/JournalHistory.h"

#include "statutory/SpedBlocks.h"

#include "statutory/SpedAccounts.h"

#include <QDate>
#include <QHash>

#include <array>

namespace statutory {

namespace {

// Dates in EcdParams are text in this form. The journal also compares its dates with p.end as
// text, so day and month need their leading zeros: "1/12/2023" would equal no line's date.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// A text that does not match the format gives an invalid QDate, not an error.
QDate dateOf(const QString& text)
{
    return QDate::fromString(text.trimmed(), DateFormat);
}

// Cut by position, without trimming: "31/12/2023" gives 12, and two characters that are no number
// give 0. Callers use the result minus one as an index into the monthly arrays, so it has to be 1
// to 12.
int monthOf(const QString& date)
{
    return date.mid(3, 2).toInt();
}

// An index outside the list is brought back to its nearest end: with three versions, -1 gives the
// first and 7 the third. The list itself must not be empty.
const EcdLayoutVersion& layoutOf(const EcdParams& p)
{
    const auto& versions = EcdLayoutVersions();
    return versions.at(qBound(0, p.layout, int(versions.size()) - 1));
}

// SpedIndicator, for appendFields.
QStringView indicatorOf(Currency amount)
{
    // Balances here are debits less credits, so a negative one is a credit balance: 100 of debits
    // and 150 of credits give -50, "C". Zero counts as "D". The views point at literals and so
    // stay valid after the return.
    return amount.isNegative() ? QStringView(u"C") : QStringView(u"D");
}

// The branch condition of a balance or line query: code-chosen text, the branch itself is bound.
QString branchFilter(const EcdParams& p, const char* column, QVariantList& values)
{
    if (p.consolidate)
        return {};
    // The value goes to the end of the list, so the caller must add the returned text right after
    // the last "?" it has bound so far. When consolidating, neither the text nor the list gets
    // anything.
    values.append(p.branch);
    return QStringLiteral(" AND %1=?").arg(QLatin1String(column));
}

// The accounts of the plan (meeting a fixed condition of the code) that have a balance row in scope.
// The balance rows are looked up once for all accounts, not once per account, on every server.
QString accountsWithBalanceRows(const EcdParams& p, const char* accountCondition, QVariantList& values)
{
    // Replaces whatever the caller had in values. The marks are bound in the order of the text:
    // company, year and perhaps branch inside the subquery, then the plan outside it. DISTINCT
    // keeps an account with rows in several branches down to one row of the join, hence one I050.
    values = {p.company, EcdYear(p)};
    QString from = QStringLiteral("CTBCONTA JOIN (SELECT DISTINCT S_CON FROM CTBSALD2 WHERE S_EMP=? AND S_ANO=?");
    from += branchFilter(p, "S_FIL", values);
    from += QStringLiteral(") B ON B.S_CON=C_CO WHERE C_PC=?%1").arg(QLatin1String(accountCondition));
    values.append(p.plan);
    return from;
}

int countOf(Connection& c, const QString& from, const QVariantList& values)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, values).toInt();
}

// The month balances of the analytic accounts in scope, summed over the branches when consolidating.
struct AccountBalances
{
    QString access;
    QString classifier;
    Currency opening;
    // Index 0 is January and 11 December, for both sides.
    std::array<Currency, 12> debits {};
    std::array<Currency, 12> credits {};

    // The balance at the end of the given month; 0 gives the opening balance of the year. With an
    // opening of 100 and January debits of 50 and credits of 30, through(0) is 100 and through(1)
    // is 120. A month above 12 would read past the arrays.
    Currency through(int month) const // 0..12
    {
        Currency b = opening;
        for (int k = 0; k < month; ++k)
            b += debits[k] - credits[k];
        return b;
    }
};

// Calls each once per analytic account, in the order of C_CO, with a balance that lives only for
// that call; a caller that needs it later must copy it. natures is SQL text added to the condition
// as it stands, so it must start with " AND" and hold no "?", since no value is bound for it.
template <typename Each>
void forEachAnalyticBalance(Connection& c, const EcdParams& p, const QString& natures, Each each)
{
    // The reading loop below relies on this column order: 0 and 1 the account, 2 the opening
    // balance, 3 to 14 the debits of the twelve months, 15 to 26 the credits.
    QString columns = QStringLiteral("C_CO, C_CL, SUM(S_SANT)");
    for (const char* side : {"DEB", "CRE"}) {
        // The month is padded to two digits to match the column names: S_DEB01 to S_DEB12, then
        // S_CRE01 to S_CRE12.
        for (int m = 1; m <= 12; ++m)
            columns += QStringLiteral(", SUM(S_%1%2)").arg(QLatin1String(side)).arg(m, 2, 10, QLatin1Char('0'));
    }
    QVariantList values {p.plan, p.company, EcdYear(p)};
    QString where = QStringLiteral(" FROM CTBCONTA, CTBSALD2 WHERE C_PC=? AND C_LA='0' AND S_EMP=? AND S_ANO=? "
                                   "AND S_CON=C_CO");
    where += branchFilter(p, "S_FIL", values);
    where += natures;
    Query q = c.query(QStringLiteral("SELECT ") + columns + where +
                          QStringLiteral(" GROUP BY C_PC, C_CO, C_CL ORDER BY C_PC, C_CO, C_CL"),
                      values);
    while (q.next()) {
        AccountBalances b;
        b.access = q.text(0);
        b.classifier = q.text(1);
        b.opening = q.money(2);
        // For March m is 2, so its debits come from column 5 and its credits from column 17.
        for (int m = 0; m < 12; ++m) {
            b.debits[m] = q.money(3 + m);
            b.credits[m] = q.money(15 + m);
        }
        each(b);
    }
}

void writeChart(
    Connection& c, const EcdParams& p, StatutoryFileWriter& w, QStringList& errors, const StatutoryProgress& progress)
{
    progress.showStep(QStringLiteral("1/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO I050 (Plano de Contas)"));
    // Every account that has a balance row in scope: with the branches consolidated, each account
    // of I155 and I250 must be in the chart.
    QVariantList values;
    const QString from = accountsWithBalanceRows(p, "", values);
    // Every I050 carries 1 January of the start year, even when the period begins later.
    const QString yearStart = SpedDate(QDate(dateOf(p.start).year(), 1, 1));
    // The chart is read once and held (it grows with the accounts, not with the journal): its
    // synthetic accounts are known before the first line, and its size is the bar's maximum.
    struct Account
    {
        QString access;
        QString classifier;
        QString description;
        QString nature;
        bool analytic = false;
        QString referential;
    };
    QList<Account> chart;
    // A chart that skips a level: each account's parent is the nearest synthetic account of the chart.
    QSet<QString> synthetics;
    {
        // Sorted by C_CO and not by classifier, so a synthetic account may come after the accounts
        // below it. That is why the whole chart is read before the first I050 looks for its
        // parent.
        Query q = c.query(QStringLiteral("SELECT C_CO, C_CL, C_DE, C_NA, C_LA, C_SPED_CONTA FROM ") + from +
                              QStringLiteral(" ORDER BY C_PC, C_CO"),
                          values);
        while (q.next()) {
            const QVariant kind = q.value(4);
            Account a {
                q.text(0), q.text(1), q.text(2), q.text(3), Query::asText(kind) == QLatin1String("0"), q.text(5)};
            // C_LA<>'0': an account without a kind is written as a synthetic one but is no one's parent.
            if (!kind.isNull() && !a.analytic)
                synthetics.insert(a.classifier);
            chart.append(std::move(a));
        }
    }
    progress.start(int(chart.size()));
    const EcdLayoutVersion& layout = layoutOf(p);
    for (const Account& a : chart) {
        // The level decides two fields: a level of 0 or less is written blank, and a parent is
        // looked for only from level 2 down, so an account of level 1 has none.
        const int level = SpedAccountLevel(a.classifier, p.classifierMask);
        w.appendRecord({QStringLiteral("I050"),
                        yearStart,
                        SpedNatureCode(a.nature),
                        a.analytic ? QStringLiteral("A") : QStringLiteral("S"),
                        level > 0 ? QString::number(level) : QString(),
                        a.classifier,
                        level > 1 ? SpedExistingParent(a.classifier, synthetics, p.classifierMask) : QString(),
                        a.description.trimmed()});
        if (a.analytic) {
            // Cut to 19 characters. An account without a referential code is reported to the user,
            // but its I051 is still written with that field blank, so the run goes on and all such
            // accounts are listed at once.
            const QString referential = a.referential.trimmed().left(19);
            if (referential.isEmpty())
                errors.append(QStringLiteral("Verifique Conta: ") + a.access);
            // Layouts with the institution carry one more field in front; in the others the
            // referential code moves one place to the left.
            if (layout.i051Institution)
                w.appendRecord({QStringLiteral("I051"), p.referentialInstitution, QString(), referential});
            else
                w.appendRecord({QStringLiteral("I051"), QString(), referential});
            w.appendRecord({QStringLiteral("I052"), QString(), SpedAggregationCode(a.classifier, p.classifierMask)});
        }
        progress.next();
    }
}

// Writes one I150 per month of the period, followed by the I155 lines of that month. The dates
// take the year of p.start while the balances are those of EcdYear, taken from p.end, so both ends
// of the period must lie in the same year.
void writeMonthlyBalances(Connection& c, const EcdParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    progress.showStep(QStringLiteral("2/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO I155 (Saldos Mensais)"));
    const int first = monthOf(p.start);
    const int last = monthOf(p.end);
    const int year = dateOf(p.start).year();
    // An end month before the start month gives a maximum of 0, and the loop below then writes
    // nothing.
    progress.start(qMax(0, last - first + 1));
    // The balances are read once for all months: they grow with the chart, not with the journal.
    QList<AccountBalances> balances;
    forEachAnalyticBalance(c, p, QString(), [&](const AccountBalances& b) { balances.append(b); });
    for (int k = first; k <= last; ++k) {
        // The last day comes from the length of the month: for February 2024, the 1st plus 28 days
        // is the 29th. The I150 is written even when no account has a balance that month.
        const QDate monthStart(year, k, 1);
        w.appendRecord(
            {QStringLiteral("I150"), SpedDate(monthStart), SpedDate(monthStart.addDays(monthStart.daysInMonth() - 1))});
        for (const AccountBalances& b : balances) {
            // The opening of month k is the balance through the month before, so for March it
            // takes in January and February even if the period starts in March. It equals the
            // closing written for the previous month, which keeps the I155 lines of an account in
            // a chain.
            const Currency opening = b.through(k - 1);
            const Currency debits = b.debits[k - 1];
            const Currency credits = b.credits[k - 1];
            // The two sides are tested apart: an account with 80 of debits and 80 of credits has
            // moved and is written, though its balance did not change.
            if (opening.isZero() && debits.isZero() && credits.isZero())
                continue;
            const Currency closing = opening + debits - credits;
            w.appendFields({u"I155",
                            b.classifier,
                            QStringView(),
                            SpedAmountText(opening).view(),
                            indicatorOf(opening),
                            SpedAmountText(debits).view(),
                            SpedAmountText(credits).view(),
                            SpedAmountText(closing).view(),
                            indicatorOf(closing)});
        }
        progress.next();
    }
}

// One line of a document while it waits for flush. The side is kept in debit and not in the sign
// of the amount.
struct JournalLine
{
    QString classifier;
    bool debit = true;
    Currency amount;
    QString document;
    QString history;
};

void writeJournal(
    Connection& c, const EcdParams& p, StatutoryFileWriter& w, QStringList& errors, const StatutoryProgress& progress)
{
    progress.showStep(QStringLiteral("3/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO I200 (Lançamento Contábil)"));
    // The bar counts the lines of the period, read from the lines' index alone: a count of the
    // join below would cost a third of the read itself. A line whose account is not in the plan is
    // counted and not read (the register does not let one be posted).
    QVariantList counted {p.company, EcdYear(p), monthOf(p.start), monthOf(p.end)};
    QString period = QStringLiteral("CTBLANC2 WHERE L_EMP=? AND L_ANO=? AND L_MES>=? AND L_MES<=?");
    period += branchFilter(p, "L_FIL", counted);
    progress.start(countOf(c, period, counted));

    // The plan comes first because its mark is the first in the joined query; the count above has
    // no plan and starts with the company.
    QVariantList values {p.plan, p.company, EcdYear(p), monthOf(p.start), monthOf(p.end)};
    QString from = QStringLiteral("CTBLANC2, CTBCONTA WHERE C_PC=? AND C_CO=L_CON AND L_EMP=? AND L_ANO=? AND "
                                  "L_MES>=? AND L_MES<=?");
    from += branchFilter(p, "L_FIL", values);
    // Branch and line number make the order of a document's lines the same on every server. Only
    // the day of L_DAT is written: Firebird keeps it as a timestamp, whose time of day would be made
    // for every line for nothing.
    const QString day =
        c.dialect() == Dialect::Firebird ? QStringLiteral("CAST(L_DAT AS DATE)") : QStringLiteral("L_DAT");
    // The loop reads these columns by position, from the day at 0 to the classifier at 8. Date and
    // document must lead the sort within a month: a document ends when either changes, so lines of
    // one document that did not stand together would be split into several I200.
    Query q = c.query(QStringLiteral("SELECT ") + day +
                          QStringLiteral(", L_DOC, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, C_CL FROM ") + from +
                          QStringLiteral(" ORDER BY L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_FIL, L_SEQ"),
                      values);
    const bool extraField = layoutOf(p).i200ExtraField;
    const QStringList closingDocuments = EcdClosingDocuments(p);
    const QString periodEnd = p.end.trimmed();

    // A document's lines are held until its last one is read, so that its I200 carries the sum of
    // its debits; one document at a time, so memory does not grow with the journal.
    QList<JournalLine> document;
    // Together with documentDate this is the key of the document being gathered: the first three
    // characters of its number.
    QString keyNumber;
    // Lines come by date: the date and its texts are made once per day.
    QVariant lastDateValue;
    QDate date;
    QString dateText; // "dd/mm/yyyy"
    QString entryDay; // "ddmm"
    QString spedDate; // "ddmmyyyy"
    QString documentDate;
    QString documentEntryDay;
    QString documentSpedDate;
    // Writes the gathered document, its I200 first and then one I250 per line, and empties the
    // list. With nothing gathered it does nothing, so the first line of the journal can trigger it
    // too.
    auto flush = [&]() {
        if (document.isEmpty())
            return;
        const JournalLine& head = document.first();
        // Only debits are added: debits of 60 and 40 against a credit of 100 give an I200 of 100.
        // The credit side is not compared with it here.
        Currency value;
        for (const JournalLine& l : document) {
            if (l.debit)
                value += l.amount;
        }
        // An entry is marked "E" only if it falls on the last day of the period and its number is
        // among the closing documents; the same number on an earlier day stays "N".
        const bool closing = documentDate == periodEnd && closingDocuments.contains(head.document);
        // Day and month go in front of the number because a number can come back on another date:
        // document "001" of 31 December becomes "3112001".
        const QString entry = documentEntryDay + head.document;
        const SpedAmountText amount(value);
        const QStringView indicator = closing ? QStringView(u"E") : QStringView(u"N");
        if (extraField)
            w.appendFields({u"I200", entry, documentSpedDate, amount.view(), indicator, QStringView()});
        else
            w.appendFields({u"I200", entry, documentSpedDate, amount.view(), indicator});
        for (const JournalLine& l : document) {
            w.appendFields({u"I250",
                            l.classifier,
                            QStringView(),
                            SpedAmountText(l.amount).view(),
                            l.debit ? QStringView(u"D") : QStringView(u"C"),
                            l.document,
                            QStringView(),
                            l.history,
                            QStringView()});
        }
        document.clear();
    };
    while (q.next()) {
        const QVariant dateValue = q.value(0);
        if (dateValue != lastDateValue) {
            lastDateValue = dateValue;
            date = Query::asDate(dateValue);
            dateText = date.toString(DateFormat);
            entryDay = date.toString(QStringLiteral("ddMM"));
            spedDate = SpedDate(date);
        }
        JournalLine l;
        l.document = q.text(1);
        l.debit = q.text(3) == QLatin1String("1");
        l.amount = q.money(4);
        l.history = journal::JoinedHistory(q.text(5), q.text(6), q.text(7));
        l.classifier = q.text(8);
        // In line order, as the lines are written.
        if (l.history.isEmpty())
            errors.append(dateText + QLatin1Char(' ') + q.text(2) + QLatin1Char(' ') + l.document +
                          QStringLiteral(" Sem histórico"));
        // A document is the lines of one date and number.
        const QStringView number = QStringView(l.document).left(3);
        // The finished document must be flushed before the key and the date texts change, since
        // flush still reads those of the old one. number is only a view into this line, so
        // keyNumber takes its own copy before the line is moved into the list.
        if (dateText != documentDate || number != keyNumber) {
            flush();
            keyNumber = number.toString();
            documentDate = dateText;
            documentEntryDay = entryDay;
            documentSpedDate = spedDate;
        }
        document.append(std::move(l));
        progress.next();
    }
    // The last document has no following line to push it out.
    flush();
}

// Writes the result accounts as they stood before the closing entries. Those entries bring such
// accounts to zero, so with them left in, the I355 lines would show no result.
void writeResultBalances(Connection& c, const EcdParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    progress.showStep(QStringLiteral("4/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO I350 (Saldo das Contas de Resultado)"));
    w.appendRecord({QStringLiteral("I350"), SpedDate(dateOf(p.end))});
    progress.showGuide(QStringLiteral("REGISTRO TIPO I355 (Saldos Mensais)"));
    const int m = monthOf(p.end);

    // The closing documents' lines of month m, per account, taken out of the result balances.
    QHash<QString, Currency> closingDebits;
    QHash<QString, Currency> closingCredits;
    const QStringList closingDocuments = EcdClosingDocuments(p);
    // Without closing documents the query is left out, as its IN list would be empty. Both tables
    // then stay empty and value() gives zero for each account below.
    if (!closingDocuments.isEmpty()) {
        QVariantList values {p.company, EcdYear(p), m};
        QString sql = QStringLiteral("SELECT L_CON, L_D_C, SUM(L_VAL) FROM CTBLANC2 WHERE L_EMP=? AND L_ANO=? AND "
                                     "L_MES=?");
        sql += branchFilter(p, "L_FIL", values);
        QStringList marks;
        // One mark and one value per document, added after the branch so that the bound values
        // keep the order of the text.
        for (const QString& d : closingDocuments) {
            marks.append(QStringLiteral("?"));
            values.append(d);
        }
        sql += QStringLiteral(" AND L_DOC IN (") + marks.join(QLatin1Char(',')) +
            QStringLiteral(") GROUP BY L_CON, L_D_C");
        Query q = c.query(sql, values);
        while (q.next())
            (q.text(1) == QLatin1String("1") ? closingDebits : closingCredits)[q.text(0)] += q.money(2);
    }

    // The result accounts are held (they grow with the chart, not with the journal): their number is
    // the bar's maximum.
    QList<AccountBalances> accounts;
    forEachAnalyticBalance(
        c, p, QStringLiteral(" AND C_NA IN ('2','3','4')"), [&](const AccountBalances& b) { accounts.append(b); });
    progress.start(int(accounts.size()));
    for (const AccountBalances& b : accounts) {
        Currency debits;
        Currency credits;
        // Adds from January up to the end month, whatever the start of the period.
        for (int k = 0; k < m; ++k) {
            debits += b.debits[k];
            credits += b.credits[k];
        }
        // An account with credits of 1000 and a closing debit of 1000 would end at 0. Taking the
        // closing debit out leaves debits of 0 and a balance of -1000, written with indicator "C".
        // An account with a zero balance is still written here, unlike in I155.
        debits -= closingDebits.value(b.access);
        credits -= closingCredits.value(b.access);
        const Currency balance = b.opening + debits - credits;
        w.appendRecord(
            {QStringLiteral("I355"), b.classifier, QString(), FormatSpedAmount(balance), SpedIndicator(balance)});
        progress.next();
    }
}

} // namespace

// Cut by position from the end date, "31/12/2023" giving 2023, so the text must not have leading
// blanks. The balance and journal queries all take their year from here.
int EcdYear(const EcdParams& params)
{
    return params.end.mid(6, 4).toInt();
}

void WriteEcdBlock0(const EcdParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    const EcdLayoutVersion& layout = layoutOf(p);
    progress.showGuide(QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"));
    QStringList r0000 = {QStringLiteral("0000"),
                         QStringLiteral("LECD"),
                         SpedDateFromText(p.start),
                         SpedDateFromText(p.end),
                         p.companyName.trimmed(),
                         p.identity.cnpjDigits,
                         p.identity.uf,
                         QString(),
                         p.municipality,
                         QString(),
                         QString()};
    // The optional groups go around the fixed tail in this order. Fields are told apart by
    // position alone, so a group added in another place would shift all that follow.
    if (layout.tailA)
        r0000 << p.situation << p.nireIndicator << p.purpose << p.replacedHash << p.companySize;
    r0000 << layout.fixedTail;
    if (layout.configCodes)
        r0000 << p.centralisation << p.chartChange << p.referentialChart;
    w.appendRecord(r0000);
    progress.showGuide(QStringLiteral("REGISTRO TIPO 0001 (abertura do bloco 0)"));
    w.appendRecord({QStringLiteral("0001"), QStringLiteral("0")});
    progress.showGuide(
        QStringLiteral("REGISTRO TIPO 0007 (Outras Inscrições Cadastrais do empreário ou sociedade empresária)"));
    // For the entity that stands for no registration the code is left blank, even if one was
    // entered.
    const bool registered = p.entity != EcdNoRegistrationEntity().left(2);
    w.appendRecord({QStringLiteral("0007"), p.entity, registered ? p.entityCode.trimmed() : QString()});
    progress.showGuide(QStringLiteral("REGISTRO TIPO 0990 (Encerramento do bloco 0)"));
    // A fixed count: 0000, 0001, 0007 and this record itself. Another record in this block means
    // changing it.
    w.appendRecord({QStringLiteral("0990"), QStringLiteral("4")});
}

void WriteEcdBlockI(
    Connection& c, const EcdParams& p, StatutoryFileWriter& w, QStringList& errors, const StatutoryProgress& progress)
{
    // Taken before I001 so that I001 is counted. I990 adds 1 for itself: with 4 lines before the
    // block and 104 when I990 is due, it says 101.
    const int before = w.lineCount();
    progress.showGuide(QStringLiteral("REGISTRO TIPO I001 (abertura do bloco I)"));
    w.appendRecord({QStringLiteral("I001"), QStringLiteral("0")});
    progress.showGuide(QStringLiteral("REGISTRO TIPO I010 (Identificação da escrituração contábil)"));
    w.appendRecord({QStringLiteral("I010"), p.bookForm, layoutOf(p).version});
    progress.showGuide(QStringLiteral("REGISTRO TIPO I030 (Termo de Abertura)"));
    QStringList i030 = {QStringLiteral("I030"),
                        QStringLiteral("TERMO DE ABERTURA"),
                        p.book.trimmed(),
                        EcdBookDescription(p.bookForm),
                        QString(),
                        p.companyName.trimmed(),
                        p.boardNumber.trimmed(),
                        p.identity.cnpjDigits,
                        SpedDateFromText(p.boardDate),
                        QString(),
                        p.identity.city};
    if (layoutOf(p).i030PeriodEnd)
        i030.append(SpedDateFromText(p.end));
    // The 4 is the place of the blank field in i030, counted from 0 with the record type. A field
    // put in before it moves that place; J900 passes 5 for the same reason.
    w.appendRecordWithLineCount(i030, 4);

    writeChart(c, p, w, errors, progress);
    writeMonthlyBalances(c, p, w, progress);
    // Other book forms have no I200 or I250 in the file, and their progress goes from step 2 to
    // step 4.
    if (p.bookForm == QLatin1String("G"))
        writeJournal(c, p, w, errors, progress);
    writeResultBalances(c, p, w, progress);

    progress.showGuide(QStringLiteral("REGISTRO TIPO I990 (Encerramento do Bloco I)"));
    w.appendRecord({QStringLiteral("I990"), QString::number(w.lineCount() - before + 1)});
}

void WriteEcdBlockJ(Connection& c,
                    const EcdParams& p,
                    const QList<ResultAccountEntry>& resultAccounts,
                    StatutoryFileWriter& w,
                    const StatutoryProgress& progress)
{
    const EcdLayoutVersion& layout = layoutOf(p);
    const int before = w.lineCount();
    const QString start = SpedDateFromText(p.start);
    const QString end = SpedDateFromText(p.end);
    progress.showGuide(QStringLiteral("REGISTRO TIPO J001 (abertura do bloco J)"));
    w.appendRecord({QStringLiteral("J001"), QStringLiteral("0")});
    progress.showGuide(QStringLiteral("REGISTRO TIPO J005 (Demonstrações Contabeis)"));
    w.appendRecord({QStringLiteral("J005"), start, end, QStringLiteral("1"), QString()});

    // Balance sheet.
    progress.showStep(QStringLiteral("5/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO J100 (Balanço Patrimonial)"));
    const int m = monthOf(p.end);
    // Unlike the twelve-month query, debits and credits alternate here and stop at the end month:
    // 5 is the opening balance, then 6 and 7 are January, 8 and 9 February.
    QString columns = QStringLiteral("C_CO, C_CL, C_NA, C_DE, C_LA, SUM(S_SANT)");
    for (int k = 1; k <= m; ++k)
        columns += QStringLiteral(", SUM(S_DEB%1), SUM(S_CRE%1)").arg(k, 2, 10, QLatin1Char('0'));
    QVariantList values {p.plan, p.company, EcdYear(p)};
    QString from = QStringLiteral(" FROM CTBCONTA, CTBSALD2 WHERE C_PC=? AND C_NA IN ('0','1') AND S_EMP=? AND "
                                  "S_ANO=? AND S_CON=C_CO");
    // Consolidated, only the totals: the analytic accounts of the branches would repeat each other.
    from += p.consolidate ? QStringLiteral(" AND C_LA='1'") : branchFilter(p, "S_FIL", values);
    const QString group = QStringLiteral(" GROUP BY C_CO, C_CL, C_NA, C_DE, C_LA");
    // Counts the groups and not the balance rows, so that the bar's maximum matches the number of
    // J100 lines.
    progress.start(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT C_CO") + from + group + QStringLiteral(") T"), values)
            .toInt());
    Query q =
        c.query(QStringLiteral("SELECT ") + columns + from + group + QStringLiteral(" ORDER BY C_CL, C_NA, C_DE, C_LA"),
                values);
    // By classifier, so every total is written before the lines it totals.
    SpedStatementTree balanceSheet(p.classifierMask);
    while (q.next()) {
        const QString classifier = q.text(1);
        const bool analytic = q.text(4) == QLatin1String("0");
        const QString code = SpedStatementCode(classifier, analytic, p.classifierMask);
        const SpedStatementTree::Place place = balanceSheet.place(code);
        if (!analytic)
            balanceSheet.addTotal(code);
        const Currency opening = q.money(5);
        Currency closing = opening;
        // For March k is 2, so the debits are in column 10 and the credits in column 11.
        for (int k = 0; k < m; ++k)
            closing += q.money(6 + 2 * k) - q.money(7 + 2 * k);
        QStringList j100 = {QStringLiteral("J100"),
                            code,
                            analytic ? QStringLiteral("D") : QStringLiteral("T"),
                            QString::number(place.level),
                            place.parent,
                            q.text(2) == QLatin1String("0") ? QStringLiteral("A") : QStringLiteral("P"),
                            q.text(3).trimmed(),
                            FormatSpedAmount(opening),
                            SpedIndicator(opening)};
        if (layout.j100FinalBalance)
            j100 << FormatSpedAmount(closing) << SpedIndicator(closing);
        if (layout.j100ExtraField)
            j100 << QString();
        w.appendRecord(j100);
        progress.next();
    }

    // Income statement.
    progress.showStep(QStringLiteral("6/6"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO J150 (Demonstração do Resultado do Exercicio)"));
    progress.start(int(resultAccounts.size()));
    Currency balanceTotal;
    Currency previousTotal;
    // Only entries of level 1 are added up. The synthetic entries below them repeat the amounts of
    // their own accounts, so a sum over the whole list would count those more than once.
    for (const ResultAccountEntry& e : resultAccounts) {
        if (SpedAccountLevel(e.classifier, p.classifierMask) == 1) {
            balanceTotal += e.balance;
            previousTotal += e.previous;
        }
    }
    // Nature "2" is revenue, "R"; every other nature goes to "D".
    auto groupOf = [](const QString& nature) {
        return nature == QLatin1String("2") ? QStringLiteral("R") : QStringLiteral("D");
    };
    // No result accounts, no income statement: not even its result line.
    int order = 0;
    if (layout.j150Newer && !resultAccounts.isEmpty()) {
        w.appendRecord({QStringLiteral("J150"),
                        QString::number(++order),
                        QStringLiteral("7"),
                        QStringLiteral("T"),
                        QStringLiteral("1"),
                        QString(),
                        QStringLiteral("APURACAO DE RESULTADO"),
                        FormatSpedAmount(previousTotal),
                        SpedIndicator(previousTotal),
                        FormatSpedAmount(balanceTotal),
                        SpedIndicator(balanceTotal),
                        QStringLiteral("R"),
                        QString()});
    }
    // The list comes by access code: the totals are known before any line is placed. The newer form
    // writes no line of level 1; what those would total hangs from the result line 7.
    SpedStatementTree income = layout.j150Newer ? SpedStatementTree(p.classifierMask, QStringLiteral("7"), 2)
                                                : SpedStatementTree(p.classifierMask);
    // A total that gets no line of its own is not added, since a line placed under it would name a
    // parent that the file does not have.
    for (const ResultAccountEntry& e : resultAccounts) {
        const bool written = !layout.j150Newer || SpedAccountLevel(e.classifier, p.classifierMask) != 1;
        if (!e.analytic && written)
            income.addTotal(SpedCutCode(e.classifier, p.classifierMask));
    }
    for (const ResultAccountEntry& e : resultAccounts) {
        const int level = SpedAccountLevel(e.classifier, p.classifierMask);
        const QString code = SpedStatementCode(e.classifier, e.analytic, p.classifierMask);
        const QString kind = e.analytic ? QStringLiteral("D") : QStringLiteral("T");
        const SpedStatementTree::Place place = income.place(code);
        const QString levelText = QString::number(place.level);
        // The older form starts with the account code and has just the current balance; the newer
        // one puts the order number first and the previous balance before the current one.
        if (!layout.j150Newer) {
            w.appendRecord({QStringLiteral("J150"),
                            code,
                            kind,
                            levelText,
                            place.parent,
                            e.description.trimmed(),
                            FormatSpedAmount(e.balance),
                            SpedIndicator(e.balance),
                            groupOf(e.nature),
                            QString()});
        } else if (level != 1) {
            w.appendRecord({QStringLiteral("J150"),
                            QString::number(++order),
                            code,
                            kind,
                            levelText,
                            place.parent,
                            e.description.trimmed(),
                            FormatSpedAmount(e.previous),
                            SpedIndicator(e.previous),
                            FormatSpedAmount(e.balance),
                            SpedIndicator(e.balance),
                            groupOf(e.nature),
                            QString()});
        }
        // Advances for skipped entries as well, because the bar's maximum is the length of the
        // whole list.
        progress.next();
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO J900 (Termo de Encerramento)"));
    w.appendRecordWithLineCount({QStringLiteral("J900"),
                                 QStringLiteral("TERMO DE ENCERRAMENTO"),
                                 p.book.trimmed(),
                                 EcdBookDescription(p.bookForm),
                                 p.companyName.trimmed(),
                                 QString(),
                                 start,
                                 end},
                                5);

    progress.showGuide(QStringLiteral("REGISTRO TIPO J930 (Identificação dos signatários da escrituração)"));
    Query s = c.query(QStringLiteral("SELECT E_NOC, E_CIC, E_CRC, E_CONT_EMAIL, E_CONT_DDD1, E_CONT_TEL1, E_CONT_EST, "
                                     "E_RNO, E_RCI FROM CTBEMPR2 WHERE E_CO=?"),
                      {p.company});
    // A company without a row here still gets both J930 records, with the fields taken from the
    // table left blank. text therefore goes through found before it touches the query.
    const bool found = s.next();
    auto text = [&](int i) { return found ? s.text(i) : QString(); };
    QStringList accountant = {QStringLiteral("J930"),
                              text(0).trimmed(),
                              CpfDigits(text(1)),
                              QStringLiteral("Contador"),
                              QStringLiteral("900"),
                              text(2).trimmed()};
    QStringList representative = {QStringLiteral("J930"),
                                  text(7).trimmed(),
                                  CpfDigits(text(8)),
                                  QStringLiteral("Diretor"),
                                  QStringLiteral("203"),
                                  QString()};
    // Both signatories gain six fields and so keep the same length of twelve. Area code and
    // telephone are joined into one field, and the last one is "N" for the accountant and "S" for
    // the representative.
    if (layout.j930Contact) {
        accountant << text(3) << text(4).trimmed() + text(5).trimmed() << text(6).trimmed() << QString() << QString()
                   << QStringLiteral("N");
        representative << QString() << QString() << QString() << QString() << QString() << QStringLiteral("S");
    }
    w.appendRecord(accountant);
    w.appendRecord(representative);

    progress.showGuide(QStringLiteral("REGISTRO TIPO J990 (Encerramento do bloco J)"));
    w.appendRecord({QStringLiteral("J990"), QString::number(w.lineCount() - before + 1)});
}

void WriteEcdBlock9(StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    // The types in the order the file first wrote them, then block 9's own.
    QList<Block9Entry> entries;
    // Block 9 has written nothing yet at this point, so its own four types are not among these and
    // are added by hand below.
    for (const QString& type : w.types())
        entries.append({type});
    for (const char* type : {"9001", "9900", "9990", "9999"})
        entries.append({QString::fromLatin1(type)});
    WriteSpedBlock9(w,
                    entries,
                    progress,
                    {QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"),
                     QStringLiteral("REGISTRO TIPO 9900 (Registro dos Blocos)"),
                     QStringLiteral("REGISTRO TIPO 9990 (Encerramento do Bloco 9)"),
                     QStringLiteral("REGISTRO TIPO 9999 (Encerramento do Arquivo Digital)")});
}

QStringList RunEcdGeneration(Connection& connection,
                             const EcdParams& params,
                             const QString& folder,
                             const QString& fileName,
                             const StatutoryProgress& progress,
                             StatutoryFileWriter::DeviceWrapper wrapper)
{
    QStringList errors;
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    {
        // The result accounts, the balances and the lines of one state of the database, whatever
        // the other desks post meanwhile: otherwise I155, I250 and J100 disagree.
        ReadSnapshot snapshot(connection, StatutoryReadCacheKiB);
        Connection& reads = snapshot.connection();
        // Built before the file is opened, so a failure here comes before any output. From here to
        // the end of the block all reads go through the snapshot's connection; one made on
        // connection could see later postings.
        const QList<ResultAccountEntry> resultAccounts = BuildResultAccountGrid(reads, params, progress);
        writer.open();
        WriteEcdBlock0(params, writer, progress);
        WriteEcdBlockI(reads, params, writer, errors, progress);
        WriteEcdBlockJ(reads, params, resultAccounts, writer, progress);
        WriteEcdBlock9(writer, progress);
    }
    progress.showStep(QStringLiteral("Encerrando..."));
    writer.finish();
    progress.showStep(QString());
    // Runs on the caller's connection once the snapshot has ended and the file is finished. If an
    // earlier step throws, the book and document numbers of that year are not saved.
    SaveSpedDocs(connection,
                 params.company,
                 EcdYear(params),
                 {params.book.trimmed(), params.doc1.trimmed(), params.doc2.trimmed(), params.doc3.trimmed()});
    // The accounts without a referential code come first, then the lines without a history, and
    // last what the writer noted.
    return errors + writer.problems();
}

} // namespace statutory
