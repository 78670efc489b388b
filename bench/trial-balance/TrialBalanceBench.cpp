// Times the trial balance's data step (every account of the chart at every level, months 01-12,
// all branches, from the balance table) against the SELECT of the same rows (the plan's accounts
// in classifier order and the company's balance rows of the year) through the server's own client
// library, each amount read into fixed point; the same SELECT through the program's connection is
// printed beside. Both sides' rows are compared by digest.

#include "RawClient.h"

#include "platform/Currency.h"
#include "reports/TrialBalance.h"
#include "support/BenchData.h"
#include "support/RunConditions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int LinesPerDocument = 10;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

const char* const kAccountsSql = "SELECT C_CO, C_CL, C_DE FROM CTBCONTA WHERE C_PC = ? ORDER BY C_PC, C_CL";
// The columns the step reads, in its order: S_CON, S_ANO, S_SANT, the debits, the credits.
QByteArray balancesSql()
{
    QByteArray sql = "SELECT S_CON, S_ANO, S_SANT";
    for (const char* side : {"S_DEB", "S_CRE"})
        for (int m = 1; m <= 12; ++m)
            sql += ", " + QByteArray(side) + QByteArray::number(m).rightJustified(2, '0');
    return sql + " FROM CTBSALD2 WHERE S_EMP = ? AND S_ANO = ?";
}

// What a reader of the rows keeps: the accounts as listed, and each balance row's amounts in
// ten-thousandths (S_SANT, then the twelve debits, then the twelve credits).
struct ReadRows
{
    struct Account
    {
        QByteArray code, classifier, description;
    };
    struct Balance
    {
        QByteArray code;
        int year = 0;
        std::array<qint64, 25> amounts {};
    };
    std::vector<Account> accounts;
    std::vector<Balance> balances;
};

// The SELECT of the rows through a server's own client library, statements prepared on first use
// and kept, as the program's connection keeps its own.
class RawReader
{
public:
    virtual ~RawReader() = default;
    virtual void read(const bench::GeneratedCompany& company, ReadRows& rows) = 0;
};

class SqliteReader : public RawReader
{
public:
    explicit SqliteReader(const QString& path)
        : m_db(path, true)
    {
    }

    void read(const bench::GeneratedCompany& company, ReadRows& rows) override
    {
        rows.accounts.clear();
        rows.balances.clear();
        const QByteArray plan = company.plan.toUtf8();
        sqlite3_stmt* accounts = m_db.statement(kAccountsSql);
        bench::raw::SqliteDb::text(accounts, 1, plan);
        while (m_db.next(accounts))
            rows.accounts.push_back({text(accounts, 0), text(accounts, 1), text(accounts, 2)});

        sqlite3_stmt* balances = m_db.statement(QString::fromLatin1(balancesSql()));
        bench::raw::SqliteDb::text(balances, 1, company.company.toUtf8());
        sqlite3_bind_int(balances, 2, company.year);
        while (m_db.next(balances)) {
            ReadRows::Balance& b = rows.balances.emplace_back();
            b.code = text(balances, 0);
            b.year = sqlite3_column_int(balances, 1);
            for (int i = 0; i < 25; ++i)
                b.amounts[std::size_t(i)] = amount(balances, 2 + i);
        }
    }

private:
    static QByteArray text(sqlite3_stmt* s, int column)
    {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                          sqlite3_column_bytes(s, column));
    }
    // As lean as the program's read: the value in place, and llround's answer without the call.
    static qint64 amount(sqlite3_stmt* s, int column)
    {
        sqlite3_value* v = sqlite3_column_value(s, column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(v) * 10000;
        case SQLITE_NULL:
            return 0;
        default:
            return roundHalfAway(sqlite3_value_double(v) * 10000.0);
        }
    }

    bench::raw::SqliteDb m_db;
};

class FirebirdReader : public RawReader
{
public:
    explicit FirebirdReader(const QString& path)
        : m_db(path)
    {
    }

    void read(const bench::GeneratedCompany& company, ReadRows& rows) override
    {
        using bench::raw::FbValue;
        rows.accounts.clear();
        rows.balances.clear();
        m_db.begin();
        isc_tr_handle* tr = m_db.transaction();
        bench::raw::FbStatement& accounts = m_db.statement(kAccountsSql);
        accounts.open(tr, {FbValue::of(company.plan.toUtf8())});
        while (accounts.fetch())
            rows.accounts.push_back({accounts.column(0), accounts.column(1), accounts.column(2)});

        bench::raw::FbStatement& balances = m_db.statement(balancesSql());
        balances.open(tr, {FbValue::of(company.company.toUtf8()), FbValue::of(qint64(company.year))});
        while (balances.fetch()) {
            ReadRows::Balance& b = rows.balances.emplace_back();
            b.code = balances.column(0);
            b.year = int(balances.money(1) / 10000);
            for (int i = 0; i < 25; ++i)
                b.amounts[std::size_t(i)] = balances.money(2 + i);
        }
        m_db.commit();
    }

private:
    bench::raw::FirebirdDb m_db;
};

// The same SELECT through the program's connection, for the figure against our own layer.
void readThroughConnection(Connection& c, const bench::GeneratedCompany& company, ReadRows& rows)
{
    rows.accounts.clear();
    rows.balances.clear();
    {
        Query q = c.query(QString::fromLatin1(kAccountsSql), {company.plan});
        while (q.next())
            rows.accounts.push_back({q.text(0).toUtf8(), q.text(1).toUtf8(), q.text(2).toUtf8()});
    }
    Query q = c.query(QString::fromLatin1(balancesSql()), {company.company, company.year});
    while (q.next()) {
        ReadRows::Balance& b = rows.balances.emplace_back();
        b.code = q.text(0).toUtf8();
        b.year = int(q.integer(1));
        for (int i = 0; i < 25; ++i)
            b.amounts[std::size_t(i)] = q.money(2 + i).raw();
    }
}

void addRow(QCryptographicHash& hash,
            const QByteArray& code,
            const QByteArray& classifier,
            const QByteArray& description,
            qint64 opening,
            qint64 debits,
            qint64 credits)
{
    hash.addData(code.trimmed() + '\x1f' + classifier.trimmed() + '\x1f' + description.trimmed() + '\x1f' +
                 QByteArray::number(opening) + '\x1f' + QByteArray::number(debits) + '\x1f' +
                 QByteArray::number(credits) + '\n');
}

// Per account in the listed order: the code, classifier and description, and the opening balance,
// debits and credits of the year's months 01-12 over every branch.
QByteArray digestOf(const ReadRows& rows)
{
    std::map<QByteArray, std::array<qint64, 3>> totals;
    for (const ReadRows::Balance& b : rows.balances) {
        std::array<qint64, 3>& t = totals[b.code.trimmed()];
        t[0] += b.amounts[0];
        for (int m = 0; m < 12; ++m) {
            t[1] += b.amounts[std::size_t(1 + m)];
            t[2] += b.amounts[std::size_t(13 + m)];
        }
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ReadRows::Account& a : rows.accounts) {
        const std::array<qint64, 3> t = totals[a.code.trimmed()];
        addRow(hash, a.code, a.classifier, a.description, t[0], t[1], t[2]);
    }
    return hash.result().toHex();
}

QByteArray digestOf(const reports::TrialBalance& balance)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const reports::TrialBalanceRow& r : balance.rows)
        addRow(hash,
               r.code.toUtf8(),
               r.classifier.toUtf8(),
               r.description.toUtf8(),
               r.opening.raw(),
               r.debits.raw(),
               r.credits.raw());
    return hash.result().toHex();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The times of pieces of work timed in turns, call by call: within a run each work is called once
// in its turn, over and over, and each call is timed by itself, so that a machine whose speed
// drifts (a shared host) slows every work alike rather than the one whose turn it happens to be.
// After one warm-up call of each, the calls of a run are repeated until the first work's calls
// take about a fifth of a second, so that a run is not one scheduler tick. Each work's times of
// the runs are per call; each run's step and SELECT times and their ratio are printed with the
// load as the run ends.
std::vector<std::vector<double>>
interleavedTimes(int runs, const std::vector<std::function<void()>>& works, int& repeats)
{
    const double first = bench::secondsOf(works.front());
    for (std::size_t w = 1; w < works.size(); ++w)
        works[w]();
    repeats = std::max(1, int(std::ceil(0.2 / std::max(first, 1e-6))));
    std::vector<std::vector<double>> times(works.size());
    for (int i = 0; i < runs; ++i) {
        std::vector<double> sums(works.size(), 0.0);
        for (int r = 0; r < repeats; ++r)
            for (std::size_t w = 0; w < works.size(); ++w)
                sums[w] += bench::secondsOf(works[w]);
        for (std::size_t w = 0; w < works.size(); ++w)
            times[w].push_back(sums[w] / repeats);
        print(QStringLiteral("  run %1: step %2 ms, client library SELECT %3 ms, ratio %4, %5")
                  .arg(i + 1)
                  .arg(times[0].back() * 1000, 0, 'f', 2)
                  .arg(times[1].back() * 1000, 0, 'f', 2)
                  .arg(times[0].back() / times[1].back(), 0, 'f', 2)
                  .arg(bench::loadNote()));
    }
    return times;
}

void runOn(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company = bench::generateCompany(c, Accounts, bench::branchesFor(documents), 2024);
    const std::vector<bench::GeneratedDocument> docs = bench::generateDocuments(company, documents, LinesPerDocument);
    const double loading = bench::secondsOf([&] { bench::bulkInsertDocuments(c, company, docs); });

    reports::TrialBalanceParams params;
    params.company = company.company;
    params.branch = company.branches.first();
    params.consolidate = true;
    params.plan = company.plan;
    params.classifierMask = company.mask;
    params.initial = {1, company.year};
    params.final = {12, company.year};

    const QString path = db->params().database;
    std::unique_ptr<RawReader> raw = kind == QLatin1String("sqlite")
        ? std::unique_ptr<RawReader>(std::make_unique<SqliteReader>(path))
        : std::unique_ptr<RawReader>(std::make_unique<FirebirdReader>(path));

    reports::TrialBalance step;
    ReadRows rawRows;
    ReadRows layerRows;
    int repeats = 1;
    const std::vector<std::vector<double>> times =
        interleavedTimes(options.runs,
                         {[&] { step = reports::TrialBalanceRows(c, params); },
                          [&] { raw->read(company, rawRows); },
                          [&] { readThroughConnection(c, company, layerRows); }},
                         repeats);
    const double stepSeconds = median(times[0]);
    const double rawSeconds = median(times[1]);
    const double layerSeconds = median(times[2]);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times[0].size(); ++i)
        ratios.push_back(times[0][i] / times[1][i]);
    // The memory of one call more, apart from the timed ones.
    bench::resetPeakResident();
    const long start = bench::currentResidentKilobytes();
    reports::TrialBalanceRows(c, params);
    const long rise = bench::peakResidentKilobytes() - start;
    const QString load = bench::loadNote();

    const QByteArray stepDigest = digestOf(step);
    const QByteArray rawDigest = digestOf(rawRows);
    const QByteArray layerDigest = digestOf(layerRows);
    if (stepDigest != rawDigest || layerDigest != rawDigest || rawRows.accounts.size() != step.rows.size())
        throw std::runtime_error("the step and the SELECT read different rows");

    reports::TrialBalanceParams purged = params;
    purged.purgeInitial = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    const double withPurge = bench::medianSecondsOf(options.runs, [&] { reports::TrialBalanceRows(c, purged); });

    print(QStringLiteral("== %1").arg(kind));
    print(QStringLiteral("%1 lines, %2 documents, %3 accounts, %4 branches, loaded in %5 s")
              .arg(documents * LinesPerDocument)
              .arg(documents)
              .arg(company.accounts.size())
              .arg(company.branches.size())
              .arg(loading, 0, 'f', 1));
    print(QStringLiteral("rows identical: %1 accounts from %2 balance rows, digest %3")
              .arg(step.rows.size())
              .arg(rawRows.balances.size())
              .arg(QString::fromLatin1(stepDigest.left(16))));
    print(QStringLiteral("trial balance data step %1 ms, client library SELECT %2 ms, the same SELECT through the "
                         "program's connection %3 ms (medians of %4 runs of %5 calls, %6)")
              .arg(stepSeconds * 1000, 0, 'f', 2)
              .arg(rawSeconds * 1000, 0, 'f', 2)
              .arg(layerSeconds * 1000, 0, 'f', 2)
              .arg(options.runs)
              .arg(repeats)
              .arg(load));
    print(QStringLiteral("with three closing documents named %1 ms").arg(withPurge * 1000, 0, 'f', 2));
    print(QStringLiteral("ratio R %1 (step over client library SELECT, median of the runs' ratios; goal <= 1.2), "
                         "ratio over the program's connection SELECT %2")
              .arg(median(ratios), 0, 'f', 2)
              .arg(layerSeconds > 0 ? stepSeconds / layerSeconds : 0.0, 0, 'f', 2));
    print(QStringLiteral("the step's peak memory above its start: %1 kB").arg(rise));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "trial-balance", 100000);
    try {
        for (const QString& kind : options.databases)
            runOn(kind, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trial-balance: %s\n", e.what());
        return 1;
    }
    return 0;
}
