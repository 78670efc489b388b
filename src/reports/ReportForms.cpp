#include "reports/ReportForms.h"

#include "controls/CharEdit.h"
#include "frame/FormRegistry.h"
#include "registers/LookupAnswers.h"
#include "reports/Abertura.h"
#include "reports/C_balan.h"
#include "reports/Encerra.h"
#include "reports/U_balanc.h"
#include "reports/U_saldo.h"

namespace reports {

namespace {

// The account lookup's answer into one of the account balances dialog's range edits, followed by
// that edit's exit.
registers::LookupAnswer balancesAccountAnswer(TTextEdit* Tctb_saldo::*edit, void (Tctb_saldo::*exitHandler)())
{
    registers::EditAnswer a;
    a.keyField = QStringLiteral("C_CO");
    a.edit = [edit]() -> QWidget* {
        Tctb_saldo* f = frame::instanceOf<Tctb_saldo>(QStringLiteral("Tctb_saldo"));
        return f ? f->*edit : nullptr;
    };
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
    frame::registerForm(QStringLiteral("Tcon_balanc"), [](QWidget* parent) { return new Tcon_balanc(parent); });
    frame::registerForm(QStringLiteral("Tctb_saldo"), [](QWidget* parent) { return new Tctb_saldo(parent); });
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
