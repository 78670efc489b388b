#include "registers/LookupQueries.h"

namespace registers {

namespace {

QString orderFor(const QStringList& orders, int column)
{
    return column >= 0 && column < orders.size() ? orders[column] : QString();
}

// The characters of a masked text up to its first blank: what has been typed so far.
QString typedPrefix(const QString& masked)
{
    const qsizetype blank = masked.indexOf(QLatin1Char(' '));
    return (blank < 0 ? masked : masked.left(blank)).left(18);
}

bool holdsMoreThanItsMask(const QString& masked)
{
    for (const QChar c : masked)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// A LIKE pattern is bound as a text of its own width: bound against the column's type, a pattern
// longer than the column (the text and its '%') is refused by Firebird. No text longer than the
// widest column can match, so cutting a longer one to the width changes no answer.
constexpr int kPatternWidth = 255;

QString likeParameter(const QString& column)
{
    return QStringLiteral("%1 LIKE CAST(? AS VARCHAR(%2))").arg(column).arg(kPatternWidth);
}

QString containsPattern(const QString& text)
{
    return QLatin1Char('%') + text.left(kPatternWidth - 2) + QLatin1Char('%');
}

QString startsWithPattern(const QString& text)
{
    return text.left(kPatternWidth - 1) + QLatin1Char('%');
}

} // namespace

QList<LookupRow> FetchLookupRows(Connection& c, const LookupStatement& statement)
{
    QList<LookupRow> rows;
    Query q = c.query(statement.sql, statement.params);
    const int fields = q.fieldCount();
    while (q.next()) {
        LookupRow row;
        for (int i = 0; i < fields; ++i) {
            const QVariant v = q.value(i);
            const QString name = q.fieldName(i).toUpper();
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                row.insert(name, q.date(name).toString(Qt::ISODate));
            else
                row.insert(name, q.text(i));
        }
        rows.append(row);
    }
    return rows;
}

LookupStatement AccountLookupStatement(const QString& plan, AccountKind kind, const QString& description, int column)
{
    LookupStatement s {QStringLiteral("Select * from CTBCONTA NOHOLDLOCK WHERE C_PC=?"), {plan}};
    if (kind != AccountKind::All) {
        s.sql += QStringLiteral(" AND C_LA=?");
        s.params.append(kind == AccountKind::Synthetic ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (!description.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND ") + likeParameter(QStringLiteral("C_DE"));
        s.params.append(containsPattern(description.trimmed()));
    }
    s.sql += orderFor({QStringLiteral(" ORDER BY C_PC,C_CO"),
                       QStringLiteral(" ORDER BY C_PC,C_CL"),
                       QStringLiteral(" ORDER BY C_PC,C_DE"),
                       QStringLiteral(" ORDER BY C_PC,C_SPED_CONTA")},
                      column);
    return s;
}

LookupStatement HistoryLookupStatement(int column)
{
    return {QStringLiteral("Select * from CTBHISTO NOHOLDLOCK") +
                orderFor({QStringLiteral(" ORDER BY H_CO"), QStringLiteral(" ORDER BY H_DE")}, column),
            {}};
}

LookupStatement CostCentreLookupStatement(const QString& company, int column)
{
    return {QStringLiteral("Select * from CTBCUSTO NOHOLDLOCK WHERE CC_EM=?") +
                orderFor({QStringLiteral(" ORDER BY CC_EM, CC_CO"), QStringLiteral(" ORDER BY CC_EM, CC_DE")}, column),
            {company}};
}

LookupStatement CompanyLookupStatement(int column)
{
    return {QStringLiteral("Select * from CTBEMPR2 NOHOLDLOCK") +
                orderFor({QStringLiteral(" ORDER BY E_CO"), QStringLiteral(" ORDER BY E_NO")}, column),
            {}};
}

LookupStatement PlanLookupStatement(int column)
{
    return {QStringLiteral("Select * from CTBPLANO NOHOLDLOCK") +
                orderFor({QStringLiteral(" ORDER BY PC_CO"), QStringLiteral(" ORDER BY PC_DE")}, column),
            {}};
}

LookupStatement FiscalYearLookupStatement(const QString& company, int column)
{
    return {QStringLiteral("Select * from CTBEXERC NOHOLDLOCK WHERE E_EMP=?") +
                orderFor({QStringLiteral(" ORDER BY E_EMP,E_ANO"),
                          QStringLiteral(" ORDER BY E_EMP,E_DATI"),
                          QStringLiteral(" ORDER BY E_EMP,E_DATF"),
                          QStringLiteral(" ORDER BY E_EMP,E_SIT,E_ANO")},
                         column),
            {company}};
}

LookupStatement
ClientLookupStatement(const QString& company, const QString& name, const QString& cnpj, const QString& cpf, int column)
{
    LookupStatement s {QStringLiteral("Select * from PROCLIEN NOHOLDLOCK WHERE C_EMP=?"), {company}};
    // One filter at most: the name wins over the CNPJ, the CNPJ over the CPF.
    if (!name.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND ") + likeParameter(QStringLiteral("C_DES"));
        s.params.append(containsPattern(name));
    } else if (holdsMoreThanItsMask(cnpj)) {
        const QString prefix = typedPrefix(cnpj);
        if (!prefix.trimmed().isEmpty()) {
            s.sql += QStringLiteral(" AND ") + likeParameter(QStringLiteral("C_CNP"));
            s.params.append(startsWithPattern(prefix));
        }
    } else if (holdsMoreThanItsMask(cpf)) {
        const QString prefix = typedPrefix(cpf);
        if (!prefix.trimmed().isEmpty()) {
            s.sql += QStringLiteral(" AND ") + likeParameter(QStringLiteral("C_CPF"));
            s.params.append(startsWithPattern(prefix));
        }
    }
    s.sql += orderFor({QStringLiteral(" ORDER BY C_EMP,C_COD"),
                       QStringLiteral(" ORDER BY C_EMP,C_DES"),
                       QStringLiteral(" ORDER BY C_EMP,C_VEN"),
                       QStringLiteral(" ORDER BY C_EMP,C_CNP"),
                       QStringLiteral(" ORDER BY C_EMP,C_CPF")},
                      column);
    return s;
}

LookupStatement SupplierLookupStatement(const QString& name, const QString& situation, int column)
{
    LookupStatement s {QStringLiteral("Select * from ESTFORNE NOHOLDLOCK"), {}};
    bool where = false;
    if (!name.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" WHERE ") + likeParameter(QStringLiteral("F_NO"));
        s.params.append(startsWithPattern(name.trimmed()));
        where = true;
    }
    static const QHash<QString, QString> codes = {{QStringLiteral("Cancelado"), QStringLiteral("C")},
                                                  {QStringLiteral("Liberado"), QStringLiteral("L")},
                                                  {QStringLiteral("Suspenso"), QStringLiteral("S")}};
    if (codes.contains(situation)) {
        s.sql += where ? QStringLiteral(" AND F_SI=?") : QStringLiteral(" WHERE F_SI=?");
        s.params.append(codes.value(situation));
    }
    s.sql += orderFor({QStringLiteral(" ORDER BY F_CO"),
                       QStringLiteral(" ORDER BY F_NO"),
                       QStringLiteral(" ORDER BY F_FA"),
                       QStringLiteral(" ORDER BY F_SI"),
                       QStringLiteral(" ORDER BY F_CG")},
                      column);
    return s;
}

LookupStatement MunicipalityLookupStatement(const QString& state, int column)
{
    LookupStatement s {QStringLiteral("Select * from PROMUNICIPIO"), {}};
    if (state != QLatin1String("<todos>")) {
        s.sql += QStringLiteral(" WHERE M_ESTADO=?");
        s.params.append(state);
    }
    s.sql += orderFor({QStringLiteral(" ORDER BY M_ESTADO,M_CODIGO"),
                       QStringLiteral(" ORDER BY M_CODIGO"),
                       QStringLiteral(" ORDER BY M_DESCRICAO")},
                      column);
    return s;
}

LookupStatement DocumentTypeLookupStatement(int column)
{
    return {QStringLiteral("Select * from CPGHISTO NOHOLDLOCK") +
                orderFor({QStringLiteral(" ORDER BY H_CO"),
                          QStringLiteral(" ORDER BY H_DE"),
                          QStringLiteral(" ORDER BY H_SU"),
                          QStringLiteral(" ORDER BY H_CL")},
                         column),
            {}};
}

LookupStatement SpedAccountLookupStatement(int column)
{
    return {QStringLiteral("Select * from SPED_PLANO NOHOLDLOCK") +
                orderFor({QStringLiteral(" ORDER BY SP_COD"), QStringLiteral(" ORDER BY SP_DES")}, column),
            {}};
}

QString DocumentTypePostingText(const QString& hFor)
{
    static const QStringList texts = {
        QStringLiteral("Inclusão"), QStringLiteral("Baixa"), QStringLiteral("Ambas"), QStringLiteral("Nenhuma")};
    bool ok = false;
    const int n = hFor.trimmed().toInt(&ok);
    return ok && n >= 0 && n < texts.size() ? texts[n] : QString();
}

} // namespace registers
