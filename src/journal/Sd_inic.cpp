/*
 * Drives a form that changes one account's opening balance for a year, or rebuilds those of the
 * synthetic accounts. Leaving the year field must come first: it checks the fiscal year and its
 * month 1, and the account field then reads the stored balance under that year. Both writes go to
 * the journal functions with a key made afresh from the session and the year field. They share one
 * running flag, and the buttons' enabled state follows which fields are filled.
 */
#include "journal/Sd_inic.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/FormParts.h"
#include "journal/OpeningBalances.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/PeriodFields.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace journal::formparts;

namespace {

// Company, branch, plan and mask come from the session at each call, not from the combo boxes, so
// a key is never kept across a change of branch. A year that is blank or not a number becomes 0
// through toInt.
journal::OpeningBalanceKey currentKey(const TTextEdit* year)
{
    const SessionState& s = session();
    return {s.CurrentCompany, s.CurrentBranch, year->text().trimmed().toInt(), s.CurrentPlan, s.ClassifierMask};
}

} // namespace

TT_SdInic::TT_SdInic(QWidget* parent)
    : QWidget(parent)
{
    setUpForm(this, "TT_SdInic", QStringLiteral("Saldo Inicial"), 2300);

    makeCompanyLists(this, todas_as_empresas, todas_as_filiais);
    Ecodi = codeField(this, "Ecodi", 4);
    pco = planDisplay(this);
    Conta = codeField(this, "Conta");
    BitBtn2 = lookupButton(this, "BitBtn2", QStringLiteral("Consulta Conta Contabil"));
    Panel2 = panel(this, "Panel2");
    clas = panel(this, "clas");
    satual = named(new TCurrencyEdit(this), "satual");
    satual->setReadOnly(true);
    auto* novo = new QGroupBox(QStringLiteral(" Novo Saldo "), this);
    Valor = named(new TCurrencyEdit(novo), "Valor");
    (new QVBoxLayout(novo))->addWidget(Valor);
    Alterar = button(this, "Alterar", QStringLiteral("&Alterar"), false);
    recalcular = button(this, "recalcular", QStringLiteral("&Recalcular Contas Sintéticas"), false);
    status = named(new QProgressBar(this), "status");
    status->setValue(0);
    Limpar = button(this, "Limpar", QStringLiteral("&Limpar"));
    Sair = button(this, "Sair", QStringLiteral("&Sair"));

    auto* grid = new QGridLayout;
    grid->addWidget(todas_as_empresas, 0, 0, 1, 3);
    grid->addWidget(todas_as_filiais, 0, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Exercício:"), this), 1, 0);
    grid->addWidget(Ecodi, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Plano:"), this), 1, 2);
    grid->addWidget(pco, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Conta:"), this), 2, 0);
    grid->addLayout(registers::KeyFieldRow(Conta, BitBtn2), 2, 1);
    grid->addWidget(Panel2, 2, 2, 1, 3);
    grid->addWidget(clas, 3, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Saldo Atual:"), this), 4, 0);
    grid->addWidget(satual, 4, 1);
    grid->addWidget(novo, 4, 2, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Alterar, recalcular, Limpar, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(status);
    layout->addLayout(buttons);

    // Qt relinks the focus chain pair by pair, so each call must start from the widget that the
    // previous one ended with.
    setTabOrder(Ecodi, Conta);
    setTabOrder(Conta, Valor);
    setTabOrder(Valor, Alterar);
    // The list type is spelled out because the fields have different classes, from which a bare
    // braced list could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, Conta, satual, Valor})
        w->installEventFilter(enterMovesToNextControlFilter());

    // Needs both combo boxes to exist already. Its callback empties the account, the balances and
    // the new value but leaves the year typed.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Nothing,
                                                      [this] { LimparClick(); });

    connect(Ecodi, &TTextEdit::exited, this, &TT_SdInic::EcodiExit);
    connect(Conta, &TTextEdit::exited, this, &TT_SdInic::ContaExit);
    connect(Alterar, &QPushButton::clicked, this, &TT_SdInic::AlterarClick);
    connect(recalcular, &QPushButton::clicked, this, &TT_SdInic::recalcularClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_SdInic::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_SdInic::SairClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_SdInic::BitBtn2Click);
}

void TT_SdInic::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at every show, not just the first, so the account length follows the session's present
    // mask.
    FormActivate();
}

void TT_SdInic::closeEvent(QCloseEvent* event)
{
    LimparClick();
    QWidget::closeEvent(event);
}

void TT_SdInic::FormActivate()
{
    // The mask's length limits the code: a mask of six characters lets six be typed.
    Conta->setMaxLength(static_cast<int>(session().AccountCodeMask.text().trimmed().size()));
    m_selector->FormActivate();
    Ecodi->setFocus();
}

void TT_SdInic::updateButtons()
{
    // The rebuild covers the whole year and needs no account, while a change needs both.
    const bool year = !Ecodi->text().trimmed().isEmpty();
    recalcular->setEnabled(year);
    Alterar->setEnabled(year && !Conta->text().trimmed().isEmpty());
}

void TT_SdInic::EcodiExit()
{
    pco->clear();
    recalcular->setEnabled(false);
    Alterar->setEnabled(false);
    if (!Ecodi->text().trimmed().isEmpty()) {
        // Returning here leaves both buttons disabled, as set above, so no write can start from a
        // year that failed the lookup.
        if (!registers::LookupFiscalYear(
                Ecodi, pco, registers::fiscalYearVariant(QStringLiteral("TT_SdInic.EcodiExit"))))
            return;
        // Month 1 of the year must exist and have status "AB" before opening balances may be
        // written.
        const std::optional<registers::AccountingMonth> january = registers::FindAccountingMonth(
            registers::sharedConnection(), session().CurrentCompany, Ecodi->text(), QStringLiteral("1"));
        const auto refuse = [this](const QString& message) {
            dialogs::showMessage(message);
            Ecodi->clear();
            Ecodi->setFocus();
        };
        if (!january)
            refuse(QStringLiteral("Mes Contabil não encontrado..."));
        else if (january->status != QLatin1String("AB"))
            refuse(QStringLiteral("Mês 01 deste exercicio não encontra-se Aberto"));
    }
    // A refused year has been cleared by now, so this keeps both buttons disabled; an accepted one
    // enables the rebuild at once.
    updateButtons();
}

void TT_SdInic::ContaExit()
{
    Alterar->setEnabled(false);
    // Emptied before the read, so a blank or refused code never shows the previous account's
    // balance and description.
    satual->setValue(Currency());
    Panel2->clear();
    clas->clear();
    if (!Conta->text().trimmed().isEmpty()) {
        const journal::OpeningBalanceAccount account = journal::ReadOpeningBalanceAccount(
            registers::sharedConnection(), currentKey(Ecodi), Conta->text().trimmed());
        if (!account.ok()) {
            dialogs::showMessage(account.message);
            Conta->clear();
            Conta->setFocus();
        } else {
            Panel2->setText(QStringLiteral(" ") + account.description);
            clas->setText(QStringLiteral(" ") + account.classifier);
            satual->setValue(account.opening);
        }
    }
    // A refused account was cleared above and so fails this test. The rebuild button is left
    // alone, as it does not depend on the account.
    Alterar->setEnabled(!Ecodi->text().trimmed().isEmpty() && !Conta->text().trimmed().isEmpty());
}

void TT_SdInic::AlterarClick()
{
    // The flag is shared with the rebuild, so a click that arrives while either write is running
    // is dropped.
    if (m_running)
        return;
    m_running = true;
    // The difference is taken in the rule against the value stored now in the current branch.
    const journal::OpeningBalanceChange change = journal::ChangeOpeningBalance(
        registers::sharedConnection(), currentKey(Ecodi), Conta->text().trimmed(), Valor->value());
    m_running = false;
    if (!change.ok()) {
        // The fields keep their contents after a refusal, so the user can correct the value and
        // try again.
        dialogs::showMessage(change.message);
        return;
    }
    LimparClick();
}

void TT_SdInic::recalcularClick()
{
    if (m_running)
        return;
    m_running = true;
    recalcular->setEnabled(false);
    status->setValue(0);
    // Its destructor also runs when the rebuild throws, so the flag is released and the buttons
    // come back on every way out. On success that happens after showMessage returns, with the bar
    // still full until then.
    struct Finish
    {
        TT_SdInic* form;
        ~Finish()
        {
            form->m_running = false;
            form->status->setValue(0);
            form->updateButtons();
        }
    } finish {this};
    journal::RebuildSyntheticOpeningBalances(
        registers::sharedConnection(), currentKey(Ecodi), [this](int done, int total) {
            // A total of 0 would give the bar the range 0 to 0, which Qt draws as a busy
            // indicator; the maximum is then 1.
            status->setMaximum(qMax(total, 1));
            status->setValue(done);
            // Paints at once, since the rebuild holds the event loop and a queued update would
            // wait for its end.
            status->repaint();
        });
    dialogs::showMessage(QStringLiteral("Fim da Atualização"));
}

// Keeps the year and plan, so another account can be typed straight away. Alterar returns when an
// account is accepted, recalcular when the year field is left again.
void TT_SdInic::LimparClick()
{
    Conta->clear();
    Panel2->clear();
    clas->clear();
    satual->setValue(Currency());
    Valor->setValue(Currency());
    Alterar->setEnabled(false);
    recalcular->setEnabled(false);
    Conta->setFocus();
}

void TT_SdInic::SairClick()
{
    close();
}

void TT_SdInic::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("K"), this);
}
