#include "registers/TT_cce.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/CostCentres.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using namespace registers;

namespace {
const QString RequiredDescription = QStringLiteral("Informe a Descrição do Centro de Custo");
}

TT_cce::TT_cce(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);

    todas_as_empresas = new QComboBox(this);
    todas_as_empresas->setObjectName(QStringLiteral("todas_as_empresas"));
    Ecodi = new TTextEdit(this);
    Ecodi->setObjectName(QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(4);
    Edesc = new QLineEdit(this);
    Edesc->setObjectName(QStringLiteral("Edesc"));
    Edesc->setMaxLength(30);
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Centro de Custo"));
    for (QWidget* w :
         {static_cast<QWidget*>(todas_as_empresas), static_cast<QWidget*>(Ecodi), static_cast<QWidget*>(Edesc)})
        w->installEventFilter(enterMovesToNextControlFilter());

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
    layout->addWidget(todas_as_empresas);
    layout->addLayout(fields);
    layout->addLayout(RegisterButtonBar(buttons));

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return Ecodi->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const auto centre = FindCostCentre(c, session().CurrentCompany, Ecodi->text());
        if (centre)
            Edesc->setText(centre->description);
        return centre.has_value();
    };
    steps.checkRequired = [this] { return requiredFieldsFilled(); };
    // Journal lines must not keep a cost centre that is gone.
    steps.checkRemovable = [this](Connection& c) {
        const int lines = CountCostCentreEntryLines(c, session().CurrentCompany, Ecodi->text());
        if (lines == 0)
            return true;
        dialogs::showMessage(CostCentreInUseMessage(Ecodi->text(), lines));
        return false;
    };
    steps.insert = [this](Connection& c) {
        InsertCostCentre(c, {session().CurrentCompany, Ecodi->text(), Edesc->text()});
    };
    steps.update = [this](Connection& c) {
        UpdateCostCentre(c, {session().CurrentCompany, Ecodi->text(), Edesc->text()});
    };
    steps.remove = [this](Connection& c) { DeleteCostCentre(c, session().CurrentCompany, Ecodi->text()); };
    steps.clearFields = [this] {
        Ecodi->clear();
        Edesc->clear();
        Ecodi->setFocus();
    };
    steps.clearWhenInclusionCancelled = true;
    steps.clearWhenDeletionCancelled = true;
    m_cycle = std::make_unique<RegisterFormCycle>(buttons, std::move(steps));
    m_selector = new CompanyBranchSelector(
        todas_as_empresas, nullptr, CompanyFollowUp::Clear, BranchFollowUp::Nothing, [this] { LimparClick(); });

    connect(Ecodi, &TTextEdit::exited, this, &TT_cce::EcodiExit);
    connect(Incluir, &QPushButton::clicked, this, &TT_cce::IncluirClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_cce::ExcluirClick);
    connect(Alterar, &QPushButton::clicked, this, &TT_cce::AlterarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_cce::LimparClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_cce::BitBtn2Click);
    connect(Sair, &QPushButton::clicked, this, &TT_cce::SairClick);

    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TT_cce::~TT_cce() = default;

// The company list follows the main window at every activation; the focus goes to the code when
// the form is shown, so that a lookup's answer keeps the focus it chose.
void TT_cce::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_selector->FormActivate();
}

void TT_cce::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_cce::FormActivate()
{
    m_selector->FormActivate();
    Ecodi->setFocus();
}

void TT_cce::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}

void TT_cce::EcodiExit()
{
    m_cycle->KeyExit();
}

bool TT_cce::requiredFieldsFilled()
{
    if (!Edesc->text().trimmed().isEmpty())
        return true;
    dialogs::showMessage(RequiredDescription);
    Edesc->setFocus();
    return false;
}

void TT_cce::IncluirClick()
{
    m_cycle->IncluirClick();
}

void TT_cce::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_cce::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TT_cce::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_cce::BitBtn2Click()
{
    OpenLookupForm(QStringLiteral("TTcce2"), QStringLiteral("A"), this);
}

void TT_cce::SairClick()
{
    close();
}

void TT_cce::FormCloseQuery()
{
    LimparClick();
}

void TT_cce::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}
