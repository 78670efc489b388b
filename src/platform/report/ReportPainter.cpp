/*
 * Draws laid-out pages on a Qt paged device, on the caller's thread or on one of its own.
 * DevicePainter holds the QPainter from begin() through one paint() per page to finish() or
 * abandon(), and PrinterPainter changes the start and the abandoning for a real print job.
 * BackgroundPainter drives such a painter from its own thread, passing pages through a queue;
 * m_mutex guards the queue and flags, and one condition variable carries every signal in both
 * directions. The destructors abandon whatever is still open, so a run must call finish() to keep
 * its output.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/PageStore.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace report {

namespace {

QRectF scaled(const QRectF& r, double scale)
{
    return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

} // namespace

// Element rectangles are positions on the sheet: no band offset is added here, only the scale.
void paintPage(QPainter& painter, const Page& page, double scale)
{
    painter.save();
    // Fonts are sized in points of the report's 96 units per inch, whatever the device's resolution.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    for (const PlacedBand& band : page.bands) {
        for (const PlacedElement& e : band.elements) {
            const QRectF r = scaled(e.rect, scale);
            QPen pen(Qt::black);
            // A width of 0 gives Qt's cosmetic pen, one device pixel wide at any scale.
            pen.setWidthF(e.penWidth * scale);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            switch (e.kind) {
            case ElementKind::Text: {
                if (e.text.isEmpty())
                    break;
                QFont font(e.family);
                // Qt multiplies point sizes by the device's resolution, so that is divided out: 10
                // points at 1200 dpi and scale 12.5 stay 10, while a 96 dpi screen at scale 1.5
                // gets 15.
                font.setPointSizeF(e.pointSize * 96.0 * scale / deviceDpi);
                font.setBold(e.bold);
                font.setItalic(e.italic);
                painter.setFont(font);
                painter.drawText(r, int(e.alignment), e.text);
                break;
            }
            case ElementKind::Line:
                // The rectangle's diagonal is the line: zero height makes it horizontal, zero
                // width vertical.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ElementKind::Frame:
                painter.drawRect(r);
                break;
            case ElementKind::Picture:
                // The picture is stretched to its rectangle, whatever its own proportions.
                if (!e.picture.isNull())
                    painter.drawImage(r, e.picture);
                break;
            }
        }
    }
    painter.restore();
}

void preparePagedDevice(QPagedPaintDevice& device, const PageModel& model)
{
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             model.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
}

DevicePainter::DevicePainter(QPagedPaintDevice& device)
    : m_device(device)
{
}

DevicePainter::~DevicePainter()
{
    // Inside a destructor this reaches only DevicePainter's own abandon(), so a derived class with
    // another way to abandon must call it in its own destructor.
    abandon();
}

void DevicePainter::begin(const PageModel& sheet)
{
    // The sheet comes before the painter's begin, which opens the first page.
    preparePagedDevice(m_device, sheet);
    if (!m_painter.begin(&m_device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    // At 1200 dpi this is 12.5 device pixels per report unit.
    m_scale = m_device.logicalDpiX() / 96.0;
}

bool DevicePainter::page(Page&& page)
{
    paint(page);
    return true;
}

void DevicePainter::paint(const Page& page)
{
    // begin() has already opened the first page, so a new one is asked for only from the second
    // on; asking after painting instead would leave a blank sheet at the end.
    if (m_pages > 0 && !m_device.newPage()) {
        abandon();
        throw std::runtime_error(
            QStringLiteral("Falha ao iniciar a página %1 do relatório.").arg(m_pages + 1).toStdString());
    }
    paintPage(m_painter, page, m_scale);
    ++m_pages;
}

void DevicePainter::finish()
{
    // An inactive painter is passed over, so calling this again does nothing.
    if (m_painter.isActive() && !m_painter.end())
        throw std::runtime_error("Falha ao concluir a impressão do relatório.");
}

void DevicePainter::abandon()
{
    if (m_painter.isActive())
        m_painter.end();
}

PrinterPainter::PrinterPainter(QPrinter& printer)
    : DevicePainter(printer)
    , m_printer(printer)
{
}

PrinterPainter::~PrinterPainter()
{
    // Must happen here: the base destructor would merely end the painter, and that submits the
    // job.
    abandon();
}

void PrinterPainter::abandon()
{
    // A print already finished is not active any more and must not be aborted.
    if (!m_painter.isActive())
        return;
    // Aborted first: the painter's end then closes a job the engine has dropped, where ending it
    // alone would submit the pages painted so far.
    m_printer.abort();
    m_painter.end();
}

void PrinterPainter::begin(const PageModel& sheet)
{
    // Puts the origin at the paper's corner instead of the printable area's, as the report's
    // positions include its margins. Both settings precede the base begin(), which opens the job.
    m_printer.setFullPage(true);
    m_printer.setDocName(sheet.title);
    DevicePainter::begin(sheet);
}

BackgroundPainter::BackgroundPainter(std::unique_ptr<DevicePainter> painter)
    : m_painter(std::move(painter))
{
}

BackgroundPainter::~BackgroundPainter()
{
    stop(false);
}

void BackgroundPainter::begin(const PageModel& sheet)
{
    // The sheet is captured by copy, so the thread does not depend on the caller's object.
    m_thread = std::thread([this, sheet] {
        try {
            m_painter->begin(sheet);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_keep = false;
        }
        {
            // Set after a failure too, or begin() would wait forever; paintPages() then finds
            // m_keep false and goes straight to abandoning.
            const std::lock_guard lock(m_mutex);
            m_begun = true;
        }
        m_changed.notify_all();
        paintPages();
    });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_begun; });
    if (!m_failure)
        return;
    // stop() takes the same mutex and joins a thread that needs it, so the lock cannot be held
    // across it.
    lock.unlock();
    stop(false);
    lock.lock();
    rethrowFailure();
}

void BackgroundPainter::paintPages()
{
    Page next;
    bool painted = false;
    for (;;) {
        bool refill = false;
        {
            std::unique_lock lock(m_mutex);
            // The page painted in the previous round is given back here, sharing this round's
            // lock.
            if (painted)
                m_painted.push_back(std::move(next));
            m_changed.wait(lock, [this] { return !m_pages.empty() || m_ending || !m_keep; });
            // When ending, the loop leaves only once the queue is empty; when not keeping, at
            // once.
            if (!m_keep || m_pages.empty())
                break;
            next = std::move(m_pages.front());
            m_pages.pop_front();
            // Equality wakes the layout once on the way down: from 8 waiting, the counts 7, 6 and
            // 5 pass silently and 4 notifies.
            refill = m_pages.size() == Refill;
        }
        painted = false;
        if (refill)
            m_changed.notify_all();
        try {
            m_painter->paint(next);
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_keep = false;
                m_pages.clear();
            }
            m_changed.notify_all();
            break;
        }
        painted = true;
    }
    bool keep = false;
    {
        // Read again because an abandon may have come after the last page. The device is then
        // closed without the lock, so that finish() can go on calling whileWaiting.
        const std::lock_guard lock(m_mutex);
        keep = m_keep;
    }
    try {
        if (keep)
            m_painter->finish();
        else
            m_painter->abandon();
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        // The first failure is the one reported; a later one from closing does not replace it.
        if (!m_failure)
            m_failure = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

bool BackgroundPainter::page(Page&& page)
{
    std::deque<Page> painted; // let go here, after the lock
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pages.size() < Waiting || m_failure || !m_keep; });
        painted.swap(m_painted);
        // Comes before the state check, so that a painting failure is thrown as itself and not as
        // the logic_error below.
        rethrowFailure();
        if (!m_thread.joinable() || !m_keep)
            throw std::logic_error("pages sent to a painter that is not painting");
        m_pages.push_back(std::move(page));
    }
    m_changed.notify_all();
    return true;
}

bool BackgroundPainter::finish(const RunWaiting& whileWaiting)
{
    if (whileWaiting && m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        // Told before the wait: otherwise the painting thread would keep waiting for pages and
        // m_done would never come.
        m_ending = true;
        lock.unlock();
        m_changed.notify_all();
        lock.lock();
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(30), [this] { return m_done; })) {
            // The callback turns events and may take long, so it runs without the lock.
            lock.unlock();
            // A stop asked for while the last pages are painted is a stop all the same.
            if (!whileWaiting()) {
                abandon();
                return false;
            }
            lock.lock();
        }
    }
    stop(true);
    const std::lock_guard lock(m_mutex);
    rethrowFailure();
    return true;
}

void BackgroundPainter::abandon()
{
    stop(false);
    const std::lock_guard lock(m_mutex);
    // The run is dropped, so its failure no longer matters and must not surface later.
    m_failure = nullptr;
}

void BackgroundPainter::stop(bool keep)
{
    // Never started or already joined: this makes a repeated stop, such as the destructor's after
    // finish(), harmless.
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        if (!keep) {
            m_keep = false;
            m_pages.clear();
        }
    }
    m_changed.notify_all();
    // A page being painted is completed first, even when the rest are dropped.
    m_thread.join();
}

void BackgroundPainter::rethrowFailure()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

} // namespace report
