/*
 * Checks how fiscal XML is turned into records ready to be stored. Bytes go into an XmlDocument,
 * which either loads them or says why not; ParseNFeDocument then turns a loaded document into a
 * status and a record of header values, product rows and ICMS rows. Tables of sample files drive
 * the broad checks, and narrower tests cover CT-e and NF-e amounts, the loader's limits on size,
 * depth and syntax, element lookup, and the conversion of decimals and dates. The tests share no
 * state: documents, temporary folders and tables are built inside the test or helper that uses
 * them.
 */
#include "FiscalFixture.h"

#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "fiscal/XmlReader.h"
#include "platform/Currency.h"
#include "support/RefData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;
using Status = NFeParseResult::Status;

namespace {

// Loading is checked with EXPECT because gtest's ASSERT macros return without a value and cannot
// be used in a function that returns one. A failed load is therefore reported and the parse still
// runs on the unloaded document. The document is destroyed on return, so callers read the result
// after its source is gone, and a result must not depend on it.
NFeParseResult parseBytes(const QByteArray& bytes)
{
    XmlDocument doc;
    EXPECT_EQ(doc.loadData(bytes), XmlDocument::LoadResult::Loaded) << doc.errorString().toStdString();
    return ParseNFeDocument(doc);
}

// The amount a parsed record binds.
Currency moneyOf(const QVariant& v)
{
    // QVariant::value gives a default Currency when the variant cannot be converted, so comparing
    // with a non-zero amount also catches a field of the wrong type.
    return v.value<Currency>();
}

// Adds one zero-based column over all rows; no rows gives a default Currency. Every row must be
// long enough to have that column, as the index is not checked here.
Currency sumOfColumn(const QList<QVariantList>& rows, int column)
{
    Currency sum;
    for (const QVariantList& row : rows)
        sum += moneyOf(row[column]);
    return sum;
}

// One sample file and what reading it must give. The fields after status count just for a parsed
// document, so rows expecting another status leave them empty or zero.
struct SampleCase
{
    const char* file;
    // Puts the bytes through withCteProtocol before parsing, for CT-e samples that come without
    // the protocol needed to be recognised.
    bool wrapCte;
    Status status;
    const char* kind;
    // The 44-digit access key, which must be the document's own even where it cites the keys of
    // others.
    const char* key;
    int products;
    int icms;
    // The number as the document writes it, without the zeros that pad it in the key: 8214 here,
    // 000008214 inside key 35240345723174000110550010000082141405127331.
    const char* number;
    // Eight digits kept as text because leading zeros count. In the key ending 1405127331 they are
    // 40512733, just before the final check digit.
    const char* access;
    QDate emission;
};

// How the import reads one document: recognised or not, and what its header and rows hold.
void expectSample(const SampleCase& c, QByteArray bytes)
{
    // Adds the file name to each failure below; without it, a failure inside the table loop would
    // not tell which sample caused it.
    SCOPED_TRACE(c.file);
    // Done before parsing, on the function's own copy of the bytes, which is why the parameter is
    // taken by value.
    if (c.wrapCte)
        bytes = withCteProtocol(bytes);
    const NFeParseResult r = parseBytes(bytes);
    // A wrong status leaves this function alone, so the caller's loop goes on to the next sample.
    // The refused element is printed because it is the quickest clue to why a document was turned
    // down.
    ASSERT_EQ(r.status, c.status) << r.refusedElement.toStdString();
    // Samples that are not meant to parse have been fully checked by now; their record is not
    // looked at.
    if (c.status != Status::Parsed)
        return;
    EXPECT_EQ(r.record.kind, QString::fromLatin1(c.kind));
    EXPECT_EQ(r.record.key, QString::fromLatin1(c.key));
    EXPECT_EQ(r.record.products.size(), c.products);
    EXPECT_EQ(r.record.icms.size(), c.icms);
    // Compared as text, so a number or code stored without its leading zeros would fail, as 5200
    // would against 00005200.
    EXPECT_EQ(r.record.headerValue(QStringLiteral("NF_NUM")).toString(), QString::fromLatin1(c.number));
    EXPECT_EQ(r.record.headerValue(QStringLiteral("NF_ACESSO")).toString(), QString::fromLatin1(c.access));
    EXPECT_EQ(r.record.headerValue(QStringLiteral("NF_EMISSAO")).toDate(), c.emission);
    // The record's header carries one value fewer than the list of header columns. A column added
    // to one and not to the other breaks this balance.
    EXPECT_EQ(r.record.header.size() + 1, NFeHeaderColumns().size());
    // Column 1 of a product row is the item number, counted from 1 in document order: row 0 holds
    // 1 and row 11 of the twelve-item sample holds 12. A CT-e has no product rows, so the loop
    // does not run for it.
    for (int i = 0; i < r.record.products.size(); ++i)
        EXPECT_EQ(r.record.products[i][1].toInt(), i + 1);
}

} // namespace

// Every document written for the tests as the import reads it: authorised NF-e of both versions,
// an NFC-e, CT-e of both versions and a CT-e OS are read; documents without their protocol and
// events are not.
TEST(NFeParse, Samples)
{
    // The parsed NF-e and NFC-e rows expect as many ICMS rows as products, while the CT-e rows
    // expect no products and one ICMS row. The kind is coarser than the model: an NFC-e is
    // reported as NFe and a CT-e OS as CTe. Documents without a protocol and events must give
    // NotRecognised, a different answer from Refused, which is for a document that is recognised
    // but holds something unacceptable.
    const SampleCase cases[] = {
        {"NFe400_Icms70_TwoItems.xml",
         false,
         Status::Parsed,
         "NFe",
         "35240345723174000110550010000082141405127331",
         2,
         2,
         "8214",
         "40512733",
         QDate(2024, 3, 15)},
        {"NFe400_ExemptIcms40_ThreeItems.xml",
         false,
         Status::Parsed,
         "NFe",
         "35240445723174000110550010000082401771204585",
         3,
         3,
         "8240",
         "77120458",
         QDate(2024, 4, 2)},
        {"NFe400_AddresseeByCpf_Icms00-20.xml",
         false,
         Status::Parsed,
         "NFe",
         "35240545723174000110550020000003151903172649",
         2,
         2,
         "315",
         "90317264",
         QDate(2024, 5, 20)},
        {"NFe400_Export_ForeignAddressee_Icms41.xml",
         false,
         Status::Parsed,
         "NFe",
         "41231130591457000189550030000100451314159266",
         2,
         2,
         "10045",
         "31415926",
         QDate(2023, 11, 8)},
        {"NFe400_SimplesNacional_Csosn101.xml",
         false,
         Status::Parsed,
         "NFe",
         "43240218236120000158550010000006111260119833",
         1,
         1,
         "611",
         "26011983",
         QDate(2024, 2, 27)},
        {"NFe400_TwelveItems_Icms00-20-40-70_Ipi.xml",
         false,
         Status::Parsed,
         "NFe",
         "35240645723174000110550010000083071118934857",
         12,
         12,
         "8307",
         "11893485",
         QDate(2024, 6, 18)},
        {"NFe310_Proc.xml",
         false,
         Status::Parsed,
         "NFe",
         "31170519377086000102550010000000521000052004",
         1,
         1,
         "52",
         "00005200",
         QDate(2017, 5, 11)},
        {"NFCe400_Icms60_Proc.xml",
         false,
         Status::Parsed,
         "NFe",
         "35240745723174000110650050000019031190300013",
         2,
         2,
         "1903",
         "19030001",
         QDate(2024, 7, 4)},
        {"CTe300_SimplesNacional_IcmsSN.xml",
         false,
         Status::Parsed,
         "CTe",
         "35240227865757000102570010000000031000000202",
         0,
         1,
         "3",
         "00000020",
         QDate(2024, 2, 7)},
        {"CTe300_SenderTakes_Icms00.xml",
         false,
         Status::Parsed,
         "CTe",
         "35240327865757000102570010000000411010000412",
         0,
         1,
         "41",
         "01000041",
         QDate(2024, 3, 16)},
        // Starts with a byte-order mark; cites the CT-e it follows in docAnt: the key is still its own.
        {"CTe400_OtherTaker_Icms90_WithByteOrderMark.xml",
         false,
         Status::Parsed,
         "CTe",
         "35240527865757000102570010000000771121942173",
         0,
         1,
         "77",
         "12194217",
         QDate(2024, 5, 9)},
        {"CTeOS300_Model67_PassengersOnHire.xml",
         false,
         Status::Parsed,
         "CTe",
         "35240727865757000102670000000000261309301447",
         0,
         1,
         "26",
         "30930144",
         QDate(2024, 7, 26)},
        // No protocol: not an authorised document.
        {"NFe400_WithoutProtocol.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"NFCe400_OfflineContingency_WithoutProtocol.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"CTe300_WithoutProtocol.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        // Events: correction letters, and a cancellation whose protocol has no document with it.
        {"NFe_CorrectionLetter_110110.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"CTe_CorrectionLetter_110110.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"NFe_StatusOfACancellation_110111.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
    };
    for (const SampleCase& c : cases)
        expectSample(c, fiscalFixture(QString::fromLatin1(c.file)));
}

// The same reading of the reference samples, which nobody here wrote.
TEST(RefDataNFeParse, Samples)
{
    REQUIRE_REFDATA();
    // One CT-e, cte300_toma0_remetente_icms00.xml, stands here twice: bare it is not recognised,
    // and wrapped with a protocol it parses as number 4. The pair shows that the protocol alone
    // makes the difference.
    const SampleCase cases[] = {
        {"nfe/nfe310_proc.xml",
         false,
         Status::Parsed,
         "NFe",
         "35170358716523000119550010000000301000000300",
         1,
         1,
         "30",
         "00000030",
         QDate(2017, 3, 15)},
        {"nfe/nfe400_proc_16itens_icms10_st.xml",
         false,
         Status::Parsed,
         "NFe",
         "35180834128745000152550010000476491552806942",
         16,
         16,
         "47649",
         "55280694",
         QDate(2018, 8, 17)},
        {"nfe/nfe400_proc_41itens_icms00-20-40-70_ipi.xml",
         false,
         Status::Parsed,
         "NFe",
         "35180834128745000152550010000476861118934859",
         41,
         41,
         "47686",
         "11893485",
         QDate(2018, 8, 17)},
        {"nfe/nfe400_proc_6itens_destCPF.xml",
         false,
         Status::Parsed,
         "NFe",
         "35180834128745000152550010000474281920007498",
         6,
         6,
         "47428",
         "92000749",
         QDate(2018, 8, 7)},
        {"nfe/nfe400_proc_destCPF_es.xml",
         false,
         Status::Parsed,
         "NFe",
         "32191107670813000825550010059062251133037938",
         1,
         1,
         "5906225",
         "13303793",
         QDate(2019, 11, 20)},
        {"nfe/nfe400_proc_destCPF_icms00-20.xml",
         false,
         Status::Parsed,
         "NFe",
         "42211275277525000178550030000276771368212013",
         4,
         4,
         "27677",
         "36821201",
         QDate(2021, 12, 15)},
        {"nfe/nfe400_proc_exportacao_icms41.xml",
         false,
         Status::Parsed,
         "NFe",
         "42220575277525000178550030000292481295366801",
         2,
         2,
         "29248",
         "29536680",
         QDate(2022, 5, 27)},
        {"nfe/nfe400_proc_exportacao_idEstrangeiro.xml",
         false,
         Status::Parsed,
         "NFe",
         "42210775277525000178550030000266631762885493",
         3,
         3,
         "26663",
         "76288549",
         QDate(2021, 7, 22)},
        {"nfe/nfe400_proc_icms40_3itens.xml",
         false,
         Status::Parsed,
         "NFe",
         "26180875335849000115550010000016871192213331",
         3,
         3,
         "1687",
         "19221333",
         QDate(2018, 8, 16)},
        {"nfe/nfe400_proc_icms70.xml",
         false,
         Status::Parsed,
         "NFe",
         "35180834128745000152550010000476051695511860",
         4,
         4,
         "47605",
         "69551186",
         QDate(2018, 8, 15)},
        {"nfe/nfe400_proc_simples_csosn101.xml",
         false,
         Status::Parsed,
         "NFe",
         "41170706117473000150550010000463202612756525",
         1,
         1,
         "46320",
         "61275652",
         QDate(2017, 7, 12)},
        {"nfe/nfe400_proc_simples_csosn202.xml",
         false,
         Status::Parsed,
         "NFe",
         "43180906929383000163550010000000261000010301",
         1,
         1,
         "26",
         "00001030",
         QDate(2018, 9, 25)},
        // No protocol: not an authorised document.
        {"nfe/nfe400_simples_csosn101_ipi_semprot.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"nfe/nfe310_destCPF_semassinatura.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"nfce/nfce400_csosn500_4itens.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"nfce/nfce400_icms60_qrcode.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"cte/cte300_toma0_remetente_icms00.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        // Events: a correction letter, and a cancellation whose protocol has no document with it.
        {"events/nfe_evento_cce_110110.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"events/cte_evento_cce_110110.xml", false, Status::NotRecognised, "", "", 0, 0, "", "", {}},
        {"events/nfe_retConsSitNFe_procEventoNFe_cancelamento_110111.xml",
         false,
         Status::NotRecognised,
         "",
         "",
         0,
         0,
         "",
         "",
         {}},
        {"cte/cte300_toma0_remetente_icms00.xml",
         true,
         Status::Parsed,
         "CTe",
         "43120178408960000182570010000000041000000047",
         0,
         1,
         "4",
         "00000004",
         QDate(2012, 1, 6)},
        {"cte/cte300_toma0_simples_icmssn.xml",
         true,
         Status::Parsed,
         "CTe",
         "51160624686092000173570010000000031000000020",
         0,
         1,
         "3",
         "00000002",
         QDate(2016, 6, 7)},
        // Starts with a byte-order mark.
        {"cte/cte300_multimodal_toma3_destinatario.xml",
         true,
         Status::Parsed,
         "CTe",
         "35190611111111111111570040000222221000222222",
         0,
         1,
         "22222",
         "00022222",
         QDate(2019, 6, 14)},
        // Cites earlier CT-e in docAnt: the key is still its own.
        {"cte/cte400_toma4_outros_icms90.xml",
         true,
         Status::Parsed,
         "CTe",
         "35240118760500000000570010000000011121942170",
         0,
         1,
         "1",
         "12194217",
         QDate(2024, 1, 12)},
        {"cte/cteos300_modelo67.xml",
         true,
         Status::Parsed,
         "CTe",
         "35170799999999999999670000000000261309301440",
         0,
         1,
         "26",
         "30930144",
         QDate(2017, 7, 26)},
    };
    for (const SampleCase& c : cases)
        expectSample(c, xmlSample(QString::fromLatin1(c.file)));
}

// The CT-e header and its one ICMS line come from vPrest and imp; the NF-e's from its ICMSTot.
TEST(NFeParse, CteValuesAndNfeTotals)
{
    const NFeParseResult other =
        parseBytes(fiscalFixture(QStringLiteral("CTe400_OtherTaker_Icms90_WithByteOrderMark.xml")));
    // A reference into the result above, which has to stay alive as long as this name is used.
    const NFeRecord& m = other.record;
    // Amounts are given in cents: 1180775 is 11,807.75. For this CT-e the ICMS base, the total and
    // the document total are the same amount, so the three header columns must agree.
    EXPECT_EQ(moneyOf(m.headerValue(QStringLiteral("NF_ICMS_BAS"))), Currency::fromCents(1180775));
    EXPECT_EQ(moneyOf(m.headerValue(QStringLiteral("NF_TOTAL"))), Currency::fromCents(1180775));
    EXPECT_EQ(moneyOf(m.headerValue(QStringLiteral("NF_TOT_NF"))), Currency::fromCents(1180775));
    EXPECT_EQ(moneyOf(m.headerValue(QStringLiteral("NF_TOT_TRIB"))), Currency::fromCents(191876));
    // A CT-e has a single CFOP for the whole document, so it goes in the header; the twelve-item
    // NF-e below leaves the same column empty.
    EXPECT_EQ(m.headerValue(QStringLiteral("NF_CFOP")).toString(), QStringLiteral("6353"));
    // Stops the test when the row is absent, since the lines below index it directly.
    ASSERT_EQ(m.icms.size(), 1);
    EXPECT_EQ(m.icms[0][1].toInt(), 1);
    // Qt treats a null string and an empty one as equal, so this holds whether the column is null
    // or an empty text.
    EXPECT_EQ(m.icms[0][2].toString(), QString());
    // An ICMS 90 group, not the Simples one: no CST.
    EXPECT_EQ(m.icms[0][3].toString(), QString());
    // The single ICMS row repeats the header's figures: column 4 is the base, 11,807.75, and
    // column 6 the tax, 1,918.76.
    EXPECT_EQ(moneyOf(m.icms[0][4]), Currency::fromCents(1180775));
    EXPECT_EQ(moneyOf(m.icms[0][6]), Currency::fromCents(191876));

    const NFeParseResult simples = parseBytes(fiscalFixture(QStringLiteral("CTe300_SimplesNacional_IcmsSN.xml")));
    ASSERT_EQ(simples.record.icms.size(), 1);
    // Column 3 is the CST. The Simples group is the CT-e case that fills it, unlike the ICMS 90
    // group above.
    EXPECT_EQ(simples.record.icms[0][3].toString(), QStringLiteral("90"));
    // No tax amount is expected for the Simples CT-e, so the header must equal a default Currency.
    EXPECT_EQ(moneyOf(simples.record.headerValue(QStringLiteral("NF_TOT_TRIB"))), Currency());

    const NFeParseResult big = parseBytes(fiscalFixture(QStringLiteral("NFe400_TwelveItems_Icms00-20-40-70_Ipi.xml")));
    const NFeRecord& b = big.record;
    EXPECT_EQ(b.headerValue(QStringLiteral("NF_CFOP")).toString(), QString());
    // The header's totals and the item rows are read from different parts of the XML. Adding up
    // the twelve rows and comparing them with the header therefore catches a lost item, a swapped
    // column or a misread amount in either part.
    EXPECT_EQ(sumOfColumn(b.products, 8), moneyOf(b.headerValue(QStringLiteral("NF_TOTAL"))));
    EXPECT_EQ(sumOfColumn(b.icms, 6), moneyOf(b.headerValue(QStringLiteral("NF_ICMS_VAL"))));
    EXPECT_EQ(sumOfColumn(b.icms, 4), moneyOf(b.headerValue(QStringLiteral("NF_ICMS_BAS"))));
    EXPECT_EQ(moneyOf(b.headerValue(QStringLiteral("NF_TOT_NF"))), Currency::fromCents(567495));

    // The Simples Nacional item's group has a CSOSN and no CST; the item keeps its ICMS row.
    const NFeParseResult sn = parseBytes(fiscalFixture(QStringLiteral("NFe400_SimplesNacional_Csosn101.xml")));
    ASSERT_EQ(sn.record.icms.size(), 1);
    // Column 2 is filled for an NF-e item, while the CT-e row checked earlier leaves it empty.
    EXPECT_EQ(sn.record.icms[0][2].toString(), QStringLiteral("0"));
    EXPECT_EQ(sn.record.icms[0][3].toString(), QString());
    EXPECT_EQ(sn.record.headerValue(QStringLiteral("NF_CRT")).toString(), QStringLiteral("1"));
}

// What the reader refuses before anything is read from a file that comes from outside.
TEST(XmlReader, LoadsOnlySafeWellFormedFiles)
{
    QTemporaryDir dir;
    // A real file with a known word in it. If the external entity case below were expanded, that
    // word would turn up in the text of the element.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "SECRET");
    using R = XmlDocument::LoadResult;
    // A named input and the load result it must give; the name labels failures.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        R result;
    };
    // The Latin-1 case loads because its declared encoding is honoured; a lone E7 byte would be
    // invalid as UTF-8. A DOCTYPE is refused even when its entity is harmless and internal. In the
    // slice case, 3 bytes of tag and 1,048,572 of filler come to 1,048,575, so the two-byte
    // character has its first byte at the very end of the first megabyte and its second at the
    // start of the next. The size case passes the limit by the 7 bytes of its tags, and the two
    // depth cases stand on either side of MaxDepth.
    const Case cases[] = {
        {"plain", "<a><b>1</b></a>", R::Loaded},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>", R::Loaded},
        {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7</a>", R::Loaded},
        {"truncated", "<a><b>1</b>", R::NotWellFormed},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>", R::NotWellFormed},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() + "\">]><a>&x;</a>",
         R::Doctype},
        {"internal entity", "<!DOCTYPE a [<!ENTITY x \"yyyy\">]><a>&x;</a>", R::Doctype},
        {"undeclared entity", "<a>&x;</a>", R::NotWellFormed},
        {"empty", "", R::NotWellFormed},
        {"cut sequence at the end", "<a>x</a>\xC3", R::NotWellFormed},
        // A two-byte character across the first megabyte's end, where the check cuts its slices.
        {"character across a slice", "<a>" + QByteArray((1 << 20) - 4, 'x') + "\xC3\xA7</a>", R::Loaded},
        {"larger than any document", "<a>" + QByteArray(XmlDocument::MaxFileBytes, 'x') + "</a>", R::TooLarge},
        {"as deep as any document may nest",
         QByteArray("<a>").repeated(XmlDocument::MaxDepth) + QByteArray("</a>").repeated(XmlDocument::MaxDepth),
         R::Loaded},
        {"deeper than any document",
         QByteArray("<a>").repeated(XmlDocument::MaxDepth + 1) + QByteArray("</a>").repeated(XmlDocument::MaxDepth + 1),
         R::TooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so nothing loaded earlier can affect the result.
        XmlDocument doc;
        EXPECT_EQ(doc.loadData(c.bytes), c.result);
        // A document is active exactly when its load succeeded; a refused one must not stay half
        // loaded.
        EXPECT_EQ(doc.isActive(), c.result == R::Loaded);
        // Also asked of documents that failed to load, so a lookup has to be callable on an
        // inactive document.
        EXPECT_FALSE(doc.firstText(QStringLiteral("a")).contains(QStringLiteral("SECRET")));
    }
    XmlDocument none;
    // A path that does not exist and a path that is a folder give the same answer, distinct from
    // the results for bad content.
    EXPECT_EQ(none.load(dir.filePath(QStringLiteral("missing.xml"))), R::Unreadable);
    EXPECT_EQ(none.load(dir.path()), R::Unreadable);
}

// Elements by exact name in document order; the text is the first child's value.
TEST(XmlReader, ElementsAndText)
{
    XmlDocument doc;
    // Each piece tests one rule: the same name at two depths, an element whose first child is
    // another element, a name differing in case, an empty element, a prefixed name and an escaped
    // character.
    ASSERT_EQ(doc.loadData("<r xmlns=\"urn:x\"><n>1</n><g><n>2</n><n><i>3</i>tail</n></g><N>4</N><n/>"
                           "<p:n xmlns:p=\"urn:p\">5</p:n><n>a &amp; b</n></r>"),
              XmlDocument::LoadResult::Loaded);
    QStringList texts;
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("n")))
        texts.append(e.text());
    // Five matches: N differs in case and p:n in its prefix, so neither counts as n. The third
    // text is empty because its first child is the element i, and the "tail" after it is not
    // looked at. The fourth is empty because the element has no children.
    EXPECT_EQ(texts,
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QStringLiteral("a & b")}));
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("p:n")).size(), 1);
    EXPECT_EQ(doc.firstText(QStringLiteral("N")), QStringLiteral("4"));
    EXPECT_FALSE(doc.elementsByTagName(QStringLiteral("n"))[3].hasChildNodes());
    // The second argument names an enclosing element, which limits the search to what lies inside
    // it; the n elements directly under r are left out.
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("n"), QStringLiteral("g")).size(), 2);
    // The enclosing element may be further up than the parent: i sits in an n, which sits in g.
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("i"), QStringLiteral("g")).size(), 1);
    // The order of the arguments matters: this asks for a g inside an n, and there is none.
    EXPECT_TRUE(doc.elementsByTagName(QStringLiteral("g"), QStringLiteral("n")).isEmpty());
    EXPECT_TRUE(doc.elementsByTagName(QStringLiteral("n"), QStringLiteral("absent")).isEmpty());
    const XmlDocument::Element root = doc.elementsByTagName(QStringLiteral("r")).first();
    QStringList names;
    // Direct children alone, in document order. The two n elements inside g do not appear here.
    for (const XmlDocument::Element& e : root.children())
        names.append(e.name());
    EXPECT_EQ(names,
              (QStringList {QStringLiteral("n"),
                            QStringLiteral("g"),
                            QStringLiteral("N"),
                            QStringLiteral("n"),
                            QStringLiteral("p:n"),
                            QStringLiteral("n")}));
    EXPECT_EQ(root.child(QStringLiteral("g")).children().size(), 2);
    // With several children of the same name, child gives the first one.
    EXPECT_EQ(root.child(QStringLiteral("g")).child(QStringLiteral("n")).text(), QStringLiteral("2"));
    // Unlike elementsByTagName, child does not go down the tree: i is two levels further down, so
    // the result is an invalid element and not an error.
    EXPECT_FALSE(root.child(QStringLiteral("i")).isValid());
    // Namespace declarations are read like ordinary attributes, on the element that writes them.
    EXPECT_EQ(root.attribute(QStringLiteral("xmlns")), QStringLiteral("urn:x"));
    EXPECT_EQ(root.child(QStringLiteral("p:n")).attribute(QStringLiteral("xmlns:p")), QStringLiteral("urn:p"));
    // An attribute is not inherited: N lies in the scope of the root's xmlns but does not write
    // one itself.
    EXPECT_TRUE(root.child(QStringLiteral("N")).attribute(QStringLiteral("xmlns")).isEmpty());
    // Once cleared, a document answers lookups with an empty list. The root element taken from it
    // above is not used again.
    doc.clear();
    EXPECT_FALSE(doc.isActive());
    EXPECT_TRUE(doc.elementsByTagName(QStringLiteral("n")).isEmpty());
}

// decimalFor takes a text, the total number of digits a column holds and how many of them are
// decimals. It gives a value rounded to that scale, or nothing when the text is not a plain
// decimal or does not fit.
TEST(FiscalValues, DecimalsThatFitTheirColumn)
{
    struct Case
    {
        const char* text;
        int precision;
        int scale;
        bool accepted;
        std::int64_t raw; // ten-thousandths
    };
    // Extra decimals are rounded, not refused: 1.005 at scale 2 becomes 1.01, raw 10100. The fit
    // is judged after rounding: 9999999999.995 would become 10000000000.00, whose 11 whole digits
    // exceed the 10 that precision 12 and scale 2 leave. At scale 4 just 8 whole digits remain, so
    // 123456789 is refused. Text that merely starts with a number is refused as a whole, as are an
    // exponent, a plus sign, a leading space, a lone point and an empty text, which is not taken
    // as zero.
    const Case cases[] = {
        {"1234567890.12", 12, 2, true, 12345678901200},
        {"-5.5", 12, 2, true, -55000},
        {"0001.5", 12, 2, true, 15000},
        {"1.005", 12, 2, true, 10100},
        {"10.1234567890", 12, 2, true, 101200},
        {"12.34567", 12, 4, true, 123457},
        {"9999999999.995", 12, 2, false, 0},
        {"12345678901", 12, 2, false, 0},
        {"123456789", 12, 4, false, 0},
        {"12345678901234567890", 12, 2, false, 0},
        {"1.00); DELETE FROM CTBNF; --", 12, 2, false, 0},
        {"abc", 12, 2, false, 0},
        {"1e5", 12, 2, false, 0},
        {"1.2.3", 12, 2, false, 0},
        {".", 12, 2, false, 0},
        {"", 12, 2, false, 0},
        {"+1", 12, 2, false, 0},
        {" 1", 12, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QVariant> v = decimalFor(QString::fromLatin1(c.text), c.precision, c.scale);
        // Has to come before the value is dereferenced, since a refused text leaves the optional
        // empty. Being an ASSERT in the test body, a mismatch also ends the remaining cases.
        ASSERT_EQ(v.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(moneyOf(*v).raw(), c.raw);
        }
    }
}

TEST(FiscalValues, ConvertNFeValueAndDates)
{
    // The letter picks the conversion: D gives day/month/year, V drops the thousands commas, and S
    // leaves the text as it is. The date is taken as written, without moving it by its offset:
    // 23:59 at -03:00 is already 11 May in UTC, yet the result is 10 May.
    EXPECT_EQ(ConvertNFeValue(QStringLiteral("D"), QStringLiteral("2019-05-10T23:59:00-03:00")),
              QStringLiteral("10/05/2019"));
    EXPECT_EQ(ConvertNFeValue(QStringLiteral("V"), QStringLiteral("1,234,567.89")), QStringLiteral("1234567.89"));
    EXPECT_EQ(ConvertNFeValue(QStringLiteral("S"), QStringLiteral("1,2")), QStringLiteral("1,2"));
    EXPECT_EQ(xmlDate(QStringLiteral("2019-05-10T23:59:00-03:00")), QDate(2019, 5, 10));
    // Bad input gives an invalid QDate and is not adjusted: 30 February does not roll over into
    // March, a month of one digit is not accepted, and an empty text is no date.
    EXPECT_FALSE(xmlDate(QStringLiteral("2019-02-30T00:00:00")).isValid());
    EXPECT_FALSE(xmlDate(QStringLiteral("2019-5-10")).isValid());
    EXPECT_FALSE(xmlDate(QString()).isValid());
    // Hours and minutes as written, with the seconds and the offset dropped.
    EXPECT_EQ(xmlTime(QStringLiteral("2026-07-06T08:05:00-03:00")), QStringLiteral("08:05"));
}

// A file nested as deep as the reader takes, with a key at every level inside the protocol: every
// key is found, and the file is refused for what it is (no identification to go with the key). One
// nested 200,000 elements deep is refused as soon as the reader passes the limit, with the line.
TEST(XmlReader, DeepNestingIsReadUpToTheLimitAndRefusedBeyond)
{
    // nfeProc, protNFe and a chNFe around the nested elements.
    const int deepest = XmlDocument::MaxDepth - 3;
    // The same document takes all the loads below, so a refused load must also drop what an
    // earlier one had left in it.
    XmlDocument doc;
    ASSERT_EQ(doc.loadData(deeplyNestedNFe(deepest)), XmlDocument::LoadResult::Loaded)
        << doc.errorString().toStdString();
    const NFeParseResult result = ParseNFeDocument(doc);
    EXPECT_EQ(result.status, Status::Refused);
    // The key is filled in even though the document is refused.
    EXPECT_EQ(result.record.key, QStringLiteral("35180834128745000152550010000476051695511860"));
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("chNFe"), QStringLiteral("protNFe")).size(), deepest);
    // One fewer than the depth, because the outermost a has no other a around it.
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("a"), QStringLiteral("a")).size(), deepest - 1);

    // One level more than the load that succeeded, which fixes the limit exactly.
    EXPECT_EQ(doc.loadData(deeplyNestedNFe(deepest + 1)), XmlDocument::LoadResult::TooDeep);
    EXPECT_EQ(doc.loadData(deeplyNestedNFe(200000)), XmlDocument::LoadResult::TooDeep);
    EXPECT_FALSE(doc.isActive());
    // The message belongs to the latest load. The line is 1 because the limit is passed before the
    // first line break.
    EXPECT_EQ(doc.errorString(), QStringLiteral("line 1: nested deeper than %1 elements").arg(XmlDocument::MaxDepth));
}

// A file larger than any real document is refused from its size, before it is read.
TEST(XmlReader, FileLargerThanTheLimitIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    // 25 MiB of filler, more than MaxFileBytes allows.
    writeFile(path, "<a>" + QByteArray(25 * 1024 * 1024, 'x') + "</a>");
    XmlDocument doc;
    EXPECT_EQ(doc.load(path), XmlDocument::LoadResult::TooLarge);
    EXPECT_FALSE(doc.isActive());
    const QString limit = dir.filePath(QStringLiteral("limit.xml"));
    // The tags take 3 and 4 bytes, so 7 fewer bytes of filler make the file exactly MaxFileBytes
    // long. The limit itself is still accepted.
    writeFile(limit, "<a>" + QByteArray(XmlDocument::MaxFileBytes - 7, 'x') + "</a>");
    EXPECT_EQ(doc.load(limit), XmlDocument::LoadResult::Loaded);
    // The text must come back whole; the filler is ASCII, so characters and bytes are equal in
    // number.
    EXPECT_EQ(doc.firstText(QStringLiteral("a")).size(), XmlDocument::MaxFileBytes - 7);
}

// Keys, CNPJ, CPF, codes and amounts take ASCII digits only: the digits of other scripts pass
// QChar::isDigit but no key or code holds them.
TEST(NFeParse, DigitsOfOtherScriptsAreRefused)
{
    // The values used below agree with this key: state 35, CNPJ 34128745000152, number 47605 and
    // code 69551186. The parser does not insist on that for the CNPJ, as the alphanumeric one
    // below parses beside the same key.
    const QString key = QStringLiteral("35180834128745000152550010000476051695511860");
    // Rewrites ASCII digits in another script by their distance from that script's zero: with
    // U+0660 as zero, 7 becomes U+0667. Other characters stay, so the decimal point of the total
    // is kept and its digits are the sole change.
    auto script = [](const QString& ascii, char16_t zero) {
        QString out = ascii;
        for (QChar& c : out) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = QChar(char16_t(zero + (c.unicode() - u'0')));
        }
        return out;
    };
    const char16_t ArabicIndic = u'\u0660';
    const char16_t FullWidth = u'\uFF10';
    // Builds a small authorised NF-e around six values. The key goes in twice, as the Id and as
    // the protocol's chNFe, so changing it changes both. CNPJ and CPF are both present so that
    // each can be altered on its own.
    auto document = [&](const QString& k,
                        const QString& cnpj,
                        const QString& cpf,
                        const QString& number,
                        const QString& code,
                        const QString& total) {
        // The values are put in by a single arg call, which does not look for place markers inside
        // text already inserted. Encoding as UTF-8 keeps the file well formed with any script, so
        // a refusal comes from the parser and not from the loader.
        return QStringLiteral("<nfeProc><NFe><infNFe Id=\"NFe%1\"><ide><cUF>35</cUF><cNF>%5</cNF><nNF>%4</nNF>"
                              "<dhEmi>2018-08-17T10:00:00-03:00</dhEmi></ide><emit><CNPJ>%2</CNPJ><CPF>%3</CPF>"
                              "</emit><total><ICMSTot><vNF>%6</vNF></ICMSTot></total></infNFe></NFe><protNFe>"
                              "<infProt><chNFe>%1</chNFe></infProt></protNFe></nfeProc>")
            .arg(k, cnpj, cpf, number, code, total)
            .toUtf8();
    };
    const QString cnpj = QStringLiteral("34128745000152");
    const QString cpf = QStringLiteral("12345678909");
    const QString number = QStringLiteral("47605");
    const QString code = QStringLiteral("69551186");
    const QString total = QStringLiteral("100.00");
    {
        // Shows that the template parses with plain digits. Without this, the refusals below could
        // be due to something else in it.
        const NFeParseResult plain = parseBytes(document(key, cnpj, cpf, number, code, total));
        ASSERT_EQ(plain.status, Status::Parsed) << plain.refusedElement.toStdString();
        EXPECT_EQ(plain.record.headerValue(QStringLiteral("NF_CNPJ")).toString(), cnpj);
    }
    // An alphanumeric CNPJ keeps its upper-case ASCII letters.
    EXPECT_EQ(parseBytes(document(key, QStringLiteral("12ABC34501DE35"), cpf, number, code, total)).status,
              Status::Parsed);
    // A key in other digits gives NotRecognised, not Refused: without a usable key the file does
    // not count as an authorised document at all.
    for (const char16_t zero : {ArabicIndic, FullWidth}) {
        // Prints the script's zero as a number, 1632 for U+0660 or 65296 for U+FF10.
        SCOPED_TRACE(int(zero));
        EXPECT_EQ(parseBytes(document(script(key, zero), cnpj, cpf, number, code, total)).status,
                  Status::NotRecognised);
        struct Case
        {
            QByteArray bytes;
            // The name of the element the parser must blame.
            const char* refused;
        };
        // Each case rewrites one value and leaves the other five in ASCII, so the element named in
        // the result has to be that one.
        const Case cases[] = {
            {document(key, script(cnpj, zero), cpf, number, code, total), "CNPJ"},
            {document(key, cnpj, script(cpf, zero), number, code, total), "CPF"},
            {document(key, cnpj, cpf, script(number, zero), code, total), "nNF"},
            {document(key, cnpj, cpf, number, script(code, zero), total), "cNF"},
            {document(key, cnpj, cpf, number, code, script(total, zero)), "vNF"},
        };
        for (const Case& c : cases) {
            const NFeParseResult r = parseBytes(c.bytes);
            EXPECT_EQ(r.status, Status::Refused) << c.refused;
            EXPECT_EQ(r.refusedElement, QString::fromLatin1(c.refused));
        }
    }
}
