#include "registers/RegisterForms.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "registers/Cad_cco.h"
#include "registers/Cad_emp.h"
#include "registers/Cad_exe.h"
#include "registers/Cad_mes.h"
#include "registers/Centro.h"
#include "registers/Conta2.h"
#include "registers/Empresa2.h"
#include "registers/Exe2.h"
#include "registers/Fornec2.h"
#include "registers/His2.h"
#include "registers/LookupAnswers.h"
#include "registers/Plano2.h"
#include "registers/TCAD_FILIAIS.h"
#include "registers/TT_Param.h"
#include "registers/TT_Plano1.h"
#include "registers/TT_cad_sped.h"
#include "registers/TT_cce.h"
#include "registers/TT_his.h"
#include "registers/Tctb_conta.h"
#include "registers/Tctb_custo.h"
#include "registers/Tctb_empr1.h"
#include "registers/Tctb_histo.h"
#include "registers/Tctb_plano.h"
#include "registers/con_tipo_doc.h"
#include "registers/u_cad_cfop.h"
#include "registers/u_cad_clientes.h"
#include "registers/u_con_clientes.h"
#include "registers/u_con_sped_conta.h"
#include "registers/u_municipios.h"

#include <QLineEdit>

namespace registers {

namespace {
template <typename Form> void add(const char* name)
{
    frame::registerForm(QString::fromLatin1(name), [](QWidget* parent) { return new Form(parent); });
}
// The accounts register's lookups: the account for letter A, the referential account for letter A.
void registerAccountsRegisterAnswers()
{
    auto form = [] { return frame::instanceOf<TT_cco>(QStringLiteral("TT_cco")); };
    EditAnswer account;
    account.keyField = QStringLiteral("C_CO");
    account.edit = [form]() -> QWidget* { return form() ? form()->Ecco : nullptr; };
    account.exitHandler = [form](QObject*) {
        if (TT_cco* f = form())
            f->EccoExit();
    };
    account.focusAfter = [form]() -> QWidget* { return form() ? form()->Edco : nullptr; };
    account.focusOnReturn = [form]() -> QWidget* { return form() ? form()->Ecco : nullptr; };
    registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("A"), answerInto(account));

    EditAnswer sped;
    sped.keyField = QStringLiteral("SP_COD");
    sped.edit = [form]() -> QWidget* { return form() ? form()->sped_cod : nullptr; };
    sped.exitHandler = [form](QObject*) {
        if (TT_cco* f = form())
            f->sped_codExit();
    };
    registerLookupAnswer(QStringLiteral("Tcon_sped_conta"), QStringLiteral("A"), answerInto(sped));
}

// A lookup's answer into a register's key field: the key written into Ecodi, the key's exit run,
// then the focus moved as the letter says. The register is reached through its global instance.
template <typename Form>
EditAnswer answerIntoKey(const char* formClass, const char* keyField, bool focusDescription, bool focusKeyOnReturn)
{
    const QString cls = QString::fromLatin1(formClass);
    auto form = [cls] { return frame::instanceOf<Form>(cls); };
    EditAnswer a;
    a.keyField = QString::fromLatin1(keyField);
    a.edit = [form]() -> QWidget* { return form() ? form()->Ecodi : nullptr; };
    a.exitHandler = [form](QObject*) {
        if (Form* f = form())
            f->EcodiExit();
    };
    if (focusDescription)
        a.focusAfter = [form]() -> QWidget* { return form() ? form()->Edesc : nullptr; };
    if (focusKeyOnReturn)
        a.focusOnReturn = [form]() -> QWidget* { return form() ? form()->Ecodi : nullptr; };
    return a;
}
// The clients register, a fresh form for each opening reachable through its global instance while
// it is open, with the answers of the client and municipality lookups; and the CFOP register.
void registerClientRegisters()
{
    frame::registerForm(QStringLiteral("Tcad_clientes"), [](QWidget* parent) {
        auto* form = new Tcad_clientes(parent);
        frame::setFormInstance(QStringLiteral("Tcad_clientes"), form);
        return form;
    });
    auto clients = [] { return frame::instanceOf<Tcad_clientes>(QStringLiteral("Tcad_clientes")); };
    registerLookupAnswer(QStringLiteral("Tcon_clientes"),
                         QStringLiteral("A"),
                         answerInto({QStringLiteral("C_COD"),
                                     [clients]() -> QWidget* { return clients() ? clients()->cod : nullptr; },
                                     [clients](QObject*) {
                                         if (Tcad_clientes* f = clients())
                                             f->codExit();
                                     },
                                     {},
                                     [clients]() -> QWidget* { return clients() ? clients()->des : nullptr; },
                                     {}}));
    registerLookupAnswer(QStringLiteral("TT_municipios"),
                         QStringLiteral("A"),
                         answerInto({QStringLiteral("M_CODIGO"),
                                     [clients]() -> QWidget* { return clients() ? clients()->mun : nullptr; },
                                     {},
                                     {},
                                     {},
                                     {}}));
    add<TT_cfop>("TT_cfop");
}
} // namespace

void registerRegisterForms()
{
    add<TTcco2>("TTcco2");
    add<TThis2>("TThis2");
    add<TTcce2>("TTcce2");
    add<TTemp2>("TTemp2");
    add<TTPlano2>("TTPlano2");
    add<TTexe2>("TTexe2");
    add<Tcon_clientes>("Tcon_clientes");
    add<TT_fornec2>("TT_fornec2");
    add<TT_municipios>("TT_municipios");
    add<TT_con_tipo_doc>("TT_con_tipo_doc");
    add<Tcon_sped_conta>("Tcon_sped_conta");

    // Fiscal years and accounting months, with the lookups the year form opens.
    add<TT_exe1>("TT_exe1");
    add<TT_mes1>("TT_mes1");
    auto exe1 = [] { return frame::instanceOf<TT_exe1>(QStringLiteral("TT_exe1")); };
    registerLookupAnswer(QStringLiteral("TTexe2"),
                         QString(),
                         answerInto({QStringLiteral("E_ANO"),
                                     [exe1]() -> QWidget* { return exe1() ? exe1()->Ecodi : nullptr; },
                                     [exe1](QObject*) {
                                         if (TT_exe1* f = exe1())
                                             f->EcodiExit();
                                     },
                                     {},
                                     {},
                                     {}}));
    registerLookupAnswer(QStringLiteral("TTPlano2"),
                         QStringLiteral("D"),
                         answerInto({QStringLiteral("PC_CO"),
                                     [exe1]() -> QWidget* { return exe1() ? exe1()->pco : nullptr; },
                                     [exe1](QObject*) {
                                         if (TT_exe1* f = exe1())
                                             f->pcoExit();
                                     },
                                     {},
                                     {},
                                     {}}));
    add<TT_cco>("TT_cco");
    registerAccountsRegisterAnswers();
    add<TT_Emp>("TT_Emp");
    add<TCAD_FILIAIS>("TCAD_FILIAIS");
    add<TT_Param>("TT_Param");
    auto company = [] { return frame::instanceOf<TT_Emp>(QStringLiteral("TT_Emp")); };
    registerLookupAnswer(QStringLiteral("TTemp2"),
                         QStringLiteral("A"),
                         answerInto({QStringLiteral("E_CO"),
                                     [company]() -> QWidget* { return company() ? company()->Ecodi : nullptr; },
                                     [company](QObject*) {
                                         if (company())
                                             company()->EcodiExit();
                                     },
                                     {},
                                     {},
                                     [company]() -> QWidget* { return company() ? company()->Ecodi : nullptr; }}));
    add<TT_Plano1>("TT_Plano1");
    add<TT_cce>("TT_cce");
    add<TT_his>("TT_his");
    // A fresh form for each opening, reachable through its global instance while it is open.
    frame::registerForm(QStringLiteral("TT_cad_sped"), [](QWidget* parent) {
        auto* form = new TT_cad_sped(parent);
        frame::setFormInstance(QStringLiteral("TT_cad_sped"), form);
        return form;
    });
    registerLookupAnswer(QStringLiteral("TTPlano2"),
                         QStringLiteral("A"),
                         answerInto(answerIntoKey<TT_Plano1>("TT_Plano1", "PC_CO", true, true)));
    registerLookupAnswer(QStringLiteral("TTcce2"),
                         QStringLiteral("A"),
                         answerInto(answerIntoKey<TT_cce>("TT_cce", "CC_CO", true, true)));
    registerLookupAnswer(QStringLiteral("TThis2"),
                         QStringLiteral("A"),
                         answerInto(answerIntoKey<TT_his>("TT_his", "H_CO", true, false)));
    registerLookupAnswer(QStringLiteral("Tcon_sped_conta"),
                         QStringLiteral("B"),
                         answerInto(answerIntoKey<TT_cad_sped>("TT_cad_sped", "SP_COD", false, false)));
    add<Tctb_plano>("Tctb_plano");
    add<Tctb_conta>("Tctb_conta");
    add<Tctb_custo>("Tctb_custo");
    add<Tctb_empr1>("Tctb_empr1");
    add<Tctb_histo>("Tctb_histo");
    registerClientRegisters();
}

} // namespace registers
