#include "schema/SchemaUpgrade.h"

#include "schema/EntriesBookRows.h"
#include "schema/Schema.h"
#include "schema/UpgradeScript.h"

#include <QRegularExpression>

#include <functional>

#include <optional>
#include <stdexcept>

namespace schema {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

// The precision and scale of "NUMBER(p,s)" starting at `from`, and the position just after its ')'.
bool readNumberSize(const QString& line, qsizetype from, int& precision, int& scale, qsizetype& end)
{
    const qsizetype open = line.indexOf(QLatin1Char('('), from);
    if (open < 0)
        return false;
    const qsizetype comma = line.indexOf(QLatin1Char(','), open);
    if (comma < 0)
        return false;
    const qsizetype close = line.indexOf(QLatin1Char(')'), comma);
    if (close < 0)
        return false;
    bool okPrecision = false;
    bool okScale = false;
    precision = line.mid(open + 1, comma - open - 1).trimmed().toInt(&okPrecision);
    scale = line.mid(comma + 1, close - comma - 1).trimmed().toInt(&okScale);
    end = close + 1;
    return okPrecision && okScale;
}

QString numberType(int precision, int scale, Dialect dialect)
{
    if (scale < 1)
        return precision > 3 ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    if (dialect == Dialect::SqlServer && scale == 2)
        return QStringLiteral("MONEY");
    return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(scale);
}

int& ranCounter(UpgradeCounters& c, StatementKind kind)
{
    switch (kind) {
    case StatementKind::CreateTable:
        return c.createTableRan;
    case StatementKind::CreateIndex:
        return c.createIndexRan;
    case StatementKind::AlterTable:
        return c.alterTableRan;
    case StatementKind::Update:
    case StatementKind::Other:
        break;
    }
    return c.updateRan;
}

int& failedCounter(UpgradeCounters& c, StatementKind kind)
{
    switch (kind) {
    case StatementKind::CreateTable:
        return c.createTableFailed;
    case StatementKind::CreateIndex:
        return c.createIndexFailed;
    case StatementKind::AlterTable:
        return c.alterTableFailed;
    case StatementKind::Update:
    case StatementKind::Other:
        break;
    }
    return c.updateFailed;
}

// What the user checks when the commit of an upgrade statement lost its connection.
const QString UnconfirmedUpgradeCheck =
    QStringLiteral("Execute a atualização novamente: o que já foi feito será contado entre as falhas.");

// Whether the statement ran. Every error is swallowed but a lost connection: the upgrade counts
// failures and goes on, and it never leaves a transaction of its own open. A lost connection ends
// the upgrade with its error, a commit lost under way with UnconfirmedUpgradeCheck.
bool execute(Connection& connection, const QString& sql, bool ownTransaction)
{
    if (ownTransaction) {
        try {
            connection.startTransaction();
        } catch (const std::exception& e) {
            if (connectionWentAway(e))
                throw;
            return false;
        }
    }
    bool ran = false;
    try {
        connection.exec(sql);
        ran = true;
    } catch (const std::exception& e) {
        if (connectionWentAway(e)) {
            try {
                connection.rollback();
            } catch (const std::exception&) {
                // The transaction is marked closed before the server is asked; nothing is left open.
            }
            throw;
        }
        ran = false;
    }
    if (ownTransaction) {
        // Committed after a failure as well; Firebird may refuse a DDL statement only here.
        try {
            connection.commit(UnconfirmedUpgradeCheck);
        } catch (const std::exception& e) {
            if (connectionWentAway(e))
                throw;
            ran = false;
            try {
                connection.rollback();
            } catch (const std::exception&) {
                // The transaction is marked closed before the server is asked; nothing is left open.
            }
        }
    }
    return ran;
}

} // namespace

QString trimScriptLine(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlankOrControl(line.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

QList<QStringList> collectStatements(const QStringList& scriptLines)
{
    QList<QStringList> statements;
    QStringList current;
    for (const QString& raw : scriptLines) {
        const QString line = trimScriptLine(raw);
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        current << line;
        if (!line.contains(QLatin1Char(';')))
            continue;
        for (QString& held : current) {
            const qsizetype cut = held.indexOf(QLatin1Char(';'));
            if (cut >= 0)
                held.truncate(cut);
        }
        statements << current;
        current.clear();
    }
    if (!current.isEmpty())
        statements << current;
    return statements;
}

StatementKind statementKind(const QStringList& statement)
{
    if (statement.isEmpty())
        return StatementKind::Other;
    const QString first = statement.first().toUpper();
    if (first.left(12) == QLatin1String("CREATE TABLE"))
        return StatementKind::CreateTable;
    if (first.left(12) == QLatin1String("CREATE INDEX"))
        return StatementKind::CreateIndex;
    if (first.left(11) == QLatin1String("ALTER TABLE"))
        return StatementKind::AlterTable;
    if (first.left(6) == QLatin1String("UPDATE"))
        return StatementKind::Update;
    return StatementKind::Other;
}

QString rewriteScriptLine(const QString& line, Dialect dialect)
{
    if (dialect == Dialect::Sqlite) {
        static const QRegularExpression text(
            QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_$]*)\\s+(?:VARCHAR2|VARCHAR|CHAR)\\((\\d+)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = text.match(line);
        if (!m.hasMatch())
            return line;
        QString out = line;
        out.insert(m.capturedEnd(), QLatin1Char(' ') + sqliteWidthCheck(m.captured(1), m.captured(2).toInt()));
        return out;
    }
    if (dialect != Dialect::Firebird && dialect != Dialect::SqlServer)
        return line;
    QString out = line;
    const qsizetype date = out.indexOf(QLatin1String(" DATE"));
    if (date >= 0)
        out.replace(
            date + 1, 4, dialect == Dialect::Firebird ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME"));
    const qsizetype number = out.indexOf(QLatin1String(" NUMBER"));
    if (number >= 0) {
        int precision = 0;
        int scale = 0;
        qsizetype end = 0;
        if (readNumberSize(out, number, precision, scale, end))
            out = out.left(number + 1) + numberType(precision, scale, dialect) + out.mid(end);
    }
    // SQL Server has no BLOB type; without this the NF-e table could never be created there.
    if (dialect == Dialect::SqlServer) {
        const qsizetype blob = out.indexOf(QLatin1String(" BLOB"));
        if (blob >= 0)
            out.replace(blob + 1, 4, QStringLiteral("VARBINARY(MAX)"));
    }
    return out;
}

QString statementSql(const QStringList& statement, const QString& protocol)
{
    const StatementKind kind = statementKind(statement);
    if (kind != StatementKind::CreateTable && kind != StatementKind::AlterTable)
        return statement.join(QLatin1Char('\n'));
    const Dialect dialect = dialectForProtocol(protocol);
    QStringList lines;
    for (const QString& line : statement)
        lines << rewriteScriptLine(line, dialect);
    return lines.join(QLatin1Char('\n'));
}

UpgradeCounters runUpgrade(Connection& connection,
                           const QString& protocol,
                           const QStringList& scriptLines,
                           const UpgradeProgress& progress)
{
    UpgradeCounters counters;
    if (progress.countersChanged)
        progress.countersChanged(counters);
    const bool ownTransactions = dialectForProtocol(protocol) != Dialect::SqlServer;
    for (const QStringList& statement : collectStatements(scriptLines)) {
        if (progress.statementStarted)
            progress.statementStarted(statement.first() + QStringLiteral("..."), statement);
        const StatementKind kind = statementKind(statement);
        if (kind == StatementKind::Other)
            continue;
        if (execute(connection, statementSql(statement, protocol), ownTransactions))
            ++ranCounter(counters, kind);
        else
            ++failedCounter(counters, kind);
        if (progress.countersChanged)
            progress.countersChanged(counters);
    }
    return counters;
}

UpgradeCounters runUpgrade(Connection& connection, const QString& protocol, const UpgradeProgress& progress)
{
    const UpgradeCounters counters = runUpgrade(connection, protocol, upgradeScriptLines(), progress);
    runStepsAfterScript(connection, protocol);
    return counters;
}

namespace {

// The declared width of a CHAR column; nothing when the server does not tell it or the column is
// missing.
std::optional<int> charWidth(Connection& connection, Dialect dialect, const ColumnWidening& w)
{
    QString sql;
    switch (dialect) {
    case Dialect::Firebird:
        sql = QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                             "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? AND "
                             "R.RDB$FIELD_NAME = ?");
        break;
    case Dialect::SqlServer:
        sql = QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? "
                             "AND COLUMN_NAME = ?");
        break;
    default:
        return std::nullopt;
    }
    try {
        Query q = connection.query(sql, {w.table, w.column});
        if (!q.next() || q.value(0).isNull())
            return std::nullopt;
        return q.value(0).toInt();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString wideningSql(Dialect dialect, const ColumnWidening& w)
{
    if (dialect == Dialect::Firebird)
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE CHAR(%3)").arg(w.table, w.column).arg(w.width);
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 CHAR(%3)").arg(w.table, w.column).arg(w.width);
}

} // namespace

void widenColumns(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    for (const ColumnWidening& w : columnWidenings()) {
        const std::optional<int> width = charWidth(connection, dialect, w);
        if (width && *width < w.width)
            execute(connection, wideningSql(dialect, w), dialect != Dialect::SqlServer);
    }
}

namespace {

// The table's columns in their order, upper case; nothing when the table is missing.
std::optional<QStringList> heldColumns(Connection& connection, const QString& table)
{
    try {
        Query q = connection.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        QStringList names;
        for (int i = 0; i < q.fieldCount(); ++i)
            names << q.fieldName(i).toUpper();
        return names;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// SQLite cannot alter a column: the table is made again from its own definition with the wider
// VARCHAR type and width check, under a new name, filled, and put in the old one's place.
void widenSqliteText(Connection& connection, const ColumnWidening& w)
{
    const QString old =
        connection.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {w.table})
            .toString();
    if (old.isEmpty())
        return;
    const QRegularExpression type(QStringLiteral("(\\b%1\\s+)((?:VAR)?CHAR)\\((\\d+)\\)").arg(w.column),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression check(QStringLiteral("(length\\(rtrim\\(%1\\)\\)\\s*<=\\s*)(\\d+)").arg(w.column),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch typeMatch = type.match(old);
    const QRegularExpressionMatch checkMatch = check.match(old);
    const bool narrowType = typeMatch.hasMatch() &&
        (typeMatch.captured(3).toInt() < w.width ||
         typeMatch.captured(2).compare(QLatin1String("VARCHAR"), Qt::CaseInsensitive) != 0);
    const bool narrowCheck = checkMatch.hasMatch() && checkMatch.captured(2).toInt() < w.width;
    if (!narrowType && !narrowCheck)
        return;
    QString wide = old;
    const QString width = QString::number(w.width);
    wide.replace(check, QStringLiteral("\\1") + width);
    wide.replace(type, QStringLiteral("\\1VARCHAR(") + width + QLatin1Char(')'));
    const QString temporary = w.table + QStringLiteral("_WIDE");
    const qsizetype nameAt = wide.indexOf(w.table, 0, Qt::CaseInsensitive);
    wide.replace(nameAt, w.table.size(), temporary);

    QStringList indexes;
    {
        Query q = connection.query(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
            {w.table});
        while (q.next())
            indexes.append(q.text(0));
    }

    // Table names come from the fixed list of varcharWidenings().
    Transaction t(connection);
    connection.exec(wide);
    connection.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(temporary, w.table));
    connection.exec(QStringLiteral("DROP TABLE %1").arg(w.table));
    connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temporary, w.table));
    for (const QString& index : indexes)
        connection.exec(index);
    t.commit();
}

} // namespace

void widenVarcharColumns(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    for (const ColumnWidening& w : varcharWidenings()) {
        if (dialect == Dialect::Sqlite) {
            widenSqliteText(connection, w);
            continue;
        }
        const std::optional<int> width = charWidth(connection, dialect, w);
        if (!width || *width >= w.width)
            continue;
        const bool firebird = dialect == Dialect::Firebird;
        const QString sql = firebird ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                     : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 VARCHAR(%3)");
        const bool ownTransactions = dialect != Dialect::SqlServer;
        if (!execute(connection, sql.arg(w.table, w.column).arg(w.width), ownTransactions) || !w.heldAsChar)
            continue;
        // Firebird hands the rows of the CHAR column to the VARCHAR one padded with blanks; a CHAR
        // value never had blanks of its own at its end, so they go.
        const QString trimmed = firebird ? QStringLiteral("TRIM(TRAILING FROM %1)") : QStringLiteral("RTRIM(%1)");
        execute(connection,
                QStringLiteral("UPDATE %1 SET %2 = %3").arg(w.table, w.column, trimmed.arg(w.column)),
                ownTransactions);
    }
}

void addMissingColumns(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    for (const AddedColumn& added : addedColumns()) {
        const std::optional<QStringList> held = heldColumns(connection, added.table);
        if (!held || held->contains(added.column.name.toUpper()))
            continue;
        const Column& c = added.column;
        QString definition = c.name + QLatin1Char(' ') + renderType(c, dialect);
        if (dialect == Dialect::Sqlite && (c.type == Type::Char || c.type == Type::Varchar))
            definition += QLatin1Char(' ') + sqliteWidthCheck(c.name, c.size);
        // Table and column come from the fixed list of addedColumns().
        execute(connection,
                QStringLiteral("ALTER TABLE %1 ADD %2").arg(added.table, definition),
                dialect != Dialect::SqlServer);
    }
}

void reshapeWorkTables(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    const bool ownTransactions = dialect != Dialect::SqlServer;
    for (const Table& table : reshapedWorkTables()) {
        QStringList current;
        for (const Column& column : table.columns)
            current << column.name.toUpper();
        const std::optional<QStringList> held = heldColumns(connection, table.name);
        if (held == current)
            continue;
        if (held)
            execute(connection, QStringLiteral("DROP TABLE ") + table.name, ownTransactions);
        if (!execute(connection, renderCreateTable(table, dialect), ownTransactions))
            continue;
        for (const Index& index : baseIndexes()) {
            if (index.table == table.name)
                execute(connection, renderCreateIndex(index, dialect), ownTransactions);
        }
    }
}

namespace {

const QString kSourceLinkKey = QStringLiteral("CTBDOCUM_INTEGRADOS_02");

// The source-row columns of a link, NULL read as empty text (or 0 for T_PAR) as every reader does:
// SQLite is given NULL for a null text, the other servers an empty one.
const char* const kLinkTextColumns[] = {"T_EMP", "T_ALM", "T_TIP", "T_FOR", "T_DOC", "T_BAN", "T_CON"};

} // namespace

QString sourceLinkKeySql(Dialect dialect)
{
    QStringList parts {QStringLiteral("TABELAS")};
    if (dialect == Dialect::Firebird) {
        // Firebird keeps NULLs apart in a unique index and has no index on several expressions: one
        // computed text of the fixed-width columns.
        for (const char* column : kLinkTextColumns)
            parts << QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(column));
        parts << QStringLiteral("COALESCE(CAST(T_DAT AS VARCHAR(24)), '')")
              << QStringLiteral("COALESCE(CAST(T_PAR AS VARCHAR(11)), '0')");
        return QStringLiteral("CREATE UNIQUE INDEX %1 ON CTBDOCUM_INTEGRADOS COMPUTED BY (%2)")
            .arg(kSourceLinkKey, parts.join(QStringLiteral(" || '|' || ")));
    }
    if (dialect == Dialect::Sqlite) {
        for (const char* column : kLinkTextColumns)
            parts << QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(column));
        parts << QStringLiteral("COALESCE(T_DAT, '')") << QStringLiteral("COALESCE(T_PAR, 0)");
    } else {
        // SQL Server and Oracle compare NULLs of a unique index as equal.
        for (const char* column : kLinkTextColumns)
            parts << QLatin1String(column);
        parts << QStringLiteral("T_DAT") << QStringLiteral("T_PAR");
    }
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON CTBDOCUM_INTEGRADOS(%2)").arg(kSourceLinkKey, parts.join(u','));
}

namespace {

bool indexExists(Connection& connection, Dialect dialect, const QString& name)
{
    QString sql;
    switch (dialect) {
    case Dialect::Sqlite:
        sql = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
        break;
    case Dialect::Firebird:
        sql = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?");
        break;
    case Dialect::SqlServer:
        sql = QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = ?");
        break;
    case Dialect::Oracle:
    case Dialect::Other:
        sql = QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE INDEX_NAME = ?");
        break;
    }
    try {
        return connection.scalar(sql, {name}).toInt() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The links of a source row that an earlier document links too: of each source row the link of
// the first document (by year, month, company, branch, number) is kept.
QString laterDuplicateLinksSql()
{
    QStringList same {QStringLiteral("O.TABELAS = CTBDOCUM_INTEGRADOS.TABELAS")};
    for (const char* column : kLinkTextColumns)
        same << QStringLiteral("COALESCE(O.%1, '') = COALESCE(CTBDOCUM_INTEGRADOS.%1, '')").arg(QLatin1String(column));
    same << QStringLiteral("(O.T_DAT = CTBDOCUM_INTEGRADOS.T_DAT OR (O.T_DAT IS NULL AND CTBDOCUM_INTEGRADOS.T_DAT IS "
                           "NULL))")
         << QStringLiteral("COALESCE(O.T_PAR, 0) = COALESCE(CTBDOCUM_INTEGRADOS.T_PAR, 0)");
    QStringList earlier;
    QStringList equalSoFar;
    for (const char* column : {"CTB_ANO", "CTB_MES", "CTB_EMP", "CTB_FIL", "CTB_DOC"}) {
        const QString name = QLatin1String(column);
        QStringList term = equalSoFar;
        term << QStringLiteral("O.%1 < CTBDOCUM_INTEGRADOS.%1").arg(name);
        earlier << QLatin1Char('(') + term.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        equalSoFar << QStringLiteral("O.%1 = CTBDOCUM_INTEGRADOS.%1").arg(name);
    }
    same << QLatin1Char('(') + earlier.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS WHERE EXISTS (SELECT 1 FROM CTBDOCUM_INTEGRADOS O WHERE %1)")
        .arg(same.join(QStringLiteral(" AND ")));
}

} // namespace

void keySourceLinks(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    const bool ownTransactions = dialect != Dialect::SqlServer;
    if (!heldColumns(connection, QStringLiteral("CTBDOCUM_INTEGRADOS")) ||
        indexExists(connection, dialect, kSourceLinkKey))
        return;
    execute(connection, laterDuplicateLinksSql(), ownTransactions);
    execute(connection, sourceLinkKeySql(dialect), ownTransactions);
}

const QList<LaterIndex>& laterIndexes()
{
    static const QList<LaterIndex> indexes = {
        {kImportedNumberIndex, QStringLiteral("CTBNF"), QStringLiteral("NF_EMP, NF_NUM")},
        {kJournalOrderIndex,
         QStringLiteral("CTBLANC2"),
         QStringLiteral("L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_SEQ")},
        {kLedgerOrderIndex,
         QStringLiteral("CTBLANC2"),
         QStringLiteral("L_EMP, L_ANO, L_CON, L_DAT, L_FIL, L_DOC, L_SEQ")},
        {kBranchJournalOrderIndex,
         QStringLiteral("CTBLANC2"),
         QStringLiteral("L_EMP, L_FIL, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_SEQ")},
        {kBranchLedgerOrderIndex,
         QStringLiteral("CTBLANC2"),
         QStringLiteral("L_EMP, L_ANO, L_FIL, L_CON, L_DAT, L_DOC, L_SEQ")},
    };
    return indexes;
}

QString laterIndexSql(const LaterIndex& index)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.columns);
}

void addLaterIndexes(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    for (const LaterIndex& index : laterIndexes())
        if (heldColumns(connection, index.table) && !indexExists(connection, dialect, index.name))
            execute(connection, laterIndexSql(index), dialect != Dialect::SqlServer);
}

void claimIntegratedEntries(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    const bool ownTransactions = dialect != Dialect::SqlServer;
    const Table& claims = *findBaseTable(QStringLiteral("CTBENTRA_INTEGRADAS"));
    if (heldColumns(connection, claims.name) ||
        !execute(connection, renderCreateTable(claims, dialect), ownTransactions))
        return;
    // Of an invoice written by several postings (two desks), the row of the earliest date, journal
    // number and branch; DISTINCT folds rows alike in all three.
    execute(connection,
            QStringLiteral(
                "INSERT INTO CTBENTRA_INTEGRADAS (E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, E_FIL) SELECT "
                "DISTINCT E.E_EMP, E.E_FOR, E.E_NUM, E.E_DAT, E.E_ANO, E.E_MES, E.E_DOC, E.E_FIL FROM CTBENTRA E WHERE "
                "E.E_EMP IS NOT NULL AND E.E_FOR IS NOT NULL AND E.E_NUM IS NOT NULL AND E.E_DAT IS NOT NULL AND "
                "E.E_DOC <> '000' AND NOT EXISTS (SELECT 1 FROM CTBENTRA O WHERE O.E_EMP = E.E_EMP AND O.E_FOR = "
                "E.E_FOR AND O.E_NUM = E.E_NUM AND O.E_DAT IS NOT NULL AND O.E_DOC <> '000' AND (O.E_DAT < E.E_DAT OR "
                "(O.E_DAT = E.E_DAT AND (O.E_DOC < E.E_DOC OR (O.E_DOC = E.E_DOC AND COALESCE(O.E_FIL, '') < "
                "COALESCE(E.E_FIL, ''))))))"),
            ownTransactions);
}

namespace {

// Runs a step of several statements in one transaction of its own (on SQL Server in the connection's
// automatic commit). Like any step, one that fails is left to the next run.
bool runStep(Connection& connection, const QString& protocol, const std::function<void()>& step)
{
    try {
        if (dialectForProtocol(protocol) == Dialect::SqlServer) {
            step();
            return true;
        }
        Transaction tx(connection);
        step();
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        if (connectionWentAway(e))
            throw;
        return false;
    }
}

// The signatures that desks of the first release with signatures keep in the claims' E_SIG, copied
// into the signatures table where they still sign their claim's row: alone under its key, without
// items, of the claim's journal number and branch, its signature the row's; a posting's row also as
// the posting would write it again, since that release's upgrade signed corrected rows too. A claim
// that the table already holds a signature for (signed, copied or released on this release's desks)
// keeps it; a signature naming another claim of the invoice (left by an older desk's deletion) gives
// way.
void carrySignatures(Connection& connection)
{
    struct Signed
    {
        QString company, supplier, number, journalNumber, branch, signature;
        QDate date;
    };
    QList<Signed> claims;
    {
        Query q = connection.query(QStringLiteral(
            "SELECT C.E_EMP, C.E_FOR, C.E_NUM, C.E_DAT, C.E_DOC, C.E_FIL, C.E_SIG FROM CTBENTRA_INTEGRADAS C WHERE "
            "C.E_SIG IS NOT NULL AND C.E_SIG <> '' AND NOT EXISTS (SELECT 1 FROM CTBENTRA_ASSINATURAS S WHERE "
            "S.E_EMP=C.E_EMP AND S.E_FOR=C.E_FOR AND S.E_NUM=C.E_NUM AND S.E_DAT=C.E_DAT AND S.E_DOC=C.E_DOC AND "
            "(S.E_FIL=C.E_FIL OR ((S.E_FIL IS NULL OR S.E_FIL='') AND (C.E_FIL IS NULL OR C.E_FIL=''))))"));
        while (q.next())
            claims.append({q.text(0),
                           q.text(1),
                           q.text(2),
                           q.text(4).trimmed(),
                           q.text(5).trimmed(),
                           q.text(6).trimmed(),
                           q.date(3)});
    }
    for (const Signed& claim : claims) {
        Query q = connection.query(
            QStringLiteral("SELECT B.*, (SELECT COUNT(*) FROM CTBENTRA_ITEM X WHERE X.X_EMP=B.E_EMP AND "
                           "X.X_DAT=B.E_DAT AND X.X_FOR=B.E_FOR AND X.X_NUM=B.E_NUM) AS N_ITEMS FROM CTBENTRA B "
                           "WHERE B.E_EMP=? AND B.E_DAT=? AND B.E_FOR=? AND B.E_NUM=?"),
            {claim.company, sqlDate(claim.date), claim.supplier, claim.number});
        int rows = 0;
        bool asSigned = false;
        while (q.next()) {
            ++rows;
            asSigned = q.integer(QStringLiteral("N_ITEMS")) == 0 &&
                q.text(QStringLiteral("E_DOC")).trimmed() == claim.journalNumber &&
                q.text(QStringLiteral("E_FIL")).trimmed() == claim.branch &&
                EntriesBookRowSignature(q) == claim.signature &&
                (claim.journalNumber == QLatin1String("000") || AsTheStockPostingWritesIt(connection, q));
        }
        if (rows != 1 || !asSigned)
            continue;
        DropInvoiceSignature(connection, claim.company, claim.supplier, claim.number);
        connection.exec(QStringLiteral("INSERT INTO CTBENTRA_ASSINATURAS (E_EMP, E_FOR, E_NUM, E_DAT, E_DOC, E_FIL, "
                                       "E_SIG) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {claim.company,
                         claim.supplier,
                         claim.number,
                         sqlDate(claim.date),
                         claim.journalNumber,
                         claim.branch,
                         claim.signature});
    }
}

} // namespace

void separateClaimSignatures(Connection& connection, const QString& protocol)
{
    const Dialect dialect = dialectForProtocol(protocol);
    const std::optional<QStringList> claims = heldColumns(connection, QStringLiteral("CTBENTRA_INTEGRADAS"));
    if (!claims)
        return;
    if (!heldColumns(connection, kClaimSignatures) &&
        !execute(
            connection, renderCreateTable(*findBaseTable(kClaimSignatures), dialect), dialect != Dialect::SqlServer))
        return;
    // E_SIG stays: desks of the first release with signatures read and write it by name, and sign
    // more rows in it between two runs, so every run copies what is new.
    if (claims->contains(QStringLiteral("E_SIG")))
        runStep(connection, protocol, [&] { carrySignatures(connection); });
}

void signClaimsOfOldDatabase(Connection& connection, const QString& protocol)
{
    if (!heldColumns(connection, QStringLiteral("CTBENTRA_INTEGRADAS")) || !heldColumns(connection, kClaimSignatures) ||
        !heldColumns(connection, QStringLiteral("CTBENTRA_ITEM")))
        return;
    // A step that fails leaves its claims unsigned, and the next run signs nothing: those rows then
    // count as the user's, the safe side.
    runStep(connection, protocol, [&] { SignPostingClaimsOfOldDatabase(connection); });
}

void runStepsAfterScript(Connection& connection, const QString& protocol)
{
    // Like any step, a mark that cannot be written (the write lock held past its wait) is left to
    // the next run: the file is still known by its tables.
    try {
        connection.markAsThisSystems();
    } catch (const std::exception&) {
    }
    // Signatures were never kept where neither their table nor the claims' column of the release
    // that first kept them is there.
    const std::optional<QStringList> claims = heldColumns(connection, QStringLiteral("CTBENTRA_INTEGRADAS"));
    const bool neverSigned =
        !heldColumns(connection, kClaimSignatures) && (!claims || !claims->contains(QStringLiteral("E_SIG")));
    widenColumns(connection, protocol);
    widenVarcharColumns(connection, protocol);
    addMissingColumns(connection, protocol);
    reshapeWorkTables(connection, protocol);
    keySourceLinks(connection, protocol);
    addLaterIndexes(connection, protocol);
    claimIntegratedEntries(connection, protocol);
    separateClaimSignatures(connection, protocol);
    if (neverSigned)
        signClaimsOfOldDatabase(connection, protocol);
}

UpgradeCounters createCompleteSchema(Connection& connection)
{
    createBaseSchema(connection);
    const UpgradeCounters counters = runUpgrade(connection, connection.protocol());
    if (counters.createTableFailed > 0 || counters.createIndexFailed > 0)
        throw std::runtime_error(QStringLiteral("A criação do esquema falhou: %1 tabela(s) e %2 índice(s) não criados")
                                     .arg(counters.createTableFailed)
                                     .arg(counters.createIndexFailed)
                                     .toStdString());
    return counters;
}

} // namespace schema
