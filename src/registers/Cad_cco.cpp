#include "registers/Cad_cco.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WriteRetry.h"
#include "registers/LookupAnswers.h"
#include "registers/PeriodFields.h"
#include "registers/WriterLocks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace registers;

namespace {

const QString kEntryLinesBlockCodeChange =
    QStringLiteral("Código de Acesso não pode ser trocado: existem lancamentos efetuados nesta conta");
const QString kEarlierBalancesBlockCodeChange =
    QStringLiteral("Código de Acesso não pode ser trocado: existem saldos desta conta em exercícios anteriores");

QString withoutBlanks(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    return t;
}

QString classifierMask()
{
    return withoutBlanks(session().ClassifierMask);
}

void refuse(QWidget* field, const QString& message)
{
    dialogs::showMessage(message);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->clear();
    field->setFocus();
}

} // namespace

TT_cco::TT_cco(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_cco"));
    setWindowTitle(QStringLiteral("Cadastro de  Conta Contabil"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    buildControls();
    m_cycle = std::make_unique<RegisterFormCycle>(buttons, steps());
}

TT_cco::~TT_cco() = default;

void TT_cco::buildControls()
{
    auto* root = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel3 = new QGroupBox(QStringLiteral("TROCAR CÓDIGO DE ACESSO"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    root->addWidget(Panel1);
    root->addWidget(Panel3);
    root->addWidget(Panel2);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto combo = [&](QWidget* parent, const char* name, const QStringList& items) {
        auto* box = named(new QComboBox(parent), name);
        box->addItems(items);
        box->setCurrentIndex(-1);
        return box;
    };

    // The account.
    auto* grid = new QGridLayout(Panel1);
    int row = 0;
    auto label = [&](const QString& text, int r, int column) { grid->addWidget(new QLabel(text, Panel1), r, column); };
    exercicio = named(new TTextEdit(Panel1), "exercicio");
    exercicio->setMaxLength(4);
    Ecodi = named(new QLineEdit(Panel1), "Ecodi");
    Ecodi->setReadOnly(true);
    Ecodi->setFocusPolicy(Qt::NoFocus);
    Edes = named(new QLineEdit(Panel1), "Edes");
    Edes->setReadOnly(true);
    Edes->setFocusPolicy(Qt::NoFocus);
    label(QStringLiteral("Exercício:"), row, 0);
    grid->addWidget(exercicio, row, 1);
    label(QStringLiteral("Plano de Contas:"), row, 2);
    auto* planRow = new QHBoxLayout;
    planRow->addWidget(Ecodi, 1);
    planRow->addWidget(Edes, 4);
    grid->addLayout(planRow, row, 3, 1, 3);
    ++row;

    Ecco = named(new TTextEdit(Panel1), "Ecco");
    BitBtn2 = named(new QPushButton(QStringLiteral("?"), Panel1), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Consulta Conta Contabil"));
    label(QStringLiteral("Código de Acesso:"), row, 0);
    grid->addLayout(KeyFieldRow(Ecco, BitBtn2), row, 1);
    Ecla = named(new TMaskEdit(Panel1), "Ecla");
    label(QStringLiteral("Classificador:"), row, 2);
    grid->addWidget(Ecla, row, 3);
    ++row;

    Edco = named(new QLineEdit(Panel1), "Edco");
    Edco->setMaxLength(40);
    label(QStringLiteral("Descrição:"), row, 0);
    grid->addWidget(Edco, row, 1, 1, 5);
    ++row;

    Enat = combo(Panel1, "Enat", NatureItems());
    label(QStringLiteral("Natureza:"), row, 0);
    grid->addWidget(Enat, row, 1);
    analitica = named(new QRadioButton(QStringLiteral("Conta Analítica"), Panel1), "analitica");
    sintetica = named(new QRadioButton(QStringLiteral("Conta Sintética"), Panel1), "sintetica");
    analitica->setChecked(true);
    grid->addWidget(analitica, row, 2);
    grid->addWidget(sintetica, row, 3);
    Ecc = named(new QCheckBox(QStringLiteral("Centro de Custo"), Panel1), "Ecc");
    grid->addWidget(Ecc, row, 4);
    ++row;

    Eir = named(new TMaskEdit(Panel1), "Eir");
    Eir->setEditMask(QStringLiteral("999;1; "));
    label(QStringLiteral("I. Renda:"), row, 0);
    grid->addWidget(Eir, row, 1);
    auto* integration = new QGroupBox(QStringLiteral("Conta de Integração"), Panel1);
    auto* integrationRow = new QHBoxLayout(integration);
    conta_integ = named(new QLineEdit(integration), "conta_integ");
    conta_integ->setMaxLength(10);
    integrationRow->addWidget(new QLabel(QStringLiteral("Conta Contábil:"), integration));
    integrationRow->addWidget(conta_integ);
    grid->addWidget(integration, row, 2, 1, 4);
    ++row;

    sped_cod = named(new TMaskEdit(Panel1), "sped_cod");
    sped_cod->setEditMask(QStringLiteral("9.99.99.99.99.99.99;1; "));
    sped_des = named(new QLineEdit(Panel1), "sped_des");
    sped_des->setReadOnly(true);
    sped_des->setFocusPolicy(Qt::NoFocus);
    SpeedButton1 = named(new QPushButton(QStringLiteral("?"), Panel1), "SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Plano de Contas Referencial"));
    SpeedButton2 = named(new QPushButton(QStringLiteral("..."), Panel1), "SpeedButton2");
    SpeedButton2->setToolTip(QStringLiteral("Sped - Plano de Contas Referencial"));
    MakeSpeedButton(SpeedButton1);
    MakeSpeedButton(SpeedButton2);
    label(QStringLiteral("Conta Referencial:"), row, 0);
    auto* spedRow = new QHBoxLayout;
    spedRow->addWidget(sped_cod, 2);
    spedRow->addWidget(SpeedButton1);
    spedRow->addWidget(SpeedButton2);
    spedRow->addWidget(sped_des, 4);
    grid->addLayout(spedRow, row, 1, 1, 5);
    ++row;

    // The tax attributes that the statutory files read.
    Enat2 = combo(Panel1, "Enat2", CreditApportionmentItems());
    label(QStringLiteral("Rateio de Créditos:"), row, 0);
    grid->addWidget(Enat2, row, 1, 1, 5);
    ++row;
    Enat3 = combo(Panel1, "Enat3", OperationTypeItems());
    label(QStringLiteral("Tipo de Operação:"), row, 0);
    grid->addWidget(Enat3, row, 1, 1, 5);
    ++row;
    Enat4 = combo(Panel1, "Enat4", CstItems(CstList::Pis));
    Enat4->setCurrentIndex(0);
    al1 = named(new TCurrencyEdit(Panel1), "al1");
    label(QStringLiteral("Sit.Tribut. ref. Pis:"), row, 0);
    grid->addWidget(Enat4, row, 1, 1, 3);
    label(QStringLiteral("Alíquota:"), row, 4);
    grid->addWidget(al1, row, 5);
    ++row;
    Enat5 = combo(Panel1, "Enat5", CstItems(CstList::Cofins));
    Enat5->setCurrentIndex(0);
    al2 = named(new TCurrencyEdit(Panel1), "al2");
    label(QStringLiteral("Sit.Tribut. ref. Cofins:"), row, 0);
    grid->addWidget(Enat5, row, 1, 1, 3);
    label(QStringLiteral("Alíquota:"), row, 4);
    grid->addWidget(al2, row, 5);
    ++row;
    tip = combo(Panel1, "tip", LineTypeItems());
    tip->setCurrentIndex(0);
    tip->setEnabled(false);
    label(QStringLiteral("Tipo:"), row, 0);
    grid->addWidget(tip, row, 1);
    efd = named(new QCheckBox(QStringLiteral("SPED Contribuições - EFD"), Panel1), "efd");
    grid->addWidget(efd, row, 2, 1, 2);
    ++row;
    bens = combo(Panel1, "bens", GoodsIdentificationItems());
    bens->setCurrentIndex(0);
    tip2 = combo(Panel1, "tip2", GoodsTypeItems());
    tip2->setCurrentIndex(0);
    label(QStringLiteral("Identif. de Bens:"), row, 0);
    grid->addWidget(bens, row, 1, 1, 2);
    label(QStringLiteral("Tipo:"), row, 3);
    grid->addWidget(tip2, row, 4, 1, 2);
    ++row;
    auto* reinf = new QGroupBox(Panel1);
    auto* reinfGrid = new QGridLayout(reinf);
    cprb =
        named(new QCheckBox(QStringLiteral("REINF - Contribuição Previdenciária sobre a Receita Bruta - CPRB"), reinf),
              "cprb");
    ati1 = named(new QComboBox(reinf), "ati1");
    ati2 = named(new QComboBox(reinf), "ati2");
    ati2->setEnabled(false);
    reinfGrid->addWidget(cprb, 0, 0, 1, 3);
    reinfGrid->addWidget(new QLabel(QStringLiteral("Atividade:"), reinf), 1, 0);
    reinfGrid->addWidget(ati1, 1, 1);
    reinfGrid->addWidget(ati2, 1, 2);
    reinfGrid->setColumnStretch(1, 1);
    grid->addWidget(reinf, row, 0, 1, 6);

    // The code change.
    auto* change = new QHBoxLayout(Panel3);
    novo = named(new TTextEdit(Panel3), "novo");
    confirmar = MakeActionButton(Panel3, "confirmar", QStringLiteral("&Confirmar"));
    desistir = MakeActionButton(Panel3, "desistir", QStringLiteral("&Desistir"));
    change->addWidget(new QLabel(QStringLiteral("Novo Código de Acesso:"), Panel3));
    change->addWidget(novo);
    change->addWidget(confirmar);
    change->addWidget(desistir);
    Panel3->hide();

    // The register's buttons; "&Trocar Código" follows Alterar.
    buttons = MakeRegisterButtons(Panel2);
    buttons.Trocar = MakeActionButton(Panel2, "Trocar", QStringLiteral("&Trocar Código"), false);
    auto* bar = new QHBoxLayout(Panel2);
    for (QPushButton* b :
         {buttons.Incluir, buttons.Excluir, buttons.Alterar, buttons.Trocar, buttons.Limpar, buttons.Sair})
        bar->addWidget(b);

    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        // Enter on a button presses it.
        if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton*>(w))
            w->installEventFilter(enterMovesToNextControlFilter());
    }

    connect(exercicio, &EditBase::exited, this, &TT_cco::exercicioExit);
    connect(Ecco, &EditBase::exited, this, &TT_cco::EccoExit);
    connect(Ecla, &EditBase::exited, this, &TT_cco::EclaExit);
    connect(sped_cod, &EditBase::exited, this, &TT_cco::sped_codExit);
    connect(buttons.Incluir, &QPushButton::clicked, this, &TT_cco::IncluirClick);
    connect(buttons.Excluir, &QPushButton::clicked, this, &TT_cco::ExcluirClick);
    connect(buttons.Alterar, &QPushButton::clicked, this, &TT_cco::AlterarClick);
    connect(buttons.Trocar, &QPushButton::clicked, this, &TT_cco::TrocarClick);
    connect(buttons.Limpar, &QPushButton::clicked, this, &TT_cco::LimparClick);
    connect(buttons.Sair, &QPushButton::clicked, this, &TT_cco::SairClick);
    connect(confirmar, &QPushButton::clicked, this, &TT_cco::confirmarClick);
    connect(desistir, &QPushButton::clicked, this, &TT_cco::desistirClick);
    connect(novo, &QLineEdit::textChanged, this, &TT_cco::novoChange);
    connect(Enat, &QComboBox::activated, this, &TT_cco::EnatClick);
    connect(tip, &QComboBox::activated, this, &TT_cco::EnatClick);
    connect(Enat4, &QComboBox::activated, this, &TT_cco::Enat4Click);
    connect(Enat5, &QComboBox::activated, this, &TT_cco::Enat4Click);
    connect(ati1, &QComboBox::activated, this, &TT_cco::ati1Click);
    connect(cprb, &QCheckBox::clicked, this, &TT_cco::cprbClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_cco::BitBtn2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TT_cco::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TT_cco::SpeedButton2Click);
}

RegisterSteps TT_cco::steps()
{
    RegisterSteps s;
    s.keyIsBlank = [this] { return Ecco->text().trimmed().isEmpty(); };
    s.load = [this](Connection& c) { return loadAccount(c); };
    s.checkRequired = [this] { return checkRequired(); };
    s.holdBeforeRemoval = [this](Connection& c) { HoldPlanCompanies(c, Ecodi->text()); };
    s.removalRefusal = [this](Connection& c) { return AccountDeletionRefusal(c, Ecodi->text(), Ecco->text()); };
    s.record = [this] { return AccountRecordReads(Ecodi->text(), Ecco->text()); };
    s.insert = [this](Connection& c) { InsertAccount(c, gathered(), typedYear()); };
    s.update = [this](Connection& c) { UpdateAccount(c, gathered()); };
    s.remove = [this](Connection& c) { DeleteAccount(c, Ecodi->text(), Ecco->text(), typedYear()); };
    s.clearFields = [this] { clearFields(); };
    s.clearWhenInclusionCancelled = true;
    return s;
}

void TT_cco::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TT_cco::closeEvent(QCloseEvent* event)
{
    LimparClick();
    exercicio->clear();
    Ecodi->clear();
    Edes->clear();
    event->accept();
}

void TT_cco::FormActivate()
{
    const int codeLength = static_cast<int>(withoutBlanks(session().AccountCodeMask).size());
    Ecco->setMaxLength(codeLength);
    novo->setMaxLength(codeLength);
    Ecla->setEditMask(classifierMask() + QStringLiteral(";1; "));
    setPanelsEnabled(true);
    Panel3->hide();
    Enat4->setToolTip(Enat4->currentText());
    Enat5->setToolTip(Enat5->currentText());
    ati1->clear();
    ati2->clear();
    for (const ReinfActivity& a : ReinfActivities(sharedConnection())) {
        ati1->addItem(a.code + QLatin1Char(' ') + a.description);
        ati2->addItem(FormatMoneyGrouped(a.rate, 0));
    }
    ati1->setCurrentIndex(-1);
    ati2->setCurrentIndex(-1);
}

void TT_cco::exercicioExit()
{
    SetCrudButtons(buttons, false, false, false);
    Ecodi->clear();
    Edes->clear();
    if (exercicio->text().trimmed().isEmpty())
        return;
    FiscalYearField variant = fiscalYearVariant(QStringLiteral("TT_cco.exercicioExit"));
    // A year without a plan is a plan that is not found, as any other.
    variant.checksBlankPlan = false;
    const std::optional<FiscalYear> year = LookupFiscalYear(exercicio, Ecodi, variant);
    if (!year)
        return;
    if (const std::optional<QString> description = PlanDescription(sharedConnection(), year->plan))
        Edes->setText(*description);
    else
        refuse(exercicio, QStringLiteral("Plano de Contas não encontrado !"));
}

void TT_cco::EccoExit()
{
    m_spedCode.clear();
    SetCrudButtons(buttons, false, false, false);
    if (exercicio->text().trimmed().isEmpty())
        return;
    conta_integ->setText(Ecco->text());
    m_cycle->KeyExit();
}

bool TT_cco::loadAccount(Connection& c)
{
    const std::optional<AccountRecord> account = FindAccount(c, Ecodi->text(), Ecco->text());
    if (!account)
        return false;
    showAccount(*account);
    spedCodeExit(true);
    return true;
}

void TT_cco::showAccount(const AccountRecord& a)
{
    Ecla->setText(a.classifier);
    Edco->setText(a.description);
    Enat->setCurrentIndex(a.nature >= 0 && a.nature < Enat->count() ? a.nature : -1);
    tip->setEnabled(Enat->currentIndex() == NatureRevenue);
    analitica->setChecked(a.analytic);
    sintetica->setChecked(!a.analytic);
    Ecc->setChecked(a.costCentre);
    Eir->setText(a.incomeTax);
    sped_cod->setText(a.spedAccount);
    Enat2->setCurrentIndex(a.creditApportionment);
    Enat3->setCurrentIndex(a.operationType);
    Enat4->setCurrentIndex(a.cstPis);
    Enat5->setCurrentIndex(a.cstCofins);
    Enat4Click();
    al1->setValue(a.pisRate);
    al2->setValue(a.cofinsRate);
    tip->setCurrentIndex(a.lineType);
    bens->setCurrentIndex(a.goodsIdentification);
    tip2->setCurrentIndex(a.goodsType);
    efd->setChecked(a.spedEfd);
    cprb->setChecked(a.cprb);
    int activity = -1;
    for (int i = 0; i < ati1->count(); ++i) {
        if (!a.cprbActivity.isEmpty() && ati1->itemText(i).left(8) == a.cprbActivity) {
            activity = i;
            break;
        }
    }
    ati1->setCurrentIndex(activity);
    ati2->setCurrentIndex(activity);
    conta_integ->setText(a.integrationAccount);
}

void TT_cco::EclaExit()
{
    QString classifier = Ecla->text();
    if (classifier.isEmpty() || classifier.at(0) == QLatin1Char(' '))
        return;
    if (!ClassifierGroupAllowed(classifier)) {
        refuse(Ecla, QStringLiteral("Classificador permitido até o grupo 6"));
        return;
    }
    const QString mask = classifierMask();
    classifier = FillClassifierBlanks(classifier, mask);
    if (buttons.Incluir->isEnabled()) {
        if (const std::optional<bool> synthetic = ProposedSynthetic(classifier, mask)) {
            sintetica->setChecked(*synthetic);
            analitica->setChecked(!*synthetic);
        }
    }
    Ecla->setText(classifier);
    if (const std::optional<int> nature = NatureOfClassifier(classifier))
        Enat->setCurrentIndex(*nature);
    EnatClick();
    if (const std::optional<QString> other =
            OtherAccountWithClassifier(sharedConnection(), Ecodi->text(), classifier, Ecco->text()))
        refuse(Ecla, QStringLiteral("Classificador já existe sob o número ") + *other);
}

void TT_cco::sped_codExit()
{
    spedCodeExit(false);
}

void TT_cco::spedCodeExit(bool quiet)
{
    m_spedCode.clear();
    sped_des->clear();
    if (sped_cod->text().trimmed() == EmptySpedCode)
        return;
    m_spedCode = StripEmptySpedGroups(sped_cod->text());
    if (const std::optional<QString> description = SpedAccountDescription(sharedConnection(), m_spedCode)) {
        sped_des->setText(*description);
    } else if (!quiet) {
        // The emptied field names no referential account, so none is written either.
        m_spedCode.clear();
        refuse(sped_cod, QStringLiteral("Plano de Contas Referencial não encontrado"));
    }
}

bool TT_cco::checkRequired()
{
    const QString classifier = Ecla->text();
    if (classifier.isEmpty() || classifier.at(0) == QLatin1Char(' ')) {
        dialogs::showMessage(QStringLiteral("Informe o Classificador da Conta Contábil"));
        Ecla->setFocus();
        return false;
    }
    if (Edco->text().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Informe a Descrição da Conta Contábil"));
        Edco->setFocus();
        return false;
    }
    if (cprb->isChecked() && ati1->currentIndex() < 0) {
        dialogs::showMessage(QStringLiteral("Informe o Código da Atividade."));
        ati1->setFocus();
        return false;
    }
    if (OtherAccountWithClassifier(sharedConnection(), Ecodi->text(), classifier, Ecco->text())) {
        dialogs::showMessage(QStringLiteral("Classificador já cadastrado !"));
        Ecla->setFocus();
        return false;
    }
    return true;
}

AccountRecord TT_cco::gathered() const
{
    auto index = [](const QComboBox* box) { return qMax(0, box->currentIndex()); };
    AccountRecord a;
    a.plan = Ecodi->text();
    a.code = Ecco->text();
    a.classifier = Ecla->text();
    a.description = Edco->text();
    a.nature = Enat->currentIndex();
    a.analytic = analitica->isChecked();
    a.costCentre = Ecc->isChecked();
    a.incomeTax = Eir->text().trimmed();
    a.spedAccount = m_spedCode;
    a.creditApportionment = Enat2->currentIndex();
    a.operationType = Enat3->currentIndex();
    a.cstPis = index(Enat4);
    a.cstCofins = index(Enat5);
    a.pisRate = al1->value();
    a.cofinsRate = al2->value();
    a.lineType = index(tip);
    a.goodsIdentification = index(bens);
    a.goodsType = index(tip2);
    a.spedEfd = efd->isChecked();
    a.cprb = cprb->isChecked();
    a.cprbActivity = ati1->currentIndex() >= 0 ? ati1->currentText().left(8).trimmed() : QString();
    a.integrationAccount = conta_integ->text();
    return a;
}

int TT_cco::typedYear() const
{
    return exercicio->text().trimmed().toInt();
}

void TT_cco::IncluirClick()
{
    m_cycle->IncluirClick();
}

void TT_cco::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_cco::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

bool TT_cco::codeChangeBlocked()
{
    switch (CodeChangeBlocker(sharedConnection(), Ecodi->text(), Ecco->text(), typedYear())) {
    case CodeChangeBlock::EntryLines:
        dialogs::showMessage(kEntryLinesBlockCodeChange);
        return true;
    case CodeChangeBlock::EarlierBalances:
        dialogs::showMessage(kEarlierBalancesBlockCodeChange);
        return true;
    case CodeChangeBlock::None:
        break;
    }
    return false;
}

void TT_cco::TrocarClick()
{
    if (codeChangeBlocked())
        return;
    setPanelsEnabled(false);
    Panel3->show();
    confirmar->setEnabled(false);
    novo->clear();
    novo->setFocus();
}

void TT_cco::novoChange()
{
    confirmar->setEnabled(!novo->text().trimmed().isEmpty());
}

void TT_cco::confirmarClick()
{
    const QString newCode = TTextEdit::normalised(novo->text(), novo->tag(), novo->maxLength());
    if (newCode.isEmpty())
        return;
    novo->setText(newCode);
    Connection& c = sharedConnection();
    const QString plan = Ecodi->text();
    if (FindAccount(c, plan, newCode)) {
        refuse(novo, QStringLiteral("Conta Contábil já existe !"));
        return;
    }
    const QString oldCode = Ecco->text();
    bool changed = false;
    const bool ended = RunRetryingConflicts(c, [&] {
        changed = false;
        // Lines may have been posted on the account since the panel opened: asked once the plan's
        // companies are held, as every posting holds its company's row, they are all seen.
        HoldPlanCompanies(c, plan);
        if (codeChangeBlocked())
            return WriteOutcome::RollBack;
        ChangeAccountCode(c, plan, oldCode, newCode, typedYear());
        changed = true;
        return WriteOutcome::Commit;
    });
    if (!ended)
        dialogs::showMessage(kRecordChangedMessage);
    if (changed)
        Ecco->setText(newCode);
    desistirClick();
}

void TT_cco::desistirClick()
{
    setPanelsEnabled(true);
    Panel3->hide();
}

void TT_cco::EnatClick()
{
    if (Enat->currentIndex() == NatureRevenue) {
        tip->setEnabled(true);
    } else {
        tip->setEnabled(false);
        tip->setCurrentIndex(0);
    }
}

void TT_cco::Enat4Click()
{
    Enat4->setToolTip(Enat4->currentText());
    Enat5->setToolTip(Enat5->currentText());
}

void TT_cco::ati1Click()
{
    ati2->setCurrentIndex(ati1->currentIndex());
}

void TT_cco::cprbClick()
{
    if (!cprb->isChecked()) {
        ati1->setCurrentIndex(-1);
        ati2->setCurrentIndex(-1);
    }
}

void TT_cco::BitBtn2Click()
{
    if (!exercicio->text().trimmed().isEmpty())
        OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("A"), this);
}

void TT_cco::SpeedButton1Click()
{
    OpenLookupForm(QStringLiteral("Tcon_sped_conta"), QStringLiteral("A"), this);
}

void TT_cco::SpeedButton2Click()
{
    frame::openModalForm(QStringLiteral("TT_cad_sped"), this);
}

void TT_cco::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_cco::SairClick()
{
    close();
}

void TT_cco::clearFields()
{
    ati1->setCurrentIndex(-1);
    ati2->setCurrentIndex(-1);
    m_spedCode.clear();
    setPanelsEnabled(true);
    Panel3->hide();
    Ecla->clear();
    Edco->clear();
    conta_integ->clear();
    Eir->clear();
    sped_cod->clear();
    sped_des->clear();
    for (QComboBox* box : {Enat, Enat2, Enat3})
        box->setCurrentIndex(-1);
    for (QComboBox* box : {tip, bens, tip2, Enat4, Enat5})
        box->setCurrentIndex(0);
    al1->setValue(Currency());
    al2->setValue(Currency());
    efd->setChecked(false);
    cprb->setChecked(false);
    Ecc->setChecked(false);
    Ecco->clear();
    Ecco->setFocus();
}

void TT_cco::setPanelsEnabled(bool enabled)
{
    Panel1->setEnabled(enabled);
    Panel2->setEnabled(enabled);
}
