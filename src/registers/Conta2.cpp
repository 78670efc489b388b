#include "registers/Conta2.h"

#include "frame/FormRegistry.h"
#include "frame/Generic.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace registers;

namespace registers {

AccountDescriptionStyle AccountDescriptionStyleFor(const QString& classifier, const QString& mask)
{
    QString lastGroup;
    if (mask == QLatin1String("9.9.99.99.9999"))
        lastGroup = classifier.mid(10, 4);
    else if (mask == QLatin1String("9.9.9.99.99.999"))
        lastGroup = classifier.mid(12, 3);
    else
        return {};
    const bool heading = !lastGroup.isEmpty() && lastGroup == QString(lastGroup.size(), QLatin1Char('0'));
    return heading ? AccountDescriptionStyle {true, true, 2} : AccountDescriptionStyle {true, false, 20};
}

void AccountDescriptionDelegate::paint(QPainter* painter,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const LookupModel*>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const LookupRow& row = model->rows()[index.row()];
    if (row.value(QStringLiteral("C_PC")).isEmpty())
        return;
    const AccountDescriptionStyle style =
        AccountDescriptionStyleFor(row.value(QStringLiteral("C_CL")), session().ClassifierMask);
    if (!style.drawn)
        return;
    painter->save();
    QFont font = option.font;
    font.setBold(style.bold);
    painter->setFont(font);
    const QColor ink = option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                             : option.palette.color(QPalette::Text);
    painter->setPen(ink);
    painter->drawText(
        option.rect.adjusted(style.left, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, row.value(QStringLiteral("C_DE")));
    painter->restore();
}

} // namespace registers

TTcco2::TTcco2(QWidget* parent)
    : TLookup(QStringLiteral("TTcco2"), QStringLiteral("Consulta de Conta Contabil"), parent)
{
    setColumns(
        {
            {QStringLiteral("CÓDIGO"), QStringLiteral("C_CO"), Qt::AlignCenter, 70},
            {QStringLiteral("CLASSIFICADOR"), QStringLiteral("C_CL"), Qt::AlignCenter, 120},
            {QStringLiteral("DESCRIÇÃO"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 300},
            {QStringLiteral("SPED"), QStringLiteral("C_SPED_CONTA"), Qt::AlignCenter, 120},
        },
        1,
        QStringLiteral("C_CO"));
    DBGrid1->setItemDelegateForColumn(2, new AccountDescriptionDelegate(DBGrid1));

    QGroupBox* filters = filterGroup(QString());
    auto* row = new QHBoxLayout(filters);
    auto* kind = new QGroupBox(QStringLiteral(" Característica "), filters);
    auto* kindLayout = new QHBoxLayout(kind);
    car = new QComboBox(kind);
    car->setObjectName(QStringLiteral("car"));
    car->addItems({QStringLiteral("Sintética"), QStringLiteral("Analítica"), QStringLiteral("Todas as contas")});
    car->setCurrentIndex(2);
    kindLayout->addWidget(car);
    row->addWidget(kind);
    row->addWidget(new QLabel(QStringLiteral("Descrição:"), filters));
    desc = new QLineEdit(filters);
    desc->setObjectName(QStringLiteral("desc"));
    desc->setMaxLength(40);
    row->addWidget(desc, 1);
    BitBtn2->setAutoDefault(false);

    connect(car, &QComboBox::activated, this, &TTcco2::FormActivate);
    connect(desc, &QLineEdit::textChanged, this, &TTcco2::descChange);
    resize(680, 460);
}

void TTcco2::descChange()
{
    DBGrid1TitleClick(0);
}

QString TTcco2::listedPlan() const
{
    if (session().LookupOrigin == QLatin1String("A")) {
        // The accounts register lists the plan of the year typed in it, which it keeps to itself.
        if (QWidget* form = frame::formInstance(QStringLiteral("TT_cco"))) {
            if (auto* plan = form->findChild<QLineEdit*>(QStringLiteral("Ecodi")))
                return plan->text();
        }
    }
    return session().CurrentPlan;
}

LookupStatement TTcco2::statement(int column) const
{
    static const AccountKind kinds[] = {AccountKind::Synthetic, AccountKind::Analytic, AccountKind::All};
    const int choice = car->currentIndex();
    return AccountLookupStatement(
        listedPlan(), choice >= 0 && choice < 3 ? kinds[choice] : AccountKind::All, desc->text(), column);
}
