#include "registers/Cad_emp.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/CompanyRules.h"
#include "registers/FormColumns.h"
#include "registers/LookupAnswers.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace registers;
using frame::CompanyRecord;

namespace {

const QString kCnpjMask = QStringLiteral("99.999.999/9999-99;1; ");
const QString kCpfMask = QStringLiteral("999.999.999-99;1; ");
constexpr int kLogoWidth = 140;

// A masked field stores its text with the literals, or nothing when no position was typed.
QString maskedText(const TMaskEdit* edit)
{
    return edit->isBlank() ? QString() : edit->text();
}

void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
}

} // namespace

TT_Emp::TT_Emp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_Emp"));
    setWindowTitle(QStringLiteral("Cadastro de Empresa"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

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
    auto masked = [&](const char* name, const QString& mask) {
        auto* e = named(new TMaskEdit, name);
        e->setEditMask(mask);
        return e;
    };
    auto date = [&](const char* name) {
        auto* e = named(new TDataEdit, name);
        e->setTag(1); // may stay empty
        return e;
    };
    // Each page lays its groups out in two columns side by side.
    struct Page
    {
        QWidget* widget;
        FormColumns columns;
    };
    auto group = [](QWidget* page, QVBoxLayout* column, const QString& title) {
        auto* box = new QGroupBox(title, page);
        column->addWidget(box);
        return new QFormLayout(box);
    };
    auto page = [this](const QString& title) {
        auto* p = new QWidget(PageControl1);
        PageControl1->addTab(p, title);
        return Page {p, FormColumns(new QVBoxLayout(p))};
    };

    // "&Informações Gerais"
    const Page geral = page(QStringLiteral("&Informações Gerais"));
    QFormLayout* id = group(geral.widget, geral.columns.left, QStringLiteral(" Identificação "));
    Ecodi = named(new TTextEdit, "Ecodi");
    Ecodi->setMaxLength(3);
    BitBtn1 = named(new QToolButton, "BitBtn1");
    BitBtn1->setText(QStringLiteral("?"));
    BitBtn1->setToolTip(QStringLiteral("Consulta Empresa"));
    id->addRow(QStringLiteral("Código:"), KeyFieldRow(Ecodi, BitBtn1));
    // The name's two lines stand under one caption: the second continues the first.
    Edesc = line("Edesc", 40);
    Edesc2 = line("Edesc2", 80);
    auto* names = new QVBoxLayout;
    names->addWidget(Edesc);
    names->addWidget(Edesc2);
    id->addRow(QStringLiteral("Razão Social:"), names);
    Efan = line("Efan", 40);
    id->addRow(QStringLiteral("Fantasia:"), Efan);
    crt = named(new QComboBox, "crt");
    crt->addItems({QStringLiteral("1 Simples Nacional"),
                   QStringLiteral("2 Simples Nacional - excesso de sublimite de receita bruta"),
                   QStringLiteral("3 Regime Normal")});
    id->addRow(QStringLiteral("CRT:"), crt);

    QFormLayout* car = group(geral.widget, geral.columns.left, QStringLiteral(" Características "));
    Efun = date("Efun");
    car->addRow(QStringLiteral("Data Registro:"), Efun);
    Ereg = line("Ereg", 20);
    car->addRow(QStringLiteral("Nº Registro:"), Ereg);
    Ecgc = masked("Ecgc", kCnpjMask);
    car->addRow(QStringLiteral("CNPJ:"), Ecgc);
    Eies = line("Eies", 14); // a registration of 12 or 13 digits whole
    car->addRow(QStringLiteral("Inscrição Estadual:"), Eies);
    Ecodi2 = named(new TTextEdit, "Ecodi2");
    Ecodi2->setMaxLength(3);
    car->addRow(QStringLiteral("Empresa responsável pelo Certificado Digital (Conectividade):"), Ecodi2);
    luc = named(new QComboBox, "luc");
    luc->addItems({QStringLiteral("Lucro Real"), QStringLiteral("Lucro Presumido")});
    car->addRow(luc);

    QFormLayout* end = group(geral.widget, geral.columns.right, QStringLiteral(" Endereço "));
    Elog = line("Elog", 40);
    end->addRow(QStringLiteral("Logradouro:"), Elog);
    Enum = masked("Enum", QStringLiteral("99999;1; "));
    end->addRow(QStringLiteral("Nº:"), Enum);
    Ebai = line("Ebai", 20);
    end->addRow(QStringLiteral("Bairro:"), Ebai);
    Ecom = line("Ecom", 20);
    end->addRow(QStringLiteral("Complemento:"), Ecom);
    Ecid = line("Ecid", 20);
    end->addRow(QStringLiteral("Cidade:"), Ecid);
    Ecep = masked("Ecep", QStringLiteral("99999-999;1; "));
    end->addRow(QStringLiteral("Cep:"), Ecep);
    Eest = named(new QComboBox, "Eest");
    for (const StateEntry& s : CompanyStates())
        Eest->addItem(s.name);
    end->addRow(QStringLiteral("UF:"), Eest);
    mun = masked("mun", QStringLiteral("9999999;1; "));
    end->addRow(QStringLiteral("Código do Município:"), mun);
    ddd = line("ddd", 2);
    Etel = line("Etel", 13);
    auto* phone = new QHBoxLayout;
    phone->addWidget(ddd);
    phone->addWidget(Etel);
    end->addRow(QStringLiteral("Telefone:"), phone);
    Efax = line("Efax", 13);
    end->addRow(QStringLiteral("Fax:"), Efax);
    Etex = line("Etex", 11);
    end->addRow(QStringLiteral("Celular:"), Etex);
    email = line("email", 60);
    end->addRow(QStringLiteral("E-mail:"), email);
    geral.columns.end();

    // "&Complementares"
    const Page comp = page(QStringLiteral("&Complementares"));
    QFormLayout* rate = group(comp.widget, comp.columns.left, QString());
    prev_aliq = named(new TCurrencyEdit, "prev_aliq");
    rate->addRow(QStringLiteral("Alíquota Contribuição Previdenciária S/Receita Bruta:"), prev_aliq);
    QFormLayout* docs = group(comp.widget, comp.columns.left, QStringLiteral(" Documentos "));
    Eimu = line("Eimu", 20);
    docs->addRow(QStringLiteral("I.Municipal:"), Eimu);
    Eual = line("Eual", 20);
    docs->addRow(QStringLiteral("Ult/Alteração:"), Eual);
    Eiin = line("Eiin", 20);
    docs->addRow(QStringLiteral("I. I.N.S.S:"), Eiin);
    Edat = date("Edat");
    docs->addRow(QStringLiteral("Data:"), Edat);
    QFormLayout* rep = group(comp.widget, comp.columns.left, QStringLiteral(" Representante Legal "));
    Erno = line("Erno", 40);
    rep->addRow(QStringLiteral("Nome:"), Erno);
    Erci = masked("Erci", kCpfMask);
    rep->addRow(QStringLiteral("C.P.F:"), Erci);
    QFormLayout* par = group(comp.widget, comp.columns.right, QStringLiteral(" Parametros "));
    cnae = masked("cnae", QStringLiteral("9999999;1; "));
    par->addRow(QStringLiteral("CNAE:"), cnae);
    QFormLayout* act = group(comp.widget, comp.columns.right, QString());
    ativa1 = named(new QCheckBox(QStringLiteral("Ativa em Contabilidade")), "ativa1");
    ativa2 = named(new QCheckBox(QStringLiteral("Ativa em Folha de Pagamento")), "ativa2");
    ativa1->setChecked(true);
    ativa2->setChecked(true);
    act->addRow(ativa1);
    act->addRow(ativa2);
    QFormLayout* logo = group(comp.widget, comp.columns.right, QStringLiteral(" Logomarca "));
    foto = new QLabel;
    foto->setObjectName(QStringLiteral("foto"));
    foto->setFixedSize(kLogoWidth, 50);
    foto->setAlignment(Qt::AlignCenter);
    foto->setFrameShape(QFrame::Box);
    foto->installEventFilter(this);
    SpeedButton4 = named(new QToolButton, "SpeedButton4");
    SpeedButton4->setText(QStringLiteral("..."));
    SpeedButton4->setToolTip(QStringLiteral("Buscar foto do arquivo"));
    MakeSpeedButton(SpeedButton4);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(foto);
    logoRow->addWidget(new QLabel(QStringLiteral("140 x 50 px")));
    logoRow->addWidget(SpeedButton4);
    logo->addRow(logoRow);
    comp.columns.end();

    // "Dados do Contabilista"
    // One group whose fields stand in two columns: the accountant, then the address and contacts.
    const Page contPage = page(QStringLiteral("Dados do Contabilista"));
    auto* contBox = new QGroupBox(QStringLiteral("Dados do Contabilista"), contPage.widget);
    contPage.columns.left->addWidget(contBox);
    auto* contColumns = new QHBoxLayout(contBox);
    QFormLayout* cont = new QFormLayout;
    auto* contAddress = new QFormLayout;
    contColumns->addLayout(cont);
    contColumns->addLayout(contAddress);
    Enoc = line("Enoc", 40);
    cont->addRow(QStringLiteral("Nome/Razão Social:"), Enoc);
    ct_cnpj = masked("ct_cnpj", kCnpjMask);
    cont->addRow(QStringLiteral("CNPJ:"), ct_cnpj);
    Ecic = masked("Ecic", kCpfMask);
    cont->addRow(QStringLiteral("C.P.F:"), Ecic);
    Ecrc = line("Ecrc", 20);
    cont->addRow(QStringLiteral("C.R.C:"), Ecrc);
    ct_dat1 = date("ct_dat1");
    cont->addRow(QStringLiteral("Início Prest. Serviço:"), ct_dat1);
    ct_dat2 = date("ct_dat2");
    cont->addRow(QStringLiteral("Término Prest. Serviço:"), ct_dat2);
    ct_log = line("ct_log", 60);
    cont = contAddress;
    cont->addRow(QStringLiteral("Logradouro:"), ct_log);
    ct_num = masked("ct_num", QStringLiteral("999999;1; "));
    cont->addRow(QStringLiteral("Nº:"), ct_num);
    ct_bai = line("ct_bai", 19);
    cont->addRow(QStringLiteral("Bairro:"), ct_bai);
    ct_cep = masked("ct_cep", QStringLiteral("99.999-999;1; "));
    cont->addRow(QStringLiteral("CEP:"), ct_cep);
    ct_cid = line("ct_cid", 19);
    cont->addRow(QStringLiteral("Cidade:"), ct_cid);
    ct_est = named(new QComboBox, "ct_est");
    ct_est->addItems(StateCodes());
    ct_est->setCurrentIndex(-1);
    cont->addRow(QStringLiteral("UF:"), ct_est);
    ct_ddd1 = line("ct_ddd1", 2);
    ct_tel1 = line("ct_tel1", 15);
    auto* tel1 = new QHBoxLayout;
    tel1->addWidget(ct_ddd1);
    tel1->addWidget(ct_tel1);
    cont->addRow(QStringLiteral("Tel:"), tel1);
    ct_ddd2 = line("ct_ddd2", 2);
    ct_tel2 = line("ct_tel2", 15);
    auto* tel2 = new QHBoxLayout;
    tel2->addWidget(ct_ddd2);
    tel2->addWidget(ct_tel2);
    cont->addRow(QStringLiteral("Fax:"), tel2);
    ct_email = line("ct_email", 60);
    cont->addRow(QStringLiteral("E-mail:"), ct_email);
    contPage.columns.end();

    RegisterButtons b = MakeRegisterButtons(this);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {b.Incluir, b.Excluir, b.Alterar, b.Limpar, b.Sair})
        buttonRow->addWidget(button);
    layout->addLayout(buttonRow);

    RegisterSteps steps;
    steps.keyIsBlank = [this] { return Ecodi->text().trimmed().isEmpty(); };
    steps.load = [this](Connection& c) {
        const std::optional<CompanyRecord> company = LoadCompany(c, Ecodi->text());
        if (!company) {
            clearAsNotFound();
            return false;
        }
        fill(*company);
        if (const std::optional<QByteArray> image = LoadCompanyLogo(c, company->code)) {
            QImage decoded;
            if (!image->isEmpty() && decoded.loadFromData(*image, "JPEG"))
                setPicture(decoded, *image);
            else
                clearPicture(Logo::None);
        }
        return true;
    };
    steps.checkRemovable = [this](Connection& c) {
        const QStringList remains = CompanyRemains(c, Ecodi->text());
        if (remains.isEmpty())
            return true;
        dialogs::showMessage(CompanyRemainsMessage(remains));
        return false;
    };
    steps.insert = [this](Connection& c) { frame::InsertCompanyRows(c, record(), logoToSave()); };
    steps.update = [this](Connection& c) { UpdateCompany(c, record(), logoToSave()); };
    steps.remove = [this](Connection& c) { DeleteCompany(c, Ecodi->text()); };
    steps.clearFields = [this] {
        clearAsNotFound();
        Ecodi->clear();
        Ecodi2->clear();
        Ecep->clear();
        ativa1->setChecked(true);
        ativa2->setChecked(true);
        Eest->setCurrentIndex(-1);
        clearPicture(Logo::None);
        PageControl1->setCurrentIndex(0);
        Ecodi->setFocus();
    };
    steps.clearWhenDeletionCancelled = true;
    m_cycle = std::make_unique<RegisterFormCycle>(b, std::move(steps));

    connect(Ecodi, &EditBase::exited, this, &TT_Emp::EcodiExit);
    connect(BitBtn1, &QToolButton::clicked, this, &TT_Emp::BitBtn1Click);
    connect(Edesc, &QLineEdit::editingFinished, this, &TT_Emp::EdescExit);
    connect(Ecgc, &EditBase::exited, this, &TT_Emp::EcgcExit);
    connect(ct_cnpj, &EditBase::exited, this, &TT_Emp::ct_cnpjExit);
    connect(Erci, &EditBase::exited, this, &TT_Emp::ErciExit);
    connect(Ecic, &EditBase::exited, this, &TT_Emp::EcicExit);
    connect(SpeedButton4, &QToolButton::clicked, this, &TT_Emp::SpeedButton4Click);
    connect(b.Incluir, &QPushButton::clicked, this, &TT_Emp::IncluirClick);
    connect(b.Excluir, &QPushButton::clicked, this, &TT_Emp::ExcluirClick);
    connect(b.Alterar, &QPushButton::clicked, this, &TT_Emp::AlterarClick);
    connect(b.Limpar, &QPushButton::clicked, this, &TT_Emp::LimparClick);
    connect(b.Sair, &QPushButton::clicked, this, &TT_Emp::SairClick);

    crt->setCurrentIndex(2);
    luc->setCurrentIndex(0);
    Eest->setCurrentIndex(-1);
}

TT_Emp::~TT_Emp() = default;

void TT_Emp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_Emp::closeEvent(QCloseEvent* event)
{
    LimparClick();
    QWidget::closeEvent(event);
}

bool TT_Emp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == foto && event->type() == QEvent::MouseButtonDblClick) {
        fotoDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TT_Emp::FormActivate()
{
    if (PageControl1->currentIndex() == 0)
        Ecodi->setFocus();
}

void TT_Emp::EcodiExit()
{
    m_cycle->KeyExit();
}

void TT_Emp::BitBtn1Click()
{
    OpenLookupForm(QStringLiteral("TTemp2"), QStringLiteral("A"), this);
}

void TT_Emp::EdescExit()
{
    if (Edesc2->text().trimmed().isEmpty())
        Edesc2->setText(Edesc->text());
}

void TT_Emp::checkCnpj(TMaskEdit* edit)
{
    if (!CheckCnpjDigits(edit->text().left(18))) {
        edit->clear();
        edit->setFocus();
    }
}

void TT_Emp::checkCpf(TMaskEdit* edit)
{
    if (!CheckCpfDigits(edit->text().left(14))) {
        edit->clear();
        edit->setFocus();
    }
}

void TT_Emp::EcgcExit()
{
    checkCnpj(Ecgc);
}

void TT_Emp::ct_cnpjExit()
{
    checkCnpj(ct_cnpj);
}

void TT_Emp::ErciExit()
{
    checkCpf(Erci);
}

void TT_Emp::EcicExit()
{
    checkCpf(Ecic);
}

void TT_Emp::IncluirClick()
{
    if (Edesc->text().trimmed().isEmpty() || Edesc2->text().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Obrigatório o preenchimento da Razão Social"));
        PageControl1->setCurrentIndex(0);
        return;
    }
    m_cycle->IncluirClick();
}

void TT_Emp::AlterarClick()
{
    const QString code = Ecodi->text();
    m_cycle->AlterarClick();
    // The session holds what was read when the company was chosen (CNPJ, names, masks): the
    // company being worked in is read again, as choosing it does.
    if (code == session().CurrentCompany.text())
        ReloadCurrentCompany();
}

void TT_Emp::ExcluirClick()
{
    m_cycle->ExcluirClick();
}

void TT_Emp::LimparClick()
{
    m_cycle->LimparClick();
}

void TT_Emp::SairClick()
{
    close();
}

CompanyRecord TT_Emp::record() const
{
    CompanyRecord e;
    e.code = Ecodi->text();
    e.name = Edesc->text();
    e.name2 = Edesc2->text();
    e.fantasia = Efan->text();
    e.crt = crt->currentIndex() + 1;
    e.registrationDate = dateOfField(Efun);
    e.registrationNumber = Ereg->text();
    e.cnpj = maskedText(Ecgc);
    e.ie = Eies->text();
    e.certificateCompany = Ecodi2->text();
    e.profitRegime = std::max(0, luc->currentIndex());
    e.street = Elog->text();
    // "0" in front of the typed digits: an empty number is 0.
    e.number = (QStringLiteral("0") + Enum->text().trimmed()).toInt();
    e.district = Ebai->text();
    e.complement = Ecom->text();
    e.city = Ecid->text();
    e.cep = Ecep->digits();
    // No state chosen stores no state rather than a name without its code.
    e.stateName = Eest->currentIndex() < 0 ? QString() : Eest->currentText();
    e.uf = StateUf(e.stateName);
    e.municipality = mun->digits();
    e.ddd = ddd->text();
    e.phone = Etel->text();
    e.fax = Efax->text();
    e.mobile = Etex->text();
    e.email = email->text();
    e.pensionRate = prev_aliq->value();
    e.municipalRegistration = Eimu->text();
    e.lastAlteration = Eual->text();
    e.inssRegistration = Eiin->text();
    e.documentsDate = dateOfField(Edat);
    e.representativeName = Erno->text();
    e.representativeCpf = maskedText(Erci);
    e.cnae = cnae->digits();
    e.plan = m_plan;
    e.accountantName = Enoc->text();
    e.accountantCnpj = maskedText(ct_cnpj);
    e.accountantCpf = maskedText(Ecic);
    e.accountantCrc = Ecrc->text();
    e.accountantFrom = dateOfField(ct_dat1);
    e.accountantUntil = dateOfField(ct_dat2);
    e.accountantStreet = ct_log->text();
    e.accountantNumber = ct_num->digits();
    e.accountantDistrict = ct_bai->text();
    e.accountantCep = ct_cep->digits();
    e.accountantCity = ct_cid->text();
    e.accountantUf = ct_est->currentIndex() < 0 ? QString() : ct_est->currentText();
    e.accountantDdd1 = ct_ddd1->text();
    e.accountantPhone1 = ct_tel1->text();
    e.accountantDdd2 = ct_ddd2->text();
    e.accountantPhone2 = ct_tel2->text();
    e.accountantEmail = ct_email->text();
    e.activeInAccounting = ativa1->isChecked();
    e.activeInPayroll = ativa2->isChecked();
    return e;
}

void TT_Emp::fill(const CompanyRecord& e)
{
    Edesc->setText(e.name);
    Edesc2->setText(e.name2);
    Efan->setText(e.fantasia);
    crt->setCurrentIndex(e.crt >= 1 && e.crt <= 3 ? e.crt - 1 : -1);
    ShowDateField(Efun, e.registrationDate);
    Ereg->setText(e.registrationNumber);
    Ecgc->setText(e.cnpj);
    Eies->setText(e.ie);
    Ecodi2->setText(e.certificateCompany);
    luc->setCurrentIndex(e.profitRegime == 0 || e.profitRegime == 1 ? e.profitRegime : -1);
    Elog->setText(e.street);
    Enum->setText(e.number == 0 ? QString() : QString::number(e.number));
    Ebai->setText(e.district);
    Ecom->setText(e.complement);
    Ecid->setText(e.city);
    Ecep->setText(e.cep);
    selectText(Eest, e.stateName);
    mun->setText(e.municipality);
    ddd->setText(e.ddd);
    Etel->setText(e.phone);
    Efax->setText(e.fax);
    Etex->setText(e.mobile);
    email->setText(e.email);
    prev_aliq->setValue(e.pensionRate);
    Eimu->setText(e.municipalRegistration);
    Eual->setText(e.lastAlteration);
    Eiin->setText(e.inssRegistration);
    ShowDateField(Edat, e.documentsDate);
    Erno->setText(e.representativeName);
    Erci->setText(e.representativeCpf);
    cnae->setText(e.cnae);
    m_plan = e.plan;
    Enoc->setText(e.accountantName);
    ct_cnpj->setText(e.accountantCnpj);
    Ecic->setText(e.accountantCpf);
    Ecrc->setText(e.accountantCrc);
    ShowDateField(ct_dat1, e.accountantFrom);
    ShowDateField(ct_dat2, e.accountantUntil);
    ct_log->setText(e.accountantStreet);
    ct_num->setText(e.accountantNumber);
    ct_bai->setText(e.accountantDistrict);
    ct_cep->setText(e.accountantCep);
    ct_cid->setText(e.accountantCity);
    selectText(ct_est, e.accountantUf);
    ct_ddd1->setText(e.accountantDdd1);
    ct_tel1->setText(e.accountantPhone1);
    ct_ddd2->setText(e.accountantDdd2);
    ct_tel2->setText(e.accountantPhone2);
    ct_email->setText(e.accountantEmail);
    ativa1->setChecked(e.activeInAccounting);
    ativa2->setChecked(e.activeInPayroll);
}

void TT_Emp::clearAsNotFound()
{
    Ecodi2->setText(Ecodi->text());
    for (QLineEdit* e : {Edesc,
                         Edesc2,
                         Efan,
                         Ereg,
                         Eies,
                         Elog,
                         Ebai,
                         Ecom,
                         Ecid,
                         ddd,
                         Etel,
                         Efax,
                         Etex,
                         Eimu,
                         Eual,
                         Eiin,
                         Erno,
                         Enoc,
                         Ecrc})
        e->clear();
    for (EditBase* e : std::initializer_list<EditBase*> {Efun, Ecgc, Enum, Edat, Erci, cnae, Ecic})
        e->clear();
    Eest->setCurrentIndex(-1);
    crt->setCurrentIndex(2);
    luc->setCurrentIndex(0);
    m_plan = QStringLiteral("000");
}

void TT_Emp::setPicture(const QImage& image, const QByteArray& jpeg)
{
    m_logo = Logo::Picture;
    m_picture = image;
    m_jpeg = jpeg;
    m_pictureIsJpeg = !jpeg.isEmpty();
    foto->setPixmap(QPixmap::fromImage(image));
}

void TT_Emp::clearPicture(Logo state)
{
    m_logo = state;
    m_picture = QImage();
    m_jpeg.clear();
    m_pictureIsJpeg = false;
    foto->clear();
}

void TT_Emp::SpeedButton4Click()
{
    clearPicture(Logo::Empty);
    QFileDialog dialog(this, QStringLiteral("Selecione a Foto do Funcionário"));
    dialog.setNameFilters({QStringLiteral("Formato JPG (*.jpg)"), QStringLiteral("BitMap (*.bmp)")});
    dialog.setDefaultSuffix(QStringLiteral("JPG"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    placement::stackOver(&dialog, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        loadPictureFile(dialog.selectedFiles().constFirst());
}

void TT_Emp::loadPictureFile(const QString& path)
{
    clearPicture(Logo::Empty);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const bool jpeg = reader.format() == "jpeg";
    const QImage image = reader.read();
    if (image.isNull())
        return;
    setPicture(image, jpeg ? bytes : QByteArray());
}

void TT_Emp::fotoDblClick()
{
    // Only a picture still held as JPEG is shrunk; a bitmap stays as it was loaded.
    if (!m_pictureIsJpeg || m_picture.width() <= kLogoWidth)
        return;
    setPicture(ShrinkLogoToWidth(m_picture, kLogoWidth), QByteArray());
}

frame::CompanyLogo TT_Emp::logoToSave() const
{
    switch (m_logo) {
    case Logo::None:
        return std::nullopt;
    case Logo::Empty:
        return QByteArray();
    case Logo::Picture:
        break;
    }
    return m_pictureIsJpeg ? m_jpeg : EncodeLogoJpeg(m_picture);
}
