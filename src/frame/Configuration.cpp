/*
 * Turns the INI file beside the executable into session settings and connection parameters.
 * TMenuPrinc::FormCreate applies the defaults first, overlays the file's values if it loads, has
 * the connection opened with the returned ConnectionParams, and last sends the session statements
 * over it. The display date pattern goes to the controls module rather than into the SessionState,
 * so both settings functions also change state outside their arguments. List-like texts are parsed
 * leniently: a malformed cutoff item is dropped and the others still count.
 */
#include "frame/Configuration.h"

#include "controls/EditCommon.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace frame {

namespace {

// Splits on runs of commas, semicolons and whitespace, so "12, 15;;20" gives 12, 15 and 20. A text
// of separators alone gives an empty list.
QStringList listValue(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

// "001=01/2024;002=06/2025": a company code and the first month (mm/yyyy) whose stock position shows.
QList<StockCutoff> cutoffList(const QString& text)
{
    QList<StockCutoff> out;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(QLatin1Char('='));
        // An item without exactly one '=' is skipped, and so is a month without exactly one '/';
        // the items after it are still read.
        if (kv.size() != 2)
            continue;
        const QStringList my = kv[1].trimmed().split(QLatin1Char('/'));
        if (my.size() != 2)
            continue;
        bool okM = false, okY = false;
        const int m = my[0].toInt(&okM);
        const int y = my[1].toInt(&okY);
        // The day is fixed at 1, so "001=01/2024" becomes company 001 with 1 January 2024. A month
        // such as 13 makes the date invalid and drops the item.
        const QDate first(y, m, 1);
        if (okM && okY && first.isValid())
            out << StockCutoff {kv[0].trimmed(), first};
    }
    return out;
}

} // namespace

QString configurationPath(const QString& exePath)
{
    // completeBaseName drops only what follows the last dot: "/opt/app.v2.exe" gives
    // "/opt/app.v2.INI". The upper-case extension matters where file names are case-sensitive.
    const QFileInfo fi(exePath);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".INI");
}

QString programFolder(const QString& exePath)
{
    QString dir = QFileInfo(exePath).absolutePath();
    // The size test keeps a root folder "/" from being chopped to nothing.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

// ReadConfiguration repeats these values as its own fallbacks, so a default changed here must
// change there too; otherwise a file lacking the key brings the old one back.
void ApplyConfigurationDefaults(SessionState& s)
{
    s.SqlDateFormat = QStringLiteral("dd/mm/yyyy");
    controls::setDisplayDatePattern(QStringLiteral("dd/mm/yyyy"));
    s.PrinterRoute = QStringLiteral("PRN");
    s.PrinterMode = QStringLiteral("1");
    s.PageLength = 56;
    s.PageBreakMarker = QString(QChar(12));
    s.ChartFormat = QStringLiteral("1");
    s.SkipContribPartnerRecords.clear();
    s.StockPositionCutoff.clear();
    s.ProducerLegalName = QStringLiteral("VALMORA SOFTWARE LTDA");
    s.ProducerCnpj = QString();
    s.ProducerPhone = QString();
    s.ProducerEmail = QString();
}

ConnectionParams ReadConfiguration(const IniFile& ini, SessionState& s)
{
    s.SqlDateFormat =
        ini.readString(QStringLiteral("Mascaras"), QStringLiteral("Data_gravacao"), QStringLiteral("dd/mm/yyyy"));
    controls::setDisplayDatePattern(
        ini.readString(QStringLiteral("Mascaras"), QStringLiteral("Data_display"), QStringLiteral("dd/mm/yyyy")));

    ConnectionParams p;
    const QString db = QStringLiteral("DataBase");
    p.protocol = ini.readString(db, QStringLiteral("Protocolo"));
    p.host = ini.readString(db, QStringLiteral("Host"));
    p.port = ini.readInteger(db, QStringLiteral("Porta"), 0);
    p.database = ini.readString(db, QStringLiteral("Banco_de_Dados"));
    p.user = ini.readString(db, QStringLiteral("Usuario"));
    p.password = ini.readString(db, QStringLiteral("Senha"));

    const QString pr = QStringLiteral("Impressao");
    s.PrinterRoute = ini.readString(pr, QStringLiteral("Rota"), QStringLiteral("PRN"));
    s.PrinterNormalCodes = ini.readString(pr, QStringLiteral("Normal"));
    s.PrinterCondensedCodes = ini.readString(pr, QStringLiteral("Condensado"));
    s.PageLength = ini.readInteger(pr, QStringLiteral("Linhas_por_pagina"), 56);
    s.PrinterMode = ini.readString(pr, QStringLiteral("Impressora"), QStringLiteral("1"));
    s.PageBreakMarker = ini.readString(pr, QStringLiteral("Salto_de_pagina"), QString(QChar(12)));

    // Only the exact text "2" selects format 2; a missing key or any other text gives 1.
    s.ChartFormat = ini.readString(QStringLiteral("PlanodeContas"), QStringLiteral("Formato")) == QLatin1String("2")
        ? QStringLiteral("2")
        : QStringLiteral("1");

    s.SkipContribPartnerRecords = listValue(ini.readString(kOptionsSection, kSkipContribPartnersKey));
    s.StockPositionCutoff = cutoffList(ini.readString(kOptionsSection, kStockCutoffKey));
    s.ProducerLegalName =
        ini.readString(kProducerSection, QStringLiteral("RazaoSocial"), QStringLiteral("VALMORA SOFTWARE LTDA"));
    s.ProducerCnpj = ini.readString(kProducerSection, QStringLiteral("CNPJ"));
    s.ProducerPhone = ini.readString(kProducerSection, QStringLiteral("Telefone"));
    s.ProducerEmail = ini.readString(kProducerSection, QStringLiteral("Email"));
    return p;
}

void SendOracleSessionStatements(Connection& c, const QString& januaryLongName)
{
    try {
        Transaction tx(c);
        // The caller passes the system locale's name for January: "January" in any letter case
        // selects American, while "janeiro" or any other name selects Portuguese.
        if (januaryLongName.trimmed().toUpper() == QLatin1String("JANUARY"))
            c.exec(QStringLiteral("Alter SESSION set NLS_LANGUAGE = American"));
        else
            c.exec(QStringLiteral("Alter SESSION set NLS_LANGUAGE = Portuguese"));
        c.exec(QStringLiteral("Alter SESSION set NLS_DATE_FORMAT = 'DD/MM/YYYY'"));
        tx.commit();
    } catch (const std::exception&) {
        // Every server but Oracle refuses them; the guard has rolled back.
    }
}

} // namespace frame
