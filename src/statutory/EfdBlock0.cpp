/*
 * Builds block 0 of the EFD file from the company's books and registers and appends it to a
 * StatutoryFileWriter. The Load functions read database rows into trimmed structs, the EfdRecord
 * functions turn those structs or the run's parameters into ordered field lists, and
 * WriteEfdBlock0 joins the two in record order. EfdReferences must be complete before that call,
 * since it decides which participants, natures, unit, item and observation are declared. The CFOP
 * and version helpers work on their own and keep no state besides the constant version table.
 */
#include "statutory/EfdBlock0.h"

#include "statutory/SpedBlocks.h"

#include <QHash>

#include <optional>

namespace statutory {

const QList<EfdLayoutVersion>& EfdLayoutVersions()
{
    // Kept in ascending year order without gaps: EfdVersionCode takes the first entry whose year
    // is not below the wanted one, and counts on from the last entry.
    static const QList<EfdLayoutVersion> versions = {
        {2013, QStringLiteral("007")},
        {2014, QStringLiteral("008")},
        {2015, QStringLiteral("009")},
        {2016, QStringLiteral("010")},
        {2017, QStringLiteral("011")},
        {2018, QStringLiteral("012")},
        {2019, QStringLiteral("013")},
        {2020, QStringLiteral("014")},
        {2021, QStringLiteral("015")},
        {2022, QStringLiteral("016")},
        {2023, QStringLiteral("017")},
        {2024, QStringLiteral("018")},
    };
    return versions;
}

// Scans for the first entry whose year is at or after the end date's. 2010 gives "007" and 2020
// gives "014"; a year past the table is computed from its last entry.
QString EfdVersionCode(const QDate& end)
{
    const QList<EfdLayoutVersion>& versions = EfdLayoutVersions();
    // An invalid date counts as year 0, which falls on the first entry and gives "007".
    const int year = end.isValid() ? end.year() : 0;
    for (const EfdLayoutVersion& v : versions) {
        if (year <= v.year)
            return v.code;
    }
    const EfdLayoutVersion& last = versions.last();
    // With the last entry at 2024 and "018", 2026 gives 18 + 2 = 20, padded to three digits as
    // "020". Adding an entry to the table moves this starting point along with it.
    return QStringLiteral("%1").arg(last.code.toInt() + (year - last.year), 3, 10, QLatin1Char('0'));
}

QStringList LoadCfopEquivalence(Connection& c)
{
    QStringList lines;
    Query q = c.query(QStringLiteral("SELECT N_COD, N_DEPARA FROM PRONATUR"));
    // Padding and cutting both parts to four keeps the offsets that TranslateCfop reads: code at
    // index 0 to 3, blank at 4, equivalent at 5 to 8. A blank N_DEPARA becomes four blanks, which
    // TranslateCfop takes as no equivalent.
    while (q.next()) {
        // Four characters each, as the register keeps them, so that the equivalent sits at 6 to 9.
        lines.append(q.text(0).trimmed().leftJustified(4, QLatin1Char(' '), true) + QLatin1Char(' ') +
                     q.text(1).leftJustified(4, QLatin1Char(' '), true));
    }
    return lines;
}

// Takes the lines made by LoadCfopEquivalence. With the line "1102 1101", "1102" becomes "1101"; a
// code found in no line comes back trimmed but otherwise unchanged.
QString TranslateCfop(const QStringList& equivalence, const QString& cfop)
{
    const QString code = cfop.trimmed();
    for (const QString& line : equivalence) {
        if (line.left(4) == code) {
            const QString equivalent = line.mid(5, 4).trimmed();
            if (!equivalent.isEmpty())
                return equivalent;
            // The first line with the code decides, even when its equivalent is blank; later lines
            // for the same code are not consulted.
            break;
        }
    }
    return code;
}

QString DigitsOnly(const QString& text, int max)
{
    QString digits;
    for (const QChar ch : text) {
        // Compares with ASCII '0' to '9', so digits of other scripts are dropped as well as
        // punctuation. Once max digits are held the remaining ones are ignored: "12.345-6" with
        // max 4 gives "1234".
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9') && digits.size() < max)
            digits.append(ch);
    }
    return digits;
}

// Reads one row of CTBEMPR2 by company code. The values come back trimmed and ready for
// EfdRecord0100, which adds no cleaning of its own to them.
EfdAccountant LoadEfdAccountant(Connection& c, const QString& company)
{
    EfdAccountant a;
    Query q = c.query(QStringLiteral("SELECT E_NOC, E_CIC, E_CRC, E_CONT_CNPJ, E_CONT_CEP, E_CONT_LOG, E_CONT_NUM, "
                                     "E_CONT_BAI, E_CONT_DDD1, E_CONT_TEL1, E_CONT_EMAIL FROM CTBEMPR2 WHERE E_CO=?"),
                      {company});
    // Without a row the empty struct is returned, so record 0100 is still written, with its
    // accountant fields blank.
    if (!q.next())
        return a;
    a.name = q.text(QStringLiteral("E_NOC")).trimmed();
    a.cpf = CpfDigits(q.text(QStringLiteral("E_CIC"))).trimmed();
    a.crc = q.text(QStringLiteral("E_CRC")).trimmed();
    a.cnpj = CnpjDigits(q.text(QStringLiteral("E_CONT_CNPJ"))).trimmed();
    a.postalCode = q.text(QStringLiteral("E_CONT_CEP")).trimmed();
    a.street = q.text(QStringLiteral("E_CONT_LOG")).trimmed();
    a.number = q.text(QStringLiteral("E_CONT_NUM")).trimmed();
    a.district = q.text(QStringLiteral("E_CONT_BAI")).trimmed();
    a.phone = q.text(QStringLiteral("E_CONT_DDD1")).trimmed() + q.text(QStringLiteral("E_CONT_TEL1")).trimmed();
    a.email = q.text(QStringLiteral("E_CONT_EMAIL")).trimmed();
    return a;
}

// Joins entries to the supplier register, so an entry whose supplier has no row there, or is not
// marked "S", brings no participant. Both dates are inclusive.
QList<EfdParticipant> LoadEfdSuppliers(Connection& c, const QString& company, const QDate& start, const QDate& end)
{
    QList<EfdParticipant> suppliers;
    // The query returns one row per entry, not per supplier. The ordering by E_FOR puts a
    // supplier's entries next to each other, and the duplicate check below depends on it.
    Query q = c.query(QStringLiteral("SELECT E_FOR, F_NO, F_CG, F_IE, F_MUN, F_EN, F_NUM, F_BA FROM CTBENTRA, "
                                     "ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? AND F_CO=E_FOR AND F_SPED=? "
                                     "ORDER BY E_EMP, E_FOR, E_NUM"),
                      {company, start, end, QStringLiteral("S")});
    QString previous;
    bool first = true;
    while (q.next()) {
        const QString code = q.text(QStringLiteral("E_FOR")).trimmed();
        // Only the preceding code is compared. The first flag lets a blank code through on the
        // first row, where it would otherwise equal the still empty previous.
        if (!first && code == previous)
            continue;
        first = false;
        previous = code;
        EfdParticipant p;
        p.code = code;
        p.name = q.text(QStringLiteral("F_NO")).trimmed();
        const QString document = q.text(QStringLiteral("F_CG"));
        // DigitsOnly's default limit of 20 matters here: a CNPJ of fourteen digits is counted in
        // full and not mistaken for a CPF. "123.456.789-09" counts eleven and fills cpf; anything
        // else goes to cnpj, so one of the two stays empty.
        if (DigitsOnly(document).size() == 11)
            p.cpf = DigitsOnly(document);
        else
            p.cnpj = CnpjDigits(document).trimmed();
        p.stateRegistration = DigitsOnly(q.text(QStringLiteral("F_IE")));
        p.municipality = q.text(QStringLiteral("F_MUN")).trimmed();
        p.street = q.text(QStringLiteral("F_EN")).trimmed();
        p.number = q.text(QStringLiteral("F_NUM")).trimmed();
        p.district = q.text(QStringLiteral("F_BA")).trimmed();
        suppliers.append(p);
    }
    return suppliers;
}

// Works in two passes: the first builds the list from the exits and notes each client's place, the
// second fills in addresses by that place. A client without an address row stays in the list with
// those fields empty.
QList<EfdParticipant> LoadEfdClients(Connection& c, const QString& company, const QDate& start, const QDate& end)
{
    QList<EfdParticipant> clients;
    QHash<QString, qsizetype> indexOf; // client code -> its place in the list
    Query q = c.query(QStringLiteral("SELECT S_FOR, C_DES, C_PES, C_CPF, C_CNP, C_EST FROM CTBSAIDA, PROCLIEN "
                                     "WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? AND C_EMP=S_EMP AND C_COD=S_FOR "
                                     "ORDER BY S_EMP, S_FOR, S_NUM"),
                      {company, start, end});
    QString previous;
    bool first = true;
    while (q.next()) {
        const QString code = q.text(0).trimmed();
        // Relies on the ordering by S_FOR, as in LoadEfdSuppliers.
        if (!first && code == previous)
            continue;
        first = false;
        previous = code;
        EfdParticipant p;
        p.code = code;
        p.name = q.text(1).trimmed();
        // Here the person type stored in C_PES chooses the document, not its digit count as for
        // suppliers. Only "J" takes the CNPJ and the state registration; any other value takes the
        // CPF and leaves the registration empty.
        if (q.text(2).trimmed() == QLatin1String("J")) {
            p.cnpj = CnpjDigits(q.text(4)).trimmed();
            p.stateRegistration = DigitsOnly(q.text(5));
        } else {
            p.cpf = CpfDigits(q.text(3)).trimmed();
        }
        // Must come before the append: the size at this moment is the index the client is about to
        // get.
        indexOf.insert(code, clients.size());
        clients.append(p);
    }
    // Each client's first address by number. One ordered read of the company's addresses instead of
    // one read per client: the lines are the same, and a server that starts a transaction for each
    // read is spared one per client.
    Query addresses = c.query(QStringLiteral("SELECT E_CLI, E_MUN, E_LOG, E_END_NUM, E_BAI FROM PROENDER WHERE "
                                             "E_EMP=? ORDER BY E_EMP, E_CLI, E_NUM"),
                              {company});
    // The hash holds the clients still waiting for an address, so the reading stops early once it
    // is empty.
    while (addresses.next() && !indexOf.isEmpty()) {
        const auto it = indexOf.constFind(addresses.text(0).trimmed());
        if (it == indexOf.cend())
            continue;
        EfdParticipant& p = clients[*it];
        // Removing the client makes its first row, the lowest E_NUM, the one that counts; later
        // rows no longer find it. The iterator is invalid from here on, but p refers to the list
        // and stays valid, as nothing is appended in this loop.
        indexOf.erase(it);
        p.municipality = addresses.text(1).trimmed();
        p.street = addresses.text(2).trimmed();
        p.number = addresses.text(3).trimmed();
        p.district = addresses.text(4).trimmed();
    }
    return clients;
}

// Applies the same period and "S" mark as LoadEfdSuppliers. The code is E_FIS itself, not the
// equivalent from TranslateCfop, because references.natures holds the CFOPs as stored. A CFOP
// without a PRONATUR row gives no nature.
QList<EfdNature> LoadEfdNatures(Connection& c, const QString& company, const QDate& start, const QDate& end)
{
    QList<EfdNature> natures;
    Query q = c.query(QStringLiteral("SELECT DISTINCT E_FIS, N_DES FROM CTBENTRA, PRONATUR, ESTFORNE WHERE E_EMP=? "
                                     "AND E_DAT>=? AND E_DAT<=? AND N_COD=E_FIS AND F_CO=E_FOR AND F_SPED=? "
                                     "ORDER BY E_FIS"),
                      {company, start, end, QStringLiteral("S")});
    while (q.next())
        natures.append({q.text(QStringLiteral("E_FIS")).trimmed(), q.text(QStringLiteral("N_DES")).trimmed()});
    return natures;
}

QString EfdSharedParticipantError(const EfdParticipant& supplier, const EfdParticipant& client)
{
    // The three values go in through a single arg call, which replaces all markers in one pass; a
    // name that itself contains "%1" is therefore left as it is.
    return QStringLiteral("Participante %1: o código é do fornecedor %2 e do cliente %3; o registro 0150 o informa "
                          "duas vezes e os documentos não dizem qual deles é. Dê outro código a um dos dois.")
        .arg(supplier.code, supplier.name, client.name);
}

// The fields are positional: each empty string holds the place of a field that is not informed,
// and removing one would shift all that follow. The end date serves twice, as the period's end and
// as the choice of layout version.
QStringList EfdRecord0000(const EfdParams& p)
{
    return {QStringLiteral("0000"),
            EfdVersionCode(p.end),
            p.purpose.left(1),
            SpedDate(p.start),
            SpedDate(p.end),
            p.companyName.trimmed(),
            p.identity.cnpjDigits.trimmed(),
            QString(),
            p.identity.uf,
            p.identity.stateRegistration,
            p.municipality.trimmed(),
            QString(),
            QString(),
            QStringLiteral("A"),
            QStringLiteral("1")};
}

QStringList EfdRecord0001()
{
    // The "0" says that the block has data, in agreement with the true passed to SpedBlock in
    // WriteEfdBlock0.
    return {QStringLiteral("0001"), QStringLiteral("0")};
}

// Area code and phone are joined into one field, with no separator. The two empty strings keep the
// places of the address complement and the fax.
QStringList EfdRecord0005(const EfdParams& p)
{
    const StatutoryIdentity& id = p.identity;
    return {QStringLiteral("0005"),
            p.companyName.trimmed(),
            id.postalCode.trimmed(),
            id.street.trimmed(),
            id.houseNumber.trimmed(),
            QString(),
            id.district.trimmed(),
            id.areaCode.trimmed() + id.phone.trimmed(),
            QString(),
            id.email};
}

// The accountant's row brings no municipality, so it comes as a separate argument; WriteEfdBlock0
// passes the one of the run's parameters.
QStringList EfdRecord0100(const EfdAccountant& a, const QString& municipality)
{
    return {QStringLiteral("0100"),
            a.name,
            a.cpf,
            a.crc,
            a.cnpj,
            a.postalCode,
            a.street,
            a.number,
            QString(),
            a.district,
            a.phone,
            QString(),
            a.email,
            municipality.trimmed()};
}

// Serves suppliers and clients alike. The loaders fill either cnpj or cpf, and the other goes out
// as an empty field in its own position.
QStringList EfdRecord0150(const EfdParticipant& p)
{
    return {QStringLiteral("0150"),
            p.code,
            p.name,
            QStringLiteral("01058"),
            p.cnpj,
            p.cpf,
            p.stateRegistration,
            p.municipality,
            QString(),
            p.street,
            p.number,
            QString(),
            p.district};
}

QStringList EfdRecord0190()
{
    // The code "U" is repeated in record 0200 and named by the C170 lines; a change here has to be
    // made in those places too.
    return {QStringLiteral("0190"), QStringLiteral("U"), QStringLiteral("UNIDADE")};
}

QStringList EfdRecord0200()
{
    return {QStringLiteral("0200"),
            QString::fromLatin1(EfdGenericItem),
            QStringLiteral("DIVERSOS"),
            QString(),
            QString(),
            QStringLiteral("U"),
            QStringLiteral("99"),
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("0,00"),
            QString()};
}

QStringList EfdRecord0400(const EfdNature& nature)
{
    return {QStringLiteral("0400"), nature.code, nature.description};
}

QStringList EfdRecord0460()
{
    // The code "1" is the one the document records carry as COD_OBS; the two must stay equal.
    return {QStringLiteral("0460"), QStringLiteral("1"), QStringLiteral("OBSERVACAO")};
}

// Runs eleven steps in the order of the record types. The conditions sit inside the step bodies,
// so a step that writes nothing still shows its caption and advances the progress, and the total
// stays the same for every run.
EfdBlock0Result WriteEfdBlock0(Connection& c,
                               const EfdParams& p,
                               const EfdReferences& references,
                               StatutoryFileWriter& writer,
                               const StatutoryProgress& progress)
{
    EfdBlock0Result result;
    // Taken before 0000 is appended. Read any later, the block's closing count would miss that
    // line.
    const int firstLine = writer.streamLineCount();
    EfdStep(
        progress, "REGISTRO TIPO 0000 (abertura do arquivo digital)", [&] { writer.appendRecord(EfdRecord0000(p)); });
    // The block always holds data (0005, 0100); its closing count includes 0000.
    std::optional<SpedBlock> block;
    EfdStep(progress, "REGISTRO TIPO 0001 (abertura do bloco 0)", [&] {
        // The block is made in this step but closed in the last one, so it lives in an optional
        // outside both lambdas.
        block.emplace(writer, QStringLiteral("0"), true, firstLine);
    });
    EfdStep(progress, "REGISTRO TIPO 0005 (Dados complementares da Entidade)", [&] {
        writer.appendRecord(EfdRecord0005(p));
    });
    EfdStep(progress, "REGISTRO TIPO 0100 (Dados do Contabilista)", [&] {
        writer.appendRecord(EfdRecord0100(LoadEfdAccountant(c, p.company), p.municipality));
    });
    // The suppliers written, by code: a client of the same code is the same participant to the file.
    QHash<QString, EfdParticipant> suppliers;
    EfdStep(progress, "REGISTRO TIPO 0150 (Cadastro de Participantes) Livro de Entrada", [&] {
        for (const EfdParticipant& supplier : LoadEfdSuppliers(c, p.company, p.start, p.end)) {
            // The comparison is exact and the loaders trim their codes, so the references must
            // hold trimmed codes too. A supplier with entries in the period that no document names
            // is passed over.
            if (references.participants.contains(supplier.code)) {
                writer.appendRecord(EfdRecord0150(supplier));
                ++result.participants;
                suppliers.insert(supplier.code, supplier);
            }
        }
    });
    EfdStep(progress, "REGISTRO TIPO 0150 (Cadastro de Participantes) Livro de Saída", [&] {
        for (const EfdParticipant& client : LoadEfdClients(c, p.company, p.start, p.end)) {
            if (references.participants.contains(client.code)) {
                writer.appendRecord(EfdRecord0150(client));
                ++result.participants;
                // The line has already been written and counted by now, so a code shared by both
                // adds two to participants and one message to errors. Only suppliers actually
                // written are looked up.
                if (const auto supplier = suppliers.constFind(client.code); supplier != suppliers.cend())
                    result.errors.append(EfdSharedParticipantError(*supplier, client));
            }
        }
    });
    // The unit is named by the item and by the item lines, so both go with the item.
    EfdStep(progress, "REGISTRO TIPO 0190 (Identificação das Unidades de Medida)", [&] {
        // The same flag governs this step and the next, so the unit and the item are declared
        // together or not at all, at most once each.
        if (references.item) {
            writer.appendRecord(EfdRecord0190());
            ++result.units;
        }
    });
    EfdStep(progress, "REGISTRO TIPO 0200 (Identificação das Unidades de Medida)", [&] {
        if (references.item) {
            writer.appendRecord(EfdRecord0200());
            ++result.items;
        }
    });
    EfdStep(progress, "REGISTRO TIPO 0400 (Natureza da Operação) - Livro de Entrada", [&] {
        for (const EfdNature& nature : LoadEfdNatures(c, p.company, p.start, p.end)) {
            // Filters by the codes the C170 lines used, so a nature found in the period's entries
            // but named by no document line is left out.
            if (references.natures.contains(nature.code)) {
                writer.appendRecord(EfdRecord0400(nature));
                ++result.natures;
            }
        }
    });
    EfdStep(progress, "REGISTRO TIPO 0460", [&] {
        if (references.observation) {
            writer.appendRecord(EfdRecord0460());
            ++result.observations;
        }
    });
    // Has to stay the last step: the count returned by close covers the lines written up to then,
    // and block was filled by the 0001 step.
    EfdStep(progress, "REGISTRO TIPO 0990 (Encerramento do Bloco 0)", [&] { result.lines = block->close(); });
    return result;
}

} // namespace statutory
