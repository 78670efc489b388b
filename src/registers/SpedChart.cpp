#include "registers/SpedChart.h"

namespace registers {

namespace {

// Blanks and control characters off both ends, as the masked edit's text is trimmed.
QString trimmed(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) <= QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) <= QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

bool IsBlankSpedCode(const QString& maskedText)
{
    return trimmed(maskedText) == QLatin1String(".  .  .  .  .  .");
}

QString StripEmptySpedGroups(const QString& maskedText)
{
    QString code = trimmed(maskedText);
    for (int i = 0; i < 6; ++i) {
        if (code.endsWith(QLatin1Char('.')))
            code = trimmed(code.left(code.size() - 1));
    }
    return code;
}

std::optional<SpedAccount> FindSpedAccount(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from SPED_PLANO NOHOLDLOCK where SP_COD=?"), {code});
    if (!q.next())
        return std::nullopt;
    return SpedAccount {q.text(QStringLiteral("SP_COD")),
                        q.text(QStringLiteral("SP_DES")),
                        q.date(QStringLiteral("SP_VG1")),
                        q.date(QStringLiteral("SP_VG2"))};
}

void InsertSpedAccount(Connection& c, const SpedAccount& a)
{
    c.exec(QStringLiteral("Insert into SPED_PLANO VALUES(?,?,?,?)"),
           {a.code, a.description, sqlDate(a.validFrom), sqlDate(a.validTo)});
}

void UpdateSpedAccount(Connection& c, const SpedAccount& a)
{
    c.exec(QStringLiteral("Update SPED_PLANO SET SP_DES=?, SP_VG1=?, SP_VG2=? where SP_COD=?"),
           {a.description, sqlDate(a.validFrom), sqlDate(a.validTo), a.code});
}

void DeleteSpedAccount(Connection& c, const QString& code)
{
    c.exec(QStringLiteral("Delete from SPED_PLANO where SP_COD=?"), {code});
}

} // namespace registers
