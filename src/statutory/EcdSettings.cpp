/*
 * Holds the fixed choices of an ECD generation, checks its parameters and keeps the book data of
 * each company and year in SPED_DOCS. The choice lists are built on first use and then shared by
 * reference, with the code of an item at the start of its text. CheckEcdParameters compares such
 * codes, not whole items, and stops at the first failure. The closing document functions turn
 * three optional fields into one list, whose emptiness has a meaning of its own for the balance
 * queries.
 */
#include "statutory/EcdSettings.h"

namespace statutory {

namespace {

QString firstChars(const QString& item, int n)
{
    return item.left(n);
}

} // namespace

// The list is ordered by version, and the index passed to the lambda must equal the position in
// the list, because the flags are derived from that number. A version inserted in the middle
// shifts the thresholds of those after it.
const QList<EcdLayoutVersion>& EcdLayoutVersions()
{
    const QStringList nire = {QStringLiteral("N")};
    const QStringList scp = {QStringLiteral("0"), QString(), QStringLiteral("N")};
    const QStringList scpFunctional = {QStringLiteral("0"), QString(), QStringLiteral("N"), QStringLiteral("N")};
    // What each version adds, as data: the version is the index in this list.
    auto version = [](const char* caption, const char* number, int index, const QStringList& fixedTail) {
        EcdLayoutVersion v;
        v.caption = QString::fromUtf8(caption);
        v.version = QString::fromLatin1(number);
        v.tailA = index >= 1;
        v.fixedTail = fixedTail;
        v.configCodes = index >= 6;
        v.i030PeriodEnd = index >= 1;
        // The one flag that is switched off by later versions. At index 5 it is still set while
        // configCodes is not; at index 6 the two change places and j150Newer is set as well.
        v.i051Institution = index <= 5;
        v.i200ExtraField = index >= 5;
        v.j100FinalBalance = index >= 1;
        v.j100ExtraField = index >= 5;
        v.j150Newer = index >= 6;
        v.j930Contact = index >= 1;
        return v;
    };
    // The last two entries share the number "9.00" and get the same flags, so the caption is what
    // tells them apart; a search by number would stop at the first.
    static const QList<EcdLayoutVersion> versions = {
        version("Layout 1.00", "1.00", 0, {}),
        version("Layout 2.00", "2.00", 1, nire),
        version("Layout 3.00", "3.00", 2, scp),
        version("Layout 4.00", "4.00", 3, scpFunctional),
        version("Layout 5.00", "5.00", 4, scpFunctional),
        version("Layout 7.00 A partir do Ano-Calendário 2018", "7.00", 5, scpFunctional),
        version("Layout 8.00 A partir do Ano-Calendário 2019", "8.00", 6, scpFunctional),
        version("Layout 9.00 A partir do Ano-Calendário 2020", "9.00", 7, scpFunctional),
        version("Layout 9.00 A partir do Ano-Calendário 2021", "9.00", 8, scpFunctional),
    };
    return versions;
}

// Five forms are listed, but CheckEcdParameters accepts only G and B.
const QStringList& EcdBookForms()
{
    static const QStringList items = {
        QStringLiteral("G - Livro Diário  (Completo sem escrituração auxiliar)"),
        QStringLiteral("R - Livro Diário  com Escrituração Resumida (com escrituração auxiliar)"),
        QStringLiteral("A - Livro Diário Auxiliar ao Diário com Escrituração Resumida"),
        QStringLiteral("B - Livro Balancetes Diários e Balanços"),
        QStringLiteral("Z - Razão Auxiliar (Livro Contábil Auxiliar conforme leiaute definido nos registros I500 a "
                       "I555)."),
    };
    return items;
}

// CheckEcdParameters takes the first two characters of this text, "00", as the code that needs no
// entity code, so a change to the start of the text changes that check.
QString EcdNoRegistrationEntity()
{
    return QStringLiteral("00 Sem inscrição cadastral em outra entidade");
}

// Each item starts with a two-character code followed by a space, in digits or as the letters of a
// state.
const QStringList& EcdRegistrationEntities()
{
    static const QStringList items = {
        QStringLiteral("01 Banco Central"),
        QStringLiteral("02 Superintendência de Seguros Privados - Susep"),
        QStringLiteral("03 Comissão de Valores Mobiliários - CVM"),
        QStringLiteral("04 Agência Nacional de Transportes Terrestres - ANTT"),
        QStringLiteral("AC Acre"),
        QStringLiteral("AL Alagoas"),
        QStringLiteral("AM Amazonas"),
        QStringLiteral("AP Amapá"),
        QStringLiteral("BA Bahia"),
        QStringLiteral("DF Distrito Federal"),
        QStringLiteral("CE Ceará"),
        QStringLiteral("ES Espírito Santo"),
        QStringLiteral("GO Goiás"),
        QStringLiteral("MA Maranhão"),
        QStringLiteral("MT Mato Grosso"),
        QStringLiteral("MS Mato Grosso do Sul"),
        QStringLiteral("MG Minas Gerais"),
        QStringLiteral("PA Pará"),
        QStringLiteral("PB Paraíba"),
        QStringLiteral("PE Pernambuco"),
        QStringLiteral("PR Paraná"),
        QStringLiteral("PI Piauí"),
        QStringLiteral("RJ Rio de Janeiro"),
        QStringLiteral("RN Rio Grande do Norte"),
        QStringLiteral("RS Rio Grande do Sul"),
        QStringLiteral("RR Roraima"),
        QStringLiteral("RO Rondônia"),
        QStringLiteral("SC Santa Catarina"),
        QStringLiteral("SE Sergipe"),
        QStringLiteral("SP São Paulo"),
        QStringLiteral("TO Tocantins"),
        EcdNoRegistrationEntity(),
    };
    return items;
}

// The digits run from 1 to 9 as in EcdReferentialCharts, but the wording and the separator differ,
// so items of the two lists can be matched by the first character and not by the text.
const QStringList& EcdReferentialInstitutions()
{
    static const QStringList items = {
        QStringLiteral("1    PJ em Geral (L100A + L300A da ECF)"),
        QStringLiteral("2    PJ em Geral – Lucro Presumido (P100 + P150 da ECF)"),
        QStringLiteral("3    Financeiras (L100B + L300B da ECF)"),
        QStringLiteral("4    Seguradoras (L100C + L300C da ECF)"),
        QStringLiteral("5    Imunes e Isentas em Geral (U100A + U150A da ECF)"),
        QStringLiteral("6    Financeiras – Imunes e Isentas (U100B + U150B da ECF)"),
        QStringLiteral("7    Seguradoras – Imunes e Isentas (U100C + U150C da ECF)"),
        QStringLiteral("8    Entidades Fechadas de Previdência Complementar (U100D + U150D da ECF)"),
        QStringLiteral("9    Partidos Políticos (U100E + U150E da ECF)"),
    };
    return items;
}

// The leading digit equals the position in the list, so the items must stay in this order if a
// position is used as the code.
const QStringList& EcdPurposes()
{
    static const QStringList items = {
        QStringLiteral("0 - Original"),
        QStringLiteral("1 - Substituta da escrituração com NIRE"),
        QStringLiteral("2 - Substituta da escrituração sem NIRE"),
        QStringLiteral("3 - Substituta da escrituração com troca de NIRE"),
    };
    return items;
}

const QStringList& EcdCompanySizes()
{
    static const QStringList items = {
        QStringLiteral("0 - Empresa não é de grande porte"),
        QStringLiteral("1 - Empresa de grande porte -  Ativo Total superior a R$ 240.000.000,00 ou Receita Bruta "
                       "Anual superior R$ 300.000.000,00."),
    };
    return items;
}

const QStringList& EcdNireIndicators()
{
    static const QStringList items = {
        QStringLiteral("0 - Escrituração não possui registro na junta comercial (não possui NIRE)"),
        QStringLiteral("1 - Escrituração possui registro na junta comercial (possui NIRE)"),
    };
    return items;
}

// These items have no hyphen after the digit, and the first three end in a space, so an exact
// comparison with a whole item must include it.
const QStringList& EcdStartSituations()
{
    static const QStringList items = {
        QStringLiteral("0 Normal (Início no primeiro dia do ano ou do mês) "),
        QStringLiteral("1 Abertura "),
        QStringLiteral("2 Resultante de cisão/fusão ou remanescente de cisão, ou realizou incorporação "),
        QStringLiteral("3 Início de obrigatoriedade da entrega da ECD no curso do ano calendário"),
    };
    return items;
}

const QStringList& EcdCentralisation()
{
    static const QStringList items = {
        QStringLiteral("0 - Escrituração Centralizada"),
        QStringLiteral("1 - Escrituração Descentralizada"),
    };
    return items;
}

const QStringList& EcdChartChange()
{
    static const QStringList items = {
        QStringLiteral("0 - Não houve mudança no plano de contas"),
        QStringLiteral("1 - Houve mudança no plano de contas"),
    };
    return items;
}

// The codes start at 1 while positions start at 0: code 5 is at position 4.
const QStringList& EcdReferentialCharts()
{
    static const QStringList items = {
        QStringLiteral("1 - PJ em Geral - Lucro Real"),
        QStringLiteral("2 - PJ em Geral - Lucro Presumido"),
        QStringLiteral("3 - Financeiras - Lucro Real"),
        QStringLiteral("4 - Seguradoras - Lucro Real"),
        QStringLiteral("5 - Imunes e Isentas em Geral"),
        QStringLiteral("6 - Imunes e Isentas - Financeiras"),
        QStringLiteral("7 - Imunes e Isentas - Seguradoras"),
        QStringLiteral("8 - Entidades Fechadas de Previdência Complementar"),
        QStringLiteral("9 - Partidos Políticos"),
    };
    return items;
}

// Expects the bare letter. A whole item of EcdBookForms, such as one starting with "G - ", matches
// no case and gives an empty string, as does an unknown letter.
QString EcdBookDescription(const QString& bookForm)
{
    if (bookForm == QLatin1String("G"))
        return QStringLiteral("Escrituração Contabil Digital do Livro Diario");
    if (bookForm == QLatin1String("R"))
        return QStringLiteral("Escrituração Contabil Digital do Livro Diario com Escrituração Resumida");
    if (bookForm == QLatin1String("A"))
        return QStringLiteral("Escrituração Contabil Digital do Livro Diario Auxiliar");
    if (bookForm == QLatin1String("B"))
        return QStringLiteral("Escrituração Contabil Digital do Livro Balancetes Diarios e Balanços");
    if (bookForm == QLatin1String("Z"))
        return QStringLiteral("Escrituração Contabil Digital do Razao Auxiliar");
    return {};
}

// Blank fields are dropped and the others trimmed, in their order: " 12 ", "" and "15" give "12"
// and "15". Duplicates stay, which does no harm in an SQL IN list. Three blank fields give an
// empty list.
QStringList ClosingDocumentList(const QString& doc1, const QString& doc2, const QString& doc3)
{
    QStringList docs;
    for (const QString& d : {doc1, doc2, doc3}) {
        if (!d.trimmed().isEmpty())
            docs.append(d.trimmed());
    }
    return docs;
}

// When this is empty, BuildResultAccountGrid leaves the balances of the year as they are.
QStringList EcdClosingDocuments(const EcdParams& params)
{
    return ClosingDocumentList(params.doc1, params.doc2, params.doc3);
}

// An empty result does not mean zero here: BuildResultAccountGrid then sums every line of that
// month in the previous year.
QStringList EcdPreviousClosingDocuments(const EcdParams& params)
{
    return ClosingDocumentList(params.previousDoc1, params.previousDoc2, params.previousDoc3);
}

// Returns the first failure together with the field it belongs to, or nothing when every check
// passes. The order of the checks therefore decides which message is given when several fields are
// wrong.
std::optional<EcdCheckFailure> CheckEcdParameters(const EcdParams& p)
{
    if (p.bookForm != QLatin1String("G") && p.bookForm != QLatin1String("B"))
        return EcdCheckFailure {EcdCheckField::BookForm,
                                QStringLiteral("Formas de Escrituração disponível:\r\n"
                                               "G - Livro Diário  (Completo sem escrituração auxiliar)\r\n"
                                               "B - Livro Balancetes Diários e Balanços")};
    if (p.book.trimmed().isEmpty())
        return EcdCheckFailure {EcdCheckField::Book,
                                QStringLiteral("Indique o número de ordem do instrumento de escrituração.")};
    if (const auto period = CheckStatutoryPeriod(p.start, p.end))
        return EcdCheckFailure {EcdCheckField::Period, *period};
    if (const auto board = CheckCommercialBoard(p.boardNumber, p.boardDate))
        return EcdCheckFailure {
            // Any board failure that is not about the number is reported on the date field.
            board->field == BoardField::Number ? EcdCheckField::BoardNumber : EcdCheckField::BoardDate, board->message};
    // Entity "01" with a blank code fails, while "00" passes without one. An empty entity is not
    // "00", so it needs a code too.
    if (p.entity != firstChars(EcdNoRegistrationEntity(), 2) && p.entityCode.trimmed().isEmpty())
        return EcdCheckFailure {
            EcdCheckField::EntityCode,
            QStringLiteral("Código da instituição responsável pelo cadastramento da empresa não informado")};
    return std::nullopt;
}

// No result means that no row is stored for the company and year, which differs from a row with
// blank fields. The values are trimmed, and their order in the SELECT must match the order of the
// members of SpedDocsRow.
std::optional<SpedDocsRow> ReadSpedDocs(Connection& connection, const QString& company, int year)
{
    Query q = connection.query(
        QStringLiteral("SELECT SD_LIV, SD_DOC1, SD_DOC2, SD_DOC3 FROM SPED_DOCS WHERE SD_EMP=? AND SD_ANO=?"),
        {company, year});
    if (!q.next())
        return std::nullopt;
    return SpedDocsRow {q.text(0).trimmed(), q.text(1).trimmed(), q.text(2).trimmed(), q.text(3).trimmed()};
}

// Replaces all four stored values, so a blank document in the row overwrites an earlier one. The
// count and the write share one transaction, and the commit is reached only when both have run
// without an exception.
void SaveSpedDocs(Connection& connection, const QString& company, int year, const SpedDocsRow& row)
{
    Transaction t(connection);
    const bool stored =
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM SPED_DOCS WHERE SD_EMP=? AND SD_ANO=?"), {company, year})
            .toInt() > 0;
    if (stored)
        connection.exec(QStringLiteral("UPDATE SPED_DOCS SET SD_LIV=?, SD_DOC1=?, SD_DOC2=?, SD_DOC3=? "
                                       "WHERE SD_EMP=? AND SD_ANO=?"),
                        {row.book, row.doc1, row.doc2, row.doc3, company, year});
    else
        connection.exec(QStringLiteral("INSERT INTO SPED_DOCS VALUES (?, ?, ?, ?, ?, ?)"),
                        {company, year, row.book, row.doc1, row.doc2, row.doc3});
    t.commit();
}

} // namespace statutory
