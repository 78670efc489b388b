/*
 * Runs the rebuild of one month's account balances from a dialog and shows its progress and
 * findings. Leaving the year or month field validates both and enables Fechar, the button that
 * starts the run. FecharClick copies the input into a request, calls RecalculateMonth with the
 * callback from progressCallback, and then lists the critique. That callback lets window events
 * through in the middle of the run, so m_running guards the handlers that could close the form,
 * clear it or start a second run.
 */
#include "journal/Recalc.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/FormParts.h"
#include "journal/MonthRecalculation.h"
#include "journal/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "platform/ProgressPacer.h"
#include "platform/RunEvents.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace journal::formparts;

namespace {

const QString kIdle = QStringLiteral(" Progresso  ");

} // namespace

TT_recalc::TT_recalc(QWidget* parent)
    : QDialog(parent)
{
    setUpForm(this, "TT_recalc", QStringLiteral("Recálculo de Contas Contábeis"), 2500, false);

    makeCompanyLists(this, todas_as_empresas, todas_as_filiais);
    Ecodi = codeField(this, "Ecodi", 4);
    mes = codeField(this, "mes", 2);
    pco = planDisplay(this);
    Fechar = button(this, "Fechar", QStringLiteral("&Recalcular"), false);
    Limpar = button(this, "Limpar", QStringLiteral("&Limpar"));
    Sair = button(this, "Sair", QStringLiteral("&Sair"));

    paginas = named(new QTabWidget(this), "paginas");
    auto* andamento = new QWidget(paginas);
    status = named(new QGroupBox(kIdle, andamento), "status");
    status1 = named(new QProgressBar(status), "status1");
    status2 = named(new QProgressBar(status), "status2");
    auto* bars = new QVBoxLayout(status);
    bars->addWidget(status1);
    bars->addWidget(status2);
    (new QVBoxLayout(andamento))->addWidget(status);
    critica = named(new QTextEdit(paginas), "critica");
    critica->setReadOnly(true);
    paginas->addTab(andamento, QStringLiteral("Andamento"));
    paginas->addTab(critica, QStringLiteral("Crítica"));

    auto* fields = new QGridLayout;
    fields->addWidget(todas_as_empresas, 0, 0, 1, 4);
    fields->addWidget(todas_as_filiais, 0, 4, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Exercício:"), this), 1, 0);
    fields->addWidget(Ecodi, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Mês:"), this), 1, 2);
    fields->addWidget(mes, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Plano:"), this), 1, 4);
    fields->addWidget(pco, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Fechar, Limpar, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(paginas);
    layout->addLayout(buttons);

    setTabOrder(Ecodi, mes);
    setTabOrder(mes, Fechar);
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, mes})
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Nothing,
                                                      [this] { LimparClick(); });

    // Both fields share one handler because the button depends on the pair: changing either one
    // means year and month must be checked again.
    connect(Ecodi, &TTextEdit::exited, this, &TT_recalc::EcodiExit);
    connect(mes, &TTextEdit::exited, this, &TT_recalc::EcodiExit);
    connect(Fechar, &QPushButton::clicked, this, &TT_recalc::FecharClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_recalc::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_recalc::SairClick);

    // Puts the new form in the same idle state as the Limpar button does; it comes last because it
    // touches widgets created above.
    LimparClick();
}

void TT_recalc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_recalc::closeEvent(QCloseEvent* event)
{
    // The rebuild's transaction is open while the window repaints: the form stays until it ends.
    if (m_running) {
        event->ignore();
        return;
    }
    LimparClick();
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject() without passing closeEvent first, so the guard against
// leaving during a run is repeated here.
void TT_recalc::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TT_recalc::FormActivate()
{
    m_selector->FormActivate();
    Ecodi->setFocus();
}

void TT_recalc::EcodiExit()
{
    // Disabled first and enabled only on the last line, so each early return leaves the button
    // off, including the one taken while a rebuild is running.
    Fechar->setEnabled(false);
    if (m_running || Ecodi->text().trimmed().isEmpty())
        return;
    if (!registers::LookupFiscalYear(Ecodi, pco, registers::fiscalYearVariant(QStringLiteral("TT_recalc.EcodiExit"))))
        return;
    if (mes->text().trimmed().isEmpty())
        return;
    const std::optional<registers::AccountingMonth> month = registers::FindAccountingMonth(
        registers::sharedConnection(), session().CurrentCompany, Ecodi->text(), mes->text());
    if (!month) {
        dialogs::showMessage(QStringLiteral("Mes Contabil não encontrado"));
        // An unknown month is wiped and the cursor sent back for another, whereas a closed month
        // below stays in the field and merely keeps the button disabled.
        mes->clear();
        mes->setFocus();
        return;
    }
    if (month->status == QLatin1String("FE")) {
        dialogs::showMessage(QStringLiteral("Mes Contabil encontra-se FECHADO"));
        return;
    }
    Fechar->setEnabled(true);
}

void TT_recalc::FecharClick()
{
    // The rebuild lets the window repaint between rows: a second click must not start another.
    if (m_running || !Fechar->isEnabled())
        return;
    m_running = true;
    Fechar->setEnabled(false);
    // The destructor restores the flag and the button on every way out: normal end, write conflict
    // or another exception passing through. It runs at the end of the function, so m_running is
    // still set while the closing messages are shown.
    struct Finish
    {
        TT_recalc* form;
        ~Finish()
        {
            form->m_running = false;
            form->Fechar->setEnabled(true);
        }
    } finish {this};

    // Page 0 holds the progress bars. They are zeroed here because LimparClick leaves them at
    // their last values.
    paginas->setCurrentIndex(0);
    critica->clear();
    status1->setValue(0);
    status2->setValue(0);
    // The input is copied before the run starts, so nothing that happens in the window while
    // events are processed can alter the month being rebuilt.
    journal::MonthRecalculationRequest request;
    request.company = session().CurrentCompany;
    request.branch = session().CurrentBranch;
    request.year = Ecodi->text().trimmed().toInt();
    request.month = mes->text().trimmed().toInt();
    request.plan = session().CurrentPlan;
    request.classifierMask = session().ClassifierMask;
    journal::MonthRecalculationResult result;
    try {
        result = journal::RecalculateMonth(registers::sharedConnection(), request, progressCallback());
    } catch (const journal::ConcurrentWriteError& e) {
        dialogs::showMessage(e.message());
        return;
    }
    for (const QString& line : result.critique)
        critica->append(line);
    dialogs::showMessage(QStringLiteral("Fim do Processamento !"));
}

journal::RecalculationProgress TT_recalc::progressCallback()
{
    // The caption follows each step as it begins; the bars and the window are brought up to date a
    // few times a second, and at the end of each step with its exact count.
    struct Shown
    {
        // The step starts out empty, so the very first call always counts as a change and sets the
        // caption.
        ProgressPacer pacer;
        std::optional<journal::RecalculationStep> step;
    };
    // Held by shared pointer so that copies of the callback work on the same pacer and step, and
    // the state outlives this function.
    auto shown = std::make_shared<Shown>();
    return [this, shown](journal::RecalculationStep step, int done, int total) {
        QProgressBar* bar = nullptr;
        switch (step) {
        // Zeroing has no bar of its own; it shows only in the caption.
        case journal::RecalculationStep::Zeroing:
            break;
        case journal::RecalculationStep::Analytic:
            bar = status1;
            break;
        case journal::RecalculationStep::Synthetic:
            bar = status2;
            break;
        }
        if (shown->step != step) {
            shown->step = step;
            shown->pacer.reset();
            switch (step) {
            case journal::RecalculationStep::Zeroing:
                status->setTitle(QStringLiteral(" Zerando Movimento de Débito e Crédito "));
                break;
            case journal::RecalculationStep::Analytic:
                status->setTitle(QStringLiteral(" Atualizando contas Analíticas "));
                break;
            case journal::RecalculationStep::Synthetic:
                status->setTitle(QStringLiteral(" Atualizando contas Sintéticas "));
                break;
            }
        }
        // A call with done equal to total always gets through: 500 of 500 is drawn at once, while
        // 499 of 500 is drawn only if the pacer is due.
        if (done < total && !shown->pacer.due())
            return;
        if (bar) {
            // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator. For
            // a step without rows the maximum becomes 1 and the value 0, which shows an empty bar.
            bar->setMaximum(qMax(total, 1));
            bar->setValue(done);
        }
        // Handlers of this form can run inside this call, which is why m_running is set before the
        // rebuild begins.
        ProcessRunEvents(this, registers::sharedConnection());
    };
}

void TT_recalc::LimparClick()
{
    // The company list's follow-up also lands here, so the guard keeps the fields and captions of
    // a running rebuild whichever way the call arrives.
    if (m_running)
        return;
    paginas->setCurrentIndex(0);
    critica->clear();
    Fechar->setEnabled(false);
    Ecodi->clear();
    pco->clear();
    mes->clear();
    status->setTitle(kIdle);
    Ecodi->setFocus();
}

void TT_recalc::SairClick()
{
    close();
}
