#include "registers/TT_Param.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/FormColumns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace registers;

namespace {

QString chosen(const QRadioButton* first, const char* firstValue, const char* secondValue)
{
    return QString::fromLatin1(first->isChecked() ? firstValue : secondValue);
}

void choose(QRadioButton* first, QRadioButton* second, bool takeFirst)
{
    (takeFirst ? first : second)->setChecked(true);
}

void selectMask(QComboBox* box, const QString& mask)
{
    box->setCurrentIndex(mask.isEmpty() ? -1 : box->findText(mask));
}

} // namespace

TT_Param::TT_Param(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_Param"));
    setWindowTitle(QStringLiteral("Cadastro de Parâmetros"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);
    // Two columns, so that the form fits a laptop screen: the choices on the left, the names,
    // masks and histories on the right.
    auto* layout = new QVBoxLayout(this);
    const FormColumns columns(layout);
    QVBoxLayout* column = columns.left;

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->installEventFilter(enterMovesToNextControlFilter());
        return w;
    };
    auto box = [this, &column](const QString& title) {
        auto* b = new QGroupBox(title, this);
        column->addWidget(b);
        new QVBoxLayout(b);
        return b;
    };
    // Two options of one choice, each group exclusive on its own.
    auto pair = [&](QGroupBox* b, const char* n1, const QString& t1, const char* n2, const QString& t2) {
        auto* r1 = named(new QRadioButton(t1, b), n1);
        auto* r2 = named(new QRadioButton(t2, b), n2);
        auto* g = new QButtonGroup(b);
        g->addButton(r1);
        g->addButton(r2);
        b->layout()->addWidget(r1);
        b->layout()->addWidget(r2);
        return std::pair {r1, r2};
    };

    QGroupBox* gerais = box(QStringLiteral(" Características Gerais  "));
    add = named(new QCheckBox(QStringLiteral("Aceita documentos com diferença"), gerais), "add");
    dvc = named(new QCheckBox(QStringLiteral("Informa Dígito Verificador (DV) da Conta"), gerais), "dvc");
    nad = named(new QCheckBox(QStringLiteral("Numeração Automática de Documentos"), gerais), "nad");
    for (QCheckBox* c : {add, dvc, nad})
        gerais->layout()->addWidget(c);

    std::tie(pagtos1, pagtos2) = pair(box(QStringLiteral(" Integração de Pagamentos Efetuados ")),
                                      "pagtos1",
                                      QStringLiteral("Buscar do Disponibilidade Diária"),
                                      "pagtos2",
                                      QStringLiteral("Buscar dos Documentos (Compromissos)"));
    QGroupBox* livro = box(QStringLiteral(" Integração de NF's e Livro de Entrada "));
    std::tie(livroe1, livroe2) = pair(livro,
                                      "livroe1",
                                      QStringLiteral("Utilizar Grupo Contábil do Item de Estoque"),
                                      "livroe2",
                                      QStringLiteral("Utilizar Conta Informada na Entrada de NF"));
    intl = named(new QCheckBox(QStringLiteral("Integrar Livro quando Integrar Lançamentos"), livro), "intl");
    livro->layout()->addWidget(intl);
    grupo = box(QStringLiteral(" Se na Integração utilizo Grupo Contábil, então..."));
    grupo->setObjectName(QStringLiteral("grupo"));
    std::tie(grupo1, grupo2) = pair(grupo,
                                    "grupo1",
                                    QStringLiteral("...vou integrar pela Conta de Estoque"),
                                    "grupo2",
                                    QStringLiteral("...vou integrar pela Conta de Despesa"));
    std::tie(icms1, icms2) = pair(
        box(QStringLiteral(" ICMS por Estimativa ? ")), "icms1", QStringLiteral("Sim"), "icms2", QStringLiteral("Não"));

    column = columns.right;
    QGroupBox* natBox = box(QStringLiteral(" Natureza das Contas Contábeis "));
    auto* natForm = new QFormLayout;
    static_cast<QVBoxLayout*>(natBox->layout())->addLayout(natForm);
    const QStringList initial = {QStringLiteral("A T I V O"),
                                 QStringLiteral("P A S S I V O"),
                                 QStringLiteral("RECEITA"),
                                 QStringLiteral("DESPESA"),
                                 QStringLiteral("CUSTO"),
                                 QStringLiteral("RESULTADO")};
    for (int i = 0; i < 6; ++i) {
        auto* e = named(new QLineEdit(initial.at(i), natBox), "nat");
        e->setObjectName(QStringLiteral("nat%1").arg(i + 1));
        e->setMaxLength(20);
        nat.append(e);
        natForm->addRow(QStringLiteral("%1.0.00.00.0000").arg(i + 1), e);
    }

    QGroupBox* masks = box(QStringLiteral(" Máscaras do Plano de Contas "));
    auto* maskForm = new QFormLayout;
    static_cast<QVBoxLayout*>(masks->layout())->addLayout(maskForm);
    mask1 = named(new QComboBox(masks), "mask1");
    mask1->addItems(AccountCodeMasks());
    mask2 = named(new QComboBox(masks), "mask2");
    mask2->addItems(ClassifierMasks());
    maskForm->addRow(QStringLiteral("Máscara para Código de Acesso:"), mask1);
    maskForm->addRow(QStringLiteral("Máscara para Código de Acesso:"), mask2);

    QGroupBox* his = box(QStringLiteral("Históricos de Integração"));
    auto* hisForm = new QFormLayout;
    static_cast<QVBoxLayout*>(his->layout())->addLayout(hisForm);
    auto history = [&](const char* name, const QString& label) {
        auto* e = named(new TTextEdit(his), name);
        e->setMaxLength(3);
        hisForm->addRow(label, e);
        connect(e, &EditBase::exited, this, [this, e] { his_int_nfsExit(e); });
        return e;
    };
    his_int_nfs = history("his_int_nfs", QStringLiteral("Apropriação de NFs:"));
    his_int_rec = history("his_int_rec", QStringLiteral("Receitas:"));
    his_int_pro = history("his_int_pro", QStringLiteral("Provisões:"));
    his_int_pag = history("his_int_pag", QStringLiteral("Pagamentos:"));
    his_int_tra = history("his_int_tra", QStringLiteral("Transferências:"));

    columns.end();

    auto* buttons = new QHBoxLayout;
    Alterar = MakeActionButton(this, "Alterar", QStringLiteral("&Alterar"));
    Sair = MakeActionButton(this, "Sair", QStringLiteral("&Sair"));
    buttons->addWidget(Alterar);
    buttons->addWidget(Sair);
    layout->addLayout(buttons);

    connect(livroe1, &QRadioButton::clicked, this, &TT_Param::livroe1Click);
    connect(livroe2, &QRadioButton::clicked, this, &TT_Param::livroe1Click);
    connect(Alterar, &QPushButton::clicked, this, &TT_Param::AlterarClick);
    connect(Sair, &QPushButton::clicked, this, &TT_Param::SairClick);
}

void TT_Param::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Closing from inside the show would leave the window half shown.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TT_Param::FormActivate()
{
    for (QCheckBox* c : {add, dvc, nad})
        c->setChecked(false);
    const std::optional<ParameterRecord> p = LoadParameters(sharedConnection(), session().CurrentCompany);
    if (!p) {
        dialogs::showMessage(QStringLiteral("Arquivo de Parâmetros não encontrado"));
        close();
        return false;
    }
    add->setChecked(p->acceptUnbalanced == QLatin1String("1"));
    dvc->setChecked(p->checkDigit == QLatin1String("1"));
    nad->setChecked(p->autoNumbering == QLatin1String("1"));
    choose(pagtos1, pagtos2, p->payments == QLatin1String("1"));
    choose(livroe1, livroe2, p->entriesBook == QLatin1String("1"));
    intl->setChecked(p->integrateBook == QLatin1String("S"));
    choose(grupo1, grupo2, p->group == QLatin1String("E"));
    choose(icms1, icms2, p->icmsEstimate == QLatin1String("S"));
    for (int i = 0; i < nat.size(); ++i)
        nat.at(i)->setText(p->groupNames.value(i));
    selectMask(mask1, p->accountCodeMask);
    selectMask(mask2, p->classifierMask);
    his_int_nfs->setText(p->historyInvoices);
    his_int_rec->setText(p->historyReceipts);
    his_int_pro->setText(p->historyProvisions);
    his_int_pag->setText(p->historyPayments);
    his_int_tra->setText(p->historyTransfers);
    livroe1Click();
    return true;
}

ParameterRecord TT_Param::record() const
{
    ParameterRecord p;
    p.acceptUnbalanced = add->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.checkDigit = dvc->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.autoNumbering = nad->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.payments = chosen(pagtos1, "1", "2");
    p.entriesBook = chosen(livroe1, "1", "2");
    p.integrateBook = intl->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    p.group = chosen(grupo1, "E", "D");
    p.icmsEstimate = chosen(icms1, "S", "N");
    for (const QLineEdit* e : nat)
        p.groupNames << e->text();
    p.accountCodeMask = mask1->currentIndex() < 0 ? QString() : mask1->currentText();
    p.classifierMask = mask2->currentIndex() < 0 ? QString() : mask2->currentText();
    p.historyInvoices = his_int_nfs->text();
    p.historyReceipts = his_int_rec->text();
    p.historyProvisions = his_int_pro->text();
    p.historyPayments = his_int_pag->text();
    p.historyTransfers = his_int_tra->text();
    return p;
}

void TT_Param::AlterarClick()
{
    const ParameterRecord p = record();
    const QString problem = CheckParameters(p);
    if (!problem.isEmpty()) {
        dialogs::showMessage(problem);
        (p.accountCodeMask.isEmpty() ? mask1 : mask2)->setFocus();
        return;
    }
    Connection& c = sharedConnection();
    Transaction tx(c);
    SaveParameters(c, session().CurrentCompany, p);
    tx.commit();
    close();
}

void TT_Param::SairClick()
{
    close();
}

void TT_Param::livroe1Click()
{
    grupo->setVisible(livroe1->isChecked());
}

void TT_Param::his_int_nfsExit(TTextEdit* field)
{
    if (field->text().trimmed().isEmpty())
        return;
    if (!HistoryExists(sharedConnection(), field->text())) {
        dialogs::showMessage(QStringLiteral("Histórico não encontrado !"));
        field->clear();
        field->setFocus();
    }
}
