#include "registers/CompanyRules.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using frame::CompanyRecord;

namespace registers {

const QList<StateEntry>& CompanyStates()
{
    // "SANTA CARATINA" is stored this way in existing books and the statutory files compare with it.
    static const QList<StateEntry> states = {
        {QStringLiteral("ACRE"), QStringLiteral("AC")},
        {QStringLiteral("ALAGOAS"), QStringLiteral("AL")},
        {QStringLiteral("AMAPA"), QStringLiteral("AP")},
        {QStringLiteral("AMAZONAS"), QStringLiteral("AM")},
        {QStringLiteral("BAHIA"), QStringLiteral("BA")},
        {QStringLiteral("CEARA"), QStringLiteral("CE")},
        {QStringLiteral("DISTRITO FEDERAL"), QStringLiteral("DF")},
        {QStringLiteral("ESPIRITO SANTO"), QStringLiteral("ES")},
        {QStringLiteral("GOIAS"), QStringLiteral("GO")},
        {QStringLiteral("MARANHAO"), QStringLiteral("MA")},
        {QStringLiteral("MATO GROSSO"), QStringLiteral("MT")},
        {QStringLiteral("MATO GROSSO DO SUL"), QStringLiteral("MS")},
        {QStringLiteral("MINAS GERAIS"), QStringLiteral("MG")},
        {QStringLiteral("PARA"), QStringLiteral("PA")},
        {QStringLiteral("PARAIBA"), QStringLiteral("PB")},
        {QStringLiteral("PARANA"), QStringLiteral("PR")},
        {QStringLiteral("PERNAMBUCO"), QStringLiteral("PE")},
        {QStringLiteral("PIAUI"), QStringLiteral("PI")},
        {QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ")},
        {QStringLiteral("RIO GRANDE DO NORTE"), QStringLiteral("RN")},
        {QStringLiteral("RIO GRANDE DO SUL"), QStringLiteral("RS")},
        {QStringLiteral("RONDONIA"), QStringLiteral("RO")},
        {QStringLiteral("RORAIMA"), QStringLiteral("RR")},
        {QStringLiteral("SANTA CARATINA"), QStringLiteral("SC")},
        {QStringLiteral("SAO PAULO"), QStringLiteral("SP")},
        {QStringLiteral("SERGIPE"), QStringLiteral("SE")},
        {QStringLiteral("TOCANTINS"), QStringLiteral("TO")},
    };
    return states;
}

QString StateUf(const QString& name)
{
    for (const StateEntry& s : CompanyStates()) {
        if (s.name == name)
            return s.uf;
    }
    return {};
}

std::optional<CompanyRecord> LoadCompany(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("select * from CTBEMPR2 WHERE E_CO=?"), {code});
    if (!q.next())
        return std::nullopt;
    auto t = [&q](const char* column) { return q.text(QString::fromLatin1(column)); };
    auto d = [&q](const char* column) { return q.date(QString::fromLatin1(column)); };
    auto i = [&q](const char* column) { return static_cast<int>(q.integer(QString::fromLatin1(column))); };
    CompanyRecord e;
    e.code = t("E_CO");
    e.name = t("E_NO");
    e.name2 = t("E_NO2");
    e.fantasia = t("E_FANTASIA");
    e.crt = i("E_CRT");
    e.registrationDate = d("E_FUN");
    e.registrationNumber = t("E_REG");
    e.cnpj = t("E_CGC");
    e.ie = t("E_IES");
    e.certificateCompany = t("E_CO2");
    e.profitRegime = i("E_LUCRO");
    e.street = t("E_LOG");
    e.number = i("E_NUMERO");
    e.district = t("E_BAI");
    e.complement = t("E_COMPL");
    e.city = t("E_CID");
    e.cep = t("E_CEP");
    e.stateName = t("E_EST");
    e.uf = t("E_UF");
    e.municipality = t("E_MUN");
    e.ddd = t("E_DDD");
    e.phone = t("E_TEL");
    e.fax = t("E_FAX");
    e.mobile = t("E_TEX");
    e.email = t("E_EMAIL");
    e.pensionRate = q.money(QStringLiteral("E_PREV_ALIQ"));
    e.municipalRegistration = t("E_IMU");
    e.lastAlteration = t("E_UAL");
    e.inssRegistration = t("E_IIN");
    e.documentsDate = d("E_DAT");
    e.representativeName = t("E_RNO");
    e.representativeCpf = t("E_RCI");
    e.cnae = t("E_CNAE");
    e.plan = t("E_PCO");
    e.accountantName = t("E_NOC");
    e.accountantCnpj = t("E_CONT_CNPJ");
    e.accountantCpf = t("E_CIC");
    e.accountantCrc = t("E_CRC");
    e.accountantFrom = d("E_CONT_DAT1");
    e.accountantUntil = d("E_CONT_DAT2");
    e.accountantStreet = t("E_CONT_LOG");
    e.accountantNumber = t("E_CONT_NUM");
    e.accountantDistrict = t("E_CONT_BAI");
    e.accountantCep = t("E_CONT_CEP");
    e.accountantCity = t("E_CONT_CID");
    e.accountantUf = t("E_CONT_EST");
    e.accountantDdd1 = t("E_CONT_DDD1");
    e.accountantPhone1 = t("E_CONT_TEL1");
    e.accountantDdd2 = t("E_CONT_DDD2");
    e.accountantPhone2 = t("E_CONT_TEL2");
    e.accountantEmail = t("E_CONT_EMAIL");
    e.activeInAccounting = t("E_ATIVA1") == QLatin1String("S");
    e.activeInPayroll = t("E_ATIVA2") == QLatin1String("S");
    return e;
}

std::optional<QByteArray> LoadCompanyLogo(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from LOGOMAR WHERE L_COD=?"), {code});
    if (!q.next())
        return std::nullopt;
    return q.value(QStringLiteral("L_IMA")).toByteArray();
}

void UpdateCompany(Connection& c, const CompanyRecord& e, const frame::CompanyLogo& logo)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [column, value] : frame::CompanyColumns(e)) {
        sets << column + QStringLiteral("=?");
        values << value;
    }
    values << e.code;
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET %1 WHERE E_CO=?").arg(sets.join(QLatin1Char(','))), values);

    // The head office keeps its name; its address follows the company's.
    QVariantList office = frame::HeadOfficeValues(e);
    const QVariant emp = office.takeFirst();
    const QVariant cod = office.takeFirst();
    office.removeFirst(); // F_NOM
    office << emp << cod;
    c.exec(QStringLiteral("UPDATE CTBFILIAL SET F_LOG=?,F_BAI=?,F_CID=?,F_CEP=?,F_EST=?,F_DDD=?,F_TEL=?,F_FAX=?,"
                          "F_CEL=?,F_FUN=?,F_REG=?,F_CGC=?,F_IES=? WHERE F_EMP=? AND F_COD=?"),
           office);
    frame::WriteCompanyLogo(c, e.code, logo);
}

QStringList CompanyRemains(Connection& c, const QString& code)
{
    auto any = [&c, &code](const QString& sql) { return c.scalar(sql, {code}).toLongLong() > 0; };
    QStringList remains;
    if (any(QStringLiteral("SELECT COUNT(*) FROM CTBEXERC WHERE E_EMP=?")))
        remains << QStringLiteral("exercícios");
    if (any(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_EMP=?")))
        remains << QStringLiteral("documentos");
    if (any(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_EMP=?")))
        remains << QStringLiteral("saldos");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBFILIAL WHERE F_EMP=? AND F_COD<>?"),
                 {code, QStringLiteral("000")})
            .toLongLong() > 0)
        remains << QStringLiteral("filiais além da matriz");
    return remains;
}

QString CompanyRemainsMessage(const QStringList& remains)
{
    return QStringLiteral("Exclusão não permitida: a empresa ainda possui %1.").arg(remains.join(QStringLiteral(", ")));
}

void DeleteCompany(Connection& c, const QString& code)
{
    c.exec(QStringLiteral("DELETE FROM CTBFILIAL WHERE F_EMP=? AND F_COD=?"), {code, QStringLiteral("000")});
    c.exec(QStringLiteral("DELETE from CTBPARA2 WHERE C_COD=?"), {code});
    c.exec(QStringLiteral("Delete from LOGOMAR WHERE L_COD=?"), {code});
    c.exec(QStringLiteral("DELETE FROM CTBEMPR2 WHERE E_CO=?"), {code});
}

int MulDiv(int a, int b, int c)
{
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t q = p / c;
    const std::int64_t r = p % c;
    // Halves away from zero: the remainder counts when twice it reaches the divisor.
    if (2 * std::llabs(r) >= std::llabs(c))
        return static_cast<int>(((p < 0) != (c < 0)) ? q - 1 : q + 1);
    return static_cast<int>(q);
}

QImage ResampleBilinear24(const QImage& source, int dw, int dh)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    QImage dst(dw, dh, QImage::Format_RGB888);
    const int sw = src.width();
    const int sh = src.height();
    if (sw == dw && sh == dh)
        return src.copy();
    const std::uint32_t xstep = static_cast<std::uint32_t>(MulDiv(sw - 1, 65536, dw));
    const std::uint32_t ystep = static_cast<std::uint32_t>(MulDiv(sh - 1, 65536, dh));
    std::uint32_t sy = 0;
    for (int y = 0; y < dh; ++y) {
        const int iy = static_cast<int>(sy >> 16);
        const std::uint32_t fy = sy & 65535u;
        const uchar* r1 = src.constScanLine(iy);
        const uchar* r2 = src.constScanLine(iy < sh - 1 ? iy + 1 : iy);
        const std::uint32_t w1 = 65536u - fy;
        const std::uint32_t w2 = fy + 1u;
        uchar* out = dst.scanLine(y);
        std::uint32_t sx = 0;
        for (int x = 0; x < dw; ++x) {
            const int ix = static_cast<int>(sx >> 16);
            const int ix2 = ix + 1 < sw ? ix + 1 : ix;
            const std::uint32_t fx = sx & 65535u;
            const std::uint32_t a12 =
                static_cast<std::uint32_t>(MulDiv(static_cast<int>(fx), static_cast<int>(w1), 65536));
            const std::uint32_t a11 = w1 - a12;
            const std::uint32_t a22 =
                static_cast<std::uint32_t>(MulDiv(static_cast<int>(fx), static_cast<int>(w2), 65536));
            const std::uint32_t a21 = w2 - a22;
            for (int b = 0; b < 3; ++b) {
                const std::uint32_t v =
                    r1[ix * 3 + b] * a11 + r1[ix2 * 3 + b] * a12 + r2[ix * 3 + b] * a21 + r2[ix2 * 3 + b] * a22;
                out[x * 3 + b] = static_cast<uchar>(v >> 16);
            }
            sx += xstep;
        }
        sy += ystep;
    }
    return dst;
}

QImage ShrinkLogoToWidth(const QImage& picture, int width)
{
    if (picture.isNull() || picture.width() <= width)
        return picture;
    const int height = std::max(1, MulDiv(width, picture.height(), picture.width()));
    return ResampleBilinear24(picture, width, height);
}

QByteArray EncodeLogoJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", 90))
        throw std::runtime_error("the logo could not be written as JPEG");
    return bytes;
}

} // namespace registers
