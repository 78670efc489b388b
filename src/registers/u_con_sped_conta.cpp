#include "registers/u_con_sped_conta.h"

#include "frame/Generic.h"

using namespace registers;

Tcon_sped_conta::Tcon_sped_conta(QWidget* parent)
    : TLookup(QStringLiteral("Tcon_sped_conta"), QStringLiteral("Sped - Plano de Contas Referencial"), parent)
{
    setColumns(
        {
            {QStringLiteral("CLASSIFICADOR"), QStringLiteral("SP_COD"), Qt::AlignLeft | Qt::AlignVCenter, 150},
            {QStringLiteral("DESCRIÇÃO"), QStringLiteral("SP_DES"), Qt::AlignLeft | Qt::AlignVCenter, 350},
        },
        0,
        QStringLiteral("SP_COD"));
}

LookupStatement Tcon_sped_conta::statement(int column) const
{
    return SpedAccountLookupStatement(column);
}
