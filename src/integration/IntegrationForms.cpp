#include "integration/IntegrationForms.h"

#include "controls/CharEdit.h"
#include "frame/FormRegistry.h"
#include "integration/I_Folha.h"
#include "integration/I_entra.h"
#include "integration/I_saida.h"
#include "integration/i_bpe.h"
#include "integration/u_srvp.h"
#include "registers/LookupAnswers.h"

#include <QLineEdit>

namespace integration {

namespace {

TT_i_entra* stockForm()
{
    return frame::instanceOf<TT_i_entra>(QStringLiteral("TT_i_entra"));
}

// The stock invoice form: its two ICMS accounts (letters "4" and "5") and its two history
// templates (letter "C", whose changes run the form's date exit).
void registerStockInvoiceForm()
{
    frame::registerForm(QStringLiteral("TT_i_entra"), [](QWidget* parent) { return new TT_i_entra(parent); });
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
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("4"), account(&TT_i_entra::conta));
    registers::registerLookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("5"), account(&TT_i_entra::conta2));
    registers::LookupAnswer histories;
    histories.ok = [](const registers::LookupRow& row, QObject*, QWidget*) {
        if (TT_i_entra* f = stockForm()) {
            f->his->setText(row.value(QStringLiteral("H_DE")));
            f->his2->setText(row.value(QStringLiteral("H_DE2")));
        }
    };
    registers::registerLookupAnswer(QStringLiteral("TThis2"), QStringLiteral("C"), histories);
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
}

} // namespace integration
