#include "frame/Generic.h"

#include "platform/Dialogs.h"
#include "platform/Digits.h"

namespace {

struct DocumentRule
{
    QLatin1StringView mask; // '9' marks a digit position; any other character must appear as it is
    int baseCount;          // characters before the two check digits
    bool lettersInBase;     // alphanumeric CNPJ: upper-case letters among the base characters
    QList<int> firstWeights;
    QList<int> secondWeights;
};

const DocumentRule& cpfRule()
{
    static const DocumentRule rule {
        QLatin1StringView("999.999.999-99"), 9, false, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}};
    return rule;
}

const DocumentRule& cnpjRule()
{
    static const DocumentRule rule {QLatin1StringView("99.999.999/9999-99"),
                                    12,
                                    true,
                                    {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                    {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}};
    return rule;
}

bool isDigitPosition(const DocumentRule& rule, qsizetype i)
{
    return rule.mask[i] == QLatin1Char('9');
}

bool inMaskedForm(const QString& text, const DocumentRule& rule)
{
    if (text.size() != rule.mask.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigitPosition(rule, i) && text[i] != rule.mask[i])
            return false;
    }
    return true;
}

bool blankInDigitPosition(const QString& text, const DocumentRule& rule)
{
    const qsizetype n = qMin(text.size(), rule.mask.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (isDigitPosition(rule, i) && text[i] == QLatin1Char(' '))
            return true;
    }
    return false;
}

QString digitPositions(const QString& text, const DocumentRule& rule)
{
    QString out;
    const qsizetype n = qMin(text.size(), rule.mask.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (isDigitPosition(rule, i))
            out += text[i];
    }
    return out;
}

// The value of a base character: its code minus 48, so that digits keep theirs and 'A' is 17.
bool baseValue(QChar c, const DocumentRule& rule, int& value)
{
    const bool letter = rule.lettersInBase && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    if (!isAsciiDigit(c) && !letter)
        return false;
    value = c.unicode() - 48;
    return true;
}

bool checkDigitsMatch(const QString& plain, const DocumentRule& rule)
{
    if (plain.size() != rule.baseCount + 2)
        return false;
    QList<int> values;
    for (int i = 0; i < rule.baseCount; ++i) {
        int v = 0;
        if (!baseValue(plain[i], rule, v))
            return false;
        values << v;
    }
    const QChar typed1 = plain[rule.baseCount];
    const QChar typed2 = plain[rule.baseCount + 1];
    if (!isAsciiDigit(typed1) || !isAsciiDigit(typed2))
        return false;
    const int first = Mod11CheckDigit(values, rule.firstWeights);
    values << first;
    const int second = Mod11CheckDigit(values, rule.secondWeights);
    return first == typed1.digitValue() && second == typed2.digitValue();
}

bool check(const QString& text, const DocumentRule& rule, const QString& message)
{
    // The company register calls this on a half-typed field too; only a complete one is judged.
    if (blankInDigitPosition(text, rule))
        return true;
    if (inMaskedForm(text, rule) && checkDigitsMatch(digitPositions(text, rule), rule))
        return true;
    dialogs::showMessage(message);
    return false;
}

bool validate(const QString& text, const DocumentRule& rule, const QString& message)
{
    // Blanks anywhere among the digits count as leading zeros: a short number typed into the mask.
    if (inMaskedForm(text, rule) &&
        checkDigitsMatch(StripAndZeroPad(digitPositions(text, rule), rule.baseCount + 2), rule))
        return true;
    dialogs::showMessage(message);
    return false;
}

} // namespace

int Mod11CheckDigit(const QList<int>& digits, const QList<int>& weights)
{
    Q_ASSERT(digits.size() == weights.size());
    int sum = 0;
    const qsizetype n = qMin(digits.size(), weights.size());
    for (qsizetype i = 0; i < n; ++i)
        sum += digits[i] * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool CheckCpfDigits(const QString& cpf)
{
    return check(cpf, cpfRule(), QStringLiteral("Número do CPF não confere\r\n  Infome-o corretamente !"));
}

bool CheckCnpjDigits(const QString& cnpj)
{
    return check(cnpj, cnpjRule(), QStringLiteral("Número do CNPJ não confere\r\n  Infome-o corretamente !"));
}

bool ValidateCpf(const QString& cpf)
{
    return validate(cpf, cpfRule(), QStringLiteral("Número de CPF inválido!"));
}

bool ValidateCnpj(const QString& cnpj)
{
    return validate(cnpj, cnpjRule(), QStringLiteral("Número de CNPJ inválido!"));
}
