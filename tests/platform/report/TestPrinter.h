/*
 * Lets a QPrinter run a whole job with no print queue, because one object serves as both its paint
 * engine and its print engine. begin() opens a job at page one, newPage() advances it, and end()
 * adds its pages to the submitted totals only if the state is still Active. A failed begin or an
 * abort changes that state, which is how end() knows to leave the job out. The counters add up
 * over successive jobs, while the state and page number belong to the current one.
 */
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

#include <atomic>
#include <functional>

namespace testsupport {

// A printer engine of the tests' own: it prints nothing and counts what the program asks of it, so
// that a job can be read back on any machine, with or without a print queue. A job is submitted when
// it is ended without having been aborted, as a queue's engine submits it.
class CountingPrintEngine : public QPaintEngine, public QPrintEngine
{
public:
    CountingPrintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    std::atomic<int> begins = 0;
    std::atomic<int> newPages = 0;
    std::atomic<int> ends = 0;
    std::atomic<int> aborts = 0;
    std::atomic<int> submitted = 0;
    std::atomic<int> submittedPages = 0;
    // A begin that fails, and the page whose newPage() fails (0: none).
    bool failBegin = false;
    // Counted from 1. begin() opens page one itself, so within a job 2 is the lowest value that
    // makes a newPage() call fail.
    int failPage = 0;

    // QPaintEngine
    bool begin(QPaintDevice*) override
    {
        ++begins;
        if (failBegin) {
            m_state = QPrinter::Error;
            return false;
        }
        m_state = QPrinter::Active;
        // The first page needs no newPage() call: a job of three pages ends with newPages at 2 and
        // submittedPages at 3.
        m_pages = 1;
        return true;
    }
    bool end() override
    {
        ++ends;
        // An Aborted or Error state skips the totals. The state then turns Idle, so a second end()
        // raises ends but submits nothing twice.
        if (m_state == QPrinter::Active) {
            ++submitted;
            submittedPages += m_pages;
        }
        m_state = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawTextItem(const QPointF&, const QTextItem&) override { }
    void drawPath(const QPainterPath&) override { }
    void drawLines(const QLineF*, int) override { }
    void drawRects(const QRectF*, int) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    Type type() const override { return QPaintEngine::User; }

    // QPrintEngine
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override
    {
        // Other keys are dropped, so a resolution set on the printer still reads back as 300.
        if (key == PPK_QPageLayout)
            m_layout = value.value<QPageLayout>();
        else if (key == PPK_DocumentName)
            m_docName = value.toString();
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(m_layout);
        case PPK_PrinterName:
            return QStringLiteral("Impressora de teste"); // no queue of the system's
        case PPK_DocumentName:
            return m_docName;
        case PPK_Resolution:
            return Resolution;
        case PPK_FullPage:
            return true;
        default:
            return {};
        }
    }
    bool newPage() override
    {
        ++newPages;
        // The failed call is counted in newPages, but the page number and the Active state stay.
        // With failPage 3, the second call fails, and an end() without abort() still submits two
        // pages.
        if (failPage > 0 && m_pages + 1 == failPage)
            return false;
        ++m_pages;
        return true;
    }
    bool abort() override
    {
        ++aborts;
        m_state = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // Follows the layout last set, margins included in the size: A4 portrait gives roughly
        // 2480 by 3508 pixels at 300 dpi, and landscape swaps them.
        const QRect full = m_layout.fullRectPixels(Resolution);
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return full.width();
        case QPaintDevice::PdmHeight:
            return full.height();
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return Resolution;
        case QPaintDevice::PdmWidthMM:
            return qRound(m_layout.fullRect(QPageLayout::Millimeter).width());
        case QPaintDevice::PdmHeightMM:
            return qRound(m_layout.fullRect(QPageLayout::Millimeter).height());
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    static constexpr int Resolution = 300;
    QPageLayout m_layout {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QString m_docName;
    QPrinter::PrinterState m_state = QPrinter::Idle;
    int m_pages = 0;
};

// A printer whose jobs go to a CountingPrintEngine.
class CountingPrinter : public QPrinter
{
public:
    // QPrinter does not take ownership of engines set this way, so the engine is a member and
    // lives as long as the printer.
    CountingPrinter() { setEngines(&engine, &engine); }
    CountingPrintEngine engine;
};

} // namespace testsupport
