/*
 * Builds made-up but repeatable books for benchmarks, loads them into a test database, and
 * measures and checks what a run does to them. Generating a company inserts its branches, accounts
 * and empty balance rows and returns their codes; the document generator draws on those codes in
 * memory alone, and its documents then go either straight into the tables or, one by one, into
 * posting requests. The company must be in the database before documents are bulk inserted,
 * because that step only updates balance rows that already exist. Digests taken before and after a
 * run show whether the books changed, while the timing and memory helpers work on whatever the
 * caller runs.
 */
#include "support/BenchData.h"

#include "journal/AccountHierarchy.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <malloc.h>

namespace bench {

namespace {

// Ends the process with status 2, so callers need no path for a bad argument after calling it.
[[noreturn]] void usage(const char* name)
{
    std::fprintf(stderr, "usage: %s [--db sqlite|firebird|both] [--lines N] [--million] [--runs N]\n", name);
    std::exit(2);
}

// Pads to at least four digits: 7 gives 0007, while 12345 keeps its five digits.
QString code4(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Debits and credits of one balance row, month by month.
struct MonthTotals
{
    // Indexed by month number, 1 to 12, so slot 0 stays unused.
    Currency debit[13];
    Currency credit[13];
};

} // namespace

BenchOptions parseBenchOptions(int argc, char** argv, const char* name, int defaultLines)
{
    BenchOptions options;
    options.lines = defaultLines;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Consumes the following argument by advancing i, so the loop does not read an option's
        // value as an option. Call it once per option.
        const auto value = [&]() -> QString {
            if (i + 1 >= argc)
                usage(name);
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--db")) {
            const QString db = value();
            if (db == QLatin1String("both"))
                options.databases = {QStringLiteral("sqlite"), QStringLiteral("firebird")};
            else if (db == QLatin1String("sqlite") || db == QLatin1String("firebird"))
                options.databases = {db};
            else
                usage(name);
        } else if (arg == QLatin1String("--lines")) {
            bool ok = false;
            options.lines = value().toInt(&ok);
            // A number too large for an int fails the conversion too, and so ends in the usage
            // text like zero or a word.
            if (!ok || options.lines <= 0)
                usage(name);
        } else if (arg == QLatin1String("--million")) {
            options.lines = 1000000;
        } else if (arg == QLatin1String("--runs")) {
            bool ok = false;
            options.runs = value().toInt(&ok);
            if (!ok || options.runs <= 0)
                usage(name);
        } else {
            usage(name);
        }
    }
    return options;
}

std::unique_ptr<testsupport::TestDatabase> createBenchDatabase(const QString& kind)
{
    // The kind is handed over through the environment, so it must be set before the TestDatabase
    // is constructed, and it stays set for the rest of the process.
    qputenv("CONTABIL_TEST_DB", kind.toLatin1());
    auto db = std::make_unique<testsupport::TestDatabase>();
    if (kind == QLatin1String("firebird")) {
        // The tests' copies have forced writes off.
        db->connection().close();
        // With forced writes on, Firebird writes its pages synchronously, so times measured on
        // this database include the disk. The connection is closed for the change and reopened
        // with the same parameters.
        testsupport::setFirebirdForcedWrites(db->params().database, true);
        db->connection().open(db->params());
    }
    return db;
}

// Rounds up to the number of branches that keeps each branch at 999 documents or fewer a month, so
// that document numbers fit three digits. One branch holds 12 * 999 = 11988 documents: 11988 gives
// 1, 11989 gives 2, and 0 still gives 1.
int branchesFor(int documents)
{
    const int perBranch = 12 * 999;
    return std::max(1, (documents + perBranch - 1) / perBranch);
}

// Inserts everything in one transaction, so a failure leaves no partial company behind. The
// classifier tree has a fixed upper part, and only the number of analytic accounts under it grows
// with the accounts argument.
GeneratedCompany generateCompany(Connection& c, int accounts, int branches, int year)
{
    GeneratedCompany g;
    g.year = year;
    Transaction transaction(c);
    testsupport::insertCompany(c, {.code = g.company, .name = QStringLiteral("EMPRESA DE TESTE"), .plan = g.plan});
    for (int b = 0; b < branches; ++b) {
        const QString branch = QStringLiteral("%1").arg(b, 3, 10, QLatin1Char('0'));
        g.branches.append(branch);
        testsupport::insertBranch(c,
                                  {.company = g.company, .code = branch, .name = QStringLiteral("FILIAL ") + branch});
    }
    testsupport::insertPlan(c, {.code = g.plan, .description = QStringLiteral("PLANO GERADO")});
    testsupport::insertYear(c, {.company = g.company, .year = year, .plan = g.plan});

    // Codes are handed out in the order of creation, starting at 0001, and the synthetic levels
    // come first. The lists and the map in g are filled in the same step as the insert, so they
    // match the rows.
    int next = 1;
    const auto add = [&](const QString& classifier, bool analytic) {
        const QString code = code4(next++);
        testsupport::insertAccount(c,
                                   {.plan = g.plan,
                                    .code = code,
                                    .classifier = classifier,
                                    .description = QStringLiteral("CONTA ") + classifier,
                                    .analytic = analytic});
        g.accounts.append(code);
        g.classOf.insert(code, classifier);
        if (analytic)
            g.analytic.append(code);
    };
    QStringList fourthLevel;
    for (int a = 1; a <= 4; ++a) {
        add(QStringLiteral("%1.0.00.00.0000").arg(a), false);
        for (int b = 1; b <= 2; ++b) {
            add(QStringLiteral("%1.%2.00.00.0000").arg(a).arg(b), false);
            for (int d = 1; d <= 4; ++d) {
                add(QStringLiteral("%1.%2.%3.00.0000").arg(a).arg(b).arg(d, 2, 10, QLatin1Char('0')), false);
                for (int e = 1; e <= 5; ++e) {
                    const QString prefix = QStringLiteral("%1.%2.%3.%4")
                                               .arg(a)
                                               .arg(b)
                                               .arg(d, 2, 10, QLatin1Char('0'))
                                               .arg(e, 2, 10, QLatin1Char('0'));
                    add(prefix + QStringLiteral(".0000"), false);
                    fourthLevel.append(prefix);
                }
            }
        }
    }
    // The analytic accounts, round-robin over the fourth-level groups.
    QList<int> used(fourthLevel.size(), 0);
    // The synthetic accounts count towards the requested number, and at least two analytic ones
    // are added even when fewer accounts are asked for. For 2000 accounts, 1796 are analytic: the
    // first 36 groups get 12 each and the other 124 get 11.
    const qsizetype wanted = std::max<qsizetype>(accounts, g.accounts.size() + 2);
    for (int i = 0; g.accounts.size() < wanted; ++i) {
        const int group = i % fourthLevel.size();
        add(fourthLevel[group] + QStringLiteral(".%1").arg(++used[group], 4, 10, QLatin1Char('0')), true);
    }
    // One row for each branch and account, synthetic ones included. The bulk insert adds to these
    // rows with UPDATE, which would silently change nothing where a row is absent.
    for (const QString& branch : std::as_const(g.branches))
        for (const QString& account : std::as_const(g.accounts))
            testsupport::insertBalance(c, {.company = g.company, .branch = branch, .year = year, .account = account});
    transaction.commit();
    return g;
}

std::vector<GeneratedDocument>
generateDocuments(const GeneratedCompany& company, int documents, int linesPerDocument, quint32 seed)
{
    // The same seed, company and sizes give the same documents, so runs can be compared. Adding,
    // removing or reordering a draw changes the documents that follow it.
    QRandomGenerator random(seed);
    linesPerDocument = std::max(2, linesPerDocument);
    std::vector<GeneratedDocument> result;
    result.reserve(documents);
    std::map<std::pair<QString, int>, int> numbers; // (branch, month) -> last number
    for (int i = 0; i < documents; ++i) {
        GeneratedDocument d;
        const int month = i % 12 + 1;
        // The month advances with each document and the branch after every twelve. With two
        // branches, documents 0 to 11 go to the first, 12 to 23 to the second and 24 to 35 to the
        // first again.
        d.branch = company.branches[(i / 12) % company.branches.size()];
        // Days stop at 28 so that the date is valid in February as well.
        d.date = QDate(company.year, month, 1 + int(random.bounded(28)));
        // Numbering restarts at 001 for each branch and month. Past 999 the text grows to four
        // digits, which the branch count from branchesFor prevents.
        d.number = QStringLiteral("%1").arg(++numbers[{d.branch, month}], 3, 10, QLatin1Char('0'));
        // Debits on the first half of the lines, credits on the rest, the last credit balancing.
        const int debits = linesPerDocument / 2;
        qint64 debitCents = 0;
        qint64 creditCents = 0;
        for (int l = 0; l < linesPerDocument; ++l) {
            journal::PostingLine line;
            line.account = company.analytic[int(random.bounded(qint64(company.analytic.size())))];
            line.classifier = company.classOf.value(line.account);
            line.history = QStringLiteral("LANCAMENTO GERADO %1").arg(i + 1);
            line.sequence = l + 1;
            // Drawn for credit lines too, although they replace it below; skipping it there would
            // shift the random sequence for the lines after it.
            qint64 cents = 1 + qint64(random.bounded(10000000));
            if (l < debits) {
                line.side = journal::Side::Debit;
                debitCents += cents;
            } else {
                line.side = journal::Side::Credit;
                if (l == linesPerDocument - 1) {
                    cents = debitCents - creditCents;
                } else {
                    // Leaves one cent for each credit still to come. With three lines and a debit
                    // of 1000 cents, the first credit has room for 1000 - 0 - 1 = 999 and takes 1
                    // to 999, and the last takes the remainder, at least 1. When the room is used
                    // up, the credit is one cent.
                    const qint64 room = debitCents - creditCents - (linesPerDocument - 1 - l);
                    cents = 1 + qint64(random.bounded(quint64(std::max<qint64>(1, room))));
                }
                creditCents += cents;
            }
            line.amount = Currency::fromCents(cents);
            d.lines.append(line);
        }
        result.push_back(std::move(d));
    }
    return result;
}

// Uses the same batch, 00, as the bulk insert, so a posted document and a bulk-inserted one carry
// the same value there.
journal::PostingRequest postingRequest(const GeneratedCompany& company, const GeneratedDocument& document)
{
    journal::PostingRequest r;
    r.company = company.company;
    r.branch = document.branch;
    r.date = document.date;
    r.number = document.number;
    r.batch = QStringLiteral("00");
    r.plan = company.plan;
    r.classifierMask = company.mask;
    r.lines = document.lines;
    return r;
}

// Writes the documents and lines directly, without the posting code, and sums the balances in
// memory so that each balance row is updated once at the end rather than once per line. The
// documents must lie in the company's year: lines are stored under the year of their date, but
// balances under company.year.
void bulkInsertDocuments(Connection& c,
                         const GeneratedCompany& company,
                         const std::vector<GeneratedDocument>& documents)
{
    // (branch, account) -> month totals, parents included.
    std::map<std::pair<QString, QString>, MonthTotals> totals;
    // The reverse of classOf, to find a parent's account code from its classifier. It relies on
    // classifiers being unique, as a repeated one would keep only a single code.
    QHash<QString, QString> codeOfClass;
    for (auto it = company.classOf.cbegin(); it != company.classOf.cend(); ++it)
        codeOfClass.insert(it.value(), it.key());

    // Committing every 500 documents keeps a large load from becoming one huge transaction.
    const int perTransaction = 500;
    for (size_t start = 0; start < documents.size(); start += perTransaction) {
        Transaction transaction(c);
        const size_t end = std::min(documents.size(), start + perTransaction);
        for (size_t i = start; i < end; ++i) {
            const GeneratedDocument& d = documents[i];
            const int year = d.date.year();
            const int month = d.date.month();
            c.exec(
                QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {company.company, year, month, sqlDate(d.date), d.number, QStringLiteral("00"), QString(), d.branch});
            for (const journal::PostingLine& line : d.lines) {
                const bool debit = line.side == journal::Side::Debit;
                c.exec(
                    QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {company.company,
                     year,
                     month,
                     sqlDate(d.date),
                     d.number,
                     QStringLiteral("00"),
                     line.account,
                     QStringLiteral("0"),
                     debit ? QStringLiteral("1") : QStringLiteral("2"),
                     sqlMoney(line.amount),
                     line.history,
                     QString(),
                     line.sequence,
                     QString(),
                     QString(),
                     QString(),
                     d.branch});
                // A line counts on its own account and on each parent that has an account; parent
                // classifiers without one are skipped.
                QStringList touched {line.account};
                for (const QString& parent : journal::ParentClassifiers(line.classifier, company.mask))
                    if (const QString code = codeOfClass.value(parent); !code.isEmpty())
                        touched.append(code);
                for (const QString& code : std::as_const(touched)) {
                    MonthTotals& t = totals[{d.branch, code}];
                    (debit ? t.debit[month] : t.credit[month]) += line.amount;
                }
            }
        }
        // Takes the number of the last document in the vector, not the highest one. It is written
        // in the same transaction as the last batch.
        if (end == documents.size() && !documents.empty())
            c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?"),
                   {documents.back().number.toInt(), company.company});
        transaction.commit();
    }

    // Builds 24 assignments, debit then credit for each month. The values bound below must follow
    // the same order, with the four key values after them. COALESCE lets a null column count as
    // zero, since null plus a number would stay null.
    QString sets;
    for (int m = 1; m <= 12; ++m) {
        sets += QStringLiteral("%1 = COALESCE(%1, 0) + ?, ").arg(journal::monthColumn(journal::Side::Debit, m));
        sets += QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(journal::monthColumn(journal::Side::Credit, m));
        if (m < 12)
            sets += QStringLiteral(", ");
    }
    const QString update =
        QStringLiteral("UPDATE CTBSALD2 SET %1 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?").arg(sets);
    Transaction transaction(c);
    for (const auto& [key, t] : totals) {
        QVariantList values;
        for (int m = 1; m <= 12; ++m) {
            values.append(sqlMoney(t.debit[m]));
            values.append(sqlMoney(t.credit[m]));
        }
        values << company.company << key.first << company.year << key.second;
        c.exec(update, values);
    }
    transaction.commit();
}

// Summarises one company's books for comparison before and after a run. The balance sums include
// synthetic accounts, so a line counts there once for its own account and again for each parent;
// they are therefore larger than the line sums and are not meant to equal them.
BooksDigest digestBooks(Connection& c, const QString& company)
{
    BooksDigest d;
    d.documents = c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_EMP = ?"), {company}).toLongLong();
    Query lines = c.query(
        QStringLiteral("SELECT L_D_C, COUNT(*), SUM(L_VAL) FROM CTBLANC2 WHERE L_EMP = ? GROUP BY L_D_C"), {company});
    while (lines.next()) {
        d.lines += lines.value(1).toLongLong();
        (lines.text(0) == QLatin1String("1") ? d.lineDebits : d.lineCredits) += lines.money(2).roundedToCents();
    }
    QString sums;
    for (int m = 1; m <= 12; ++m)
        sums += QStringLiteral("SUM(%1), SUM(%2)%3")
                    .arg(journal::monthColumn(journal::Side::Debit, m),
                         journal::monthColumn(journal::Side::Credit, m),
                         m < 12 ? QStringLiteral(", ") : QString());
    Query balances = c.query(QStringLiteral("SELECT %1 FROM CTBSALD2 WHERE S_EMP = ?").arg(sums), {company});
    if (balances.next())
        for (int m = 0; m < 12; ++m) {
            // The query selects debit and credit in pairs, so month index 0, January, is in
            // columns 0 and 1, and December in 22 and 23.
            d.balanceDebits += balances.money(2 * m).roundedToCents();
            d.balanceCredits += balances.money(2 * m + 1).roundedToCents();
        }
    return d;
}

QString describe(const BooksDigest& d)
{
    return QStringLiteral("%1 documents, %2 lines, lines D %3 C %4, balances D %5 C %6")
        .arg(d.documents)
        .arg(d.lines)
        .arg(d.lineDebits.toText(2), d.lineCredits.toText(2), d.balanceDebits.toText(2), d.balanceCredits.toText(2));
}

// Hashes rows in the order they arrive, so the selects need an ORDER BY that fixes it for two
// digests to be comparable. The row count is reset here and runs across all the selects.
QByteArray rowsDigest(Connection& c, const QStringList& selects, qint64& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    rows = 0;
    for (const QString& sql : selects) {
        Query q = c.query(sql);
        while (q.next()) {
            ++rows;
            QByteArray row;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.value(i);
                QString text;
                // Values are brought to one text form because databases may return the same column
                // with different types. Numbers, and texts with a decimal point, become amounts
                // with two decimals, so an integer 12 and a double 12.0 both give 12.00; other
                // text loses its padding.
                if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                    text = Query::asDate(v).toString(Qt::ISODate);
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                         v.typeId() == QMetaType::LongLong || Query::asText(v).contains(QLatin1Char('.')))
                    text = Currency::fromVariant(v).roundedToCents().toText(2);
                else
                    text = Query::asText(v).trimmed();
                // The separator keeps field boundaries in the hash; without it, "ab" followed by
                // "c" would hash like "a" followed by "bc".
                row += text.toUtf8() + '\x1f';
            }
            hash.addData(row + '\n');
        }
    }
    return hash.result().toHex();
}

// Sorts its own copy, so the caller's order is kept. An even count gives the mean of the middle
// two: 1, 2, 4, 9 gives 3. Needs at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Flushes after each line so that progress shows at once, even when the output goes to a pipe or a
// file.
void printLine(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The steady clock does not jump when the system time is adjusted, so the difference is never
// negative.
double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls the work once untimed to warm caches, then times it, so it executes runs + 1 times and
// must be repeatable. An even count takes the upper of the middle two, unlike median(): of four
// times, the third smallest. Needs runs of at least 1.
double medianSecondsOf(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(secondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

namespace {

// The field name includes its colon, and the rest of the line is a padded number and a unit:
// "VmRSS:   5120 kB" gives 5120. Returns -1 when the file cannot be opened or has no such line.
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report no size, so read them whole rather than testing for their end.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

long currentResidentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// Call it just before the work to be measured, then read the current size as the base and the peak
// afterwards. Free heap is returned to the system first, as otherwise the work could reuse those
// pages without the resident size rising. If clear_refs cannot be opened, the earlier peak stays
// in force.
void resetPeakResident()
{
    malloc_trim(0);
    // Writing 5 to clear_refs resets the peak resident size to the current one (Linux 4.0 on).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
