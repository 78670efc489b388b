/*
 * Checks the fixed-width records of the tax file one by one, without a form or a database. Sample
 * identity and row values go through the record builders, and the resulting strings are cut by
 * position and compared. The positions come from a layout text kept with the tests, from a
 * reference CSV file, or from tables in the tests. The golden file is also read back and held to
 * the reference layout and to its own totals. The last tests cover what is refused, what is cut,
 * and how document numbers, separators and the file name are worked out.
 */
#include "statutory/SintegraFile.h"
#include "statutory/SintegraWorkTable.h"

#include "support/RefData.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;

namespace {

// Amounts are given as text, so that values such as 1000.009 reach the currency type without
// passing through binary floating point.
Currency money(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

// A valid identity that tests copy and alter. Several values differ from their written form on
// purpose: the CNPJ has separators, the registration has 12 characters for a field of 14, and the
// phone has 10 digits for a field of 12.
SintegraIdentity identity()
{
    SintegraIdentity id;
    id.cnpj = QStringLiteral("12.345.678/0001-95");
    id.stateRegistration = QStringLiteral("110042490114");
    id.companyName = QStringLiteral("COMÉRCIO DE AÇÚCAR LTDA");
    id.city = QStringLiteral("RIO DE JANEIRO");
    id.uf = QStringLiteral("RJ");
    id.start = QDate(2024, 3, 1);
    id.end = QDate(2024, 3, 31);
    id.street = QStringLiteral("RUA DA ASSEMBLÉIA");
    id.number = QStringLiteral("12");
    id.complement = QStringLiteral("SALA 1");
    id.district = QStringLiteral("CENTRO");
    id.postalCode = QStringLiteral("20040002");
    id.contact = QStringLiteral("JOSÉ DA SILVA");
    id.phone = QStringLiteral("2122223333");
    return id;
}

// One row serves types 50, 51, 54 and 70, each builder taking the fields it needs. The tax of
// 0.30, for instance, is written at 83 to 95 in record 50 and at 67 to 79 in record 51.
SintegraWorkRow workRow(const char* type)
{
    SintegraWorkRow r;
    r.type = QString::fromLatin1(type);
    r.date = QDate(2024, 3, 5);
    r.cnpj = QStringLiteral("98765432000198");
    r.registration = QStringLiteral("123456789110  ");
    r.number = QStringLiteral("001234");
    r.sequence = 7;
    r.uf = QStringLiteral("SP");
    r.model = QStringLiteral("01");
    r.series = QStringLiteral("1  ");
    r.cfop = QStringLiteral("1102");
    r.issuer = QStringLiteral("T");
    r.value = money("1234.56");
    // The third decimal is there to show that the base is cut to 1000.00 when written, not rounded
    // up.
    r.base = money("1000.009");
    r.tax = money("0.30");
    r.exempt = money("12");
    r.other = money("3.5");
    r.rate = Currency::fromUnits(18);
    r.situation = QStringLiteral("N");
    r.cst = QStringLiteral("4");
    r.code = QStringLiteral("P001");
    r.quantity = money("2.5");
    return r;
}

// Builds a sample record of the given type. A type not named in the tests below falls through to
// record 90, so a mistyped one gives a totals record instead of an error.
QString recordOf(const QString& type)
{
    if (type == QLatin1String("10"))
        return SintegraRecord10(identity());
    if (type == QLatin1String("11"))
        return SintegraRecord11(identity());
    const SintegraWorkRow row = workRow(type.toLatin1().constData());
    if (type == QLatin1String("50"))
        return SintegraRecord50(row);
    if (type == QLatin1String("51"))
        return SintegraRecord51(row);
    if (type == QLatin1String("54"))
        return SintegraRecord54(row);
    if (type == QLatin1String("70"))
        return SintegraRecord70(row);
    if (type == QLatin1String("75"))
        return SintegraRecord75({QStringLiteral("P001"), QStringLiteral("PARAFUSO"), QStringLiteral("CX"), row.rate},
                                QDate(2024, 3, 1),
                                QDate(2024, 3, 31));
    // The counts are for types 50, 51, 54, 70 and 75 in that order. They add up to 11, and the
    // written total is 14 because records 10, 11 and 90 count as well.
    return SintegraRecord90(identity(), {3, 0, 5, 1, 2});
}

// Positions are 1-based and inclusive, as the layout gives them.
QString at(const QString& record, int start, int end)
{
    // For example, positions 17 to 30 become an offset of 16 and a length of 14.
    return record.mid(start - 1, end - start + 1);
}

// One field of a record's layout.
struct LayoutField
{
    QString record;
    QString name;
    // True for format N; such a field must hold digits in all its positions, so it is padded with
    // zeros and never with blanks.
    bool numeric;
    int start;
    int end;
};

// The layout kept here: "record start end format name" a line.
QList<LayoutField> layoutKeptHere()
{
    QList<LayoutField> fields;
    QFile f(testsupport::fixturePath(QStringLiteral("statutory/data/Sintegra_Records.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fields;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The words are reordered here, since a line has the name last and the structure has it
        // second. The name must be a single word: anything after the fifth word is dropped.
        fields.append(
            {w.value(0), w.value(4), w.value(3) == QLatin1String("N"), w.value(1).toInt(), w.value(2).toInt()});
    }
    return fields;
}

// The reference layout, a CSV file with the columns record, field_name, format, start and end.
QList<LayoutField> referenceLayout(const QString& path)
{
    QList<LayoutField> fields;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fields;
    QTextStream in(&f);
    const QStringList header = testsupport::splitCsvLine(in.readLine());
    // Columns are found by their heading, so their order in the file is free. A missing heading
    // gives -1, for which value returns an empty string; the fields then have wrong records or
    // widths and the coverage check fails.
    const auto column = [&](const char* name) { return int(header.indexOf(QString::fromLatin1(name))); };
    const int recordCol = column("record"), nameCol = column("field_name"), formatCol = column("format");
    const int startCol = column("start"), endCol = column("end");
    while (!in.atEnd()) {
        // This f holds the cells of one row and hides the file of the same name inside the loop;
        // the stream keeps its pointer to the file.
        const QStringList f = testsupport::splitCsvLine(in.readLine());
        fields.append({f.value(recordCol),
                       f.value(nameCol),
                       f.value(formatCol) == QLatin1String("N"),
                       f.value(startCol).toInt(),
                       f.value(endCol).toInt()});
    }
    return fields;
}

// Every record against a layout: 126 characters, each field where the layout puts it, and every
// numeric field all digits.
void expectRecordsFollow(const QList<LayoutField>& layout)
{
    // An empty layout ends the check with one clear failure instead of one for each record type.
    ASSERT_FALSE(layout.isEmpty());
    // Record 90 is left out because its type and count pairs repeat; other tests check it. Layout
    // records of types not listed here are skipped.
    const QStringList ours = {QStringLiteral("10"),
                              QStringLiteral("11"),
                              QStringLiteral("50"),
                              QStringLiteral("51"),
                              QStringLiteral("54"),
                              QStringLiteral("70"),
                              QStringLiteral("75")};
    QMap<QString, int> covered;
    for (const LayoutField& f : layout) {
        if (!ours.contains(f.record))
            continue;
        const QString record = recordOf(f.record);
        ASSERT_EQ(record.size(), 126) << f.record.toStdString();
        // Adds up the field widths of each record. A field missing from the layout or given a
        // wrong width moves the sum away from 126.
        covered[f.record] += f.end - f.start + 1;
        const QString value = at(record, f.start, f.end);
        SCOPED_TRACE((f.record + QLatin1Char(' ') + f.name + QLatin1String(": ") + value).toStdString());
        if (f.numeric) {
            for (QChar ch : value)
                EXPECT_TRUE(ch.isDigit());
        }
        // The field at position 1 must be the record type itself, which shows that the right
        // builder was used.
        if (f.start == 1) {
            EXPECT_EQ(value, f.record);
        }
    }
    // Goes through the expected types, not through those found, so a type absent from the layout
    // counts as 0 and fails.
    for (const QString& type : ours)
        EXPECT_EQ(covered.value(type), 126) << type.toStdString();
}

} // namespace

TEST(SintegraRecords, FollowTheLayoutPositionByPosition)
{
    expectRecordsFollow(layoutKeptHere());
}

// The same against the official layout as the reference data has it.
TEST(RefDataSintegraRecords, FollowTheLayoutPositionByPosition)
{
    REQUIRE_REFDATA();
    expectRecordsFollow(
        referenceLayout(QDir(testsupport::refDataFolder()).filePath(QStringLiteral("layouts/SINTEGRA.csv"))));
}

// The golden file of the fixture, line by line against the layout: each record 126 bytes before
// its CR LF, each numeric field all digits, and each type the file declares in record 90 counted.
TEST(RefDataSintegraRecords, TheGoldenFileFollowsTheLayout)
{
    REQUIRE_REFDATA();
    const QList<LayoutField> layout =
        referenceLayout(QDir(testsupport::refDataFolder()).filePath(QStringLiteral("layouts/SINTEGRA.csv")));
    ASSERT_FALSE(layout.isEmpty());
    QMap<QString, QList<QPair<int, int>>> numeric; // record -> start, end of its N fields
    for (const LayoutField& f : layout) {
        if (f.numeric)
            numeric[f.record].append({f.start, f.end});
    }
    QFile golden(QStringLiteral(STATUTORY_GOLDEN_DIR "/ICMS0324.TXT"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The file is opened without text mode so that the CR before each LF survives and can be
    // checked.
    QList<QByteArray> lines = golden.readAll().split('\n');
    // The file ends in a line feed, so the split leaves one empty piece at the end. Removing it
    // also proves the final line is terminated, and keeps it out of the line count used for type
    // 99.
    ASSERT_EQ(lines.takeLast(), QByteArray());
    QMap<QString, int> counts;
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r'));
        const QByteArray record = line.chopped(1);
        const QString type = QString::fromLatin1(record.left(2));
        SCOPED_TRACE(QString::fromLatin1(record).toStdString());
        EXPECT_EQ(record.size(), 126);
        ++counts[type];
        if (type == QLatin1String("90"))
            continue; // its pairs repeat; checked below
        // Without this, a type unknown to the layout would have no ranges to check and would pass
        // unseen.
        ASSERT_TRUE(numeric.contains(type));
        for (const auto& [start, end] : numeric.value(type)) {
            for (char ch : record.mid(start - 1, end - start + 1))
                EXPECT_TRUE(ch >= '0' && ch <= '9') << "positions " << start << "-" << end;
        }
    }
    EXPECT_EQ(counts.value(QStringLiteral("90")), 1);
    // Positions 31 to 90 hold six groups of ten: two characters for the type and eight digits for
    // its count, so "5000000003" declares three records of type 50. Record 90 must be the last
    // line for this to read the right bytes.
    const QByteArray totals = lines.constLast().mid(30, 60);
    for (int i = 0; i < 6; ++i) {
        const QString type = QString::fromLatin1(totals.mid(i * 10, 2));
        const int declared = totals.mid(i * 10 + 2, 8).toInt();
        // Type 99 declares the number of lines in the file, record 90 included. A type with no
        // lines counts as 0, so a group that declares zero is checked too.
        EXPECT_EQ(declared, type == QLatin1String("99") ? int(lines.size()) : counts.value(type)) << type.toStdString();
    }
    // Makes sure the fixture really produces these types; otherwise matching zeros would satisfy
    // the check above without testing anything.
    for (const char* type : {"50", "54", "70", "75"})
        EXPECT_GT(counts.value(QString::fromLatin1(type)), 0) << type;
}

// What goes into each field, with the examples of the layout's conventions.
TEST(SintegraRecords, FieldContents)
{
    // A range of positions and the exact text expected there, padding included.
    struct Case
    {
        const char* type;
        int start;
        int end;
        const char* expected;
    };
    // Numbers are aligned right with zeros and carry no decimal point: in 13 positions 1234.56 is
    // 0000000123456, and a rate of 18 is 1800. Texts are aligned left and filled with blanks. The
    // widths differ between records: the base takes 13 positions in record 50 and 14 in record 70.
    const Case cases[] = {
        {"10", 3, 16, "12345678000195"},
        {"10", 17, 30, "110042490114  "},
        {"10", 98, 107, "0000000000"},
        {"10", 108, 123, "2024030120240331"},
        {"10", 124, 126, "331"}, // the lists as they start
        {"11", 37, 41, "00012"},
        {"11", 42, 63, "SALA 1                "}, // six characters and 16 blanks
        {"11", 79, 86, "20040002"},
        {"11", 115, 126, "002122223333"},
        {"50", 31, 38, "20240305"},
        {"50", 56, 56, "T"},
        {"50", 57, 69, "0000000123456"}, // 1234.56
        {"50", 70, 82, "0000000100000"}, // 1000.009: the fraction below a cent dropped
        {"50", 83, 95, "0000000000030"}, // 0.30
        {"50", 122, 125, "1800"},
        {"50", 126, 126, "N"},
        {"51", 67, 79, "0000000000030"}, // the IPI amount
        {"51", 106, 125, "                    "},
        {"54", 32, 34, "040"},
        {"54", 35, 37, "007"},
        {"54", 38, 51, "P001          "},
        {"54", 52, 62, "00000002500"}, // 2.5 in thousandths
        {"54", 123, 126, "1800"},
        {"70", 56, 68, "0000000123456"},
        {"70", 69, 82, "00000000100000"},
        {"70", 125, 125, "1"},
        {"75", 3, 18, "2024030120240331"},
        {"75", 19, 32, "P001          "},
        {"75", 33, 40, "        "}, // no NCM in the books
        {"75", 41, 93, "PARAFUSO                                             "},
        {"75", 94, 99, "CX    "},
        {"75", 100, 104, "00000"}, // no IPI rate in the books
        {"75", 105, 108, "1800"},
        {"75", 109, 126, "000000000000000000"},
        {"90", 17, 30, "110042490114  "},
        {"90", 31, 90, "500000000351000000005400000005700000000175000000029900000014"},
        {"90", 91, 125, "                                   "},
        {"90", 126, 126, "1"},
    };
    for (const Case& c : cases) {
        const QString record = recordOf(QString::fromLatin1(c.type));
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.start));
        // The length is checked along with each field, because one field of the wrong width would
        // shift those after it.
        EXPECT_EQ(record.size(), 126);
        EXPECT_EQ(at(record, c.start, c.end), QString::fromUtf8(c.expected));
    }
}

TEST(SintegraRecords, RefusesWhatDoesNotFitOrIsNegative)
{
    // Each case spoils one field of a valid row, so the message can have just one cause. It must
    // name the record, the document and the field.
    struct Case
    {
        const char* type;
        std::function<void(SintegraWorkRow&)> change;
        const char* message;
    };
    // The sizes are just past the limit. 100000000000 in cents has 14 digits for 13 positions,
    // item 1000 has four for three, and a quantity of 100000000 in thousandths has 12 for 11. A
    // CFOP of five characters is refused, not cut as the long texts are.
    const Case cases[] = {
        {"50",
         [](SintegraWorkRow& r) { r.value = Currency::fromUnits(100000000000LL); },
         "Registro 50, documento 001234: Valor Total não cabe em 13 posições."},
        {"50",
         [](SintegraWorkRow& r) { r.exempt = -money("0.01"); },
         "Registro 50, documento 001234: Isenta ou Não Tributada negativo não pode ser gravado."},
        {"51",
         [](SintegraWorkRow& r) { r.tax = -money("5"); },
         "Registro 51, documento 001234: Valor do IPI negativo não pode ser gravado."},
        {"54",
         [](SintegraWorkRow& r) { r.sequence = 1000; },
         "Registro 54, documento 001234: Número do Item não cabe em 3 posições."},
        {"54",
         [](SintegraWorkRow& r) { r.quantity = Currency::fromUnits(100000000); },
         "Registro 54, documento 001234: Quantidade não cabe em 11 posições."},
        {"70",
         [](SintegraWorkRow& r) { r.cfop = QStringLiteral("12345"); },
         "Registro 70, documento 001234: CFOP não cabe em 4 posições."},
    };
    for (const Case& c : cases) {
        SintegraWorkRow row = workRow(c.type);
        c.change(row);
        SCOPED_TRACE(c.message);
        // A builder that returns normally reaches ADD_FAILURE. The handler takes just the value
        // error, so an exception of another kind is not mistaken for a refusal.
        try {
            if (row.type == QLatin1String("50"))
                SintegraRecord50(row);
            else if (row.type == QLatin1String("51"))
                SintegraRecord51(row);
            else if (row.type == QLatin1String("54"))
                SintegraRecord54(row);
            else
                SintegraRecord70(row);
            ADD_FAILURE() << "accepted";
        } catch (const SintegraValueError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The largest amount that fits is written.
    SintegraWorkRow row = workRow("50");
    // In cents this is 9999999999999, exactly the 13 digits of the field, one cent below the first
    // amount refused above.
    row.value = money("99999999999.99");
    EXPECT_EQ(at(SintegraRecord50(row), 57, 69), QStringLiteral("9999999999999"));

    struct IdentityCase
    {
        std::function<void(SintegraIdentity&)> change;
        const char* message;
    };
    // The six spaced digits get the message about length, not the one about digits. "S/N" is short
    // enough and fails for its characters. The phone has exactly 12 characters, the width of its
    // field, so the parentheses are what is refused.
    const IdentityCase identityCases[] = {
        {[](SintegraIdentity& id) { id.number = QStringLiteral("1 2 3 4 5 6"); },
         "Registro 11: Número não cabe em 5 posições."},
        {[](SintegraIdentity& id) { id.number = QStringLiteral("S/N"); },
         "Registro 11: Número deve conter apenas algarismos."},
        {[](SintegraIdentity& id) { id.phone = QStringLiteral("(21)22223333"); },
         "Registro 11: Telefone deve conter apenas algarismos."},
    };
    for (const IdentityCase& c : identityCases) {
        // Starts from a fresh identity each time, so a value spoiled by one case does not carry
        // over to the next.
        SintegraIdentity id = identity();
        c.change(id);
        try {
            SintegraRecord11(id);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const SintegraValueError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A longer CNPJ is written with its first 14 digits; text fields are cut, never lengthen a record.
TEST(SintegraRecords, TextsAreCutToTheirFields)
{
    SintegraWorkRow row = workRow("50");
    row.cnpj = QStringLiteral("123456789012345678");
    row.registration = QStringLiteral("12345678901234567");
    // The range spans two neighbouring fields of 14, the CNPJ at 3 to 16 and the registration at
    // 17 to 30. The same digits twice show that both are cut at the end and that neither spills
    // into the other.
    EXPECT_EQ(at(SintegraRecord50(row), 3, 30), QStringLiteral("1234567890123412345678901234"));
    SintegraIdentity id = identity();
    id.companyName = QString(50, QLatin1Char('A'));
    id.street = QString(50, QLatin1Char('B'));
    // Names and streets of 50 characters must not push the later fields along, so the length stays
    // at 126.
    EXPECT_EQ(SintegraRecord10(id).size(), 126);
    EXPECT_EQ(SintegraRecord11(id).size(), 126);
}

// Covers three small conversions that need no record: the six-digit document number, the CNPJ
// without separators and the name of the file.
TEST(SintegraWorkRules, DocumentNumberSeparatorsAndFileName)
{
    // Numbers of up to ten characters lose their blanks and keep the last six digits, so 12345678
    // gives 345678; shorter ones are filled with zeros on the left. An empty number still gives
    // six zeros, so the field keeps its width.
    const std::pair<const char*, const char*> numbers[] = {
        {"12345678", "345678"},
        {"123", "000123"},
        {" 123 ", "000123"},
        {"123456", "123456"},
        {"1234567890", "567890"},
        {"12345678901", "123456"}, // eleven characters: the first six
        {"", "000000"},
    };
    for (const auto& [in, out] : numbers)
        EXPECT_EQ(SintegraDocumentNumber(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // Dots, slash and hyphen are removed and letters stay, so ISENTO comes out unchanged. A
    // formatted CNPJ has exactly 18 characters, which is why the XYZ after it is lost, while the
    // shorter 123.456.789-09 gives 11 digits.
    const std::pair<const char*, const char*> documents[] = {
        {"12.345.678/0001-95", "12345678000195"},
        {"123.456.789-09", "12345678909"},
        {"12.345.678/0001-95XYZ", "12345678000195"}, // only the first 18 characters count
        {"ISENTO", "ISENTO"},
    };
    for (const auto& [in, out] : documents)
        EXPECT_EQ(StripCnpjSeparators(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // The name takes the month and the last two digits of the year from the date: March 2024 gives
    // 0324.
    EXPECT_EQ(SintegraFileName(QDate(2024, 3, 31)), QStringLiteral("ICMS0324.TXT"));
}
