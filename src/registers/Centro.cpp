#include "registers/Centro.h"

#include "frame/Generic.h"

using namespace registers;

TTcce2::TTcce2(QWidget* parent)
    : TLookup(QStringLiteral("TTcce2"), QStringLiteral("Consulta de Centro de Custo"), parent)
{
    setColumns(
        {
            {QStringLiteral("CÓDIGO"), QStringLiteral("CC_CO"), Qt::AlignCenter, 70},
            {QStringLiteral("DESCRIÇÃO"), QStringLiteral("CC_DE"), Qt::AlignLeft | Qt::AlignVCenter, 300},
        },
        0,
        QStringLiteral("CC_EM"));
}

LookupStatement TTcce2::statement(int column) const
{
    return CostCentreLookupStatement(session().CurrentCompany, column);
}
