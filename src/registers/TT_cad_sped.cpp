#include "registers/TT_cad_sped.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "registers/LookupAnswers.h"
#include "registers/SpedChart.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace registers;

namespace {

// A date edit's date; none when it holds no date.
QDate dateOf(const TDataEdit* edit)
{
    if (controls::trimBlanks(edit->text()) == QLatin1String("/  /"))
        return {};
    QDate date;
    if (!controls::readDate(edit->text(), controls::displayDatePattern(), controls::today().year(), date))
        return {};
    return date;
}

void showDate(TDataEdit* edit, const QDate& date)
{
    if (date.isValid())
        edit->setText(controls::formatDate(date, QStringLiteral("dd/mm/yyyy")));
    else
        edit->clear();
}

} // namespace

TT_cad_sped::TT_cad_sped(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sped - Plano de Contas Referencial"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    Ecodi = new QLineEdit(this);
    Ecodi->setObjectName(QStringLiteral("Ecodi"));
    // Qt writes an optional digit as '0' where the classic notation writes '9'. The blank of the
    // mask stays in the shown text, so that an inner empty group keeps its blanks.
    Ecodi->setInputMask(QString(SpedCodeMask).replace(QLatin1Char('9'), QLatin1Char('0')) + QStringLiteral("; "));
    Edesc = new QLineEdit(this);
    Edesc->setObjectName(QStringLiteral("Edesc"));
    Edesc->setMaxLength(30);
    Inicio = new TDataEdit(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    Inicio->setTag(1); // left empty, it stays empty
    Final = new TDataEdit(this);
    Final->setObjectName(QStringLiteral("Final"));
    Final->setTag(1);
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Plano de Contas Referencial"));
    for (QWidget* w : {static_cast<QWidget*>(Ecodi),
                       static_cast<QWidget*>(Edesc),
                       static_cast<QWidget*>(Inicio),
                       static_cast<QWidget*>(Final)})
        w->installEventFilter(enterMovesToNextControlFilter());
    Ecodi->installEventFilter(this);

    const RegisterButtons buttons = MakeRegisterButtons(this);
    Incluir = buttons.Incluir;
    Excluir = buttons.Excluir;
    Alterar = buttons.Alterar;
    Limpar = buttons.Limpar;
    Sair = buttons.Sair;
    for (QPushButton* b : {Incluir, Excluir, Alterar, Limpar, Sair})
        b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    fields->addLayout(KeyFieldRow(Ecodi, BitBtn2), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    fields->addWidget(Edesc, 1, 1);
    auto* validity = new QGroupBox(QStringLiteral(" Vigência "), this);
    auto* dates = new QHBoxLayout(validity);
    dates->addWidget(new QLabel(QStringLiteral("Início:"), validity));
    dates->addWidget(Inicio);
    dates->addWidget(new QLabel(QStringLiteral("Final:"), validity));
    dates->addWidget(Final);
    fields->addWidget(validity, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(RegisterButtonBar(buttons));

    RegisterSteps steps;
    steps.keyIsBlank = [this] {
        m_currentCode.clear();
        if (IsBlankSpedCode(maskedCode()))
            return true;
        m_currentCode = StripEmptySpedGroups(maskedCode());
        return false;
    };
    steps.load = [this](Connection& c) {
        const auto account = FindSpedAccount(c, m_currentCode);
        if (!account)
            return false;
        Edesc->setText(account->description);
        showDate(Inicio, account->validFrom);
        showDate(Final, account->validTo);
        return true;
    };
    auto typed = [this] { return SpedAccount {m_currentCode, Edesc->text(), dateOf(Inicio), dateOf(Final)}; };
    steps.insert = [typed](Connection& c) { InsertSpedAccount(c, typed()); };
    steps.update = [typed](Connection& c) { UpdateSpedAccount(c, typed()); };
    steps.remove = [this](Connection& c) { DeleteSpedAccount(c, m_currentCode); };
    steps.clearFields = [this] {
        Ecodi->clear();
        Edesc->clear();
        Inicio->clear();
        Final->clear();
        Ecodi->setFocus();
        Ecodi->setCursorPosition(0);
    };
    m_cycle = std::make_unique<RegisterFormCycle>(buttons, std::move(steps));

    connect(Incluir, &QPushButton::clicked, this, &TT_cad_sped::IncluirClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_cad_sped::ExcluirClick);
    connect(Alterar, &QPushButton::clicked, this, &TT_cad_sped::AlterarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_cad_sped::LimparClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_cad_sped::BitBtn2Click);
    connect(Sair, &QPushButton::clicked, this, &TT_cad_sped::SairClick);
}

TT_cad_sped::~TT_cad_sped() = default;

QString TT_cad_sped::maskedCode() const
{
    return Ecodi->displayText();
}

bool TT_cad_sped::eventFilter(QObject* watched, QEvent* event)
{
    // The code's exit: the focus leaves it for another control (not a window switch or a popup).
    if (watched == Ecodi && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EcodiExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TT_cad_sped::EcodiExit()
{
    m_cycle->KeyExit();
}

void TT_cad_sped::IncluirClick()
{
    m_cycle->IncluirClick();
}

void TT_cad_sped::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_cad_sped::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TT_cad_sped::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_cad_sped::BitBtn2Click()
{
    OpenLookupForm(QStringLiteral("Tcon_sped_conta"), QStringLiteral("B"), this);
}

void TT_cad_sped::SairClick()
{
    close();
}

void TT_cad_sped::FormCloseQuery()
{
    LimparClick();
}

void TT_cad_sped::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QDialog::closeEvent(event);
}
