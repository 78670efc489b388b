/*
 * Makes the accounting report forms known to the frame, and ties the account lookup to the range
 * edits of two dialogs. registerReportForms stores one factory per class name; a form is built
 * only when its factory is called. The lookup answers are stored at the same time, before a dialog
 * need exist, so they search for the open dialog when they run. The ledger dialog's answers move
 * the focus on, while the balances dialog's run the edit's exit handler.
 */
#include "reports/ReportForms.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "registers/LookupAnswers.h"
#include "reports/Abertura.h"
#include "reports/C_balan.h"
#include "reports/C_crit.h"
#include "reports/C_diario.h"
#include "reports/C_razao.h"
#include "reports/Encerra.h"
#include "reports/U_balanc.h"
#include "reports/U_crit.h"
#include "reports/U_raz.h"
#include "reports/U_saldo.h"

#include "reports/U_diario.h"
#include "reports/u_demonstra_RD.h"
#include "reports/u_posicao_financeira.h"
#include <QLineEdit>

namespace reports {

namespace {

// The account lookup's answer into one of the ledger dialog's range edits: the code written, then
// the focus moved on; no exit handler runs.
registers::LookupAnswer ledgerRangeAnswer(std::function<QWidget*(Tctb_raz&)> edit,
                                          std::function<QWidget*(Tctb_raz&)> next)
{
    // Turns a choice of widget on the dialog into one that first finds the dialog. It yields null
    // when none is open, and the part is captured by copy because the function's parameters are
    // gone when the answer runs.
    const auto in = [](const std::function<QWidget*(Tctb_raz&)>& part) {
        return [part]() -> QWidget* {
            Tctb_raz* d = frame::instanceOf<Tctb_raz>(QStringLiteral("Tctb_raz"));
            return d ? part(*d) : nullptr;
        };
    };
    registers::EditAnswer a;
    a.keyField = QStringLiteral("C_CO");
    a.edit = in(edit);
    a.focusAfter = in(next);
    return registers::answerInto(a);
}

// The account lookup's answer into one of the account balances dialog's range edits, followed by
// that edit's exit.
registers::LookupAnswer balancesAccountAnswer(TTextEdit* Tctb_saldo::*edit, void (Tctb_saldo::*exitHandler)())
{
    registers::EditAnswer a;
    a.keyField = QStringLiteral("C_CO");
    // A member pointer names the edit without needing an object, so it can be given at
    // registration and applied to whichever dialog is found later.
    a.edit = [edit]() -> QWidget* {
        Tctb_saldo* f = frame::instanceOf<Tctb_saldo>(QStringLiteral("Tctb_saldo"));
        return f ? f->*edit : nullptr;
    };
    // The object passed in is ignored; the dialog is looked up afresh, and when it is gone no exit
    // runs.
    a.exitHandler = [exitHandler](QObject*) {
        if (Tctb_saldo* f = frame::instanceOf<Tctb_saldo>(QStringLiteral("Tctb_saldo")))
            (f->*exitHandler)();
    };
    return registers::answerInto(a);
}

} // namespace

void registerReportForms()
{
    frame::registerForm(QStringLiteral("Tctb_balanc"), [](QWidget* parent) { return new Tctb_balanc(parent); });
    frame::registerForm(QStringLiteral("Tctb_critica"), [](QWidget* parent) { return new Tctb_critica(parent); });
    frame::registerForm(QStringLiteral("Tcon_critica"), [](QWidget* parent) { return new Tcon_critica(parent); });
    frame::registerForm(QStringLiteral("Tcon_diario"), [](QWidget* parent) { return new Tcon_diario(parent); });
    frame::registerForm(QStringLiteral("Tcon_razao"), [](QWidget* parent) { return new Tcon_razao(parent); });
    // ledgerRangeAnswer passes the same text to instanceOf, so the two names must stay alike.
    frame::registerForm(QStringLiteral("Tctb_raz"), [](QWidget* parent) { return new Tctb_raz(parent); });
    // The first bound goes into ci and the focus moves to cf, so the user can go straight on to
    // the second bound.
    registers::registerLookupAnswer(
        QStringLiteral("TTcco2"),
        Tctb_raz::InitialAccountLetter,
        ledgerRangeAnswer([](Tctb_raz& d) -> QWidget* { return d.ci; }, [](Tctb_raz& d) -> QWidget* { return d.cf; }));
    // Same lookup, told apart by its letter: the code goes into cf and the focus leaves the range
    // for titulo.
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    Tctb_raz::FinalAccountLetter,
                                    ledgerRangeAnswer([](Tctb_raz& d) -> QWidget* { return d.cf; },
                                                      [](Tctb_raz& d) -> QWidget* { return d.titulo; }));
    frame::registerForm(QStringLiteral("Tctb_demonstra_RD"),
                        [](QWidget* parent) { return new Tctb_demonstra_RD(parent); });
    frame::registerForm(QStringLiteral("Tctb_posicao_financeira"),
                        [](QWidget* parent) { return new Tctb_posicao_financeira(parent); });
    frame::registerForm(QStringLiteral("Tctb_diario"), [](QWidget* parent) { return new Tctb_diario(parent); });
    frame::registerForm(QStringLiteral("Tcon_balanc"), [](QWidget* parent) { return new Tcon_balanc(parent); });
    // balancesAccountAnswer looks for the dialog under this same name.
    frame::registerForm(QStringLiteral("Tctb_saldo"), [](QWidget* parent) { return new Tctb_saldo(parent); });
    // Each edit is passed with its own exit handler; a mixed pair would write one bound and run
    // the exit of the other.
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    Tctb_saldo::StartAccountLetter,
                                    balancesAccountAnswer(&Tctb_saldo::ci, &Tctb_saldo::ciExit));
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    Tctb_saldo::EndAccountLetter,
                                    balancesAccountAnswer(&Tctb_saldo::cf, &Tctb_saldo::cfExit));
    frame::registerForm(QStringLiteral("Tctb_abertura"), [](QWidget* parent) { return new Tctb_abertura(parent); });
    frame::registerForm(QStringLiteral("Tctb_encerra"), [](QWidget* parent) { return new Tctb_encerra(parent); });
}

} // namespace reports
