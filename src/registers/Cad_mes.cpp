#include "registers/Cad_mes.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "registers/AccountingMonths.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace registers;

namespace {

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel* panel(QWidget* parent, const QString& name)
{
    auto* l = named(new QLabel(parent), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}

QStringList branchItems()
{
    QStringList items;
    if (TMenuPrinc* main = MenuPrinc()) {
        for (int i = 0; i < main->todas_as_filiais->count(); ++i)
            items.append(main->todas_as_filiais->itemText(i));
    }
    return items;
}

} // namespace

TT_mes1::TT_mes1(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Mês Contábil"));
    setWindowFlag(Qt::Window, true);
    // The form stays above the other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame::setHelpContext(this, 2400);

    todas_as_empresas = named(new QComboBox(this), QStringLiteral("todas_as_empresas"));
    Ecodi = named(new TTextEdit(this), QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(4);
    ano_sit = panel(this, QStringLiteral("ano_sit"));
    pco = named(new TTextEdit(this), QStringLiteral("pco"));
    pco->setMaxLength(3);
    pco->setEnabled(false);
    mes = named(new TTextEdit(this), QStringLiteral("mes"));
    mes->setMaxLength(2);
    mes_sit = panel(this, QStringLiteral("mes_sit"));
    Panel2 = panel(this, QStringLiteral("Panel2"));
    Panel3 = panel(this, QStringLiteral("Panel3"));
    sds = named(new QCheckBox(QStringLiteral("<Re>Cria Saldos Contábeis Iniciais"), this), QStringLiteral("sds"));

    auto* progressBox = new QGroupBox(QStringLiteral(" Progresso  "), this);
    Gauge1 = named(new QProgressBar(progressBox), QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    (new QVBoxLayout(progressBox))->addWidget(Gauge1);

    auto button = [this](const char* name, const QString& caption) { return MakeActionButton(this, name, caption); };
    Abrir = button("Abrir", QStringLiteral("&Abertura"));
    Fechar = button("Fechar", QStringLiteral("&Fechamento"));
    Limpar = button("Limpar", QStringLiteral("&Limpar"));
    Sair = button("Sair", QStringLiteral("&Sair"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    top->addWidget(todas_as_empresas, 0, 1, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Exercício:"), this), 1, 0);
    top->addWidget(Ecodi, 1, 1);
    top->addWidget(ano_sit, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Plano:"), this), 1, 3);
    top->addWidget(pco, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Mês:"), this), 2, 0);
    top->addWidget(mes, 2, 1);
    top->addWidget(mes_sit, 2, 2);
    top->addWidget(Panel2, 2, 3);
    top->addWidget(Panel3, 2, 4);
    top->addWidget(sds, 3, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Abrir, Fechar, Limpar, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(progressBox);
    layout->addLayout(buttons);

    setTabOrder(todas_as_empresas, Ecodi);
    setTabOrder(Ecodi, mes);
    setTabOrder(mes, sds);
    setTabOrder(sds, Abrir);
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, mes, sds})
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new CompanyBranchSelector(
        todas_as_empresas, nullptr, CompanyFollowUp::Clear, BranchFollowUp::Nothing, [this] { LimparClick(); });

    connect(Ecodi, &TTextEdit::exited, this, &TT_mes1::EcodiExit);
    connect(mes, &TTextEdit::exited, this, &TT_mes1::mesExit);
    connect(Abrir, &QPushButton::clicked, this, [this] { FecharClick(Abrir); });
    connect(Fechar, &QPushButton::clicked, this, [this] { FecharClick(Fechar); });
    connect(Limpar, &QPushButton::clicked, this, &TT_mes1::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_mes1::SairClick);

    LimparClick();
}

void TT_mes1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_mes1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back from another window refreshes the company list, but keeps the focus where the
    // user left it (a message closing must not move it to the year).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_selector->FormActivate();
}

void TT_mes1::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QWidget::closeEvent(event);
}

void TT_mes1::FormActivate()
{
    m_selector->FormActivate();
    Ecodi->setFocus();
}

void TT_mes1::FormCloseQuery()
{
    LimparClick();
}

void TT_mes1::EcodiExit()
{
    ano_sit->clear();
    if (LookupFiscalYear(Ecodi, pco, fiscalYearVariant(QStringLiteral("TT_mes1.EcodiExit"))))
        ano_sit->setText(QStringLiteral("ABERTO"));
}

void TT_mes1::mesExit()
{
    mes_sit->clear();
    const std::optional<AccountingMonth> month = LookupAccountingMonth(Ecodi->text(), mes, AccountingMonthField {});
    if (!month)
        return;
    Panel2->setText(month->first.toString(QStringLiteral("dd/MM/yyyy")));
    Panel3->setText(month->last.toString(QStringLiteral("dd/MM/yyyy")));
    mes_sit->setText(StatusText(month->status));
    if (month->status == QLatin1String("AB"))
        Fechar->setEnabled(true);
    else
        Abrir->setEnabled(true);
}

void TT_mes1::FecharClick(QObject* Sender)
{
    MonthStatusChange change;
    change.company = session().CurrentCompany;
    change.year = Ecodi->text().trimmed().toInt();
    change.month = mes->text().trimmed().toInt();
    change.open = Sender != Fechar;
    change.branches = branchItems();
    // The plan this form read with the year: another form may have moved CurrentPlan since.
    change.plan = pco->text();
    change.rewriteOpeningBalances = sds->isChecked();
    // The whole opening is one transaction on the shared connection, so no other event may run
    // meanwhile: the bar is repainted directly instead of through the event loop.
    ChangeAccountingMonthStatus(sharedConnection(), change, [this](int done, int total) {
        Gauge1->setMaximum(qMax(total, 1));
        Gauge1->setValue(done);
        Gauge1->repaint();
    });
    LimparClick();
}

void TT_mes1::LimparClick()
{
    Abrir->setEnabled(false);
    Fechar->setEnabled(false);
    Ecodi->clear();
    ano_sit->clear();
    pco->clear();
    mes->clear();
    mes_sit->clear();
    Panel2->clear();
    Panel3->clear();
    Gauge1->setValue(0);
    Ecodi->setFocus();
}

void TT_mes1::SairClick()
{
    close();
}
