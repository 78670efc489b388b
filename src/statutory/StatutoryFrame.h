#pragma once

#include "platform/ProgressPacer.h"
#include "statutory/StatutoryRules.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TDataEdit;
class TMaskEdit;

namespace registers {
class CompanyBranchSelector;
}

// The parts every statutory-file form shares: the company and branch lists, the destination (a
// folder chosen in a folder dialog and a bare file name), the period, the municipality, the company
// identity loaded on activation, the progress display, the error list and the button that runs the
// generation, which refuses a second start while one runs. The form lays the controls out.
class StatutoryFrame : public QObject
{
    Q_OBJECT

public:
    // afterCompanySwitch runs once the main window has loaded the chosen company (the form puts the
    // company's plan into its plan field and activates again).
    StatutoryFrame(QWidget* form, std::function<void()> afterCompanySwitch);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QLineEdit* diretor = nullptr;    // the chosen folder
    QPushButton* escolher = nullptr; // opens the folder dialog
    QLineEdit* arquivo = nullptr;    // the file name
    TDataEdit* com1 = nullptr;       // period start
    TDataEdit* com2 = nullptr;       // period end
    TMaskEdit* municipio = nullptr;  // seven-digit municipality code
    QProgressBar* status = nullptr;  // rows of the current step
    QLabel* status0 = nullptr;       // step counter
    QLabel* guia = nullptr;          // the record being built
    QPlainTextEdit* erros = nullptr; // problems of the last run; hidden until then
    QPushButton* Processar = nullptr;

    // The identity of the current company, as loaded by the last activation.
    const statutory::StatutoryIdentity& identity() const { return m_identity; }

    // Error list cleared, lists copied with the current company and branch selected, identity loaded
    // (and the municipality put into its field).
    void FormActivate();
    void todas_as_empresasClick();
    void todas_as_filiaisClick();
    void escolherClick();
    void errosDblClick();

    // The window of the generation forms opened from the menu: on top of the program's other
    // windows, centred on the screen each time it is shown, fixed at the size its layout asks for,
    // with only the close and minimise buttons. Call once the form's controls are laid out.
    void setupGenerationWindow();

    // Whether a date edit's text holds anything besides its separators.
    static bool dateFilled(const QString& text);
    // An editable field has the window colour; a read-only or disabled one is light yellow.
    static void paintEditable(QWidget* field, bool editable);

    // The destination's checks: a folder chosen and a bare file name. Shows the message and returns
    // false when one fails.
    bool checkDestination();
    // The progress callbacks: they count the rows and show them, letting the window repaint and
    // process its events, a few times a second (at the first row of each step, then once the
    // pacer's interval has passed); the last row of a step, a new step or caption and the end of
    // the run show the exact count.
    statutory::StatutoryProgress progress();
    // Clears the error list, or shows it when the run found problems.
    void clearErrors();
    void showErrors(const QStringList& errors);

    // Marks a generation as running for its lifetime; a second one is refused while it lives.
    class Run
    {
    public:
        explicit Run(StatutoryFrame& frame);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        bool refused() const { return m_refused; }

    private:
        StatutoryFrame& m_frame;
        bool m_refused = false;
    };
    bool running() const { return m_running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void letWindowRepaint();

    QWidget* m_form;
    registers::CompanyBranchSelector* m_selector = nullptr;
    ProgressPacer m_pacer;
    int m_rows = 0;             // rows of the current step counted, shown or not
    bool m_rowsPending = false; // counted and not yet shown
    statutory::StatutoryIdentity m_identity;
    bool m_running = false;
};

// The dialog of a generation form: it activates each time it is shown, and neither Esc nor the
// close button ends it while its run lets the window process events (the form must outlive the run).
class StatutoryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StatutoryDialog(QWidget* parent = nullptr);

    StatutoryFrame* frame = nullptr; // lists, destination, period, progress, errors
    virtual void FormActivate() = 0;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
