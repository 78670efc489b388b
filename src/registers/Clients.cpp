#include "registers/Clients.h"

#include "frame/Generic.h"
#include "platform/DatabaseErrors.h"

namespace registers {

namespace {

// How often a write that lost its number to another user's insertion is tried again.
constexpr int kAttempts = 3;

QVariant flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

bool clientExists(Connection& c, const QString& company, const QString& code)
{
    return c.scalar(QStringLiteral("Select COUNT(*) from PROCLIEN NOHOLDLOCK WHERE C_EMP=? AND C_COD=?"),
                    {company, code})
               .toInt() > 0;
}

int nextAddressNumber(Connection& c, const QString& company, const QString& client)
{
    return c.scalar(QStringLiteral("Select MAX(E_NUM) FROM PROENDER NOHOLDLOCK WHERE E_EMP=? AND E_CLI=?"),
                    {company, client})
               .toInt() +
        1;
}

void unmarkMainAddresses(Connection& c, const AddressRecord& a)
{
    if (a.main)
        c.exec(QStringLiteral("UPDATE PROENDER SET E_ENT=? WHERE E_EMP=? AND E_CLI=?"),
               {QStringLiteral("N"), a.company, a.client});
}

} // namespace

QString NormalizePartnerCode(const QString& code)
{
    if (code.isEmpty() || code.at(0) == QLatin1Char(' '))
        return code;
    return code.left(2) + StripAndZeroPad(code.mid(2, 4), 4);
}

bool OnlyLetterTyped(const QString& code)
{
    return !code.isEmpty() && code.at(0) != QLatin1Char(' ') && code.mid(2, 4).trimmed().isEmpty();
}

ClientNumbersExhausted::ClientNumbersExhausted(const QString& letter)
    : std::runtime_error("no free client number")
    , m_message(QStringLiteral("Não há mais códigos livres para a letra %1 (o último é %1-9999).").arg(letter))
{
}

QString NextClientCode(Connection& c, const QString& company, const QString& letter)
{
    const QString highest =
        Query::asText(c.scalar(QStringLiteral("Select MAX(C_COD) from PROCLIEN NOHOLDLOCK WHERE C_EMP=? AND "
                                              "C_COD>=? AND C_COD<=?"),
                               {company, letter + QStringLiteral("-0000"), letter + QStringLiteral("-9999")}));
    if (highest.trimmed().isEmpty())
        return letter + QStringLiteral("-0001");
    const int next = highest.mid(2, 4).trimmed().toInt() + 1;
    if (next > 9999)
        throw ClientNumbersExhausted(letter);
    return highest.left(2) + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

std::optional<ClientRecord> FindClient(Connection& c, const QString& company, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from PROCLIEN NOHOLDLOCK WHERE C_EMP=? AND C_COD=?"), {company, code});
    if (!q.next())
        return std::nullopt;
    ClientRecord r;
    r.company = company;
    r.code = q.text(QStringLiteral("C_COD"));
    r.name = q.text(QStringLiteral("C_DES"));
    r.personType = q.text(QStringLiteral("C_PES"));
    r.identity = q.text(QStringLiteral("C_IDE1"));
    r.identity2 = q.text(QStringLiteral("C_IDE2"));
    r.identityDate = q.date(QStringLiteral("C_IDE3"));
    r.cpf = q.text(QStringLiteral("C_CPF"));
    r.birth = q.date(QStringLiteral("C_NAS"));
    r.cnpj = q.text(QStringLiteral("C_CNP"));
    r.stateRegistration = q.text(QStringLiteral("C_EST"));
    r.municipalRegistration = q.text(QStringLiteral("C_MUN"));
    r.salesperson = q.text(QStringLiteral("C_VEN"));
    r.registered = q.date(QStringLiteral("C_CAD"));
    return r;
}

QString StoreNewClient(Connection& c, ClientRecord r, bool numberFromLetter)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(c);
            if (numberFromLetter)
                r.code = NextClientCode(c, r.company, r.code.left(1));
            c.exec(QStringLiteral("INSERT INTO PROCLIEN VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.company,
                    r.code,
                    r.name,
                    r.personType,
                    r.identity,
                    r.identity2,
                    sqlDate(r.identityDate),
                    r.cpf,
                    sqlDate(r.birth),
                    r.cnpj,
                    r.stateRegistration,
                    r.municipalRegistration,
                    r.salesperson,
                    sqlDate(r.registered),
                    QStringLiteral("N"),
                    QStringLiteral("N"),
                    0,
                    QStringLiteral("N")});
            tx.commit();
            return r.code;
        } catch (const EZSQLException&) {
            // Another user stored the same number between our read and our write: take the next.
            if (!numberFromLetter || attempt == kAttempts || !clientExists(c, r.company, r.code))
                throw;
        }
    }
}

void UpdateClient(Connection& c, const ClientRecord& r)
{
    c.exec(QStringLiteral("UPDATE PROCLIEN SET C_DES=?, C_PES=?, C_IDE1=?, C_IDE2=?, C_IDE3=?, C_CPF=?, C_NAS=?, "
                          "C_CNP=?, C_EST=?, C_MUN=?, C_VEN=? WHERE C_EMP=? AND C_COD=?"),
           {r.name,
            r.personType,
            r.identity,
            r.identity2,
            sqlDate(r.identityDate),
            r.cpf,
            sqlDate(r.birth),
            r.cnpj,
            r.stateRegistration,
            r.municipalRegistration,
            r.salesperson,
            r.company,
            r.code});
}

void DeleteClient(Connection& c, const QString& company, const QString& code)
{
    c.exec(QStringLiteral("DELETE FROM PROENDER WHERE E_EMP=? AND E_CLI=?"), {company, code});
    c.exec(QStringLiteral("DELETE FROM PROCLIEN WHERE C_EMP=? AND C_COD=?"), {company, code});
}

QString AddressType(bool delivery, bool billing)
{
    if (delivery && billing)
        return QStringLiteral("A");
    if (delivery)
        return QStringLiteral("E");
    if (billing)
        return QStringLiteral("C");
    return QStringLiteral("N");
}

QList<AddressRecord> ListAddresses(Connection& c, const QString& company, const QString& client)
{
    QList<AddressRecord> list;
    Query q = c.query(QStringLiteral("Select * from PROENDER NOHOLDLOCK WHERE E_EMP=? AND E_CLI=? ORDER BY "
                                     "E_EMP,E_CLI,E_NUM"),
                      {company, client});
    while (q.next()) {
        AddressRecord a;
        a.company = company;
        a.client = client;
        a.number = static_cast<int>(q.integer(QStringLiteral("E_NUM")));
        a.type = q.text(QStringLiteral("E_TIP"));
        a.street = q.text(QStringLiteral("E_LOG"));
        a.district = q.text(QStringLiteral("E_BAI"));
        a.city = q.text(QStringLiteral("E_CID"));
        a.cep = q.text(QStringLiteral("E_CEP"));
        a.state = q.text(QStringLiteral("E_EST"));
        a.contact = q.text(QStringLiteral("E_CON"));
        a.phone1 = q.text(QStringLiteral("E_TE1"));
        a.phone2 = q.text(QStringLiteral("E_TE2"));
        a.phone3 = q.text(QStringLiteral("E_TE3"));
        a.email = q.text(QStringLiteral("E_EMA"));
        a.directMail = q.text(QStringLiteral("E_MAL")) == QLatin1String("S");
        a.main = q.text(QStringLiteral("E_ENT")) == QLatin1String("S");
        a.municipality = q.text(QStringLiteral("E_MUN"));
        a.streetNumber = q.text(QStringLiteral("E_END_NUM"));
        list.append(a);
    }
    return list;
}

int StoreNewAddress(Connection& c, AddressRecord a)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(c);
            unmarkMainAddresses(c, a);
            a.number = nextAddressNumber(c, a.company, a.client);
            c.exec(QStringLiteral("INSERT INTO PROENDER VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?)"),
                   {a.company,
                    a.client,
                    a.number,
                    a.type,
                    a.street,
                    a.district,
                    a.city,
                    a.cep,
                    a.state,
                    a.contact,
                    a.phone1,
                    a.phone2,
                    a.phone3,
                    a.email,
                    flag(a.directMail),
                    flag(a.main),
                    QStringLiteral("N"),
                    0,
                    a.municipality,
                    a.streetNumber});
            tx.commit();
            return a.number;
        } catch (const EZSQLException&) {
            const bool taken =
                c.scalar(QStringLiteral("Select COUNT(*) FROM PROENDER NOHOLDLOCK WHERE E_EMP=? AND E_CLI=? AND "
                                        "E_NUM=?"),
                         {a.company, a.client, a.number})
                    .toInt() > 0;
            if (attempt == kAttempts || !taken)
                throw;
        }
    }
}

void StoreAlteredAddress(Connection& c, const AddressRecord& a, bool keepType)
{
    Transaction tx(c);
    unmarkMainAddresses(c, a);
    const QString set = keepType ? QString() : QStringLiteral("E_TIP=?, ");
    QVariantList values;
    if (!keepType)
        values.append(a.type);
    values << a.street << a.streetNumber << a.district << a.city << a.municipality << a.cep << a.state << a.contact
           << a.phone1 << a.phone2 << a.phone3 << a.email << flag(a.directMail) << flag(a.main) << a.company << a.client
           << a.number;
    c.exec(QStringLiteral("UPDATE PROENDER SET ") + set +
               QStringLiteral("E_LOG=?, E_END_NUM=?, E_BAI=?, E_CID=?, E_MUN=?, E_CEP=?, E_EST=?, E_CON=?, E_TE1=?, "
                              "E_TE2=?, E_TE3=?, E_EMA=?, E_MAL=?, E_ENT=? WHERE E_EMP=? AND E_CLI=? AND E_NUM=?"),
           values);
    tx.commit();
}

void DeleteAddress(Connection& c, const QString& company, const QString& client, int number)
{
    c.exec(QStringLiteral("DELETE FROM PROENDER WHERE E_EMP=? AND E_CLI=? AND E_NUM=?"), {company, client, number});
}

bool MunicipalityExists(Connection& c, const QString& code)
{
    return c.query(QStringLiteral("Select * from PROMUNICIPIO WHERE M_CODIGO=?"), {code}).next();
}

} // namespace registers
