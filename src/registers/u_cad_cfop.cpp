#include "registers/u_cad_cfop.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "registers/Cfop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace registers;

namespace {
const QString kEntry = QStringLiteral("Entrada");
const QString kExit = QStringLiteral("Saída");
} // namespace

TT_cfop::TT_cfop(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_cfop"));
    setWindowTitle(QStringLiteral("CFOP"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->installEventFilter(enterMovesToNextControlFilter());
        return w;
    };
    c_cod = named(new TTextEdit(this), "c_cod");
    c_cod->setMaxLength(4);
    help = new QPushButton(QStringLiteral("..."), this);
    help->setObjectName(QStringLiteral("help"));
    help->setToolTip(QStringLiteral("Consulta CFOP"));
    c_des = named(new QLineEdit(this), "c_des");
    c_des->setMaxLength(160);
    c_tip = named(new QComboBox(this), "c_tip");
    c_tip->addItems({kEntry, kExit});
    c_icm = named(new QCheckBox(QStringLiteral("ICMS"), this), "c_icm");
    auto* equivalence = new QGroupBox(QStringLiteral(" Equivalência "), this);
    c_equ0 = new QLabel(QStringLiteral("Saída:"), equivalence);
    c_equ0->setObjectName(QStringLiteral("c_equ0"));
    c_equ = named(new QComboBox(equivalence), "c_equ");
    c_equ->setMaxVisibleItems(20);
    c_equ->setMinimumContentsLength(40);
    auto* equRow = new QHBoxLayout(equivalence);
    equRow->addWidget(c_equ0);
    equRow->addWidget(c_equ, 1);

    RegisterButtons b = MakeRegisterButtons(this);
    b.onlyAlterar = true;

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    fields->addLayout(KeyFieldRow(c_cod, help), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    fields->addWidget(c_des, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 2, 0);
    auto* tipRow = new QHBoxLayout;
    tipRow->addWidget(c_tip);
    tipRow->addWidget(c_icm);
    tipRow->addStretch();
    fields->addLayout(tipRow, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(equivalence);
    layout->addLayout(RegisterButtonBar(b));

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return c_cod->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const std::optional<CfopRecord> cfop = FindCfop(c, c_cod->text());
        if (!cfop)
            return false;
        c_des->setText(cfop->description);
        c_tip->setCurrentIndex(cfop->direction == QLatin1String("E") ? 0 : 1);
        c_tipChange();
        c_icm->setChecked(cfop->icms);
        int chosen = -1;
        for (int i = 0; i < c_equ->count() && !cfop->equivalent.isEmpty(); ++i) {
            if (c_equ->itemText(i).left(4) == cfop->equivalent) {
                chosen = i;
                break;
            }
        }
        c_equ->setCurrentIndex(chosen);
        return true;
    };
    steps.update = [this](Connection& c) {
        UpdateCfop(c,
                   {c_cod->text(),
                    c_des->text(),
                    c_tip->currentText().left(1),
                    c_icm->isChecked(),
                    c_equ->currentIndex() >= 0 ? c_equ->currentText().left(4) : QString()});
    };
    steps.clearFields = [this] {
        c_cod->clear();
        c_des->clear();
        c_icm->setChecked(false);
        c_equ->clear();
        c_tip->setCurrentIndex(0);
        c_equ0->setText(QStringLiteral("Saída:"));
        c_cod->setFocus();
    };
    m_cycle = std::make_unique<RegisterFormCycle>(b, std::move(steps));

    connect(c_cod, &EditBase::exited, this, &TT_cfop::c_codExit);
    connect(c_tip, &QComboBox::activated, this, &TT_cfop::c_tipChange);
    connect(b.Alterar, &QPushButton::clicked, this, &TT_cfop::AlterarClick);
    connect(b.Limpar, &QPushButton::clicked, this, &TT_cfop::LimparClick);
    connect(b.Sair, &QPushButton::clicked, this, &TT_cfop::SairClick);
}

TT_cfop::~TT_cfop() = default;

void TT_cfop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_cfop::FormActivate()
{
    if (entradas.isEmpty() && saidas.isEmpty()) {
        const CfopLists lists = ListCfopsByDirection(sharedConnection());
        entradas = lists.entries;
        saidas = lists.exits;
    }
    c_tipChange();
    c_cod->setFocus();
}

void TT_cfop::c_tipChange()
{
    c_equ->clear();
    if (c_tip->currentText() == kEntry) {
        c_equ->addItems(saidas);
        c_equ0->setText(QStringLiteral("Saída:"));
    } else {
        c_equ->addItems(entradas);
        c_equ0->setText(QStringLiteral("Entradas:"));
    }
    c_equ->setCurrentIndex(-1);
}

void TT_cfop::c_codExit()
{
    m_cycle->KeyExit();
}

void TT_cfop::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TT_cfop::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_cfop::SairClick()
{
    close();
}
