// The month recalculation of one branch's month, run as the user runs it (the recalculation form off
// screen, its button and its progress bars), against the one grouped statement that computes the
// same line totals, which no rebuild can beat, through the server's own client library; the same
// statement through the program's connection is printed beside. Timed with the balances as postings
// left them and with every balance row of the month off. The statement's totals are checked against
// what the rebuild wrote into the analytic accounts' rows.

#include "RawBaseline.h"
#include "RawClient.h"

#include "controls/CharEdit.h"
#include "frame/Generic.h"
#include "journal/Recalc.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "support/BenchData.h"
#include "support/RunConditions.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int kAccounts = 2000;
constexpr int kDocumentsPerMonth = 999; // a branch's numbers in one month
constexpr int kMonth = 1;

const char* const kGroupedSql = "SELECT L_CON, L_D_C, SUM(L_VAL) FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? AND "
                                "L_ANO = ? AND L_MES = ? GROUP BY L_CON, L_D_C ORDER BY L_CON, L_D_C";

// Account -> the month's debit and credit totals, in ten-thousandths.
using Totals = std::map<QByteArray, std::pair<qint64, qint64>>;

void addGroup(Totals& totals, const QByteArray& account, const QByteArray& side, qint64 total)
{
    auto& t = totals[account.trimmed()];
    (side.trimmed() == "1" ? t.first : t.second) += total;
}

// The grouped statement through a server's own client library, prepared on first use and kept.
class RawStatement
{
public:
    virtual ~RawStatement() = default;
    virtual Totals run(const bench::GeneratedCompany& company) = 0;
};

class SqliteStatement : public RawStatement
{
public:
    explicit SqliteStatement(const QString& path)
        : m_db(path, true)
    {
    }
    Totals run(const bench::GeneratedCompany& company) override
    {
        sqlite3_stmt* s = m_db.statement(kGroupedSql);
        bench::raw::SqliteDb::text(s, 1, company.company.toUtf8());
        bench::raw::SqliteDb::text(s, 2, company.branches.first().toUtf8());
        sqlite3_bind_int(s, 3, company.year);
        sqlite3_bind_int(s, 4, kMonth);
        Totals totals;
        while (m_db.next(s)) {
            const auto text = [&](int column) {
                return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                  sqlite3_column_bytes(s, column));
            };
            const qint64 total = sqlite3_column_type(s, 2) == SQLITE_INTEGER
                ? sqlite3_column_int64(s, 2) * 10000
                : std::llround(sqlite3_column_double(s, 2) * 10000.0);
            addGroup(totals, text(0), text(1), total);
        }
        return totals;
    }

private:
    bench::raw::SqliteDb m_db;
};

class FirebirdStatement : public RawStatement
{
public:
    explicit FirebirdStatement(const QString& path)
        : m_db(path)
    {
    }
    Totals run(const bench::GeneratedCompany& company) override
    {
        using bench::raw::FbValue;
        m_db.begin();
        bench::raw::FbStatement& s = m_db.statement(kGroupedSql);
        s.open(m_db.transaction(),
               {FbValue::of(company.company.toUtf8()),
                FbValue::of(company.branches.first().toUtf8()),
                FbValue::of(qint64(company.year)),
                FbValue::of(qint64(kMonth))});
        Totals totals;
        while (s.fetch())
            addGroup(totals, s.column(0), s.column(1), s.money(2));
        m_db.commit();
        return totals;
    }

private:
    bench::raw::FirebirdDb m_db;
};

// The same statement through the program's connection, for the figure against our own layer.
Totals throughConnection(Connection& c, const bench::GeneratedCompany& company)
{
    Query q =
        c.query(QString::fromLatin1(kGroupedSql), {company.company, company.branches.first(), company.year, kMonth});
    Totals totals;
    while (q.next())
        addGroup(totals, q.text(0).toUtf8(), q.text(1).toUtf8(), q.money(2).raw());
    return totals;
}

// The month's columns of the analytic accounts' balance rows.
Totals analyticMonth(Connection& c, const bench::GeneratedCompany& company)
{
    Query q = c.query(QStringLiteral("SELECT S_CON, S_DEB01, S_CRE01 FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND "
                                     "S_ANO = ?"),
                      {company.company, company.branches.first(), company.year});
    const QSet<QString> analytic(company.analytic.cbegin(), company.analytic.cend());
    Totals totals;
    while (q.next()) {
        const QString code = q.text(0);
        if (!analytic.contains(code))
            continue;
        const qint64 debit = q.money(1).raw();
        const qint64 credit = q.money(2).raw();
        if (debit != 0 || credit != 0)
            totals[code.toUtf8()] = {debit, credit};
    }
    return totals;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(const QString& kind, const bench::BenchOptions& options)
{
    // Firebird with forced writes off, as in the posting benchmark: the run measures the statements,
    // not the disk's synchronous page writes.
    auto db = bench::createRawBenchDatabase(kind);
    Connection& c = db->connection();
    const bench::GeneratedCompany company = bench::generateCompany(c, kAccounts);

    // Every document lies in January of the one branch: as many lines a document as the month's
    // numbers require.
    const int linesPerDocument = std::max(2, (options.lines + kDocumentsPerMonth - 1) / kDocumentsPerMonth);
    const int documents = (options.lines + linesPerDocument - 1) / linesPerDocument;
    std::vector<bench::GeneratedDocument> january;
    for (bench::GeneratedDocument& d : bench::generateDocuments(company, documents * 12, linesPerDocument)) {
        if (d.date.month() == kMonth)
            january.push_back(std::move(d));
    }
    bench::bulkInsertDocuments(c, company, january);
    const bench::BooksDigest before = bench::digestBooks(c, company.company);

    testsupport::LoggedInSession login(*db, company.company);
    Connection& program = login.connection();
    if (session().ClassifierMask != company.mask || session().CurrentBranch != company.branches.first())
        throw std::runtime_error("the session is not on the generated company's branch and mask");
    TT_recalc form;
    form.show();
    form.Ecodi->setText(QString::number(company.year));
    form.mes->setText(QStringLiteral("%1").arg(kMonth, 2, 10, QLatin1Char('0')));
    form.EcodiExit();
    if (!form.Fechar->isEnabled())
        throw std::runtime_error("the recalculation form did not accept the year and month");
    dialogs::ScopedRecorder messages;
    const auto recalculate = [&] {
        messages->clear();
        form.FecharClick();
        if (messages->texts() != QStringList {QStringLiteral("Fim do Processamento !")})
            throw std::runtime_error("the recalculation ended with " +
                                     messages->texts().join(QLatin1Char('|')).toStdString());
    };
    const auto makeStale = [&] {
        program.exec(
            QStringLiteral("UPDATE CTBSALD2 SET S_DEB01 = COALESCE(S_DEB01, 0) + 1 WHERE S_EMP = ? AND S_FIL = ? AND "
                           "S_ANO = ?"),
            {company.company, company.branches.first(), company.year});
    };

    const QString path = db->params().database;
    std::unique_ptr<RawStatement> raw = kind == QLatin1String("sqlite")
        ? std::unique_ptr<RawStatement>(std::make_unique<SqliteStatement>(path))
        : std::unique_ptr<RawStatement>(std::make_unique<FirebirdStatement>(path));

    // One untimed round, then the runs: each times the four in turns, so that a change in the
    // machine's load falls on all of them alike.
    Totals rawTotals, layerTotals;
    recalculate();
    rawTotals = raw->run(company);
    layerTotals = throughConnection(program, company);
    makeStale();
    recalculate();
    std::vector<double> asLeft, stale, floor, layer, ratios, staleRatios;
    for (int r = 0; r < options.runs; ++r) {
        asLeft.push_back(bench::secondsOf(recalculate));
        floor.push_back(bench::secondsOf([&] { rawTotals = raw->run(company); }));
        layer.push_back(bench::secondsOf([&] { layerTotals = throughConnection(program, company); }));
        makeStale();
        stale.push_back(bench::secondsOf(recalculate));
        ratios.push_back(asLeft.back() / floor.back());
        staleRatios.push_back(stale.back() / floor.back());
        std::printf(
            "  run %d: recalculation %.3f s, stale %.3f s, statement %.3f s, ratio %.2f, stale ratio %.2f, %s\n",
            r + 1,
            asLeft.back(),
            stale.back(),
            floor.back(),
            ratios.back(),
            staleRatios.back(),
            qPrintable(bench::loadNote()));
        std::fflush(stdout);
    }
    const QString load = bench::loadNote();
    // The memory of one run more, apart from the timed ones: giving the heap back before a run makes
    // it fault its pages in again.
    makeStale();
    bench::resetPeakResident();
    const long start = bench::currentResidentKilobytes();
    recalculate();
    const long rise = bench::peakResidentKilobytes() - start;

    const bench::BooksDigest after = bench::digestBooks(program, company.company);
    const Totals written = analyticMonth(program, company);
    if (!(before == after) || rawTotals != layerTotals || written != rawTotals)
        throw std::runtime_error("the rebuild, the statement and the books do not agree");

    const double recalculation = median(asLeft);
    const double staleRecalculation = median(stale);
    const double statement = median(floor);
    const double statementThroughConnection = median(layer);
    std::printf("%s: %lld lines in %d documents, %d accounts, %zu accounts with lines\n",
                qPrintable(kind),
                static_cast<long long>(before.lines),
                static_cast<int>(january.size()),
                kAccounts,
                rawTotals.size());
    std::printf("  rows identical: the statement's totals are the analytic accounts' month after each rebuild, "
                "and the books are as postings left them (%s)\n",
                qPrintable(bench::describe(after)));
    std::printf("  recalculation through the form, balances as postings left them  %.3f s\n", recalculation);
    std::printf("  recalculation through the form, every row of the month off      %.3f s\n", staleRecalculation);
    std::printf("  grouped statement through the client library                     %.3f s\n", statement);
    std::printf("  the same statement through the program's connection              %.3f s\n",
                statementThroughConnection);
    std::printf("  (medians of %d runs, %s)\n", options.runs, qPrintable(load));
    std::printf("ratio R %.2f (balances as left, over the client library's statement, median of the runs' ratios; "
                "goal <= 1.3), over the program's connection %.2f\n",
                median(ratios),
                recalculation / statementThroughConnection);
    std::printf("stale ratio R %.2f (every row off; goal <= 1.3), over the program's connection %.2f\n",
                median(staleRatios),
                staleRecalculation / statementThroughConnection);
    std::printf("  the recalculation's peak memory above its start: %ld kB\n", rise);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "recalc", 100000);
    try {
        for (const QString& kind : options.databases)
            run(kind, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recalc: %s\n", e.what());
        return 1;
    }
    return 0;
}
