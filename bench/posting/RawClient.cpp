/*
 * Builds the SQL for reading accounts with their parents and for adding to month balances, and
 * runs it through the C interfaces of SQLite and Firebird. A caller opens a transaction, reads the
 * touched accounts, turns the lines into one delta per account code, and applies the deltas in one
 * update before the commit. Both database classes keep prepared statements by their text, with
 * smaller caches in front that save building the text again. The builders fix the order of the
 * question marks, and the binding code further down must follow it. Failures of prepare, execute
 * and fetch are thrown as std::runtime_error.
 */
#include "RawClient.h"

#include "journal/AccountHierarchy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace bench::raw {

// Gives the same kind of map as readAccountsWithParents(), but from the generated company in
// memory. classOf is inverted first, because ParentClassifiers() yields classifiers while the
// balances are keyed by code. A parent classifier without an account is left out, and the
// account's own code comes first.
QHash<QString, QStringList> touchedCodes(const GeneratedCompany& company)
{
    QHash<QString, QString> codeOfClass;
    for (auto it = company.classOf.cbegin(); it != company.classOf.cend(); ++it)
        codeOfClass.insert(it.value(), it.key());
    QHash<QString, QStringList> touched;
    for (const QString& code : company.analytic) {
        QStringList codes {code};
        for (const QString& parent : journal::ParentClassifiers(company.classOf.value(code), company.mask))
            if (const QString p = codeOfClass.value(parent); !p.isEmpty())
                codes.append(p);
        touched.insert(code, codes);
    }
    return touched;
}

// The column name is put into the text because SQL takes no parameter for it. Parameters are the
// amount, company, branch, year and then the codes, so a single amount is added to all the listed
// accounts. COALESCE lets a NULL column count as zero.
QString balanceUpdateSql(const QString& column, qsizetype codes)
{
    QString in;
    for (qsizetype i = 0; i < codes; ++i)
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) + ? WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? "
                          "AND S_CON IN (%2)")
        .arg(column, in);
}

// Adds each line to its account and to that account's parents, then returns one entry per code,
// sorted by code. A debit of 100 on 111 and a credit of 100 on 112, both under 11 and 1, give four
// entries: 111 with 100 and 0, 112 with 0 and 100, and 1 and 11 with 100 and 100. An account
// missing from touched adds nothing.
std::vector<CodeDelta> documentDeltas(const QHash<QString, QStringList>& touched,
                                      const QList<journal::PostingLine>& lines)
{
    std::map<QString, std::pair<Currency, Currency>> byCode;
    for (const journal::PostingLine& line : lines) {
        const Currency amount = line.amount.roundedToCents();
        for (const QString& code : touched[line.account]) {
            auto& [debit, credit] = byCode[code];
            (line.side == journal::Side::Debit ? debit : credit) += amount;
        }
    }
    std::vector<CodeDelta> deltas;
    deltas.reserve(byCode.size());
    for (const auto& [code, amounts] : byCode)
        deltas.push_back({code.toUtf8(), amounts.first, amounts.second});
    return deltas;
}

// Joins the balances to an inline table of code, debit and credit, so accounts with different
// amounts change in one statement. Parameters run row by row, three each, followed by company,
// branch and year. With 2 codes that makes 9.
QString documentBalanceSqliteSql(int month, qsizetype codes)
{
    QString rows;
    for (qsizetype i = 0; i < codes; ++i)
        rows += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
    return QStringLiteral("WITH D(D_CON, D_DEB, D_CRE) AS (VALUES %3) UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) + "
                          "D.D_DEB, %2 = COALESCE(%2, 0) + D.D_CRE FROM D WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? "
                          "AND S_CON = D.D_CON")
        .arg(journal::monthColumn(journal::Side::Debit, month),
             journal::monthColumn(journal::Side::Credit, month),
             rows);
}

// Picks each account's amount with a CASE on its code. The list of cases stands in the text twice,
// for debit and for credit, so its parameters are bound twice; company, branch and year follow,
// then the codes again for the IN list. That makes 5 * codes + 3 parameters, 13 for 2 codes. The
// IN list keeps the update from touching other accounts.
QString documentBalanceFirebirdSql(int month, qsizetype codes)
{
    QString cases;
    QString in;
    for (qsizetype i = 0; i < codes; ++i) {
        cases += QStringLiteral(" WHEN ? THEN CAST(? AS NUMERIC(18,2))");
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    return QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) + CASE S_CON%3 ELSE 0 END, %2 = COALESCE(%2, 0) + "
                          "CASE S_CON%3 ELSE 0 END WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON IN (%4)")
        .arg(journal::monthColumn(journal::Side::Debit, month),
             journal::monthColumn(journal::Side::Credit, month),
             cases,
             in);
}

// Selects the account's code and, in one subquery per dot of the mask, the code of the parent at
// that level. The parent's classifier is the part before the dot, with zeroes in place of the
// rest. Under the mask 9.9.99, the classifier 1.2.03 looks for 1.0.00 and 1.2.00. A level without
// an account yields NULL. The plan is the first parameter, then come the codes.
QString accountsWithParentsSql(bool sqlite, const QString& mask, qsizetype codes)
{
    const QString leading =
        sqlite ? QStringLiteral("substr(A.C_CL, 1, %1)") : QStringLiteral("SUBSTRING(A.C_CL FROM 1 FOR %1)");
    QString sql = QStringLiteral("SELECT A.C_CO");
    for (qsizetype dot = mask.indexOf(QLatin1Char('.')); dot > 0; dot = mask.indexOf(QLatin1Char('.'), dot + 1)) {
        QString zeroes = mask.mid(dot);
        for (QChar& ch : zeroes)
            if (ch != QLatin1Char('.'))
                ch = QLatin1Char('0');
        sql += QStringLiteral(", (SELECT P.C_CO FROM CTBCONTA P WHERE P.C_PC = A.C_PC AND P.C_CL = %1 || '%2')")
                   .arg(leading.arg(dot), zeroes);
    }
    QString in;
    for (qsizetype i = 0; i < codes; ++i)
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return sql + QStringLiteral(" FROM CTBCONTA A WHERE A.C_PC = ? AND A.C_CO IN (%1)").arg(in);
}

// ---- SQLite

SqliteDb::SqliteDb(const QString& path, bool synchronousFull)
{
    // Without the library's mutex, as the program opens its own: one thread uses the handle.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        fail("open");
    // A locked database is retried for up to 10000 milliseconds before a call fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    run("PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit, while NORMAL leaves the syncing to
    // checkpoints, so this choice weighs heavily on the time of a posting.
    run(synchronousFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // A negative size is in KiB: 65536 KiB are 64 MiB of page cache.
    run("PRAGMA cache_size=-65536");
    run("PRAGMA foreign_keys=OFF");
}

SqliteDb::~SqliteDb()
{
    // Only m_statements is walked: the other maps hold copies of the same pointers, and finalizing
    // those too would free a statement twice. This has to precede the close, which SQLite refuses
    // while statements are open.
    for (auto& [sql, s] : m_statements)
        sqlite3_finalize(s);
    sqlite3_close(m_db);
}

void SqliteDb::fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

void SqliteDb::run(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql);
}

// Prepares a text once and returns the same handle afterwards, so a caller gets it with the
// bindings of its last use. If preparing fails, SQLite leaves the pointer null and a later call
// tries again.
sqlite3_stmt* SqliteDb::statement(const QString& sql)
{
    sqlite3_stmt*& s = m_statements[sql];
    if (!s) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(text.constData());
    }
    return s;
}

sqlite3_stmt* SqliteDb::statement(const char* sql)
{
    sqlite3_stmt*& s = m_fixed[sql];
    if (!s)
        s = statement(QString::fromUtf8(sql));
    return s;
}

sqlite3_stmt* SqliteDb::balanceUpdate(const QString& column, qsizetype codes)
{
    // The reference stays valid while statement() inserts, because that call adds to m_statements
    // and not to this map.
    sqlite3_stmt*& s = m_balances[{column, codes}];
    if (!s)
        s = statement(balanceUpdateSql(column, codes));
    return s;
}

sqlite3_stmt* SqliteDb::documentBalanceUpdate(int month, qsizetype codes)
{
    sqlite3_stmt*& s = m_documentBalances[{month, codes}];
    if (!s)
        s = statement(documentBalanceSqliteSql(month, codes));
    return s;
}

sqlite3_stmt* SqliteDb::accountsWithParents(const QString& mask, qsizetype codes)
{
    sqlite3_stmt*& s = m_accounts[{mask, codes}];
    if (!s)
        s = statement(accountsWithParentsSql(true, mask, codes));
    return s;
}

QHash<QString, QStringList>
SqliteDb::readAccountsWithParents(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes)
{
    // The statement's shape depends on the number of codes, which is why accountCodes() pads its
    // list to the number of lines.
    sqlite3_stmt* s = accountsWithParents(mask, codes.size());
    text(s, 1, plan);
    for (qsizetype i = 0; i < codes.size(); ++i)
        text(s, int(i) + 2, codes[i]);
    QHash<QString, QStringList> touched;
    const int columns = sqlite3_column_count(s);
    // Runs until next() returns false, which also resets the statement for its next use. A NULL
    // column, meaning no parent at that level, is skipped, so rows may differ in length; the first
    // entry is the account itself and becomes the key.
    while (next(s)) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            if (const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(s, i)))
                row.append(QString::fromUtf8(code, sqlite3_column_bytes(s, i)));
        touched.insert(row.first(), row);
    }
    return touched;
}

void SqliteDb::updateDocumentBalances(
    int month, const std::vector<CodeDelta>& deltas, const QByteArray& company, const QByteArray& branch, qint64 year)
{
    // The statement may have more rows than there are deltas, so that documents with different
    // numbers of accounts can share one prepared text.
    const qsizetype rows = journal::balanceStatementRows(qsizetype(deltas.size()));
    sqlite3_stmt* update = documentBalanceUpdate(month, rows);
    int index = 1;
    for (const CodeDelta& delta : deltas) {
        text(update, index++, delta.code);
        sqlite3_bind_double(update, index++, delta.debit.toDouble());
        sqlite3_bind_double(update, index++, delta.credit.toDouble());
    }
    // Spare rows get a NULL code, which equals no S_CON, so they change nothing. With 3 deltas and
    // 4 rows, the deltas take parameters 1 to 9, the spare row 10 to 12, and company, branch and
    // year 13 to 15.
    for (qsizetype i = qsizetype(deltas.size()); i < rows; ++i) {
        sqlite3_bind_null(update, index++);
        sqlite3_bind_double(update, index++, 0);
        sqlite3_bind_double(update, index++, 0);
    }
    text(update, index++, company);
    text(update, index++, branch);
    sqlite3_bind_int64(update, index, year);
    step(update);
}

void SqliteDb::begin()
{
    step(statement("BEGIN"));
}

void SqliteDb::commit()
{
    step(statement("COMMIT"));
}

void SqliteDb::text(sqlite3_stmt* s, int index, const QByteArray& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning. Callers pass temporaries such
    // as the result of toUtf8(), which are gone by the time the statement runs.
    sqlite3_bind_text(s, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

// For statements that return no rows: a row counts as a failure here. The reset comes before the
// check, so the statement is ready for reuse even when this throws.
void SqliteDb::step(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        fail("step");
}

// Leaves the statement on its row when it returns true, since a reset would end the query. It is
// reset only at the end or on an error, so callers must read until false.
bool SqliteDb::next(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        fail("step");
    return false;
}

// ---- Firebird

void firebirdFail(const ISC_STATUS* status, const char* what)
{
    const ISC_STATUS* p = status;
    char buffer[512];
    std::string msg = what;
    // fb_interpret() moves p on to the next message of the status vector and returns 0 when none
    // is left.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        msg += std::string(" ") + buffer;
    throw std::runtime_error(msg);
}

namespace {

constexpr int kMaxColumns = 40;

// An XSQLDA ends in an array of variable length, so its size depends on the number of variables.
// sqln states how many fit; Firebird reports in sqld how many it needs. The memory comes from
// calloc() and must be released with free().
XSQLDA* newSqlda(int variables = kMaxColumns)
{
    auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(variables)));
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(variables);
    return d;
}

} // namespace

// Prepares the text and sets up the buffers for its parameters and columns. The transaction behind
// tr must already be started, but the prepared statement can be used in later ones.
FbStatement::FbStatement(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& sql)
{
    ISC_STATUS_ARRAY st {};
    if (isc_dsql_allocate_statement(st, db, &m_stmt))
        firebirdFail(st, "allocate");
    m_out = newSqlda();
    if (isc_dsql_prepare(st, tr, &m_stmt, 0, sql.constData(), SQL_DIALECT_V6, m_out))
        firebirdFail(st, sql.constData());
    // When the columns do not fit, Firebird reports only their number, so the area is allocated
    // again at that size and described a second time. The parameters below follow the same rule: a
    // balance update of 7 rows needs 38 and fits into 40, one of 8 rows needs 43.
    if (m_out->sqld > m_out->sqln) {
        const int columns = m_out->sqld;
        std::free(m_out);
        m_out = newSqlda(columns);
        if (isc_dsql_describe(st, &m_stmt, SQL_DIALECT_V6, m_out))
            firebirdFail(st, "describe");
    }
    m_in = newSqlda();
    if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in))
        firebirdFail(st, "describe");
    // A document's balance update binds five values a row: more than the first guess holds.
    if (m_in->sqld > m_in->sqln) {
        const int parameters = m_in->sqld;
        std::free(m_in);
        m_in = newSqlda(parameters);
        if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in))
            firebirdFail(st, "describe");
    }
    // Sized once here, as the descriptors keep pointers into these vectors and a later resize
    // could move them.
    m_slots.resize(m_in->sqld);
    m_indicators.resize(m_in->sqld, 0);
    m_outBuffers.resize(m_out->sqld);
    m_outIndicators.resize(m_out->sqld, 0);
    for (int i = 0; i < m_out->sqld; ++i) {
        XSQLVAR& v = m_out->sqlvar[i];
        // Every column of a baseline query is text; VARCHAR carries its length in front.
        const int size = v.sqllen + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        m_outBuffers[i] = QByteArray(size, '\0');
        v.sqldata = m_outBuffers[i].data();
        v.sqlind = &m_outIndicators[i];
    }
}

FbStatement::~FbStatement()
{
    ISC_STATUS_ARRAY st {};
    isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
    std::free(m_in);
    std::free(m_out);
}

// Points each parameter at storage owned by the statement, so the values need not outlive this
// call. The list must hold at least one value per question mark, in the same order. The type is
// set on each call, and its lowest bit tells Firebird to look at the NULL indicator.
void FbStatement::bind(const std::vector<FbValue>& values)
{
    for (int i = 0; i < m_in->sqld; ++i) {
        XSQLVAR& v = m_in->sqlvar[i];
        const FbValue& value = values[i];
        Slot& slot = m_slots[i];
        v.sqlind = &m_indicators[i];
        m_indicators[i] = 0;
        switch (value.kind) {
        case FbValue::Kind::Null:
            m_indicators[i] = -1;
            v.sqltype = SQL_TEXT | 1;
            v.sqlscale = 0;
            v.sqldata = nullptr;
            v.sqllen = 0;
            break;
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
            // A scale of -4 means the integer counts ten-thousandths: 123400 stands for 12.34.
            v.sqlscale = value.kind == FbValue::Kind::Money ? -4 : 0;
            v.sqldata = reinterpret_cast<char*>(&slot.number);
            v.sqllen = sizeof slot.number;
            break;
        case FbValue::Kind::Date: {
            std::tm t {};
            // std::tm counts years from 1900 and months from 0, so 5 March 2024 becomes 124, 2 and
            // 5.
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
}

void FbStatement::execute(isc_tr_handle* tr, const std::vector<FbValue>& values)
{
    bind(values);
    ISC_STATUS_ARRAY st {};
    if (isc_dsql_execute(st, tr, &m_stmt, SQL_DIALECT_V6, m_in))
        firebirdFail(st, "execute");
}

// Sums the inserted, updated and deleted rows of the last execution; the count of selected rows is
// also in the reply but is passed over.
int FbStatement::affectedRows()
{
    static const char items[] = {isc_info_sql_records};
    char buffer[64] {};
    ISC_STATUS_ARRAY st {};
    if (isc_dsql_sql_info(st, &m_stmt, sizeof items, items, sizeof buffer, buffer))
        firebirdFail(st, "row count");
    int count = 0;
    // The reply starts with one item byte and a two-byte length. The counters follow, each as an
    // item byte, a two-byte length and a value of that length.
    const char* p = buffer + 3;
    while (*p != isc_info_end && p < buffer + sizeof buffer - 3) {
        const char item = *p++;
        const short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int value = isc_vax_integer(p, length);
        p += length;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            count += value;
    }
    return count;
}

void FbStatement::open(isc_tr_handle* tr, const std::vector<FbValue>& values)
{
    execute(tr, values);
}

bool FbStatement::fetch()
{
    ISC_STATUS_ARRAY st {};
    const ISC_STATUS rc = isc_dsql_fetch(st, &m_stmt, SQL_DIALECT_V6, m_out);
    // 100 means there are no more rows. Closing only the cursor keeps the statement prepared, and
    // it must be closed before the statement can be opened again, so callers fetch until false.
    if (rc == 100) {
        isc_dsql_free_statement(st, &m_stmt, DSQL_close);
        return false;
    }
    if (rc)
        firebirdFail(st, "fetch");
    return true;
}

// NULL comes back as an empty array, and trimming removes the blanks that pad a CHAR column. A
// blank column and a NULL one therefore look the same to the caller.
QByteArray FbStatement::column(int index) const
{
    if (m_outIndicators[index] < 0)
        return {};
    const XSQLVAR& v = m_out->sqlvar[index];
    if ((v.sqltype & ~1) == SQL_VARYING) {
        short length = 0;
        std::memcpy(&length, v.sqldata, sizeof length);
        return QByteArray(v.sqldata + 2, length).trimmed();
    }
    return QByteArray(v.sqldata, v.sqllen).trimmed();
}

// Returns the amount in ten-thousandths whatever the column's numeric type, and 0 for NULL. The
// value is copied out with memcpy() because the buffer is a plain byte array.
qint64 FbStatement::money(int index) const
{
    if (m_outIndicators[index] < 0)
        return 0;
    const XSQLVAR& v = m_out->sqlvar[index];
    qint64 value = 0;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        short n = 0;
        std::memcpy(&n, v.sqldata, sizeof n);
        value = n;
        break;
    }
    case SQL_LONG: {
        ISC_LONG n = 0;
        std::memcpy(&n, v.sqldata, sizeof n);
        value = n;
        break;
    }
    case SQL_INT64:
        std::memcpy(&value, v.sqldata, sizeof value);
        break;
    case SQL_DOUBLE: {
        double d = 0;
        std::memcpy(&d, v.sqldata, sizeof d);
        return std::llround(d * 10000.0);
    }
    default:
        throw std::runtime_error("not a numeric column");
    }
    // Brings the column's scale to -4. A NUMERIC(18,2) holding 12.34 arrives as 1234 with scale -2
    // and is multiplied by 10 twice, giving 123400. A finer scale is divided down, which drops the
    // extra digits.
    int scale = v.sqlscale;
    for (; scale < -4; ++scale)
        value /= 10;
    for (; scale > -4; --scale)
        value *= 10;
    return value;
}

isc_db_handle firebirdAttach(const QString& path)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // An entry is a tag, a length in one byte and the value, so a value can have at most 255
    // bytes.
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), "SYSDBA");
    // Text crosses the connection as UTF-8, matching the toUtf8() and fromUtf8() calls around it.
    add(char(isc_dpb_lc_ctype), "UTF8");
    ISC_STATUS_ARRAY st {};
    isc_db_handle db = 0;
    const QByteArray file = path.toLocal8Bit();
    if (isc_attach_database(st, 0, file.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()))
        firebirdFail(st, "attach");
    return db;
}

FirebirdDb::FirebirdDb(const QString& path)
    : m_db(firebirdAttach(path))
{
}

FirebirdDb::~FirebirdDb()
{
    // The order matters: statements are freed while the attachment still exists, then a
    // transaction left open by a failed posting is rolled back, and only then can the database be
    // detached.
    m_statements.clear();
    ISC_STATUS_ARRAY st {};
    if (m_tr)
        isc_rollback_transaction(st, &m_tr);
    isc_detach_database(st, &m_db);
}

void FirebirdDb::begin()
{
    // Reads see the latest committed version of a row even while another transaction is changing
    // it; a write that meets such a row waits for that transaction to end.
    static const char tpb[] = {
        isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    ISC_STATUS_ARRAY st {};
    if (isc_start_transaction(st, &m_tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb))
        firebirdFail(st, "start transaction");
}

void FirebirdDb::commit()
{
    ISC_STATUS_ARRAY st {};
    if (isc_commit_transaction(st, &m_tr))
        firebirdFail(st, "commit");
}

// Owns the prepared statements; the other caches hold plain pointers into this map. Since m_tr is
// used for preparing, the first call for a text must fall between begin() and commit().
FbStatement& FirebirdDb::statement(const QByteArray& sql)
{
    std::unique_ptr<FbStatement>& s = m_statements[sql];
    if (!s)
        s = std::make_unique<FbStatement>(&m_db, &m_tr, sql);
    return *s;
}

FbStatement& FirebirdDb::statement(const char* sql)
{
    FbStatement*& s = m_fixed[sql];
    if (!s)
        s = &statement(QByteArray(sql));
    return *s;
}

FbStatement& FirebirdDb::balanceUpdate(const QString& column, qsizetype codes)
{
    FbStatement*& s = m_balances[{column, codes}];
    if (!s)
        s = &statement(balanceUpdateSql(column, codes).toUtf8());
    return *s;
}

FbStatement& FirebirdDb::documentBalanceUpdate(int month, qsizetype codes)
{
    FbStatement*& s = m_documentBalances[{month, codes}];
    if (!s)
        s = &statement(documentBalanceFirebirdSql(month, codes).toUtf8());
    return *s;
}

FbStatement& FirebirdDb::accountsWithParents(const QString& mask, qsizetype codes)
{
    FbStatement*& s = m_accounts[{mask, codes}];
    if (!s)
        s = &statement(accountsWithParentsSql(false, mask, codes).toUtf8());
    return *s;
}

QHash<QString, QStringList>
FirebirdDb::readAccountsWithParents(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes)
{
    std::vector<FbValue> keys {FbValue::of(plan)};
    for (const QByteArray& code : codes)
        keys.push_back(FbValue::of(code));
    FbStatement& s = accountsWithParents(mask, codes.size());
    s.open(&m_tr, keys);
    QHash<QString, QStringList> touched;
    // Fetching to the end closes the cursor for the next document. Missing parents arrive as empty
    // columns and are left out, and the account's own code, first in the row, becomes the key.
    while (s.fetch()) {
        QStringList row;
        for (int i = 0; i < s.columns(); ++i)
            if (const QByteArray code = s.column(i); !code.isEmpty())
                row.append(QString::fromUtf8(code));
        touched.insert(row.first(), row);
    }
    return touched;
}

void FirebirdDb::updateDocumentBalances(
    int month, const std::vector<CodeDelta>& deltas, const QByteArray& company, const QByteArray& branch, qint64 year)
{
    const qsizetype rows = journal::balanceStatementRows(qsizetype(deltas.size()));
    const qsizetype padding = rows - qsizetype(deltas.size());
    std::vector<FbValue> values;
    values.reserve(std::size_t(5 * rows + 3));
    // The values follow documentBalanceFirebirdSql(): pairs of code and debit, pairs of code and
    // credit, then company, branch and year, then the codes alone. With 3 deltas and 4 rows that
    // is 8 + 8 + 3 + 4 = 23 values.
    for (Currency CodeDelta::*side : {&CodeDelta::debit, &CodeDelta::credit}) {
        for (const CodeDelta& delta : deltas) {
            values.push_back(FbValue::of(delta.code));
            values.push_back(FbValue::money(delta.*side));
        }
        // Each block is padded on its own to the full row count, or the values after it would
        // shift to the wrong parameters. A NULL code matches no account, neither in the CASE nor
        // in the IN list.
        for (qsizetype i = 0; i < padding; ++i) {
            values.push_back(FbValue::null());
            values.push_back(FbValue::money(Currency()));
        }
    }
    values.push_back(FbValue::of(company));
    values.push_back(FbValue::of(branch));
    values.push_back(FbValue::of(year));
    for (const CodeDelta& delta : deltas)
        values.push_back(FbValue::of(delta.code));
    for (qsizetype i = 0; i < padding; ++i)
        values.push_back(FbValue::null());
    documentBalanceUpdate(month, rows).execute(&m_tr, values);
}

} // namespace bench::raw
