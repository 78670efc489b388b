// Integration throughput: a month of cash and bank movements integrated day by day (one Procurar
// and one Integrar, one document a day) through the integration cycle of a form off screen, against
// a raw baseline that reads the same rows with one statement and writes the same header, lines,
// balance updates, flags and links through the server's own client library. Both run on identical
// generated companies; the rows are compared afterwards.

#include "CashTestBuilder.h"
#include "CashTestForm.h"
#include "RawBaseline.h"
#include "RawClient.h"

#include "frame/Generic.h"
#include "journal/AccountHierarchy.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "support/BenchData.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kAccounts = 2000;
constexpr int kBanks = 8;
constexpr int kFinancialAccounts = 40;
constexpr int kYear = 2024;
constexpr int kMonth = 1;
const QString kCompany = QStringLiteral("001");
const QString kBatch = QStringLiteral("CP");
const QString kWarehouse = QStringLiteral("001");

QString code(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The banks and financial accounts with their associations, and `movements` pending movements over
// the days of the month, the same for the same seed.
void insertCashSource(Connection& c, const bench::GeneratedCompany& company, int movements)
{
    Transaction transaction(c);
    for (int b = 1; b <= kBanks; ++b)
        testintegration::insertBankAssociation(c, code("B", b).right(3), company.plan, company.analytic[b]);
    for (int f = 1; f <= kFinancialAccounts; ++f)
        testintegration::insertFinancialAssociation(
            c, code("F", f), company.plan, company.analytic[company.analytic.size() - 1 - f]);
    QRandomGenerator random(20240105);
    const int days = QDate(kYear, kMonth, 1).daysInMonth();
    for (int i = 0; i < movements; ++i) {
        testintegration::CashMovementRow m;
        m.company = kCompany;
        m.date = QDate(kYear, kMonth, 1 + i % days);
        m.bank = code("B", 1 + int(random.bounded(kBanks))).right(3);
        m.account = code("F", 1 + int(random.bounded(kFinancialAccounts)));
        m.document = QStringLiteral("MOV-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        m.instalment = 1;
        m.amount = Currency::fromCents(1 + qint64(random.bounded(500000)));
        m.description = QStringLiteral("RECEBIMENTO %1").arg(i + 1);
        testintegration::insertCashMovement(c, m);
    }
    transaction.commit();
}

// ---- The program: the cycle of a form off screen, one day at a time.

void integrateWithTheCycle(testintegration::CashTestForm& form, int days)
{
    dialogs::ScopedRecorder messages;
    for (int day = 1; day <= days; ++day) {
        const QString date = QDate(kYear, kMonth, day).toString(QStringLiteral("dd/MM/yyyy"));
        form.typeDocument(date, date, date);
        form.cycle->ProcurarClick();
        if (form.cycle->preview().rows.isEmpty())
            throw std::runtime_error("no preview for " + date.toStdString());
        form.cycle->IntegrarClick();
        if (!messages->texts().isEmpty())
            throw std::runtime_error("not posted: " + messages->texts().join(QLatin1Char('|')).toStdString());
        if (!form.cycle->preview().rows.isEmpty())
            throw std::runtime_error("the form kept its preview after posting " + date.toStdString());
    }
}

// ---- The baseline: one read and prepared writes through the client library.

const char* const kReadSql =
    "SELECT M_BAN, M_CON, M_DOC, CAST(M_PAR AS VARCHAR(6)), CAST(M_VAL AS VARCHAR(24)), M_DES, BC.C_CO, AC.C_CO "
    "FROM CPGCAIXA LEFT JOIN CPGBANCO_ASSOC ON BA_BAN = M_BAN AND BA_PCO = ? "
    "LEFT JOIN CTBCONTA BC ON BC.C_PC = BA_PCO AND BC.C_CO = BA_CON "
    "LEFT JOIN CPGCONTA_ASSOC ON CA_CON = M_CON AND CA_PCO = ? "
    "LEFT JOIN CTBCONTA AC ON AC.C_PC = CA_PCO AND AC.C_CO = CA_CON2 "
    "WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? AND M_INTEG = 'N' ORDER BY M_DAT, M_BAN, M_CON, M_DOC, M_PAR";
const char* const kFlagSql = "UPDATE CPGCAIXA SET M_INTEG = 'S' WHERE M_EMP = ? AND M_DAT = ? AND M_BAN = ? AND "
                             "M_CON = ? AND M_DOC = ? AND M_PAR = ?";
const char* const kLinkSql =
    "INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

struct Movement
{
    QByteArray bank, account, document, description, debitAccount, creditAccount;
    qint64 instalment = 0;
    Currency amount;
};

Movement movementOf(const QByteArray& bank,
                    const QByteArray& account,
                    const QByteArray& document,
                    const QByteArray& instalment,
                    const QByteArray& amount,
                    const QByteArray& description,
                    const QByteArray& debit,
                    const QByteArray& credit)
{
    Movement m {bank, account, document, description.trimmed().left(60), debit, credit, instalment.toLongLong(), {}};
    if (!Currency::fromText(QString::fromUtf8(amount), m.amount))
        throw std::runtime_error("amount " + amount.toStdString());
    m.amount = m.amount.roundedToCents();
    return m;
}

class RawIntegrator
{
public:
    virtual ~RawIntegrator() = default;
    virtual void integrateDay(const QDate& date, const QString& number) = 0;
};

class SqliteIntegrator : public RawIntegrator
{
public:
    SqliteIntegrator(const QString& path, const bench::GeneratedCompany& company)
        : m_company(company)
        , m_touched(bench::raw::touchedCodes(company))
        , m_db(path, true)
    {
    }

    void integrateDay(const QDate& d, const QString& number) override
    {
        using bench::raw::SqliteDb;
        const QByteArray company = kCompany.toUtf8();
        const QByteArray plan = m_company.plan.toUtf8();
        const QByteArray branch = QByteArrayLiteral("000");
        const QByteArray date = d.toString(Qt::ISODate).toUtf8();
        const QByteArray doc = number.toUtf8();
        const QByteArray batch = kBatch.toUtf8();

        QList<Movement> movements;
        sqlite3_stmt* read = m_db.statement(kReadSql);
        SqliteDb::text(read, 1, plan);
        SqliteDb::text(read, 2, plan);
        SqliteDb::text(read, 3, company);
        SqliteDb::text(read, 4, date);
        SqliteDb::text(read, 5, date);
        const auto col = [read](int i) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, i)),
                              sqlite3_column_bytes(read, i));
        };
        while (m_db.next(read))
            movements.append(movementOf(col(0), col(1), col(2), col(3), col(4), col(5), col(6), col(7)));

        m_db.begin();
        sqlite3_stmt* lastNumber = m_db.statement(bench::raw::kLastNumberSql);
        sqlite3_bind_int(lastNumber, 1, number.toInt());
        SqliteDb::text(lastNumber, 2, company);
        m_db.step(lastNumber);
        sqlite3_stmt* header = m_db.statement(bench::raw::kHeaderSql);
        SqliteDb::text(header, 1, company);
        sqlite3_bind_int(header, 2, d.year());
        sqlite3_bind_int(header, 3, d.month());
        SqliteDb::text(header, 4, date);
        SqliteDb::text(header, 5, doc);
        SqliteDb::text(header, 6, batch);
        SqliteDb::text(header, 7, "");
        SqliteDb::text(header, 8, branch);
        m_db.step(header);

        sqlite3_stmt* line = m_db.statement(bench::raw::kLineSql);
        sqlite3_stmt* flag = m_db.statement(kFlagSql);
        sqlite3_stmt* link = m_db.statement(kLinkSql);
        int sequence = 0;
        for (const Movement& m : movements) {
            for (const bool debit : {true, false}) {
                ++sequence;
                const QByteArray& account = debit ? m.debitAccount : m.creditAccount;
                const double amount = m.amount.toDouble();
                SqliteDb::text(line, 1, company);
                sqlite3_bind_int(line, 2, d.year());
                sqlite3_bind_int(line, 3, d.month());
                SqliteDb::text(line, 4, date);
                SqliteDb::text(line, 5, doc);
                SqliteDb::text(line, 6, batch);
                SqliteDb::text(line, 7, account);
                SqliteDb::text(line, 8, "0");
                SqliteDb::text(line, 9, debit ? "1" : "2");
                sqlite3_bind_double(line, 10, amount);
                SqliteDb::text(line, 11, m.description);
                SqliteDb::text(line, 12, "");
                sqlite3_bind_int(line, 13, sequence);
                SqliteDb::text(line, 14, "");
                SqliteDb::text(line, 15, "");
                SqliteDb::text(line, 16, "");
                SqliteDb::text(line, 17, branch);
                m_db.step(line);

                const QStringList& codes = m_touched[QString::fromUtf8(account)];
                const journal::Side side = debit ? journal::Side::Debit : journal::Side::Credit;
                sqlite3_stmt* update = m_db.balanceUpdate(journal::monthColumn(side, d.month()), codes.size());
                sqlite3_bind_double(update, 1, amount);
                SqliteDb::text(update, 2, company);
                SqliteDb::text(update, 3, branch);
                sqlite3_bind_int(update, 4, d.year());
                for (int i = 0; i < codes.size(); ++i)
                    SqliteDb::text(update, 5 + i, codes[i].toUtf8());
                m_db.step(update);

                if (!debit)
                    continue;
                // Marked once, at the movement's first posted row.
                SqliteDb::text(flag, 1, company);
                SqliteDb::text(flag, 2, date);
                SqliteDb::text(flag, 3, m.bank);
                SqliteDb::text(flag, 4, m.account);
                SqliteDb::text(flag, 5, m.document);
                sqlite3_bind_int64(flag, 6, m.instalment);
                m_db.step(flag);
                SqliteDb::text(link, 1, company);
                SqliteDb::text(link, 2, branch);
                sqlite3_bind_int(link, 3, d.year());
                sqlite3_bind_int(link, 4, d.month());
                SqliteDb::text(link, 5, doc);
                SqliteDb::text(link, 6, date);
                SqliteDb::text(link, 7, batch);
                SqliteDb::text(link, 8, "CPGCAIXA");
                SqliteDb::text(link, 9, company);
                SqliteDb::text(link, 10, kWarehouse.toUtf8());
                SqliteDb::text(link, 11, "0");
                SqliteDb::text(link, 12, "");
                SqliteDb::text(link, 13, m.document);
                SqliteDb::text(link, 14, date);
                SqliteDb::text(link, 15, m.bank);
                SqliteDb::text(link, 16, m.account);
                sqlite3_bind_int64(link, 17, m.instalment);
                m_db.step(link);
            }
        }
        m_db.commit();
    }

private:
    const bench::GeneratedCompany& m_company;
    QHash<QString, QStringList> m_touched;
    bench::raw::SqliteDb m_db;
};

class FirebirdIntegrator : public RawIntegrator
{
public:
    FirebirdIntegrator(const QString& path, const bench::GeneratedCompany& company)
        : m_company(company)
        , m_touched(bench::raw::touchedCodes(company))
        , m_db(path)
    {
        m_db.begin();
        for (const char* sql :
             {kReadSql, kFlagSql, kLinkSql, bench::raw::kLastNumberSql, bench::raw::kHeaderSql, bench::raw::kLineSql})
            m_db.statement(sql);
        for (journal::Side side : {journal::Side::Debit, journal::Side::Credit})
            for (const QStringList& codes : std::as_const(m_touched))
                m_db.balanceUpdate(journal::monthColumn(side, kMonth), codes.size());
        m_db.commit();
    }

    void integrateDay(const QDate& d, const QString& number) override
    {
        using bench::raw::FbValue;
        const QByteArray company = kCompany.toUtf8();
        const QByteArray plan = m_company.plan.toUtf8();
        const QByteArray branch = QByteArrayLiteral("000");
        const QByteArray doc = number.toUtf8();
        const QByteArray batch = kBatch.toUtf8();
        const qint64 year = d.year();
        const qint64 month = d.month();
        isc_tr_handle* tr = m_db.transaction();

        m_db.begin();
        QList<Movement> movements;
        bench::raw::FbStatement& read = m_db.statement(kReadSql);
        read.open(tr, {FbValue::of(plan), FbValue::of(plan), FbValue::of(company), FbValue::of(d), FbValue::of(d)});
        while (read.fetch())
            movements.append(movementOf(read.column(0),
                                        read.column(1),
                                        read.column(2),
                                        read.column(3),
                                        read.column(4),
                                        read.column(5),
                                        read.column(6),
                                        read.column(7)));

        m_db.statement(bench::raw::kLastNumberSql)
            .execute(tr, {FbValue::of(qint64(number.toInt())), FbValue::of(company)});
        m_db.statement(bench::raw::kHeaderSql)
            .execute(tr,
                     {FbValue::of(company),
                      FbValue::of(year),
                      FbValue::of(month),
                      FbValue::of(d),
                      FbValue::of(doc),
                      FbValue::of(batch),
                      FbValue::of(QByteArray("")),
                      FbValue::of(branch)});
        bench::raw::FbStatement& line = m_db.statement(bench::raw::kLineSql);
        bench::raw::FbStatement& flag = m_db.statement(kFlagSql);
        bench::raw::FbStatement& link = m_db.statement(kLinkSql);
        qint64 sequence = 0;
        for (const Movement& m : movements) {
            for (const bool debit : {true, false}) {
                ++sequence;
                const QByteArray& account = debit ? m.debitAccount : m.creditAccount;
                line.execute(tr,
                             {FbValue::of(company),
                              FbValue::of(year),
                              FbValue::of(month),
                              FbValue::of(d),
                              FbValue::of(doc),
                              FbValue::of(batch),
                              FbValue::of(account),
                              FbValue::of(QByteArray("0")),
                              FbValue::of(QByteArray(debit ? "1" : "2")),
                              FbValue::money(m.amount),
                              FbValue::of(m.description),
                              FbValue::of(QByteArray("")),
                              FbValue::of(sequence),
                              FbValue::of(QByteArray("")),
                              FbValue::of(QByteArray("")),
                              FbValue::of(QByteArray("")),
                              FbValue::of(branch)});
                const QStringList& codes = m_touched[QString::fromUtf8(account)];
                std::vector<FbValue> values {
                    FbValue::money(m.amount), FbValue::of(company), FbValue::of(branch), FbValue::of(year)};
                for (const QString& c : codes)
                    values.push_back(FbValue::of(c.toUtf8()));
                const journal::Side side = debit ? journal::Side::Debit : journal::Side::Credit;
                m_db.balanceUpdate(journal::monthColumn(side, int(month)), codes.size()).execute(tr, values);
                if (!debit)
                    continue;
                flag.execute(tr,
                             {FbValue::of(company),
                              FbValue::of(d),
                              FbValue::of(m.bank),
                              FbValue::of(m.account),
                              FbValue::of(m.document),
                              FbValue::of(m.instalment)});
                link.execute(tr,
                             {FbValue::of(company),
                              FbValue::of(branch),
                              FbValue::of(year),
                              FbValue::of(month),
                              FbValue::of(doc),
                              FbValue::of(d),
                              FbValue::of(batch),
                              FbValue::of(QByteArray("CPGCAIXA")),
                              FbValue::of(company),
                              FbValue::of(kWarehouse.toUtf8()),
                              FbValue::of(QByteArray("0")),
                              FbValue::of(QByteArray("")),
                              FbValue::of(m.document),
                              FbValue::of(d),
                              FbValue::of(m.bank),
                              FbValue::of(m.account),
                              FbValue::of(m.instalment)});
            }
        }
        m_db.commit();
    }

private:
    const bench::GeneratedCompany& m_company;
    QHash<QString, QStringList> m_touched;
    bench::raw::FirebirdDb m_db;
};

// ---- Comparison

QByteArray sourceDigest(Connection& c, qint64& rows)
{
    return bench::rowsDigest(
        c,
        {QStringLiteral("SELECT C_COD, C_ULT FROM CTBPARA2 ORDER BY C_COD"),
         QStringLiteral("SELECT * FROM CTBDOCUM ORDER BY D_EMP, D_FIL, D_ANO, D_MES, D_DOC"),
         QStringLiteral("SELECT * FROM CTBLANC2 ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DOC, L_SEQ"),
         QStringLiteral("SELECT * FROM CTBSALD2 ORDER BY S_EMP, S_FIL, S_ANO, S_CON"),
         QStringLiteral("SELECT M_DOC, M_INTEG FROM CPGCAIXA ORDER BY M_DOC"),
         QStringLiteral("SELECT * FROM CTBDOCUM_INTEGRADOS ORDER BY CTB_DOC, T_DOC")},
        rows);
}

struct Run
{
    double programSeconds = 0;
    double baselineSeconds = 0;
    qint64 lines = 0;
};

Run runOnce(const QString& kind, int movements)
{
    Run run;
    const int days = QDate(kYear, kMonth, 1).daysInMonth();
    auto programDb = bench::createRawBenchDatabase(kind);
    const bench::GeneratedCompany company = bench::generateCompany(programDb->connection(), kAccounts);
    insertCashSource(programDb->connection(), company, movements);
    {
        testsupport::LoggedInSession session(*programDb, company.company);
        testintegration::CashTestForm form;
        form.show();
        run.programSeconds = bench::secondsOf([&] { integrateWithTheCycle(form, days); });
    }

    auto baselineDb = bench::createRawBenchDatabase(kind);
    bench::generateCompany(baselineDb->connection(), kAccounts);
    insertCashSource(baselineDb->connection(), company, movements);
    baselineDb->connection().close();
    {
        const QString path = baselineDb->params().database;
        std::unique_ptr<RawIntegrator> raw = kind == QLatin1String("sqlite")
            ? std::unique_ptr<RawIntegrator>(std::make_unique<SqliteIntegrator>(path, company))
            : std::unique_ptr<RawIntegrator>(std::make_unique<FirebirdIntegrator>(path, company));
        run.baselineSeconds = bench::secondsOf([&] {
            for (int day = 1; day <= days; ++day)
                raw->integrateDay(QDate(kYear, kMonth, day), StripAndZeroPad(QString::number(day), 3));
        });
    }
    baselineDb->connection().open(baselineDb->params());

    Connection& program = programDb->connection();
    Connection& baseline = baselineDb->connection();
    qint64 programRows = 0, baselineRows = 0;
    const QByteArray programDigest = sourceDigest(program, programRows);
    const QByteArray baselineDigest = sourceDigest(baseline, baselineRows);
    const bench::BooksDigest programBooks = bench::digestBooks(program, company.company);
    const bench::BooksDigest baselineBooks = bench::digestBooks(baseline, company.company);
    const auto count = [](Connection& c, const char* sql) { return c.scalar(QString::fromLatin1(sql)).toLongLong(); };
    const qint64 flags = count(program, "SELECT COUNT(*) FROM CPGCAIXA WHERE M_INTEG = 'S'");
    const qint64 links = count(program, "SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS");
    if (programDigest != baselineDigest || programRows != baselineRows || !(programBooks == baselineBooks) ||
        flags != movements || links != movements ||
        flags != count(baseline, "SELECT COUNT(*) FROM CPGCAIXA WHERE M_INTEG = 'S'")) {
        std::printf("  MISMATCH: program %lld rows %s (%s)\n            baseline %lld rows %s (%s)\n",
                    static_cast<long long>(programRows),
                    programDigest.left(16).constData(),
                    qPrintable(bench::describe(programBooks)),
                    static_cast<long long>(baselineRows),
                    baselineDigest.left(16).constData(),
                    qPrintable(bench::describe(baselineBooks)));
        throw std::runtime_error("the program and the baseline wrote different rows");
    }
    run.lines = programBooks.lines;
    std::printf("  rows identical: %lld rows, %s, %lld flags, %lld links\n",
                static_cast<long long>(programRows),
                qPrintable(bench::describe(programBooks)),
                static_cast<long long>(flags),
                static_cast<long long>(links));
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& kind, int movements, int runs)
{
    std::printf("%s%s: %d movements in %d daily documents, %d accounts, %d run(s)\n",
                qPrintable(kind),
                kind == QLatin1String("sqlite") ? " (synchronous FULL)" : " (forced writes off on both sides)",
                movements,
                QDate(kYear, kMonth, 1).daysInMonth(),
                kAccounts,
                runs);
    std::vector<double> programRates, baselineRates;
    for (int r = 0; r < runs; ++r) {
        const Run run = runOnce(kind, movements);
        programRates.push_back(run.lines / run.programSeconds);
        baselineRates.push_back(run.lines / run.baselineSeconds);
        std::printf("  run %d: program %.0f lines/s, baseline %.0f lines/s, ratio %.2f\n",
                    r + 1,
                    programRates.back(),
                    baselineRates.back(),
                    programRates.back() / baselineRates.back());
    }
    const double program = median(programRates);
    const double baseline = median(baselineRates);
    std::printf("  program   %10.0f lines/s\n", program);
    std::printf("  baseline  %10.0f lines/s\n", baseline);
    std::printf("  ratio R %.2f (goal >= 0.5)\n", program / baseline);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    // --lines counts movements here: each gives two journal lines.
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "integration", 10000);
    const bool runsGiven = std::any_of(argv + 1, argv + argc, [](const char* a) { return QByteArray(a) == "--runs"; });
    const int runs = runsGiven ? options.runs : 1;
    try {
        for (const QString& kind : options.databases)
            measure(kind, options.lines, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "integration: %s\n", e.what());
        return 1;
    }
    return 0;
}
