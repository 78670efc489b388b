#include "frame/Login.h"

#include "frame/Generic.h"

namespace frame {

std::optional<LoadedCompany> LoadCompany(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from CTBEMPR2,CTBPARA2 NOHOLDLOCK WHERE E_CO=? AND C_COD=E_CO"), {code});
    if (!q.next())
        return std::nullopt;
    LoadedCompany company;
    company.name = q.text(QStringLiteral("E_NO"));
    company.name2 = q.text(QStringLiteral("E_NO2"));
    company.plan = q.text(QStringLiteral("E_PCO"));
    company.cnpj = q.text(QStringLiteral("E_CGC"));
    company.ie = q.text(QStringLiteral("E_IES"));
    company.accountCodeMask = q.text(QStringLiteral("MASK_CT_CONT1")).trimmed();
    company.classifierMask = q.text(QStringLiteral("MASK_CT_CONT2")).trimmed();
    company.supplierCodeMask = TranslateSupplierMask(q.text(QStringLiteral("MASK_FOR")));

    Query all = c.query(QStringLiteral("Select E_CO,E_NO from CTBEMPR2 NOHOLDLOCK ORDER BY E_CO"));
    while (all.next())
        company.companyItems.append(all.text(0) + QLatin1Char(' ') + all.text(1));

    Query branches =
        c.query(QStringLiteral("Select * from CTBFILIAL NOHOLDLOCK WHERE F_EMP=? ORDER BY F_EMP,F_COD"), {code});
    while (branches.next()) {
        const QString branch = branches.text(QStringLiteral("F_COD"));
        company.branchItems.append(branch + QLatin1Char(' ') + branches.text(QStringLiteral("F_NOM")));
        // The head office always carries the company's own CNPJ and registration.
        if (branch == QLatin1String("000"))
            company.cgcIesItems.append(CgcIesItem(company.cnpj, company.ie));
        else
            company.cgcIesItems.append(
                CgcIesItem(branches.text(QStringLiteral("F_CGC")), branches.text(QStringLiteral("F_IES"))));
    }
    return company;
}

QString TranslateSupplierMask(const QString& maskFor)
{
    if (maskFor == QLatin1String("A-9999"))
        return QStringLiteral(">c-9999;1; ");
    if (maskFor == QLatin1String("999999"))
        return QStringLiteral("999999;1; ");
    return maskFor;
}

QString CgcIesItem(const QString& cnpj, const QString& ie)
{
    return PadRightCut(cnpj, 18) + QLatin1Char(' ') + ie;
}

CgcIes SplitCgcIesItem(const QString& item)
{
    return {item.left(18).trimmed(), item.mid(19).trimmed()};
}

std::optional<UserRecord> FindUser(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from USUARIOS NOHOLDLOCK where U_COD=?"), {code});
    if (!q.next())
        return std::nullopt;
    UserRecord user;
    user.code = q.text(QStringLiteral("U_COD"));
    user.name = q.text(QStringLiteral("U_NOM"));
    user.password = q.text(QStringLiteral("U_SEN"));
    user.released = q.text(QStringLiteral("U_LIB")) == QLatin1String("S");
    user.permissions = q.text(QStringLiteral("U_SI1"));
    return user;
}

QString NormalizedPassword(const QString& typed)
{
    return StripAndZeroPad(typed, 10);
}

bool PermissionGranted(const QString& permissions, int position)
{
    return position >= 1 && position <= permissions.size() && permissions.at(position - 1) > QLatin1Char('0');
}

} // namespace frame
