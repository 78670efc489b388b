#include "registers/ReportDialog.h"

#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "frame/TextReportWriter.h"
#include "platform/DatabaseErrors.h"
#include "platform/Dialogs.h"
#include "platform/ProgressPacer.h"
#include "platform/RunEvents.h"
#include "registers/FormBehaviour.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <stdexcept>
#include <typeinfo>

namespace registers {

namespace {

// Thrown through a text writer when its run is stopped; nothing outside this file sees it.
struct TextRunStopped
{
};

ReportDialog::ReportRunner& reportRunner()
{
    static ReportDialog::ReportRunner runner;
    return runner;
}

} // namespace

ReportDialog::ReportDialog(const QString& className,
                           const QString& caption,
                           int helpContext,
                           const ReportDialogButtons& names,
                           QWidget* parent)
    : QWidget(parent)
    , m_className(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    setWindowFlag(Qt::Window, true);
    frame::setHelpContext(this, helpContext);

    auto* layout = new QVBoxLayout(this);
    todas_as_empresas = new QComboBox(this);
    todas_as_empresas->setObjectName(QStringLiteral("todas_as_empresas"));
    todas_as_filiais = new QComboBox(this);
    todas_as_filiais->setObjectName(QStringLiteral("todas_as_filiais"));
    layout->addWidget(todas_as_empresas);
    layout->addWidget(todas_as_filiais);
    m_selector = new CompanyBranchSelector(
        todas_as_empresas, todas_as_filiais, CompanyFollowUp::Nothing, BranchFollowUp::Nothing, {});

    m_fields = new QFormLayout;
    layout->addLayout(m_fields);

    impressao = new QCheckBox(QStringLiteral("Impressão Condensada"), this);
    impressao->setObjectName(QStringLiteral("impressao"));
    layout->addWidget(impressao);
    tipo_imp = new QComboBox(this);
    tipo_imp->setObjectName(QStringLiteral("tipo_imp"));
    tipo_imp->addItems({QStringLiteral("Impressão Gráfica"), QStringLiteral("Impressão Texto")});
    tipo_imp->setCurrentIndex(0);
    layout->addWidget(tipo_imp);
    pagi = new QLabel(QStringLiteral("Imprimindo Página:     0"), this);
    pagi->setObjectName(QStringLiteral("pagi"));
    layout->addWidget(pagi);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    visualizar = button(names.preview, QStringLiteral("&Visualizar"));
    imprimir = button(names.print, QStringLiteral("&Imprimir"));
    cancelar = button(names.cancel, QStringLiteral("&Cancelar"));
    layout->addLayout(buttons);
    setPrintEnabled(false);

    connect(visualizar, &QPushButton::clicked, this, [this] { ButtonClick(visualizar); });
    connect(imprimir, &QPushButton::clicked, this, [this] { ButtonClick(imprimir); });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        // During a graphic run the button stops the run; the dialog stays.
        if (m_running)
            m_cancelRequested = true;
        else
            close();
    });
}

void ReportDialog::setReportRunnerForTests(ReportRunner runner)
{
    reportRunner() = std::move(runner);
}

void ReportDialog::runGraphicReport(report::ReportForm& form, const report::PrintChoices& choices, QWidget* parent)
{
    if (reportRunner())
        reportRunner()(form, choices);
    else
        form.run(choices, parent);
}

void ReportDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void ReportDialog::FormActivate()
{
    m_selector->FormActivate();
}

void ReportDialog::setPrintEnabled(bool enabled)
{
    visualizar->setEnabled(enabled);
    imprimir->setEnabled(enabled);
}

void ReportDialog::showPage(int page)
{
    pagi->setText(QStringLiteral("Imprimindo Página:     ") + QString::number(page));
}

void ReportDialog::ButtonClick(QObject* Sender)
{
    if (m_running || !checkBeforePrint())
        return;
    const bool show = Sender == visualizar;
    if (tipo_imp->currentIndex() != 1) {
        report::PrintChoices choices;
        choices.destination = report::destinationFor(Sender, visualizar);
        choices.firstPageNumber = firstPageNumber();
        const std::unique_ptr<report::ReportForm> form = graphicReport();
        int pagesSoFar = 0;
        form->setProgress([this, &pagesSoFar, pacer = ProgressPacer()](const report::Page&, int pages) mutable {
            pagesSoFar = pages;
            showPage(pages);
            if (pacer.due())
                ProcessRunEvents(this, sharedConnection());
            return !m_cancelRequested;
        });
        // While the run waits for its data or for its last pages, the windows answer and Cancelar
        // is read, up to the moment the print is handed over or the file put in place.
        form->setWaiting([this] {
            ProcessRunEvents(this, sharedConnection());
            return !m_cancelRequested;
        });
        m_running = true;
        m_cancelRequested = false;
        const auto finished = qScopeGuard([this] { m_running = false; });
        try {
            if (reportRunner())
                reportRunner()(*form, choices);
            else
                form->run(choices, this);
        } catch (const std::exception& e) {
            const bool databaseError = typeid(e) == typeid(EZSQLException) || typeid(e) == typeid(EZDatabaseError);
            // A print only reads: a lost server is told once, as a print's failure, not with the
            // driver's own words after a heading about writes.
            if (databaseError && databaseErrorKind(e) != DatabaseErrorKind::ConnectionLost)
                throw;
            if (!databaseError && !dynamic_cast<const std::runtime_error*>(&e))
                throw;
            const QString message = databaseError
                ? QStringLiteral("A conexão com o banco de dados foi perdida: a impressão foi interrompida e nada "
                                 "foi impresso.")
                : QString::fromStdString(e.what());
            // A print that could not be done leaves the dialog as it was, ready to try again.
            m_running = false;
            dialogs::showMessage(message);
            activateWindow();
            if (auto* button = qobject_cast<QWidget*>(Sender))
                button->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Every point where the run turns the events reads the button after them: a click it took
        // has stopped it.
        if (m_cancelRequested && choices.destination != report::Destination::Preview)
            pagi->setText(QStringLiteral("Impressão cancelada na página %1: nada foi impresso.").arg(pagesSoFar));
        return;
    }
    QString path;
    {
        m_running = true;
        m_cancelRequested = false;
        m_textPacer.reset();
        const auto finished = qScopeGuard([this] { m_running = false; });
        // While the writer waits for its lines (a server that sorts or is slow to answer) the windows
        // answer and Cancelar is read, as between its pages.
        const report::RunWaiting waiting = [this] {
            ProcessRunEvents(this, sharedConnection());
            return !m_cancelRequested;
        };
        const report::WaitingForData forData(waiting);
        try {
            path = writeText();
        } catch (const TextRunStopped&) {
            // The writer's unfinished file is discarded with it: nothing to show or print.
            return;
        } catch (const report::RunStopped&) {
            return;
        } catch (const EZSQLException&) {
            throw;
        } catch (const EZDatabaseError&) {
            throw;
        } catch (const std::runtime_error& e) {
            // A spool file that cannot be written must not pass for an empty report.
            dialogs::showMessage(QString::fromStdString(e.what()));
            return;
        }
    }
    session().CondensedPrint = condensedPrintAfterText();
    if (show)
        showTextReportFile(path, windowTitle());
    else
        printTextReportFile(path, windowTitle());
}

void ReportDialog::textPageStarted(int page)
{
    showPage(page);
    if (m_textPacer.due())
        ProcessRunEvents(this, sharedConnection());
    if (m_cancelRequested)
        throw TextRunStopped {};
}

bool ReportDialog::condensedPrintAfterText() const
{
    return impressao->isChecked();
}

QString ReportDialog::writeText()
{
    throw std::logic_error("this report has no text printing");
}

void ReportDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // Closing stops the run first; the dialog closes once asked again.
        m_cancelRequested = true;
        event->ignore();
        return;
    }
    FormCloseQuery();
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (frame::formInstance(m_className) == this)
        frame::setFormInstance(m_className, nullptr);
    deleteLater();
}

} // namespace registers
