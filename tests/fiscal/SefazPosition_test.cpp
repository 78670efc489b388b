/*
 * Puts invoice and NSU rows into a test database, lays the SEFAZ report out over the same
 * connection and reads the resulting page model back by band and element name. The rows have to be
 * inserted before the layout is asked for, since the report takes its data from that connection.
 * The mapping from a pair of codes to a status is checked apart from this, from a plain table and
 * with no database.
 */
#include "fiscal/SefazPosition.h"
#include "fiscal/uqr_SEFAZ.h"
#include "platform/Connection.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

// The values of a CTBNFe row that differ between tests; insert() fills in the rest. Rows are
// brace-initialised by position, so a change in the order of the fields silently shifts the
// strings.
struct NFeRow
{
    const char* key;
    const char* nsu;
    const char* status;
    // Counts together with status: "4" with "0" is an open DANFE, "4" with "1" an integrated one.
    const char* integration;
    QDate emission;
    const char* name;
    // Whole cents, so 250050 stands for 2,500.50 with no rounding on the way.
    qint64 cents;
};

// GoogleTest builds a new fixture object for each TEST_F, so the database member is constructed
// anew for each test.
class SefazReportTest : public ::testing::Test
{
protected:
    // The default company is the one layout() asks for; passing another gives a row that the
    // report must leave out.
    void insert(const NFeRow& r, const QString& company = QStringLiteral("001"))
    {
        // The values are bound by position and must follow the column list, which takes the
        // integration code before the key, the reverse of their order in NFeRow.
        c.exec(
            QStringLiteral("INSERT INTO CTBNFe (N_EMP, N_CHE, N_CHA, N_NSU, N_STA, N_TIP, N_CNP, N_NOM, N_DEM, N_VLR) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {company,
             QString::fromLatin1(r.integration),
             QString::fromLatin1(r.key),
             QString::fromLatin1(r.nsu),
             QString::fromLatin1(r.status),
             QStringLiteral("NFe"),
             QStringLiteral("11111111000111"),
             QString::fromLatin1(r.name),
             sqlDate(r.emission),
             sqlMoney(Currency::fromCents(r.cents))});
    }

    // Builds a new report on each call, so one test can lay the same rows out again with other
    // boxes. A false at position i drops the rows of status line i.
    report::PageModel layout(std::array<bool, 7> boxes = {true, true, true, true, true, true, true},
                             QDate from = QDate(2024, 1, 1))
    {
        SefazReportParams p;
        p.company = QStringLiteral("001");
        p.companyName = QStringLiteral("EMPRESA TESTE");
        p.producerName = QStringLiteral("Valmora Software");
        p.today = QDate(2024, 3, 1);
        p.from = from;
        // The last day of the month when from is its first: 2024-01-01 gives 2024-01-31, which
        // keeps a row of 1 February out.
        p.to = from.addMonths(1).addDays(-1);
        p.boxes = boxes;
        return Tqr_SEFAZ(c, p).report().layout();
    }

    // Gathers the detail bands page by page, so an index counts rows in printed order even across
    // a page break.
    static QList<report::PlacedBand> details(const report::PageModel& m)
    {
        QList<report::PlacedBand> all;
        for (const report::Page& page : m.pages)
            all += page.bandsNamed(QStringLiteral("detalhes"));
        return all;
    }
    // Entry i is the text printed for status line i. The summary is looked for on the last page
    // only and must be there, as first() needs a list that is not empty.
    static QStringList counts(const report::PageModel& m)
    {
        const report::PlacedBand summary = m.pages.last().bandsNamed(QStringLiteral("QRBand2")).first();
        QStringList result;
        for (int i = 0; i < SefazStatusLines; ++i)
            result.append(summary.text(QStringLiteral("qtd%1").arg(i)));
        return result;
    }
    static bool hasMark(const report::PlacedBand& band)
    {
        for (const report::PlacedElement& e : band.elements) {
            if (e.name == QLatin1String("marca"))
                return true;
        }
        return false;
    }
    // A band with no status element also gives false, so a false result means regular style only
    // where the status text is checked as well.
    static bool statusBold(const report::PlacedBand& band)
    {
        for (const report::PlacedElement& e : band.elements) {
            if (e.name == QLatin1String("status"))
                return e.bold;
        }
        return false;
    }

    TestDatabase db;
    // Must stay declared after db: members are initialised in order of declaration, and this
    // reference is taken from db.
    Connection& c = db.connection();
};

} // namespace

TEST(SefazStatus, TextsBoxesAndLines)
{
    struct Case
    {
        const char* status;
        const char* integration;
        SefazStatus expected;
    };
    // The two numbers of a result usually agree but are separate: "4" with the unknown code "9"
    // has -1 and no text, yet keeps 4 as its last number, while the unknown status "7" has -1 in
    // both.
    const Case cases[] = {
        {"0", "0", {0, QStringLiteral("Em aberto"), false, 0}},
        {"1", "1", {1, QStringLiteral("Manifestada - Material Recebido"), false, 1}},
        {"2", "0", {2, QStringLiteral("Manifestada - Aguardando Material"), false, 2}},
        {"3", "0", {3, QStringLiteral("Não Reconhecida"), false, 3}},
        {"4", "0", {4, QStringLiteral("DANFE"), false, 4}},
        {"4", "1", {5, QStringLiteral("DANFE - Integrada"), true, 5}},
        {"4", "9", {-1, QString(), false, 4}},
        {"5", "1", {6, QStringLiteral("Cancelada"), false, 6}},
        {"7", "0", {-1, QString(), false, -1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SefazStatusOf(QString::fromLatin1(k.status), QString::fromLatin1(k.integration)), k.expected)
            << k.status << '/' << k.integration;
}

// The rows of the period with their texts, the integrated DANFE alone in bold with the mark, the
// NSU box and the counts; a row of another month or company stays out.
TEST_F(SefazReportTest, RowsStylesAndSummary)
{
    c.exec(QStringLiteral("INSERT INTO CTBNSU VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("001"), 900, 875, sqlDate(QDate(2024, 2, 20)), QStringLiteral("10:30:00")});
    const NFeRow rows[] = {
        {"35240100000000000000550010000000011000000011", "000000000000001", "0", "0", QDate(2024, 1, 2), "ALFA", 10000},
        {"35240100000000000000550010000000021000000022",
         "000000000000002",
         "4",
         "1",
         QDate(2024, 1, 3),
         "BETA",
         250050},
        {"35240100000000000000550010000000031000000033", "000000000000003", "4", "0", QDate(2024, 1, 3), "GAMA", 99},
        {"35240100000000000000550010000000041000000044", "000000000000004", "5", "0", QDate(2024, 1, 9), "DELTA", 100},
        {"35240100000000000000550010000000051000000055",
         "000000000000005",
         "3",
         "0",
         QDate(2024, 1, 9),
         "EPSILON",
         100},
        {"35240100000000000000550010000000061000000066", "000000000000006", "1", "0", QDate(2024, 2, 1), "FORA", 100},
    };
    for (const NFeRow& r : rows)
        insert(r);
    insert(rows[0], QStringLiteral("002"));

    const report::PageModel m = layout();
    EXPECT_TRUE(m.landscape);
    const report::PlacedBand head = m.pages.first().bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(head.text(QStringLiteral("nsu_ultimo")), QStringLiteral("875"));
    EXPECT_EQ(head.text(QStringLiteral("nsu_maximo")), QStringLiteral("900"));
    EXPECT_EQ(head.text(QStringLiteral("nsu_data")), QStringLiteral("20/02/2024  10:30:00"));

    const QList<report::PlacedBand> d = details(m);
    // Stops the test on a wrong size, because the checks below index into the list.
    ASSERT_EQ(d.size(), 5);
    QStringList names, statuses;
    for (const report::PlacedBand& b : d) {
        names.append(b.text(QStringLiteral("N_NOM")));
        statuses.append(b.text(QStringLiteral("status")));
    }
    EXPECT_EQ(names,
              (QStringList {QStringLiteral("ALFA"),
                            QStringLiteral("BETA"),
                            QStringLiteral("GAMA"),
                            QStringLiteral("DELTA"),
                            QStringLiteral("EPSILON")}));
    EXPECT_EQ(statuses,
              (QStringList {QStringLiteral("Em aberto"),
                            QStringLiteral("DANFE - Integrada"),
                            QStringLiteral("DANFE"),
                            QStringLiteral("Cancelada"),
                            QStringLiteral("Não Reconhecida")}));
    EXPECT_EQ(d[1].text(QStringLiteral("N_VLR")), QStringLiteral("2,500.50"));
    EXPECT_EQ(d[0].text(QStringLiteral("N_DEM")), QStringLiteral("02/01/2024"));
    // The DANFE awaiting integration right after an integrated one is in the regular style.
    EXPECT_TRUE(statusBold(d[1]));
    EXPECT_TRUE(hasMark(d[1]));
    EXPECT_FALSE(statusBold(d[2]));
    EXPECT_FALSE(hasMark(d[2]));
    EXPECT_FALSE(hasMark(d[0]));
    EXPECT_EQ(counts(m),
              (QStringList {QStringLiteral("1"),
                            QString(),
                            QString(),
                            QStringLiteral("1"),
                            QStringLiteral("1"),
                            QStringLiteral("1"),
                            QStringLiteral("1")}));

    // "Nota Fiscal - Integrada" unticked: the integrated row alone goes, from the list and the counts.
    const report::PageModel hidden = layout({true, true, true, true, true, false, true});
    ASSERT_EQ(details(hidden).size(), 4);
    EXPECT_EQ(details(hidden)[1].text(QStringLiteral("N_NOM")), QStringLiteral("GAMA"));
    EXPECT_EQ(counts(hidden)[5], QString());
    // GAMA shares status "4" with the hidden row, so its count shows that the box works on the
    // status line and not on the stored code.
    EXPECT_EQ(counts(hidden)[4], QStringLiteral("1"));
}

// No NSU row and no document in the period: an empty box, the header and seven blank counts.
TEST_F(SefazReportTest, EmptyPeriodWithoutNsu)
{
    const report::PageModel m = layout({true, true, true, true, true, true, true}, QDate(2030, 1, 1));
    ASSERT_EQ(m.pages.size(), 1);
    const report::PlacedBand head = m.pages.first().bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("titulo")), QStringLiteral("SEFAZ"));
    EXPECT_EQ(head.text(QStringLiteral("nsu_ultimo")), QString());
    EXPECT_EQ(head.text(QStringLiteral("nsu_data")), QString());
    EXPECT_TRUE(details(m).isEmpty());
    // Compares the length too, so the summary must have exactly seven lines.
    EXPECT_EQ(counts(m), QStringList(7, QString()));
}
