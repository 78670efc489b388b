#include "registers/TT_his.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "platform/WindowPlacement.h"
#include "registers/Histories.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

using namespace registers;

TT_his::TT_his(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Históricos"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);

    Ecodi = new TTextEdit(this);
    Ecodi->setObjectName(QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(3);
    Edesc = new QLineEdit(this);
    Edesc->setObjectName(QStringLiteral("Edesc"));
    Edesc->setMaxLength(80);
    Complemento = new QGroupBox(QStringLiteral(" Complemento "), this);
    Complemento->setObjectName(QStringLiteral("Complemento"));
    ComplementoSim = new QRadioButton(QStringLiteral("Sim"), Complemento);
    ComplementoSim->setObjectName(QStringLiteral("ComplementoSim"));
    ComplementoNao = new QRadioButton(QStringLiteral("Não"), Complemento);
    ComplementoNao->setObjectName(QStringLiteral("ComplementoNao"));
    m_complement = new QButtonGroup(this);
    m_complement->addButton(ComplementoSim, 0);
    m_complement->addButton(ComplementoNao, 1);
    auto* choices = new QHBoxLayout(Complemento);
    choices->addWidget(ComplementoSim);
    choices->addWidget(ComplementoNao);
    ComplementoNao->setChecked(true);
    Edesc2 = new QLineEdit(this);
    Edesc2->setObjectName(QStringLiteral("Edesc2"));
    Edesc2->setMaxLength(80);
    Marcadores = new QLabel(QStringLiteral("[DOC] - Número do Documento\n"
                                           "[FOR] - Código do Fornecedor\n"
                                           "[NOM] - Nome do Fornecedor\n"
                                           "[CON] - Conta Contábil\n"
                                           "[DES] - Nome da Conta Contábil\n"
                                           "[HIS] - Histórico do Lançamento no Financeiro"),
                            this);
    Marcadores->setObjectName(QStringLiteral("Marcadores"));
    Marcadores->setStyleSheet(QStringLiteral("color: gray;"));
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Histórico"));
    for (QWidget* w : {static_cast<QWidget*>(Ecodi),
                       static_cast<QWidget*>(Edesc),
                       static_cast<QWidget*>(ComplementoSim),
                       static_cast<QWidget*>(ComplementoNao),
                       static_cast<QWidget*>(Edesc2)})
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
    fields->addWidget(new QLabel(QStringLiteral("Descrição (Débito):"), this), 1, 0);
    fields->addWidget(Edesc, 1, 1);
    fields->addWidget(Complemento, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Descrição (Crédito):"), this), 3, 0);
    fields->addWidget(Edesc2, 3, 1);
    fields->addWidget(Marcadores, 4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(RegisterButtonBar(buttons));

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return Ecodi->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const auto history = FindHistory(c, Ecodi->text());
        if (!history)
            return false;
        Edesc->setText(history->debitText);
        Edesc2->setText(history->creditText);
        showComplement(history->complement);
        return true;
    };
    auto typed = [this] { return History {Ecodi->text(), Edesc->text(), complementValue(), Edesc2->text()}; };
    steps.insert = [typed](Connection& c) { InsertHistory(c, typed()); };
    steps.update = [typed](Connection& c) { UpdateHistory(c, typed()); };
    steps.remove = [this](Connection& c) { DeleteHistory(c, Ecodi->text()); };
    steps.clearFields = [this] {
        Ecodi->clear();
        Edesc->clear();
        Edesc2->clear();
        showComplement(QStringLiteral("1"));
        Ecodi->setFocus();
    };
    steps.clearWhenInclusionCancelled = true;
    steps.clearWhenDeletionCancelled = true;
    m_cycle = std::make_unique<RegisterFormCycle>(buttons, std::move(steps));

    connect(m_complement, &QButtonGroup::idClicked, this, [this] { m_unknownComplement.clear(); });
    connect(Ecodi, &TTextEdit::exited, this, &TT_his::EcodiExit);
    connect(Incluir, &QPushButton::clicked, this, &TT_his::IncluirClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_his::ExcluirClick);
    connect(Alterar, &QPushButton::clicked, this, &TT_his::AlterarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_his::LimparClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_his::BitBtn2Click);
    connect(Sair, &QPushButton::clicked, this, &TT_his::SairClick);

    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TT_his::~TT_his() = default;

void TT_his::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_his::FormActivate()
{
    Ecodi->setFocus();
}

QString TT_his::complementValue() const
{
    const int position = m_complement->checkedId();
    return position < 0 ? m_unknownComplement : QString::number(position);
}

void TT_his::showComplement(const QString& stored)
{
    const QString value = stored.trimmed();
    if (value == QLatin1String("0") || value == QLatin1String("1")) {
        m_unknownComplement.clear();
        m_complement->button(value.toInt())->setChecked(true);
        return;
    }
    m_unknownComplement = stored;
    m_complement->setExclusive(false);
    ComplementoSim->setChecked(false);
    ComplementoNao->setChecked(false);
    m_complement->setExclusive(true);
}

void TT_his::EcodiExit()
{
    m_cycle->KeyExit();
}

void TT_his::IncluirClick()
{
    m_cycle->IncluirClick();
}

void TT_his::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_his::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TT_his::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_his::BitBtn2Click()
{
    OpenLookupForm(QStringLiteral("TThis2"), QStringLiteral("A"), this);
}

void TT_his::SairClick()
{
    close();
}

void TT_his::FormCloseQuery()
{
    LimparClick();
}

void TT_his::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}
