#include "frame/TextPrinting.h"

#include "frame/Generic.h"
#include "frame/SpoolPages.h"
#include "platform/Dialogs.h"
#include "platform/RawPrinter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QStringDecoder>

#include <memory>
#include <stdexcept>

namespace {

constexpr int PenWidth = 3;
constexpr int LineGap = 6;

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

QString decodeSpoolText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeAnsiSpoolText(bytes);
}

QString decodeAnsiSpoolText(const QByteArray& bytes)
{
    QStringDecoder ansi("windows-1252");
    if (!ansi.isValid())
        return QString::fromLatin1(bytes);
    return ansi.decode(bytes);
}

QStringList splitSpoolLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QList<QStringList> layoutTextPages(const QStringList& lines, const QString& marker)
{
    QList<QStringList> pages(1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == marker) {
            if (i > 0)
                pages.append(QStringList());
            continue;
        }
        pages.last().append(lines[i]);
    }
    return pages;
}

int textPrintPointSize(bool condensed)
{
    return condensed ? 7 : 10;
}

TextPaintInfo paintTextPages(QPagedPaintDevice& device, const TextPageSource& pages, int pointSize)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw failure(QStringLiteral("Não foi possível iniciar a impressão."));

    QFont font(QStringLiteral("Courier New"), pointSize);
    // Where Courier New is missing, another fixed-pitch face keeps the report's columns.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    painter.setFont(font);
    QPen pen = painter.pen();
    pen.setWidth(PenWidth);
    painter.setPen(pen);

    const QFontMetrics metrics(painter.font(), &device);
    const int step = metrics.height() + LineGap;
    TextPaintInfo info {painter.font().pointSize(), painter.pen().width(), step, 0};

    for (int p = 0; p < pages.count; ++p) {
        // Read before the sheet is begun, so that a page that cannot be read adds no blank one; when
        // it throws, the painter's destructor ends the job with the pages drawn so far.
        const QStringList lines = pages.lines(p);
        if (p > 0 && !device.newPage()) {
            painter.end();
            throw failure(QStringLiteral("Falha ao iniciar a página %1 da impressão.").arg(p + 1));
        }
        int y = 0;
        for (const QString& line : lines) {
            // Lines are placed by their top, as the printer's text output places them.
            painter.drawText(QPoint(0, y + metrics.ascent()), line);
            y += step;
        }
        ++info.pageCount;
    }
    if (!painter.end())
        throw failure(QStringLiteral("Falha ao concluir a impressão."));
    return info;
}

std::optional<TextPaintInfo>
printTextFileWith(const QString& path, const QString& title, const TextPrintSettings& settings, QPrinter* printer)
{
    if (settings.printerMode == QStringLiteral("1")) {
        rawprinter::copyToRoute(path, settings.printerRoute);
        dialogs::showMessage(QStringLiteral("Fim de impressão."));
        return std::nullopt;
    }

    // Find the pages first: a file that cannot be read must leave no print job behind. Then one page
    // at a time is read, so that a long report costs a page of memory, not the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("Não foi possível abrir o arquivo %1 para impressão: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    SpoolPages spool;
    if (!spool.open(file, settings.pageBreakMarker, SpoolPages::FinalMarker::OpensEmptyPage))
        throw failure(
            QStringLiteral("Falha ao ler o arquivo %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.close();
    const auto pageLines = [&](int index) {
        std::optional<QStringList> lines = spool.lines(index);
        if (!lines)
            throw failure(QStringLiteral("Impressão interrompida: não foi possível ler a página %1 do arquivo %2, que "
                                         "foi alterado ou removido durante a impressão.")
                              .arg(index + 1)
                              .arg(QDir::toNativeSeparators(path)));
        return *std::move(lines);
    };

    std::unique_ptr<QPrinter> defaultPrinter;
    if (!printer) {
        defaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = defaultPrinter.get();
    }
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(title);
    return paintTextPages(*printer, {spool.count(), pageLines}, textPrintPointSize(settings.condensedPrint));
}

TextPrintSettings sessionTextPrintSettings()
{
    const SessionState& s = session();
    return {s.PrinterMode, s.PrinterRoute, s.PageBreakMarker, s.CondensedPrint};
}

void PrintTextFile(const QString& path, const QString& title)
{
    printTextFileWith(path, title, sessionTextPrintSettings(), nullptr);
}
