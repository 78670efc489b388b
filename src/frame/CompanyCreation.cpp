#include "frame/CompanyCreation.h"

#include <stdexcept>

namespace frame {

namespace {

QVariant flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

const QString kHeadOffice = QStringLiteral("000");

} // namespace

QList<std::pair<QString, QVariant>> CompanyColumns(const CompanyRecord& e)
{
    return {
        {QStringLiteral("E_NO"), e.name},
        {QStringLiteral("E_NO2"), e.name2},
        {QStringLiteral("E_FANTASIA"), e.fantasia},
        {QStringLiteral("E_CRT"), e.crt},
        {QStringLiteral("E_FUN"), sqlDate(e.registrationDate)},
        {QStringLiteral("E_REG"), e.registrationNumber},
        {QStringLiteral("E_CGC"), e.cnpj},
        {QStringLiteral("E_IES"), e.ie},
        {QStringLiteral("E_CO2"), e.certificateCompany},
        {QStringLiteral("E_LUCRO"), e.profitRegime},
        {QStringLiteral("E_LOG"), e.street},
        {QStringLiteral("E_NUMERO"), e.number},
        {QStringLiteral("E_BAI"), e.district},
        {QStringLiteral("E_COMPL"), e.complement},
        {QStringLiteral("E_CID"), e.city},
        {QStringLiteral("E_CEP"), e.cep},
        {QStringLiteral("E_EST"), e.stateName},
        {QStringLiteral("E_UF"), e.uf},
        {QStringLiteral("E_MUN"), e.municipality},
        {QStringLiteral("E_DDD"), e.ddd},
        {QStringLiteral("E_TEL"), e.phone},
        {QStringLiteral("E_FAX"), e.fax},
        {QStringLiteral("E_TEX"), e.mobile},
        {QStringLiteral("E_EMAIL"), e.email},
        {QStringLiteral("E_PREV_ALIQ"), sqlMoney(e.pensionRate, 4)},
        {QStringLiteral("E_IMU"), e.municipalRegistration},
        {QStringLiteral("E_UAL"), e.lastAlteration},
        {QStringLiteral("E_IIN"), e.inssRegistration},
        {QStringLiteral("E_DAT"), sqlDate(e.documentsDate)},
        {QStringLiteral("E_RNO"), e.representativeName},
        {QStringLiteral("E_RCI"), e.representativeCpf},
        {QStringLiteral("E_CNAE"), e.cnae},
        {QStringLiteral("E_PCO"), e.plan},
        {QStringLiteral("E_NOC"), e.accountantName},
        {QStringLiteral("E_CONT_CNPJ"), e.accountantCnpj},
        {QStringLiteral("E_CIC"), e.accountantCpf},
        {QStringLiteral("E_CRC"), e.accountantCrc},
        {QStringLiteral("E_CONT_DAT1"), sqlDate(e.accountantFrom)},
        {QStringLiteral("E_CONT_DAT2"), sqlDate(e.accountantUntil)},
        {QStringLiteral("E_CONT_LOG"), e.accountantStreet},
        {QStringLiteral("E_CONT_NUM"), e.accountantNumber},
        {QStringLiteral("E_CONT_BAI"), e.accountantDistrict},
        {QStringLiteral("E_CONT_CEP"), e.accountantCep},
        {QStringLiteral("E_CONT_CID"), e.accountantCity},
        {QStringLiteral("E_CONT_EST"), e.accountantUf},
        {QStringLiteral("E_CONT_DDD1"), e.accountantDdd1},
        {QStringLiteral("E_CONT_TEL1"), e.accountantPhone1},
        {QStringLiteral("E_CONT_DDD2"), e.accountantDdd2},
        {QStringLiteral("E_CONT_TEL2"), e.accountantPhone2},
        {QStringLiteral("E_CONT_EMAIL"), e.accountantEmail},
        {QStringLiteral("E_ATIVA1"), flag(e.activeInAccounting)},
        {QStringLiteral("E_ATIVA2"), flag(e.activeInPayroll)},
    };
}

QVariantList HeadOfficeValues(const CompanyRecord& e)
{
    return {e.code,
            kHeadOffice,
            QStringLiteral("MATRIZ"),
            e.street,
            e.district,
            e.city,
            e.cep,
            QStringLiteral("RJ"),
            e.ddd,
            e.phone,
            e.fax,
            e.mobile,
            sqlDate(e.registrationDate),
            e.registrationNumber,
            e.cnpj,
            e.ie};
}

void WriteCompanyLogo(Connection& c, const QString& code, const CompanyLogo& logo)
{
    c.exec(QStringLiteral("DELETE FROM LOGOMAR WHERE L_COD = ?"), {code});
    const QVariant image = logo ? QVariant(*logo) : QVariant(QMetaType(QMetaType::QByteArray));
    c.exec(QStringLiteral("INSERT INTO LOGOMAR VALUES (?, ?)"), {code, image});
}

void InsertCompanyRows(Connection& c, const CompanyRecord& e, const CompanyLogo& logo)
{
    if (!c.inTransaction())
        throw std::logic_error("a new company is written inside one transaction");

    // The columns the register does not edit get the values the schema upgrade gives existing
    // companies, so that a new company reads like an upgraded one.
    QStringList names {QStringLiteral("E_CO")};
    QVariantList values {e.code};
    for (const auto& [column, value] : CompanyColumns(e)) {
        names << column;
        values << value;
    }
    names << QStringLiteral("E_MATRIZ_SN") << QStringLiteral("E_MATRIZ_EMP");
    values << QStringLiteral("0") << e.code;
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));
    c.exec(QStringLiteral("INSERT INTO CTBEMPR2 (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks), values);

    const QDate start(1990, 1, 1);
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    c.exec(QStringLiteral("INSERT INTO CTBPARA2 (C_COD,C_ADD,C_DVC,C_NAD,C_TIM,C_ULT,E_SFC,E_COM,E_ALR,E_OSC,E_TOL,"
                          "E_REQ,G_COM,G_ALR,G_TOL,G_MOS,G_MOP,G_AUT,C_NOR,C_CON,C_NOR2,C_CON2,"
                          "MASK_CT_CONT1,MASK_CT_CONT2,MASK_FOR,MASK_CPG_CONT1)"
                          " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {e.code,
            one,
            one,
            one,
            one,
            0,
            one,
            start,
            one,
            zero,
            0,
            zero,
            start,
            one,
            0,
            QStringLiteral("REAL"),
            QStringLiteral("REAIS"),
            0,
            QStringLiteral("#18"),
            QStringLiteral("#15"),
            QStringLiteral("#18"),
            QStringLiteral("#15"),
            DefaultAccountCodeMask,
            DefaultClassifierMask,
            QStringLiteral("A-9999"),
            DefaultAccountCodeMask});

    c.exec(QStringLiteral("INSERT INTO CTBFILIAL VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), HeadOfficeValues(e));
    WriteCompanyLogo(c, e.code, logo);
}

void CreateCompany(Connection& c, const CompanyRecord& company, const CompanyLogo& logo)
{
    Transaction tx(c);
    InsertCompanyRows(c, company, logo);
    tx.commit();
}

} // namespace frame
