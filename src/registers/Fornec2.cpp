#include "registers/Fornec2.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace registers;

TT_fornec2::TT_fornec2(QWidget* parent)
    : TLookup(QStringLiteral("TT_fornec2"), QStringLiteral("Consulta de Fornecedores"), parent)
{
    setColumns(
        {
            {QStringLiteral("CODIGO"), QStringLiteral("F_CO"), Qt::AlignCenter, 70},
            {QStringLiteral("RAZÃO SOCIAL/NOME"), QStringLiteral("F_NO"), Qt::AlignLeft | Qt::AlignVCenter, 260},
            {QStringLiteral("NOME FANTASIA"), QStringLiteral("F_FA"), Qt::AlignLeft | Qt::AlignVCenter, 180},
            {QStringLiteral("SIT"), QStringLiteral("F_SI"), Qt::AlignCenter, 40},
            {QStringLiteral("CNPJ"), QStringLiteral("F_CG"), Qt::AlignLeft | Qt::AlignVCenter, 140},
        },
        0,
        QStringLiteral("F_CO"));
    auto* form = new QFormLayout(filterGroup(QStringLiteral(" Filtro ")));
    razao = new QLineEdit(this);
    razao->setObjectName(QStringLiteral("razao"));
    razao->setMaxLength(40);
    form->addRow(QStringLiteral("Razão Social:"), razao);
    si = new QComboBox(this);
    si->setObjectName(QStringLiteral("si"));
    si->addItems({QStringLiteral("<todos>"),
                  QStringLiteral("Cancelado"),
                  QStringLiteral("Liberado"),
                  QStringLiteral("Suspenso")});
    form->addRow(QStringLiteral("Situação:"), si);
    connect(razao, &QLineEdit::textChanged, this, [this] { DBGrid1TitleClick(0); });
    connect(si, &QComboBox::activated, this, [this] { DBGrid1TitleClick(0); });
    resize(760, 480);
}

void TT_fornec2::FormActivate()
{
    si->setCurrentIndex(0);
    TLookup::FormActivate();
}

LookupStatement TT_fornec2::statement(int column) const
{
    return SupplierLookupStatement(razao->text(), si->currentText(), column);
}
