#include "statutory/EfdBlocks.h"

#include "platform/DatabaseErrors.h"

#include "EfdFixture.h"
#include "SpedCrossChecks.h"
#include "SpedLayoutChecker.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;
using namespace testsupport;

namespace {

const QString FileName = QStringLiteral("SPED_EFD_0324.TXT");

// The file's record types and their lines, for recomputing every count.
struct FileCounts
{
    QHash<QString, int> byType;
    int lines = 0;
    int of(const char* type) const { return byType.value(QString::fromLatin1(type)); }
};

FileCounts countsOf(const QStringList& lines)
{
    FileCounts counts;
    for (const QString& l : lines)
        ++counts.byType[spedFields(l).value(0)];
    counts.lines = int(lines.size());
    return counts;
}

class EfdFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertCompany(c(), {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildEfdBooks(c());
    }

    Connection& c() { return db.connection(); }

    QStringList run(const StatutoryProgress& progress = {}, int month = 3)
    {
        result = RunEfdGeneration(c(), efdParams(c(), QStringLiteral("001"), month), out.path(), FileName, progress);
        return statutoryFileLines(path());
    }

    QString path() const { return QDir(out.path()).filePath(FileName); }

    // Keeps the one entry and the one exit of those numbers (none for an empty number).
    void keepOnly(const char* entry, const char* exit)
    {
        c().exec(QStringLiteral("DELETE FROM CTBENTRA WHERE E_NUM<>?"), {QString::fromLatin1(entry)});
        c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_NUM<>?"), {QString::fromLatin1(exit)});
    }

    Currency money(const char* text)
    {
        Currency m;
        EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), m));
        return m;
    }

    TestDatabase db;
    QTemporaryDir out;
    EfdRunResult result;
};

} // namespace

TEST_F(EfdFile, TheFileIsTheGoldenFile)
{
    const QStringList lines = run();
    const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0324.TXT"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(lines, statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0324.TXT")));
    EXPECT_EQ(fileBytes(path()), golden);
    EXPECT_EQ(result.lines, int(lines.size()));
    EXPECT_TRUE(EfdIcmsCrossProblems(lines).isEmpty())
        << EfdIcmsCrossProblems(lines).join(QLatin1Char('\n')).toStdString();
}

// May holds every kind of document the file sorts apart (EfdFixture.h); nothing to complete.
TEST_F(EfdFile, TheMayFileIsTheGoldenFile)
{
    const QStringList lines = run({}, 5);
    const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0524.TXT"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(lines, statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0524.TXT")));
    EXPECT_EQ(fileBytes(path()), golden);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(EfdIcmsCrossProblems(lines).isEmpty())
        << EfdIcmsCrossProblems(lines).join(QLatin1Char('\n')).toStdString();
    // The debits are the exits' C190 and D190 ICMS: 90.00 and 9.00 of block C, 96.00 of block D.
    EXPECT_EQ(result.totals, (EfdTotals {{}, {}, money("1350"), money("195")}));
}

// April has no transport document: block D is empty and block 9 lists none of its registers.
TEST_F(EfdFile, AMonthWithoutTransportDocumentsListsNoBlockDRegister)
{
    const QStringList lines = run({}, 4);
    EXPECT_EQ(linesOfType(lines, "D001"), QStringList {QStringLiteral("|D001|1|")});
    EXPECT_TRUE(linesOfType(lines, "9900").filter(QStringLiteral("|9900|D1")).isEmpty());
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(EfdIcmsCrossProblems(lines).isEmpty())
        << EfdIcmsCrossProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, TotalsLeaveOutCancelledDocumentsAndTheListNamesWhatToComplete)
{
    run();
    // Entries 101 and 1502 adjusted; exits 501, 502, 503 and 504 and the transport document 601
    // (the cancelled 507 adds nothing).
    EXPECT_EQ(result.totals, (EfdTotals {money("750"), money("72.5"), money("3155.01"), money("499.2")}));
    EXPECT_EQ(result.errors,
              (QStringList {QStringLiteral("Saída 505 de 25/03/2024: o cliente C-0009 não tem cadastro na empresa; o "
                                           "documento não foi gravado no arquivo."),
                            QStringLiteral("Entrada 300 de 20/03/2024 do fornecedor A-0003: o CFOP 1556 não está "
                                           "cadastrado; a natureza da operação não foi informada no registro C170.")}));
}

// An entry's key comes from its imported XML however the book holds its number (blank-filled, as
// the book stores it) and the register its supplier's CNPJ (typed with dots and a slash): with
// leading zeros, or with a separator.
TEST_F(EfdFile, AnEntrysKeyIsFoundHoweverItsNumberWasTyped)
{
    for (const char* number : {"7001", "0007001", "7.001"}) {
        SCOPED_TRACE(number);
        c().exec(QStringLiteral("UPDATE CTBENTRA SET E_NUM=? WHERE E_DAT=?"),
                 {QString::fromLatin1(number).leftJustified(10), QDate(2024, 5, 6)});
        const QStringList lines = run({}, 5);
        const QStringList c100 = linesOfType(lines, "C100").filter(QStringLiteral("|A-0001|"));
        ASSERT_EQ(c100.size(), 1);
        EXPECT_EQ(spedFields(c100.first()).value(8), QStringLiteral("35240598765432000198550010000070011000070011"));
        EXPECT_TRUE(result.errors.filter(QStringLiteral("Entrada 7")).isEmpty())
            << result.errors.join(QLatin1Char('\n')).toStdString();
    }
}

// An entry's key is that of its own series and issuer, whether the server finds it with the entry
// (its number as stored) or the entry is looked up again on its own (its number typed with a dot):
// a series is compared as a number, and a supplier without a CNPJ names no document. An entry left
// without its key is listed. The server's choice costs no statement of its own.
TEST_F(EfdFile, AnEntrysKeyIsOfItsOwnSeriesAndIssuer)
{
    const QString supplier = QStringLiteral("98765432000198"); // A-0001's
    const QString other = QStringLiteral("11444777000161");    // another company's, a lower key
    struct Imported
    {
        const char* series; // the XML's
        QString cnpj;
    };
    struct Case
    {
        const char* name;
        const char* series;       // E_SER of entry 7001
        const char* typed;        // F_CG of A-0001, as typed in the register
        QList<Imported> imported; // the NF-e 7001 imported
        int keyOf;                // the imported document whose key the entry gets, -1 for none
    };
    const char* formatted = "98.765.432/0001-98";
    const Case cases[] = {
        {"series 2, series 1 and 2 imported", "2", formatted, {{"1", supplier}, {"2", supplier}}, 1},
        {"series 2, only series 1 imported", "2", formatted, {{"1", supplier}}, -1},
        {"series 1, only series 3 imported", "1", formatted, {{"3", supplier}}, -1},
        {"blank CNPJ", "1", "", {{"1", other}}, -1},
        {"CNPJ mask left empty", "1", "  .   .   /    -  ", {{"1", other}}, -1},
        {"series 002", "002", formatted, {{"1", supplier}, {"2", supplier}}, 1},
        {"series blank-filled", " 2", formatted, {{"1", supplier}, {"2", supplier}}, 1},
        {"series 02", "02", formatted, {{"1", supplier}, {"2", supplier}, {"3", supplier}}, 1},
        {"blank series, series 0 imported", "", formatted, {{"0", supplier}, {"1", supplier}}, 0},
        {"the issuer's among others", "1", formatted, {{"1", other}, {"1", supplier}, {"2", supplier}}, 1},
    };
    for (const Case& k : cases) {
        for (const char* number : {"7001", "7.001"}) {
            SCOPED_TRACE(std::string(k.name) + ", number " + number);
            c().exec(QStringLiteral("DELETE FROM CTBNF WHERE NF_NUM=?"), {QStringLiteral("7001")});
            QStringList keys;
            for (const Imported& i : k.imported) {
                keys.append(efdAccessKey(i.cnpj, "55", i.series, "7001"));
                insertEfdImportedDocument(c(), keys.last(), "NFe", "55", "7001", i.cnpj, i.series);
            }
            const QString expected = k.keyOf < 0 ? QString() : keys.at(k.keyOf);
            c().exec(QStringLiteral("UPDATE CTBENTRA SET E_SER=?, E_NUM=? WHERE E_DAT=?"),
                     {QString::fromLatin1(k.series), QString::fromLatin1(number), QDate(2024, 5, 6)});
            c().exec(QStringLiteral("UPDATE ESTFORNE SET F_CG=? WHERE F_CO=?"),
                     {QString::fromLatin1(k.typed), QStringLiteral("A-0001")});

            // The entries as the file reads them.
            const EfdParams may = efdParams(c(), QStringLiteral("001"), 5);
            QStringList errors;
            QStringList read;
            const qint64 before = c().statementCount();
            ReadEfdEntries(c(), may, errors, [&](const EfdEntry& e) {
                if (e.supplier == QLatin1String("A-0001"))
                    read.append(e.key);
            });
            EXPECT_EQ(read, QStringList {expected});
            if (QLatin1String(number) == QLatin1String("7001")) {
                EXPECT_EQ(c().statementCount() - before, 1);
            }

            // The file's C100 and the list.
            const QStringList lines = run({}, 5);
            const QStringList c100 = linesOfType(lines, "C100").filter(QStringLiteral("|A-0001|"));
            ASSERT_EQ(c100.size(), 1);
            EXPECT_EQ(spedFields(c100.first()).value(8), expected);
            const QString missing = QStringLiteral("Entrada %1 de 06/05/2024 do fornecedor A-0001 (modelo 55): a "
                                                   "chave de acesso não consta dos livros nem dos XML importados; o "
                                                   "documento foi gravado sem ela. Informe a chave para completar o "
                                                   "arquivo.")
                                        .arg(QLatin1String(number));
            EXPECT_EQ(result.errors, expected.isEmpty() ? QStringList {missing} : QStringList())
                << result.errors.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A client registered under a supplier's code is the same participant to the file: it is declared
// twice and listed with both names, and the file is still written. A client whose code is only that
// of a supplier the file leaves out (A-0002, not marked) is declared once and not listed.
TEST_F(EfdFile, ACodeOfASupplierAndOfAClientIsListedWithBothNames)
{
    insertEfdClient(c(),
                    {QStringLiteral("A-0001"),
                     QStringLiteral("CONSTRUÇÕES DO PORTO LTDA"),
                     QStringLiteral("J"),
                     QString(),
                     QStringLiteral("33.111.222/0001-09"),
                     QString()});
    insertEfdClient(c(),
                    {QStringLiteral("A-0002"),
                     QStringLiteral("PADARIA MINEIRA LTDA"),
                     QStringLiteral("J"),
                     QString(),
                     QStringLiteral("44.111.222/0001-90"),
                     QString()});
    insertEfdExit(c(),
                  {QDate(2024, 3, 11),
                   "A-0001",
                   "510",
                   100.00,
                   100.00,
                   18,
                   18.00,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005101000005100"});
    insertEfdExit(c(),
                  {QDate(2024, 3, 12),
                   "A-0002",
                   "511",
                   100.00,
                   100.00,
                   18,
                   18.00,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005111000005110"});
    const QStringList lines = run();
    ASSERT_TRUE(QFile::exists(path()));
    const QStringList declared = linesOfType(lines, "0150");
    EXPECT_EQ(declared.filter(QStringLiteral("|0150|A-0001|")).size(), 2);
    EXPECT_EQ(declared.filter(QStringLiteral("|0150|A-0002|")).size(), 1);
    EXPECT_EQ(result.block0.participants, int(declared.size()));
    // What a validator refuses the file for, and the list says.
    EXPECT_EQ(SpedReferenceProblems(lines, EfdIcmsReferences()),
              QStringList {QStringLiteral("0150 declares A-0001 2 times")});
    EXPECT_EQ(result.errors,
              (QStringList {QStringLiteral("Saída 505 de 25/03/2024: o cliente C-0009 não tem cadastro na empresa; o "
                                           "documento não foi gravado no arquivo."),
                            QStringLiteral("Entrada 300 de 20/03/2024 do fornecedor A-0003: o CFOP 1556 não está "
                                           "cadastrado; a natureza da operação não foi informada no registro C170."),
                            QStringLiteral("Participante A-0001: o código é do fornecedor INDÚSTRIA PAULISTA S/A e do "
                                           "cliente CONSTRUÇÕES DO PORTO LTDA; o registro 0150 o informa duas vezes e "
                                           "os documentos não dizem qual deles é. Dê outro código a um dos dois.")}));
}

// What the program lacks to write a document whole, or at all, is listed with the document.
TEST_F(EfdFile, DocumentsToCompleteOrLeftOutAreListed)
{
    c().exec(QStringLiteral("DELETE FROM CTBNF"));
    insertEfdEntry(c(), {QDate(2024, 5, 22), "A-0001", "S/N", "1102", "SP", 10.00, 18, "N", "55"});
    insertEfdExit(c(), {QDate(2024, 5, 23), "C-0001", "9001", 20.00, 20.00, 18, 3.60, "06", "5253"});
    insertEfdExit(c(), {QDate(2024, 5, 24), "C-0001", "9002", 30.00, 30.00, 18, 5.40, "55", "5102"});
    const QStringList lines = run({}, 5);
    EXPECT_EQ(
        result.errors,
        (QStringList {
            QStringLiteral("Entrada 7001 de 06/05/2024 do fornecedor A-0001 (modelo 55): a chave de acesso não "
                           "consta dos livros nem dos XML importados; o documento foi gravado sem ela. Informe a "
                           "chave para completar o arquivo."),
            QStringLiteral("Entrada 8001 de 10/05/2024 do fornecedor A-0004 (modelo 57): a chave de acesso não "
                           "consta dos livros nem dos XML importados; o documento foi gravado sem ela. Informe a "
                           "chave para completar o arquivo."),
            QStringLiteral("Entrada S/N de 22/05/2024 do fornecedor A-0001: o número do documento não tem "
                           "algarismos; o documento não foi gravado no arquivo."),
            QStringLiteral("Saída 9001 de 23/05/2024: o modelo 06 não é escriturado nos registros C100 e D100; o "
                           "documento não foi gravado no arquivo."),
            QStringLiteral("Saída 9002 de 24/05/2024 (modelo 55): a chave de acesso não consta dos livros nem "
                           "dos XML importados; o documento foi gravado sem ela. Informe a chave para completar o "
                           "arquivo."),
        }));
    EXPECT_TRUE(linesOfType(lines, "C100").filter(QStringLiteral("|9001|")).isEmpty());
    EXPECT_EQ(linesOfType(lines, "C100").filter(QStringLiteral("|7001||")).size(), 1);
    EXPECT_EQ(linesOfType(lines, "D100").filter(QStringLiteral("|8001||")).size(), 1);
    // The cross checks name what the list asks the user to complete.
    EXPECT_EQ(EfdIcmsModelProblems(lines).size(), 3);
}

TEST_F(EfdFile, TheFormulasOfTheClosingCounts)
{
    const QStringList lines = run();
    const FileCounts n = countsOf(lines);
    const auto closing = [&](const char* type) {
        return spedFields(linesOfType(lines, type).value(0)).value(1).toInt();
    };
    EXPECT_EQ(closing("C990"), n.of("C100") + n.of("C170") + n.of("C190") + n.of("C195") + n.of("C197") + 2);
    EXPECT_EQ(closing("D990"), n.of("D100") + n.of("D190") + 2);
    EXPECT_EQ(closing("E990"), n.of("E116") + 4);
    EXPECT_EQ(closing("H990"), 3);
    EXPECT_EQ(closing("0990"), result.block0.participants + result.block0.natures + result.block0.observations + 7);
    EXPECT_EQ(n.of("D190"), n.of("D100"));
}

// Each document on its own: what it adds to blocks C and E.
TEST_F(EfdFile, EachDocumentsLinesAndApportionment)
{
    struct Case
    {
        const char* name;
        const char* entry;
        const char* exit;
        QStringList adjustments; // C197 lines
        const char* e110;
        QStringList e116;
    };
    const Case cases[] = {
        {"12% from SP",
         "101",
         "",
         {QStringLiteral("|C197|RJ70000002|DIFERENCIAL DE ALIQUOTA|99999999999|500,00|8,00|40,00|0,00|")},
         "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|40,00|",
         {QStringLiteral("|E116|000|40,00|10042024|0272|||||032024|")}},
        {"18%", "300", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"the company's own state", "100", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"cancelled entry", "0000004321", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"exit on a reduced base",
         "",
         "502",
         {},
         "|E110|17,50|0|0|0|0|0|0|0|0|17,50|0|17,50|0|0,00|",
         {QStringLiteral("|E116|000|17,50|10042024|0744|||||032024|")}},
        {"exit without a rate", "", "504", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"cancelled exit", "", "507", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
        c().exec(QStringLiteral("DELETE FROM CTBSAIDA"));
        insertEfdDocuments(c());
        keepOnly(k.entry, k.exit);
        const QStringList lines = run();
        EXPECT_EQ(linesOfType(lines, "C197"), k.adjustments);
        EXPECT_EQ(linesOfType(lines, "C195").size(), k.adjustments.size());
        EXPECT_EQ(linesOfType(lines, "E110"), QStringList {QString::fromLatin1(k.e110)});
        EXPECT_EQ(linesOfType(lines, "E116"), k.e116);
        EXPECT_EQ(linesOfType(lines, "C100").size(), 1);
        EXPECT_TRUE(SpedCountProblems(lines).isEmpty())
            << SpedCountProblems(lines).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(EfdFile, ExitsOfModel67OnlyGoToBlockDAndACancelledOneHasNoAnalyticLine)
{
    c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_ESP<>?"), {QStringLiteral("67")});
    insertEfdExit(c(), {QDate(2024, 3, 19), "C-0001", "602", 300.00, 300.00, 12, 36.00, "67", "5353", "S"});
    const QStringList lines = run();
    EXPECT_EQ(linesOfType(lines, "C001"), QStringList {QStringLiteral("|C001|1|")});
    EXPECT_EQ(linesOfType(lines, "C990"), QStringList {QStringLiteral("|C990|2|")});
    EXPECT_EQ(linesOfType(lines, "D001"), QStringList {QStringLiteral("|D001|0|")});
    const int d100 = int(lines.indexOf(linesOfType(lines, "D100").value(0)));
    ASSERT_GT(d100, 0);
    EXPECT_EQ(lines.mid(d100, 4),
              (QStringList {
                  QStringLiteral("|D100|1|0|C-0003|67|00|1||601|33240312345678000195670010000006011000006012|18032024|"
                                 "18032024|0||1200,00|0,0|9|1200,00|1000,00|120,00|200,00|||3304904|3304904|"),
                  QStringLiteral("|D190|020|5353|12,00|1200,00|1000,00|120,00|0,00|1|"),
                  QStringLiteral("|D100|1|0||67|02|1||602|||||||||||||||||"),
                  QStringLiteral("|D990|5|"),
              }));
    // The transport document's ICMS is a debit of the period.
    EXPECT_EQ(result.totals, (EfdTotals {{}, {}, money("1000"), money("120")}));
    EXPECT_EQ(linesOfType(lines, "E116"), QStringList {QStringLiteral("|E116|000|120,00|10042024|0744|||||032024|")});
    EXPECT_TRUE(SpedCountProblems(lines).isEmpty()) << SpedCountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, WithoutIcmsNorAdjustmentsBlock9ListsOnlyWhatTheFileHolds)
{
    c().exec(QStringLiteral("UPDATE CTBENTRA SET E_ALI=0"));
    c().exec(QStringLiteral("UPDATE CTBSAIDA SET S_ALI=0"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_ESP=?"), {QStringLiteral("67")});
    const QStringList lines = run();
    EXPECT_TRUE(linesOfType(lines, "E116").isEmpty());
    EXPECT_TRUE(linesOfType(lines, "D100").isEmpty());
    EXPECT_EQ(linesOfType(lines, "E990"), QStringList {QStringLiteral("|E990|4|")});
    EXPECT_EQ(linesOfType(lines, "D001"), QStringList {QStringLiteral("|D001|1|")});
    EXPECT_EQ(linesOfType(lines, "D990"), QStringList {QStringLiteral("|D990|2|")});
    QStringList listed;
    for (const QString& l : linesOfType(lines, "9900"))
        listed.append(spedFields(l).value(1));
    for (const char* absent : {"E116", "D100", "D190", "C195", "C197"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(absent))) << absent;
    // The 42 types of the list less the five the file does not hold, and 9001, 9990, 9999.
    EXPECT_EQ(linesOfType(lines, "9990"), QStringList {QStringLiteral("|9990|40|")});
    EXPECT_EQ(lines.size() - lines.indexOf(QStringLiteral("|9001|0|")), 40);
    EXPECT_TRUE(SpedCountProblems(lines).isEmpty()) << SpedCountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, APeriodWithoutBooksHasEmptyDocumentBlocks)
{
    c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA"));
    const QStringList lines = run();
    const int b001 = int(lines.indexOf(QStringLiteral("|B001|1|")));
    ASSERT_GT(b001, 0);
    EXPECT_EQ(lines.mid(b001, 8),
              (QStringList {"|B001|1|",
                            "|B990|2|",
                            "|C001|1|",
                            "|C990|2|",
                            "|D001|1|",
                            "|D990|2|",
                            "|E001|0|",
                            "|E100|01032024|31032024|"}));
    EXPECT_TRUE(linesOfType(lines, "9900").filter(QStringLiteral("|C1")).isEmpty());
    EXPECT_TRUE(linesOfType(lines, "9900").filter(QStringLiteral("|0150|")).isEmpty());
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(SpedCountProblems(lines).isEmpty()) << SpedCountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, TransportDocumentsOfClientsWithoutARowAreListedToo)
{
    insertEfdExit(c(), {QDate(2024, 3, 30), "C-0009", "603", 90.00, 90.00, 12, 10.80, "67", "5353"});
    const QStringList lines = run();
    EXPECT_EQ(linesOfType(lines, "D100").size(), 1);
    // The exits in date order, then the entry whose nature the register lacks.
    EXPECT_EQ(result.errors.size(), 3);
    EXPECT_TRUE(result.errors.value(1).startsWith(QStringLiteral("Saída 603 de 30/03/2024: o cliente C-0009 ")));
}

TEST_F(EfdFile, EachStepShowsItsCaptionAndAdvancesTheProgressOnce)
{
    QStringList shown;
    int advanced = 0;
    StatutoryProgress progress;
    progress.guide = [&](const QString& text) { shown.append(text); };
    progress.advance = [&] { ++advanced; };
    run(progress);
    ASSERT_EQ(shown.size(), 35);
    // The documents' blocks first: block 0 is made from what their lines name, then goes first in
    // the file.
    EXPECT_EQ(shown[23], QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"));
    EXPECT_EQ(shown[33], QStringLiteral("REGISTRO TIPO 0990 (Encerramento do Bloco 0)"));
    EXPECT_EQ(shown.mid(0, 23) + shown.mid(34),
              (QStringList {
                  QStringLiteral("REGISTRO TIPO B001 (Abertura do Bloco B)"),
                  QStringLiteral("REGISTRO TIPO B990 (Encerramento do Bloco B)"),
                  QStringLiteral("REGISTRO TIPO C001 (Abertura do Bloco C)"),
                  QStringLiteral("REGISTRO TIPO C100 (Nota Fiscal) - Livro de Entrada"),
                  QStringLiteral("REGISTRO TIPO C100 (Nota Fiscal) - Livro de Saída"),
                  QStringLiteral("REGISTRO TIPO C990 (Encerramento do Bloco C)"),
                  QStringLiteral("REGISTRO TIPO D001 (Abertura do Bloco D)"),
                  QStringLiteral("REGISTRO TIPO D100 (CT-e) - Livro de Saída"),
                  QStringLiteral("REGISTRO TIPO D990 (Encerramento do Bloco D)"),
                  QStringLiteral("REGISTRO TIPO E001 (Abertura do Bloco E)"),
                  QStringLiteral("REGISTRO TIPO E100 (Periodo de Apuração do ICMS)"),
                  QStringLiteral("REGISTRO TIPO E100 (Apuração do ICMS - Operações Proprias)"),
                  QStringLiteral("REGISTRO TIPO E990 (Encerramento do Bloco E)"),
                  QStringLiteral("REGISTRO TIPO G001 (Abertura do Bloco G)"),
                  QStringLiteral("REGISTRO TIPO G990 (Encerramento do Bloco G)"),
                  QStringLiteral("REGISTRO TIPO H001 (Abertura do Bloco H)"),
                  QStringLiteral("REGISTRO TIPO H005 (Totais do Inventário)"),
                  QStringLiteral("REGISTRO TIPO H990 (Encerramento do Bloco H)"),
                  QStringLiteral("REGISTRO TIPO K001 (Abertura do Bloco K)"),
                  QStringLiteral("REGISTRO TIPO K990 (Encerramento do Bloco K)"),
                  QStringLiteral("REGISTRO TIPO 1001 (Abertura do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 1010 (Obrigatoriedade de Registros do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 1990 (Encerramento do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"),
              }));
    EXPECT_EQ(advanced, int(shown.size()));
}

// A database error after the first blocks are written: no file, and the earlier one untouched.
TEST_F(EfdFile, ADatabaseErrorMidRunLeavesNoFile)
{
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    StatutoryProgress progress;
    bool dropped = false;
    progress.guide = [&](const QString& text) {
        // The books are read and block 0 is half written; the CFOP register goes before the 0400
        // lines read it. A server that refuses to drop a table its statements still use fails
        // right here, also mid-run.
        if (text.startsWith(QLatin1String("REGISTRO TIPO 0400"))) {
            dropped = true;
            const QString drop = QStringLiteral("DROP TABLE PRONATUR");
            c().exec(drop);
            // SQLite drops it, but the run reads its own snapshot, in which the table stands: the
            // failure of the run's next statement is then made here.
            throw EZSQLException(QStringLiteral("no such table: PRONATUR"), drop);
        }
    };
    EXPECT_THROW(RunEfdGeneration(c(), efdParams(c()), out.path(), FileName, progress), EZSQLException);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {FileName});
}

// The second layer: the whole file against the official layouts and hierarchy in the reference folder.
class RefDataEfdFile : public EfdFile
{
};

TEST_F(RefDataEfdFile, EveryLineFitsTheLayouts)
{
    REQUIRE_REFDATA();
    const EfdLayoutChecker checker = EfdLayoutChecker::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    ASSERT_FALSE(checker.isEmpty());
    for (const int month : {3, 4, 5}) {
        SCOPED_TRACE(month);
        QStringList lines = run({}, month);
        // The reference layouts lack E990; it has the form of every other block's closing record.
        const int e990 = int(lines.indexOf(linesOfType(lines, "E990").value(0)));
        ASSERT_GT(e990, 0);
        lines[e990].replace(1, 4, QStringLiteral("D990"));
        const QStringList problems = checker.check(lines);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
    }
    // The checker catches a D190 of the wrong length and a C197 with a short adjustment code.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|D190|020|5353|12,00|1200,00|1000,00|120,00|0,00|")).isEmpty());
    EXPECT_FALSE(
        checker.checkLine(QStringLiteral("|C197|RJ7000|DIFERENCIAL|99999999999|500,00|8,00|40,00|0,00|")).isEmpty());
}

TEST_F(RefDataEfdFile, ParentsComeBeforeTheirChildrenInTheRegistersOrder)
{
    REQUIRE_REFDATA();
    // Register -> (block, level) from the registers' table.
    QHash<QString, QPair<QString, int>> registers;
    QFile csv(QDir(refDataFolder()).filePath(QStringLiteral("layouts/EFD_ICMS_IPI_registers.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    while (!csv.atEnd()) {
        const QStringList f = splitCsvLine(QString::fromUtf8(csv.readLine()).trimmed());
        if (f.size() >= 3 && f[0] != QLatin1String("block"))
            registers.insert(f[1], {f[0], f[2].toInt()});
    }
    ASSERT_TRUE(registers.contains(QStringLiteral("D190")));
    // The table lacks the closing record of block E; it stands where every block's closing record does.
    ASSERT_FALSE(registers.contains(QStringLiteral("E990")));
    registers.insert(QStringLiteral("E990"), {QStringLiteral("E"), 1});
    const QString blockOrder = QStringLiteral("0BCDEGHK19");
    struct Open
    {
        QString type;
        int level;
        QString lastChild; // block position and type of its last child, for the siblings' order
    };
    QStringList problems;
    for (const int month : {3, 5}) {
        const QStringList lines = run({}, month);
        QList<Open> open;
        for (const QString& line : lines) {
            const QString type = spedFields(line).value(0);
            if (!registers.contains(type)) {
                problems.append(QStringLiteral("%1 is not in the registers' table").arg(type));
                continue;
            }
            const auto [block, level] = registers.value(type);
            while (!open.isEmpty() && open.last().level >= level)
                open.removeLast();
            if (level > 0) {
                if (open.isEmpty() || open.last().level != level - 1) {
                    problems.append(QStringLiteral("%1 (level %2) has no parent before it").arg(type).arg(level));
                } else {
                    Open& parent = open.last();
                    if (level > 1 && registers.value(parent.type).first != block)
                        problems.append(QStringLiteral("%1 under %2 of another block").arg(type, parent.type));
                    const QString key = QString::number(blockOrder.indexOf(block)) + type;
                    if (key < parent.lastChild)
                        problems.append(
                            QStringLiteral("%1 after %2 under %3").arg(type, parent.lastChild.mid(1), parent.type));
                    parent.lastChild = key;
                }
            }
            open.append({type, level, QString()});
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
}

// A character the code page lacks is written "?" and listed, with its record and field.
TEST_F(EfdFile, EveryReplacementCharacterIsListed)
{
    c().exec(QStringLiteral("UPDATE ESTFORNE SET F_NO=? WHERE F_CO=?"),
             {QString::fromUtf8("TRANSPORTES ≤ RODOVIA LTDA"), QStringLiteral("A-0004")});
    const QStringList lines = run({}, 5);
    EXPECT_EQ(linesOfType(lines, "0150").value(1).section(QLatin1Char('|'), 3, 3),
              QStringLiteral("TRANSPORTES ? RODOVIA LTDA"));
    EXPECT_EQ(result.errors,
              QStringList {QString::fromUtf8("Registro 0150, campo 3: caractere \"≤\" gravado como \"?\" em "
                                             "\"TRANSPORTES ≤ RODOVIA LTDA\"")});
}
