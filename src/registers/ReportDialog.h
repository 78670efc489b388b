#pragma once

#include "platform/ProgressPacer.h"
#include "platform/report/ReportForm.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace registers {

class CompanyBranchSelector;

// The names the print buttons of a dialog go by.
struct ReportDialogButtons
{
    QString preview = QStringLiteral("visualizar");
    QString print = QStringLiteral("imprimir");
    QString cancel = QStringLiteral("BitBtn2");
};

// What the print dialogs of the accounting reports share: the company and branch lists, the
// condensed-print box, the print-type choice, the page label, the preview, print and cancel
// buttons and their one handler. Opened by the menu once: closing resets the dialog's fields,
// frees it and forgets the instance, so each opening starts fresh.
class ReportDialog : public QWidget
{
    Q_OBJECT

public:
    ReportDialog(const QString& className,
                 const QString& caption,
                 int helpContext,
                 const ReportDialogButtons& names,
                 QWidget* parent);

    QComboBox* todas_as_empresas;
    QComboBox* todas_as_filiais;
    QCheckBox* impressao; // "Impressão Condensada"
    QComboBox* tipo_imp;  // "Impressão Gráfica" / "Impressão Texto"
    QLabel* pagi;         // "Imprimindo Página:     " and the page
    QPushButton* visualizar;
    QPushButton* imprimir;
    QPushButton* cancelar;

    // Copies and selects the company and branch lists; a dialog adds its own steps.
    virtual void FormActivate();
    // The preview and print buttons: the sender decides between showing and printing. Nothing
    // happens when the dialog's own check refuses, or while a run is on. A run, graphic or text,
    // shows its pages in the page label as they go, keeps the windows answering, and "Cancelar"
    // stops it: a stopped text run leaves no spool file and shows or prints nothing.
    void ButtonClick(QObject* Sender);
    void setPrintEnabled(bool enabled);
    void showPage(int page);

    // What ButtonClick does with a graphic report instead of running it (an empty function
    // restores the run), so that tests can inspect the pages without a preview or a printer.
    using ReportRunner = std::function<void(report::ReportForm& form, const report::PrintChoices& choices)>;
    static void setReportRunnerForTests(ReportRunner runner);
    // Runs a graphic report as ButtonClick does (through the tests' runner when one is set), for
    // print dialogs of their own kind.
    static void runGraphicReport(report::ReportForm& form, const report::PrintChoices& choices, QWidget* parent);

protected:
    // Holds the dialog's own fields, above the shared controls.
    QFormLayout* fields() const { return m_fields; }
    CompanyBranchSelector* selector() const { return m_selector; }
    // The dialog's checks before a run; shows its own message and says whether to go on.
    virtual bool checkBeforePrint() { return true; }
    // The graphic report built from the dialog's choices, for one run.
    virtual std::unique_ptr<report::ReportForm> graphicReport() = 0;
    // The text report: writes the spool file and returns its path. Dialogs without text printing
    // keep the type box disabled on "Impressão Gráfica" and never get here. A writer that tells
    // textPageStarted of its pages shows them, lets events through and can be stopped.
    virtual QString writeText();
    // For the text writer's pageStarted: shows the page, lets the windows answer now and then, and
    // ends the writing (through its own exception, which ButtonClick takes) once "Cancelar" has
    // been clicked or the dialog asked to close.
    void textPageStarted(int page);
    // What CondensedPrint becomes after a text report: the condensed box, unless the report's own
    // layout prints in the normal font whatever the box says.
    virtual bool condensedPrintAfterText() const;
    // The first page number the dialog's page field gives.
    virtual int firstPageNumber() const { return 1; }
    // The resets of closing (the dialog's FormCloseQuery).
    virtual void FormCloseQuery() { }

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_className;
    bool m_running = false;
    bool m_cancelRequested = false;
    ProgressPacer m_textPacer;
    QFormLayout* m_fields;
    CompanyBranchSelector* m_selector;
};

} // namespace registers
