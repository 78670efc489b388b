/*
 * Imports BP-e XML files from a temporary folder into the table BIL_RJWS of a test database, then
 * compares the returned counters and the stored rows with worked expectations. A folder test
 * writes fixture files, runs ImportBPeFolder directly or through run, and reads a row back by key
 * and code, V for a sale and C for its cancellation. The database and the folder live as long as
 * one test, so a second run in the same test meets the rows and files the first one left. Order
 * matters throughout: a cancellation is written by copying a stored sale, so the sale has to be
 * read first. The tests of ReadBPeValue and CheckBPeFileImported call those functions directly,
 * the first without a database.
 */
#include "FiscalFixture.h"

#include "fiscal/BPeImport.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "support/Builders.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

// A sale whose key names the issuing branch 0002 while its emitter is the head office 0001, and the
// cancellation of that key.
const QString Sale = QStringLiteral("BPe_Sale_KeyOfAnotherBranchThanTheEmitter.xml");
const QString Cancellation = QStringLiteral("BPe_Cancellation_110111.xml");
// The 44 digits hold, in order, state 35, year and month 2509, the CNPJ 52117393000200, model 63,
// series 001 and number 000004711, which is where the stored number 4711 comes from. The CNPJ
// differs from that of company 001 in its branch part but shares the root 52117393.
const QByteArray SaleKey = "35250952117393000200630010000047111271828183";
// A ticket of the same company whose QR code does not name its key.
const QByteArray OtherKey = "35250952117393000111630010000047121161803399";

// GoogleTest builds a new object of this class for each test, so every test starts with an empty
// BIL_RJWS and an empty folder.
class BPeImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two companies have different CNPJ roots, 52117393 and 73460528. The fixture sale
        // therefore belongs to 001 and is foreign to 002, which the refusal cases use.
        insertCompany(c, {QStringLiteral("001"), QStringLiteral("VIACAO"), QStringLiteral("52.117.393/0001-11"), {}});
        insertCompany(c, {QStringLiteral("002"), QStringLiteral("OUTRA"), QStringLiteral("73.460.528/0001-17"), {}});
    }

    void put(const QString& name, const QByteArray& bytes) { writeFile(QDir(folder.path()).filePath(name), bytes); }

    // Without a list of names the import takes its own listing of the folder. The prefixes 1_ and
    // 2_ in the tests' file names decide which file comes first, and with it the ordinals and
    // whether a cancellation finds its sale.
    BPeRunTotals run(bool onlyCancellations = false, const QString& company = QStringLiteral("001"))
    {
        return ImportBPeFolder(c, company, CompanyCnpjRoots(c, company), onlyCancellations, folder.path());
    }

    // Looks up under company 001 and SaleKey whatever company the run used. A missing row is a
    // non-fatal failure, because GoogleTest's ASSERT macros need a void function, so the caller
    // still gets the query back, without a current row.
    Query ticket(const char* code)
    {
        Query q =
            c.query(QStringLiteral("SELECT * FROM BIL_RJWS WHERE RJ_empresa=? AND RJ_chave=? AND RJ_codigoVenda=?"),
                    {QStringLiteral("001"), QString::fromLatin1(SaleKey), QString::fromLatin1(code)});
        EXPECT_TRUE(q.next()) << code;
        return q;
    }

    // Members are initialised in the order of declaration, so db has to stand before the reference
    // taken from it.
    TestDatabase db;
    Connection& c = db.connection();
    QTemporaryDir folder;
};

} // namespace

// A sale and then its cancellation: one row each, the cancellation a copy of the sale with the event's
// date, time and ordinal. The same folder again: the sale and the cancellation are already there.
TEST_F(BPeImportTest, SaleThenCancellation)
{
    put(QStringLiteral("1_venda.xml"), fiscalFixture(Sale));
    put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(Cancellation));
    const BPeRunTotals first = run();
    EXPECT_EQ(first.newSales, 1);
    EXPECT_EQ(first.newCancellations, 1);
    EXPECT_EQ(first.lines, QStringList {});

    Query sale = ticket("V");
    EXPECT_EQ(sale.date(QStringLiteral("RJ_dataVenda")), QDate(2025, 9, 12));
    // The ordinal is the file's place in the run, counted from 1.
    EXPECT_EQ(sale.integer(QStringLiteral("RJ_ordemArquivo")), 1);
    EXPECT_EQ(sale.integer(QStringLiteral("RJ_agencia")), 37);
    EXPECT_EQ(sale.text(QStringLiteral("RJ_horaVenda")), QStringLiteral("07:45"));
    EXPECT_EQ(sale.integer(QStringLiteral("RJ_numBpe")), 4711);
    EXPECT_EQ(sale.date(QStringLiteral("RJ_dataViagem")), QDate(2025, 9, 12));
    EXPECT_EQ(sale.text(QStringLiteral("RJ_horaViagem")), QStringLiteral("09:15"));
    EXPECT_EQ(sale.integer(QStringLiteral("RJ_linha")), 14);
    EXPECT_EQ(sale.integer(QStringLiteral("RJ_poltrona")), 23);
    // Amounts are compared as whole cents: the file's 87.50 is 8750. The fare, the gross value and
    // the amount paid agree here because the fixture has one component and one payment, both of
    // 87.50.
    EXPECT_EQ(sale.money(QStringLiteral("RJ_tarifa")), Currency::fromCents(8750));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_valorBruto")), Currency::fromCents(8750));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_valorICMS")), Currency::fromCents(1050));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_valorPago")), Currency::fromCents(8750));
    // The payment type is a code and not a quantity, so its leading zero has to survive into the
    // table.
    EXPECT_EQ(sale.text(QStringLiteral("RJ_formaPagto0")), QStringLiteral("03"));
    EXPECT_EQ(sale.text(QStringLiteral("RJ_indicador")), QStringLiteral("0"));

    Query cancel = ticket("C");
    EXPECT_EQ(cancel.date(QStringLiteral("RJ_dataVenda")), QDate(2025, 9, 12));
    // The event is stamped 2025-09-12T08:20:00-03:00 and stored as 08:20: the local time is taken
    // as written, without applying the offset.
    EXPECT_EQ(cancel.text(QStringLiteral("RJ_horaVenda")), QStringLiteral("08:20"));
    // The cancellation takes the position of its own file, not the 1 that it would inherit from
    // the copied sale.
    EXPECT_EQ(cancel.integer(QStringLiteral("RJ_ordemArquivo")), 2);
    // Compared with the sale's row and not with constants, since the rule under test is that these
    // columns are copied.
    for (const char* column : {"RJ_agencia", "RJ_numBpe", "RJ_linha", "RJ_origem", "RJ_destino", "RJ_servico"})
        EXPECT_EQ(cancel.integer(QString::fromLatin1(column)), sale.integer(QString::fromLatin1(column))) << column;
    for (const char* column : {"RJ_tarifa", "RJ_valorBruto", "RJ_valorICMS", "RJ_valorPago", "RJ_vlrFormaPagto0"})
        EXPECT_EQ(cancel.money(QString::fromLatin1(column)), sale.money(QString::fromLatin1(column))) << column;
    EXPECT_EQ(cancel.date(QStringLiteral("RJ_dataViagem")), sale.date(QStringLiteral("RJ_dataViagem")));

    // Key and code together tell whether a row is there, so both files count as already stored and
    // the table keeps its two rows.
    const BPeRunTotals again = run();
    EXPECT_EQ(again.alreadyStored, 2);
    EXPECT_EQ(again.newSales + again.newCancellations, 0);
    EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 2);
}

// The cancellation before its sale has none to copy; a second run writes it.
TEST_F(BPeImportTest, CancellationBeforeItsSale)
{
    put(QStringLiteral("1_cancelamento.xml"), fiscalFixture(Cancellation));
    put(QStringLiteral("2_venda.xml"), fiscalFixture(Sale));
    // The cancellation is read first, finds no V row to copy and is only counted. The sale after
    // it is stored in the same run, but the import does not go back to the earlier file.
    const BPeRunTotals first = run();
    EXPECT_EQ(first.cancellationsWithoutSale, 1);
    EXPECT_EQ(first.newSales, 1);
    EXPECT_EQ(first.newCancellations, 0);
    const BPeRunTotals second = run();
    EXPECT_EQ(second.newCancellations, 1);
    EXPECT_EQ(second.alreadyStored, 1);
    // The ordinal is 1 because the cancellation is the first file of the second run, which is the
    // run that wrote it.
    EXPECT_EQ(ticket("C").integer(QStringLiteral("RJ_ordemArquivo")), 1);
}

// With "Processar APENAS os Cancelamentos" sales are passed over; only cancellations of stored sales
// are written.
TEST_F(BPeImportTest, OnlyCancellations)
{
    put(QStringLiteral("1_venda.xml"), fiscalFixture(Sale));
    put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(Cancellation));
    const BPeRunTotals none = run(true);
    // The values follow the order new sales, new cancellations, cancellations without sale,
    // already stored, problems, lines. The passed-over sale appears in none of them, while its
    // cancellation is counted as having no sale.
    EXPECT_EQ(none, (BPeRunTotals {0, 0, 1, 0, 0, {}}));
    EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 0);
    // Taken out so that the ordinary run stores the sale alone. Left in place, the cancellation
    // would be written by that run, and the last one would count it as already stored.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("2_cancelamento.xml")));
    ASSERT_EQ(run().newSales, 1);
    put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(Cancellation));
    const BPeRunTotals cancelled = run(true);
    // The sale is in the table by now, yet the fourth value stays 0: passing over sales also means
    // not counting them as already stored.
    EXPECT_EQ(cancelled, (BPeRunTotals {0, 1, 0, 0, 0, {}}));
}

// Fare and boarding fee, several payments, and the sums in exact decimals.
TEST_F(BPeImportTest, ComponentsAndPayments)
{
    // The replacement closes the first component and opens a second, which the fixture's own
    // closing tag then ends, so the XML stays well formed. The components become 45.90 and 4.35,
    // and type 03 is the one that goes to the boarding fee.
    QByteArray bytes = replacedOnce(fiscalFixture(Sale),
                                    "<vComp>87.50</vComp>",
                                    "<vComp>45.90</vComp></Comp><Comp><tpComp>03</tpComp><vComp>4.35</vComp>");
    // The same splice gives two payments, 30.15 and 20.10. They add up to 50.25, as do the
    // components, so gross value and amount paid both come to 5025 cents.
    bytes = replacedOnce(bytes, "<vPag>87.50</vPag>", "<vPag>30.15</vPag></pag><pag><tPag>01</tPag><vPag>20.10</vPag>");
    put(QStringLiteral("1_venda.xml"), bytes);
    ASSERT_EQ(run().newSales, 1);
    Query sale = ticket("V");
    EXPECT_EQ(sale.money(QStringLiteral("RJ_tarifa")), Currency::fromCents(4590));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_taxaEmbarque")), Currency::fromCents(435));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_valorBruto")), Currency::fromCents(5025));
    EXPECT_EQ(sale.text(QStringLiteral("RJ_formaPagto0")), QStringLiteral("03"));
    EXPECT_EQ(sale.text(QStringLiteral("RJ_formaPagto1")), QStringLiteral("01"));
    // With two payments in the file the third slot is still readable: its type is empty and its
    // amount is zero.
    EXPECT_EQ(sale.text(QStringLiteral("RJ_formaPagto2")), QString());
    EXPECT_EQ(sale.money(QStringLiteral("RJ_vlrFormaPagto0")), Currency::fromCents(3015));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_vlrFormaPagto1")), Currency::fromCents(2010));
    EXPECT_EQ(sale.money(QStringLiteral("RJ_vlrFormaPagto2")), Currency());
    EXPECT_EQ(sale.money(QStringLiteral("RJ_valorPago")), Currency::fromCents(5025));
}

// Files refused whole: listed once, counted once as a problem where they are tickets, nothing written.
TEST_F(BPeImportTest, RefusedFilesWriteNothing)
{
    const QByteArray sale = fiscalFixture(Sale);
    // Once the key has been read, a refusal is reported by key, fixed text and the tag of the
    // element that failed. Before that point the line begins with the file name instead.
    const QString refused = QString::fromLatin1(SaleKey) + InsertErrorText;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString company;
        QString line;
        // Expected number of problems: 0 for a file refused before it counts as a ticket or
        // cancellation, 1 for one that is recognised but belongs to another company or holds a bad
        // value.
        int problems;
    };
    // Each case spoils one thing in an otherwise usable file, so the line can have only that
    // cause. The 21 MB of blanks stand before the closing tag and leave the XML well formed, so
    // just the 20 MB limit can refuse it; 300 nested elements pass the limit of 256 in the same
    // way. In 8O.50 the second character is the letter O, and 2025-13-12 has month 13. The missing
    // travel date is made by renaming both tags, which again keeps the document well formed.
    const Case cases[] = {
        {"QR code without the key",
         fiscalFixture(QStringLiteral("BPe_Sale_QrCodeWithoutTheKey.xml")),
         QStringLiteral("001"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"not well formed",
         sale.left(sale.size() - 20),
         QStringLiteral("001"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"larger than any ticket",
         replacedOnce(sale, "</bpeProc>", QByteArray(21 * 1024 * 1024, ' ') + "</bpeProc>"),
         QStringLiteral("001"),
         QStringLiteral("f.xml <arquivo recusado: maior que 20 MB>"),
         0},
        {"nested deeper than any ticket",
         QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300),
         QStringLiteral("001"),
         QStringLiteral("f.xml <arquivo recusado: elementos aninhados em mais de 256 níveis>"),
         0},
        {"a DOCTYPE",
         replacedOnce(sale, "?>", "?><!DOCTYPE bpeProc>"),
         QStringLiteral("001"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"QR code of another ticket",
         replacedOnce(sale, "chBPe=" + SaleKey, "chBPe=" + OtherKey),
         QStringLiteral("001"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"another company's sale", sale, QStringLiteral("002"), QStringLiteral("f.xml") + OtherCompanySuffix, 1},
        {"another company's cancellation",
         fiscalFixture(Cancellation),
         QStringLiteral("002"),
         QStringLiteral("f.xml") + OtherCompanySuffix,
         1},
        {"a correction letter, not a cancellation",
         fiscalFixture(QStringLiteral("BPe_CorrectionLetterNotACancellation_110110.xml")),
         QStringLiteral("001"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"payment not a number",
         replacedOnce(sale, "<vPag>87.50", "<vPag>8O.50"),
         QStringLiteral("001"),
         refused + QStringLiteral("vPag"),
         1},
        {"fare not a number",
         replacedOnce(sale, "<vComp>87.50", "<vComp>87;50"),
         QStringLiteral("001"),
         refused + QStringLiteral("vComp"),
         1},
        {"no travel date",
         replacedOnce(sale, "<dhViagem>", "<dhPartida>").replace("</dhViagem>", "</dhPartida>"),
         QStringLiteral("001"),
         refused + QStringLiteral("dhViagem"),
         1},
        {"impossible sale date",
         replacedOnce(sale, "<dhEmi>2025-09-12", "<dhEmi>2025-13-12"),
         QStringLiteral("001"),
         refused + QStringLiteral("dhEmi"),
         1},
        {"statement in the line",
         replacedOnce(sale, "<cPercurso>014", "<cPercurso>1);--"),
         QStringLiteral("001"),
         refused + QStringLiteral("cPercurso"),
         1},
    };
    // The cases share one file name, one folder and one table, and nothing is emptied between
    // them. That works because each put replaces the previous content and because no case may
    // leave a row behind, which the last check of the loop confirms before the next case starts.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        put(QStringLiteral("f.xml"), k.bytes);
        const BPeRunTotals totals = run(false, k.company);
        // None of these counters can be negative, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(totals.newSales + totals.newCancellations + totals.alreadyStored + totals.cancellationsWithoutSale,
                  0);
        EXPECT_EQ(totals.problems, k.problems);
        EXPECT_EQ(totals.lines, QStringList {k.line});
        EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 0);
    }

    // A cancellation whose event has no date, with its sale stored.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("f.xml")));
    // The last refused file had to go first, since it would add its own line and problem to this
    // run. The sale then comes before its cancellation, so the missing event date is the only
    // reason left for a refusal.
    put(QStringLiteral("1_venda.xml"), sale);
    put(QStringLiteral("2_cancelamento.xml"),
        replacedOnce(fiscalFixture(Cancellation), "<dhEvento>2025-09-12T08:20:00-03:00</dhEvento>", ""));
    const BPeRunTotals undated = run();
    EXPECT_EQ(undated.newSales, 1);
    EXPECT_EQ(undated.problems, 1);
    // The event carries the sale's key, so the line has the same form as for a refused sale. The
    // sale from the same run stays stored: a refused file does not undo the files before it.
    EXPECT_EQ(undated.lines, QStringList {refused + QStringLiteral("dhEvento")});
    EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 1);
}

// Given the list of names (the one the form shows), the run reads those files of the folder, in
// that order and no other; the ordinals follow the list.
TEST_F(BPeImportTest, NamedFilesAreTheOnesImported)
{
    // In folder order this cancellation would come before its sale and be counted as having none.
    // The list passed below turns the two around, so success depends on the list being followed.
    put(QStringLiteral("1_cancelamento.xml"), fiscalFixture(Cancellation));
    put(QStringLiteral("2_venda.xml"), fiscalFixture(Sale));
    // Not a ticket: if it were read, it would add a line. The empty list of lines in the expected
    // totals shows that it was not.
    put(QStringLiteral("3_outro.xml"), "<nada/>");
    const BPeRunTotals totals = ImportBPeFolder(c,
                                                QStringLiteral("001"),
                                                CompanyCnpjRoots(c, QStringLiteral("001")),
                                                false,
                                                folder.path(),
                                                {QStringLiteral("2_venda.xml"), QStringLiteral("1_cancelamento.xml")});
    EXPECT_EQ(totals, (BPeRunTotals {1, 1, 0, 0, 0, {}}));
    EXPECT_EQ(ticket("V").integer(QStringLiteral("RJ_ordemArquivo")), 1);
    EXPECT_EQ(ticket("C").integer(QStringLiteral("RJ_ordemArquivo")), 2);
}

// A file put in the folder after it was listed is not imported by the run over that list; a run
// over a new listing finds it.
TEST_F(BPeImportTest, AFileAddedAfterTheListingIsNotImported)
{
    put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(Cancellation));
    // The names are fixed here, while the folder holds the cancellation alone. The sale added next
    // sorts before it, so a run that listed the folder again would import both.
    const QStringList listed = ListXmlFiles(folder.path());
    put(QStringLiteral("1_venda.xml"), fiscalFixture(Sale));
    const QStringList roots = CompanyCnpjRoots(c, QStringLiteral("001"));
    const BPeRunTotals first = ImportBPeFolder(c, QStringLiteral("001"), roots, false, folder.path(), listed);
    EXPECT_EQ(first, (BPeRunTotals {0, 0, 1, 0, 0, {}}));
    EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 0);
    // The new listing gives 1_venda.xml and then 2_cancelamento.xml, so the sale is stored in time
    // for its cancellation.
    const BPeRunTotals second =
        ImportBPeFolder(c, QStringLiteral("001"), roots, false, folder.path(), ListXmlFiles(folder.path()));
    EXPECT_EQ(second, (BPeRunTotals {1, 1, 0, 0, 0, {}}));
}

// With a reader of the totals, as the form runs it, each file's problem line is handed over before
// the next file is read, and the run keeps none of them; the counters are those of every file.
TEST_F(BPeImportTest, ProblemLinesGoToTheReaderAsTheyComeAndAreNotKept)
{
    const QByteArray refused = replacedOnce(fiscalFixture(Sale), "<vPag>87.50", "<vPag>8O.50");
    QStringList names;
    QList<QStringList> expected; // the lines of the files before each one
    QStringList before;
    // Files f00 to f11 fall out as follows: f00 is the refused sale, f01, f04, f07 and f10 are not
    // tickets, f02 and f06 are the sale, and f03, f05, f08, f09 and f11 are its cancellation. That
    // makes five lines but one problem, because unrecognised files are not counted as problems.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("f%1.xml").arg(i, 2, 10, QLatin1Char('0'));
        names.append(name);
        // Recorded before this file's own line is added, so entry i holds what the reader must
        // have received by the time file i is about to be read.
        expected.append(before);
        if (i == 0) {
            put(name, refused);
            before.append(QString::fromLatin1(SaleKey) + InsertErrorText + QStringLiteral("vPag"));
        } else if (i % 3 == 1) {
            put(name, "<nada/>");
            before.append(name + NotRecognisedSuffix);
        } else {
            put(name, fiscalFixture(i == 2 || i == 6 ? Sale : Cancellation));
        }
    }
    QStringList handed;
    QList<QStringList> handedBefore;
    int calls = 0;
    qsizetype mostLinesInACall = 0;
    BPeRunTotals last;
    // The first callback runs before a file is read and notes what has been handed over so far;
    // the second receives the totals after it. Comparing those notes with the expected ones shows
    // that no line is held back until the end of the run.
    const BPeRunTotals totals = ImportBPeFolder(
        c,
        QStringLiteral("001"),
        CompanyCnpjRoots(c, QStringLiteral("001")),
        false,
        folder.path(),
        names,
        [&](int) { handedBefore.append(handed); },
        [&](const BPeRunTotals& t) {
            // Appending is right because t.lines brings just the lines new since the last call. If
            // the run kept them, earlier lines would be gathered twice and the largest count per
            // call would exceed 1.
            handed += t.lines;
            mostLinesInACall = std::max(mostLinesInACall, t.lines.size());
            last = t;
            ++calls;
        });
    EXPECT_EQ(handedBefore, expected);
    EXPECT_EQ(handed, before);
    // The reader is called for files without a line too, which is how a form can follow the
    // counters.
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(mostLinesInACall, 1);
    EXPECT_TRUE(totals.lines.isEmpty());
    // f02 the sale, f03 its cancellation; the sale again at f06 and the cancellations after f03 are
    // already stored.
    EXPECT_EQ(totals, (BPeRunTotals {1, 1, 0, 5, 1, {}}));
    // The comparison includes the lines. It holds because f11 is an already stored cancellation,
    // so the last call carries none, just like the returned totals.
    EXPECT_EQ(last, totals);
}

// The check lists file names whose key (characters 16 to 59) the company holds in no code, looking a
// run of files with one key up once.
TEST_F(BPeImportTest, CheckListsKeysNotStored)
{
    put(QStringLiteral("1_venda.xml"), fiscalFixture(Sale));
    ASSERT_EQ(run().newSales, 1);
    const QString prefix = QStringLiteral("BPe-proc-2025-_");
    // The key must start at the sixteenth character, so what stands before it has to be exactly 15
    // long.
    ASSERT_EQ(prefix.size(), 15);
    QString previous;
    // False means that the name need not be listed. The key looked up is left in previous, which
    // the caller passes on from one file to the next.
    EXPECT_FALSE(CheckBPeFileImported(
        c, QStringLiteral("001"), prefix + QString::fromLatin1(SaleKey) + QStringLiteral(".xml"), previous));
    EXPECT_EQ(previous, QString::fromLatin1(SaleKey));
    // True asks the caller to list this name: the key differs from previous and has no stored row.
    EXPECT_TRUE(CheckBPeFileImported(
        c, QStringLiteral("001"), prefix + QString::fromLatin1(OtherKey) + QStringLiteral(".xml"), previous));
    // The key is still not stored, but it equals previous, so this name is not listed a second
    // time. Files sharing a key must therefore stand next to each other in the caller's list.
    EXPECT_FALSE(CheckBPeFileImported(
        c, QStringLiteral("001"), prefix + QString::fromLatin1(OtherKey) + QStringLiteral("-can.xml"), previous));
    // Starts afresh for the other company. The key is stored under 001 alone, so 002 is told that
    // it is missing.
    previous.clear();
    EXPECT_TRUE(CheckBPeFileImported(
        c, QStringLiteral("002"), prefix + QString::fromLatin1(SaleKey) + QStringLiteral(".xml"), previous));
}

// The second layer: the reference sale, given the key of the reference cancellation (its key, and a
// QR code that names it), and that cancellation.
class RefDataBPeImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_REFDATA();
        // Both keys of this test contain the root 12345678 of this CNPJ, though their branch
        // parts, 000195 and 000123, differ.
        insertCompany(c, {QStringLiteral("001"), QStringLiteral("VIACAO"), QStringLiteral("12.345.678/0001-95"), {}});
    }

    TestDatabase db;
    Connection& c = db.connection();
    QTemporaryDir folder;
};

TEST_F(RefDataBPeImport, SaleThenCancellation)
{
    const QByteArray saleKey = "35260712345678000195630010000000011234567890";
    const QByteArray eventKey = "35260712345678000123630010000000011000000010";
    QByteArray sale = xmlSample(QStringLiteral("bpe/bpe100_proc_autorizado.xml"));
    // Replaces the key wherever it occurs. The cancellation looks for a sale under the key it
    // names, so without this the run would count a cancellation without sale.
    sale.replace(saleKey, eventKey);
    // The sample's QR code names no key, which would make the file unrecognised. The ampersand is
    // written as an entity because the text is inserted into XML.
    sale =
        replacedOnce(sale,
                     "<qrCodBPe>https://www.sefaz.sp.gov.br/bpe/qrcode</qrCodBPe>",
                     "<qrCodBPe>https://www.sefaz.sp.gov.br/bpe/qrcode?chBPe=" + eventKey + "&amp;tpAmb=2</qrCodBPe>");
    writeFile(QDir(folder.path()).filePath(QStringLiteral("1_venda.xml")), sale);
    writeFile(QDir(folder.path()).filePath(QStringLiteral("2_cancelamento.xml")),
              xmlSample(QStringLiteral("bpe/bpe100_procEvento_cancelamento_110111.xml")));
    const BPeRunTotals totals =
        ImportBPeFolder(c, QStringLiteral("001"), CompanyCnpjRoots(c, QStringLiteral("001")), false, folder.path());
    EXPECT_EQ(totals, (BPeRunTotals {1, 1, 0, 0, 0, {}}));
    // Descending order of the code puts V before C, so the first row read is the sale and the
    // second its cancellation.
    Query q = c.query(QStringLiteral("SELECT RJ_codigoVenda, RJ_dataVenda, RJ_horaVenda, RJ_tarifa, RJ_valorICMS "
                                     "FROM BIL_RJWS WHERE RJ_chave=? ORDER BY RJ_codigoVenda DESC"),
                      {QString::fromLatin1(eventKey)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("RJ_codigoVenda")), QStringLiteral("V"));
    EXPECT_EQ(q.date(QStringLiteral("RJ_dataVenda")), QDate(2026, 7, 6));
    EXPECT_EQ(q.text(QStringLiteral("RJ_horaVenda")), QStringLiteral("08:00"));
    EXPECT_EQ(q.money(QStringLiteral("RJ_tarifa")), Currency::fromUnits(100));
    EXPECT_EQ(q.money(QStringLiteral("RJ_valorICMS")), Currency::fromUnits(18));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("RJ_codigoVenda")), QStringLiteral("C"));
    // The hour comes from the event, while the fare below is the one copied from the sale.
    EXPECT_EQ(q.text(QStringLiteral("RJ_horaVenda")), QStringLiteral("15:00"));
    EXPECT_EQ(q.money(QStringLiteral("RJ_tarifa")), Currency::fromUnits(100));
}

TEST(BPeValues, ReadByKind)
{
    XmlDocument doc;
    // The document repeats component type 01, with 1 and later 3.10, and has two payments, so the
    // expected values show which occurrence is taken and what is added up.
    ASSERT_EQ(
        doc.loadData("<b><dhEmi>2026-07-06T08:05:00-03:00</dhEmi><nBP>7</nBP><Comp><tpComp>01</tpComp><vComp>1</vComp>"
                     "</Comp><Comp><tpComp>03</tpComp><vComp>2.5</vComp></Comp><Comp><tpComp>01</tpComp>"
                     "<vComp>3.10</vComp></Comp><pag><tPag>01</tPag><vPag>0.1</vPag></pag><pag><tPag>04</tPag>"
                     "<vPag>0.2</vPag></pag></b>"),
        XmlDocument::LoadResult::Loaded);
    struct Case
    {
        const char* kind;
        const char* tag;
        // No value means that the kind itself is unknown. An element missing from the document
        // still gives a value: empty text for kind S, 0 for kind V.
        std::optional<QString> value;
    };
    // The fare is 3.10, the last component of type 01, neither the first one nor the sum 4.10. The
    // amount paid is 0.1 + 0.2 and must read 0.3, which binary floating point would miss. Payment
    // slots count from 0, so formaPagto1 is the second payment, with type 04; slot 2 does not
    // exist and gives an empty type and the amount 0.
    const Case cases[] = {
        {"D", "dhEmi", QStringLiteral("06/07/2026")},
        {"H", "dhEmi", QStringLiteral("08:05")},
        {"S", "nBP", QStringLiteral("7")},
        {"S", "nro", QString()},
        {"V", "vICMS", QStringLiteral("0")},
        {"tarifa", "", QStringLiteral("3.10")},
        {"taxa", "", QStringLiteral("2.5")},
        {"pago", "", QStringLiteral("0.3")},
        {"formaPagto1", "", QStringLiteral("04")},
        {"formaPagto2", "", QString()},
        {"vlrFormaPagto0", "", QStringLiteral("0.1")},
        {"vlrFormaPagto2", "", QStringLiteral("0")},
        {"unknown", "", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReadBPeValue(doc, QString::fromLatin1(k.kind), QString::fromLatin1(k.tag)), k.value) << k.kind;
}

// A company without a CNPJ can own no ticket: the run says so once and stores nothing.
TEST_F(BPeImportTest, ACompanyWithoutCnpjIsToldOnceAndImportsNothing)
{
    insertCompany(c, {QStringLiteral("003"), QStringLiteral("SEM CNPJ"), QString(), {}});
    put(QStringLiteral("a.xml"), fiscalFixture(Sale));
    put(QStringLiteral("b.xml"), fiscalFixture(Cancellation));
    const BPeRunTotals totals = run(false, QStringLiteral("003"));
    // Two files are waiting, but the list holds one line: the missing CNPJ is reported for the run
    // and not per file, and neither file name appears.
    EXPECT_EQ(totals.lines, QStringList {CompanyWithoutCnpjLine});
    EXPECT_EQ(totals.newSales, 0);
    EXPECT_EQ(rowCount(c, QStringLiteral("BIL_RJWS")), 0);
}
