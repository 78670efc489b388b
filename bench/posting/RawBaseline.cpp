#include "RawBaseline.h"

#include "journal/AccountHierarchy.h"

#include <ibase.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// What every writer binds for a document, computed once; the parents are known in advance, as a
// raw writer of a fixed chart would know them.
struct DocumentRows
{
    QHash<QString, QStringList> touched; // access code -> the code and its parents' codes

    explicit DocumentRows(const GeneratedCompany& company)
    {
        QHash<QString, QString> codeOfClass;
        for (auto it = company.classOf.cbegin(); it != company.classOf.cend(); ++it)
            codeOfClass.insert(it.value(), it.key());
        for (const QString& code : company.analytic) {
            QStringList codes {code};
            for (const QString& parent : journal::ParentClassifiers(company.classOf.value(code), company.mask))
                if (const QString p = codeOfClass.value(parent); !p.isEmpty())
                    codes.append(p);
            touched.insert(code, codes);
        }
    }
};

QString balanceUpdateSql(const QString& column, qsizetype codes)
{
    QString in;
    for (qsizetype i = 0; i < codes; ++i)
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) + ? WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? "
                          "AND S_CON IN (%2)")
        .arg(column, in);
}

const char* kLastNumberSql = "UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?";
const char* kHeaderSql = "INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
const char* kLineSql = "INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// ---- SQLite

class SqliteWriter : public RawPostingWriter
{
public:
    SqliteWriter(const QString& path, const GeneratedCompany& company, bool synchronousFull)
        : m_company(company)
        , m_rows(company)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
        sqlite3_busy_timeout(m_db, 10000);
        run("PRAGMA journal_mode=WAL");
        run(synchronousFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        run("PRAGMA cache_size=-65536");
        run("PRAGMA foreign_keys=OFF");
        m_begin = prepare("BEGIN");
        m_commit = prepare("COMMIT");
        m_lastNumber = prepare(kLastNumberSql);
        m_header = prepare(kHeaderSql);
        m_line = prepare(kLineSql);
    }
    ~SqliteWriter() override
    {
        for (sqlite3_stmt* s : {m_begin, m_commit, m_lastNumber, m_header, m_line})
            sqlite3_finalize(s);
        for (auto& [key, s] : m_updates)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    void post(const GeneratedDocument& d) override
    {
        const QByteArray company = m_company.company.toUtf8();
        const QByteArray branch = d.branch.toUtf8();
        const QByteArray number = d.number.toUtf8();
        const QByteArray date = d.date.toString(Qt::ISODate).toUtf8();
        const int year = d.date.year();
        const int month = d.date.month();
        step(m_begin);

        sqlite3_bind_int(m_lastNumber, 1, d.number.toInt());
        text(m_lastNumber, 2, company);
        step(m_lastNumber);

        text(m_header, 1, company);
        sqlite3_bind_int(m_header, 2, year);
        sqlite3_bind_int(m_header, 3, month);
        text(m_header, 4, date);
        text(m_header, 5, number);
        text(m_header, 6, "00");
        text(m_header, 7, "");
        text(m_header, 8, branch);
        step(m_header);

        for (const journal::PostingLine& line : d.lines) {
            const bool debit = line.side == journal::Side::Debit;
            const double amount = line.amount.roundedToCents().toDouble();
            const QByteArray account = line.account.toUtf8();
            const QByteArray history = line.history.mid(0, 60).trimmed().toUtf8();
            text(m_line, 1, company);
            sqlite3_bind_int(m_line, 2, year);
            sqlite3_bind_int(m_line, 3, month);
            text(m_line, 4, date);
            text(m_line, 5, number);
            text(m_line, 6, "00");
            text(m_line, 7, account);
            text(m_line, 8, "0");
            text(m_line, 9, debit ? "1" : "2");
            sqlite3_bind_double(m_line, 10, amount);
            text(m_line, 11, history);
            text(m_line, 12, line.costCentre.toUtf8());
            sqlite3_bind_int(m_line, 13, line.sequence);
            text(m_line, 14, "");
            text(m_line, 15, "");
            text(m_line, 16, line.counterpart.toUtf8());
            text(m_line, 17, branch);
            step(m_line);

            const QStringList& codes = m_rows.touched[line.account];
            sqlite3_stmt* update = balanceUpdate(journal::monthColumn(line.side, month), codes.size());
            sqlite3_bind_double(update, 1, amount);
            text(update, 2, company);
            text(update, 3, branch);
            sqlite3_bind_int(update, 4, year);
            for (int i = 0; i < codes.size(); ++i)
                text(update, 5 + i, codes[i].toUtf8());
            step(update);
        }
        step(m_commit);
    }

private:
    [[noreturn]] void fail(const char* what)
    {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
    }
    void run(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    sqlite3_stmt* prepare(const QString& sql) { return prepare(sql.toUtf8().constData()); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(sql);
        return s;
    }
    void text(sqlite3_stmt* s, int index, const QByteArray& value)
    {
        sqlite3_bind_text(s, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void step(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            fail("step");
    }
    sqlite3_stmt* balanceUpdate(const QString& column, qsizetype codes)
    {
        sqlite3_stmt*& s = m_updates[{column, codes}];
        if (!s)
            s = prepare(balanceUpdateSql(column, codes));
        return s;
    }

    const GeneratedCompany& m_company;
    DocumentRows m_rows;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_lastNumber = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_line = nullptr;
    std::map<std::pair<QString, qsizetype>, sqlite3_stmt*> m_updates;
};

// ---- Firebird

[[noreturn]] void firebirdFail(const ISC_STATUS* status, const char* what)
{
    const ISC_STATUS* p = status;
    char buffer[512];
    std::string msg = what;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        msg += std::string(" ") + buffer;
    throw std::runtime_error(msg);
}

// A value as the writer hands it to the server.
struct FbValue
{
    enum class Kind { Text, Integer, Money, Date } kind;
    QByteArray text;
    qint64 integer = 0;
    QDate date;

    static FbValue of(const QByteArray& t) { return {Kind::Text, t, 0, {}}; }
    static FbValue of(qint64 i) { return {Kind::Integer, {}, i, {}}; }
    static FbValue money(Currency c) { return {Kind::Money, {}, c.roundedToCents().raw(), {}}; }
    static FbValue of(const QDate& d) { return {Kind::Date, {}, 0, d}; }
};

class FbStatement
{
public:
    FbStatement(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& sql)
    {
        ISC_STATUS_ARRAY st {};
        if (isc_dsql_allocate_statement(st, db, &m_stmt))
            firebirdFail(st, "allocate");
        if (isc_dsql_prepare(st, tr, &m_stmt, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
            firebirdFail(st, sql.constData());
        m_in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(20)));
        m_in->version = SQLDA_VERSION1;
        m_in->sqln = 20;
        if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in))
            firebirdFail(st, "describe");
        m_slots.resize(m_in->sqld);
        m_indicators.resize(m_in->sqld, 0);
    }
    ~FbStatement()
    {
        ISC_STATUS_ARRAY st {};
        isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        std::free(m_in);
    }
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    void execute(isc_tr_handle* tr, const std::vector<FbValue>& values)
    {
        for (int i = 0; i < m_in->sqld; ++i) {
            XSQLVAR& v = m_in->sqlvar[i];
            const FbValue& value = values[i];
            Slot& slot = m_slots[i];
            v.sqlind = &m_indicators[i];
            switch (value.kind) {
            case FbValue::Kind::Text:
                slot.text = value.text;
                v.sqltype = SQL_TEXT | 1;
                v.sqlscale = 0;
                v.sqldata = slot.text.data();
                v.sqllen = static_cast<ISC_SHORT>(slot.text.size());
                break;
            case FbValue::Kind::Integer:
            case FbValue::Kind::Money:
                slot.number = value.integer;
                v.sqltype = SQL_INT64 | 1;
                v.sqlscale = value.kind == FbValue::Kind::Money ? -4 : 0;
                v.sqldata = reinterpret_cast<char*>(&slot.number);
                v.sqllen = sizeof slot.number;
                break;
            case FbValue::Kind::Date: {
                std::tm t {};
                t.tm_year = value.date.year() - 1900;
                t.tm_mon = value.date.month() - 1;
                t.tm_mday = value.date.day();
                isc_encode_sql_date(&t, &slot.date);
                v.sqltype = SQL_TYPE_DATE | 1;
                v.sqldata = reinterpret_cast<char*>(&slot.date);
                v.sqllen = sizeof slot.date;
                break;
            }
            }
        }
        ISC_STATUS_ARRAY st {};
        if (isc_dsql_execute(st, tr, &m_stmt, SQL_DIALECT_V6, m_in))
            firebirdFail(st, "execute");
    }

private:
    struct Slot
    {
        QByteArray text;
        qint64 number = 0;
        ISC_DATE date = 0;
    };
    isc_stmt_handle m_stmt = 0;
    XSQLDA* m_in = nullptr;
    std::vector<Slot> m_slots;
    std::vector<short> m_indicators;
};

isc_db_handle firebirdAttach(const QString& path, bool asyncWrites = false)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), "SYSDBA");
    add(char(isc_dpb_lc_ctype), "UTF8");
    if (asyncWrites)
        add(char(isc_dpb_force_write), QByteArray(1, '\0'));
    ISC_STATUS_ARRAY st {};
    isc_db_handle db = 0;
    const QByteArray file = path.toLocal8Bit();
    if (isc_attach_database(st, 0, file.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()))
        firebirdFail(st, "attach");
    return db;
}

class FirebirdWriter : public RawPostingWriter
{
public:
    FirebirdWriter(const QString& path, const GeneratedCompany& company)
        : m_company(company)
        , m_rows(company)
        , m_db(firebirdAttach(path))
    {
        begin();
        m_lastNumber = std::make_unique<FbStatement>(&m_db, &m_tr, kLastNumberSql);
        m_header = std::make_unique<FbStatement>(&m_db, &m_tr, kHeaderSql);
        m_line = std::make_unique<FbStatement>(&m_db, &m_tr, kLineSql);
        for (int month = 1; month <= 12; ++month)
            for (journal::Side side : {journal::Side::Debit, journal::Side::Credit})
                for (const QStringList& codes : std::as_const(m_rows.touched))
                    balanceUpdate(journal::monthColumn(side, month), codes.size());
        commit();
    }
    ~FirebirdWriter() override
    {
        m_updates.clear();
        m_lastNumber.reset();
        m_header.reset();
        m_line.reset();
        ISC_STATUS_ARRAY st {};
        if (m_tr)
            isc_rollback_transaction(st, &m_tr);
        isc_detach_database(st, &m_db);
    }

    void post(const GeneratedDocument& d) override
    {
        const QByteArray company = m_company.company.toUtf8();
        const QByteArray branch = d.branch.toUtf8();
        const QByteArray number = d.number.toUtf8();
        const qint64 year = d.date.year();
        const qint64 month = d.date.month();
        begin();
        m_lastNumber->execute(&m_tr, {FbValue::of(qint64(d.number.toInt())), FbValue::of(company)});
        m_header->execute(&m_tr,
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
            m_line->execute(&m_tr,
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
            const QStringList& codes = m_rows.touched[line.account];
            std::vector<FbValue> values {
                FbValue::money(line.amount), FbValue::of(company), FbValue::of(branch), FbValue::of(year)};
            for (const QString& code : codes)
                values.push_back(FbValue::of(code.toUtf8()));
            balanceUpdate(journal::monthColumn(line.side, int(month)), codes.size()).execute(&m_tr, values);
        }
        commit();
    }

private:
    void begin()
    {
        static const char tpb[] = {
            isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        ISC_STATUS_ARRAY st {};
        if (isc_start_transaction(st, &m_tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb))
            firebirdFail(st, "start transaction");
    }
    void commit()
    {
        ISC_STATUS_ARRAY st {};
        if (isc_commit_transaction(st, &m_tr))
            firebirdFail(st, "commit");
    }
    FbStatement& balanceUpdate(const QString& column, qsizetype codes)
    {
        std::unique_ptr<FbStatement>& s = m_updates[{column, codes}];
        if (!s)
            s = std::make_unique<FbStatement>(&m_db, &m_tr, balanceUpdateSql(column, codes).toUtf8());
        return *s;
    }

    const GeneratedCompany& m_company;
    DocumentRows m_rows;
    isc_db_handle m_db;
    isc_tr_handle m_tr = 0;
    std::unique_ptr<FbStatement> m_lastNumber;
    std::unique_ptr<FbStatement> m_header;
    std::unique_ptr<FbStatement> m_line;
    std::map<std::pair<QString, qsizetype>, std::unique_ptr<FbStatement>> m_updates;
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

void setFirebirdAsyncWrites(const QString& path)
{
    isc_db_handle db = firebirdAttach(path, true);
    ISC_STATUS_ARRAY st {};
    isc_detach_database(st, &db);
}

} // namespace bench
