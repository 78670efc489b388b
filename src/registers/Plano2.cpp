#include "registers/Plano2.h"

#include "frame/Generic.h"

using namespace registers;

TTPlano2::TTPlano2(QWidget* parent)
    : TLookup(QStringLiteral("TTPlano2"), QStringLiteral("Consulta do Plano de Contas"), parent)
{
    setColumns(
        {
            {QStringLiteral("CODIGO"), QStringLiteral("PC_CO"), Qt::AlignCenter, 70},
            {QStringLiteral("DESCRICAO"), QStringLiteral("PC_DE"), Qt::AlignLeft | Qt::AlignVCenter, 300},
        },
        0,
        QStringLiteral("PC_CO"));
}

LookupStatement TTPlano2::statement(int column) const
{
    return PlanLookupStatement(column);
}
