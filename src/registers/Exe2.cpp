#include "registers/Exe2.h"

#include "frame/Generic.h"

using namespace registers;

TTexe2::TTexe2(QWidget* parent)
    : TLookup(QStringLiteral("TTexe2"), QStringLiteral("Consulta de Exercício Contabil"), parent)
{
    setColumns(
        {
            {QStringLiteral("EXERCÍCIO"), QStringLiteral("E_ANO"), Qt::AlignCenter, 80},
            {QStringLiteral("DATA INICIAL"), QStringLiteral("E_DATI"), Qt::AlignCenter, 100, true},
            {QStringLiteral("DATA FINAL"), QStringLiteral("E_DATF"), Qt::AlignCenter, 100, true},
            {QStringLiteral("SITUAÇÃO"), QStringLiteral("E_SIT"), Qt::AlignCenter, 80},
        },
        0,
        QStringLiteral("E_ANO"));
}

LookupStatement TTexe2::statement(int column) const
{
    return FiscalYearLookupStatement(session().CurrentCompany, column);
}
