#include "registers/ParameterRules.h"

namespace registers {

const QStringList& AccountCodeMasks()
{
    static const QStringList masks = {QStringLiteral("9999"), QStringLiteral("99999")};
    return masks;
}

const QStringList& ClassifierMasks()
{
    static const QStringList masks = {QStringLiteral("9.9.99.99.9999"), QStringLiteral("9.9.9.99.99.999")};
    return masks;
}

std::optional<ParameterRecord> LoadParameters(Connection& c, const QString& company)
{
    Query q = c.query(QStringLiteral("Select * from CTBPARA2 WHERE C_COD=?"), {company});
    if (!q.next())
        return std::nullopt;
    auto t = [&q](const char* column) { return q.text(QString::fromLatin1(column)).trimmed(); };
    ParameterRecord p;
    p.acceptUnbalanced = t("C_ADD");
    p.checkDigit = t("C_DVC");
    p.autoNumbering = t("C_NAD");
    p.payments = t("C_PAGTOS");
    p.entriesBook = t("C_LIVROE");
    p.integrateBook = t("C_INTL");
    p.group = t("C_GRUPO");
    p.icmsEstimate = t("C_ICMS");
    for (int i = 1; i <= 6; ++i)
        p.groupNames << q.text(QStringLiteral("CTB_NAT%1").arg(i));
    p.accountCodeMask = t("MASK_CT_CONT1");
    p.classifierMask = t("MASK_CT_CONT2");
    p.historyInvoices = t("C_HIS_INT_NFS");
    p.historyReceipts = t("C_HIS_INT_REC");
    p.historyProvisions = t("C_HIS_INT_PRO");
    p.historyPayments = t("C_HIS_INT_PAG");
    p.historyTransfers = t("C_HIS_INT_TRA");
    return p;
}

void SaveParameters(Connection& c, const QString& company, const ParameterRecord& p)
{
    QVariantList values {p.acceptUnbalanced,
                         p.checkDigit,
                         p.autoNumbering,
                         p.payments,
                         p.entriesBook,
                         p.integrateBook,
                         p.group,
                         p.icmsEstimate};
    for (int i = 0; i < 6; ++i)
        values << p.groupNames.value(i);
    values << p.accountCodeMask << p.classifierMask << p.historyInvoices << p.historyReceipts << p.historyProvisions
           << p.historyPayments << p.historyTransfers << company;
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ADD=?,C_DVC=?,C_NAD=?,C_PAGTOS=?,C_LIVROE=?,C_INTL=?,C_GRUPO=?,"
                          "C_ICMS=?,CTB_NAT1=?,CTB_NAT2=?,CTB_NAT3=?,CTB_NAT4=?,CTB_NAT5=?,CTB_NAT6=?,"
                          "MASK_CT_CONT1=?,MASK_CT_CONT2=?,C_HIS_INT_NFS=?,C_HIS_INT_REC=?,C_HIS_INT_PRO=?,"
                          "C_HIS_INT_PAG=?,C_HIS_INT_TRA=? WHERE C_COD=?"),
           values);
}

bool HistoryExists(Connection& c, const QString& code)
{
    return c.query(QStringLiteral("Select * from CTBHISTO NOHOLDLOCK WHERE H_CO=?"), {code}).next();
}

QString CheckParameters(const ParameterRecord& p)
{
    // Without masks the company selection would leave the account codes unformatted and the
    // balance roll-up to parent accounts would find no parents.
    if (p.accountCodeMask.trimmed().isEmpty())
        return QStringLiteral("Informe a Máscara para Código de Acesso.");
    if (p.classifierMask.trimmed().isEmpty())
        return QStringLiteral("Informe a Máscara do Classificador.");
    return {};
}

} // namespace registers
