/*
 * Builds and runs the controls that the statutory forms have in common, and the dialog base that
 * keeps such a form open during a run. Activation clears the old errors, refreshes the company and
 * branch lists, then loads the identity of the session's current company. During a run, the
 * callbacks from progress() count rows and now and then let the window process events. Those
 * events can reach the form's own buttons, so a Run object sets m_running for the whole
 * generation, and both a second Run and the dialog's closing paths look at that flag.
 */
#include "statutory/StatutoryFrame.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The controls are children of the form, not of this object, so Qt deletes them with the form. Of
// the buttons, this constructor connects only escolher.
StatutoryFrame::StatutoryFrame(QWidget* form, std::function<void()> afterCompanySwitch)
    : QObject(form)
    , m_form(form)
{
    todas_as_empresas = named(new QComboBox(form), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(form), "todas_as_filiais");
    diretor = named(new QLineEdit(form), "diretor");
    diretor->setReadOnly(true);
    escolher = named(new QPushButton(QStringLiteral("..."), form), "escolher");
    arquivo = named(new QLineEdit(form), "arquivo");
    com1 = named(new TDataEdit(form), "com1");
    com2 = named(new TDataEdit(form), "com2");
    // Left blank when empty, never filled with today's date.
    com1->setTag(1);
    com2->setTag(1);
    municipio = named(new TMaskEdit(form), "municipio");
    municipio->setEditMask(QStringLiteral("9999999;1; "));
    status = named(new QProgressBar(form), "status");
    // A range of 0 to 0 would make Qt show a busy bar, so an idle bar has a maximum of 1.
    status->setRange(0, 1);
    status->setValue(0);
    status0 = named(new QLabel(form), "status0");
    guia = named(new QLabel(form), "guia");
    erros = named(new QPlainTextEdit(form), "erros");
    erros->setReadOnly(true);
    erros->setVisible(false);
    // A text edit receives its mouse events through its viewport, so a filter on erros itself
    // would miss the double click.
    erros->viewport()->installEventFilter(this);
    Processar = named(new QPushButton(QStringLiteral("&Processar"), form), "Processar");
    diretor->setText(QDir::homePath());

    for (QWidget* w :
         std::initializer_list<QWidget*> {todas_as_empresas, todas_as_filiais, arquivo, com1, com2, municipio})
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Reactivate,
                                                      registers::BranchFollowUp::Nothing,
                                                      {},
                                                      std::move(afterCompanySwitch));
    connect(escolher, &QPushButton::clicked, this, &StatutoryFrame::escolherClick);
}

// A company without a row leaves the municipality field as it was, while m_identity is replaced by
// one with found false.
void StatutoryFrame::FormActivate()
{
    clearErrors();
    m_selector->FormActivate();
    m_identity = statutory::LoadStatutoryIdentity(registers::sharedConnection(), session().CurrentCompany);
    if (m_identity.found)
        municipio->setText(m_identity.municipality);
}

void StatutoryFrame::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}

void StatutoryFrame::todas_as_filiaisClick()
{
    m_selector->todas_as_filiaisClick();
}

void StatutoryFrame::escolherClick()
{
    const QString folder = placement::chooseFolder(m_form, QStringLiteral("Pasta de destino"), diretor->text());
    if (!folder.isEmpty())
        diretor->setText(QDir::toNativeSeparators(folder));
}

// Only hides the list; its text stays until clearErrors or the next showErrors.
void StatutoryFrame::errosDblClick()
{
    erros->setVisible(false);
}

void StatutoryFrame::setupGenerationWindow()
{
    // setWindowFlags hides a window that is already visible, so this belongs before the form is
    // shown.
    m_form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    m_form->adjustSize();
    m_form->setFixedSize(m_form->sizeHint().expandedTo(m_form->minimumSizeHint()));
    placement::centreWhenShown(m_form);
}

bool StatutoryFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the text edit does not also select a word.
    if (watched == erros->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        errosDblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// An untouched "  /  /    " gives false, and a partly typed "01/  /    " gives true: this tests
// presence, not validity.
bool StatutoryFrame::dateFilled(const QString& text)
{
    return !QString(text).remove(QLatin1Char('/')).trimmed().isEmpty();
}

void StatutoryFrame::paintEditable(QWidget* field, bool editable)
{
    // Only the Base colour changes. The editable colour comes from the style, not from the field,
    // which may still carry the yellow of an earlier call.
    QPalette p = field->palette();
    p.setColor(QPalette::Base,
               editable ? field->style()->standardPalette().color(QPalette::Base) : QColor(255, 255, 210));
    field->setPalette(p);
}

bool StatutoryFrame::checkDestination()
{
    if (diretor->text().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Escolha a pasta de destino do arquivo."));
        // The folder field is read-only, so the focus goes to the button that can fill it.
        escolher->setFocus();
        return false;
    }
    if (const auto message = statutory::CheckStatutoryFileName(arquivo->text())) {
        dialogs::showMessage(*message);
        arquivo->setFocus();
        return false;
    }
    return true;
}

// The callbacks capture this object and must not outlive it. Calling progress() also resets the
// row count and the pacer, so it belongs at the start of a run.
statutory::StatutoryProgress StatutoryFrame::progress()
{
    // A repaint and a round of events at every row would cost more than the rows themselves: the
    // display is brought up to date a few times a second, and a step's last row is always shown.
    statutory::StatutoryProgress p;
    p.step = [this](const QString& text) {
        // Rows still pending belong to the step that is ending, so they are shown before its
        // caption changes.
        showRows();
        status0->setText(text);
        letWindowRepaint();
    };
    p.guide = [this](const QString& text) {
        showRows();
        guia->setText(text);
        letWindowRepaint();
    };
    p.begin = [this](int rows) {
        status->setRange(0, qMax(rows, 1));
        status->setValue(0);
        m_rows = 0;
        m_rowsPending = false;
        m_pacer.reset();
    };
    // With 100 rows announced, the pacer is asked at rows 1, 33, 65 and 97, and row 100 is shown
    // whatever the pacer says. Rows beyond the announced number are still counted, but showRows
    // holds the bar at its maximum.
    p.advance = [this]() {
        ++m_rows;
        m_rowsPending = true;
        // The clock is read every few rows, the first of a step included.
        const bool due = (m_rows & 31) == 1 && m_pacer.due();
        if (due || m_rows >= status->maximum())
            showRows();
        if (due)
            ProcessRunEvents(m_form, registers::sharedConnection());
    };
    // Counting goes on from the bar's present position, so a form that calls next() without
    // start() does not make the bar jump back.
    m_rows = status->value();
    m_rowsPending = false;
    m_pacer.reset();
    return p;
}

void StatutoryFrame::showRows()
{
    // Only what these callbacks counted: a form that moves the bar itself keeps what it showed.
    if (!m_rowsPending)
        return;
    status->setValue(qMin(m_rows, status->maximum()));
    m_rowsPending = false;
}

void StatutoryFrame::letWindowRepaint()
{
    if (m_pacer.due())
        ProcessRunEvents(m_form, registers::sharedConnection());
}

void StatutoryFrame::clearErrors()
{
    erros->clear();
    erros->setVisible(false);
}

void StatutoryFrame::showErrors(const QStringList& errors)
{
    erros->setPlainText(errors.join(QLatin1Char('\n')));
    erros->setVisible(!errors.isEmpty());
}

// m_refused takes the flag's old value before the body sets it, so the first Run gets false and
// one made during its life gets true. The caller must test refused() before it generates anything.
StatutoryFrame::Run::Run(StatutoryFrame& frame)
    : m_frame(frame)
    , m_refused(frame.m_running)
{
    frame.m_running = true;
}

StatutoryFrame::Run::~Run()
{
    // A refused Run leaves the flag alone; clearing it here would unlock the form while the first
    // run is still working.
    if (!m_refused) {
        // The rows done, exactly, however the run ended.
        m_frame.showRows();
        m_frame.m_running = false;
    }
}

StatutoryDialog::StatutoryDialog(QWidget* parent)
    : QDialog(parent)
{
}

// Esc arrives here. The frame pointer is null until the form creates it, and the dialog can then
// be dismissed freely.
void StatutoryDialog::reject()
{
    if (!frame || !frame->running())
        QDialog::reject();
}

void StatutoryDialog::showEvent(QShowEvent* event)
{
    // Activation waits for the show because FormActivate is pure virtual here and cannot be
    // reached from this class's constructor.
    QDialog::showEvent(event);
    FormActivate();
}

void StatutoryDialog::closeEvent(QCloseEvent* event)
{
    if (frame && frame->running())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
