/*
 * Checks the rules behind block 0 and the records built from them. The first tests call the pure
 * text and date rules directly: layout version by year, CFOP translation, digit filter. The later
 * ones pass a parameter set with padded and missing values through the record builders, which
 * shows what is trimmed, what is joined and what stays empty.
 */
#include "statutory/EfdBlock0.h"

#include <gtest/gtest.h>

using namespace statutory;

TEST(EfdRules, VersionCodeFollowsTheEndDatesYear)
{
    // From 2013 on the code is the year less 2006: 2024 gives 018, and 2027, past the table, gives
    // 021. A year before that, such as 2010, keeps 007. Only the year counts, so the code changes
    // between 31 December 2022 and 31 January 2023.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2010, 6, 30), "007"},
        {QDate(2013, 12, 31), "007"},
        {QDate(2014, 1, 31), "008"},
        {QDate(2015, 3, 31), "009"},
        {QDate(2021, 12, 31), "015"},
        {QDate(2022, 12, 31), "016"},
        {QDate(2023, 1, 31), "017"},
        {QDate(2024, 3, 31), "018"},
        // Past the table, one code a year.
        {QDate(2025, 1, 31), "019"},
        {QDate(2027, 12, 31), "021"},
    };
    for (const auto& [end, code] : cases)
        EXPECT_EQ(EfdVersionCode(end), QString::fromLatin1(code)) << end.toString(Qt::ISODate).toStdString();
    // One code a year, none skipped.
    const QList<EfdLayoutVersion>& table = EfdLayoutVersions();
    // Starts at the second row because each row is compared with the one before it. A row added to
    // the table must continue both sequences, as the codes past its end do.
    for (qsizetype i = 1; i < table.size(); ++i) {
        EXPECT_EQ(table[i].year, table[i - 1].year + 1);
        EXPECT_EQ(table[i].code.toInt(), table[i - 1].code.toInt() + 1);
    }
}

TEST(EfdRules, TranslateCfopTakesANonBlankEquivalent)
{
    // A row holds the CFOP in its first four characters and, after a blank, the equivalent. The
    // first row has blanks in place of one, which must not turn 1102 into an empty CFOP.
    const QStringList equivalence = {
        QStringLiteral("1102     "),
        QStringLiteral("2102 1102"),
        QStringLiteral("5102 6102"),
    };
    const std::pair<const char*, const char*> cases[] = {
        {"2102", "1102"}, // its equivalent
        {" 2102 ", "1102"},
        {"1102", "1102"}, // blank equivalent: as stored
        {"1556", "1556"}, // not in the register
        {"", ""},
    };
    for (const auto& [cfop, written] : cases)
        EXPECT_EQ(TranslateCfop(equivalence, QString::fromLatin1(cfop)), QString::fromLatin1(written)) << cfop;
    // Without a register the CFOP passes through unchanged.
    EXPECT_EQ(TranslateCfop({}, QStringLiteral("2102")), QStringLiteral("2102"));
}

TEST(EfdRules, DigitsOnlyKeepsTheDigitsInOrder)
{
    EXPECT_EQ(DigitsOnly(QStringLiteral("12.345.67-8")), QStringLiteral("12345678"));
    EXPECT_EQ(DigitsOnly(QStringLiteral("ISENTO")), QString());
    // Twenty-two digits go in and the first twenty come out: the result is cut at that length.
    EXPECT_EQ(DigitsOnly(QStringLiteral("1234567890.1234567890.12")), QStringLiteral("12345678901234567890"));
}

namespace {

// A company as its row might be stored, with blanks around several fields, so that the tests see
// which builder trims them. House complement and similar fields are left unset and have to come
// out empty.
EfdParams params()
{
    EfdParams p;
    p.company = QStringLiteral("001");
    p.companyName = QStringLiteral("AÇÚCAR E CAFÉ LTDA                      ");
    p.start = QDate(2024, 3, 1);
    p.end = QDate(2024, 3, 31);
    p.purpose = QStringLiteral("1");
    p.municipality = QStringLiteral("3304557 ");
    p.identity.found = true;
    p.identity.cnpjDigits = QStringLiteral("12345678000195");
    p.identity.uf = QStringLiteral("SP");
    p.identity.stateRegistration = QStringLiteral("84123456");
    p.identity.postalCode = QStringLiteral("20040020");
    p.identity.street = QStringLiteral("RUA DIREITA  ");
    p.identity.houseNumber = QStringLiteral("10");
    p.identity.district = QStringLiteral(" CENTRO");
    p.identity.areaCode = QStringLiteral("21");
    p.identity.phone = QStringLiteral("22223333 ");
    p.identity.email = QStringLiteral("fiscal@acucar.com.br  ");
    return p;
}

} // namespace

TEST(EfdRules, Record0000FieldByField)
{
    // The version 018 is not a parameter: it follows from the end date in 2024.
    const QStringList fields = EfdRecord0000(params());
    const QStringList expected = {
        QStringLiteral("0000"),
        QStringLiteral("018"),
        QStringLiteral("1"),
        QStringLiteral("01032024"),
        QStringLiteral("31032024"),
        QStringLiteral("AÇÚCAR E CAFÉ LTDA"),
        QStringLiteral("12345678000195"),
        QString(),
        QStringLiteral("SP"),
        QStringLiteral("84123456"),
        QStringLiteral("3304557"),
        QString(),
        QString(),
        QStringLiteral("A"),
        QStringLiteral("1"),
    };
    EXPECT_EQ(fields, expected);
    // A company without its row: nothing of another company's, the state code of the rule.
    EfdParams none = params();
    // The reset has to come before the state code is set, or it would clear that too. Name and
    // dates lie outside the identity and are kept.
    none.identity = {};
    none.identity.uf = QStringLiteral("RJ");
    const QStringList empty = EfdRecord0000(none);
    EXPECT_EQ(empty.mid(6, 4), (QStringList {QString(), QString(), QStringLiteral("RJ"), QString()}));
}

TEST(EfdRules, Records0005And0100)
{
    // Area code and trimmed phone are joined into one field, "21" and "22223333 " giving
    // 2122223333. The e-mail keeps its trailing blanks, unlike the street and the district.
    EXPECT_EQ(EfdRecord0005(params()),
              (QStringList {QStringLiteral("0005"),
                            QStringLiteral("AÇÚCAR E CAFÉ LTDA"),
                            QStringLiteral("20040020"),
                            QStringLiteral("RUA DIREITA"),
                            QStringLiteral("10"),
                            QString(),
                            QStringLiteral("CENTRO"),
                            QStringLiteral("2122223333"),
                            QString(),
                            QStringLiteral("fiscal@acucar.com.br  ")}));
    EfdAccountant a;
    a.name = QStringLiteral("JOÃO");
    a.cpf = QStringLiteral("12345678909");
    a.crc = QStringLiteral("RJ-1");
    a.cnpj = QStringLiteral("11222333000181");
    a.phone = QStringLiteral("2133334444");
    a.email = QStringLiteral("c@e.br");
    // The municipality comes from the second argument, trimmed, and not from the accountant. The
    // phone is written as given, with no area code put before it.
    EXPECT_EQ(EfdRecord0100(a, QStringLiteral(" 3304557")),
              (QStringList {QStringLiteral("0100"),
                            QStringLiteral("JOÃO"),
                            QStringLiteral("12345678909"),
                            QStringLiteral("RJ-1"),
                            QStringLiteral("11222333000181"),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("2133334444"),
                            QString(),
                            QStringLiteral("c@e.br"),
                            QStringLiteral("3304557")}));
}

TEST(EfdRules, FixedRecordsOfBlock0)
{
    EXPECT_EQ(EfdRecord0001(), (QStringList {QStringLiteral("0001"), QStringLiteral("0")}));
    EXPECT_EQ(EfdRecord0190(), (QStringList {QStringLiteral("0190"), QStringLiteral("U"), QStringLiteral("UNIDADE")}));
    // Unit U has to match the one declared by 0190, and C170 and C197 refer to this item code.
    EXPECT_EQ(SpedRecord(EfdRecord0200()), QStringLiteral("|0200|99999999999|DIVERSOS|||U|99|||||0,00||"));
    EXPECT_EQ(SpedRecord(EfdRecord0460()), QStringLiteral("|0460|1|OBSERVACAO|"));
    // A pipe inside a description would split the field in two when the line is read, so it is
    // written as a blank.
    EXPECT_EQ(SpedRecord(EfdRecord0400({QStringLiteral("1102"), QStringLiteral("COMPRA|VENDA")})),
              QStringLiteral("|0400|1102|COMPRA VENDA|"));
}
