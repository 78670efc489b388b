#include "registers/u_con_clientes.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace registers;

Tcon_clientes::Tcon_clientes(QWidget* parent)
    : TLookup(QStringLiteral("Tcon_clientes"), QStringLiteral("Consulta Clientes"), parent)
{
    // Left only through its two buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    m_closeQueryOnOk = false;
    setColumns(
        {
            {QStringLiteral("CÓDIGO"), QStringLiteral("C_COD"), Qt::AlignCenter, 70},
            {QStringLiteral("DESCRIÇÃO"), QStringLiteral("C_DES"), Qt::AlignLeft | Qt::AlignVCenter, 280},
            {QStringLiteral("VEND"), QStringLiteral("C_VEN"), Qt::AlignCenter, 50},
            {QStringLiteral("CNPJ"), QStringLiteral("C_CNP"), Qt::AlignCenter, 140},
            {QStringLiteral("CPF"), QStringLiteral("C_CPF"), Qt::AlignCenter, 110},
        },
        0,
        QStringLiteral("C_COD"));

    auto* form = new QFormLayout(filterGroup(QStringLiteral(" Filtro ")));
    auto edit = [this, form](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(enterMovesToNextControlFilter());
        form->addRow(label, e);
        return e;
    };
    des = edit("des", QStringLiteral("Razão Social:"));
    des->setMaxLength(50);
    cnpj = edit("cnpj", QStringLiteral("CNPJ:"));
    cnpj->setInputMask(QStringLiteral("99.999.999/9999-99; "));
    cpf = edit("cpf", QStringLiteral("CPF:"));
    cpf->setInputMask(QStringLiteral("999.999.999-99; "));
    for (QLineEdit* e : {des, cnpj, cpf})
        connect(e, &QLineEdit::textChanged, this, [this] { DBGrid1TitleClick(1); });
    resize(720, 480);
}

LookupStatement Tcon_clientes::statement(int column) const
{
    return ClientLookupStatement(
        session().CurrentCompany, des->text(), cnpj->displayText(), cpf->displayText(), column);
}
