#include "frame/TextReportWriter.h"

#include "frame/Generic.h"
#include "frame/TextPrinting.h"
#include "frame/c_visual.h"
#include "platform/QueryReadAhead.h"
#include "platform/Windows1252.h"

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

const QString Indent(10, QLatin1Char(' '));
const QString Producer = QStringLiteral("VALMORA SOFTWARE");

std::runtime_error writeFailure(const QString& path, const QString& reason)
{
    return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo do relatório %1: %2")
                                  .arg(QDir::toNativeSeparators(path), reason)
                                  .toStdString());
}

} // namespace

TextReportParams sessionTextReportParams(bool condensed)
{
    const SessionState& s = session();
    TextReportParams p;
    p.exeDir = s.ExeDir;
    p.currentUser = s.CurrentUser;
    p.companyName = s.CompanyName;
    p.printerCodes = condensed ? s.PrinterCondensedCodes.text() : s.PrinterNormalCodes.text();
    p.pageLength = s.PageLength;
    p.pageBreakMarker = s.PageBreakMarker;
    p.printerMode = s.PrinterMode;
    p.today = QDate::currentDate();
    return p;
}

QString spoolFilePath(const QString& exeDir, const QString& user, const QString& extension)
{
    return QDir(exeDir).filePath(QStringLiteral("CTB_") + user + extension);
}

QStringList textReportHeader(const TextReportParams& params, const TextReportLayout& layout, int page)
{
    const bool indented = layout.style == TextHeaderStyle::Indented;
    const QString lead = indented ? Indent : QString();
    const QString company = PadRightCut(params.companyName, 40);
    const QString date = params.today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString number = QString::number(page).rightJustified(4, QLatin1Char('0'));
    return {
        params.printerCodes,
        lead + company + QString(indented ? 14 : 24, QLatin1Char(' ')) + Producer,
        lead + QStringLiteral("CONTABILIDADE") + QString(indented ? 47 : 57, QLatin1Char(' ')) + date,
        PadRightCut(lead + layout.title, 72) + QStringLiteral("Pag ") + number,
        lead + layout.columnTitles,
        lead + QString(indented ? 70 : 80, QLatin1Char('-')),
    };
}

TextReportWriter::TextReportWriter(TextReportParams params, TextReportLayout layout)
    : m_params(std::move(params))
    , m_layout(std::move(layout))
    , m_path(spoolFilePath(m_params.exeDir, m_params.currentUser, m_layout.extension))
{
}

TextReportWriter::~TextReportWriter() = default;

void TextReportWriter::writeRaw(const QString& line)
{
    // Composed, and "?" for what the code page lacks, rather than the converter's silent 0x1A.
    const QByteArray bytes = encoding::EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
    if (m_file->write(bytes) != bytes.size())
        throw writeFailure(m_path, m_file->errorString());
}

void TextReportWriter::writeHeader()
{
    const QStringList lines = m_layout.header ? m_layout.header(m_page) : textReportHeader(m_params, m_layout, m_page);
    for (const QString& line : lines)
        writeRaw(line);
    m_counter = m_layout.linesBeforeDetail;
    if (pageStarted)
        pageStarted(m_page);
}

void TextReportWriter::begin(int firstPage)
{
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw writeFailure(m_path, m_file->errorString());
    m_page = firstPage;
    writeHeader();
}

void TextReportWriter::newPage()
{
    ++m_page;
    writeRaw(m_params.pageBreakMarker);
    writeHeader();
}

void TextReportWriter::writeLine(const QString& line, int countsAs)
{
    if (m_layout.pageBreaks == TextReportLayout::PageBreaks::Writer && pageIsFull())
        newPage();
    writeRaw(line);
    m_counter += countsAs;
}

void TextReportWriter::finish()
{
    if (m_params.printerMode == QStringLiteral("1"))
        writeRaw(m_params.pageBreakMarker);
    if (!commitFile())
        throw writeFailure(m_path, m_file->errorString());
    m_file.reset();
}

bool TextReportWriter::commitFile()
{
    const std::function<void()> waiting = ReadAheadWaiting::whileWaiting;
    if (!waiting)
        return m_file->commit();
    // The commit forces the file to disk, which for a long book takes a while: it runs on a thread
    // of its own while the run's windows answer. A stop asked for meanwhile still waits for it, and
    // then takes away the file it put in place.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool committed = false;
    std::thread committing([&] {
        const bool result = m_file->commit();
        const std::lock_guard lock(mutex);
        committed = result;
        done = true;
        changed.notify_all();
    });
    const auto ended = [&] {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(30), [&] { return done; });
    };
    try {
        do
            waiting();
        while (!ended());
    } catch (...) {
        committing.join();
        if (committed)
            QFile::remove(m_path);
        throw;
    }
    committing.join();
    return committed;
}

QString writeTextReport(const TextReportParams& params,
                        const TextReportLayout& layout,
                        const QStringList& lines,
                        const std::function<void(int page)>& pageStarted)
{
    TextReportWriter writer(params, layout);
    writer.pageStarted = pageStarted;
    writer.begin();
    for (const QString& line : lines)
        writer.writeLine(line);
    writer.finish();
    return writer.path();
}

void showTextReportFile(const QString& path, const QString& caption)
{
    showTextReport(path, caption);
}

void printTextReportFile(const QString& path, const QString& caption)
{
    PrintTextFile(path, caption);
}
