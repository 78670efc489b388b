/*
 * Posts an accounting document with hand-bound statements, through SQLite or through Firebird,
 * behind the same post() interface. Both writers follow one path: open the transaction, read the
 * touched accounts with their parents, write the last number, the header and the lines, then add
 * the document's sums to the balances and commit. The account map read at the start is what
 * documentDeltas() later uses to spread a line's amount over the parents. The functions at the end
 * hand out the writers and create the bench database.
 */
#include "RawBaseline.h"

#include "RawClient.h"

#include "journal/AccountHierarchy.h"
#include "support/TestDatabase.h"

namespace bench {

namespace {

using raw::FbValue;

// The lines' access codes as the accounts are read: each once, then the first again until there is
// one a line, so that one statement serves every document of as many lines.
QList<QByteArray> accountCodes(const journal::PostingRequest& r)
{
    // Lines on accounts 11, 11 and 12 give 11, 12, 11: three codes for three lines. The repeat
    // brings no extra row, since the codes end up in an IN list. A document without lines gives an
    // empty list and does not reach first().
    QList<QByteArray> codes;
    for (const journal::PostingLine& line : r.lines)
        if (const QByteArray code = line.account.toUtf8(); !codes.contains(code))
            codes.append(code);
    while (codes.size() < r.lines.size())
        codes.append(codes.first());
    return codes;
}

// ---- SQLite

class SqliteWriter : public RawPostingWriter
{
public:
    SqliteWriter(const QString& path, bool synchronousFull)
        : m_db(path, synchronousFull)
    {
    }

    void post(const journal::PostingRequest& r) override
    {
        const QByteArray company = r.company.toUtf8();
        const QByteArray branch = r.branch.toUtf8();
        const QByteArray number = r.number.toUtf8();
        const QByteArray date = r.date.toString(Qt::ISODate).toUtf8();
        const QByteArray batch = r.batch.toUtf8();
        const int year = r.date.year();
        const int month = r.date.month();
        m_db.begin();

        // Access code -> its code and its parents' codes.
        const QList<QByteArray> codes = accountCodes(r);
        const QHash<QString, QStringList> touched =
            m_db.readAccountsWithParents(r.classifierMask, r.plan.toUtf8(), codes);

        sqlite3_stmt* lastNumber = m_db.statement(raw::kLastNumberSql);
        // toInt() gives 0 for a number that is not a plain integer, whereas the header and the
        // lines keep its text.
        sqlite3_bind_int(lastNumber, 1, r.number.toInt());
        raw::SqliteDb::text(lastNumber, 2, company);
        m_db.step(lastNumber);

        sqlite3_stmt* header = m_db.statement(raw::kHeaderSql);
        raw::SqliteDb::text(header, 1, company);
        sqlite3_bind_int(header, 2, year);
        sqlite3_bind_int(header, 3, month);
        raw::SqliteDb::text(header, 4, date);
        raw::SqliteDb::text(header, 5, number);
        raw::SqliteDb::text(header, 6, batch);
        raw::SqliteDb::text(header, 7, "");
        raw::SqliteDb::text(header, 8, branch);
        m_db.step(header);

        // One prepared insert serves the whole loop: step() resets it but its bindings stay, so
        // each pass sets all 17 parameters anew.
        sqlite3_stmt* lineInsert = m_db.statement(raw::kLineSql);
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const journal::PostingLine& line = r.lines[i];
            const bool debit = line.side == journal::Side::Debit;
            // Rounded as in documentDeltas(), so that the amount stored on the line is the one
            // added to the balances.
            const double amount = line.amount.roundedToCents().toDouble();
            raw::SqliteDb::text(lineInsert, 1, company);
            sqlite3_bind_int(lineInsert, 2, year);
            sqlite3_bind_int(lineInsert, 3, month);
            raw::SqliteDb::text(lineInsert, 4, date);
            raw::SqliteDb::text(lineInsert, 5, number);
            raw::SqliteDb::text(lineInsert, 6, batch);
            raw::SqliteDb::text(lineInsert, 7, line.account.toUtf8());
            raw::SqliteDb::text(lineInsert, 8, "0");
            raw::SqliteDb::text(lineInsert, 9, debit ? "1" : "2");
            sqlite3_bind_double(lineInsert, 10, amount);
            // The cut to 60 comes before the trim, so spaces left at the cut go too. It counts
            // QString characters, and the UTF-8 text may be longer in bytes.
            raw::SqliteDb::text(lineInsert, 11, line.history.mid(0, 60).trimmed().toUtf8());
            raw::SqliteDb::text(lineInsert, 12, line.costCentre.toUtf8());
            // Lines are numbered from 1 in the order of the request.
            sqlite3_bind_int(lineInsert, 13, int(i) + 1);
            raw::SqliteDb::text(lineInsert, 14, "");
            raw::SqliteDb::text(lineInsert, 15, "");
            raw::SqliteDb::text(lineInsert, 16, line.counterpart.toUtf8());
            raw::SqliteDb::text(lineInsert, 17, branch);
            m_db.step(lineInsert);
        }

        // Comes after the loop because one statement covers the whole document: documentDeltas()
        // sums the lines by account, so two lines on the same account become a single change.
        m_db.updateDocumentBalances(month, raw::documentDeltas(touched, r.lines), company, branch, year);
        m_db.commit();
    }

private:
    raw::SqliteDb m_db;
};

// ---- Firebird

class FirebirdWriter : public RawPostingWriter
{
public:
    explicit FirebirdWriter(const QString& path)
        : m_db(path)
    {
    }

    // Takes the same steps in the same parameter order as SqliteWriter::post(). The values go as
    // lists, and bind() assigns them by position, so their order must follow the question marks of
    // the statement.
    void post(const journal::PostingRequest& r) override
    {
        const QByteArray company = r.company.toUtf8();
        const QByteArray branch = r.branch.toUtf8();
        const QByteArray number = r.number.toUtf8();
        const QByteArray batch = r.batch.toUtf8();
        const qint64 year = r.date.year();
        const qint64 month = r.date.month();
        isc_tr_handle* tr = m_db.transaction();
        // Must come before the first statement() call, because preparing a Firebird statement
        // needs a started transaction.
        m_db.begin();

        // Access code -> its code and its parents' codes.
        const QList<QByteArray> codes = accountCodes(r);
        const QHash<QString, QStringList> touched =
            m_db.readAccountsWithParents(r.classifierMask, r.plan.toUtf8(), codes);

        m_db.statement(raw::kLastNumberSql).execute(tr, {FbValue::of(qint64(r.number.toInt())), FbValue::of(company)});
        m_db.statement(raw::kHeaderSql)
            .execute(tr,
                     {FbValue::of(company),
                      FbValue::of(year),
                      FbValue::of(month),
                      FbValue::of(r.date),
                      FbValue::of(number),
                      FbValue::of(batch),
                      FbValue::of(QByteArray("")),
                      FbValue::of(branch)});
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const journal::PostingLine& line = r.lines[i];
            const bool debit = line.side == journal::Side::Debit;
            m_db.statement(raw::kLineSql)
                .execute(tr,
                         {FbValue::of(company),
                          FbValue::of(year),
                          FbValue::of(month),
                          FbValue::of(r.date),
                          FbValue::of(number),
                          FbValue::of(batch),
                          FbValue::of(line.account.toUtf8()),
                          FbValue::of(QByteArray("0")),
                          FbValue::of(QByteArray(debit ? "1" : "2")),
                          FbValue::money(line.amount),
                          FbValue::of(line.history.mid(0, 60).trimmed().toUtf8()),
                          FbValue::of(line.costCentre.toUtf8()),
                          FbValue::of(qint64(i) + 1),
                          FbValue::of(QByteArray("")),
                          FbValue::of(QByteArray("")),
                          FbValue::of(line.counterpart.toUtf8()),
                          FbValue::of(branch)});
        }

        m_db.updateDocumentBalances(int(month), raw::documentDeltas(touched, r.lines), company, branch, year);
        m_db.commit();
    }

private:
    raw::FirebirdDb m_db;
};

} // namespace

std::unique_ptr<RawPostingWriter> openSqliteWriter(const QString& path, bool synchronousFull)
{
    return std::make_unique<SqliteWriter>(path, synchronousFull);
}

std::unique_ptr<RawPostingWriter> openFirebirdWriter(const QString& path)
{
    return std::make_unique<FirebirdWriter>(path);
}

std::unique_ptr<testsupport::TestDatabase> createRawBenchDatabase(const QString& kind)
{
    auto db = createBenchDatabase(kind);
    if (kind == QLatin1String("firebird")) {
        // The connection is closed while the file's setting is changed, then opened again with the
        // same parameters, so the caller gets a connected database. Other kinds are returned as
        // createBenchDatabase() made them.
        db->connection().close();
        testsupport::setFirebirdForcedWrites(db->params().database, false);
        db->connection().open(db->params());
    }
    return db;
}

} // namespace bench
