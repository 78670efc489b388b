/*
 * Tells the frame how to build each fiscal form by name and connects three lookup forms to the
 * fields of the two book registers. The functions here create no form: they store lambdas that run
 * later, when a form is opened or a lookup answers. The answers ask for the open register by name
 * at that moment instead of keeping a pointer, so they hold up when a register is closed and
 * opened again. The names are the link between both halves, so a renamed form has to change in its
 * registration and in its finder.
 */
#include "fiscal/FiscalForms.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/MaskEdit.h"
#include "fiscal/DIG_DOC.h"
#include "fiscal/U_livroe.h"
#include "fiscal/c_livroe.h"
#include "fiscal/c_livros.h"
#include "fiscal/u_con_NFe.h"
#include "fiscal/u_ctb_pos_SEFAZ.h"
#include "fiscal/u_i_importaXML.h"
#include "fiscal/u_importa_NFe.h"
#include "fiscal/u_livros.h"
#include "frame/FormRegistry.h"
#include "registers/LookupAnswers.h"

namespace fiscal {

namespace {

// Asked anew at each use, and each caller tests the result for null, because a lookup can answer
// when no entries register is open.
TT_livroe* entriesForm()
{
    return frame::instanceOf<TT_livroe>(QStringLiteral("TT_livroe"));
}

TT_livros* exitsForm()
{
    return frame::instanceOf<TT_livros>(QStringLiteral("TT_livros"));
}

// The two book registers with the answers of their supplier, account and client lookups.
void registerBookRegisters()
{
    frame::registerForm(QStringLiteral("TT_livroe"), [](QWidget* parent) { return new TT_livroe(parent); });
    // A fresh exits register for each opening, reachable through its global instance while it is open.
    frame::registerForm(QStringLiteral("TT_livros"), [](QWidget* parent) {
        auto* form = new TT_livros(parent);
        // The name has to be the one exitsForm() asks for, or the client answer below would not
        // find this register.
        frame::setFormInstance(QStringLiteral("TT_livros"), form);
        return form;
    });
    // The chosen row's F_CO is meant for the cod field; codExit(false) is the handler for leaving
    // that field, and num is the field to focus next.
    registers::EditAnswer supplier;
    supplier.keyField = QStringLiteral("F_CO");
    supplier.edit = []() -> QWidget* { return entriesForm() ? entriesForm()->cod : nullptr; };
    supplier.exitHandler = [](QObject*) {
        if (TT_livroe* f = entriesForm())
            f->codExit(false);
    };
    supplier.focusAfter = []() -> QWidget* { return entriesForm() ? entriesForm()->num : nullptr; };
    registers::registerLookupAnswer(QStringLiteral("TT_fornec2"), QStringLiteral("A"), registers::answerInto(supplier));
    registers::EditAnswer account;
    account.keyField = QStringLiteral("C_CO");
    account.edit = []() -> QWidget* { return entriesForm() ? entriesForm()->con : nullptr; };
    account.exitHandler = [](QObject*) {
        if (TT_livroe* f = entriesForm())
            f->conExit(false);
    };
    account.focusAfter = []() -> QWidget* { return entriesForm() ? entriesForm()->val : nullptr; };
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("J"), registers::answerInto(account));
    // Unlike the supplier and account answers, this one sets no focusAfter, and its exit handler
    // takes no argument.
    registers::EditAnswer client;
    client.keyField = QStringLiteral("C_COD");
    client.edit = []() -> QWidget* { return exitsForm() ? exitsForm()->cli : nullptr; };
    client.exitHandler = [](QObject*) {
        if (TT_livros* f = exitsForm())
            f->cliExit();
    };
    registers::registerLookupAnswer(
        QStringLiteral("Tcon_clientes"), QStringLiteral("B"), registers::answerInto(client));
}

} // namespace

void registerFiscalForms()
{
    registerBookRegisters();
    frame::registerForm(QStringLiteral("TT_dig_doc"), [](QWidget* parent) { return new TT_dig_doc(parent); });
    frame::registerForm(QStringLiteral("TT_xml_NFe"), [](QWidget* parent) { return new TT_xml_NFe(parent); });
    frame::registerForm(QStringLiteral("TT_con_NFe"), [](QWidget* parent) { return new TT_con_NFe(parent); });
    frame::registerForm(QStringLiteral("Tctb_pos_SEFAZ"), [](QWidget* parent) { return new Tctb_pos_SEFAZ(parent); });
    frame::registerForm(QStringLiteral("TT_i_importaXML"), [](QWidget* parent) { return new TT_i_importaXML(parent); });
    frame::registerForm(QStringLiteral("Tctb_livroe"), [](QWidget* parent) { return new Tctb_livroe(parent); });
    frame::registerForm(QStringLiteral("Tctb_livros"), [](QWidget* parent) { return new Tctb_livros(parent); });
}

} // namespace fiscal
