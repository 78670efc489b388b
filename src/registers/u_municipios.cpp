#include "registers/u_municipios.h"

#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

using namespace registers;

TT_municipios::TT_municipios(QWidget* parent)
    : TLookup(QStringLiteral("TT_municipios"), QStringLiteral("Consulta Municípios"), parent)
{
    setColumns(
        {
            {QStringLiteral("UF"), QStringLiteral("M_ESTADO"), Qt::AlignCenter, 40},
            {QStringLiteral("CÓDIGO"), QStringLiteral("M_CODIGO"), Qt::AlignCenter, 80},
            {QStringLiteral("DESCRIÇÃO"), QStringLiteral("M_DESCRICAO"), Qt::AlignLeft | Qt::AlignVCenter, 320},
        },
        0,
        QStringLiteral("M_CODIGO"));
    auto* form = new QFormLayout(filterGroup(QString()));
    uf = new QComboBox(this);
    uf->setObjectName(QStringLiteral("uf"));
    uf->addItem(QStringLiteral("<todos>"));
    uf->addItems(StateCodes());
    uf->setCurrentText(QStringLiteral("RJ"));
    form->addRow(QStringLiteral("UF:"), uf);
    connect(uf, &QComboBox::activated, this, &TT_municipios::FormActivate);
}

LookupStatement TT_municipios::statement(int column) const
{
    return MunicipalityLookupStatement(uf->currentText(), column);
}
