#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"

#include "support/Files.h"
#include "support/FirebirdServer.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <array>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

using testsupport::setUnchangeable;
using testsupport::TestDatabase;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c().exec(QStringLiteral("CREATE TABLE PROBE (P_COD CHAR(3) NOT NULL, P_TXT VARCHAR(40), P_VAL NUMERIC(14,2), "
                                "P_DAT %1, P_QTD NUMERIC(12,4))")
                     .arg(c().dialect() == Dialect::Firebird ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE")));
    }
    Connection& c() { return db.connection(); }
    TestDatabase db {false};
};

} // namespace

TEST_F(ConnectionTest, BoundValuesRoundTrip)
{
    // A positional INSERT in the table's column order, with every kind of value the program binds.
    c().exec(QStringLiteral("INSERT INTO PROBE VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("001"),
              QStringLiteral("D'ÁGUA; DROP TABLE PROBE --"),
              sqlMoney(Currency::fromCents(29)),
              sqlDate(QDate(2024, 2, 29)),
              sqlMoney(Currency::fromRaw(12345), 4)});
    c().exec(QStringLiteral("INSERT INTO PROBE VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("2"), QVariant(), sqlMoney(Currency::fromRaw(-123456750)), sqlDate(QDate()), QVariant()});

    Query q = c().query(QStringLiteral("SELECT * FROM PROBE NOHOLDLOCK WHERE P_COD = ?"), {QStringLiteral("001")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("p_txt")), QStringLiteral("D'ÁGUA; DROP TABLE PROBE --"));
    EXPECT_EQ(q.money(QStringLiteral("P_VAL")), Currency::fromCents(29));
    EXPECT_EQ(q.date(QStringLiteral("P_DAT")), QDate(2024, 2, 29));
    EXPECT_EQ(q.money(4), Currency::fromRaw(12345));
    EXPECT_EQ(q.fieldName(0).toUpper(), QStringLiteral("P_COD"));
    EXPECT_FALSE(q.next());

    // CHAR values read back without the server's padding.
    Query q2 = c().query(QStringLiteral("SELECT P_COD, P_TXT, P_VAL, P_DAT FROM PROBE WHERE P_COD = ?"),
                         {QStringLiteral("2")});
    ASSERT_TRUE(q2.next());
    EXPECT_EQ(q2.text(0), QStringLiteral("2"));
    EXPECT_TRUE(q2.isNull(QStringLiteral("P_TXT")));
    EXPECT_EQ(q2.text(QStringLiteral("P_TXT")), QString());
    EXPECT_TRUE(q2.isNull(QStringLiteral("P_DAT")));
    EXPECT_FALSE(q2.date(QStringLiteral("P_DAT")).isValid());
    // Amounts are bound rounded to the cent, halves away from zero.
    EXPECT_EQ(q2.money(QStringLiteral("P_VAL")), Currency::fromCents(-1234568));
}

// Names looked up again and again, as a loop over rows does, literal or built, in any case: each
// finds its own field every time, and a name the read lacks is refused every time.
TEST_F(ConnectionTest, FieldsFoundByNameOnEveryRow)
{
    for (const char* code : {"1", "2", "3"})
        c().exec(
            QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT, P_DAT) VALUES (?, ?, ?)"),
            {QString::fromLatin1(code), QStringLiteral("T") + QString::fromLatin1(code), sqlDate(QDate(2024, 3, 1))});
    Query q = c().query(QStringLiteral("SELECT P_TXT, P_DAT, P_COD FROM PROBE ORDER BY P_COD"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        const QString code = q.text(QStringLiteral("P_COD"));
        EXPECT_EQ(code, QString::number(rows));
        EXPECT_EQ(q.text(QStringLiteral("p_txt")), QStringLiteral("T") + code);
        EXPECT_EQ(q.text(QStringLiteral("P_") + QStringLiteral("TXT")), QStringLiteral("T") + code);
        EXPECT_EQ(q.date(QStringLiteral("P_DAT")), QDate(2024, 3, 1));
        EXPECT_THROW(q.text(QStringLiteral("P_VAL")), EZSQLException);
    }
    EXPECT_EQ(rows, 3);
}

// Whole and scaled numbers beyond what an amount holds are read at its limit with their sign, and
// that limit rounds to cents and is written as text with the same sign: the largest and smallest
// values of a 64-bit column, with no decimals, two and four.
TEST_F(ConnectionTest, NumbersBeyondTheAmountsRangeAreReadAtItsLimitWithTheirSign)
{
    c().exec(QStringLiteral("CREATE TABLE LIMITS (L_COD INTEGER NOT NULL, L_BIG BIGINT, L_N2 NUMERIC(18,2), "
                            "L_N4 NUMERIC(18,4))"));
    c().exec(QStringLiteral("INSERT INTO LIMITS VALUES (1, 9223372036854775807, 92233720368547758.07, "
                            "922337203685477.5807)"));
    c().exec(QStringLiteral("INSERT INTO LIMITS VALUES (2, -9223372036854775807, -92233720368547758.07, "
                            "-922337203685477.5807)"));
    c().exec(QStringLiteral("INSERT INTO LIMITS VALUES (3, 922337203685478, 922337203685478.00, "
                            "-922337203685477.5000)"));
    const struct
    {
        int code;
        Currency expected;
        const char* cents;
    } rows[] = {
        {1, Currency::max(), "922337203685477.00"},
        {2, Currency::min(), "-922337203685477.00"},
    };
    for (const auto& r : rows) {
        Query q = c().query(QStringLiteral("SELECT L_BIG, L_N2, L_N4 FROM LIMITS WHERE L_COD = ?"), {r.code});
        ASSERT_TRUE(q.next());
        std::array<Currency, 3> together {};
        q.amounts(0, together);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(q.money(i), r.expected) << r.code << " field " << i;
            EXPECT_EQ(together[size_t(i)], r.expected) << r.code << " field " << i;
            EXPECT_EQ(q.money(i).roundedToCents().toText(2), QString::fromLatin1(r.cents)) << r.code << " field " << i;
            EXPECT_EQ(Currency::fromVariant(q.value(i)), r.expected) << r.code << " field " << i;
        }
    }
    // One unit past the limit is held at it; half a unit below the negative limit too.
    Query q = c().query(QStringLiteral("SELECT L_BIG, L_N2, L_N4 FROM LIMITS WHERE L_COD = 3"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0), Currency::max());
    EXPECT_EQ(q.money(1), Currency::max());
    EXPECT_EQ(q.money(2), Currency::min());
}

// Text and amounts are read straight from the row; they must be what the row's values say, whether
// they are taken before or after the values, and past the last row nothing is left to read.
TEST_F(ConnectionTest, TextAndAmountsReadFromTheRowAreTheValuesOfTheRow)
{
    const struct
    {
        const char* code;
        const char* text; // nullptr: NULL
        qint64 amountRaw;
        qint64 quantityRaw;
        bool nullAmounts;
    } rows[] = {
        {"1", "AÇÚCAR ", 29 * 100, 12345, false},
        {"22", "", -123456700, -1, false},
        {"333", nullptr, 0, 0, true},
        {"4", "  X", 123456789000, 99990000, false},
    };
    for (const auto& r : rows)
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT, P_VAL, P_QTD) VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(r.code),
                  r.text ? QVariant(QString::fromUtf8(r.text)) : QVariant(),
                  r.nullAmounts ? QVariant() : sqlMoney(Currency::fromRaw(r.amountRaw)),
                  r.nullAmounts ? QVariant() : sqlMoney(Currency::fromRaw(r.quantityRaw), 4)});
    for (const bool valuesFirst : {false, true}) {
        Query q = c().query(QStringLiteral("SELECT P_COD, P_TXT, P_VAL, P_QTD, CAST(P_VAL AS INTEGER) FROM PROBE "
                                           "ORDER BY P_COD"));
        for (const auto& r : rows) {
            ASSERT_TRUE(q.next()) << r.code;
            QVariantList values;
            if (valuesFirst)
                for (int i = 0; i < 5; ++i)
                    values << q.value(i);
            const QString code = q.text(0);
            const QString text = q.text(1);
            const Currency amount = q.money(2);
            const Currency quantity = q.money(3);
            const Currency whole = q.money(4);
            std::array<Currency, 3> together {};
            q.amounts(2, together);
            EXPECT_EQ(together, (std::array {amount, quantity, whole})) << r.code;
            std::array<Currency, 4> beyond {};
            EXPECT_THROW(q.amounts(2, beyond), EZSQLException);
            if (!valuesFirst)
                for (int i = 0; i < 5; ++i)
                    values << q.value(i);
            EXPECT_EQ(code, QString::fromLatin1(r.code));
            EXPECT_EQ(code, Query::asText(values[0]));
            EXPECT_EQ(text, r.text ? QString::fromUtf8(r.text) : QString()) << r.code;
            EXPECT_EQ(text, Query::asText(values[1])) << r.code;
            EXPECT_EQ(amount, Currency::fromRaw(r.amountRaw)) << r.code;
            EXPECT_EQ(amount, Currency::fromVariant(values[2])) << r.code;
            EXPECT_EQ(quantity, Currency::fromRaw(r.quantityRaw)) << r.code;
            EXPECT_EQ(quantity, Currency::fromVariant(values[3])) << r.code;
            EXPECT_EQ(whole, Currency::fromVariant(values[4])) << r.code;
            EXPECT_EQ(values[2].isNull(), r.nullAmounts) << r.code;
        }
        EXPECT_FALSE(q.next());
        EXPECT_TRUE(q.value(1).isNull());
        EXPECT_EQ(q.text(1), QString());
        EXPECT_EQ(q.money(2), Currency());
        std::array<Currency, 3> past {Currency::fromRaw(1), Currency::fromRaw(2), Currency::fromRaw(3)};
        q.amounts(2, past);
        EXPECT_EQ(past, (std::array<Currency, 3> {}));
    }
}

// text, money, date and integer read straight from the row, against the same reads made from the
// row's QVariant: every kind of value the books hold, each read by every accessor. Texts are of
// lengths about the word boundaries at which plain ASCII is told from UTF-8, with the character
// beyond ASCII in every part of the text.
TEST_F(ConnectionTest, ReadsStraightFromTheRowAreTheReadsOfItsValues)
{
    c().exec(QStringLiteral("CREATE TABLE KINDS (K_ORD INTEGER NOT NULL, K_CHR CHAR(20), K_TXT VARCHAR(40), "
                            "K_INT INTEGER, K_BIG BIGINT, K_AMT NUMERIC(14,2), K_DBL DOUBLE PRECISION, K_DAT DATE)"));
    struct Row
    {
        const char* chr; // nullptr: NULL
        const char* txt;
        std::optional<qint64> whole;
        std::optional<qint64> big;
        std::optional<qint64> amountCents;
        std::optional<double> real;
        QDate date; // invalid: NULL
    };
    const Row rows[] = {
        {nullptr, nullptr, {}, {}, {}, {}, {}},
        {"", "", 0, 0, 0, 0.0, QDate(2000, 1, 1)},
        {"1.1.01.01.0001", "CAIXA GERAL", 42, 9007199254740993, 29, 1234.5678, QDate(2024, 2, 29)},
        {"AÇÚCAR", "Depreciação acumulada — 2º", -7, -9007199254740993, -123456789, -0.5, QDate(1999, 12, 31)},
        {"ABCDEFG", "ABCDEFGH", 1, 1, 1, 2.5, QDate(2024, 12, 31)},
        {"ABCDEFÇ", "ABCDEFGHÇ", 2147483647, 0, 5, 1e15, {}},
        {"ÇABCDEFGH", "ABCDEFGHIJKLMNOP", -2147483647, 0, 1000, 0.29, {}},
        {"ABCDEFGHIJKLMNOá", "ABCDEFGHIJKLMNOPá", 0, 0, 0, -2.5, {}},
        {"123", "123", 0, 0, 0, 0.0, {}},
        {"12a", "12.34", 0, 0, 0, 0.0, {}},
        {"  X", "2024-02-29", 0, 0, 0, 0.0, {}},
        {"2024-03-01 10:00", "-0.005", 0, 0, 0, 0.0, {}},
    };
    const auto orNull = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
    int order = 0;
    for (const Row& r : rows)
        c().exec(QStringLiteral("INSERT INTO KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {++order,
                  r.chr ? QVariant(QString::fromUtf8(r.chr)) : QVariant(),
                  r.txt ? QVariant(QString::fromUtf8(r.txt)) : QVariant(),
                  orNull(r.whole),
                  orNull(r.big),
                  r.amountCents ? sqlMoney(Currency::fromCents(*r.amountCents)) : QVariant(),
                  orNull(r.real),
                  sqlDate(r.date)});

    Query q = c().query(QStringLiteral("SELECT K_CHR, K_TXT, K_INT, K_BIG, K_AMT, K_DBL, K_DAT, "
                                       "K_ORD FROM KINDS ORDER BY K_ORD"));
    constexpr int Fields = 8;
    int read = 0;
    QString kept; // one string for every field of every row, longer and shorter texts in turn
    while (q.next()) {
        const Row& r = rows[read++];
        // What the row holds, as given: the fast reads below must not only agree with the general
        // ones but read the values themselves.
        EXPECT_EQ(q.text(0), r.chr ? QString::fromUtf8(r.chr) : QString()) << read;
        EXPECT_EQ(q.text(1), r.txt ? QString::fromUtf8(r.txt) : QString()) << read;
        EXPECT_EQ(q.integer(2), r.whole.value_or(0)) << read;
        EXPECT_EQ(q.integer(3), r.big.value_or(0)) << read;
        EXPECT_EQ(q.money(4), Currency::fromCents(r.amountCents.value_or(0))) << read;
        EXPECT_EQ(q.date(6), r.date) << read;
        EXPECT_EQ(q.integer(7), read);
        std::array<Currency, Fields> together {};
        q.amounts(0, together);
        for (int i = 0; i < Fields; ++i) {
            const QVariant v = q.value(i);
            const QString text = q.text(i);
            EXPECT_EQ(text, Query::asText(v)) << read << " field " << i;
            EXPECT_EQ(text.isNull(), Query::asText(v).isNull()) << read << " field " << i;
            q.textInto(i, kept);
            EXPECT_EQ(kept, text) << read << " field " << i;
            EXPECT_EQ(kept.isNull(), text.isNull()) << read << " field " << i;
            EXPECT_EQ(q.integer(i), v.toLongLong()) << read << " field " << i;
            EXPECT_EQ(q.money(i), Currency::fromVariant(v)) << read << " field " << i;
            EXPECT_EQ(together[std::size_t(i)], Currency::fromVariant(v)) << read << " field " << i;
            EXPECT_EQ(q.date(i), Query::asDate(v)) << read << " field " << i;
        }
    }
    EXPECT_EQ(read, int(std::size(rows)));
    // Past the last row there is nothing to read, by any accessor.
    EXPECT_EQ(q.integer(2), 0);
    EXPECT_EQ(q.text(0), QString());
    q.textInto(1, kept);
    EXPECT_TRUE(kept.isNull());
    EXPECT_THROW(q.integer(Fields), EZSQLException);
    EXPECT_THROW(q.textInto(Fields, kept), EZSQLException);
}

TEST_F(ConnectionTest, OneStatementRunAgainWithLongerAndShorterTextsKeepsEachRunsValues)
{
    // The same prepared INSERT, its texts (plain, accented, empty) growing and shrinking between
    // runs, and a date between them; every row keeps exactly what its own run bound.
    const struct
    {
        const char* code;
        const char* text;
        QDate date;
    } rows[] = {
        {"1", "A", QDate(2024, 1, 31)},
        {"22", "CAIXA GERAL DA MATRIZ E FILIAIS", QDate(1999, 12, 1)},
        {"333", "Ç", QDate(2024, 2, 29)},
        {"4", "SÃO JOÃO DA BOA VISTA - AÇÚCAR", QDate(1, 1, 1)},
        {"5", "", QDate(9999, 12, 31)},
    };
    for (const auto& r : rows)
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT, P_DAT) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(r.code), QString::fromUtf8(r.text), sqlDate(r.date)});
    for (const auto& r : rows) {
        Query q =
            c().query(QStringLiteral("SELECT P_TXT, P_DAT FROM PROBE WHERE P_COD = ?"), {QString::fromLatin1(r.code)});
        ASSERT_TRUE(q.next()) << r.code;
        EXPECT_EQ(q.text(0), QString::fromUtf8(r.text)) << r.code;
        EXPECT_EQ(Query::asDate(q.value(1)), r.date) << r.code;
        EXPECT_EQ(q.date(1), r.date) << r.code;
    }
}

TEST_F(ConnectionTest, ManyLongParametersOfOneStatementRunTwiceBindEachRunsValues)
{
    // Three hundred 40-character texts: more room than one block of a statement's bound values
    // holds on Firebird, so they spill into a second; the second run reuses the room with other
    // values. Each count says every value of its own run reached the server whole.
    const auto text = [](QChar fill, int n) {
        return QString(32, fill) + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    };
    c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT) VALUES (?, ?)"),
             {QStringLiteral("1"), text(QLatin1Char('A'), 0)});
    c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT) VALUES (?, ?)"),
             {QStringLiteral("2"), text(QLatin1Char('B'), 299)});
    QStringList marks(300, QStringLiteral("?"));
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM PROBE WHERE P_TXT IN (%1)").arg(marks.join(QLatin1Char(',')));
    QVariantList first;
    for (int i = 0; i < 300; ++i)
        first << text(i == 299 ? QLatin1Char('B') : QLatin1Char('A'), i);
    EXPECT_EQ(c().scalar(sql, first).toInt(), 2);
    QVariantList second;
    for (int i = 0; i < 300; ++i)
        second << text(QLatin1Char('C'), i);
    second[150] = text(QLatin1Char('A'), 0);
    EXPECT_EQ(c().scalar(sql, second).toInt(), 1);
}

TEST_F(ConnectionTest, AmountsSumToTheCent)
{
    // 0.1 + 0.2 style sums must come out exact when the server adds NUMERIC values.
    for (int i = 0; i < 10; ++i)
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_VAL) VALUES (?, ?)"),
                 {QStringLiteral("%1").arg(i), sqlMoney(Currency::fromCents(10))});
    c().exec(QStringLiteral("UPDATE PROBE SET P_VAL = P_VAL + ? WHERE P_COD = ?"),
             {sqlMoney(Currency::fromCents(20)), QStringLiteral("0")});
    EXPECT_EQ(Currency::fromVariant(c().scalar(QStringLiteral("SELECT SUM(P_VAL) FROM PROBE"))),
              Currency::fromCents(120));
}

TEST_F(ConnectionTest, RollbackDiscardsAndCommitKeeps)
{
    {
        Transaction tx(c());
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("A")});
        EXPECT_TRUE(c().inTransaction());
    } // no commit: rolled back
    EXPECT_FALSE(c().inTransaction());
    EXPECT_FALSE(c().query(QStringLiteral("SELECT * FROM PROBE")).next());

    Transaction tx(c());
    c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("B")});
    tx.commit();
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 1);
}

// Each commit is counted with the time spent inside it; a rollback, a commit refused for want of a
// transaction and a statement that commits by itself are not.
TEST_F(ConnectionTest, CommitsAreCountedWithTheTimeSpentInThem)
{
    auto insert = [&] { c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("A")}); };
    const qint64 commits = c().commitCount();
    const double seconds = c().commitSeconds();
    {
        Transaction undone(c());
        insert();
    }
    EXPECT_THROW(c().commit(), EZDatabaseError);
    insert();
    EXPECT_EQ(c().commitCount(), commits);
    EXPECT_EQ(c().commitSeconds(), seconds);
    for (int i = 0; i < 3; ++i) {
        Transaction tx(c());
        insert();
        tx.commit();
    }
    EXPECT_EQ(c().commitCount(), commits + 3);
    EXPECT_GT(c().commitSeconds(), seconds);
}

// A savepoint undoes only its own part unless released, over and over in one transaction, and
// the transaction's other writes survive a failed statement inside one.
TEST_F(ConnectionTest, SavepointUndoesOnlyItsPart)
{
    EXPECT_THROW(Savepoint outside(c()), EZSQLException);
    Transaction tx(c());
    auto insert = [&](const char* code) {
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QString::fromLatin1(code)});
    };
    insert("A");
    for (int i = 0; i < 3; ++i) {
        Savepoint kept(c());
        insert("K");
        kept.release();
        Savepoint undone(c());
        insert("U");
        EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO PROBE (P_NOPE) VALUES (?)"), {1}), EZSQLException);
    }
    EXPECT_TRUE(c().inTransaction());
    tx.commit();
    QStringList codes;
    Query q = c().query(QStringLiteral("SELECT P_COD FROM PROBE ORDER BY P_COD"));
    while (q.next())
        codes.append(q.text(0).trimmed());
    EXPECT_EQ(codes, (QStringList {"A", "K", "K", "K"}));
}

TEST_F(ConnectionTest, FailedStatementThrowsAndNestedTransactionIsRefused)
{
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (?)"), {1}), EZSQLException);
    Transaction tx(c());
    EXPECT_THROW(Transaction inner(c()), EZDatabaseError);
    try {
        c().exec(QStringLiteral("INSERT INTO PROBE (P_NOPE) VALUES (?)"), {1});
        FAIL() << "a bad column must throw";
    } catch (const EZSQLException& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(e.sql().contains(QStringLiteral("P_NOPE")));
    }
    EXPECT_TRUE(c().inTransaction());
}

TEST(ConnectionOpen, UnknownOrDriverlessProtocolsFailToConnect)
{
    for (const char* protocol : {"oracle", "", "postgres"}) {
        Connection c(QStringLiteral("open-test"));
        ConnectionParams p;
        p.protocol = QString::fromLatin1(protocol);
        p.database = QStringLiteral("x");
        EXPECT_THROW(c.open(p), EZDatabaseError) << protocol;
        EXPECT_FALSE(c.isOpen());
    }
}

TEST(ConnectionOpen, MissingEmbeddedDatabaseFailsAndIsNotCreated)
{
    QTemporaryDir dir;
    ConnectionParams p = testsupport::newDatabaseParams(dir.path(), QStringLiteral("missing"));
    Connection c(QStringLiteral("open-test"));
    EXPECT_THROW(c.open(p), EZDatabaseError);
    EXPECT_FALSE(QFileInfo::exists(p.database));
}

// A file of 0 bytes in the database's place is no database, and nothing replaces it: creating a
// database there is refused too.
TEST(ConnectionOpen, EmptyFileIsNoDatabaseAndIsNeverReplaced)
{
    QTemporaryDir dir;
    ConnectionParams p = testsupport::newDatabaseParams(dir.path(), QStringLiteral("empty"));
    {
        QFile empty(p.database);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(databaseFileExists(p.database));
    Connection c(QStringLiteral("open-test"));
    EXPECT_THROW(c.open(p), EZDatabaseError);
    EXPECT_THROW(Connection::createDatabase(p), EZDatabaseError);
    EXPECT_TRUE(QFileInfo::exists(p.database));
    EXPECT_EQ(QFileInfo(p.database).size(), 0);
}

namespace {

// A SQLite database of another program: a table of its own and a row.
void writeOtherProgramsDatabase(const QString& path, const char* journalMode)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("PRAGMA journal_mode=") + journalMode +
        "; CREATE TABLE clientes (id INTEGER PRIMARY KEY, nome TEXT); INSERT INTO clientes VALUES (1, 'Ana');";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Another program's SQLite file, an empty file and a file that is no database are refused before
// anything is changed: each stays byte for byte as it was, and no journal is left beside it.
TEST(ConnectionOpen, FilesOfOtherProgramsAreLeftAsTheyWere)
{
    if (testsupport::testDialect() != Dialect::Sqlite)
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        const char* journal; // a SQLite database in that journal mode, or none
        QByteArray bytes;
    };
    const Case cases[] = {
        {"other.db", "DELETE", {}},
        {"other-wal.db", "WAL", {}},
        {"empty.db", nullptr, {}},
        {"text.db", nullptr, "not a database at all\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConnectionParams p;
        p.protocol = QStringLiteral("sqlite");
        p.database = dir.filePath(QString::fromLatin1(k.name));
        if (k.journal) {
            writeOtherProgramsDatabase(p.database, k.journal);
        } else {
            QFile f(p.database);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.bytes);
        }
        const QByteArray before = bytesOf(p.database);
        const QStringList around = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        Connection c(QStringLiteral("open-test"));
        try {
            c.open(p);
            ADD_FAILURE() << "opened";
        } catch (const EZDatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseErrorKind::NotThisSystem);
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(p.database))) << e.what();
        }
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(bytesOf(p.database), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), around);
    }
}

// A database of this system made before its files carried the application id is known by its
// companies' table. Opening it writes nothing: another desk holding the write lock (here in the
// middle of a posting) does not keep it from opening at once, and the id stays for the upgrade
// (Connection::markAsThisSystems), which then waits for the lock like any write.
TEST(ConnectionOpen, DatabaseMadeBeforeTheApplicationIdOpensBesideADeskHoldingTheWriteLock)
{
    if (testsupport::testDialect() != Dialect::Sqlite)
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    ConnectionParams p;
    p.protocol = QStringLiteral("sqlite");
    p.database = dir.filePath(QStringLiteral("older.db"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.database.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA user_version = 1; CREATE TABLE CTBEMPR2 (E_CO CHAR(3)); "
                         "INSERT INTO CTBEMPR2 VALUES ('001')",
                         nullptr,
                         nullptr,
                         nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    auto id = [](Connection& c) { return c.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(); };

    Connection desk(QStringLiteral("desk"));
    desk.open(p);
    EXPECT_EQ(id(desk), 0);
    desk.startTransaction();
    desk.exec(QStringLiteral("INSERT INTO CTBEMPR2 VALUES ('002')"));

    Connection c(QStringLiteral("older"));
    c.open(p);
    EXPECT_FALSE(c.isReadOnly());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2")).toInt(), 1);
    EXPECT_EQ(id(c), 0);

    desk.commit();
    c.markAsThisSystems();
    EXPECT_EQ(id(c), 0x43544231);
    EXPECT_EQ(id(desk), 0x43544231);
    c.markAsThisSystems(); // marked already: nothing to write
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2")).toInt(), 2);
}

// A database in a folder that cannot be written, itself read-only, opens for reading: it is not
// switched to another journal, reads work, and a write is refused with its message.
TEST(ConnectionOpen, ReadOnlyDatabaseOpensForReadingAndRefusesWrites)
{
    if (testsupport::testDialect() != Dialect::Sqlite)
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ConnectionParams p = testsupport::newDatabaseParams(folder, QStringLiteral("books"));
    Connection::createDatabase(p);
    {
        Connection w(QStringLiteral("write"));
        w.open(p);
        EXPECT_FALSE(w.isReadOnly());
        w.exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        w.exec(QStringLiteral("INSERT INTO T VALUES (7)"));
        w.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // The files a writing desk keeps beside a WAL database mean nothing to one in rollback mode.
    QFile::remove(p.database + QStringLiteral("-wal"));
    QFile::remove(p.database + QStringLiteral("-shm"));
    const QByteArray before = bytesOf(p.database);
    const bool locked = setUnchangeable(p.database, true) && setUnchangeable(folder, true);
    struct Unlock
    {
        QString file, folder;
        ~Unlock()
        {
            setUnchangeable(folder, false);
            setUnchangeable(file, false);
        }
    } unlock {p.database, folder};
    if (!locked)
        GTEST_SKIP() << "this file system cannot make the folder unchangeable";

    Connection c(QStringLiteral("read-only"));
    c.open(p);
    EXPECT_TRUE(c.isReadOnly());
    EXPECT_TRUE(c.readOnlyMessage().contains(QLatin1String("somente para leitura")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT A FROM T")).toInt(), 7);
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    try {
        c.startTransaction();
        ADD_FAILURE() << "a transaction on a read-only database";
    } catch (const EZDatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseErrorKind::ReadOnly);
        EXPECT_EQ(e.message(), c.readOnlyMessage());
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO T VALUES (8)")), EZSQLException);
    c.close();
    EXPECT_EQ(bytesOf(p.database), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QFileInfo(p.database).fileName()});
}

// A desk that may only read a shared database (here: its file made unchangeable while that desk
// opens it, as another account's file is) makes no file beside it, whether the desks that write have
// left theirs there or not: a -wal or -shm file of its own would keep the owner from writing. It
// reads what the owner has posted, and sees what the owner posts while it looks.
TEST(ConnectionOpen, DeskThatOnlyReadsLeavesNothingBesideTheDatabase)
{
    if (testsupport::testDialect() != Dialect::Sqlite)
        GTEST_SKIP() << "SQLite files only";
    QTemporaryDir dir;
    ConnectionParams p = testsupport::newDatabaseParams(dir.path(), QStringLiteral("shared"));
    Connection::createDatabase(p);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM T");
    const QString insert = QStringLiteral("INSERT INTO T VALUES (?)");
    {
        Connection owner(QStringLiteral("owner"));
        owner.open(p);
        owner.exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        owner.exec(insert, {1});
    }
    auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    auto openLooking = [&](Connection& looker) {
        const bool locked = setUnchangeable(p.database, true);
        looker.open(p);
        EXPECT_TRUE(setUnchangeable(p.database, false));
        return locked;
    };
    // The files the owner's desk keeps beside the database, and none at all (left by a version that
    // did not keep them).
    for (const bool ownersFiles : {true, false}) {
        SCOPED_TRACE(ownersFiles ? "beside the owner's files" : "alone");
        if (!ownersFiles) {
            QFile::remove(p.database + QStringLiteral("-wal"));
            QFile::remove(p.database + QStringLiteral("-shm"));
        }
        const QStringList before = files();
        EXPECT_EQ(before.size(), ownersFiles ? 3 : 1) << before.join(QLatin1Char(' ')).toStdString();
        Connection looker(QStringLiteral("looker"));
        if (!openLooking(looker))
            GTEST_SKIP() << "this file system cannot make the file unchangeable";
        EXPECT_TRUE(looker.isReadOnly());
        const int rows = looker.scalar(count).toInt();
        EXPECT_GT(rows, 0);
        EXPECT_EQ(files(), before);

        Connection owner(QStringLiteral("owner"));
        owner.open(p);
        EXPECT_FALSE(owner.isReadOnly());
        {
            Transaction posting(owner);
            owner.exec(insert, {2});
            posting.commit();
        }
        EXPECT_EQ(looker.scalar(count).toInt(), rows + 1);
        looker.close();
        owner.close();
    }
}

TEST(Dialects, ProtocolNames)
{
    EXPECT_EQ(dialectForProtocol(QStringLiteral("firebird-2.0")), Dialect::Firebird);
    EXPECT_EQ(dialectForProtocol(QStringLiteral("firebird-3.0")), Dialect::Firebird);
    EXPECT_EQ(dialectForProtocol(QStringLiteral("MSSQL")), Dialect::SqlServer);
    EXPECT_EQ(dialectForProtocol(QStringLiteral("oracle")), Dialect::Oracle);
    EXPECT_EQ(dialectForProtocol(QStringLiteral("sqlite")), Dialect::Sqlite);
    EXPECT_EQ(dialectForProtocol(QStringLiteral("mysql")), Dialect::Other);
}

TEST_F(ConnectionTest, NamedPlaceholdersBlobsAndChangedRows)
{
    c().exec(QStringLiteral("CREATE TABLE PICT (K CHAR(3), IMG BLOB)"));
    QByteArray picture(70000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    c().exec(QStringLiteral("INSERT INTO PICT VALUES (?, ?)"), {QStringLiteral("001"), picture});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT IMG FROM PICT WHERE K = ?"), {QStringLiteral("001")}).toByteArray(),
              picture);

    for (const char* code : {"001", "002", "003"})
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT) VALUES (:cod, :txt)"),
                 {QString::fromLatin1(code), QStringLiteral("a:b")});
    // A colon inside quoted text is no placeholder; the values bind in the order the names stand.
    Query q = c().query(QStringLiteral("SELECT P_COD FROM PROBE WHERE P_TXT = 'a:b' AND P_COD >= :first AND "
                                       "P_COD <= :last ORDER BY P_COD"),
                        {QStringLiteral("002"), QStringLiteral("003")});
    QStringList codes;
    while (q.next())
        codes << q.text(0);
    EXPECT_EQ(codes, (QStringList {QStringLiteral("002"), QStringLiteral("003")}));
    EXPECT_EQ(c().exec(QStringLiteral("UPDATE PROBE SET P_TXT = ? WHERE P_COD <> ?"),
                       {QStringLiteral("x"), QStringLiteral("001")}),
              2);
    EXPECT_EQ(c().exec(QStringLiteral("DELETE FROM PROBE WHERE P_COD = ?"), {QStringLiteral("999")}), 0);

    // Text compared with numbers is converted by the server, as some reads rely on.
    c().exec(QStringLiteral("UPDATE PROBE SET P_VAL = ? WHERE P_COD = ?"),
             {QStringLiteral("12.34"), QStringLiteral("003")});
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT P_COD FROM PROBE WHERE P_VAL = ?"), {QStringLiteral("12.34")}).toString(),
        QStringLiteral("003"));
}

TEST_F(ConnectionTest, TransactionSeesWhatOthersCommitted)
{
    if (c().dialect() != Dialect::Firebird)
        GTEST_SKIP() << "SQLite has one writer and serialisable reads; read committed concerns the server";
    Connection other(QStringLiteral("other"));
    other.open(db.params());
    Transaction tx(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 0);
    other.exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("X")});
    // Read committed: the open transaction sees the other connection's committed row.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 1);
    tx.commit();
}

TEST_F(ConnectionTest, ClosingWithAnOpenCursorEndsIt)
{
    for (const char* code : {"1", "2"})
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QString::fromLatin1(code)});
    Query q = c().query(QStringLiteral("SELECT P_COD FROM PROBE ORDER BY P_COD"));
    ASSERT_TRUE(q.next());
    c().close();
    EXPECT_FALSE(c().isOpen());
    EXPECT_FALSE(q.next());
    // The database was left clean: it opens again and holds both rows.
    c().open(db.params());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 2);
}

TEST(ConnectionOpen, SqlServerThatIsNotThereFailsToConnect)
{
    // The ODBC driver and FreeTDS load; nobody listens on this loopback port.
    Connection c(QStringLiteral("open-test"));
    const ConnectionParams p {QStringLiteral("mssql"),
                              QStringLiteral("127.0.0.1"),
                              1,
                              QStringLiteral("contabil"),
                              QStringLiteral("sa"),
                              QStringLiteral("x")};
    try {
        c.open(p);
        FAIL() << "connected to nothing";
    } catch (const EZDatabaseError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("não disponível"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.isOpen());
}

namespace {

QStringList codesOf(Query& q, int limit = -1)
{
    QStringList codes;
    while (limit-- != 0 && q.next())
        codes << q.text(0);
    return codes;
}

} // namespace

TEST_F(ConnectionTest, StatementStillBeingReadIsNotSharedWithTheNextRunOfItsText)
{
    for (const char* code : {"1", "2", "3"})
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QString::fromLatin1(code)});
    const QString sql = QStringLiteral("SELECT P_COD FROM PROBE WHERE P_COD >= ? ORDER BY P_COD");

    Query first = c().query(sql, {QStringLiteral("1")});
    EXPECT_EQ(codesOf(first, 1), QStringList {QStringLiteral("1")});
    Query second = c().query(sql, {QStringLiteral("2")});
    EXPECT_GE(c().preparedStatementCount(), 3); // the insert kept, and one statement for each open read
    EXPECT_EQ(codesOf(second), (QStringList {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(codesOf(first), (QStringList {QStringLiteral("2"), QStringLiteral("3")}));

    // Run again, the kept statement takes its new values.
    const int kept = c().preparedStatementCount();
    Query third = c().query(sql, {QStringLiteral("3")});
    EXPECT_EQ(codesOf(third), QStringList {QStringLiteral("3")});
    EXPECT_EQ(c().preparedStatementCount(), kept);
    // Left unread, a Query gives its statement back when it goes.
    {
        Query unread = c().query(sql, {QStringLiteral("1")});
        ASSERT_TRUE(unread.next());
    }
    EXPECT_EQ(c().scalar(sql, {QStringLiteral("3")}).toString(), QStringLiteral("3"));
    EXPECT_EQ(c().preparedStatementCount(), kept);
}

TEST_F(ConnectionTest, FailedStatementLeavesTheKeptOneUsable)
{
    const QString insert = QStringLiteral("INSERT INTO PROBE (P_COD, P_VAL) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM PROBE WHERE P_COD = ?");
    c().exec(insert, {QStringLiteral("1"), sqlMoney(Currency::fromCents(10))});
    // P_COD is NOT NULL: the run fails at execution, after the statement was prepared.
    EXPECT_THROW(c().exec(insert, {QVariant(), sqlMoney(Currency::fromCents(20))}), EZSQLException);
    c().exec(insert, {QStringLiteral("2"), sqlMoney(Currency::fromCents(30))});
    EXPECT_EQ(c().scalar(count, {QStringLiteral("2")}).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 2);

    // A text that cannot be prepared is kept by nobody, and fails again the same way.
    const int kept = c().preparedStatementCount();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO PROBE (P_NOPE) VALUES (?)"), {1}), EZSQLException);
    EXPECT_EQ(c().preparedStatementCount(), kept);

    // Inside a transaction that goes on after the failure.
    Transaction tx(c());
    EXPECT_THROW(c().exec(insert, {QVariant(), QVariant()}), EZSQLException);
    c().exec(insert, {QStringLiteral("3"), QVariant()});
    tx.commit();
    EXPECT_EQ(c().scalar(count, {QStringLiteral("3")}).toInt(), 1);
}

TEST_F(ConnectionTest, SchemaChangeAndClosingForgetTheKeptStatements)
{
    c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("1")});
    const QString all = QStringLiteral("SELECT * FROM PROBE WHERE P_COD = ?");
    EXPECT_EQ(c().query(all, {QStringLiteral("1")}).fieldCount(), 5);
    // The kept statement was built on the table's old columns.
    c().exec(QStringLiteral("ALTER TABLE PROBE ADD P_NEW INTEGER"));
    Query q = c().query(all, {QStringLiteral("1")});
    EXPECT_EQ(q.fieldCount(), 6);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.indexOf(QStringLiteral("P_NEW")), 5);

    Query open = c().query(QStringLiteral("SELECT P_COD FROM PROBE"));
    ASSERT_TRUE(open.next());
    EXPECT_GT(c().preparedStatementCount(), 0);
    c().close();
    EXPECT_EQ(c().preparedStatementCount(), 0);
    EXPECT_FALSE(open.next());
    EXPECT_FALSE(q.next());

    // Nothing of the closed connection holds the table: another one may drop it.
    Connection other(QStringLiteral("other"));
    other.open(db.params());
    other.exec(QStringLiteral("DROP TABLE PROBE"));
    EXPECT_THROW(other.scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")), EZSQLException);
}

// A transaction is known as guarded while the guard that opened it lives, and only then.
TEST_F(ConnectionTest, OnlyATransactionOfALiveGuardIsGuarded)
{
    c().startTransaction();
    EXPECT_FALSE(c().transactionGuarded());
    c().rollback();
    {
        Transaction tx(c());
        EXPECT_TRUE(c().transactionGuarded());
        tx.commit();
        EXPECT_FALSE(c().transactionGuarded());
        c().startTransaction();
        EXPECT_FALSE(c().transactionGuarded());
        c().commit();
    }
    {
        Transaction tx(c());
    }
    EXPECT_FALSE(c().inTransaction());
    EXPECT_FALSE(c().transactionGuarded());
}

// While a run holds its transaction and lets events through, a click or a close meant for another
// window is refused with a message and that window's write never starts; the run's own window takes
// its clicks. Once the run has committed, the other window works again.
TEST_F(ConnectionTest, WhileARunHoldsItsTransactionOnlyItsOwnWindowTakesInput)
{
    dialogs::ScopedRecorder rec;
    QWidget runWindow;
    auto* own = new QPushButton(QStringLiteral("Processar"), &runWindow);
    QWidget other;
    auto* write = new QPushButton(QStringLiteral("&Incluir"), &other);
    runWindow.show();
    other.show();
    int ownClicks = 0;
    int writes = 0;
    QObject::connect(own, &QPushButton::clicked, [&] { ++ownClicks; });
    QObject::connect(write, &QPushButton::clicked, [&] {
        Transaction tx(c());
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("W")});
        tx.commit();
        ++writes;
    });
    auto codes = [this] {
        QStringList out;
        Query q = c().query(QStringLiteral("SELECT P_COD FROM PROBE ORDER BY P_COD"));
        while (q.next())
            out.append(q.text(0).trimmed());
        return out;
    };

    {
        Transaction run(c());
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("R")});
        QTimer::singleShot(0, &runWindow, [&] {
            QTest::mouseClick(write, Qt::LeftButton);
            QTest::keyClick(write, Qt::Key_Space);
            other.close();
            QTest::mouseClick(own, Qt::LeftButton);
        });
        ProcessRunEvents(&runWindow, c());
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(ownClicks, 1);
        EXPECT_TRUE(other.isVisible());
        EXPECT_EQ(rec->texts(), QStringList(3, RunInProgressMessage()));
        ASSERT_TRUE(c().transactionGuarded());
        c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("S")});
        run.commit();
    }
    EXPECT_EQ(codes(), (QStringList {"R", "S"}));

    rec->clear();
    QTimer::singleShot(0, &other, [&] { QTest::mouseClick(write, Qt::LeftButton); });
    ProcessRunEvents(&runWindow, c());
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(codes(), (QStringList {"R", "S", "W"}));
}

namespace {

// The kind of what a run of statements threw; Other, and a failure, when nothing was thrown.
DatabaseErrorKind refusalKind(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return databaseErrorKind(e);
    }
    ADD_FAILURE() << "nothing was refused";
    return DatabaseErrorKind::Other;
}

} // namespace

// A write that finds no room left for the database is told as a full disk by the engine's own code.
TEST_F(ConnectionTest, FullDiskIsToldByTheEnginesCode)
{
    if (c().dialect() != Dialect::Sqlite)
        GTEST_SKIP() << "the embedded Firebird engine has no size limit of its file that a test can reach: not run";
    // The file may not grow by a single page: the room a full disk leaves.
    const int pages = c().scalar(QStringLiteral("PRAGMA page_count")).toInt();
    c().scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    c().startTransaction();
    EXPECT_EQ(refusalKind([&] {
                  c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT) VALUES (?, ?)"),
                           {QStringLiteral("001"), QString(100000, QLatin1Char('x'))});
              }),
              DatabaseErrorKind::DiskFull);
    c().rollback();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 0);
}

// A database that the engine keeps from being written refuses a write with the code of a read-only
// database.
TEST_F(ConnectionTest, ReadOnlyDatabaseIsToldByTheEnginesCode)
{
    const ConnectionParams params = db.params();
    if (c().dialect() == Dialect::Sqlite) {
        c().exec(QStringLiteral("PRAGMA query_only = 1"));
    } else {
        c().close();
        testsupport::setFirebirdReadOnly(params.database, true);
        c().open(params);
    }
    EXPECT_EQ(refusalKind([&] {
                  c().startTransaction();
                  c().exec(QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)"), {QStringLiteral("001")});
              }),
              DatabaseErrorKind::ReadOnly);
    c().rollback();
    if (c().dialect() == Dialect::Firebird) {
        c().close();
        testsupport::setFirebirdReadOnly(params.database, false);
        c().open(params);
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PROBE")).toInt(), 0);
}

// Rows another desk holds for longer than a write waits (SQLite's busy wait for its write lock,
// Firebird's lock wait for the row) are told as a timeout.
TEST_F(ConnectionTest, RowsHeldPastTheWaitAreToldAsATimeout)
{
    c().exec(QStringLiteral("INSERT INTO PROBE (P_COD, P_TXT) VALUES (?, ?)"),
             {QStringLiteral("001"), QStringLiteral("A")});
    const QString update = QStringLiteral("UPDATE PROBE SET P_TXT = ? WHERE P_COD = ?");
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    c().startTransaction();
    c().exec(update, {QStringLiteral("B"), QStringLiteral("001")});
    EXPECT_EQ(refusalKind([&] {
                  other.startTransaction();
                  other.exec(update, {QStringLiteral("C"), QStringLiteral("001")});
              }),
              DatabaseErrorKind::Timeout);
    other.rollback();
    c().commit();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT P_TXT FROM PROBE")).toString(), QStringLiteral("B"));
}

// A server that goes away under an open connection is told as a lost connection.
TEST(ConnectionLost, ServerThatGoesAwayIsToldAsALostConnection)
{
    if (testsupport::testDialect() != Dialect::Firebird)
        GTEST_SKIP() << "an embedded SQLite file has no connection to a server to lose";
    if (!testsupport::FirebirdServer::installedForTest())
        GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
    TestDatabase db(false);
    // The file is the server's from now on: the embedded engine lets go of it first.
    db.connection().close();
    testsupport::FirebirdServer server;
    server.start();
    Connection c(QStringLiteral("server-desk"));
    c.open(server.params(db.params().database));
    const QString read = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS");
    EXPECT_GT(c.scalar(read).toInt(), 0);
    server.stop();
    EXPECT_EQ(refusalKind([&] { c.scalar(read); }), DatabaseErrorKind::ConnectionLost);
}

// A commit that lost the server ends the transaction, committed or dropped with the connection: the
// error carries the caller's sentence of what to check (none from a bare commit), and the rollback
// of any cleanup after it does nothing, so that nothing after it tells the user that nothing was
// saved.
TEST(ConnectionLost, ALostCommitEndsTheTransactionAndCarriesWhatToCheck)
{
    if (testsupport::testDialect() != Dialect::Firebird)
        GTEST_SKIP() << "an embedded SQLite file has no connection to a server to lose";
    if (!testsupport::FirebirdServer::installedForTest())
        GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
    const QString insert = QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)");
    const QString check = QStringLiteral("Verifique o registro 001 antes de gravá-lo novamente.");
    for (const bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guard" : "connection");
        TestDatabase db(false);
        db.connection().exec(QStringLiteral("CREATE TABLE PROBE (P_COD CHAR(3) NOT NULL)"));
        db.connection().close();
        testsupport::FirebirdServer server;
        server.start();
        Connection c(QStringLiteral("server-desk"));
        c.open(server.params(db.params().database));
        try {
            std::optional<Transaction> transaction;
            if (guarded)
                transaction.emplace(c);
            else
                c.startTransaction();
            c.exec(insert, {QStringLiteral("001")});
            server.stop();
            if (guarded)
                transaction->commit(check);
            else
                c.commit();
            ADD_FAILURE() << "the commit was not refused";
        } catch (const EZDatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseErrorKind::ConnectionLostAtCommit);
            EXPECT_EQ(e.whatToCheck(), guarded ? check : QString());
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_NO_THROW(c.rollback());
    }
}

// A server that goes under a write is told apart by where the write finds it gone: at a statement
// of a transaction, the server drops the transaction and nothing of it is stored; at a commit, of a
// transaction or of a statement's own, the server may have committed before its answer was lost.
TEST(ConnectionLost, AServerLostAtTheCommitMayHaveCommitted)
{
    if (testsupport::testDialect() != Dialect::Firebird)
        GTEST_SKIP() << "an embedded SQLite file has no connection to a server to lose";
    if (!testsupport::FirebirdServer::installedForTest())
        GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
    const QString insert = QStringLiteral("INSERT INTO PROBE (P_COD) VALUES (?)");
    using Lose = std::function<void(Connection&, testsupport::FirebirdServer&)>;
    const struct
    {
        const char* name;
        bool heldAtCommit; // commits of writes into PROBE are held until the server goes
        Lose write;
        DatabaseErrorKind kind;
    } cases[] = {
        {"statement of a transaction",
         false,
         [&](Connection& c, testsupport::FirebirdServer& server) {
             c.startTransaction();
             c.exec(insert, {QStringLiteral("001")});
             server.stop();
             c.exec(insert, {QStringLiteral("002")});
         },
         DatabaseErrorKind::ConnectionLost},
        {"commit of a transaction",
         false,
         [&](Connection& c, testsupport::FirebirdServer& server) {
             c.startTransaction();
             c.exec(insert, {QStringLiteral("001")});
             server.stop();
             c.commit();
         },
         DatabaseErrorKind::ConnectionLostAtCommit},
        {"commit of a statement's own",
         true,
         [&](Connection& c, testsupport::FirebirdServer& server) {
             testsupport::ServerCutOff cutOff(server, c.params());
             c.exec(insert, {QStringLiteral("001")});
         },
         DatabaseErrorKind::ConnectionLostAtCommit},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestDatabase db(false);
        db.connection().exec(QStringLiteral("CREATE TABLE PROBE (P_COD CHAR(3) NOT NULL)"));
        if (k.heldAtCommit)
            testsupport::holdWritesAt(db.connection(), QStringLiteral("PROBE"), testsupport::WritePoint::Commit);
        db.connection().close();
        testsupport::FirebirdServer server;
        server.start();
        Connection c(QStringLiteral("server-desk"));
        c.open(server.params(db.params().database));
        EXPECT_EQ(refusalKind([&] { k.write(c, server); }), k.kind);
        c.rollback();
        EXPECT_FALSE(c.inTransaction());
    }
}
