#include "registers/TT_Plano1.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "platform/Dialogs.h"
#include "registers/ChartPlans.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace registers;

namespace {
const QString RequiredDescription = QStringLiteral("Informe a descrição do Plano de Contas");
}

TT_Plano1::TT_Plano1(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Plano de Contas"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    Ecodi = new TTextEdit(this);
    Ecodi->setObjectName(QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(3);
    Edesc = new QLineEdit(this);
    Edesc->setObjectName(QStringLiteral("Edesc"));
    Edesc->setMaxLength(30);
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Plano de Contas"));
    for (QWidget* edit : {static_cast<QWidget*>(Ecodi), static_cast<QWidget*>(Edesc)})
        edit->installEventFilter(enterMovesToNextControlFilter());

    const RegisterButtons buttons = MakeRegisterButtons(this);
    Incluir = buttons.Incluir;
    Excluir = buttons.Excluir;
    Alterar = buttons.Alterar;
    Limpar = buttons.Limpar;
    Sair = buttons.Sair;

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    fields->addLayout(KeyFieldRow(Ecodi, BitBtn2), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    fields->addWidget(Edesc, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(RegisterButtonBar(buttons));

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return Ecodi->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const auto plan = FindChartPlan(c, Ecodi->text());
        if (plan)
            Edesc->setText(plan->description);
        return plan.has_value();
    };
    steps.checkRequired = [this] {
        if (!Edesc->text().trimmed().isEmpty())
            return true;
        dialogs::showMessage(RequiredDescription);
        return false;
    };
    // Nothing may point at a plan that is gone: companies, years and accounts keep it alive.
    steps.checkRemovable = [this](Connection& c) {
        const ChartPlanUse use = FindChartPlanUse(c, Ecodi->text());
        if (!use.inUse())
            return true;
        dialogs::showMessage(ChartPlanInUseMessage(Ecodi->text(), use));
        return false;
    };
    steps.insert = [this](Connection& c) { InsertChartPlan(c, {Ecodi->text(), Edesc->text()}); };
    steps.update = [this](Connection& c) { UpdateChartPlan(c, {Ecodi->text(), Edesc->text()}); };
    steps.remove = [this](Connection& c) { DeleteChartPlan(c, Ecodi->text()); };
    steps.clearFields = [this] {
        Ecodi->clear();
        Edesc->clear();
        Ecodi->setFocus();
    };
    steps.clearWhenInclusionCancelled = true;
    steps.clearWhenDeletionCancelled = true;
    m_cycle = std::make_unique<RegisterFormCycle>(buttons, std::move(steps));

    connect(Ecodi, &TTextEdit::exited, this, &TT_Plano1::EcodiExit);
    connect(Incluir, &QPushButton::clicked, this, &TT_Plano1::IncluirClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_Plano1::ExcluirClick);
    connect(Alterar, &QPushButton::clicked, this, &TT_Plano1::AlterarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_Plano1::LimparClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_Plano1::BitBtn2Click);
    connect(Sair, &QPushButton::clicked, this, &TT_Plano1::SairClick);
}

TT_Plano1::~TT_Plano1() = default;

void TT_Plano1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_Plano1::FormActivate()
{
    Ecodi->setFocus();
}

void TT_Plano1::EcodiExit()
{
    // The description goes even when the code is blank.
    Edesc->clear();
    m_cycle->KeyExit();
}

void TT_Plano1::IncluirClick()
{
    if (Edesc->text().trimmed().isEmpty()) {
        dialogs::showMessage(RequiredDescription);
        Edesc->setFocus();
        return;
    }
    m_cycle->IncluirClick();
}

void TT_Plano1::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_Plano1::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TT_Plano1::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_Plano1::BitBtn2Click()
{
    OpenLookupForm(QStringLiteral("TTPlano2"), QStringLiteral("A"), this);
}

void TT_Plano1::SairClick()
{
    close();
}

void TT_Plano1::FormCloseQuery()
{
    LimparClick();
}

void TT_Plano1::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}
