/*
 * Checks what is typed into the exits and entries registers and supplies the fixed lists they
 * choose from. Only the CFOP check reads the database; the rest works on its arguments and
 * constant tables. The access key check goes from format to check digit to comparison with the
 * document, and only then extracts model, series and number. The document validators stop at the
 * first problem, whereas the CFOP check can gather several messages. List positions serve as
 * values here, so the order of the entries matters.
 */
#include "fiscal/FiscalBookChecks.h"

#include "frame/Generic.h"

#include <QHash>

namespace fiscal {

// A blank code returns the untouched result, without a query. An unknown code ends with one
// message, but a known one goes through both remaining tests: with Book::Entries, a row holding
// N_COM "S" and N_ICMS "N" yields two messages.
CfopCategoryCheck CheckCfopCategory(Connection& c, const QString& code, Book book)
{
    CfopCategoryCheck check;
    if (code.trimmed().isEmpty())
        return check;
    Query q = c.query(QStringLiteral("Select * from PRONATUR WHERE N_COD=?"), {code});
    if (!q.next()) {
        check.messages.append(QStringLiteral("Código do CFOP não existe."));
        return check;
    }
    const bool entries = book == Book::Entries;
    if (q.text(QStringLiteral("N_COM")) != (entries ? QLatin1String("E") : QLatin1String("S")))
        check.messages.append(entries ? QStringLiteral("Categoria do CFOP não é de Entrada.")
                                      : QStringLiteral("Categoria do CFOP não é de Saída."));
    if (q.text(QStringLiteral("N_ICMS")) != QLatin1String("S"))
        check.messages.append(QStringLiteral("Código do CFOP não utilizado."));
    // The description is filled in only for an accepted code, so a refused one leaves it as it was
    // initialised.
    if (check.passed())
        check.description = q.text(QStringLiteral("N_DES"));
    return check;
}

// The first two characters of each entry are the model code that CheckAccessKey compares, and the
// index it reports is a position in this list. New entries must keep that prefix, and inserting
// one shifts the index of those after it.
const QStringList& ExitDocumentModels()
{
    static const QStringList models = {
        QStringLiteral("01 Nota Fiscal 1/1A"),
        QStringLiteral("1B Nota Fiscal Avulsa"),
        QStringLiteral("02 Nota Fiscal de Venda a Consumidor"),
        QStringLiteral("2D Cupom Fiscal"),
        QStringLiteral("2E Cupom Fiscal Bilhete de Passagem"),
        QStringLiteral("04 Nota Fiscal de Produtor"),
        QStringLiteral("06 Nota Fiscal/Conta de Energia Elétrica"),
        QStringLiteral("07 Nota Fiscal de Serviço de Transporte"),
        QStringLiteral("08 Conhecimento de Transporte Rodoviário de Cargas"),
        QStringLiteral("8B Conhecimento de Transporte de Cargas Avulso"),
        QStringLiteral("09 Conhecimento de Transporte Aquaviário de Cargas"),
        QStringLiteral("10 Conhecimento Aéreo"),
        QStringLiteral("11 Conhecimento de Transporte Ferroviário"),
        QStringLiteral("13 Bilhete de Passagem Rodoviário"),
        QStringLiteral("14 Bilhete de Passagem Aquaviário"),
        QStringLiteral("15 Bilhete de Passagem e Nota de Bagagem"),
        QStringLiteral("16 Bilhete de Passagem Ferroviário"),
        QStringLiteral("18 Resumo de Movimento Diário"),
        QStringLiteral("21 Nota Fiscal de Serviço de Comunicação"),
        QStringLiteral("22 Nota Fiscal de Serviço de Telecomunicação"),
        QStringLiteral("26 Conhecimento de Transporte Multimodal de Cargas"),
        QStringLiteral("27 Nota Fiscal De Transporte Ferroviário De Carga"),
        QStringLiteral("28 Nota Fiscal/Conta de Fornecimento de Gás Canalizado"),
        QStringLiteral("29 Nota Fiscal/Conta de Fornecimento de Água Canalizada"),
        QStringLiteral("55 Nota Fiscal Eletrônica – NF-e"),
        QStringLiteral("57 Conhecimento de Transporte Eletrônico - CT-e"),
        QStringLiteral("59 Cupom Fiscal Eletrônico – CF-e-SAT"),
        QStringLiteral("60 Cupom Fiscal Eletrônico CF-e-ECF"),
        QStringLiteral("63 Bilhete de Passagem Eletrônico – BP-e"),
        QStringLiteral("65 Nota Fiscal Eletrônica para Consumidor Final – NFC-e"),
        QStringLiteral("66 Nota Fiscal de Energia Elétrica Eletrônica - NF3e"),
        QStringLiteral("67 Conhecimento de Transporte Eletrônico - CT-e OS"),
    };
    return models;
}

// Weights run from 2 to 9 starting at the rightmost digit and then start over. With 43 digits,
// position 42 gets 2, position 35 gets 9, position 34 gets 2 again and position 0 gets 4. The
// argument must hold digits only, which CheckAccessKey ensures before calling.
int AccessKeyCheckDigit(const QString& first43)
{
    QList<int> digits;
    QList<int> weights;
    const qsizetype n = first43.size();
    for (qsizetype i = 0; i < n; ++i) {
        digits.append(first43.at(i).digitValue());
        weights.append(2 + static_cast<int>((n - 1 - i) % 8));
    }
    return Mod11CheckDigit(digits, weights);
}

QString AccessKeyState(const QString& code)
{
    static const QHash<QString, QString> states = {
        {QStringLiteral("11"), QStringLiteral("RO")}, {QStringLiteral("12"), QStringLiteral("AC")},
        {QStringLiteral("13"), QStringLiteral("AM")}, {QStringLiteral("14"), QStringLiteral("RR")},
        {QStringLiteral("15"), QStringLiteral("PA")}, {QStringLiteral("16"), QStringLiteral("AP")},
        {QStringLiteral("17"), QStringLiteral("TO")}, {QStringLiteral("21"), QStringLiteral("MA")},
        {QStringLiteral("22"), QStringLiteral("PI")}, {QStringLiteral("23"), QStringLiteral("CE")},
        {QStringLiteral("24"), QStringLiteral("RN")}, {QStringLiteral("25"), QStringLiteral("PB")},
        {QStringLiteral("26"), QStringLiteral("PE")}, {QStringLiteral("27"), QStringLiteral("AL")},
        {QStringLiteral("28"), QStringLiteral("SE")}, {QStringLiteral("29"), QStringLiteral("BA")},
        {QStringLiteral("31"), QStringLiteral("MG")}, {QStringLiteral("32"), QStringLiteral("ES")},
        {QStringLiteral("33"), QStringLiteral("RJ")}, {QStringLiteral("35"), QStringLiteral("SP")},
        {QStringLiteral("41"), QStringLiteral("PR")}, {QStringLiteral("42"), QStringLiteral("SC")},
        {QStringLiteral("43"), QStringLiteral("RS")}, {QStringLiteral("50"), QStringLiteral("MS")},
        {QStringLiteral("51"), QStringLiteral("MT")}, {QStringLiteral("52"), QStringLiteral("GO")},
        {QStringLiteral("53"), QStringLiteral("DF")}, {QStringLiteral("99"), QStringLiteral("EX")},
    };
    // An unlisted code comes back unchanged: "77" stays "77" and so cannot equal a two-letter
    // state in the caller's comparison.
    return states.value(code, code);
}

// Reads the key by fixed positions counted from 0: state 0-1, year 2-3, month 4-5, CNPJ 6-19,
// model 20-21, series 22-24, number 25-33 and check digit 43. The first failed test decides the
// message and focus. A blank key passes, but with no model, series or number extracted.
AccessKeyCheck CheckAccessKey(const QString& key, const AccessKeyContext& context)
{
    AccessKeyCheck check;
    if (key.trimmed().isEmpty()) {
        check.passed = true;
        return check;
    }
    // Fills the shared result and returns a copy of it, so each test can report and leave in one
    // statement. The emptyKey flag is set only by the format test.
    auto fail = [&check](const QString& message, AccessKeyFocus focus, bool emptyKey = false) {
        check.message = message;
        check.focus = focus;
        check.emptyKey = emptyKey;
        return check;
    };
    // A letter or a blank among the digits would otherwise count as a zero in the check digit.
    bool digitsOnly = key.size() == 44;
    for (const QChar ch : key)
        digitsOnly = digitsOnly && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    // Must precede the positional reads: it guarantees 44 characters, so position 43 exists. The
    // key is not trimmed, so surrounding blanks fail here too.
    if (!digitsOnly)
        return fail(QStringLiteral("Chave de acesso incoerente."), AccessKeyFocus::Key, true);

    const int digit = AccessKeyCheckDigit(key.left(43));
    if (key.at(43).digitValue() != digit)
        return fail(QStringLiteral("Digito verificador errado. (%1)").arg(digit), AccessKeyFocus::Key);

    // Builds month and year as the date text shows them: year "24" and month "07" give "07/2024",
    // which matches characters 3 to 9 of "15/07/2024". The fixed "20" limits keys to the years
    // 2000 to 2099.
    const QString competence = key.mid(4, 2) + QStringLiteral("/20") + key.mid(2, 2);
    if (competence != context.documentDate.mid(3, 7))
        return fail(QStringLiteral("NF não pertence a esta competência ") + competence, AccessKeyFocus::Date);
    if (AccessKeyState(key.left(2)) != context.uf)
        return fail(QStringLiteral("UF do Cliente/Destinatário incoerente."), AccessKeyFocus::None);
    // The comparison is between formatted texts, so the context must carry the punctuation: digits
    // 12345678000195 become "12.345.678/0001-95".
    const QString cnpj = key.mid(6, 2) + QLatin1Char('.') + key.mid(8, 3) + QLatin1Char('.') + key.mid(11, 3) +
        QLatin1Char('/') + key.mid(14, 4) + QLatin1Char('-') + key.mid(18, 2);
    if (cnpj != context.companyCnpj)
        return fail(QStringLiteral("CNPJ do Cliente/Destinatário não pertence a esta NF."), AccessKeyFocus::None);

    check.passed = true;
    // Model "55" gives index 24. A model absent from the list leaves modelIndex at its initial
    // value, and the key still passes.
    const QString model = key.mid(20, 2);
    const QStringList& models = ExitDocumentModels();
    for (int i = 0; i < models.size(); ++i) {
        if (models.at(i).left(2) == model) {
            check.modelIndex = i;
            break;
        }
    }
    // Both stay text with their leading zeros, such as "001" and "000001234".
    check.series = key.mid(22, 3);
    check.number = key.mid(25, 9);
    return check;
}

// Returns the first problem in the order tested, with the name of the field concerned, or an empty
// name for the customer's document. Nullopt means that no test failed.
std::optional<ExitDocumentProblem> ValidateExitDocument(const ExitDocumentFields& f)
{
    if (f.key.trimmed().isEmpty())
        return ExitDocumentProblem {QStringLiteral("Informe a Chave de Acesso da NF."), QStringLiteral("cha")};
    // Only the formatted length is tested: 18 characters for a CNPJ such as "12.345.678/0001-95",
    // 14 for a CPF such as "123.456.789-09". A person type other than "J" or "F" skips both tests.
    const qsizetype number = f.customerNumber.trimmed().size();
    if (f.personType == QLatin1String("J") && number != 18)
        return ExitDocumentProblem {QStringLiteral("CNPJ do remetente é inválido"), {}};
    if (f.personType == QLatin1String("F") && number != 14)
        return ExitDocumentProblem {QStringLiteral("CPF do remetente é inválido"), {}};
    if (f.modelIndex < 0)
        return ExitDocumentProblem {QStringLiteral("Informe o Modelo da NF"), QStringLiteral("modelo")};
    if (f.series.trimmed().isEmpty())
        return ExitDocumentProblem {QStringLiteral("Informe a Série do Documento"), QStringLiteral("ser")};
    if (f.cfop.trimmed().isEmpty())
        return ExitDocumentProblem {QStringLiteral("Informe o código Fiscal do Documento"), QStringLiteral("fis")};
    return std::nullopt;
}

// Not interchangeable with the exits list: codes 17, 24 and 25 appear only here, while 26, 27, 63,
// 66 and 67 are missing. The same code can therefore have different positions, as "55" does with
// index 25 here and 24 there.
const QStringList& EntryDocumentModels()
{
    static const QStringList models = {
        QStringLiteral("01 Nota Fiscal, modelo 1/1A"),
        QStringLiteral("1B Nota Fiscal avulsa"),
        QStringLiteral("02 Nota Fiscal de Venda ao Consumidor"),
        QStringLiteral("2D Cupom Fiscal"),
        QStringLiteral("2E Cupom Fiscal Bilhete de Passagem"),
        QStringLiteral("04 Nota Fiscal de Produtor, modelo 04"),
        QStringLiteral("06 Nota Fiscal/Conta de Energia Elétrica, modelo 6"),
        QStringLiteral("07 Nota Fiscal de Serviço de Transporte, modelo 07"),
        QStringLiteral("08 Conhecimento Transporte Rodov. de Carga"),
        QStringLiteral("8B Conhecimento Transporte Carga Avulso"),
        QStringLiteral("09 Conhecimento de Transporte Aquaviário de Cargas, modelo 09"),
        QStringLiteral("10 Conhecimento Aéreo, modelo 10"),
        QStringLiteral("11 Conhecimento de Transporte Ferroviário de Cargas, modelo 11"),
        QStringLiteral("13 Bilhete de Passagem Rodoviário, modelo 13"),
        QStringLiteral("14 Bilhete de Passagem Aquaviário, modelo 14"),
        QStringLiteral("15 Bilhete de Passagem e Nota de Bagagem, modelo 15"),
        QStringLiteral("16 Bilhete de Passagem Ferroviário, modelo 16"),
        QStringLiteral("17 Despacho de Transporte, modelo 17"),
        QStringLiteral("18 Resumo Movimento Diário, modelo 18"),
        QStringLiteral("21 Nota Fiscal de serviço de Comunicação, modelo 21"),
        QStringLiteral("22 Nota Fiscal de Serviço de Telecomunicações, modelo 22"),
        QStringLiteral("24 Autorização de Carregamento e Transporte, modelo 24"),
        QStringLiteral("25 Manifesto de Carga, modelo 25"),
        QStringLiteral("28 Nota Fiscal/Conta de Gás Canalizado"),
        QStringLiteral("29 Nota Fiscal/Conta de Agua Canalizada"),
        QStringLiteral("55 Nota Fiscal Eletronica - NF-e"),
        QStringLiteral("57 Conhecimento Transporte Eletronico - CT-e"),
        QStringLiteral("59 Cupom Fiscal Eletronico - CF-e-SAT"),
        QStringLiteral("60 Cupom Fiscal Eletronico - CF-e-ECF"),
        QStringLiteral("65 Nota Fiscal Eletronica p/Consumidor Final - NFC-e"),
    };
    return models;
}

// Position and leading digit part ways at the end: there is no 8, so "9 - Outras" sits at index 8,
// and the empty entry at index 9 stands for no situation. Code that stores the digit must convert
// through the two functions below.
const QStringList& TaxSituations()
{
    static const QStringList situations = {
        QStringLiteral("0 - Tributada integralmente"),
        QStringLiteral("1 - Tributada e com cobrança do ICMS por substituição tributária"),
        QStringLiteral("2 - Com redução de base de cálculo"),
        QStringLiteral("3 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária"),
        QStringLiteral("4 - Isenta ou não tributada"),
        QStringLiteral("5 - Com suspensão ou diferimento"),
        QStringLiteral("6 - ICMS cobrado anteriormente por substituição tributária"),
        QStringLiteral("7 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária"),
        QStringLiteral("9 - Outras"),
        QString(),
    };
    return situations;
}

int TaxSituationIndex(int situation)
{
    const QStringList& list = TaxSituations();
    for (int i = 0; i < list.size(); ++i) {
        // The empty entry has no first character to read, so it is skipped before at(0). Situation
        // 9 returns 8, while 8 matches nothing and returns -1.
        if (!list.at(i).isEmpty() && list.at(i).at(0).digitValue() == situation)
            return i;
    }
    return -1;
}

int TaxSituationOf(int index)
{
    // QList::value gives an empty string for an index out of range, so -1, 10 and the blank entry
    // at 9 all return -1. The way back is not symmetric: TaxSituationIndex(-1) returns -1, not 9.
    const QString item = TaxSituations().value(index);
    return item.isEmpty() ? -1 : item.at(0).digitValue();
}

// The supplier's CNPJ, state registration and state are tested only when inclusion is true; series
// and CFOP are required in both cases. Supplier problems carry an empty field name, the other two
// name their field.
std::optional<ExitDocumentProblem> ValidateEntryDocument(const EntryDocumentFields& f, bool inclusion)
{
    if (inclusion) {
        if (f.supplierCnpj.trimmed().size() != 18)
            return ExitDocumentProblem {QStringLiteral("CNPJ do remetente é inválido"), {}};
        if (f.stateRegistration.trimmed().isEmpty())
            return ExitDocumentProblem {QStringLiteral("Inscrição Estadual do remetente é inválida"), {}};
        if (f.state.trimmed().isEmpty())
            return ExitDocumentProblem {QStringLiteral("Estado (UF) do remetente é inválido"), {}};
    }
    if (f.series.trimmed().isEmpty())
        return ExitDocumentProblem {QStringLiteral("Informe a Série do Documento"), QStringLiteral("ser")};
    if (f.cfop.trimmed().isEmpty())
        return ExitDocumentProblem {QStringLiteral("Informe o CFOP do Documento"), QStringLiteral("fis")};
    return std::nullopt;
}

} // namespace fiscal
