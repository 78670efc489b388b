#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QPainter>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Painting of a laid-out report, one page at a time.
namespace report {

// Called while a run waits (for its data, for its last pages to be painted): turns the windows'
// events and says whether the run goes on; false stops it.
using RunWaiting = std::function<bool()>;

class PageStore;

// Paints one page with the sheet's top left corner at the painter's origin; scale is device pixels
// per report unit.
void paintPage(QPainter& painter, const Page& page, double scale);

// Gives the device the model's sheet: A4 in its orientation, with no margins of its own (the
// model's positions already hold the report's margins).
void preparePagedDevice(QPagedPaintDevice& device, const PageModel& model);

// Paints pages on a prepared paged device as they come, one sheet each, and lets each go.
class DevicePainter : public PageSink
{
public:
    explicit DevicePainter(QPagedPaintDevice& device);
    ~DevicePainter() override;
    // Gives the device the sheet and begins painting; throws std::runtime_error when it cannot.
    void begin(const PageModel& sheet) override;
    bool page(Page&& page) override;
    void paint(const Page& page);
    // Ends painting; throws std::runtime_error when the device fails.
    void finish();
    // Ends painting of a run that will not be kept, without a failure of its own.
    virtual void abandon();
    int pages() const { return m_pages; }

protected:
    QPainter m_painter;

private:
    QPagedPaintDevice& m_device;
    double m_scale = 1;
    int m_pages = 0;
};

// Prints pages as they come on the printer under the report's title. A run that will not be kept
// is aborted (QPrinter::abort), so that the printer drops its job instead of submitting it.
class PrinterPainter : public DevicePainter
{
public:
    explicit PrinterPainter(QPrinter& printer);
    ~PrinterPainter() override;
    void begin(const PageModel& sheet) override;
    void abandon() override;

private:
    QPrinter& m_printer;
};

// Paints pages on a thread of its own while the run lays out the next ones: painting a page and
// writing it out is most of a printed book's time, and laying it out the rest, so the two overlap.
// Qt paints on printers and PDF writers from any one thread at a time; the device is used only by
// the painting thread from begin() to finish() or abandon(). A few pages wait at most, so a book of
// any length still takes the memory of a few pages; a run that lays out faster than it paints waits
// for a free place, never longer than one page's painting. A failure of the painting thread is
// thrown on the run's thread by the next page(), finish() or begin().
class BackgroundPainter : public PageSink
{
public:
    explicit BackgroundPainter(std::unique_ptr<DevicePainter> painter);
    ~BackgroundPainter() override;
    BackgroundPainter(const BackgroundPainter&) = delete;
    BackgroundPainter& operator=(const BackgroundPainter&) = delete;

    // Starts the painting thread, which gives the device the sheet and begins painting; waits for
    // that to succeed and throws what the painter threw when it did not.
    void begin(const PageModel& sheet) override;
    bool page(Page&& page) override;
    // Waits until every page is painted, then ends painting; throws the first failure. The wait
    // calls whileWaiting every few hundredths of a second, so that the windows answer while the
    // last pages are painted and the document is closed; when it says to stop, the run is
    // abandoned and finish returns false.
    bool finish(const RunWaiting& whileWaiting = {});
    // Drops the pages still waiting and ends painting of a run that will not be kept.
    void abandon();

private:
    void paintPages();
    void stop(bool keep);
    // Throws the painting thread's failure, once; called with the lock held.
    void rethrowFailure();

    // At most this many pages wait to be painted. The layout, held when they are all there, is woken
    // once only a few are left, not each time one is taken: waking it costs the painting thread.
    static constexpr std::size_t Waiting = 8;
    static constexpr std::size_t Refill = 4;
    std::unique_ptr<DevicePainter> m_painter;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Page> m_pages;
    // Pages painted, given back to be let go on the thread that made them: freeing them here would
    // cost the painting thread its allocator's locks.
    std::deque<Page> m_painted;
    bool m_begun = false;  // the painting thread has begun painting, or failed to
    bool m_ending = false; // no more pages come
    bool m_keep = true;    // false: drop what waits and abandon
    bool m_done = false;   // the painting thread has finished or abandoned the device
    std::exception_ptr m_failure;
};

} // namespace report
