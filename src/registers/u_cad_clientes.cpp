#include "registers/u_cad_clientes.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/LookupAnswers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace registers;

namespace {

const QString kNewAddress = QStringLiteral("Confirmar Novo Endereço");
const QString kAlterAddress = QStringLiteral("Confirmar Alteração");

} // namespace

namespace registers {

void ClientAddressModel::setAddresses(QList<AddressRecord> addresses)
{
    beginResetModel();
    m_addresses = std::move(addresses);
    endResetModel();
}

int ClientAddressModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_addresses.size());
}

int ClientAddressModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClientAddressModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_addresses.size())
        return {};
    const AddressRecord& a = m_addresses.at(index.row());
    const int column = index.column();
    if (column <= Billing) {
        // The three marks stand only on rows that have a type.
        const bool marked = !a.type.isEmpty() &&
            (column == Main           ? a.main
                 : column == Delivery ? a.delivery()
                                      : a.billing());
        if (role == Qt::DecorationRole && marked)
            return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        if (role == Qt::UserRole)
            return marked;
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case Street:
        return a.street;
    case District:
        return a.district;
    case City:
        return a.city;
    case State:
        return a.state;
    case Cep:
        return a.cep;
    case Phone:
        // The table keeps no general telephone column; the first of the three stands for it.
        return a.phone1;
    case Contact:
        return a.contact;
    default:
        return {};
    }
}

QVariant ClientAddressModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles = {QStringLiteral("Pri"),
                                       QStringLiteral("Ent"),
                                       QStringLiteral("Cob"),
                                       QStringLiteral("LOGRADOURO"),
                                       QStringLiteral("BAIRRO"),
                                       QStringLiteral("CIDADE"),
                                       QStringLiteral("UF"),
                                       QStringLiteral("CEP"),
                                       QStringLiteral("TELEFONE"),
                                       QStringLiteral("CONTATO")};
    return titles.value(section);
}

} // namespace registers

Tcad_clientes::Tcad_clientes(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcad_clientes"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->installEventFilter(enterMovesToNextControlFilter());
        return w;
    };
    auto line = [&](const char* name, int maxLength, QWidget* parentWidget) {
        auto* e = named(new QLineEdit(parentWidget), name);
        e->setMaxLength(maxLength);
        return e;
    };
    auto digits = [&](const char* name, int maxLength, QWidget* parentWidget) {
        QLineEdit* e = line(name, maxLength, parentWidget);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), e));
        return e;
    };
    auto date = [&](const char* name, QWidget* parentWidget) {
        auto* e = named(new TDataEdit(parentWidget), name);
        e->setTag(1); // may stay empty
        return e;
    };
    auto masked = [&](const char* name, const char* mask, QWidget* parentWidget) {
        auto* e = named(new TMaskEdit(parentWidget), name);
        e->setEditMask(QString::fromLatin1(mask));
        return e;
    };

    auto* layout = new QVBoxLayout(this);

    // The client.
    auto* top = new QGridLayout;
    layout->addLayout(top);
    cod = masked("cod", ">c-9999;1; ", this);
    cod->installEventFilter(this);
    BitBtn2 = new QPushButton(QStringLiteral("?"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Consulta Clientes"));
    top->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    top->addLayout(KeyFieldRow(cod, BitBtn2), 0, 1);
    cad = named(new TDataEdit(this), "cad");
    cad->setReadOnly(true);
    cad->setFocusPolicy(Qt::NoFocus);
    top->addWidget(new QLabel(QStringLiteral("Data do Cadastro:"), this), 0, 2);
    top->addWidget(cad, 0, 3);
    nome_razao = new QLabel(QStringLiteral("Nome:"), this);
    nome_razao->setObjectName(QStringLiteral("nome_razao"));
    des = line("des", 50, this);
    top->addWidget(nome_razao, 1, 0);
    top->addWidget(des, 1, 1, 1, 3);

    auto* person = new QGroupBox(QStringLiteral(" Pessoa "), this);
    auto* personRow = new QHBoxLayout(person);
    pes1 = named(new QRadioButton(QStringLiteral("Física"), person), "pes1");
    pes2 = named(new QRadioButton(QStringLiteral("Jurídica"), person), "pes2");
    pes1->setChecked(true);
    personRow->addWidget(pes1);
    personRow->addWidget(pes2);
    top->addWidget(person, 2, 0, 1, 2);
    ven = named(new QComboBox(this), "ven");
    top->addWidget(new QLabel(QStringLiteral("Vendedor:"), this), 2, 2);
    top->addWidget(ven, 2, 3);

    pf = new QGroupBox(QStringLiteral(" Pessoa Física "), this);
    pf->setObjectName(QStringLiteral("pf"));
    auto* pfForm = new QFormLayout(pf);
    pes1_ide1 = line("pes1_ide1", 10, pf);
    pes1_ide2 = line("pes1_ide2", 5, pf);
    pes1_ide3 = date("pes1_ide3", pf);
    auto* identity = new QHBoxLayout;
    identity->addWidget(pes1_ide1);
    identity->addWidget(pes1_ide2);
    identity->addWidget(pes1_ide3);
    pfForm->addRow(QStringLiteral("Identidade:"), identity);
    pes1_cpf = masked("pes1_cpf", "999.999.999-99;1; ", pf);
    pfForm->addRow(QStringLiteral("CPF:"), pes1_cpf);
    pes1_nas = date("pes1_nas", pf);
    pfForm->addRow(QStringLiteral("Nascimento:"), pes1_nas);
    layout->addWidget(pf);

    pj = new QGroupBox(QStringLiteral(" Pessoa Jurídica "), this);
    pj->setObjectName(QStringLiteral("pj"));
    auto* pjForm = new QFormLayout(pj);
    pes2_cnp = masked("pes2_cnp", "99.999.999/9999-99;1; ", pj);
    pjForm->addRow(QStringLiteral("CNPJ:"), pes2_cnp);
    pes2_est = line("pes2_est", 25, pj);
    pjForm->addRow(QStringLiteral("I. Estadual:"), pes2_est);
    pes2_mun = line("pes2_mun", 25, pj);
    pjForm->addRow(QStringLiteral("I. Municipal:"), pes2_mun);
    pj->hide();
    layout->addWidget(pj);

    // The addresses: the list, or the panel of one address laid over it.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(PageControl1);
    PageControl1->addTab(page, QStringLiteral("Endereços"));
    m_addressPages = new QStackedWidget(page);
    (new QVBoxLayout(page))->addWidget(m_addressPages);
    auto* listPage = new QWidget(m_addressPages);
    auto* listLayout = new QVBoxLayout(listPage);
    auto* addressButtons = new QHBoxLayout;
    incluir2 = MakeActionButton(listPage, "incluir2", QStringLiteral("Novo Endereço"), false);
    alterar2 = MakeActionButton(listPage, "alterar2", QStringLiteral("Atualizar"), false);
    excluir2 = MakeActionButton(listPage, "excluir2", QStringLiteral("Apagar"), false);
    for (QPushButton* b : {incluir2, alterar2, excluir2})
        addressButtons->addWidget(b);
    addressButtons->addStretch();
    listLayout->addLayout(addressButtons);
    m_addresses = new ClientAddressModel(this);
    DBGrid1 = new QTableView(listPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_addresses);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->hide();
    for (int c = ClientAddressModel::Main; c <= ClientAddressModel::Billing; ++c)
        DBGrid1->setColumnWidth(c, 30);
    listLayout->addWidget(DBGrid1);
    m_addressPages->addWidget(listPage);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    sub1 = PopupMenu1->addAction(QStringLiteral("Novo Endereço"));
    sub1->setObjectName(QStringLiteral("sub1"));
    sub2 = PopupMenu1->addAction(QStringLiteral("Alterar"));
    sub2->setObjectName(QStringLiteral("sub2"));
    sub3 = PopupMenu1->addAction(QStringLiteral("Excluir"));
    sub3->setObjectName(QStringLiteral("sub3"));

    enderecos = new QGroupBox(QStringLiteral(" Endereço "), m_addressPages);
    enderecos->setObjectName(QStringLiteral("enderecos"));
    auto* addr = new QGridLayout(enderecos);
    auto label = [this, addr](const QString& text, int row, int column) {
        addr->addWidget(new QLabel(text, enderecos), row, column);
    };
    end_log = line("end_log", 60, enderecos);
    num = digits("num", 7, enderecos);
    label(QStringLiteral("Logradouro:"), 0, 0);
    addr->addWidget(end_log, 0, 1, 1, 3);
    label(QStringLiteral("Nº"), 0, 4);
    addr->addWidget(num, 0, 5);
    end_bai = line("end_bai", 20, enderecos);
    end_cid = line("end_cid", 20, enderecos);
    label(QStringLiteral("Bairro:"), 1, 0);
    addr->addWidget(end_bai, 1, 1);
    label(QStringLiteral("Cidade:"), 1, 2);
    addr->addWidget(end_cid, 1, 3);
    mun = digits("mun", 7, enderecos);
    SpeedButton1 = new QPushButton(QStringLiteral("?"), enderecos);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Consulta Municípios"));
    label(QStringLiteral("Código do Município:"), 2, 0);
    addr->addLayout(KeyFieldRow(mun, SpeedButton1), 2, 1);
    end_cep = masked("end_cep", "99999-999;1; ", enderecos);
    label(QStringLiteral("Cep:"), 2, 2);
    addr->addWidget(end_cep, 2, 3);
    end_est = named(new QComboBox(enderecos), "end_est");
    end_est->addItems(StateCodes());
    end_est->setCurrentIndex(-1);
    label(QStringLiteral("UF:"), 2, 4);
    addr->addWidget(end_est, 2, 5);
    end_con = line("end_con", 30, enderecos);
    label(QStringLiteral("Contato:"), 3, 0);
    addr->addWidget(end_con, 3, 1, 1, 3);
    end_te1 = line("end_te1", 20, enderecos);
    end_te2 = line("end_te2", 20, enderecos);
    end_te3 = line("end_te3", 20, enderecos);
    label(QStringLiteral("Telefone 1:"), 4, 0);
    addr->addWidget(end_te1, 4, 1);
    label(QStringLiteral("Telefone 2:"), 4, 2);
    addr->addWidget(end_te2, 4, 3);
    label(QStringLiteral("Telefone 3:"), 5, 0);
    addr->addWidget(end_te3, 5, 1);
    end_ema = line("end_ema", 60, enderecos);
    label(QStringLiteral("E-mail:"), 5, 2);
    addr->addWidget(end_ema, 5, 3, 1, 3);
    end_mal = named(new QCheckBox(QStringLiteral("Enviar Mala Direta"), enderecos), "end_mal");
    princ = named(new QCheckBox(QStringLiteral("Principal"), enderecos), "princ");
    end_ent = named(new QCheckBox(QStringLiteral("Endereço de Entrega"), enderecos), "end_ent");
    end_cob = named(new QCheckBox(QStringLiteral("Endereço de Cobrança"), enderecos), "end_cob");
    end_ent->setChecked(true);
    end_cob->setChecked(true);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* b : {end_mal, princ, end_ent, end_cob})
        boxes->addWidget(b);
    addr->addLayout(boxes, 6, 0, 1, 6);
    endereco = MakeActionButton(enderecos, "endereco", kNewAddress);
    desistir = MakeActionButton(enderecos, "desistir", QStringLiteral("Desistir"));
    auto* confirm = new QHBoxLayout;
    confirm->addStretch();
    confirm->addWidget(endereco);
    confirm->addWidget(desistir);
    addr->addLayout(confirm, 7, 0, 1, 6);
    m_addressPages->addWidget(enderecos);
    layout->addWidget(PageControl1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    RegisterButtons b = MakeRegisterButtons(Panel1);
    b.incluir2 = incluir2;
    b.alterar2 = alterar2;
    b.excluir2 = excluir2;
    auto* strip = RegisterButtonBar(b);
    Panel1->setLayout(strip);
    layout->addWidget(Panel1);

    ven->addItem(QString());

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return cod->text().isEmpty() || cod->text().at(0) == QLatin1Char(' '); };
    steps.load = [this](Connection& c) {
        const std::optional<ClientRecord> client = FindClient(c, session().CurrentCompany, cod->text());
        if (client)
            showClient(*client);
        return client.has_value();
    };
    steps.update = [this](Connection& c) { UpdateClient(c, typedClient()); };
    steps.remove = [this](Connection& c) { DeleteClient(c, session().CurrentCompany, cod->text()); };
    steps.clearFields = [this] {
        closeAddressList();
        showAddressPanel(false);
        cod->clear();
        des->clear();
        for (QLineEdit* e : {pes1_ide1, pes1_ide2, pes2_est, pes2_mun})
            e->clear();
        for (EditBase* e : std::initializer_list<EditBase*> {pes1_ide3, pes1_cpf, pes1_nas, pes2_cnp})
            e->clear();
        fillSalespersonList({});
        ShowDateField(cad, controls::today());
        m_numberFromLetter = false;
        cod->setFocus();
    };
    m_cycle = std::make_unique<RegisterFormCycle>(b, std::move(steps));

    connect(cod, &EditBase::exited, this, &Tcad_clientes::codExit);
    connect(BitBtn2, &QPushButton::clicked, this, &Tcad_clientes::BitBtn2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tcad_clientes::SpeedButton1Click);
    connect(pes1, &QRadioButton::clicked, this, &Tcad_clientes::pes1Click);
    connect(pes2, &QRadioButton::clicked, this, &Tcad_clientes::pes1Click);
    connect(pes1_cpf, &EditBase::exited, this, &Tcad_clientes::pes1_cpfExit);
    connect(pes2_cnp, &EditBase::exited, this, &Tcad_clientes::pes2_cnpExit);
    connect(mun, &QLineEdit::editingFinished, this, &Tcad_clientes::munExit);
    connect(b.Incluir, &QPushButton::clicked, this, &Tcad_clientes::IncluirClick);
    connect(b.Alterar, &QPushButton::clicked, this, &Tcad_clientes::AlterarClick);
    connect(b.Excluir, &QPushButton::clicked, this, &Tcad_clientes::ExcluirClick);
    connect(b.Limpar, &QPushButton::clicked, this, &Tcad_clientes::LimparClick);
    connect(b.Sair, &QPushButton::clicked, this, &Tcad_clientes::SairClick);
    connect(incluir2, &QPushButton::clicked, this, &Tcad_clientes::incluir2Click);
    connect(alterar2, &QPushButton::clicked, this, &Tcad_clientes::alterar2Click);
    connect(excluir2, &QPushButton::clicked, this, &Tcad_clientes::excluir2Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tcad_clientes::DBGrid1DblClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(sub1, &QAction::triggered, this, &Tcad_clientes::sub1Click);
    connect(sub2, &QAction::triggered, this, &Tcad_clientes::sub2Click);
    connect(sub3, &QAction::triggered, this, &Tcad_clientes::sub3Click);
    connect(endereco, &QPushButton::clicked, this, &Tcad_clientes::enderecoClick);
    connect(desistir, &QPushButton::clicked, this, &Tcad_clientes::desistirClick);

    PopupMenu1Popup();
}

Tcad_clientes::~Tcad_clientes() = default;

void Tcad_clientes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void Tcad_clientes::closeEvent(QCloseEvent* event)
{
    LimparClick();
    QDialog::closeEvent(event);
}

bool Tcad_clientes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cod && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        BitBtn2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tcad_clientes::FormActivate()
{
    ShowDateField(cad, controls::today());
    showAddressPanel(false);
    cod->setFocus();
}

void Tcad_clientes::fillSalespersonList(const QString& stored)
{
    // Nothing here fills the salesperson list; a stored salesperson is offered so that an
    // alteration keeps it.
    ven->clear();
    ven->addItem(QString());
    if (!stored.trimmed().isEmpty())
        ven->addItem(stored);
    ven->setCurrentIndex(ven->count() - 1);
}

void Tcad_clientes::codExit()
{
    ShowDateField(cad, controls::today());
    showAddressPanel(false);
    closeAddressList();
    m_numberFromLetter = false;
    QString code = cod->text();
    if (!code.isEmpty() && code.at(0) != QLatin1Char(' ')) {
        if (OnlyLetterTyped(code)) {
            try {
                code = NextClientCode(sharedConnection(), session().CurrentCompany, code.left(1));
                m_numberFromLetter = true;
            } catch (const ClientNumbersExhausted& e) {
                SetCrudButtons(m_cycle->buttons(), false, false, false);
                dialogs::showMessage(e.message());
                cod->clear();
                cod->setFocus();
                return;
            }
        } else {
            code = NormalizePartnerCode(code);
        }
        cod->setText(code);
    }
    m_cycle->KeyExit();
    if (!m_cycle->buttons().Incluir->isEnabled())
        m_numberFromLetter = false;
    if (!m_cycle->buttons().Incluir->isEnabled() && !m_cycle->buttons().Alterar->isEnabled())
        return;
    listAddresses();
}

void Tcad_clientes::showClient(const ClientRecord& c)
{
    des->setText(c.name);
    ShowDateField(cad, c.registered);
    const bool natural = c.personType == QLatin1String("F");
    pes1->setChecked(natural);
    pes2->setChecked(!natural);
    nome_razao->setText(natural ? QStringLiteral("Nome:") : QStringLiteral("Razão Social:"));
    pf->setVisible(c.personType == QLatin1String("F"));
    pj->setVisible(c.personType == QLatin1String("J"));
    pes1_ide1->setText(c.identity);
    pes1_ide2->setText(c.identity2);
    ShowDateField(pes1_ide3, c.identityDate);
    pes1_cpf->setText(c.cpf);
    ShowDateField(pes1_nas, c.birth);
    pes2_cnp->setText(c.cnpj);
    pes2_est->setText(c.stateRegistration);
    pes2_mun->setText(c.municipalRegistration);
    fillSalespersonList(c.salesperson);
}

ClientRecord Tcad_clientes::typedClient() const
{
    ClientRecord c;
    c.company = session().CurrentCompany;
    c.code = cod->text();
    c.name = des->text();
    c.personType = pes1->isChecked() ? QStringLiteral("F") : QStringLiteral("J");
    c.identity = pes1_ide1->text();
    c.identity2 = pes1_ide2->text();
    c.identityDate = dateOfField(pes1_ide3);
    c.cpf = pes1_cpf->text();
    c.birth = dateOfField(pes1_nas);
    c.cnpj = pes2_cnp->text();
    c.stateRegistration = pes2_est->text();
    c.municipalRegistration = pes2_mun->text();
    c.salesperson = ven->currentText().left(3);
    c.registered = dateOfField(cad);
    return c;
}

void Tcad_clientes::listAddresses()
{
    m_listOpen = true;
    m_addresses->setAddresses(ListAddresses(sharedConnection(), session().CurrentCompany, cod->text()));
    if (!m_addresses->addresses().isEmpty())
        DBGrid1->setCurrentIndex(m_addresses->index(0, ClientAddressModel::Street));
    const bool rows = !m_addresses->addresses().isEmpty();
    alterar2->setEnabled(rows);
    excluir2->setEnabled(rows);
}

void Tcad_clientes::closeAddressList()
{
    m_listOpen = false;
    m_addresses->setAddresses({});
}

void Tcad_clientes::showAddressPanel(bool shown)
{
    m_addressPages->setCurrentIndex(shown ? 1 : 0);
    Panel1->setVisible(!shown);
}

const AddressRecord* Tcad_clientes::currentAddress() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    if (!index.isValid() || index.row() >= m_addresses->addresses().size())
        return nullptr;
    return &m_addresses->addresses().at(index.row());
}

void Tcad_clientes::BitBtn2Click()
{
    OpenLookupForm(QStringLiteral("Tcon_clientes"), QStringLiteral("A"), this);
}

void Tcad_clientes::SpeedButton1Click()
{
    OpenLookupForm(QStringLiteral("TT_municipios"), QStringLiteral("A"), this);
}

void Tcad_clientes::pes1Click()
{
    const bool natural = pes1->isChecked();
    pf->setVisible(natural);
    pj->setVisible(!natural);
    nome_razao->setText(natural ? QStringLiteral("Nome:") : QStringLiteral("Razão Social:"));
}

void Tcad_clientes::pes1_cpfExit()
{
    if (!pes1_cpf->isBlank() && !ValidateCpf(pes1_cpf->text())) {
        pes1_cpf->clear();
        pes1_cpf->setFocus();
    }
}

void Tcad_clientes::pes2_cnpExit()
{
    if (!pes2_cnp->isBlank() && !ValidateCnpj(pes2_cnp->text())) {
        pes2_cnp->clear();
        pes2_cnp->setFocus();
    }
}

void Tcad_clientes::munExit()
{
    if (mun->text().trimmed().isEmpty() || MunicipalityExists(sharedConnection(), mun->text()))
        return;
    dialogs::showMessage(QStringLiteral("Código do Município não existe."));
    mun->clear();
    mun->setFocus();
}

bool Tcad_clientes::storeNewClient(bool asked)
{
    if (asked && !ConfirmOperation(OpInclusion))
        return false;
    const QString proposed = cod->text();
    QString stored;
    try {
        stored = StoreNewClient(sharedConnection(), typedClient(), m_numberFromLetter);
    } catch (const ClientNumbersExhausted& e) {
        dialogs::showMessage(e.message());
        return false;
    }
    m_numberFromLetter = false;
    if (stored != proposed) {
        // Another user stored the proposed number meanwhile.
        dialogs::showMessage(
            QStringLiteral("O código %1 já foi utilizado; o cliente foi gravado como %2.").arg(proposed, stored));
        cod->setText(stored);
    }
    return true;
}

void Tcad_clientes::IncluirClick()
{
    if (storeNewClient(true))
        LimparClick();
}

void Tcad_clientes::AlterarClick()
{
    m_cycle->AlterarClick();
}

void Tcad_clientes::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void Tcad_clientes::LimparClick()
{
    m_cycle->LimparClick();
}

void Tcad_clientes::SairClick()
{
    close();
}

void Tcad_clientes::PopupMenu1Popup()
{
    if (!m_listOpen) {
        for (QAction* a : {sub1, sub2, sub3})
            a->setEnabled(false);
        return;
    }
    sub1->setEnabled(true);
    const AddressRecord* current = currentAddress();
    const bool typed = current && !current->type.isEmpty();
    sub2->setEnabled(typed);
    sub3->setEnabled(typed);
    if (m_cycle->buttons().Incluir->isEnabled() && storeNewClient(false)) {
        SetCrudButtons(m_cycle->buttons(), false, true, true);
        listAddresses();
    }
}

void Tcad_clientes::incluir2Click()
{
    PopupMenu1Popup();
    if (sub1->isEnabled())
        sub1Click();
}

void Tcad_clientes::alterar2Click()
{
    PopupMenu1Popup();
    if (sub2->isEnabled())
        sub2Click();
}

void Tcad_clientes::excluir2Click()
{
    PopupMenu1Popup();
    if (sub3->isEnabled())
        sub3Click();
}

void Tcad_clientes::DBGrid1DblClick()
{
    const AddressRecord* current = currentAddress();
    if (!m_listOpen || !current || current->type.isEmpty())
        return;
    PopupMenu1Popup();
    sub2Click();
}

void Tcad_clientes::sub1Click()
{
    m_adding = true;
    showAddressPanel(true);
    for (QLineEdit* e : {end_log, num, end_bai, end_cid, mun, end_con, end_te1, end_te2, end_te3, end_ema})
        e->clear();
    end_cep->clear();
    end_est->setCurrentIndex(-1);
    end_mal->setChecked(false);
    princ->setChecked(false);
    end_ent->setEnabled(true);
    end_cob->setEnabled(true);
    endereco->setText(kNewAddress);
    end_log->setFocus();
}

void Tcad_clientes::sub2Click()
{
    const AddressRecord* current = currentAddress();
    if (!current)
        return;
    const AddressRecord a = *current;
    m_adding = false;
    showAddressPanel(true);
    end_ent->setChecked(a.delivery());
    end_cob->setChecked(a.billing());
    end_log->setText(a.street);
    num->setText(a.streetNumber);
    end_bai->setText(a.district);
    end_cid->setText(a.city);
    mun->setText(a.municipality);
    end_cep->setText(a.cep);
    end_est->setCurrentIndex(end_est->findText(a.state));
    end_con->setText(a.contact);
    end_te1->setText(a.phone1);
    end_te2->setText(a.phone2);
    end_te3->setText(a.phone3);
    end_ema->setText(a.email);
    princ->setChecked(a.main);
    end_mal->setChecked(a.directMail);
    endereco->setText(kAlterAddress);
    end_log->setFocus();
}

bool Tcad_clientes::addressRequiredFilled()
{
    if (!princ->isChecked() && !end_cob->isChecked())
        return true;
    const struct
    {
        bool empty;
        QWidget* field;
        const char* message;
    } required[] = {
        {end_log->text().trimmed().isEmpty(), end_log, "Obrigatório o preenchimento do Endereço"},
        {end_bai->text().trimmed().isEmpty(), end_bai, "Obrigatório o preenchimento do Bairro"},
        {end_cid->text().trimmed().isEmpty(), end_cid, "Obrigatório o preenchimento da Cidade"},
        {end_cep->isBlank(), end_cep, "Obrigatório o preenchimento do Cep"},
        {end_est->currentText().isEmpty(), end_est, "Obrigatório o preenchimento do Estado"},
    };
    for (const auto& r : required) {
        if (r.empty) {
            dialogs::showMessage(QString::fromUtf8(r.message));
            r.field->setFocus();
            return false;
        }
    }
    return true;
}

AddressRecord Tcad_clientes::typedAddress() const
{
    AddressRecord a;
    a.company = session().CurrentCompany;
    a.client = cod->text();
    a.type = AddressType(end_ent->isChecked(), end_cob->isChecked());
    a.street = end_log->text();
    a.district = end_bai->text();
    a.city = end_cid->text();
    a.cep = end_cep->digits();
    a.state = end_est->currentText();
    a.contact = end_con->text();
    a.phone1 = end_te1->text();
    a.phone2 = end_te2->text();
    a.phone3 = end_te3->text();
    a.email = end_ema->text();
    a.directMail = end_mal->isChecked();
    a.main = princ->isChecked();
    a.municipality = mun->text();
    a.streetNumber = num->text();
    return a;
}

void Tcad_clientes::enderecoClick()
{
    if (!addressRequiredFilled())
        return;
    AddressRecord a = typedAddress();
    if (m_adding) {
        StoreNewAddress(sharedConnection(), a);
    } else if (const AddressRecord* current = currentAddress()) {
        a.number = current->number;
        StoreAlteredAddress(sharedConnection(), a, !end_ent->isChecked() && !end_cob->isChecked());
    }
    listAddresses();
    showAddressPanel(false);
}

void Tcad_clientes::sub3Click()
{
    const AddressRecord* current = currentAddress();
    if (!current || !ConfirmOperation(OpExclusion))
        return;
    Connection& c = sharedConnection();
    Transaction tx(c);
    DeleteAddress(c, current->company, current->client, current->number);
    tx.commit();
    listAddresses();
    showAddressPanel(false);
}

void Tcad_clientes::desistirClick()
{
    showAddressPanel(false);
}
