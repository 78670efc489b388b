/*
 * Shows a report's pages in a modal window, even while they are still being laid out, and prints
 * or exports them from there. The layout runs on the window's own thread: PreviewSink puts each
 * page in m_store and turns the event loop now and then, and PageView loads from the store the
 * page on show. Because events are handled in the middle of a run, a click or a close does not end
 * the work directly: hiding the window stops the layout, and m_stopPrint stops a print. Printing
 * and exporting read the stored pages, so the report is not laid out again.
 */
#include "platform/report/ReportPreview.h"

#include "platform/Dialogs.h"
#include "platform/ProgressPacer.h"
#include "platform/WindowPlacement.h"
#include "platform/report/ReportPainter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace report {

PageView::PageView(const PageStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    // Promises Qt that each paint covers the whole widget, so nothing is erased beforehand;
    // paintEvent() must therefore fill the background before it can return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPageIndex(int index)
{
    // The page on show is painted already: while the run adds pages, it is asked for again and again.
    if (index == m_index && index == m_shownIndex)
        return;
    // Only the wish is noted here; m_shownIndex follows when paintEvent() has loaded the page.
    m_index = index;
    update();
}

void PageView::fitWidth(int width)
{
    const QSizeF sheet = m_store.sheet().pageSize;
    // A store without a sheet has no width to divide by; beginPages() fits again once it has one.
    if (sheet.width() <= 0)
        return;
    // A sheet of 800 by 1100 units in 1200 pixels gets scale 1.5 and a height of 1650.
    m_scale = width / sheet.width();
    setFixedSize(width, qRound(sheet.height() * m_scale));
    update();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // With no page at this index yet, the sheet stays blank white.
    if (m_index < 0 || m_index >= m_store.size())
        return;
    // The page is fetched from the store only when the index changes; repaints and resizes draw
    // the copy held in m_shown.
    if (m_shownIndex != m_index) {
        m_shown = m_store.page(m_index);
        m_shownIndex = m_index;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, m_shown, m_scale);
    m_painted.append(m_index);
}

ReportPreview::ReportPreview(const PageModel& model, ExportFilters filters, QWidget* parent)
    : QDialog(parent)
    , m_store(PageStore::of(model))
    , m_filters(filters)
{
    build();
}

// Starts with an empty store, which fill() gives its sheet and pages.
ReportPreview::ReportPreview(ExportFilters filters, QWidget* parent)
    : QDialog(parent)
    , m_store(std::make_unique<PageStore>())
    , m_filters(filters)
{
    // The store must exist by now: build() reads its title and hands it to the view.
    build();
}

namespace {

// Puts each page in the preview's store as it comes, shows the first at once, and turns the event
// loop now and then so the window answers; a closed window stops the run.
class PreviewSink : public PageSink
{
public:
    PreviewSink(ReportPreview& preview, PageStore& store, const RunProgress& progress)
        : m_preview(preview)
        , m_store(store)
        , m_progress(progress)
    {
    }
    void begin(const PageModel& sheet) override { m_preview.beginPages(sheet); }
    bool page(Page&& page) override
    {
        // Stored before anything can stop the run, so a page that progress refuses is still in the
        // preview and in the count.
        m_store.append(page);
        ++pages;
        if (m_progress && !m_progress(page, pages))
            return false;
        if (pages == 1 || m_pacer.due()) {
            // Showing the current index again moves nothing, but brings the page count and the
            // forward buttons up to date.
            if (pages == 1)
                m_preview.showPage(0);
            else
                m_preview.showPage(m_preview.view->pageIndex());
            // The user's clicks are handled here, so the window may be closed when this returns.
            QCoreApplication::processEvents();
        }
        return m_preview.isVisible();
    }
    int pages = 0;

private:
    ReportPreview& m_preview;
    PageStore& m_store;
    // Held by reference: the function must outlive the sink, as it does within fill().
    const RunProgress& m_progress;
    ProgressPacer m_pacer {50};
};

} // namespace

RunResult ReportPreview::run(Report& report, const RunProgress& progress)
{
    const RunResult result = fill(report, progress);
    // A window closed during the run must not be opened again by exec(), which would show it.
    if (result.completed && isVisible())
        exec();
    return result;
}

RunResult ReportPreview::fill(Report& report, const RunProgress& progress)
{
    // Printing and exporting wait for the whole report, since the store holds only part of it
    // until then.
    setComplete(false);
    // Shown before the layout starts, because the sink takes a hidden window as the order to stop.
    show();
    fit();
    QCoreApplication::processEvents();
    PreviewSink sink(*this, *m_store, progress);
    // A window closed while the run waits for its data stops the run there.
    const RunWaiting waiting = [this] {
        QCoreApplication::processEvents();
        return isVisible();
    };
    // Has to live until layoutPages() returns, as it covers the waits only during its lifetime.
    const WaitingForData forData(waiting);
    RunResult result;
    result.completed = report.layoutPages(sink);
    result.pages = sink.pages;
    // Also done for a run that stopped early: the pages stored so far can then be printed or
    // exported.
    setComplete(true);
    fit();
    // Rewrites the page label, which setComplete() leaves alone, so that its trailing dots go.
    showPage(view->pageIndex());
    return result;
}

void ReportPreview::beginPages(const PageModel& sheet)
{
    // The sheet goes in first, as fit() takes the page size from the store.
    m_store->setSheet(sheet);
    setWindowTitle(sheet.title);
    // Until now the page had no size to fit: the window may have been laid out and maximised before
    // the run began, and no resize will come again to fit it.
    fit();
}

void ReportPreview::setComplete(bool complete)
{
    // showPage() reads this too, to mark the page count as provisional.
    m_complete = complete;
    Imprimir->setEnabled(complete);
    SalvarTexto->setEnabled(complete);
    SalvarPdf->setEnabled(complete);
    SalvarPlanilha->setEnabled(complete);
}

void ReportPreview::build()
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_store->sheet().title);
    // A report dialog that stays on top keeps its preview above it too.
    placement::stackOver(this, parentWidget());
    setModal(true);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto makeButton = [this](QPushButton*& member, const QString& name, const QString& caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(name);
        // Buttons in a QDialog are auto-default, and Enter would press one of them.
        member->setAutoDefault(false);
        return member;
    };
    auto* bar = new QHBoxLayout;
    bar->addWidget(makeButton(Primeira, QStringLiteral("Primeira"), QStringLiteral("<<")));
    bar->addWidget(makeButton(Anterior, QStringLiteral("Anterior"), QStringLiteral("<")));
    pagina = new QLabel(this);
    pagina->setObjectName(QStringLiteral("pagina"));
    bar->addWidget(pagina);
    bar->addWidget(makeButton(Proxima, QStringLiteral("Proxima"), QStringLiteral(">")));
    bar->addWidget(makeButton(Ultima, QStringLiteral("Ultima"), QStringLiteral(">>")));
    bar->addStretch();
    bar->addWidget(makeButton(Imprimir, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir")));
    bar->addWidget(makeButton(SalvarTexto, QStringLiteral("SalvarTexto"), QStringLiteral("Salvar &Texto")));
    bar->addWidget(makeButton(SalvarPdf, QStringLiteral("SalvarPdf"), QStringLiteral("Salvar P&DF")));
    bar->addWidget(makeButton(SalvarPlanilha, QStringLiteral("SalvarPlanilha"), QStringLiteral("Salvar P&lanilha")));
    bar->addWidget(makeButton(Fechar, QStringLiteral("Fechar"), QStringLiteral("&Fechar")));
    // Formats the report does not offer are hidden, not left out, so setComplete() and
    // setPrinting() can treat the buttons alike without null checks.
    SalvarTexto->setVisible(m_filters.text);
    SalvarPdf->setVisible(m_filters.pdf);
    SalvarPlanilha->setVisible(m_filters.spreadsheet);

    view = new PageView(*m_store);
    view->setObjectName(QStringLiteral("view"));
    area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("area"));
    area->setAlignment(Qt::AlignHCenter);
    area->setBackgroundRole(QPalette::Dark);
    // Always shown, so that fitting the page to the width never changes the width available.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area takes ownership of the view, which was created without a parent.
    area->setWidget(view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area);

    connect(Primeira, &QPushButton::clicked, this, [this] { showPage(0); });
    // May ask for an index beyond either end; showPage() clamps it.
    connect(Anterior, &QPushButton::clicked, this, [this] { showPage(view->pageIndex() - 1); });
    connect(Proxima, &QPushButton::clicked, this, [this] { showPage(view->pageIndex() + 1); });
    connect(Ultima, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(Imprimir, &QPushButton::clicked, this, &ReportPreview::ImprimirClick);
    connect(SalvarTexto, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Text); });
    connect(SalvarPdf, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Pdf); });
    connect(SalvarPlanilha, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Spreadsheet); });
    connect(Fechar, &QPushButton::clicked, this, &QDialog::accept);

    // Comes last, since it uses the view, the label and the navigation buttons made above.
    showPage(0);
}

void ReportPreview::showPage(int index)
{
    const int count = pageCount();
    // The inner max keeps the upper bound at 0 for an empty store, as clamp needs bounds in order.
    // With 3 pages, index 5 becomes 2: the label reads 3 of 3, and the forward buttons go off
    // because 3 < 3 is false.
    index = std::clamp(index, 0, std::max(0, count - 1));
    // Compared before the view takes the new index; afterwards the two would be equal.
    const bool moved = index != view->pageIndex();
    view->setPageIndex(index);
    // While pages still come, the count is only so far.
    pagina->setText(QStringLiteral("Página %1 de %2%3")
                        .arg(index + 1)
                        .arg(count)
                        .arg(m_complete ? QString() : QStringLiteral("...")));
    Primeira->setEnabled(index > 0);
    Anterior->setEnabled(index > 0);
    Proxima->setEnabled(index + 1 < count);
    Ultima->setEnabled(index + 1 < count);
    // Only a real change of page scrolls to the top: the refreshes during a run must leave the
    // reader's place alone.
    if (moved)
        area->verticalScrollBar()->setValue(0);
}

void ReportPreview::fit()
{
    // The floor of 100 pixels keeps the scale positive while the window has little or no width.
    view->fitWidth(std::max(100, area->viewport()->width()));
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fit();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fit();
}

void ReportPreview::ImprimirClick()
{
    // During a print this same button reads Cancelar. Its click arrives through the events turned
    // inside printOn(), so it only leaves a flag, which the print sees at its next page or wait.
    if (m_printing) {
        m_stopPrint = true;
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    placement::stackOver(&dialog, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOn(printer);
}

RunResult ReportPreview::printOn(QPrinter& printer)
{
    setPrinting(true);
    RunResult result;
    const PageStore& store = *m_store;
    // Replays the store as if it were a report's layout: the sheet first, then each page in order,
    // with false when the sink wants no more.
    const auto layout = [&store](PageSink& sink) {
        sink.begin(store.sheet());
        for (qsizetype i = 0; i < store.size(); ++i) {
            if (!sink.page(store.page(i)))
                return false;
        }
        return true;
    };
    // Mutable because the pacer keeps its state between calls. Events are turned only when it is
    // due, but the stop flag is looked at on each page.
    const RunProgress progress = [this, pacer = ProgressPacer()](const Page&, int pages) mutable {
        pagina->setText(QStringLiteral("Imprimindo Página: %1").arg(pages));
        if (pacer.due())
            QCoreApplication::processEvents();
        return !m_stopPrint;
    };
    const RunWaiting waiting = [this] {
        QCoreApplication::processEvents();
        return !m_stopPrint;
    };
    try {
        result = printPages(printer, layout, progress, waiting);
    } catch (const std::exception& e) {
        // The window leaves its printing state before the message, or its buttons would stay
        // disabled and closing it would remain blocked.
        setPrinting(false);
        showPage(view->pageIndex());
        dialogs::showMessage(QString::fromUtf8(e.what()));
        return {0, false};
    }
    setPrinting(false);
    // Has to follow setPrinting(), which enables all navigation buttons alike: this turns off
    // those that do not apply at the current page and puts the page label back.
    showPage(view->pageIndex());
    // Written after showPage(), which would otherwise overwrite it.
    if (!result.completed)
        pagina->setText(QStringLiteral("Impressão cancelada: nada foi impresso."));
    return result;
}

void ReportPreview::setPrinting(bool printing)
{
    m_printing = printing;
    // Cleared at both ends of a print, so an old request to stop cannot cancel the next one.
    m_stopPrint = false;
    Imprimir->setText(printing ? QStringLiteral("&Cancelar") : QStringLiteral("&Imprimir"));
    // Imprimir is left out because it serves as the cancel button meanwhile.
    for (QPushButton* b : {Primeira, Anterior, Proxima, Ultima, SalvarTexto, SalvarPdf, SalvarPlanilha, Fechar})
        b->setEnabled(!printing);
}

void ReportPreview::closeEvent(QCloseEvent* event)
{
    // printOn() is still running below this event and uses the window, so closing only asks it to
    // stop. The window stays open, and the user closes it again afterwards.
    if (m_printing) {
        m_stopPrint = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ReportPreview::reject()
{
    // Escape reaches a dialog through reject() and not through closeEvent(), so the same guard is
    // needed here.
    if (m_printing) {
        m_stopPrint = true;
        return;
    }
    QDialog::reject();
}

void ReportPreview::exportClick(ExportFormat format)
{
    QString filter;
    switch (format) {
    case ExportFormat::Text:
        filter = QStringLiteral("Texto (*.txt)");
        break;
    case ExportFormat::Pdf:
        filter = QStringLiteral("PDF (*.pdf)");
        break;
    case ExportFormat::Spreadsheet:
        filter = QStringLiteral("Planilha (*.xlsx)");
        break;
    }
    const QString path = placement::chooseSaveFile(this, windowTitle(), filter);
    if (path.isEmpty())
        return;
    // Failures become a message here, since Qt does not support exceptions leaving a slot.
    try {
        exportStore(*m_store, m_filters, format, path);
    } catch (const std::exception& e) {
        dialogs::showMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace report
