#include "frame/Generic.h"

#include "platform/Dialogs.h"

#include "support/RefData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// ---- Session state ----

struct TextField
{
    const char* name;
    int capacity; // -1: no limit
    void (*set)(SessionState&, const QString&);
    QString (*get)(const SessionState&);
};

template <auto Member> TextField field(const char* name, int capacity)
{
    return {name,
            capacity,
            [](SessionState& s, const QString& t) { s.*Member = t; },
            [](const SessionState& s) -> QString { return s.*Member; }};
}

const QList<TextField>& textFields()
{
    static const QList<TextField> fields {
        field<&SessionState::CurrentCompany>("CurrentCompany", 3),
        field<&SessionState::CurrentBranch>("CurrentBranch", 3),
        field<&SessionState::CompanyName>("CompanyName", 40),
        field<&SessionState::CompanyName2>("CompanyName2", 80),
        field<&SessionState::CompanyCnpj>("CompanyCnpj", 18),
        field<&SessionState::CompanyIe>("CompanyIe", 14),
        field<&SessionState::CompanyUf>("CompanyUf", 2),
        field<&SessionState::FinanceCompany>("FinanceCompany", 3),
        field<&SessionState::CurrentPlan>("CurrentPlan", 3),
        field<&SessionState::AccountCodeMask>("AccountCodeMask", 5),
        field<&SessionState::ClassifierMask>("ClassifierMask", 15),
        field<&SessionState::SupplierCodeMask>("SupplierCodeMask", 12),
        field<&SessionState::StockWarehouse>("StockWarehouse", 3),
        field<&SessionState::CurrentUser>("CurrentUser", 10),
        field<&SessionState::StoredPassword>("StoredPassword", 10),
        field<&SessionState::UserPermissions>("UserPermissions", 160),
        field<&SessionState::SqlDateFormat>("SqlDateFormat", 11),
        // The program folder is deliberately not limited to 60 characters.
        field<&SessionState::ExeDir>("ExeDir", -1),
        field<&SessionState::ChartFormat>("ChartFormat", 1),
        field<&SessionState::PrinterRoute>("PrinterRoute", 30),
        field<&SessionState::PrinterMode>("PrinterMode", 1),
        field<&SessionState::PrinterNormalCodes>("PrinterNormalCodes", 30),
        field<&SessionState::PrinterCondensedCodes>("PrinterCondensedCodes", 30),
        field<&SessionState::PageBreakMarker>("PageBreakMarker", 5),
        field<&SessionState::LookupOrigin>("LookupOrigin", 1),
        field<&SessionState::ReclassRow>("ReclassRow", 10),
        field<&SessionState::ProducerLegalName>("ProducerLegalName", -1),
        field<&SessionState::ProducerCnpj>("ProducerCnpj", -1),
        field<&SessionState::ProducerPhone>("ProducerPhone", -1),
        field<&SessionState::ProducerEmail>("ProducerEmail", -1),
    };
    return fields;
}

// Distinct characters, so that a cut at the wrong place shows.
QString distinctText(int length)
{
    QString out;
    for (int i = 0; i < length; ++i)
        out += QChar(u'A' + i % 26);
    return out;
}

TEST(SessionState, TextsKeepTheirFirstCharactersUpToCapacity)
{
    const QString sixty = distinctText(60);
    const QString long300 = distinctText(300);
    for (const TextField& f : textFields()) {
        SCOPED_TRACE(f.name);
        resetSession();
        EXPECT_EQ(f.get(session()), QString());

        f.set(session(), long300);
        EXPECT_EQ(f.get(session()), f.capacity < 0 ? long300 : long300.left(f.capacity));

        // A shorter value replaces the longer one whole and is not padded.
        f.set(session(), sixty);
        EXPECT_EQ(f.get(session()), f.capacity < 0 ? sixty : sixty.left(f.capacity));
        f.set(session(), QStringLiteral("X"));
        EXPECT_EQ(f.get(session()), QStringLiteral("X"));
    }
}

TEST(SessionState, ResetEmptiesEveryValue)
{
    SessionState& s = session();
    EXPECT_EQ(&s, &session());
    for (const TextField& f : textFields())
        f.set(s, QStringLiteral("12345"));
    s.PageLength = 56;
    s.CondensedPrint = true;
    s.SkipContribPartnerRecords = {QStringLiteral("001")};
    s.StockPositionCutoff = {{QStringLiteral("002"), QDate(2024, 3, 1)}};

    resetSession();

    for (const TextField& f : textFields()) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(f.get(s).isEmpty());
    }
    EXPECT_EQ(s.PageLength, 0);
    EXPECT_FALSE(s.CondensedPrint);
    EXPECT_TRUE(s.SkipContribPartnerRecords.isEmpty());
    EXPECT_TRUE(s.StockPositionCutoff.isEmpty());
}

TEST(SessionState, BoundedTextComparesAndConvertsAsItsText)
{
    BoundedText<3> code(QStringLiteral("0012"));
    EXPECT_TRUE(code == QStringLiteral("001"));
    EXPECT_FALSE(code == QStringLiteral("0012"));
    const QString& asText = code;
    EXPECT_EQ(asText, QStringLiteral("001"));
    EXPECT_TRUE(code == BoundedText<3>(QStringLiteral("001")));
    code = QString();
    EXPECT_TRUE(code.isEmpty());
}

TEST(GenericConstants, Values)
{
    EXPECT_EQ(Quote, QLatin1Char('\''));
    EXPECT_EQ(ProducerName, QStringLiteral("Valmora Software"));
    EXPECT_EQ(OpInclusion, QStringLiteral("I"));
    EXPECT_EQ(OpExclusion, QStringLiteral("E"));
}

// ---- Padding ----

TEST(GenericPadding, Routines)
{
    using Fn = QString (*)(const QString&, int);
    struct Case
    {
        const char* routine;
        Fn fn;
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"StripAndZeroPad", StripAndZeroPad, " 1 2", 5, "00012"},
        {"StripAndZeroPad", StripAndZeroPad, "123456", 3, "123456"},
        {"StripAndZeroPad", StripAndZeroPad, "   ", 3, "000"},
        {"StripAndSpacePad", StripAndSpacePad, "AB C", 10, "ABC       "},
        {"StripAndSpacePad", StripAndSpacePad, " ABCD ", 2, "ABCD"},
        {"PadRightCut",
         PadRightCut,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS",
         40,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"},
        {"PadRightCut", PadRightCut, "ABC", 5, "ABC  "},
        {"PadRightCut", PadRightCut, " A ", 2, " A"},
        {"PadRightCut", PadRightCut, "ABC", 0, ""},
        {"PadRightCut", PadRightCut, "ABC", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " of [" + c.text + "] width " + std::to_string(c.width));
        EXPECT_EQ(c.fn(q(c.text), c.width), q(c.expected));
    }
}

// ---- Formats ----

TEST(GenericFormat, Money)
{
    using Fn = QString (*)(Currency, int);
    struct Case
    {
        const char* routine;
        Fn fn;
        std::int64_t raw; // ten-thousandths
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"grouped", FormatMoneyGrouped, 12345678910, 14, "  1,234,567.89"},
        {"plain", FormatMoneyPlain, 12345678900, 0, "1234567.89"},
        {"plain", FormatMoneyPlain, 12345678910, 12, "  1234567.89"},
        {"plain", FormatMoneyPlain, 0, 10, "      0.00"},
        {"plain", FormatMoneyPlain, -15000, 0, "-1.50"},
        {"grouped", FormatMoneyGrouped, -12345678950, 0, "-1,234,567.90"},
        // Halves away from zero at the third decimal, in both directions.
        {"plain", FormatMoneyPlain, 50, 0, "0.01"},
        {"plain", FormatMoneyPlain, -50, 0, "-0.01"},
        {"plain", FormatMoneyPlain, 12349, 0, "1.23"},
        // Rounding to zero leaves no sign.
        {"plain", FormatMoneyPlain, -49, 0, "0.00"},
        {"grouped", FormatMoneyGrouped, -49, 6, "  0.00"},
        // Group separators at the boundaries, and a carry that adds a group.
        {"grouped", FormatMoneyGrouped, 9999900, 0, "999.99"},
        {"grouped", FormatMoneyGrouped, 10000000, 0, "1,000.00"},
        {"grouped", FormatMoneyGrouped, -1000000000, 0, "-100,000.00"},
        {"grouped", FormatMoneyGrouped, 9999999950, 0, "1,000,000.00"},
        // Nothing is ever cut; a negative width adds nothing.
        {"grouped", FormatMoneyGrouped, 12345678910, 5, "1,234,567.89"},
        {"plain", FormatMoneyPlain, 15000, -3, "1.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " of raw " + std::to_string(c.raw) + " width " + std::to_string(c.width));
        EXPECT_EQ(c.fn(Currency::fromRaw(c.raw), c.width), q(c.expected));
    }
}

TEST(GenericFormat, Quantities)
{
    using Fn = QString (*)(double, int);
    struct Case
    {
        const char* routine;
        Fn fn;
        double value;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"Qty3", FormatQty3, 2.675, 0, "2.675"},
        {"Qty1", FormatQty1, 0.05, 0, "0.1"},
        // The doubles lie just below the typed halves; the typed value decides.
        {"Qty1", FormatQty1, 0.15, 0, "0.2"},
        {"Qty1", FormatQty1, 1.15, 0, "1.2"},
        {"Qty3", FormatQty3, 1.0005, 0, "1.001"},
        {"Qty3", FormatQty3, 2.0005, 0, "2.001"},
        {"Qty3", FormatQty3, 0.00049, 0, "0.000"},
        {"Qty1", FormatQty1, -0.05, 0, "-0.1"},
        {"Qty1", FormatQty1, -0.04, 0, "0.0"},
        {"Qty3", FormatQty3, 9.9996, 0, "10.000"},
        {"Qty3", FormatQty3, 0.0, 8, "   0.000"},
        {"Qty1", FormatQty1, 1234567.84, 12, "   1234567.8"},
        {"Qty3", FormatQty3, 123456789012.3456, 0, "123456789012.346"},
        {"Qty3", FormatQty3, 1e-20, 0, "0.000"},
        {"Qty1", FormatQty1, 1e20, 0, "100000000000000000000.0"},
        {"Qty3", FormatQty3, -12.5, 3, "-12.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " of " + std::to_string(c.value) + " width " + std::to_string(c.width));
        EXPECT_EQ(c.fn(c.value, c.width), q(c.expected));
    }
}

TEST(GenericFormat, MonthNameSlots)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1", "Janeiro  "},
        {"2", "Fevereiro"},
        {"3", "Marco    "},
        {"03", "Marco    "},
        {"4", "Abril    "},
        {"5", "Maio     "},
        {"6", "Junho    "},
        {"7", "Julho    "},
        {"8", "Agosto   "},
        {"9", "Setembro "},
        {"10", "Outubro  "},
        {"11", "Novembro "},
        {"12", "Dezembro "},
        {"0", "         "},
        {"13", "         "},
        {"-1", "         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MonthName(q(c.text)), q(c.expected));
    }
    for (const char* text : {"", "abc", "3.0", "1a"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MonthName(q(text)), std::invalid_argument);
    }
}

// ---- Confirmation ----

TEST(GenericConfirm, AsksForInclusionAndExclusionOnly)
{
    struct Case
    {
        const char* op;
        dialogs::Answer answer;
        bool expected;
        const char* text; // nullptr: nothing is asked
    };
    const Case cases[] = {
        {"I", dialogs::Answer::Ok, true, "Você Confirma a Inclusão ?"},
        {"I", dialogs::Answer::Cancel, false, "Você Confirma a Inclusão ?"},
        {"E", dialogs::Answer::Ok, true, "Você Confirma a Exclusão ?"},
        {"E", dialogs::Answer::Cancel, false, "Você Confirma a Exclusão ?"},
        // Alterations are saved without a question; an unknown code never confirms a write.
        {"A", dialogs::Answer::Ok, false, nullptr},
        {"", dialogs::Answer::Ok, false, nullptr},
        {"i", dialogs::Answer::Ok, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("op [") + c.op + "] answer " + std::to_string(int(c.answer)));
        dialogs::ScopedRecorder rec;
        rec->queueAnswer(c.answer);
        EXPECT_EQ(ConfirmOperation(q(c.op)), c.expected);
        if (!c.text) {
            EXPECT_TRUE(rec->messages().isEmpty());
            continue;
        }
        ASSERT_EQ(rec->messages().size(), 1);
        const dialogs::Message& m = rec->messages().first();
        EXPECT_EQ(m.text, q(c.text));
        EXPECT_EQ(m.icon, dialogs::Icon::Information);
        EXPECT_EQ(m.buttons, dialogs::Buttons::OkCancel);
    }
}

// ---- CPF and CNPJ ----

TEST(GenericDocuments, Mod11CheckDigit)
{
    struct Case
    {
        QList<int> digits;
        QList<int> weights;
        int expected;
    };
    const Case cases[] = {
        {{0}, {7}, 0},                                                  // remainder 0
        {{1, 1}, {6, 5}, 0},                                            // 11: remainder 0
        {{1, 1}, {7, 5}, 0},                                            // 12: remainder 1
        {{2}, {1}, 9},                                                  // remainder 2
        {{1, 1, 1, 4, 4, 4, 7, 7, 7}, {10, 9, 8, 7, 6, 5, 4, 3, 2}, 3}, // 162: remainder 8
        {{17, 2}, {2, 3}, 4},                                           // a letter's value: 40, remainder 7
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mod11CheckDigit(cases[i].digits, cases[i].weights), cases[i].expected);
    }
}

struct DocRoutine
{
    const char* name;
    bool (*fn)(const QString&);
    const char* message;
};

const DocRoutine checkCpf {"CheckCpfDigits", CheckCpfDigits, "Número do CPF não confere\r\n  Infome-o corretamente !"};
const DocRoutine checkCnpj {
    "CheckCnpjDigits", CheckCnpjDigits, "Número do CNPJ não confere\r\n  Infome-o corretamente !"};
const DocRoutine validateCpf {"ValidateCpf", ValidateCpf, "Número de CPF inválido!"};
const DocRoutine validateCnpj {"ValidateCnpj", ValidateCnpj, "Número de CNPJ inválido!"};

// The verdict, and exactly one plain message box with the routine's text when it refuses.
void expectVerdict(const DocRoutine& routine, const QString& text, bool expected)
{
    SCOPED_TRACE(std::string(routine.name) + " of [" + text.toStdString() + "]");
    dialogs::ScopedRecorder rec;
    EXPECT_EQ(routine.fn(text), expected);
    if (expected) {
        EXPECT_TRUE(rec->messages().isEmpty());
        return;
    }
    ASSERT_EQ(rec->messages().size(), 1);
    const dialogs::Message& m = rec->messages().first();
    EXPECT_EQ(m.text, q(routine.message));
    EXPECT_EQ(m.icon, dialogs::Icon::None);
    EXPECT_EQ(m.buttons, dialogs::Buttons::Ok);
}

TEST(GenericDocuments, CheckAndValidate)
{
    struct Case
    {
        bool cpf;
        const char* text;
        bool checkAccepts;
        bool validateAccepts;
    };
    const Case cases[] = {
        // Both check digits right; a wrong second or first one.
        {true, "111.444.777-35", true, true},
        {true, "111.444.777-36", false, false},
        {true, "111.444.777-45", false, false},
        {false, "11.222.333/0001-81", true, true},
        {false, "11.222.333/0001-82", false, false},
        {false, "11.222.333/0001-71", false, false},
        // An empty mask: accepted untested by Check*; Validate* tests zeros, which pass.
        {true, "   .   .   -  ", true, true},
        {false, "  .   .   /    -  ", true, true},
        // Blanks are leading zeros for Validate*, wherever they stand among the digits.
        {true, " 12.345.678-90", true, true},
        {true, "12 .345.678-90", true, true},
        {true, " 12.345.678-91", true, false},
        {true, "111.444.777-3 ", true, false},
        {false, "  .   .   /0001-91", true, true},
        {false, "11.222.333/000 -81", true, false},
        // Repeated digits are judged by the plain rule.
        {true, "000.000.000-00", true, true},
        {true, "111.111.111-11", true, true},
        // Alphanumeric CNPJ: upper-case letters in the base, worth their code minus 48.
        {false, "AA.AAA.AAA/AAAA-45", true, true},
        {false, "00.000.000/000Z-49", true, true},
        {false, "AA.AAA.AAA/AAAA-46", false, false},
        {false, "aa.aaa.aaa/aaaa-45", false, false},
        {false, "AA.AAA.AAA/AAAA-4A", false, false},
        {true, "A11.444.777-35", false, false},
        // Not in the masked form: wrong length, wrong separators, a digit where a separator belongs.
        {true, "111.444.777-3", false, false},
        {true, "111.444.777-355", false, false},
        {true, "11144477735", false, false},
        {true, "1114.44.777-35", false, false},
        {true, "111-444-777.35", false, false},
        {false, "11222333000181", false, false},
        {false, "11.222.333.0001-81", false, false},
        {false, "11.222.333/0001-8", false, false},
        {true, "", false, false},
        // A blank digit position accepts for Check* even when the rest is malformed.
        {true, "1 1.444.777-3", true, false},
    };
    for (const Case& c : cases) {
        expectVerdict(c.cpf ? checkCpf : checkCnpj, q(c.text), c.checkAccepts);
        expectVerdict(c.cpf ? validateCpf : validateCnpj, q(c.text), c.validateAccepts);
    }
}

// ---- Vectors ----

// The masked form of a vector's value, or nothing when it has no such form.
std::optional<QString> masked(bool cpf, const QString& v)
{
    if (cpf && v.size() == 14)
        return v;
    if (cpf && v.size() == 11)
        return v.mid(0, 3) + u'.' + v.mid(3, 3) + u'.' + v.mid(6, 3) + u'-' + v.mid(9, 2);
    if (!cpf && v.size() == 18)
        return v;
    if (!cpf && v.size() == 14)
        return v.mid(0, 2) + u'.' + v.mid(2, 3) + u'.' + v.mid(5, 3) + u'/' + v.mid(8, 4) + u'-' + v.mid(12, 2);
    return std::nullopt;
}

bool allCharactersEqual(const QString& v)
{
    QString chars = v;
    chars.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    return !chars.isEmpty() && chars.count(chars[0]) == chars.size();
}

bool hasLowerCase(const QString& v)
{
    for (QChar c : v) {
        if (c.isLower())
            return true;
    }
    return false;
}

// A text of the masked length whose separators are not the mask's ("16.727.230.0001-97").
bool irregularSeparators(bool cpf, const QString& m)
{
    const QString mask = cpf ? QStringLiteral("999.999.999-99") : QStringLiteral("99.999.999/9999-99");
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] != QLatin1Char('9') && m[i] != mask[i])
            return true;
    }
    return false;
}

// Every CPF and CNPJ of a vector file (columns kind, value, the expected verdict under the named
// column, dv_ok_computed and note) through the masked fields' checks.
void expectDocumentVectors(const QString& path, const QString& expectedColumn)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList header = testsupport::splitCsvLine(lines.value(0).trimmed());
    const qsizetype kindCol = header.indexOf(QStringLiteral("kind"));
    const qsizetype valueCol = header.indexOf(QStringLiteral("value"));
    const qsizetype sourceCol = header.indexOf(expectedColumn);
    const qsizetype dvCol = header.indexOf(QStringLiteral("dv_ok_computed"));
    const qsizetype noteCol = header.indexOf(QStringLiteral("note"));
    ASSERT_TRUE(kindCol >= 0 && valueCol >= 0 && sourceCol >= 0 && dvCol >= 0) << header.join(u',').toStdString();

    int tested = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = testsupport::splitCsvLine(line);
        const bool cpf = f.value(kindCol) == QLatin1String("CPF");
        const std::optional<QString> m = masked(cpf, f.value(valueCol));
        if (!m)
            continue; // empty or of a length that has no masked form
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + f.value(valueCol).toStdString() + " (" +
                     f.value(noteCol).toStdString() + ")");

        bool expected = f.value(sourceCol) == QLatin1String("valid");
        // Where the suites' policies differ from ours, our policy decides:
        // repeated digits (all zeros included) are judged by the plain check-digit rule;
        if (allCharactersEqual(*m))
            expected = f.value(dvCol) == QLatin1String("Y");
        // lower-case letters are refused;
        if (hasLowerCase(*m))
            expected = false;
        // a value with separators other than the mask's is not in the masked form.
        if (irregularSeparators(cpf, *m))
            expected = false;

        expectVerdict(cpf ? checkCpf : checkCnpj, *m, expected);
        expectVerdict(cpf ? validateCpf : validateCnpj, *m, expected);
        ++tested;
    }
    // Guards against a file whose rows all fell through.
    EXPECT_GT(tested, 0);
}

// CPF and CNPJ written for the tests: right and wrong check digits, repeated digits, the alphanumeric
// CNPJ, letters in lower case and separators out of place.
TEST(GenericDocuments, Vectors)
{
    expectDocumentVectors(testsupport::fixturePath(QStringLiteral("frame/data/CpfCnpj.csv")),
                          QStringLiteral("expected"));
}

// The same on the reference vectors, whose verdicts are those of the suites they come from.
TEST(RefDataGenericDocuments, Vectors)
{
    REQUIRE_REFDATA();
    expectDocumentVectors(QDir(testsupport::refDataFolder()).filePath(QStringLiteral("vectors/cpf_cnpj.csv")),
                          QStringLiteral("expected_by_source"));
}

} // namespace
