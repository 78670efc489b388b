// The whole company's graphic ledger of a generated year printed on a Firebird server (the tests'
// own) while another desk, on a connection and thread of its own, posts documents one commit at a
// time, each with a debit under the first account and a credit under the last: a book that walks
// the accounts in more than one state prints such a document in part. Each run counts, from the
// printed pages, the documents printed in part, the documents committed before the run that are
// missing, whether the book's debits equal its credits, and the desk's documents printed.

#include "reports/uqr_razao.h"

#include "frame/Generic.h"
#include "platform/report/ReportForm.h"
#include "support/BenchData.h"
#include "support/Builders.h"
#include "support/FirebirdServer.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QHash>
#include <QPrinter>
#include <QTemporaryDir>

#include <atomic>
#include <iostream>
#include <thread>

namespace {

constexpr int Accounts = 200;
constexpr int Branches = 8;
constexpr int LinesPerDocument = 2;

void print(const QString& line)
{
    bench::printLine(line);
}

// A document's key as the ledger prints it: branch, date and number.
QString key(const QString& branch, const QDate& date, const QString& number)
{
    return branch.trimmed() + QLatin1Char('|') + date.toString(Qt::ISODate) + QLatin1Char('|') + number.trimmed();
}

// Lines per document of the company's year, as the database holds them now.
QHash<QString, int> documentLines(Connection& c, const QString& company)
{
    QHash<QString, int> out;
    Query q = c.query(QStringLiteral("SELECT L_FIL, L_DAT, L_DOC, COUNT(*) FROM CTBLANC2 WHERE L_EMP=? "
                                     "GROUP BY L_FIL, L_DAT, L_DOC"),
                      {company});
    while (q.next())
        out[key(q.text(0), q.date(1), q.text(2))] = int(q.integer(3));
    return out;
}

// Posts two-line documents until told to stop, each in a transaction of its own, numbered from 900
// in their branch and day so that no generated document has their number; each run's from its own
// first number on.
void desk(const ConnectionParams& params,
          const bench::GeneratedCompany& company,
          int run,
          std::atomic<bool>& stop,
          std::atomic<int>& posted)
{
    Connection c(QStringLiteral("outra_mesa"));
    c.open(params);
    const QString first = company.analytic.first();
    const QString last = company.analytic.last();
    int n = run * 3 * 360;
    while (!stop.load()) {
        const QString branch = company.branches.at(n % company.branches.size());
        const QDate date = QDate(company.year, 1, 1).addDays(n * 7 % 360);
        // Numbers of this run's own (500-599 in the first run, 600-699 in the second... to 999 in the
        // fifth), above the generated year's: a later run's desk adds no lines to a document an earlier
        // run's desk posted, which the count of documents printed in part would take for a book read in
        // two states.
        const QString number = QString::number(500 + (run - 1) % 5 * 100 + n / 360 % 100);
        Transaction t(c);
        for (int seq = 1; seq <= 2; ++seq) {
            testsupport::EntryLineRow row;
            row.document = {company.company, branch, date, number, QStringLiteral("77")};
            row.account = seq == 1 ? first : last;
            row.debit = seq == 1;
            row.amount = Currency::fromCents(10000 + n);
            row.sequence = seq;
            row.history = QStringLiteral("OUTRA MESA");
            testsupport::insertEntryLine(c, row);
        }
        t.commit();
        posted.fetch_add(1);
        ++n;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "book-state", 70000);
    if (testsupport::FirebirdServer::serverProgram().isEmpty()) {
        std::cerr << testsupport::FirebirdServer::NoServerProgram << '\n';
        return 1;
    }
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(QStringLiteral("firebird"));
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company = bench::generateCompany(db->connection(), Accounts, Branches, 2024);
    bench::bulkInsertDocuments(
        db->connection(), company, bench::generateDocuments(company, documents, LinesPerDocument));
    db->connection().close();

    testsupport::FirebirdServer server;
    server.start();
    const ConnectionParams params = server.params(db->params().database);
    Connection window(QStringLiteral("ZConnection1"));
    window.open(params);
    print(QStringLiteral("== firebird server: %1 accounts, %2 branches, %3 lines, %4 runs")
              .arg(Accounts)
              .arg(Branches)
              .arg(qint64(documents) * LinesPerDocument)
              .arg(options.runs));

    reports::LedgerReportParams p;
    p.selection.scope = {company.company, company.branches.first(), true};
    p.selection.plan = company.plan;
    p.selection.start = QDate(company.year, 1, 1);
    p.selection.end = QDate(company.year, 12, 31);
    p.title = QStringLiteral("RAZAO ANALITICO");
    QTemporaryDir folder;
    int unbalancedBooks = 0;
    for (int run = 1; run <= options.runs; ++run) {
        const QHash<QString, int> before = documentLines(window, company.company);
        QHash<QString, int> printed;
        Currency debits, credits;
        reports::Tqr_razao ledger(window, p);
        ledger.setProgress([&](const report::Page& page, int) {
            for (const report::PlacedBand& band : page.bandsNamed(QStringLiteral("detalhes"))) {
                const QDate date = QDate::fromString(band.text(QStringLiteral("L_DAT")), QStringLiteral("dd/MM/yyyy"));
                ++printed[key(band.text(QStringLiteral("L_FIL")), date, band.text(QStringLiteral("doc2")))];
                for (const report::PlacedElement& e : band.elements)
                    if (e.amount && e.name == QLatin1String("debito"))
                        debits += *e.amount;
                    else if (e.amount && e.name == QLatin1String("credito"))
                        credits += *e.amount;
            }
            return true;
        });
        std::atomic<bool> stop {false};
        std::atomic<int> posted {0};
        std::thread other(desk, params, std::cref(company), run, std::ref(stop), std::ref(posted));
        // The desk is under way before the book starts.
        while (posted.load() < 5)
            std::this_thread::yield();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("razao.pdf")));
        const double seconds = bench::secondsOf([&] {
            ledger.run({report::Destination::Printer, 1, {}}, nullptr, &printer);
        });
        stop = true;
        other.join();
        const QHash<QString, int> after = documentLines(window, company.company);
        int half = 0, missing = 0, later = 0;
        for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
            if (it.value() != after.value(it.key()))
                ++half;
            if (!before.contains(it.key()))
                ++later;
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!printed.contains(it.key()))
                ++missing;
        const bool balanced = debits == credits;
        if (!balanced)
            ++unbalancedBooks;
        print(QStringLiteral("run %1: %2 s, desk posted %3 documents; printed %4 documents: %5 in part, %6 of the "
                             "desk's, %7 committed before the run missing; debits %8, credits %9%10")
                  .arg(run)
                  .arg(seconds, 0, 'f', 1)
                  .arg(posted.load())
                  .arg(printed.size())
                  .arg(half)
                  .arg(later)
                  .arg(missing)
                  .arg(FormatMoneyPlain(debits, 0))
                  .arg(FormatMoneyPlain(credits, 0))
                  .arg(balanced ? QString() : QStringLiteral(" (unbalanced)")));
    }
    print(QStringLiteral("unbalanced books: %1 of %2").arg(unbalancedBooks).arg(options.runs));
    return 0;
}
