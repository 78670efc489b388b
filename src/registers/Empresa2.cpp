#include "registers/Empresa2.h"

#include "frame/Generic.h"

using namespace registers;

TTemp2::TTemp2(QWidget* parent)
    : TLookup(QStringLiteral("TTemp2"), QStringLiteral("Consulta de Empresas"), parent)
{
    setColumns(
        {
            {QStringLiteral("COD"), QStringLiteral("E_CO"), Qt::AlignCenter, 60},
            {QStringLiteral("DESCRICAO"), QStringLiteral("E_NO"), Qt::AlignLeft | Qt::AlignVCenter, 320},
        },
        0,
        QStringLiteral("E_CO"));
}

LookupStatement TTemp2::statement(int column) const
{
    return CompanyLookupStatement(column);
}
