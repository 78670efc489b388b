/*
 * Lets the user choose warehouse, month, year and kind of stock position report, then previews or
 * prints it. Showing or activating the window fills the lists, and both output buttons enter
 * visualizarClick, which first asks whether the period is refused. The synthetic report is run
 * directly from the parameters; the analytic one first rebuilds its rows under a run key and then
 * prints the rows of that key. A running flag keeps a second click from starting another run while
 * the rebuild processes events.
 */
#include "reports/u_posicao_financeira.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"
#include "registers/FormBehaviour.h"
#include "registers/ReportDialog.h"
#include "reports/uqr_analitico_entradas.h"
#include "reports/uqr_posicao_financeira.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace reports;

namespace {

// Must stay the first entry of the list, since warehouseCode recognises it by index 0 and not by
// its text. The synthetic report also prints it as the warehouse label.
const QString AllWarehouses = QStringLiteral("<todos os almoxarifados>");

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

Tctb_posicao_financeira::Tctb_posicao_financeira(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tctb_posicao_financeira"));
    setWindowTitle(QStringLiteral("Posição Financeira (Entradas/Saídas)"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    todos_os_almoxarifados = named(new QComboBox(this), "todos_os_almoxarifados");
    form->addRow(todos_os_almoxarifados);
    pmes = named(new QComboBox(this), "pmes");
    for (int m = 1; m <= 12; ++m)
        pmes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    form->addRow(QStringLiteral("Indique o Mês:"), pmes);
    pano = named(new QComboBox(this), "pano");
    form->addRow(QStringLiteral("Indique o Ano:"), pano);
    tipo = named(new QComboBox(this), "tipo");
    tipo->addItems({QStringLiteral("Analítico"), QStringLiteral("Sintético")});
    tipo->setCurrentIndex(1);
    form->addRow(QStringLiteral("Tipo:"), tipo);
    con1 = named(new TTextEdit(this), "con1");
    con2 = named(new TTextEdit(this), "con2");
    form->addRow(QStringLiteral("Conta Contábil Inicial:"), con1);
    form->addRow(QStringLiteral("Conta Contábil Final:"), con2);
    status = named(new QProgressBar(this), "status");
    status->setValue(0);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = named(new QPushButton(text, this), name);
        // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them;
        // here Enter has to move on to the next control.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    visualizar = button("visualizar", QStringLiteral("&Visualizar"));
    imprimir = button("imprimir", QStringLiteral("&Imprimir"));
    cancelar = button("cancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(buttons);

    for (QWidget* w : std::initializer_list<QWidget*> {pmes, pano, tipo, con1, con2})
        w->installEventFilter(enterMovesToNextControlFilter());
    // The clicked button is passed on because the run compares it with visualizar to choose
    // between preview and printer.
    connect(visualizar, &QPushButton::clicked, this, [this] { visualizarClick(visualizar); });
    connect(imprimir, &QPushButton::clicked, this, [this] { visualizarClick(imprimir); });
    connect(cancelar, &QPushButton::clicked, this, &Tctb_posicao_financeira::cancelarClick);
}

bool Tctb_posicao_financeira::event(QEvent* e)
{
    // One opening can bring both events, and returning from another window brings the second
    // again, so FormActivate has to bear repeated calls.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void Tctb_posicao_financeira::FormActivate()
{
    // Both account edits take as many characters as the trimmed account mask has; it is read again
    // at each activation.
    const int length = int(session().AccountCodeMask.text().trimmed().length());
    con1->setMaxLength(length);
    con2->setMaxLength(length);
    // The month and year are chosen once per opening: coming back from a preview keeps them.
    if (!m_activated) {
        m_activated = true;
        pano->clear();
        // Four years are offered, from two back to one ahead: with a date in 2024 the list is 2022
        // to 2025, and index 2 below is 2024.
        for (int y = m_today.year() - 2; y <= m_today.year() + 1; ++y)
            pano->addItem(QString::number(y));
        pmes->setCurrentIndex(m_today.month() - 1);
        pano->setCurrentIndex(2);
    }
    // Filled just while empty, so a later activation neither repeats the entries nor loses the
    // chosen warehouse.
    if (todos_os_almoxarifados->count() == 0) {
        todos_os_almoxarifados->addItem(AllWarehouses);
        for (const Warehouse& w : Warehouses(registers::sharedConnection()))
            todos_os_almoxarifados->addItem(w.code + QStringLiteral("  ") + w.name);
        todos_os_almoxarifados->setCurrentIndex(0);
    }
}

StockPeriod Tctb_posicao_financeira::period() const
{
    // Reads the shown texts back as numbers: "03" and "2024" give month 3 of 2024.
    return stockPeriod(pmes->currentText().toInt(), pano->currentText().toInt());
}

QString Tctb_posicao_financeira::warehouseCode() const
{
    // Covers the entry for all warehouses (0) as well as no selection (-1).
    if (todos_os_almoxarifados->currentIndex() <= 0)
        return {};
    // Cuts the code back out of "code, two blanks, name", which relies on codes of three
    // characters: "001  Central" gives "001".
    return todos_os_almoxarifados->currentText().left(3);
}

void Tctb_posicao_financeira::visualizarClick(QObject* Sender)
{
    // The rebuild lets the window take input between documents; a click then is not a second run.
    if (m_running)
        return;
    m_running = true;
    // Clears the flag on every way out, be it a refusal, a finished report or an exception;
    // otherwise the buttons would stay dead.
    const auto done = qScopeGuard([this] { m_running = false; });
    const SessionState& s = session();
    const QString refusal =
        StockPositionRefusal(registers::sharedConnection(), s.StockPositionCutoff, s.CurrentCompany, period());
    if (!refusal.isEmpty()) {
        dialogs::showMessage(refusal);
        return;
    }
    if (tipo->currentIndex() == 0)
        runAnalytic(Sender);
    else
        runSynthetic(Sender);
}

// The account range and the progress bar play no part in this report; the warehouse goes in twice,
// as the label to print and as the code.
void Tctb_posicao_financeira::runSynthetic(QObject* Sender)
{
    const SessionState& s = session();
    StockPositionReportParams p;
    p.companyName = s.CompanyName;
    p.warehouseLabel = todos_os_almoxarifados->currentText();
    p.warehouse = warehouseCode();
    p.plan = s.CurrentPlan;
    p.period = period();
    p.today = m_today;
    report::PrintChoices choices;
    choices.destination = report::destinationFor(Sender, visualizar);
    Tqr_posicao_financeira form(registers::sharedConnection(), p);
    registers::ReportDialog::runGraphicReport(form, choices, this);
}

void Tctb_posicao_financeira::runAnalytic(QObject* Sender)
{
    // Puts the bar back to zero when the run ends, also when the rebuild or the report throws.
    const auto reset = qScopeGuard([this] { status->setValue(0); });
    const SessionState& s = session();
    Connection& db = registers::sharedConnection();
    status->setValue(0);
    // Has to live past the printing, because the report finds its rows by this run's key.
    AnalyticEntriesRun run(db);
    AnalyticEntriesParams rebuild;
    rebuild.company = s.CurrentCompany;
    rebuild.warehouse = warehouseCode();
    rebuild.period = period();
    AnalyticEntriesProgress progress;
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a month
    // without documents gets a maximum of 1.
    progress.started = [this](int documents) { status->setMaximum(std::max(documents, 1)); };
    progress.advanced = [this](int done) {
        // Set before the events are processed, so the bar can be repainted with the new count.
        status->setValue(done);
        ProcessRunEvents(this, registers::sharedConnection());
    };
    RebuildAnalyticEntries(db, run, rebuild, progress);

    AnalyticEntriesReportParams p;
    p.companyName = s.CompanyName;
    p.runKey = run.key();
    p.accountFrom = con1->text();
    p.accountTo = con2->text();
    // Taken from the rebuild and not from the lists again: they accept input while it runs, and
    // the heading must name the month that was rebuilt.
    p.period = rebuild.period;
    p.today = m_today;
    report::PrintChoices choices;
    choices.destination = report::destinationFor(Sender, visualizar);
    Tqr_analitico_entradas form(db, p);
    registers::ReportDialog::runGraphicReport(form, choices, this);
    // Comes after runGraphicReport has returned, since the report reads the run's rows in there.
    run.finish();
}

void Tctb_posicao_financeira::cancelarClick()
{
    close();
}
