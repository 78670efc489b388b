/*
 * Compares the record lines of the EFD register blocks with literal text, from the rule that picks
 * an amount to the joined line. Two helpers build an ordinary bought document and an ordinary sold
 * one, and a test then changes the fields its case is about. The document goes through the rule
 * functions first (rate difference, ICMS of an exit, CFOP translation), and their results are
 * handed to the record builders along with it. SpedRecord joins the fields between pipes, so an
 * expected line also fixes how many fields a record has, empty ones included. The tests share no
 * state and can run in any order.
 */
#include "statutory/EfdBlocks.h"

#include <gtest/gtest.h>

#include <optional>

using namespace statutory;

namespace {

Currency money(const char* text)
{
    Currency c;
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A literal that does
    // not parse therefore fails the test but lets it run on; the printed text names the literal.
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), c)) << text;
    return c;
}

// A bought document that needs no further change to be valid for block C. The key is not set here,
// so a test about keys sets its own, and the single date fills both date fields of C100 and D100.
EfdEntry entry(const char* state, const char* rate, const char* value, bool cancelled = false)
{
    EfdEntry e;
    e.date = QDate(2024, 3, 12);
    e.model = QStringLiteral("01");
    e.series = QStringLiteral("1");
    e.number = QStringLiteral("101");
    e.supplier = QStringLiteral("A-0001");
    e.state = QString::fromLatin1(state);
    e.value = money(value);
    e.cfop = QStringLiteral("2102");
    e.rate = money(rate);
    e.cancelled = cancelled;
    return e;
}

// Value and base are separate arguments so that a case can reduce the base. The ICMS is not filled
// in: the C builders take it as an argument, while the D builders get the document alone, so a
// test of those sets e.icms itself.
EfdExit exitOf(const char* value, const char* base, const char* rate)
{
    EfdExit e;
    e.date = QDate(2024, 3, 8);
    e.model = QStringLiteral("55");
    e.series = QStringLiteral("1");
    e.number = QStringLiteral("501");
    e.client = QStringLiteral("C-0001");
    e.value = money(value);
    e.cfop = QStringLiteral("5102");
    e.base = money(base);
    e.rate = money(rate);
    return e;
}

} // namespace

TEST(EfdRecords, RateDifferenceOfEntriesFromOtherStates)
{
    struct Case
    {
        const char* name;
        EfdEntry entry;
        // An empty adjustment means that no difference is due; otherwise the two texts are parsed
        // when the comparison is made.
        std::optional<std::pair<const char*, const char*>> adjustment; // rate, amount
    };
    // The rate owed is 18 less the rate of the entry, and the amount is the value times that rate:
    // 500.00 at 12% leaves 8%, or 40. For 333.33 at 12.5% the product is 24.99975, which rounds up
    // to 24.9998. The later rows each break one condition: a rate above zero and below 18, another
    // state, a value, and a document not cancelled.
    const Case cases[] = {
        {"12% from SP", entry("SP", "12", "500.00"), {{"8", "40"}}},
        {"7% from SP", entry("SP", "7", "250.00"), {{"13", "32.5"}}},
        {"amount kept to four decimals", entry("MG", "12.5", "333.33"), {{"7.5", "24.9998"}}},
        {"17.99%: still below 18", entry("SP", "17.99", "100.00"), {{"2.01", "2.01"}}},
        {"18%", entry("SP", "18", "500.00"), std::nullopt},
        {"above 18%", entry("SP", "25", "500.00"), std::nullopt},
        {"no rate", entry("SP", "0", "500.00"), std::nullopt},
        {"the company's own state", entry("RJ", "12", "500.00"), std::nullopt},
        {"no value", entry("SP", "12", "0"), std::nullopt},
        {"cancelled", entry("SP", "12", "500.00", true), std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::optional<EfdRateDifference> d = EfdRateDifferenceOf(k.entry, QStringLiteral("RJ"));
        // ASSERT leaves the test on a mismatch, so when d holds a value below, k.adjustment holds
        // one too and may be dereferenced.
        ASSERT_EQ(d.has_value(), k.adjustment.has_value());
        if (d) {
            // The extra parentheses keep the commas of the braced value from being read as
            // separators of macro arguments.
            EXPECT_EQ(*d, (EfdRateDifference {money(k.adjustment->first), money(k.adjustment->second)}));
        }
    }
    const EfdEntry e = entry("SP", "12", "500.00");
    // The optional is dereferenced unchecked because the first row of the table has the same
    // entry. The item code 99999999999 is the one that record 0200 declares and C170 repeats.
    EXPECT_EQ(EfdRecordC197(e, *EfdRateDifferenceOf(e, QStringLiteral("RJ"))),
              (QStringList {QStringLiteral("C197"),
                            QStringLiteral("RJ70000002"),
                            QStringLiteral("DIFERENCIAL DE ALIQUOTA"),
                            QStringLiteral("99999999999"),
                            QStringLiteral("500,00"),
                            QStringLiteral("8,00"),
                            QStringLiteral("40,00"),
                            QStringLiteral("0,00")}));
    // The "1" is the observation code that record 0460 declares, so the two have to stay equal.
    EXPECT_EQ(EfdRecordC195(), (QStringList {QStringLiteral("C195"), QStringLiteral("1"), QString()}));
}

TEST(EfdRecords, ExitIcmsIsRoundedToFourDecimalsThenCutToCents)
{
    // The order of rounding and cutting matters for a product just below a cent: 1.99996 rounds to
    // 2.0000 and stays 2.00, but cut at once it would be 1.99. A negative base gives zero, not a
    // negative tax.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"100.00", "17.5", "17.50"},
        {"10.01", "17", "1.70"},  // 1.7017
        {"99.99", "18", "17.99"}, // 17.9982: cut, not rounded
        {"0.05", "12", "0"},      // 0.006
        {"33.33", "0.0003", "0"}, // 0.0000999 rounds to 0.0001, still no cent
        {"100.00", "0", "0"},
        {"0", "18", "0"},
        {"-100.00", "18", "0"},
    };
    for (const auto& [base, rate, icms] : cases)
        EXPECT_EQ(EfdExitIcms(money(base), money(rate)), money(icms)) << base << " x " << rate;
}

TEST(EfdRecords, DocumentNumbersAreDigitsOnly)
{
    // A stored number of exactly ten characters loses its first one before the other characters
    // are filtered, and dots count as characters: "1.234.5678" becomes ".234.5678" and then
    // "2345678". Eleven digits do not lose the first; they are cut after the ninth. Leading zeros
    // that survive are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"0123456789", "123456789"}, // ten characters: the first one goes
        {" 501 ", "501"},
        {"12.345", "12345"}, // the dots of either book go: the field is numeric
        {"1.234.5678", "2345678"},
        {"1.23456789", "23456789"},
        {"NF-77/A", "77"},
        {"12345678901", "123456789"}, // at most nine digits
        {"S/N", ""},                  // no digit: the run lists the document
        {"", ""},
    };
    for (const auto& [stored, written] : cases)
        EXPECT_EQ(EfdDocumentNumber(QString::fromLatin1(stored)), QString::fromLatin1(written)) << stored;
    EXPECT_EQ(EfdSituationCode(true), QStringLiteral("02"));
    EXPECT_EQ(EfdSituationCode(false), QStringLiteral("00"));
}

TEST(EfdRecords, EachModelGoesToItsRegisterAndOnlySomeHaveAKey)
{
    // The key does not follow from the register: 63 goes to D like 57 and 67 but has none. A model
    // outside both lists, or an empty one, gets no register and no key.
    const std::tuple<const char*, EfdRegister, bool> cases[] = {
        {"01", EfdRegister::C, false},  {"1B", EfdRegister::C, false},    {"04", EfdRegister::C, false},
        {"55", EfdRegister::C, true},   {"65", EfdRegister::C, true},     {"07", EfdRegister::D, false},
        {"08", EfdRegister::D, false},  {"8B", EfdRegister::D, false},    {"09", EfdRegister::D, false},
        {"10", EfdRegister::D, false},  {"11", EfdRegister::D, false},    {"26", EfdRegister::D, false},
        {"27", EfdRegister::D, false},  {"57", EfdRegister::D, true},     {"63", EfdRegister::D, false},
        {"67", EfdRegister::D, true},   {"06", EfdRegister::None, false}, {"2D", EfdRegister::None, false},
        {"", EfdRegister::None, false},
    };
    for (const auto& [model, reg, key] : cases) {
        EXPECT_EQ(EfdRegisterOf(QString::fromLatin1(model)), reg) << model;
        EXPECT_EQ(EfdModelHasKey(QString::fromLatin1(model)), key) << model;
    }
}

TEST(EfdRecords, EntryLinesDescribeTheWholeDocument)
{
    EfdEntry e = entry("SP", "12", "500.00");
    // Ten characters with a dot: the first zero goes, then the dot, which leaves 00001234 in the
    // line.
    e.number = QStringLiteral("0000012.34");
    const QString cfop = TranslateCfop({QStringLiteral("2102 1102")}, e.cfop);
    EXPECT_EQ(
        SpedRecord(EfdRecordC100(e)),
        QStringLiteral("|C100|0|1|A-0001|01|00|1|00001234||12032024|12032024|500,00|0|0,0|0,0|500,00|0|0,0|0,0|0,0|0,0|"
                       "0,0|0,0|0,0|0,0|0,0|0,0|0,0|0,0|"));
    // C170 names two CFOPs: the translated one, 1102, as the CFOP of the line, and the stored one,
    // 2102, as the nature of the operation.
    EXPECT_EQ(SpedRecord(EfdRecordC170(e, cfop, e.cfop)),
              QStringLiteral("|C170|1|99999999999||1,00000|U|500,00|0,00|0|000|1102|2102|0,00|0,00|0,00|0,00|0,00|0,"
                             "00||||0,00|0,00|0,00|||||||||||||||"));
    // A CFOP the register lacks has no 0400: the line names no nature.
    EXPECT_EQ(EfdRecordC170(e, cfop, QString()).value(11), QString());
    // QStringList::value gives an empty text for an index past the end, so the check above would
    // also pass on a shortened record. The size proves that the field is emptied and not dropped.
    EXPECT_EQ(EfdRecordC170(e, cfop, QString()).size(), 38);
    // The entry has a rate of 12, yet rate, base and ICMS are written as zero: only the value of
    // the document reaches the line.
    EXPECT_EQ(SpedRecord(EfdRecordC190(e, cfop)),
              QStringLiteral("|C190|000|1102|0,00|500,00|0,00|0,00|0,00|0,00|0,00|0,00||"));
}

TEST(EfdRecords, ExitLinesCarryTheIcmsBase)
{
    struct Case
    {
        const char* name;
        EfdExit exit;
        const char* c100;
        const char* c190;
    };
    // Six characters, so only the dot goes and 12345 is written.
    EfdExit dotted = exitOf("100.00", "100.00", "17.5");
    dotted.number = QStringLiteral("12.345");
    const Case cases[] = {
        // The base is S_BDC, so base x rate is the ICMS also when the base is reduced.
        {"reduced base",
         exitOf("150.00", "100.00", "17.5"),
         "|C100|1|0|C-0001|55|00|1|501||08032024|08032024|150,00|0|0,0|0,0|150,00|0|0,0|0,0|0,0|100,00|17,50|0,0|0,0|"
         "0,0|0,0|0,0|0,0|0,0|",
         "|C190|020|5102|17,50|150,00|100,00|17,50|0,00|0,00|0,00|0,00|1|"},
        {"no rate",
         exitOf("45.00", "45.00", "0"),
         "|C100|1|0|C-0001|55|00|1|501||08032024|08032024|45,00|0|0,0|0,0|45,00|0|0,0|0,0|0,0|45,00|0,00|0,0|0,0|0,"
         "0|0,0|0,0|0,0|0,0|",
         "|C190|020|5102|0,00|45,00|45,00|0,00|0,00|0,00|0,00|0,00|1|"},
        {"a number with dots",
         dotted,
         "|C100|1|0|C-0001|55|00|1|12345||08032024|08032024|100,00|0|0,0|0,0|100,00|0|0,0|0,0|0,0|100,00|17,50|0,0|"
         "0,0|0,0|0,0|0,0|0,0|0,0|",
         "|C190|020|5102|17,50|100,00|100,00|17,50|0,00|0,00|0,00|0,00|1|"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Computed once and given to both builders, so that C100 and C190 state the same ICMS.
        const Currency icms = EfdExitIcms(k.exit.base, k.exit.rate);
        EXPECT_EQ(SpedRecord(EfdRecordC100(k.exit, icms)), QString::fromLatin1(k.c100));
        EXPECT_EQ(SpedRecord(EfdRecordC190(k.exit, icms)), QString::fromLatin1(k.c190));
    }
}

TEST(EfdRecords, TransportDocumentAndItsAnalyticLine)
{
    // The value exceeds the base on purpose: D100 writes the remainder, 1200.00 - 1000.00 =
    // 200,00, after the ICMS. The number has ten characters and loses one zero, and the blank
    // after the CFOP must not reach D190.
    EfdExit e = exitOf("1200.00", "1000.00", "12");
    e.model = QStringLiteral("67");
    e.number = QStringLiteral("0000000601");
    e.cfop = QStringLiteral("5353 ");
    e.icms = money("120.00");
    e.key = QStringLiteral("33240312345678000195670010000006011000006012");
    EXPECT_EQ(SpedRecord(EfdRecordD100(e)),
              QStringLiteral("|D100|1|0|C-0001|67|00|1||000000601|33240312345678000195670010000006011000006012|"
                             "08032024|08032024|0||1200,00|0,0|9|1200,00|1000,00|120,00|200,00|||3304904|3304904|"));
    EXPECT_EQ(SpedRecord(EfdRecordD190(e)), QStringLiteral("|D190|020|5353|12,00|1200,00|1000,00|120,00|0,00|1|"));
}

// A freight CT-e and a CTRC bought: operation "0", issuer "1", no ICMS credit; the CT-e type and the
// key only for the electronic document.
TEST(EfdRecords, TransportDocumentsBought)
{
    EfdEntry cte = entry("RJ", "12", "150.00");
    cte.model = QStringLiteral("57");
    cte.number = QStringLiteral("8001");
    cte.cfop = QStringLiteral("1353");
    cte.key = QStringLiteral("33240533444555000181570010000080011000080015");
    EXPECT_EQ(SpedRecord(EfdRecordD100(cte)),
              QStringLiteral("|D100|0|1|A-0001|57|00|1||8001|33240533444555000181570010000080011000080015|12032024|"
                             "12032024|0||150,00|0,0|1|150,00|0,00|0,00|0,00|||3304904|3304904|"));
    EXPECT_EQ(SpedRecord(EfdRecordD190(cte, cte.cfop)), QStringLiteral("|D190|000|1353|0,00|150,00|0,00|0,00|0,00||"));
    // The copy still holds the key of the CT-e. Its absence from the line below shows that the
    // model decides, not whether a key is stored.
    EfdEntry ctrc = cte;
    ctrc.model = QStringLiteral("08");
    EXPECT_EQ(SpedRecord(EfdRecordD100(ctrc)),
              QStringLiteral("|D100|0|1|A-0001|08|00|1||8001||12032024|12032024|||150,00|0,0|1|150,00|0,00|0,00|0,"
                             "00|||3304904|3304904|"));
}

// Cancelled documents: their identification only, the participant empty, the key where the model
// has one.
TEST(EfdRecords, CancelledDocumentsCarryOnlyTheirIdentification)
{
    // Value and rate are filled in, so the empty fields come from the cancelled flag and not from
    // missing data.
    EfdEntry bought = entry("SP", "12", "500.00", true);
    EXPECT_EQ(SpedRecord(EfdRecordC100(bought)), QStringLiteral("|C100|0|1||01|02|1|101||||||||||||||||||||||"));
    EfdExit sold = exitOf("300.00", "300.00", "18");
    sold.cancelled = true;
    sold.key = QStringLiteral("33240512345678000195550010000008011000008013");
    // The ICMS passed in is 54.00 (300.00 at 18%), and it must not show in the line. Number and
    // key stay, the dates go, and the run of pipes keeps the field count.
    EXPECT_EQ(
        SpedRecord(EfdRecordC100(sold, EfdExitIcms(sold.base, sold.rate))),
        QStringLiteral("|C100|1|0||55|02|1|501|33240512345678000195550010000008011000008013|||||||||||||||||||||"));
    EfdExit transport = sold;
    transport.model = QStringLiteral("67");
    EXPECT_EQ(SpedRecord(EfdRecordD100(transport)),
              QStringLiteral("|D100|1|0||67|02|1||501|33240512345678000195550010000008011000008013||||||||||||||||"));
    bought.model = QStringLiteral("08");
    EXPECT_EQ(SpedRecord(EfdRecordD100(bought)), QStringLiteral("|D100|0|1||08|02|1||101|||||||||||||||||"));
}

// A key is written for the models 55, 65, 57 and 67 only; an NFC-e names no participant and carries
// no ICMS-ST, IPI, PIS or COFINS.
TEST(EfdRecords, KeysOnlyWhereTheModelHasOneAndTheNfceNamesNoParticipant)
{
    EfdExit e = exitOf("500.00", "500.00", "18");
    e.key = QStringLiteral("33240512345678000195010010000012341000012341");
    e.model = QStringLiteral("01");
    const Currency icms = EfdExitIcms(e.base, e.rate);
    EXPECT_EQ(SpedRecord(EfdRecordC100(e, icms)),
              QStringLiteral("|C100|1|0|C-0001|01|00|1|501||08032024|08032024|500,00|0|0,0|0,0|500,00|0|0,0|0,0|0,0|"
                             "500,00|90,00|0,0|0,0|0,0|0,0|0,0|0,0|0,0|"));
    // The same document under another model: the key appears, the participant disappears, and the
    // seven fields after the ICMS are empty where model 01 has "0,0".
    e.model = QStringLiteral("65");
    EXPECT_EQ(SpedRecord(EfdRecordC100(e, icms)),
              QStringLiteral("|C100|1|0||65|00|1|501|33240512345678000195010010000012341000012341|08032024|08032024|"
                             "500,00|0|0,0|0,0|500,00|0|0,0|0,0|0,0|500,00|90,00||||||||"));
    EfdEntry bought = entry("SP", "18", "400.00");
    bought.model = QStringLiteral("04");
    bought.key = QStringLiteral("35240598765432000198550010000070011000070011");
    // Index 8 is the key field of C100. The check with model 55 below finds the key at that index,
    // so this one is not passing on a wrong position.
    EXPECT_TRUE(EfdRecordC100(bought).value(8).isEmpty());
    bought.model = QStringLiteral("55");
    EXPECT_EQ(EfdRecordC100(bought).value(8), bought.key);
}

TEST(EfdRecords, ApportionmentAndClosingRecords)
{
    // The ICMS of the exits fills three fields of E110, while the rate difference goes to the last
    // one alone and does not raise the balance: 379,20 and not 419,20.
    EfdTotals t;
    t.rateDifferenceAmount = money("40");
    t.exitsIcms = money("379.2");
    EXPECT_EQ(SpedRecord(EfdRecordE110(t)), QStringLiteral("|E110|379,20|0|0|0|0|0|0|0|0|379,20|0|379,20|0|40,00|"));
    // Totals without movement still give a full record, with zeros and not empty fields.
    EXPECT_EQ(SpedRecord(EfdRecordE110({})), QStringLiteral("|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|"));
    // The due date is written in full, but the reference date only as month and year: 1 March 2024
    // becomes 032024.
    EXPECT_EQ(SpedRecord(EfdRecordE116(
                  money("40"), QDate(2024, 4, 10), QString::fromLatin1(EfdRateDifferenceRevenue), QDate(2024, 3, 1))),
              QStringLiteral("|E116|000|40,00|10042024|0272|||||032024|"));
    EXPECT_EQ(SpedRecord(EfdRecordE100(QDate(2024, 1, 1), QDate(2024, 3, 31))),
              QStringLiteral("|E100|01012024|31032024|"));
    EXPECT_EQ(SpedRecord(EfdRecordH005(QDate(2024, 3, 31))), QStringLiteral("|H005|31032024|0,00|01|"));
    EXPECT_EQ(SpedRecord(EfdRecord1010()), QStringLiteral("|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"));
}

TEST(EfdRecords, Block9ListsItsTypesInOrderAndNoneAtZero)
{
    QStringList types;
    QStringList atZero;
    for (const Block9Entry& e : EfdBlock9Entries()) {
        types.append(e.type);
        if (e.listedAtZero)
            atZero.append(e.type);
    }
    // The two lists below hold 17 and 25 types. A new record type changes this count and one of
    // the lists. The order is part of the check: 9001 comes first, ahead of block 0, and the other
    // types of block 9 close the list.
    EXPECT_EQ(types.size(), 42);
    EXPECT_EQ(types.mid(0, 17),
              (QStringList {"9001",
                            "0000",
                            "0001",
                            "0005",
                            "0100",
                            "0150",
                            "0190",
                            "0200",
                            "0400",
                            "0460",
                            "0990",
                            "1001",
                            "1010",
                            "1990",
                            "B001",
                            "B990",
                            "C001"}));
    EXPECT_EQ(types.mid(17), (QStringList {"C100", "C170", "C190", "C195", "C197", "C990", "D001", "D100", "D190",
                                           "D990", "E001", "E100", "E110", "E116", "E990", "G001", "G990", "H001",
                                           "H005", "H990", "K001", "K990", "9900", "9990", "9999"}));
    // The types are collected by name so that a failure prints which ones are listed at zero.
    EXPECT_TRUE(atZero.isEmpty()) << atZero.join(QLatin1Char(' ')).toStdString();
}
