#include "registers/RegisterListings.h"

#include "frame/Generic.h"

#include <algorithm>
#include <iterator>

namespace registers {

Query PlanListingQuery(Connection& c)
{
    return c.query(QStringLiteral("Select * from CTBPLANO NOHOLDLOCK ORDER BY PC_CO"));
}

Query CostCentreListingQuery(Connection& c, const QString& company)
{
    return c.query(QStringLiteral("Select * from CTBCUSTO NOHOLDLOCK WHERE CC_EM=? ORDER BY CC_EM, CC_CO"), {company});
}

Query CompanyListingQuery(Connection& c)
{
    return c.query(QStringLiteral("Select * from CTBEMPR2 NOHOLDLOCK ORDER BY E_CO"));
}

Query HistoryListingQuery(Connection& c)
{
    return c.query(QStringLiteral("Select * from CTBHISTO NOHOLDLOCK ORDER BY H_CO"));
}

Query AccountListingQuery(Connection& c, const QString& plan, std::optional<int> nature)
{
    if (nature)
        return c.query(QStringLiteral("Select * from CTBCONTA NOHOLDLOCK WHERE C_PC=? AND C_NA=? ORDER BY C_PC, C_CL"),
                       {plan, QString::number(*nature)});
    return c.query(QStringLiteral("Select * from CTBCONTA NOHOLDLOCK WHERE C_PC=? ORDER BY C_PC, C_CL"), {plan});
}

bool ListingHasRows(Query query)
{
    return query.next();
}

TextReportLayout TextListingLayout(TextListing listing)
{
    TextReportLayout l;
    switch (listing) {
    case TextListing::Plans:
        l.extension = QStringLiteral(".001");
        l.title = QStringLiteral("PLANO DE CONTAS");
        l.columnTitles = QStringLiteral("COD DESCRICAO");
        l.style = TextHeaderStyle::Indented;
        break;
    case TextListing::CostCentres:
        l.extension = QStringLiteral(".005");
        l.title = QStringLiteral("CENTRO DE CUSTO");
        l.columnTitles = QStringLiteral("CODI DESCRICAO");
        break;
    case TextListing::Companies:
        l.extension = QStringLiteral(".006");
        l.title = QStringLiteral("CADASTRO DE EMPRESAS");
        l.columnTitles = QStringLiteral("COD DESCRICAO") + QString(33, QLatin1Char(' ')) + QStringLiteral("C.G.C.") +
            QString(15, QLatin1Char(' ')) + QStringLiteral("PL/CON");
        break;
    case TextListing::Histories:
        l.extension = QStringLiteral(".003");
        l.title = QStringLiteral("HISTORICO DE LANCAMENTOS");
        l.columnTitles = QStringLiteral("COD  DESCRICAO") + QString(23, QLatin1Char(' ')) + QStringLiteral("COMP");
        break;
    }
    return l;
}

QString TextListingLine(TextListing listing, const Query& row)
{
    const QChar blank(QLatin1Char(' '));
    switch (listing) {
    case TextListing::Plans:
        return QString(10, blank) + row.text(QStringLiteral("PC_CO")) + blank + row.text(QStringLiteral("PC_DE"));
    case TextListing::CostCentres:
        return row.text(QStringLiteral("CC_CO")) + blank + row.text(QStringLiteral("CC_DE"));
    case TextListing::Companies:
        return row.text(QStringLiteral("E_CO")) + blank + PadRightCut(row.text(QStringLiteral("E_NO")), 40) +
            QString(2, blank) + PadRightCut(row.text(QStringLiteral("E_CGC")), 18) + QString(3, blank) +
            row.text(QStringLiteral("E_PCO"));
    case TextListing::Histories:
        return row.text(QStringLiteral("H_CO")) + QString(2, blank) +
            PadRightCut(row.text(QStringLiteral("H_DE")), 30) + QString(2, blank) + row.text(QStringLiteral("H_CP"));
    }
    return {};
}

QString WriteTextListing(Connection& c,
                         TextListing listing,
                         const QString& company,
                         const TextReportParams& params,
                         const std::function<void(int page)>& pageStarted)
{
    Query q = [&] {
        switch (listing) {
        case TextListing::Plans:
            return PlanListingQuery(c);
        case TextListing::CostCentres:
            return CostCentreListingQuery(c, company);
        case TextListing::Companies:
            return CompanyListingQuery(c);
        case TextListing::Histories:
            break;
        }
        return HistoryListingQuery(c);
    }();
    TextReportWriter writer(params, TextListingLayout(listing));
    writer.pageStarted = pageStarted;
    writer.begin();
    while (q.next())
        writer.writeLine(TextListingLine(listing, q));
    writer.finish();
    return writer.path();
}

QString AccountApportionmentText(int na2)
{
    if (na2 >= 0 && na2 <= 2)
        return QStringLiteral("NC");
    if (na2 == 3)
        return QStringLiteral("C");
    return {};
}

QString AccountOperationText(int na3)
{
    if (na3 >= 0 && na3 <= 2)
        return QString::number(na3);
    return {};
}

QString CstCodeOfIndex(int index)
{
    static const char* const codes[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                        "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                        "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    if (index < 0 || index >= int(std::size(codes)))
        return {};
    return QString::fromLatin1(codes[index]);
}

double AccountDescriptionPosition(const QString& mask, std::optional<int> level)
{
    if (!level)
        return 124;
    if (mask == QLatin1String("9.9.99.99.9999")) {
        static const double positions[] = {124, 132, 140, 148, 158};
        return positions[std::clamp(*level, 1, 5) - 1];
    }
    if (mask == QLatin1String("9.9.9.99.99.999")) {
        static const double positions[] = {124, 132, 140, 148, 156, 164};
        return positions[std::clamp(*level, 1, 6) - 1];
    }
    return 124;
}

} // namespace registers
