#include "registers/TCAD_FILIAIS.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/BranchRules.h"
#include "registers/FormColumns.h"
#include "registers/LookupForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace registers;

namespace {

QTableView* grid(const char* name, LookupModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    return view;
}

} // namespace

TCAD_FILIAIS::TCAD_FILIAIS(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TCAD_FILIAIS"));
    setWindowTitle(QStringLiteral("Cadastro de Filiais"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);

    m_companies = new LookupModel(this);
    m_companies->setColumns({{QStringLiteral("COD"), QStringLiteral("E_CO"), Qt::AlignCenter, 50},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("E_NO")},
                             {QStringLiteral("CNPJ"), QStringLiteral("E_CGC")},
                             {QStringLiteral("PLANO"), QStringLiteral("E_PCO"), Qt::AlignCenter, 50}});
    m_branches = new LookupModel(this);
    m_branches->setColumns({{QStringLiteral("COD"), QStringLiteral("F_COD"), Qt::AlignCenter, 50}});

    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    auto* companiesBox = new QGroupBox(QStringLiteral(" Empresas "), this);
    DBGrid1 = grid("DBGrid1", m_companies, companiesBox);
    (new QVBoxLayout(companiesBox))->addWidget(DBGrid1);
    auto* branchesBox = new QGroupBox(QStringLiteral(" Filiais "), this);
    DBGrid2 = grid("DBGrid2", m_branches, branchesBox);
    (new QVBoxLayout(branchesBox))->addWidget(DBGrid2);
    grids->addWidget(companiesBox, 3);
    grids->addWidget(branchesBox, 1);
    layout->addLayout(grids);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->installEventFilter(enterMovesToNextControlFilter());
        return w;
    };
    auto line = [&](const char* name, int maxLength) {
        auto* e = named(new QLineEdit, name);
        e->setMaxLength(maxLength);
        return e;
    };
    // The identification and characteristics beside the address, so that the form fits a laptop
    // screen under its two grids.
    const FormColumns columns(layout);
    auto group = [this](QVBoxLayout* column, const QString& title) {
        auto* box = new QGroupBox(title, this);
        column->addWidget(box);
        return new QFormLayout(box);
    };

    QFormLayout* id = group(columns.left, QStringLiteral(" Identificação "));
    empresa = new QLabel(this);
    empresa->setObjectName(QStringLiteral("empresa"));
    id->addRow(QStringLiteral("Empresa:"), empresa);
    cod = named(new TTextEdit, "cod");
    cod->setMaxLength(3);
    id->addRow(QStringLiteral("Código:"), cod);
    nom = line("nom", 40);
    id->addRow(QStringLiteral("Descrição:"), nom);

    QFormLayout* end = group(columns.right, QStringLiteral(" Endereço "));
    log = line("log", 40);
    end->addRow(QStringLiteral("Logradouro:"), log);
    bai = line("bai", 20);
    end->addRow(QStringLiteral("Bairro:"), bai);
    cid = line("cid", 20);
    end->addRow(QStringLiteral("Cidade:"), cid);
    cep = named(new TMaskEdit, "cep");
    cep->setEditMask(QStringLiteral("99999-999;1; "));
    end->addRow(QStringLiteral("Cep:"), cep);
    est = named(new QComboBox, "est");
    est->setEditable(true);
    est->addItems(StateCodes());
    est->setCurrentIndex(-1);
    end->addRow(QStringLiteral("Estado:"), est);
    ddd = line("ddd", 2);
    end->addRow(QStringLiteral("DDD:"), ddd);
    tel = line("tel", 13);
    end->addRow(QStringLiteral("Telefone:"), tel);
    fax = line("fax", 13);
    end->addRow(QStringLiteral("Fax:"), fax);
    cel = line("cel", 11);
    end->addRow(QStringLiteral("Celular:"), cel);

    QFormLayout* car = group(columns.left, QStringLiteral(" Características "));
    dtr = named(new TDataEdit, "dtr");
    dtr->setTag(1); // may stay empty
    car->addRow(QStringLiteral("Data Registro:"), dtr);
    reg = line("reg", 20);
    car->addRow(QStringLiteral("Nº Registro:"), reg);
    cgc = named(new TMaskEdit, "cgc");
    cgc->setEditMask(QStringLiteral("99.999.999/9999-99;1; "));
    car->addRow(QStringLiteral("CNPJ:"), cgc);
    ins = line("ins", 14); // a registration of 12 or 13 digits whole
    car->addRow(QStringLiteral("Inscrição Estadual:"), ins);
    columns.end();

    RegisterButtons b = MakeRegisterButtons(this);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {b.Incluir, b.Excluir, b.Alterar, b.Limpar, b.Sair})
        buttonRow->addWidget(button);
    layout->addLayout(buttonRow);

    auto record = [this] {
        return BranchRecord {currentCompany(),
                             cod->text(),
                             nom->text(),
                             log->text(),
                             bai->text(),
                             cid->text(),
                             cep->digits(),
                             est->currentText(),
                             ddd->text(),
                             tel->text(),
                             fax->text(),
                             cel->text(),
                             dateOfField(dtr),
                             reg->text(),
                             cgc->isBlank() ? QString() : cgc->text(),
                             ins->text()};
    };
    RegisterSteps steps;
    steps.keyIsBlank = [this] { return cod->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const std::optional<BranchRecord> b = LoadBranch(c, currentCompany(), cod->text());
        if (!b)
            return false;
        nom->setText(b->name);
        log->setText(b->street);
        bai->setText(b->district);
        cid->setText(b->city);
        cep->setText(b->cep);
        est->setEditText(b->state);
        ddd->setText(b->ddd);
        tel->setText(b->phone);
        fax->setText(b->fax);
        cel->setText(b->mobile);
        ShowDateField(dtr, b->registrationDate);
        reg->setText(b->registrationNumber);
        cgc->setText(b->cnpj);
        ins->setText(b->ie);
        return true;
    };
    steps.checkRemovable = [this](Connection& c) {
        const QStringList remains = BranchRemains(c, currentCompany(), cod->text());
        if (remains.isEmpty())
            return true;
        dialogs::showMessage(BranchRemainsMessage(remains));
        return false;
    };
    steps.insert = [record](Connection& c) { InsertBranch(c, record()); };
    steps.update = [record](Connection& c) { UpdateBranch(c, record()); };
    steps.remove = [this](Connection& c) { DeleteBranch(c, currentCompany(), cod->text()); };
    steps.clearFields = [this] {
        listBranches();
        for (QLineEdit* e : {nom, log, bai, cid, ddd, tel, fax, cel, reg, ins})
            e->clear();
        cod->clear();
        cep->clear();
        dtr->clear();
        cgc->clear();
        cod->setFocus();
    };
    m_cycle = std::make_unique<RegisterFormCycle>(b, std::move(steps));

    connect(DBGrid1, &QTableView::clicked, this, &TCAD_FILIAIS::DBGrid1CellClick);
    connect(DBGrid2, &QTableView::clicked, this, &TCAD_FILIAIS::DBGrid2CellClick);
    connect(cod, &EditBase::exited, this, &TCAD_FILIAIS::codExit);
    connect(b.Incluir, &QPushButton::clicked, this, &TCAD_FILIAIS::IncluirClick);
    connect(b.Excluir, &QPushButton::clicked, this, &TCAD_FILIAIS::ExcluirClick);
    connect(b.Alterar, &QPushButton::clicked, this, &TCAD_FILIAIS::AlterarClick);
    connect(b.Limpar, &QPushButton::clicked, this, &TCAD_FILIAIS::LimparClick);
    connect(b.Sair, &QPushButton::clicked, this, &TCAD_FILIAIS::SairClick);
}

TCAD_FILIAIS::~TCAD_FILIAIS() = default;

void TCAD_FILIAIS::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TCAD_FILIAIS::closeEvent(QCloseEvent* event)
{
    m_open = false;
    m_companies->setRows({});
    m_branches->setRows({});
    LimparClick();
    QWidget::closeEvent(event);
}

QString TCAD_FILIAIS::currentCompany() const
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (row < 0 || row >= m_companies->rows().size())
        return {};
    return m_companies->rows().at(row).value(QStringLiteral("E_CO"));
}

void TCAD_FILIAIS::FormActivate()
{
    if (m_open)
        return;
    m_open = true;
    m_companies->setRows(ListCompanies(sharedConnection()));
    if (!m_companies->rows().isEmpty())
        DBGrid1->setCurrentIndex(m_companies->index(0, 0));
    DBGrid1CellClick();
}

void TCAD_FILIAIS::listBranches()
{
    const QString company = currentCompany();
    empresa->setText(company.isEmpty() ? QString()
                                       : company + QLatin1Char(' ') +
                             m_companies->rows().at(DBGrid1->currentIndex().row()).value(QStringLiteral("E_NO")));
    m_branches->setRows(company.isEmpty() ? QList<LookupRow>() : ListBranches(sharedConnection(), company));
}

void TCAD_FILIAIS::DBGrid1CellClick()
{
    listBranches();
    LimparClick();
}

void TCAD_FILIAIS::DBGrid2CellClick()
{
    const QModelIndex index = DBGrid2->currentIndex();
    if (!index.isValid() || index.row() >= m_branches->rows().size())
        return;
    cod->setText(m_branches->rows().at(index.row()).value(QStringLiteral("F_COD")));
    codExit();
}

void TCAD_FILIAIS::readOnlyHeadOffice()
{
    // The head office belongs to the company register.
    if (cod->text() == QLatin1String("000"))
        SetCrudButtons(m_cycle->buttons(), false, false, false);
}

void TCAD_FILIAIS::codExit()
{
    if (currentCompany().isEmpty()) {
        SetCrudButtons(m_cycle->buttons(), false, false, false);
        return;
    }
    m_cycle->KeyExit();
    readOnlyHeadOffice();
}

void TCAD_FILIAIS::IncluirClick()
{
    m_cycle->IncluirClick();
}

void TCAD_FILIAIS::AlterarClick()
{
    m_cycle->AlterarClick();
}

void TCAD_FILIAIS::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TCAD_FILIAIS::LimparClick()
{
    m_cycle->LimparClick();
}

void TCAD_FILIAIS::SairClick()
{
    close();
}
