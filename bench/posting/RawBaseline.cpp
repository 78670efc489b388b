#include "RawBaseline.h"

#include "RawClient.h"

#include "journal/AccountHierarchy.h"
#include "support/TestDatabase.h"

namespace bench {

namespace {

using raw::FbValue;

// ---- SQLite

class SqliteWriter : public RawPostingWriter
{
public:
    SqliteWriter(const QString& path, const GeneratedCompany& company, bool synchronousFull)
        : m_company(company)
        , m_touched(raw::touchedCodes(company))
        , m_db(path, synchronousFull)
    {
    }

    void post(const GeneratedDocument& d) override
    {
        const QByteArray company = m_company.company.toUtf8();
        const QByteArray branch = d.branch.toUtf8();
        const QByteArray number = d.number.toUtf8();
        const QByteArray date = d.date.toString(Qt::ISODate).toUtf8();
        const int year = d.date.year();
        const int month = d.date.month();
        m_db.begin();

        sqlite3_stmt* lastNumber = m_db.statement(raw::kLastNumberSql);
        sqlite3_bind_int(lastNumber, 1, d.number.toInt());
        raw::SqliteDb::text(lastNumber, 2, company);
        m_db.step(lastNumber);

        sqlite3_stmt* header = m_db.statement(raw::kHeaderSql);
        raw::SqliteDb::text(header, 1, company);
        sqlite3_bind_int(header, 2, year);
        sqlite3_bind_int(header, 3, month);
        raw::SqliteDb::text(header, 4, date);
        raw::SqliteDb::text(header, 5, number);
        raw::SqliteDb::text(header, 6, "00");
        raw::SqliteDb::text(header, 7, "");
        raw::SqliteDb::text(header, 8, branch);
        m_db.step(header);

        sqlite3_stmt* lineInsert = m_db.statement(raw::kLineSql);
        for (const journal::PostingLine& line : d.lines) {
            const bool debit = line.side == journal::Side::Debit;
            const double amount = line.amount.roundedToCents().toDouble();
            raw::SqliteDb::text(lineInsert, 1, company);
            sqlite3_bind_int(lineInsert, 2, year);
            sqlite3_bind_int(lineInsert, 3, month);
            raw::SqliteDb::text(lineInsert, 4, date);
            raw::SqliteDb::text(lineInsert, 5, number);
            raw::SqliteDb::text(lineInsert, 6, "00");
            raw::SqliteDb::text(lineInsert, 7, line.account.toUtf8());
            raw::SqliteDb::text(lineInsert, 8, "0");
            raw::SqliteDb::text(lineInsert, 9, debit ? "1" : "2");
            sqlite3_bind_double(lineInsert, 10, amount);
            raw::SqliteDb::text(lineInsert, 11, line.history.mid(0, 60).trimmed().toUtf8());
            raw::SqliteDb::text(lineInsert, 12, line.costCentre.toUtf8());
            sqlite3_bind_int(lineInsert, 13, line.sequence);
            raw::SqliteDb::text(lineInsert, 14, "");
            raw::SqliteDb::text(lineInsert, 15, "");
            raw::SqliteDb::text(lineInsert, 16, line.counterpart.toUtf8());
            raw::SqliteDb::text(lineInsert, 17, branch);
            m_db.step(lineInsert);
        }

        // Filled up with rows that name no balance row, as the engine does, so that a few texts serve.
        const std::vector<raw::CodeDelta> deltas = raw::documentDeltas(m_touched, d);
        const qsizetype rows = journal::balanceStatementRows(qsizetype(deltas.size()));
        sqlite3_stmt* update = m_db.documentBalanceUpdate(month, rows);
        int index = 1;
        for (const raw::CodeDelta& delta : deltas) {
            raw::SqliteDb::text(update, index++, delta.code);
            sqlite3_bind_double(update, index++, delta.debit.toDouble());
            sqlite3_bind_double(update, index++, delta.credit.toDouble());
        }
        for (qsizetype i = qsizetype(deltas.size()); i < rows; ++i) {
            sqlite3_bind_null(update, index++);
            sqlite3_bind_double(update, index++, 0);
            sqlite3_bind_double(update, index++, 0);
        }
        raw::SqliteDb::text(update, index++, company);
        raw::SqliteDb::text(update, index++, branch);
        sqlite3_bind_int(update, index, year);
        m_db.step(update);
        m_db.commit();
    }

private:
    const GeneratedCompany& m_company;
    QHash<QString, QStringList> m_touched;
    raw::SqliteDb m_db;
};

// ---- Firebird

class FirebirdWriter : public RawPostingWriter
{
public:
    FirebirdWriter(const QString& path, const GeneratedCompany& company)
        : m_company(company)
        , m_touched(raw::touchedCodes(company))
        , m_db(path)
    {
    }

    void post(const GeneratedDocument& d) override
    {
        const QByteArray company = m_company.company.toUtf8();
        const QByteArray branch = d.branch.toUtf8();
        const QByteArray number = d.number.toUtf8();
        const qint64 year = d.date.year();
        const qint64 month = d.date.month();
        isc_tr_handle* tr = m_db.transaction();
        m_db.begin();
        m_db.statement(raw::kLastNumberSql).execute(tr, {FbValue::of(qint64(d.number.toInt())), FbValue::of(company)});
        m_db.statement(raw::kHeaderSql)
            .execute(tr,
                     {FbValue::of(company),
                      FbValue::of(year),
                      FbValue::of(month),
                      FbValue::of(d.date),
                      FbValue::of(number),
                      FbValue::of(QByteArray("00")),
                      FbValue::of(QByteArray("")),
                      FbValue::of(branch)});
        for (const journal::PostingLine& line : d.lines) {
            const bool debit = line.side == journal::Side::Debit;
            m_db.statement(raw::kLineSql)
                .execute(tr,
                         {FbValue::of(company),
                          FbValue::of(year),
                          FbValue::of(month),
                          FbValue::of(d.date),
                          FbValue::of(number),
                          FbValue::of(QByteArray("00")),
                          FbValue::of(line.account.toUtf8()),
                          FbValue::of(QByteArray("0")),
                          FbValue::of(QByteArray(debit ? "1" : "2")),
                          FbValue::money(line.amount),
                          FbValue::of(line.history.mid(0, 60).trimmed().toUtf8()),
                          FbValue::of(line.costCentre.toUtf8()),
                          FbValue::of(qint64(line.sequence)),
                          FbValue::of(QByteArray("")),
                          FbValue::of(QByteArray("")),
                          FbValue::of(line.counterpart.toUtf8()),
                          FbValue::of(branch)});
        }

        // Filled up with rows that name no balance row, as the engine does, so that a few texts serve.
        const std::vector<raw::CodeDelta> deltas = raw::documentDeltas(m_touched, d);
        const qsizetype rows = journal::balanceStatementRows(qsizetype(deltas.size()));
        const qsizetype padding = rows - qsizetype(deltas.size());
        std::vector<FbValue> values;
        values.reserve(5 * rows + 3);
        for (Currency raw::CodeDelta::*side : {&raw::CodeDelta::debit, &raw::CodeDelta::credit}) {
            for (const raw::CodeDelta& delta : deltas) {
                values.push_back(FbValue::of(delta.code));
                values.push_back(FbValue::money(delta.*side));
            }
            for (qsizetype i = 0; i < padding; ++i) {
                values.push_back(FbValue::null());
                values.push_back(FbValue::money(Currency()));
            }
        }
        values.push_back(FbValue::of(company));
        values.push_back(FbValue::of(branch));
        values.push_back(FbValue::of(year));
        for (const raw::CodeDelta& delta : deltas)
            values.push_back(FbValue::of(delta.code));
        for (qsizetype i = 0; i < padding; ++i)
            values.push_back(FbValue::null());
        m_db.documentBalanceUpdate(int(month), rows).execute(tr, values);
        m_db.commit();
    }

private:
    const GeneratedCompany& m_company;
    QHash<QString, QStringList> m_touched;
    raw::FirebirdDb m_db;
};

} // namespace

std::unique_ptr<RawPostingWriter>
openSqliteWriter(const QString& path, const GeneratedCompany& company, bool synchronousFull)
{
    return std::make_unique<SqliteWriter>(path, company, synchronousFull);
}

std::unique_ptr<RawPostingWriter> openFirebirdWriter(const QString& path, const GeneratedCompany& company)
{
    return std::make_unique<FirebirdWriter>(path, company);
}

std::unique_ptr<testsupport::TestDatabase> createRawBenchDatabase(const QString& kind)
{
    auto db = createBenchDatabase(kind);
    if (kind == QLatin1String("firebird")) {
        db->connection().close();
        testsupport::setFirebirdForcedWrites(db->params().database, false);
        db->connection().open(db->params());
    }
    return db;
}

} // namespace bench
