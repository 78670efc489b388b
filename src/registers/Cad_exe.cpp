#include "registers/Cad_exe.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace registers;

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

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

} // namespace

TT_exe1::TT_exe1(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Exercício Contabil"));
    setWindowFlag(Qt::Window, true);
    // The form stays above the other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame::setHelpContext(this, 3100);

    todas_as_empresas = named(new QComboBox(this), QStringLiteral("todas_as_empresas"));
    Ecodi = named(new TTextEdit(this), QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(4);
    Panel2 = panel(this, QStringLiteral("Panel2"));
    Edati = named(new TDataEdit(this), QStringLiteral("Edati"));
    Edatf = named(new TDataEdit(this), QStringLiteral("Edatf"));
    // An empty date stays empty: the year is only prepared once both dates are typed.
    Edati->setTag(1);
    Edatf->setTag(1);
    pco = named(new TTextEdit(this), QStringLiteral("pco"));
    pco->setMaxLength(3);
    des_pco = panel(this, QStringLiteral("des_pco"));
    BitBtn2 = named(new QToolButton(this), QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("..."));
    BitBtn2->setToolTip(QStringLiteral("Consulta Exercício"));
    BitBtn1 = named(new QToolButton(this), QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("Consulta Plano de Contas"));
    MakeSpeedButton(BitBtn2);
    MakeSpeedButton(BitBtn1);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    top->addWidget(todas_as_empresas, 0, 1, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Exercício:"), this), 1, 0);
    top->addWidget(Ecodi, 1, 1);
    top->addWidget(BitBtn2, 1, 2);
    top->addWidget(Panel2, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 2, 0);
    top->addWidget(Edati, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 2, 3);
    top->addWidget(Edatf, 2, 4);
    top->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this), 3, 0);
    top->addWidget(pco, 3, 1);
    top->addWidget(BitBtn1, 3, 2);
    top->addWidget(des_pco, 3, 3, 1, 2);

    auto* monthsBox = new QGroupBox(QStringLiteral(" Meses "), this);
    auto* grid = new QGridLayout(monthsBox);
    for (int n = 0; n < 12; ++n) {
        const QString number = QString::number(n + 1);
        Mi[n] = named(new TDataEdit(monthsBox), QStringLiteral("Mi") + number);
        mf[n] = named(new TDataEdit(monthsBox), QStringLiteral("mf") + number);
        SIT[n] = named(new QLabel(monthsBox), QStringLiteral("SIT") + number);
        Mi[n]->setEnabled(false);
        mf[n]->setEnabled(false);
        const int row = n % 6, column = (n / 6) * 4;
        grid->addWidget(new QLabel(QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')), monthsBox), row, column);
        grid->addWidget(Mi[n], row, column + 1);
        grid->addWidget(mf[n], row, column + 2);
        grid->addWidget(SIT[n], row, column + 3);
    }

    auto button = [this](const char* name, const QString& caption) { return MakeActionButton(this, name, caption); };
    Incluir = button("Incluir", QStringLiteral("&Incluir"));
    Fechar = button("Fechar", QStringLiteral("&Fechar"));
    Reabrir = button("Reabrir", QStringLiteral("&Reabrir"));
    Limpar = button("Limpar", QStringLiteral("&Limpar"));
    Sair = button("Sair", QStringLiteral("&Sair"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Incluir, Fechar, Reabrir, Limpar, Sair})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(monthsBox);
    layout->addLayout(buttons);

    setTabOrder(todas_as_empresas, Ecodi);
    setTabOrder(Ecodi, Edati);
    setTabOrder(Edati, Edatf);
    setTabOrder(Edatf, pco);
    setTabOrder(pco, Incluir);
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, Edati, Edatf, pco})
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new CompanyBranchSelector(
        todas_as_empresas, nullptr, CompanyFollowUp::Clear, BranchFollowUp::Nothing, [this] { LimparClick(); });

    connect(Ecodi, &TTextEdit::exited, this, &TT_exe1::EcodiExit);
    connect(Edati, &TDataEdit::exited, this, &TT_exe1::EdatiExit);
    connect(Edatf, &TDataEdit::exited, this, &TT_exe1::EdatiExit);
    connect(pco, &TTextEdit::exited, this, &TT_exe1::pcoExit);
    connect(BitBtn1, &QToolButton::clicked, this, &TT_exe1::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TT_exe1::BitBtn2Click);
    connect(Incluir, &QPushButton::clicked, this, &TT_exe1::IncluirClick);
    connect(Fechar, &QPushButton::clicked, this, &TT_exe1::FecharClick);
    connect(Reabrir, &QPushButton::clicked, this, &TT_exe1::ReabrirClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_exe1::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_exe1::SairClick);

    LimparClick();
}

void TT_exe1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_exe1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back from another window refreshes the company list, but keeps the focus where the
    // user left it (a message or a lookup closing must not move it to the year).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_selector->FormActivate();
}

void TT_exe1::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QWidget::closeEvent(event);
}

void TT_exe1::FormActivate()
{
    m_selector->FormActivate();
    Ecodi->setFocus();
}

void TT_exe1::FormCloseQuery()
{
    LimparClick();
}

int TT_exe1::typedYear() const
{
    return Ecodi->text().trimmed().toInt();
}

void TT_exe1::EcodiExit()
{
    if (typedYear() > 1990) {
        Connection& c = sharedConnection();
        if (const std::optional<FiscalYear> year = FindFiscalYear(c, session().CurrentCompany, Ecodi->text())) {
            showYear(*year);
        } else {
            CheckYearDates();
            Edati->clear();
            Edati->setFocus();
        }
    }
    CheckYearDates();
}

void TT_exe1::showYear(const FiscalYear& year)
{
    Edati->setText(year.first.toString(kDateFormat));
    Edatf->setText(year.last.toString(kDateFormat));
    pco->setText(year.plan);
    Panel2->setText(StatusText(year.status));
    const QList<AccountingMonth> months = FiscalYearMonths(sharedConnection(), session().CurrentCompany, year.year);
    for (int n = 0; n < 12 && n < months.size(); ++n) {
        Mi[n]->setText(months[n].first.toString(kDateFormat));
        mf[n]->setText(months[n].last.toString(kDateFormat));
        SIT[n]->setText(StatusText(months[n].status));
    }
    Ecodi->setEnabled(false);
    Edati->setEnabled(false);
    Edatf->setEnabled(false);
    BitBtn2->setEnabled(false);
    if (year.status == QLatin1String("AB"))
        Fechar->setEnabled(true);
    else
        Reabrir->setEnabled(true);
    Limpar->setFocus();
}

void TT_exe1::EdatiExit()
{
    CheckYearDates();
}

void TT_exe1::CheckYearDates()
{
    const QString blanks = QStringLiteral("  ");
    if (typedYear() > 1990 && Edati->text().left(2) != blanks && Edatf->text().left(2) != blanks && Edati->isEnabled())
        AlterarClick();
}

void TT_exe1::AlterarClick()
{
    m_months = ComputeYearMonths(Edati->text());
    for (int n = 0; n < 12; ++n) {
        Mi[n]->setText(m_months[n].first);
        mf[n]->setText(m_months[n].last);
    }
    if (!YearEndMatchesMonths(m_months, Edatf->text())) {
        dialogs::showMessage(QStringLiteral("Data Final não confere com Ultimo Mes"));
        return;
    }
    Incluir->setEnabled(true);
    Ecodi->setEnabled(false);
    Edati->setEnabled(false);
    Edatf->setEnabled(false);
}

void TT_exe1::IncluirClick()
{
    if (pco->text().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Indique o Plano de Contas para associar."));
        pco->clear();
        pco->setFocus();
        return;
    }
    if (ConfirmOperation(OpInclusion)) {
        NewFiscalYear year;
        year.company = session().CurrentCompany;
        year.year = typedYear();
        year.first = QDate::fromString(Edati->text(), kDateFormat);
        year.last = QDate::fromString(Edatf->text(), kDateFormat);
        year.plan = pco->text();
        year.months = m_months;
        CreateFiscalYear(sharedConnection(), year);
    }
    LimparClick();
}

void TT_exe1::FecharClick()
{
    if (CloseFiscalYear(sharedConnection(), session().CurrentCompany, typedYear()) == CloseYearResult::MonthNotClosed)
        dialogs::showMessage(QStringLiteral(
            "Não é possível o fechamento do Exercício, havendo \r\nalgum mes em situação diferente de FECHADO !"));
    LimparClick();
}

void TT_exe1::ReabrirClick()
{
    ReopenFiscalYear(sharedConnection(), session().CurrentCompany, typedYear());
    LimparClick();
}

void TT_exe1::LimparClick()
{
    for (TTextEdit* e : {Ecodi, pco})
        e->clear();
    for (TDataEdit* e : {Edati, Edatf})
        e->clear();
    Panel2->clear();
    des_pco->clear();
    for (int n = 0; n < 12; ++n) {
        Mi[n]->clear();
        mf[n]->clear();
        SIT[n]->clear();
    }
    m_months = {};
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, Edati, Edatf, BitBtn2})
        w->setEnabled(true);
    for (QPushButton* b : {Incluir, Fechar, Reabrir})
        b->setEnabled(false);
    Ecodi->setFocus();
}

void TT_exe1::SairClick()
{
    close();
}

void TT_exe1::pcoExit()
{
    des_pco->clear();
    if (pco->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> description = PlanDescription(sharedConnection(), pco->text())) {
        des_pco->setText(*description);
        return;
    }
    dialogs::showMessage(QStringLiteral("Plano de Contas não encontrado !"));
    pco->clear();
    pco->setFocus();
}

void TT_exe1::BitBtn1Click()
{
    OpenLookupForm(QStringLiteral("TTPlano2"), QStringLiteral("D"), this);
}

void TT_exe1::BitBtn2Click()
{
    // The year lookup answers this form whatever letter LookupOrigin holds.
    OpenLookupForm(QStringLiteral("TTexe2"), QString(), this);
}
