#include "FiscalFixture.h"

#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "support/Builders.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

const QString Icms70 = QStringLiteral("NFe400_Icms70_TwoItems.xml");
const QString Icms70Key = QStringLiteral("35240345723174000110550010000082141405127331");
const QString CteSimples = QStringLiteral("CTe300_SimplesNacional_IcmsSN.xml");
const QString CteSimplesKey = QStringLiteral("35240227865757000102570010000000031000000202");

// Company 001 issues the NF-e of 45.723.174; its branch 001 issues the Simples CT-e.
// Company 002 is the addressee of the ICMS70 NF-e.
class NFeImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertCompany(c,
                      {QStringLiteral("001"), QStringLiteral("EMPRESA UM"), QStringLiteral("45.723.174/0001-10"), {}});
        insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c,
                     {QStringLiteral("001"),
                      QStringLiteral("001"),
                      QStringLiteral("FILIAL"),
                      QStringLiteral("27.865.757/0001-02")});
        insertCompany(
            c, {QStringLiteral("002"), QStringLiteral("EMPRESA DOIS"), QStringLiteral("61.198.164/0001-60"), {}});
    }

    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        writeFile(path, bytes);
        return path;
    }

    NFeRunTotals run(const QString& company = QStringLiteral("001"))
    {
        return ImportNFeFolder(c, company, CompanyCnpjRoots(c, company), folder.path());
    }

    QList<int> counts()
    {
        return {rowCount(c, QStringLiteral("CTBNF")),
                rowCount(c, QStringLiteral("CTBNF_PRODUTOS")),
                rowCount(c, QStringLiteral("CTBNF_ICMS"))};
    }

    TestDatabase db;
    Connection& c = db.connection();
    QTemporaryDir folder;
};

} // namespace

// An NF-e and a CT-e with their protocols, an NF-e without one and an event: two stored, two listed;
// the same folder again is already there, and the addressee's company stores the NF-e for itself.
TEST_F(NFeImportTest, MixedFolderTwiceAndForAnotherCompany)
{
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("b.XML"), fiscalFixture(CteSimples));
    put(QStringLiteral("c.xml"), fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml")));
    put(QStringLiteral("d.xml"), fiscalFixture(QStringLiteral("NFe_CorrectionLetter_110110.xml")));
    put(QStringLiteral("e.txt"), fiscalFixture(Icms70));

    const NFeRunTotals first = run();
    EXPECT_EQ(first.imported, 2);
    EXPECT_EQ(first.alreadyStored, 0);
    EXPECT_EQ(first.problems, 0);
    EXPECT_EQ(
        first.lines,
        (QStringList {QStringLiteral("c.xml") + NotRecognisedSuffix, QStringLiteral("d.xml") + NotRecognisedSuffix}));
    EXPECT_EQ(counts(), (QList<int> {2, 2, 3}));

    Query cte = c.query(QStringLiteral("SELECT * FROM CTBNF_ICMS WHERE NFI_EMP=? AND NFI_CHAVE=?"),
                        {QStringLiteral("001"), CteSimplesKey});
    ASSERT_TRUE(cte.next());
    EXPECT_EQ(cte.integer(QStringLiteral("NFI_SEQ")), 1);
    EXPECT_EQ(cte.text(QStringLiteral("NFI_ORIGEM")), QString());
    EXPECT_EQ(cte.text(QStringLiteral("NFI_CST")), QStringLiteral("90"));
    EXPECT_EQ(cte.money(QStringLiteral("NFI_BASE")), Currency::fromUnits(4000));
    EXPECT_EQ(cte.money(QStringLiteral("NFI_ALIQ")), Currency());
    Query nfe = c.query(QStringLiteral("SELECT * FROM CTBNF WHERE NF_EMP=? AND NF_CHAVE=?"),
                        {QStringLiteral("001"), Icms70Key});
    ASSERT_TRUE(nfe.next());
    EXPECT_EQ(nfe.text(QStringLiteral("NF_TIPDOC")), QStringLiteral("NFe"));
    EXPECT_EQ(nfe.text(QStringLiteral("NF_NUM")), QStringLiteral("8214"));
    EXPECT_EQ(nfe.text(QStringLiteral("NF_ACESSO")), QStringLiteral("40512733"));
    EXPECT_EQ(nfe.date(QStringLiteral("NF_EMISSAO")), QDate(2024, 3, 15));
    EXPECT_EQ(nfe.text(QStringLiteral("NF_CFOP")), QString());
    EXPECT_EQ(nfe.text(QStringLiteral("NF_CNPJ")), QStringLiteral("45723174000110"));
    Query item =
        c.query(QStringLiteral("SELECT NFP_DESC FROM CTBNF_PRODUTOS WHERE NFP_CHAVE=? AND NFP_SEQ=1"), {Icms70Key});
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.text(0), QStringLiteral("AVEIA EM FLOCOS 500G"));

    const NFeRunTotals second = run();
    EXPECT_EQ(second.imported, 0);
    EXPECT_EQ(second.alreadyStored, 2);
    EXPECT_EQ(counts(), (QList<int> {2, 2, 3}));

    const NFeRunTotals other = run(QStringLiteral("002"));
    EXPECT_EQ(other.imported, 1);
    EXPECT_EQ(other.problems, 1);
    EXPECT_TRUE(other.lines.contains(QStringLiteral("b.XML") + OtherCompanySuffix))
        << other.lines.join(u'|').toStdString();
    EXPECT_EQ(counts(), (QList<int> {3, 4, 5}));
}

// Names with quotes, an apostrophe and "--" are stored as they are; an exempt item keeps its ICMS row;
// a value of thirteen characters is stored whole.
TEST_F(NFeImportTest, TextsAndValuesStoredVerbatim)
{
    QByteArray bytes = fiscalFixture(Icms70);
    bytes = replacedOnce(bytes, "<xNome>", "<xNome>O'Hara &quot;Q&quot; -- ");
    bytes = replacedOnce(bytes, "<xProd>AVEIA EM FLOCOS", "<xProd>D'AVEIA &amp; MEL");
    bytes = replacedOnce(bytes, "<vOutro>0.00</vOutro>", "<vOutro>1234567890.12</vOutro>");
    put(QStringLiteral("a.xml"), bytes);
    put(QStringLiteral("b.xml"), fiscalFixture(QStringLiteral("NFe400_ExemptIcms40_ThreeItems.xml")));
    const NFeRunTotals totals = run();
    ASSERT_EQ(totals.imported, 2) << totals.lines.join(u'|').toStdString();

    Query h = c.query(QStringLiteral("SELECT NF_NOME, NF_TOT_OUT FROM CTBNF WHERE NF_CHAVE=?"), {Icms70Key});
    ASSERT_TRUE(h.next());
    EXPECT_TRUE(h.text(0).startsWith(QStringLiteral("O'Hara \"Q\" -- "))) << h.text(0).toStdString();
    EXPECT_EQ(h.money(1), Currency::fromCents(123456789012));
    Query p =
        c.query(QStringLiteral("SELECT NFP_DESC FROM CTBNF_PRODUTOS WHERE NFP_CHAVE=? AND NFP_SEQ=1"), {Icms70Key});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.text(0), QStringLiteral("D'AVEIA & MEL 500G"));

    Query exempt = c.query(QStringLiteral("SELECT NFI_ORIGEM, NFI_CST, NFI_BASE, NFI_ALIQ, NFI_VALOR FROM CTBNF_ICMS "
                                          "WHERE NFI_CHAVE=? ORDER BY NFI_SEQ"),
                           {QStringLiteral("35240445723174000110550010000082401771204585")});
    int rows = 0;
    while (exempt.next()) {
        ++rows;
        EXPECT_EQ(exempt.text(1), QStringLiteral("40"));
        EXPECT_EQ(exempt.money(2), Currency());
        EXPECT_EQ(exempt.money(4), Currency());
    }
    EXPECT_EQ(rows, 3);
}

// Files that a run must refuse whole: each is listed once, counted at most once as a problem, never as
// imported, and leaves every table as it was.
TEST_F(NFeImportTest, MutatedFilesChangeNothing)
{
    const QByteArray good = fiscalFixture(Icms70);
    const QByteArray cte = fiscalFixture(CteSimples);
    put(QStringLiteral("0.xml"), fiscalFixture(QStringLiteral("NFe400_AddresseeByCpf_Icms00-20.xml")));
    ASSERT_EQ(run().imported, 1);
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("0.xml")));
    const QList<int> before = counts();

    QTemporaryDir scratch;
    const QString secret = QDir(scratch.path()).filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "SEGREDO");
    QByteArray thousand = good;
    {
        const qsizetype start = good.indexOf("<det nItem=\"1\">");
        const qsizetype end = good.indexOf("</det>", start) + 6;
        const QByteArray det = good.mid(start, end - start);
        QByteArray many;
        for (int i = 0; i < 1000; ++i)
            many += det;
        thousand.replace(start, end - start, many);
    }
    const QString refused = Icms70Key + InsertErrorText;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString line;
        int problems;
    };
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2), QStringLiteral("f.xml") + NotRecognisedSuffix, 0},
        {"invalid UTF-8",
         replacedOnce(good, "<xNome>", "<xNome>\xC3\x28"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"external entity",
         replacedOnce(good, "?>", "?><!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() + "\">]>"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"protocol of another key",
         replacedOnce(good, "<chNFe>3524", "<chNFe>3525"),
         QStringLiteral("f.xml") + NotRecognisedSuffix,
         0},
        {"statement in vProd",
         replacedOnce(good, "<vProd>", "<vProd>1.00); DELETE FROM CTBNF; --"),
         refused + QStringLiteral("vProd"),
         1},
        {"letters", replacedOnce(good, "<vProd>", "<vProd>abc"), refused + QStringLiteral("vProd"), 1},
        {"exponent", replacedOnce(good, "<qCom>", "<qCom>1e5"), refused + QStringLiteral("qCom"), 1},
        {"twenty digits", replacedOnce(good, "<vNF>", "<vNF>12345678901234567890"), refused + QStringLiteral("vNF"), 1},
        {"letters in cNF", replacedOnce(good, "<cNF>", "<cNF>A"), refused + QStringLiteral("cNF"), 1},
        {"no dhEmi",
         replacedOnce(good, "<dhEmi>", "<dhSaiEnt>").replace("</dhEmi>", "</dhSaiEnt>"),
         refused + QStringLiteral("dhEmi"),
         1},
        {"impossible date",
         replacedOnce(good, "<dhEmi>2024-03-15", "<dhEmi>2024-02-30"),
         refused + QStringLiteral("dhEmi"),
         1},
        {"a 1000th item", thousand, refused + QStringLiteral("det"), 1},
        {"two ICMS groups of one item",
         replacedOnce(good, "<ICMS>", "<ICMS><ICMS41><orig>0</orig><CST>41</CST></ICMS41>"),
         refused,
         1},
        {"another company's",
         QByteArray(good).replace("45723174000110", "99999999000191").replace("61198164000160", "88888888000191"),
         QStringLiteral("f.xml") + OtherCompanySuffix,
         1},
        {"CT-e with a bad total",
         replacedOnce(cte, "<vTPrest>", "<vTPrest>4.000,00x"),
         CteSimplesKey + InsertErrorText + QStringLiteral("vTPrest"),
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = put(QStringLiteral("f.xml"), k.bytes);
        const NFeRunTotals totals = run();
        EXPECT_EQ(totals.imported, 0);
        EXPECT_EQ(totals.alreadyStored, 0);
        EXPECT_EQ(totals.problems, k.problems);
        EXPECT_EQ(totals.lines, QStringList {k.line});
        EXPECT_EQ(counts(), before);
        EXPECT_FALSE(c.inTransaction());
        QFile::remove(path);
    }
}

// The check run lists names whose key the company does not hold.
TEST_F(NFeImportTest, CheckListsKeysNotStored)
{
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    ASSERT_EQ(run().imported, 1);
    struct Case
    {
        QString fileName;
        QString company;
        bool listed;
    };
    const Case cases[] = {
        {QStringLiteral("NFe") + Icms70Key + QStringLiteral("-procNFe.xml"), QStringLiteral("001"), false},
        {QStringLiteral("NFe") + Icms70Key + QStringLiteral("-procNFe.xml"), QStringLiteral("002"), true},
        {QStringLiteral("NFe") + CteSimplesKey + QStringLiteral(".xml"), QStringLiteral("001"), true},
        {QStringLiteral("NFe") + Icms70Key.left(43), QStringLiteral("001"), true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CheckNFeFileImported(c, k.company, k.fileName), k.listed) << k.fileName.toStdString();
}

// A file whose rows fail to store in the middle of a run leaves nothing of itself (its header,
// written before the failing row, included) and is listed as a problem; the file stored before
// it in the same batch is kept and counted.
TEST_F(NFeImportTest, FileFailingToStoreInARunLeavesNothingAndSparesTheOthers)
{
    if (c.dialect() == Dialect::Firebird) {
        c.exec(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'falha de teste'"));
        c.exec(QStringLiteral("CREATE TRIGGER T_TEST_FAIL FOR CTBNF_ICMS BEFORE INSERT AS BEGIN "
                              "IF (NEW.NFI_CHAVE = '%1') THEN EXCEPTION E_TEST_FAIL; END")
                   .arg(CteSimplesKey));
    } else {
        c.exec(QStringLiteral("CREATE TRIGGER T_TEST_FAIL BEFORE INSERT ON CTBNF_ICMS WHEN NEW.NFI_CHAVE = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")
                   .arg(CteSimplesKey));
    }
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("b.xml"), fiscalFixture(CteSimples));

    const NFeRunTotals totals = run();
    EXPECT_EQ(totals.imported, 1);
    EXPECT_EQ(totals.problems, 1);
    EXPECT_EQ(totals.lines, QStringList {CteSimplesKey + InsertErrorText});
    EXPECT_FALSE(c.inTransaction());
    EXPECT_TRUE(NFeStored(c, QStringLiteral("001"), Icms70Key));
    EXPECT_FALSE(NFeStored(c, QStringLiteral("001"), CteSimplesKey));
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBNF_PRODUTOS WHERE NFP_CHAVE=?"), {CteSimplesKey}).toInt(), 0);
}

// A file larger than any real document is listed with its size as the reason, before it is read,
// and one nested 200,000 elements deep with its depth, as soon as the reader passes the depth any
// document has; the run goes on with the next file. Every file is read with no transaction open: the write
// lock is taken only to store what was read.
TEST_F(NFeImportTest, OversizedAndTooDeepFilesAreListedAndFilesAreReadOutsideTheTransaction)
{
    QByteArray big = fiscalFixture(Icms70);
    big.insert(big.indexOf("</nfeProc>"), QByteArray(25 * 1024 * 1024, ' '));
    put(QStringLiteral("a.xml"), big);
    put(QStringLiteral("b.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("c.xml"), deeplyNestedNFe(200000));
    put(QStringLiteral("d.xml"), withCteProtocol(fiscalFixture(CteSimples)));

    QList<bool> openWhileReading;
    const NFeRunTotals totals =
        ImportNFeFolder(c, QStringLiteral("001"), CompanyCnpjRoots(c, QStringLiteral("001")), folder.path(), [&](int) {
            openWhileReading.append(c.inTransaction());
        });
    EXPECT_EQ(totals.imported, 2);
    EXPECT_EQ(totals.lines,
              (QStringList {QStringLiteral("a.xml <arquivo recusado: maior que 20 MB>"),
                            QStringLiteral("c.xml <arquivo recusado: elementos aninhados em mais de 256 níveis>")}));
    EXPECT_EQ(openWhileReading, (QList<bool> {false, false, false, false}));
    EXPECT_TRUE(NFeStored(c, QStringLiteral("001"), Icms70Key));
    EXPECT_TRUE(NFeStored(c, QStringLiteral("001"), CteSimplesKey));
}

// A run that an exception ends between its files leaves no transaction open and nothing of the
// files it had not stored.
TEST_F(NFeImportTest, RunEndedByAnExceptionLeavesNothingOpen)
{
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("b.xml"), withCteProtocol(fiscalFixture(CteSimples)));
    const QString two = QStringLiteral("002");
    EXPECT_THROW(ImportNFeFolder(c,
                                 two,
                                 CompanyCnpjRoots(c, two),
                                 folder.path(),
                                 [](int index) {
                                     if (index == 1)
                                         throw std::runtime_error("interrompida");
                                 }),
                 std::runtime_error);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_FALSE(NFeStored(c, two, Icms70Key));
}

// A folder longer than the files read ahead and than a batch: the problem list follows the list
// order across both, and every file is counted once.
TEST_F(NFeImportTest, ProblemsOfALongFolderComeInListOrder)
{
    const QByteArray stored = fiscalFixture(Icms70);
    const QByteArray unrecognised = fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml"));
    QStringList expected;
    for (int i = 0; i < 450; ++i) {
        const QString name = QStringLiteral("f%1.xml").arg(i, 3, 10, QLatin1Char('0'));
        const bool listed = i % 7 == 3 || i == 449;
        put(name, listed ? unrecognised : stored);
        if (listed)
            expected.append(name + NotRecognisedSuffix);
    }
    const NFeRunTotals totals = run();
    EXPECT_EQ(totals.lines, expected);
    EXPECT_EQ(totals.imported, 1);
    EXPECT_EQ(totals.alreadyStored, 450 - int(expected.size()) - 1);
    EXPECT_EQ(totals.problems, 0);
    EXPECT_EQ(counts(), (QList<int> {1, 2, 2}));
}

// The same long folder with a reader of the totals, as the form runs it: each call hands over the
// lines since the one before, in list order, and the run keeps none of them; the counters are the
// same as without a reader.
TEST_F(NFeImportTest, ProblemLinesGoToTheReaderOfTheTotalsAndAreNotKept)
{
    const QByteArray unrecognised = fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml"));
    QStringList expected;
    for (int i = 0; i < 450; ++i) {
        const QString name = QStringLiteral("f%1.xml").arg(i, 3, 10, QLatin1Char('0'));
        const bool listed = i % 7 == 3 || i == 449;
        put(name, listed ? unrecognised : fiscalFixture(Icms70));
        if (listed)
            expected.append(name + NotRecognisedSuffix);
    }
    QStringList handed;
    int calls = 0;
    NFeRunTotals last;
    const NFeRunTotals totals = ImportNFeFolder(c,
                                                QStringLiteral("001"),
                                                CompanyCnpjRoots(c, QStringLiteral("001")),
                                                folder.path(),
                                                {},
                                                [&](const NFeRunTotals& t) {
                                                    handed += t.lines;
                                                    last = t;
                                                    ++calls;
                                                });
    EXPECT_GT(calls, 1);
    EXPECT_EQ(handed, expected);
    EXPECT_TRUE(totals.lines.isEmpty());
    EXPECT_EQ(totals.imported, 1);
    EXPECT_EQ(totals.alreadyStored, 450 - int(expected.size()) - 1);
    EXPECT_EQ(last.imported, totals.imported);
    EXPECT_EQ(last.alreadyStored, totals.alreadyStored);
}

// Given the list of names (the one the form shows), the run reads those files of the folder, in
// that order, and no other.
TEST_F(NFeImportTest, NamedFilesAreTheOnesImported)
{
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("b.xml"), withCteProtocol(fiscalFixture(CteSimples)));
    put(QStringLiteral("c.xml"), fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml")));
    put(QStringLiteral("d.xml"), "<nada/>");
    const NFeRunTotals totals =
        ImportNFeFolder(c,
                        QStringLiteral("001"),
                        CompanyCnpjRoots(c, QStringLiteral("001")),
                        folder.path(),
                        {QStringLiteral("d.xml"), QStringLiteral("a.xml"), QStringLiteral("c.xml")});
    EXPECT_EQ(totals.imported, 1);
    EXPECT_EQ(
        totals.lines,
        (QStringList {QStringLiteral("d.xml") + NotRecognisedSuffix, QStringLiteral("c.xml") + NotRecognisedSuffix}));
    EXPECT_TRUE(NFeStored(c, QStringLiteral("001"), Icms70Key));
    EXPECT_FALSE(NFeStored(c, QStringLiteral("001"), CteSimplesKey));
}

// A run ended at its second file while the reader waits with a full window of files read ahead:
// the reader is stopped and the run ends (it does not wait on it), nothing is left open, and the
// same folder imports whole afterwards.
TEST_F(NFeImportTest, RunEndedWhileTheReaderIsFarAheadStopsTheReader)
{
    const QByteArray nfe = fiscalFixture(Icms70);
    for (int i = 0; i < 300; ++i)
        put(QStringLiteral("f%1.xml").arg(i, 3, 10, QLatin1Char('0')), nfe);
    int reached = -1;
    EXPECT_THROW(ImportNFeFolder(c,
                                 QStringLiteral("001"),
                                 CompanyCnpjRoots(c, QStringLiteral("001")),
                                 folder.path(),
                                 [&](int index) {
                                     reached = index;
                                     if (index == 1)
                                         throw std::runtime_error("interrompida");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(counts(), (QList<int> {0, 0, 0}));

    const NFeRunTotals totals = run();
    EXPECT_EQ(totals.imported, 1);
    EXPECT_EQ(totals.alreadyStored, 299);
}

// Distinct documents, more than the files read ahead, with files that are no document among them
// and the first document again in the last file: every file is taken once and in list order, and
// every document stored once, whether the run takes each file as soon as it is read or pauses while
// the reading fills its window and then finishes the folder (the files stored go back to the
// reading thread while it waits for room, and after it has read them all).
TEST_F(NFeImportTest, EveryFileOfAFolderLongerThanTheReadAheadIsTakenOnceInOrder)
{
    const QByteArray nfe = fiscalFixture(Icms70);
    const QByteArray unrecognised = fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml"));
    constexpr int Files = 1001;
    QStringList keys;
    QStringList expectedLines;
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("f%1.xml").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 9 == 4) {
            put(name, unrecognised);
            expectedLines.append(name + NotRecognisedSuffix);
            continue;
        }
        QString key = Icms70Key;
        key.replace(25, 9, QString::number(i == Files - 1 ? 0 : i).rightJustified(9, QLatin1Char('0')));
        put(name, QByteArray(nfe).replace(Icms70Key.toLatin1(), key.toLatin1()));
        if (i != Files - 1)
            keys.append(key);
    }
    keys.sort();
    auto pause = [](int index) {
        if (index == 0 || index == 600)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    const struct
    {
        const char* name;
        std::function<void(int)> beforeFile;
    } cases[] = {
        {"taken as read", {}},
        {"paused at the first file and within the last batches", pause},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* table : {"CTBNF_ICMS", "CTBNF_PRODUTOS", "CTBNF"})
            c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        QStringList lines;
        const NFeRunTotals totals = ImportNFeFolder(c,
                                                    QStringLiteral("001"),
                                                    CompanyCnpjRoots(c, QStringLiteral("001")),
                                                    folder.path(),
                                                    k.beforeFile,
                                                    [&](const NFeRunTotals& t) { lines += t.lines; });
        EXPECT_EQ(lines, expectedLines);
        EXPECT_EQ(totals.imported, keys.size());
        EXPECT_EQ(totals.alreadyStored, 1);
        EXPECT_EQ(totals.problems, 0);
        QStringList stored;
        Query q = c.query(QStringLiteral("SELECT NF_CHAVE FROM CTBNF WHERE NF_EMP=? ORDER BY NF_CHAVE"),
                          {QStringLiteral("001")});
        while (q.next())
            stored.append(q.text(0));
        EXPECT_EQ(stored, keys);
        EXPECT_EQ(rowCount(c, QStringLiteral("CTBNF_PRODUTOS")), 2 * keys.size());
    }
}

// The reading of a run without the run: every file of a folder longer than the read-ahead is
// handed over once, in list order, with what reading it gave (a document's key, a file that is no
// document, one that is no XML), whether the caller takes each as it comes or pauses while the
// reading fills its window; nothing is stored.
TEST_F(NFeImportTest, TheReadingAloneHandsEveryFileOverOnceInListOrderAndStoresNothing)
{
    const QByteArray nfe = fiscalFixture(Icms70);
    const QByteArray unrecognised = fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml"));
    constexpr int Files = 700;
    QStringList expected;
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("r%1.xml").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 11 == 3) {
            put(name, unrecognised);
            expected.append(QStringLiteral("no document"));
        } else if (i % 11 == 7) {
            put(name, "<nfeProc><NFe>");
            expected.append(QStringLiteral("not read"));
        } else {
            QString key = Icms70Key;
            key.replace(25, 9, QString::number(i).rightJustified(9, QLatin1Char('0')));
            put(name, QByteArray(nfe).replace(Icms70Key.toLatin1(), key.toLatin1()));
            expected.append(key);
        }
    }
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused" : "taken as read");
        QStringList seen;
        ReadNFeFilesAsImported(
            folder.path(), ListXmlFiles(folder.path()), [&](XmlDocument::LoadResult loaded, NFeParseResult& parsed) {
                if (pause && (seen.size() == 0 || seen.size() == 500))
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (loaded != XmlDocument::LoadResult::Loaded)
                    seen.append(QStringLiteral("not read"));
                else if (parsed.status != NFeParseResult::Status::Parsed)
                    seen.append(QStringLiteral("no document"));
                else
                    seen.append(parsed.record.key);
            });
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(rowCount(c, QStringLiteral("CTBNF")), 0);
}

// A CT-e OS belongs to the company that takes the service (toma), whoever issued it; a taker of
// another company leaves it out as before.
TEST_F(NFeImportTest, CteOsOfWhichTheCompanyIsTheServiceTaker)
{
    QByteArray third = fiscalFixture(QStringLiteral("CTeOS300_Model67_PassengersOnHire.xml"));
    // Every party a third party, then the taker the company.
    third.replace("27865757000102", "11222333000181");
    third.replace("61198164000160", "11222333000181");
    QByteArray taker = third;
    const qsizetype at = taker.indexOf("11222333000181", taker.indexOf("<toma>"));
    ASSERT_GT(at, taker.indexOf("<toma>"));
    taker.replace(at, 14, "45723174000110");

    put(QStringLiteral("CTeOS_TomadorDeOutraEmpresa.xml"), third);
    NFeRunTotals totals = run();
    EXPECT_EQ(totals.imported, 0);
    EXPECT_EQ(totals.lines, QStringList {QStringLiteral("CTeOS_TomadorDeOutraEmpresa.xml") + OtherCompanySuffix});

    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("CTeOS_TomadorDeOutraEmpresa.xml")));
    put(QStringLiteral("CTeOS_TomadorEmpresa.xml"), taker);
    totals = run();
    EXPECT_EQ(totals.imported, 1) << totals.lines.join(u'|').toStdString();
    EXPECT_EQ(rowCount(c, QStringLiteral("CTBNF")), 1);
}

// A company without a CNPJ can own no document: the run says so once and reads nothing.
TEST_F(NFeImportTest, ACompanyWithoutCnpjIsToldOnceAndImportsNothing)
{
    insertCompany(c, {QStringLiteral("003"), QStringLiteral("EMPRESA SEM CNPJ"), QString(), {}});
    put(QStringLiteral("a.xml"), fiscalFixture(Icms70));
    put(QStringLiteral("b.XML"), withCteProtocol(fiscalFixture(CteSimples)));
    const NFeRunTotals totals = run(QStringLiteral("003"));
    EXPECT_EQ(totals.imported, 0);
    EXPECT_EQ(totals.lines, QStringList {CompanyWithoutCnpjLine});
    EXPECT_EQ(counts(), (QList<int> {0, 0, 0}));
}
