/*
 * Checks the validation of 44-digit fiscal access keys and of the exit document that carries one.
 * Keys are built by a helper or read from CSV vector files, then passed to CheckAccessKey together
 * with a context of date, state and company CNPJ. A passing key yields series, number and a model
 * index, and that index goes on into ValidateExitDocument with the other form fields. The tables
 * of refusals pin down the exact message and the field to focus, and also which check speaks first
 * when several would fail.
 */
#include "fiscal/FiscalBookChecks.h"

#include "support/RefData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace fiscal;

namespace {

// The context under which a key is right in everything but its check digit: the date of its
// month and year, its state and its issuer's CNPJ.
AccessKeyContext contextOf(const QString& key)
{
    // The CNPJ occupies 14 digits from position 6, and the pieces rebuild its punctuated form:
    // 11222333000181 becomes 11.222.333/0001-81.
    const QString cnpj = key.mid(6, 2) + QLatin1Char('.') + key.mid(8, 3) + QLatin1Char('.') + key.mid(11, 3) +
        QLatin1Char('/') + key.mid(14, 4) + QLatin1Char('-') + key.mid(18, 2);
    // Positions 2 to 5 hold year and month, so "2403" gives 15/03/2024. The day is not in the key,
    // and any day of that month serves.
    return {QStringLiteral("15/") + key.mid(4, 2) + QStringLiteral("/20") + key.mid(2, 2),
            AccessKeyState(key.left(2)),
            cnpj};
}

// A key of model 55 from Rio de Janeiro, March 2024, series 001 and number 000012345, with its
// right check digit.
QString rioKey(const QString& model = QStringLiteral("55"))
{
    // The parts are 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the check digit is the 44th. A
    // replacement model must keep two digits, or all later positions shift.
    const QString first43 = QStringLiteral("33") + QStringLiteral("2403") + QStringLiteral("11222333000181") + model +
        QStringLiteral("001") + QStringLiteral("000012345") + QStringLiteral("1") + QStringLiteral("12345678");
    return first43 + QString::number(AccessKeyCheckDigit(first43));
}

// Matches rioKey in month, state and CNPJ, so a test that changes one of them gets exactly one
// mismatch.
const AccessKeyContext kRio {QStringLiteral("12/03/2024"), QStringLiteral("RJ"), QStringLiteral("11.222.333/0001-81")};

// Every key of a vector file (columns key, dv_computed and dv_ok_computed): its check digit, and
// whether the key passes under the context that fits everything but that digit.
void expectAccessKeyVectors(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Columns are found by name, so their order in the file is free; a missing one gives -1 and
    // stops the helper below.
    const QStringList header = testsupport::splitCsvLine(lines.value(0).trimmed());
    const qsizetype keyCol = header.indexOf(QStringLiteral("key"));
    const qsizetype okCol = header.indexOf(QStringLiteral("dv_ok_computed"));
    const qsizetype dvCol = header.indexOf(QStringLiteral("dv_computed"));
    ASSERT_TRUE(keyCol >= 0 && okCol >= 0 && dvCol >= 0) << header.join(u',').toStdString();
    int tested = 0;
    int wrong = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = testsupport::splitCsvLine(line);
        const QString key = f.value(keyCol);
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + key.toStdString());
        // Checked before the key is cut up, since the fixed positions used below hold only for 44
        // characters.
        ASSERT_EQ(key.size(), 44);
        EXPECT_EQ(AccessKeyCheckDigit(key.left(43)), f.value(dvCol).toInt());
        // The context is derived from the key itself, so date, state and company agree and the
        // check digit alone decides the result.
        const AccessKeyCheck check = CheckAccessKey(key, contextOf(key));
        const bool digitRight = f.value(okCol) == QLatin1String("Y");
        EXPECT_EQ(check.passed, digitRight);
        if (!digitRight) {
            ++wrong;
            // The message quotes the digit that would have been right, not the one found in the
            // key.
            EXPECT_EQ(check.message.toStdString(), "Digito verificador errado. (" + f.value(dvCol).toStdString() + ")");
            EXPECT_EQ(check.focus, AccessKeyFocus::Key);
            EXPECT_FALSE(check.emptyKey);
        } else {
            EXPECT_EQ(check.series, key.mid(22, 3));
            EXPECT_EQ(check.number, key.mid(25, 9));
        }
        ++tested;
    }
    // Guards against a file whose rows all fell through.
    EXPECT_GT(tested, 0);
    // At least one wrong digit is required as well, otherwise the refusal branch above could go
    // untested unnoticed.
    EXPECT_GT(wrong, 0);
}

} // namespace

// Keys of every model, of a person as issuer and of check digits from the remainders 0 and 1, and
// keys whose check digit is wrong.
TEST(AccessKey, Vectors)
{
    expectAccessKeyVectors(testsupport::fixturePath(QStringLiteral("fiscal/data/AccessKeys.csv")));
}

// The same on the reference vectors.
TEST(RefDataAccessKey, Vectors)
{
    REQUIRE_REFDATA();
    expectAccessKeyVectors(QDir(testsupport::refDataFolder()).filePath(QStringLiteral("vectors/access_keys.csv")));
}

// Each case spoils a valid key or its context and expects one message. Only a malformed key sets
// emptyKey; a wrong digit or a mismatch with the context leaves it false. No refusal picks a
// model.
TEST(AccessKey, RefusalsInTheirOrder)
{
    const QString good = rioKey();
    QString wrongDigit = good;
    // Adding 1 modulo 10 always gives another single digit, 9 turning into 0, so the key keeps its
    // form and only the digit is wrong.
    wrongDigit[43] = QChar(u'0' + (good.at(43).digitValue() + 1) % 10);
    QString letter = good;
    // Index 10 lies inside the CNPJ. The length stays 44, so the refusal comes from the letter and
    // not from the size.
    letter[10] = QLatin1Char('A');
    // In the month case the message names the month of the key, 03/2024, and not the document's
    // 04/2024, and the focus goes to the date.
    const struct
    {
        const char* name;
        QString key;
        AccessKeyContext context;
        std::string message;
        AccessKeyFocus focus;
        bool emptied;
    } cases[] = {
        {"43 digits", good.left(43), kRio, "Chave de acesso incoerente.", AccessKeyFocus::Key, true},
        {"45 digits", good + QLatin1Char('1'), kRio, "Chave de acesso incoerente.", AccessKeyFocus::Key, true},
        {"a letter among the digits", letter, kRio, "Chave de acesso incoerente.", AccessKeyFocus::Key, true},
        {"wrong digit",
         wrongDigit,
         kRio,
         "Digito verificador errado. (" + good.mid(43).toStdString() + ")",
         AccessKeyFocus::Key,
         false},
        {"another month",
         good,
         {QStringLiteral("12/04/2024"), kRio.uf, kRio.companyCnpj},
         "NF não pertence a esta competência 03/2024",
         AccessKeyFocus::Date,
         false},
        {"another state",
         good,
         {kRio.documentDate, QStringLiteral("SP"), kRio.companyCnpj},
         "UF do Cliente/Destinatário incoerente.",
         AccessKeyFocus::None,
         false},
        {"another company",
         good,
         {kRio.documentDate, kRio.uf, QStringLiteral("11.222.333/0002-62")},
         "CNPJ do Cliente/Destinatário não pertence a esta NF.",
         AccessKeyFocus::None,
         false},
    };
    for (const auto& k : cases) {
        const AccessKeyCheck check = CheckAccessKey(k.key, k.context);
        EXPECT_FALSE(check.passed) << k.name;
        EXPECT_EQ(check.message.toStdString(), k.message) << k.name;
        EXPECT_EQ(check.focus, k.focus) << k.name;
        EXPECT_EQ(check.emptyKey, k.emptied) << k.name;
        EXPECT_EQ(check.modelIndex, -1) << k.name;
    }
    // The digit of a key from São Paulo (35) is right, but the form's UF is "RJ".
    const QString saoPaulo = QStringLiteral("35240345723174000110550010000082141405127331");
    // Takes date and CNPJ from the key and then replaces the state alone, so the earlier checks
    // pass and the state is what gets refused.
    AccessKeyContext context = contextOf(saoPaulo);
    context.uf = QStringLiteral("RJ");
    EXPECT_EQ(CheckAccessKey(saoPaulo, context).message.toStdString(), "UF do Cliente/Destinatário incoerente.");
}

// Follows a key from its check into the document: series and number are cut out with their leading
// zeros, and the model is given as an index into ExitDocumentModels.
TEST(AccessKey, AValidKeyFillsModelSeriesAndNumber)
{
    const AccessKeyCheck check = CheckAccessKey(rioKey(), kRio);
    ASSERT_TRUE(check.passed) << check.message.toStdString();
    ASSERT_GE(check.modelIndex, 0);
    EXPECT_EQ(ExitDocumentModels().at(check.modelIndex).toStdString(), "55 Nota Fiscal Eletrônica – NF-e");
    EXPECT_EQ(check.series.toStdString(), "001");
    EXPECT_EQ(check.number.toStdString(), "000012345");

    // A model the list lacks passes the key but chooses none, and the document is then refused.
    const AccessKeyCheck model62 = CheckAccessKey(rioKey(QStringLiteral("62")), kRio);
    EXPECT_TRUE(model62.passed);
    EXPECT_EQ(model62.modelIndex, -1);
    // Everything but the model is filled in correctly, so the index -1 is the only reason left for
    // a refusal.
    const std::optional<ExitDocumentProblem> problem = ValidateExitDocument({rioKey(QStringLiteral("62")),
                                                                             QStringLiteral("J"),
                                                                             kRio.companyCnpj,
                                                                             model62.modelIndex,
                                                                             model62.series,
                                                                             QStringLiteral("5102")});
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->message.toStdString(), "Informe o Modelo da NF");
    EXPECT_EQ(problem->focus.toStdString(), "modelo");

    // A blank key is no error at this stage; it is ValidateExitDocument that demands one, as the
    // "no key" case of the next test shows.
    EXPECT_TRUE(CheckAccessKey(QStringLiteral("   "), kRio).passed);
    EXPECT_EQ(ExitDocumentModels().size(), 32);
}

// Each case is right up to the field under test and mostly leaves the later ones blank, so the
// message shows which check runs first. The company with a CPF also lacks model, series and CFOP,
// yet only its CNPJ is reported.
TEST(AccessKey, ExitDocumentChecksInTheirOrder)
{
    // The fields are key, person type, sender's number, model index, series and CFOP. Type "J"
    // calls for a CNPJ and "F" for a CPF.
    const ExitDocumentFields complete {
        rioKey(), QStringLiteral("J"), kRio.companyCnpj, 24, QStringLiteral("001"), QStringLiteral("5102")};
    EXPECT_FALSE(ValidateExitDocument(complete).has_value());
    // The "no series" case reaches the series check with a CPF although its key carries a CNPJ, so
    // the sender's number is not compared with the key here. A series of blanks counts as missing.
    const struct
    {
        const char* name;
        ExitDocumentFields fields;
        ExitDocumentProblem problem;
    } cases[] = {
        {"no key",
         {QString(), QStringLiteral("J"), QString(), -1, QString(), QString()},
         {QStringLiteral("Informe a Chave de Acesso da NF."), QStringLiteral("cha")}},
        {"a company with a CPF",
         {rioKey(), QStringLiteral("J"), QStringLiteral("529.982.247-25"), -1, QString(), QString()},
         {QStringLiteral("CNPJ do remetente é inválido"), {}}},
        {"a person with a CNPJ",
         {rioKey(), QStringLiteral("F"), kRio.companyCnpj, -1, QString(), QString()},
         {QStringLiteral("CPF do remetente é inválido"), {}}},
        {"no series",
         {rioKey(), QStringLiteral("F"), QStringLiteral("529.982.247-25"), 24, QStringLiteral("   "), QString()},
         {QStringLiteral("Informe a Série do Documento"), QStringLiteral("ser")}},
        {"no CFOP",
         {rioKey(), QStringLiteral("F"), QStringLiteral("529.982.247-25"), 24, QStringLiteral("001"), QString()},
         {QStringLiteral("Informe o código Fiscal do Documento"), QStringLiteral("fis")}},
    };
    for (const auto& k : cases) {
        const std::optional<ExitDocumentProblem> problem = ValidateExitDocument(k.fields);
        ASSERT_TRUE(problem.has_value()) << k.name;
        EXPECT_EQ(*problem, k.problem) << k.name;
    }
}
