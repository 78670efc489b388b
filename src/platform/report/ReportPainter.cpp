#include "platform/report/ReportPainter.h"

#include "platform/report/PageStore.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace report {

namespace {

QRectF scaled(const QRectF& r, double scale)
{
    return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double scale)
{
    painter.save();
    // Fonts are sized in points of the report's 96 units per inch, whatever the device's resolution.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    for (const PlacedBand& band : page.bands) {
        for (const PlacedElement& e : band.elements) {
            const QRectF r = scaled(e.rect, scale);
            QPen pen(Qt::black);
            pen.setWidthF(e.penWidth * scale);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            switch (e.kind) {
            case ElementKind::Text: {
                if (e.text.isEmpty())
                    break;
                QFont font(e.family);
                font.setPointSizeF(e.pointSize * 96.0 * scale / deviceDpi);
                font.setBold(e.bold);
                font.setItalic(e.italic);
                painter.setFont(font);
                painter.drawText(r, int(e.alignment), e.text);
                break;
            }
            case ElementKind::Line:
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ElementKind::Frame:
                painter.drawRect(r);
                break;
            case ElementKind::Picture:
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
    abandon();
}

void DevicePainter::begin(const PageModel& sheet)
{
    preparePagedDevice(m_device, sheet);
    if (!m_painter.begin(&m_device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    m_scale = m_device.logicalDpiX() / 96.0;
}

bool DevicePainter::page(Page&& page)
{
    paint(page);
    return true;
}

void DevicePainter::paint(const Page& page)
{
    if (m_pages > 0 && !m_device.newPage()) {
        m_painter.end();
        throw std::runtime_error(
            QStringLiteral("Falha ao iniciar a página %1 do relatório.").arg(m_pages + 1).toStdString());
    }
    paintPage(m_painter, page, m_scale);
    ++m_pages;
}

void DevicePainter::finish()
{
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

void PrinterPainter::begin(const PageModel& sheet)
{
    m_printer.setFullPage(true);
    m_printer.setDocName(sheet.title);
    DevicePainter::begin(sheet);
}

void printStore(const PageStore& store, QPrinter& printer)
{
    PrinterPainter painter(printer);
    painter.begin(store.sheet());
    for (qsizetype i = 0; i < store.size(); ++i)
        painter.paint(store.page(i));
    painter.finish();
}

} // namespace report
