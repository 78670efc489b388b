/*
 * Checks what the user typed for a statutory file, and turns stored company data, dates and
 * amounts into the text that its records hold. The checks show nothing themselves: they return the
 * message of the first failure, or nothing, and the caller decides where to display it.
 * LoadStatutoryIdentity reads one company row and passes its tax number and state name through the
 * converters here. SpedRecord joins finished fields into a line, and FitStatutoryText reports the
 * characters that the file's encoding cannot hold. No state is kept between calls.
 */
#include "statutory/StatutoryRules.h"

#include "frame/Generic.h"
#include "platform/DateText.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace statutory {

std::optional<QString> CheckStatutoryPeriod(const QString& start, const QString& end)
{
    // The year is compared as text, characters 7 to 10. Two blank dates agree here and are stopped
    // by the first-day test that follows.
    if (start.mid(6, 4) != end.mid(6, 4))
        return QStringLiteral("Período deve pertencer ao mesmo exercício");
    if (start.left(2) != QLatin1String("01"))
        return QStringLiteral("Data Inicial deverá ser o primeiro dia do mês");
    const QDate last = QDate::fromString(end.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The last day of a month is the one whose next day falls in another month, which covers leap
    // years: 28/02/2023 passes, while 28/02/2024 is refused because 29/02 follows.
    if (!last.isValid() || last.addDays(1).month() == last.month())
        return QStringLiteral("Data Final deverá ser o último dia do mês");
    return std::nullopt;
}

SpedAmountText::SpedAmountText(Currency amount)
{
    // FormatMoneyPlain of the absolute value with a decimal comma.
    const std::int64_t raw = amount.raw();
    // The raw value counts ten-thousandths, so adding 50 and dividing by 100 rounds to cents:
    // 12345 (1.2345) gives 123 and "1,23", 50 gives "0,01" and 49 gives "0". The sign is removed
    // in unsigned arithmetic because the lowest 64-bit value has no positive counterpart.
    std::uint64_t cents = ((raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw)) + 50) / 100;
    char16_t* p = std::end(m_text);
    if (raw == 0) {
        cents = 0;
    } else if (cents == 0) {
        *--p = u'0'; // below half a cent
        m_start = p - m_text;
        return;
    }
    *--p = char16_t(u'0' + cents % 10);
    cents /= 10;
    *--p = char16_t(u'0' + cents % 10);
    cents /= 10;
    *--p = u',';
    // A do loop, so that an amount below one unit still gets its "0" before the comma.
    do {
        *--p = char16_t(u'0' + cents % 10);
        cents /= 10;
    } while (cents);
    // The start is kept as an offset, not a pointer, so a copied object views its own buffer.
    m_start = p - m_text;
}

QString FormatSpedAmount(Currency amount)
{
    return SpedAmountText(amount).view().toString();
}

QString SpedIndicator(Currency amount)
{
    return amount.isNegative() ? QStringLiteral("C") : QStringLiteral("D");
}

QString StateNameToUf(const QString& name)
{
    // The array's size is written out: a row taken away without lowering 26 would leave an entry
    // of null pointers that matches an empty name.
    struct State
    {
        const char* name;
        const char* uf;
    };
    // The company register's list as it stores it ("SANTA CARATINA" included; it has no entry for Pará).
    static constexpr std::array<State, 26> states = {{
        {"ACRE", "AC"},
        {"ALAGOAS", "AL"},
        {"AMAZONAS", "AM"},
        {"AMAPA", "AP"},
        {"BAHIA", "BA"},
        {"CEARA", "CE"},
        {"DISTRITO FEDERAL", "DF"},
        {"ESPIRITO SANTO", "ES"},
        {"GOIAS", "GO"},
        {"MARANHAO", "MA"},
        {"MATO GROSSO", "MT"},
        {"MATO GROSSO DO SUL", "MS"},
        {"MINAS GERAIS", "MG"},
        {"PARAIBA", "PB"},
        {"PERNAMBUCO", "PE"},
        {"PIAUI", "PI"},
        {"RIO DE JANEIRO", "RJ"},
        {"RIO GRANDE DO NORTE", "RN"},
        {"RIO GRANDE DO SUL", "RS"},
        {"RONDONIA", "RO"},
        {"RORAIMA", "RR"},
        {"SANTA CARATINA", "SC"},
        {"SAO PAULO", "SP"},
        {"SERGIPE", "SE"},
        {"TOCANTINS", "TO"},
        {"PARANA", "PR"},
    }};
    for (const State& s : states) {
        if (name == QLatin1String(s.name))
            return QString::fromLatin1(s.uf);
    }
    return QStringLiteral("RJ");
}

// Picks digits by position and does not test the separators: "11.222.333/4444-55" gives
// "11222333444455". A number stored without punctuation would lose digits. The pieces add up to 14
// characters at most, so the final cut never shortens them.
QString CnpjDigits(const QString& storedCnpj)
{
    return (storedCnpj.mid(0, 2) + storedCnpj.mid(3, 3) + storedCnpj.mid(7, 3) + storedCnpj.mid(11, 4) +
            storedCnpj.mid(16, 2))
        .left(18);
}

// Trimming comes last, so a CPF stored as blanks gives an empty field.
QString CpfDigits(const QString& storedCpf)
{
    return (storedCpf.mid(0, 3) + storedCpf.mid(4, 3) + storedCpf.mid(8, 3) + storedCpf.mid(12, 2)).trimmed().left(11);
}

QString SpedDate(const QDate& date)
{
    return DayMonthYearDigits(date);
}

QString SpedDateFromText(const QString& text)
{
    return QString(text).remove(QLatin1Char('/')).trimmed();
}

namespace {

bool breaksRecord(QChar c)
{
    // A line break would split the record and throw off every line count.
    return c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString SpedText(const QString& text)
{
    // Most fields hold none of them: those are shared as they are, without a copy.
    if (std::none_of(text.cbegin(), text.cend(), breaksRecord))
        return text;
    // Each character is replaced by exactly one blank, so the length is unchanged and a CR LF pair
    // becomes two blanks.
    QString t = text;
    for (QChar& c : t) {
        if (breaksRecord(c))
            c = QLatin1Char(' ');
    }
    return t;
}

QString SpedRecord(const QStringList& fields)
{
    // One leading bar, then each field with its closing bar. Fields "0000" and "A|B" need 1 + 5 +
    // 4 = 10 characters and give "|0000|A B|". An empty field leaves two adjacent bars, and an
    // empty list gives a single bar.
    qsizetype length = 1;
    for (const QString& f : fields)
        length += f.size() + 1;
    QString line;
    line.reserve(length);
    line += QLatin1Char('|');
    for (const QString& f : fields) {
        if (std::any_of(f.cbegin(), f.cend(), breaksRecord))
            line += SpedText(f);
        else
            line += f;
        line += QLatin1Char('|');
    }
    return line;
}

// One call adds at most one line to problems, however many characters were replaced. With a null
// list the replacements are made without a report.
QString FitStatutoryText(const QString& text, const QString& record, const QString& field, QStringList* problems)
{
    encoding::Windows1252Text fitted = encoding::FitWindows1252(text);
    if (problems && !fitted.replaced.isEmpty()) {
        QString where = QStringLiteral("Registro ") + record;
        if (!field.isEmpty())
            where += QStringLiteral(", campo ") + field;
        QStringList quoted;
        for (const QString& ch : fitted.replaced) {
            // A character replaced several times is quoted once, and the singular or plural
            // wording follows the number of distinct characters.
            const QString q = QLatin1Char('"') + ch + QLatin1Char('"');
            if (!quoted.contains(q))
                quoted.append(q);
        }
        problems->append(where + QStringLiteral(": ") +
                         (quoted.size() == 1 ? QStringLiteral("caractere ") : QStringLiteral("caracteres ")) +
                         quoted.join(QStringLiteral(", ")) +
                         (quoted.size() == 1 ? QStringLiteral(" gravado") : QStringLiteral(" gravados")) +
                         QStringLiteral(" como \"?\" em \"") + text + QLatin1Char('"'));
    }
    // A member of a local object is not moved by a plain return, so the move is explicit and
    // spares a copy.
    return std::move(fitted.text);
}

std::optional<QString> CheckStatutoryFileName(const QString& name)
{
    const QString refused = QStringLiteral("Nome de arquivo inválido: \"%1\".\r\nInforme apenas o nome do arquivo, "
                                           "sem pasta nem unidade; a pasta é escolhida na lista de pastas.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Informe o nome do arquivo.");
    // Two dots are refused anywhere in the name, so "a..txt" fails as well as "..". Blanks at
    // either end are refused, not trimmed away, so an accepted name is exactly what was typed.
    if (name != name.trimmed() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return refused.arg(name);
    // Separators and the colon would let the name point to another folder or drive, as in
    // "C:x.txt"; control characters are refused too.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c == QLatin1Char(':'))
            return refused.arg(name);
    }
    return std::nullopt;
}

std::optional<BoardCheckFailure> CheckCommercialBoard(const QString& number, const QString& dateText)
{
    if (number.trimmed().isEmpty())
        return BoardCheckFailure {BoardField::Number, QStringLiteral("Registro na Junta Comercial não informado.")};
    // A date edit left blank still holds its slashes, so they are dropped before the test. Any
    // other content passes, valid date or not.
    if (SpedDateFromText(dateText).isEmpty())
        return BoardCheckFailure {BoardField::Date,
                                  QStringLiteral("Data do registro na Junta Comercial não informada.")};
    return std::nullopt;
}

StatutoryIdentity LoadStatutoryIdentity(Connection& connection, const QString& company)
{
    StatutoryIdentity id;
    // Set before the query because the early return without a row hands back this value.
    id.uf = QStringLiteral("RJ");
    Query q =
        connection.query(QStringLiteral("SELECT E_CGC, E_EST, E_CEP, E_CID, E_MUN, E_REG, E_FUN, E_LOG, E_NUMERO, "
                                        "E_BAI, E_DDD, E_TEL, E_EMAIL, E_IES, E_UF, E_IMU, E_LUCRO "
                                        "FROM CTBEMPR2 WHERE E_CO=?"),
                         {company});
    if (!q.next())
        return id;
    id.found = true;
    id.cnpjDigits = CnpjDigits(q.text(QStringLiteral("E_CGC")));
    id.uf = StateNameToUf(q.text(QStringLiteral("E_EST")));
    id.postalCode = q.text(QStringLiteral("E_CEP")).trimmed().left(9);
    id.city = q.text(QStringLiteral("E_CID")).trimmed().left(20);
    id.municipality = q.text(QStringLiteral("E_MUN")).trimmed();
    // Cut first and trimmed afterwards, unlike the postal code and the city: leading blanks use up
    // part of the 11 characters.
    id.boardNumber = q.text(QStringLiteral("E_REG")).left(11).trimmed();
    id.boardDate = q.date(QStringLiteral("E_FUN"));
    id.street = q.text(QStringLiteral("E_LOG")).left(60);
    id.houseNumber = QString::number(q.integer(QStringLiteral("E_NUMERO"))).left(10);
    id.district = q.text(QStringLiteral("E_BAI")).left(60);
    id.areaCode = q.text(QStringLiteral("E_DDD")).left(2);
    id.phone = q.text(QStringLiteral("E_TEL")).left(13);
    id.email = q.text(QStringLiteral("E_EMAIL")).left(60);
    // Kept in both forms, as stored and trimmed, so a caller must choose the one its layout needs.
    id.storedStateRegistration = q.text(QStringLiteral("E_IES"));
    id.stateRegistration = id.storedStateRegistration.trimmed();
    id.storedUf = q.text(QStringLiteral("E_UF"));
    id.municipalRegistration = q.text(QStringLiteral("E_IMU")).trimmed();
    id.profitRegime = int(q.integer(QStringLiteral("E_LUCRO")));
    return id;
}

} // namespace statutory
