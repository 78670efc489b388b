/*
 * Makes the integration forms known to the frame's registry under their class names and ties the
 * answers of the lookup forms to the edits that asked for them. An answer is registered under a
 * lookup's class name and an origin letter, so one lookup such as TTcco2 can serve several edits.
 * The answers hold no form pointer: they ask the registry for the instance when they run, and test
 * it for null. registerIntegrationForms is the entry point, and the local helpers register a form
 * together with its answers.
 */
#include "integration/IntegrationForms.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "integration/I_Folha.h"
#include "integration/I_entra.h"
#include "integration/I_entra2.h"
#include "integration/I_saida.h"
#include "integration/i_bilheteria.h"
#include "integration/i_bpe.h"
#include "integration/i_producao.h"
#include "integration/u_nf_integradas.h"
#include "integration/u_reclass.h"
#include "integration/u_srvp.h"
#include "registers/LookupAnswers.h"

#include <QLineEdit>
#include <functional>

namespace integration {

namespace {

// Looks the instance up at each call because the answers below are registered before the form is
// made. Callers test the result for null.
TT_i_entra* stockForm()
{
    return frame::instanceOf<TT_i_entra>(QStringLiteral("TT_i_entra"));
}

// The stock invoice form: its two ICMS accounts (letters "4" and "5") and its two history
// templates (letter "C", whose changes run the form's date exit).
void registerStockInvoiceForm()
{
    frame::registerForm(QStringLiteral("TT_i_entra"), [](QWidget* parent) { return new TT_i_entra(parent); });
    // The member pointer lets one builder serve both accounts: the edit that receives C_CO is also
    // the one passed to contaExit, so the exit works on the account just filled.
    const auto account = [](TTextEdit* TT_i_entra::*edit) {
        registers::EditAnswer a;
        a.keyField = QStringLiteral("C_CO");
        a.edit = [edit]() -> QWidget* { return stockForm() ? stockForm()->*edit : nullptr; };
        a.exitHandler = [edit](QObject*) {
            if (TT_i_entra* f = stockForm())
                f->contaExit(f->*edit);
        };
        return registers::answerInto(a);
    };
    // Letters count per lookup: "C" is used below for TThis2 and again for TT_fornec2 without a
    // clash, but a new TTcco2 answer needs a letter other than 4, 5, L, P and Q.
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("4"), account(&TT_i_entra::conta));
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("5"), account(&TT_i_entra::conta2));
    // One chosen row fills two edits here, H_DE and H_DE2, while an EditAnswer names a single key
    // field and edit, so ok is written out by hand.
    registers::LookupAnswer histories;
    histories.ok = [](const registers::LookupRow& row, QObject*, QWidget*) {
        if (TT_i_entra* f = stockForm()) {
            f->his->setText(row.value(QStringLiteral("H_DE")));
            f->his2->setText(row.value(QStringLiteral("H_DE2")));
        }
    };
    registers::registerLookupAnswer(QStringLiteral("TThis2"), QStringLiteral("C"), histories);
}

// The reclassification: long-lived, opened by the grids' double click; its account lookup answers
// under the letter "L" (the code into con, its exit, the focus on the history).
void registerReclassification()
{
    frame::registerForm(QStringLiteral("TT_reclass"), [](QWidget* parent) { return new TT_reclass(parent); });
    // The callbacks copy this lambda instead of referring to it, since they run after this
    // function has returned.
    const auto form = [] { return frame::instanceOf<TT_reclass>(QStringLiteral("TT_reclass")); };
    registers::EditAnswer a;
    a.keyField = QStringLiteral("C_CO");
    a.edit = [form]() -> QWidget* { return form() ? form()->con : nullptr; };
    a.exitHandler = [form](QObject*) {
        if (TT_reclass* f = form())
            f->conExit();
    };
    a.focusAfter = [form]() -> QWidget* { return form() ? form()->his : nullptr; };
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("L"), registers::answerInto(a));
}

using FieldOf = std::function<QWidget*(Tctb_nf_integradas&)>;

// An answer of a lookup opened from "Documentos Integrados": the key into one of its edits, the
// supplier exit for the supplier edits, then the focus.
registers::LookupAnswer integratedDocumentsAnswer(const char* keyField, FieldOf edit, FieldOf focusAfter, bool supplier)
{
    const auto form = [] { return frame::instanceOf<Tctb_nf_integradas>(QStringLiteral("Tctb_nf_integradas")); };
    registers::EditAnswer a;
    a.keyField = QString::fromLatin1(keyField);
    a.edit = [form, edit]() -> QWidget* { return form() ? edit(*form()) : nullptr; };
    // Both supplier edits share for1Exit, which is told by its argument which one was filled.
    // Accounts and document types get no exit handler.
    if (supplier)
        a.exitHandler = [form, edit](QObject*) {
            if (Tctb_nf_integradas* f = form())
                f->for1Exit(edit(*f));
        };
    // Tested now because calling an empty std::function throws std::bad_function_call; without a
    // target, focusAfter stays unset.
    if (focusAfter)
        a.focusAfter = [form, focusAfter]() -> QWidget* { return form() ? focusAfter(*form()) : nullptr; };
    return registers::answerInto(a);
}

void registerIntegratedDocuments()
{
    frame::registerForm(QStringLiteral("Tctb_nf_integradas"),
                        [](QWidget* parent) { return new Tctb_nf_integradas(parent); });
    const FieldOf for1 = [](Tctb_nf_integradas& f) { return f.for1; };
    const FieldOf for2 = [](Tctb_nf_integradas& f) { return f.for2; };
    const FieldOf emi1 = [](Tctb_nf_integradas& f) { return f.emi1; };
    const FieldOf con1 = [](Tctb_nf_integradas& f) { return f.con1; };
    const FieldOf con2 = [](Tctb_nf_integradas& f) { return f.con2; };
    const FieldOf tip1 = [](Tctb_nf_integradas& f) { return f.tip1; };
    const auto add = [](const char* lookup, const char* letter, registers::LookupAnswer answer) {
        registers::registerLookupAnswer(QString::fromLatin1(lookup), QString::fromLatin1(letter), std::move(answer));
    };
    // The focus moves on to the next field of the range: "B" fills for1 and goes to for2, "C"
    // fills for2 and goes to emi1.
    add("TT_fornec2", "B", integratedDocumentsAnswer("F_CO", for1, for2, true));
    add("TT_fornec2", "C", integratedDocumentsAnswer("F_CO", for2, emi1, true));
    add("TTcco2", "P", integratedDocumentsAnswer("C_CO", con1, con2, false));
    // The second account ends its range, so the focus stays on the edit just filled.
    add("TTcco2", "Q", integratedDocumentsAnswer("C_CO", con2, con2, false));
    // The empty braces make an empty FieldOf: tip1 is filled and no focus target is set.
    add("TT_con_tipo_doc", "A", integratedDocumentsAnswer("H_CO", tip1, {}, false));
}

} // namespace

void registerIntegrationForms()
{
    // Each integration form built on IntegrationFormCycle registers here (frame::registerForm) under
    // the class name its menu item opens; until then the item stays disabled.
    frame::registerForm(QStringLiteral("TT_I_Folha"), [](QWidget* parent) { return new TT_I_Folha(parent); });
    frame::registerForm(QStringLiteral("TT_i_bpe"), [](QWidget* parent) { return new TT_i_bpe(parent); });
    frame::registerForm(QStringLiteral("TT_srvp"), [](QWidget* parent) { return new TT_srvp(parent); });
    registerPayablesForm();
    registerStockInvoiceForm();
    registerReclassification();
    frame::registerForm(QStringLiteral("TT_i_entra2"), [](QWidget* parent) { return new TT_i_entra2(parent); });
    frame::registerForm(QStringLiteral("TT_i_bilheteria"), [](QWidget* parent) { return new TT_i_bilheteria(parent); });
    registerIntegratedDocuments();
    registerProductionForms();
}

} // namespace integration
