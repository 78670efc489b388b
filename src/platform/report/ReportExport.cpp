/*
 * Turns laid-out report pages into text, PDF or spreadsheet files. A PageWalk hides whether the
 * pages sit in a PageModel or come one by one from a PageStore, so text and spreadsheet output
 * each have a single implementation. Both go through the book twice, first to measure it and then
 * to write it, so a walk must be repeatable. PDF pages are handed to a background painter as they
 * come, in the order begin, pages, finish. Each file is built in a ReplacingFile, and its commit
 * or place is the last step of a successful export.
 */
#include "platform/report/ReportExport.h"

#include "platform/Windows1252.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

namespace report {

namespace {

// Page units per character column of the text output: a left edge 60 units from the origin falls
// in column 10.
constexpr double CharUnits = 6;
// Largest distance, in page units, at which two left edges still count as one spreadsheet column.
constexpr double ColumnTolerance = 3;

using TextRow = QList<const PlacedElement*>;
using PageVisitor = std::function<void(const Page&)>;
// Visits a book's pages in order, wherever they are held.
using PageWalk = std::function<void(const PageVisitor&)>;

// The walk holds a reference to the model, so it must not outlive it.
PageWalk walkOf(const PageModel& model)
{
    return [&model](const PageVisitor& visit) {
        for (const Page& page : model.pages)
            visit(page);
    };
}

// Holds the store by reference. A page may live just for the length of its visit, so a visitor
// must not keep pointers into it.
PageWalk walkOf(const PageStore& store)
{
    return [&store](const PageVisitor& visit) {
        for (qsizetype i = 0; i < store.size(); ++i)
            visit(store.page(i));
    };
}

// The page's non-empty texts in lines, top to bottom, each line left to right.
QList<TextRow> textRows(const Page& page)
{
    // The rows point into the page instead of copying it, so they are valid no longer than the
    // page itself.
    QList<const PlacedElement*> texts;
    for (const PlacedBand& band : page.bands) {
        for (const PlacedElement& e : band.elements) {
            if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
                texts.append(&e);
        }
    }
    // A stable sort keeps texts of equal centre in band order, so the result does not vary between
    // runs.
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedElement* a, const PlacedElement* b) {
        return a->rect.center().y() < b->rect.center().y();
    });
    QList<TextRow> rows;
    double rowCentre = 0;
    double rowHalf = 0;
    for (const PlacedElement* e : texts) {
        const double centre = e->rect.center().y();
        const double half = e->rect.height() / 2;
        // A text joins the row when its centre is within the smaller half height of the row's
        // first text, which stays the reference so that a row cannot drift downwards. With heights
        // of 10, centres 100 and 104 share a row (4 <= 5), but 106 starts a new one (6 > 5),
        // though it is 2 away from 104.
        if (!rows.isEmpty() && std::abs(centre - rowCentre) <= std::min(half, rowHalf)) {
            rows.last().append(e);
            continue;
        }
        rows.append(TextRow {e});
        rowCentre = centre;
        rowHalf = half;
    }
    // Until here each row is in order of vertical centre; lineOf and the cell grouping of the
    // spreadsheet need it from left to right.
    for (TextRow& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const PlacedElement* a, const PlacedElement* b) {
            return a->rect.left() < b->rect.left();
        });
    }
    return rows;
}

QString flat(const QString& text)
{
    // A line break inside a text would split its output line, so it becomes a blank.
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

// Finds the left edge that becomes column 0 of the text output. A book without texts gives the
// sheet width, which then positions nothing.
double leftmostText(const PageWalk& walk, double sheetWidth)
{
    double left = sheetWidth;
    walk([&left](const Page& page) {
        for (const PlacedBand& band : page.bands) {
            for (const PlacedElement& e : band.elements) {
                if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
                    left = std::min(left, e.rect.left());
            }
        }
    });
    return left;
}

// Places each text by its alignment and pads with blanks up to it. The row must be sorted left to
// right, because the line can only grow at its end.
QString lineOf(const TextRow& row, double origin)
{
    QString line;
    for (const PlacedElement* e : row) {
        const QString text = flat(e->text);
        const QRectF r = e->rect.translated(-origin, 0);
        qsizetype column;
        // A right-aligned text is anchored at its right edge, so figures of different lengths end
        // in the same column: a right edge at 120 gives column 20, and a text of 5 characters
        // starts at 15.
        if (e->alignment & Qt::AlignRight)
            column = qRound(r.right() / CharUnits) - text.size();
        else if (e->alignment & Qt::AlignHCenter)
            column = qRound(r.center().x() / CharUnits) - text.size() / 2;
        else
            column = qRound(r.left() / CharUnits);
        // Keeps one blank after the previous text even when the position asks for less: after 12
        // characters the next text starts at 13 at the earliest, though its own column be 10. It
        // also lifts a negative column to 0, so the padding count below cannot go negative.
        const qsizetype earliest = line.isEmpty() ? 0 : line.size() + 1;
        column = std::max(column, earliest);
        line += QString(column - line.size(), QLatin1Char(' '));
        line += text;
    }
    return line;
}

// The distinct left edges of the report's texts, close ones merged: the spreadsheet's columns.
QList<double> columnEdges(const PageWalk& walk)
{
    // Distinct edges only: the merge below gives the same columns, and a long book holds few.
    std::set<double> lefts;
    walk([&lefts](const Page& page) {
        for (const PlacedBand& band : page.bands) {
            for (const PlacedElement& e : band.elements) {
                if (e.kind == ElementKind::Text)
                    lefts.insert(e.rect.left());
            }
        }
    });
    QList<double> edges;
    // The set yields the edges in ascending order, and each is measured against the last edge
    // kept, not the last one seen. Edges 10, 12 and 14 give 10 and 14: 12 is 2 from 10 and merges,
    // 14 is 4 from it and stays.
    for (double x : lefts) {
        if (edges.isEmpty() || x - edges.last() > ColumnTolerance)
            edges.append(x);
    }
    return edges;
}

// Picks the last edge that is not beyond left plus the tolerance. With edges 10, 50 and 90, a text
// at 52 searches for 55, stops at 90 (index 2) and gets column 1. The lower bound of 0 covers a
// text left of the first edge and an empty list.
int columnOf(const QList<double>& edges, double left)
{
    const auto it = std::upper_bound(edges.cbegin(), edges.cend(), left + ColumnTolerance);
    return std::max(0, int(it - edges.cbegin()) - 1);
}

} // namespace

namespace {

// The lines of textLines, one at a time.
void forEachTextLine(const PageWalk& walk, double sheetWidth, const std::function<void(const QString&)>& line)
{
    // Measured over the whole book before the first line goes out, so that columns line up from
    // page to page.
    const double origin = leftmostText(walk, sheetWidth);
    bool first = true;
    walk([&](const Page& page) {
        // The separator goes before each page but the first, so none follows the last page. A page
        // without texts still gets its separator.
        if (!first)
            line(QString(QChar(12)));
        first = false;
        const QList<TextRow> rows = textRows(page);
        for (const TextRow& row : rows)
            line(lineOf(row, origin));
    });
}

void writeTextOf(const PageWalk& walk, double sheetWidth, const QString& path, const DeviceWrapper& wrapper)
{
    workfile::ReplacingFile file(path, wrapper);
    QByteArray block;
    // Checking right after the write makes a failure end the export here instead of going on
    // through the remaining pages.
    const auto put = [&file, &block] {
        file.device().write(block);
        file.check();
        block.resize(0);
    };
    forEachTextLine(walk, sheetWidth, [&](const QString& line) {
        block += encoding::EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
        // The size is tested after a whole line is added, so a block may pass 64 KiB by part of a
        // line, and no line is split between blocks.
        if (block.size() >= 64 * 1024)
            put();
    });
    // Writes what is left below the threshold; without it the end of the report would be missing
    // from the committed file.
    put();
    file.commit();
}

void writeSpreadsheetOf(const PageWalk& walk, const QString& path)
{
    // The library writes the work file by name; its own failures and the commit's checks stand in
    // for checking each write.
    workfile::ReplacingFile file(path);

    lxw_workbook_options options {};
    // In this mode the library lets go of a row once a later one begins, so rows must be written
    // in ascending order. rowIndex only rises, across page boundaries too.
    options.constant_memory = LXW_TRUE;
    const QByteArray workName = QFile::encodeName(file.openablePath());
    lxw_workbook* book = workbook_new_opt(workName.constData(), &options);
    // The code below uses the workbook unconditionally, so it relies on fail not returning.
    if (!book)
        file.fail(QStringLiteral("a planilha não pôde ser criada"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* boldMoney = workbook_add_format(book);
    format_set_num_format(boldMoney, "#,##0.00");
    format_set_bold(boldMoney);

    // The columns must be known for the whole book before the first cell is written, since a
    // written row cannot be moved later.
    const QList<double> edges = columnEdges(walk);
    lxw_row_t rowIndex = 0;
    lxw_error error = LXW_NO_ERROR;
    walk([&](const Page& page) {
        // A walk cannot be broken off from inside, so after an error the remaining pages are
        // visited and skipped.
        if (error != LXW_NO_ERROR)
            return;
        const QList<TextRow> rows = textRows(page);
        for (const TextRow& row : rows) {
            // Texts that fall into one column share its cell.
            QList<std::pair<int, QList<const PlacedElement*>>> cells;
            // Comparing with the last cell is enough: the row runs left to right, so columns do
            // not decrease and texts of one column are neighbours.
            for (const PlacedElement* e : row) {
                const int column = columnOf(edges, e->rect.left());
                if (!cells.isEmpty() && cells.last().first == column)
                    cells.last().second.append(e);
                else
                    cells.append({column, {e}});
            }
            for (const auto& [column, elements] : cells) {
                const PlacedElement* e = elements.first();
                // A cell becomes a number when its one text has an amount behind it. An amount
                // that shares its cell with another text is joined into a string with it, and the
                // first text decides on bold.
                if (elements.size() == 1 && e->amount) {
                    error = worksheet_write_number(
                        sheet, rowIndex, lxw_col_t(column), e->amount->toDouble(), e->bold ? boldMoney : money);
                } else {
                    QStringList parts;
                    for (const PlacedElement* part : elements)
                        parts.append(flat(part->text));
                    const QByteArray utf8 = parts.join(QLatin1Char(' ')).toUtf8();
                    error = worksheet_write_string(
                        sheet, rowIndex, lxw_col_t(column), utf8.constData(), e->bold ? bold : nullptr);
                }
                if (error != LXW_NO_ERROR)
                    break;
            }
            if (error != LXW_NO_ERROR)
                break;
            ++rowIndex;
        }
    });
    // Closing writes the workbook out and frees it, so it must happen after an error too. The
    // first error is the one reported.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        file.fail(QStringLiteral("a planilha não pôde ser gravada (%1)").arg(QString::fromUtf8(lxw_strerror(error))));
    // The check answers with an empty string to accept the file or with a message to refuse it.
    file.commit(
        [](QFile& written) { return written.size() > 0 ? QString() : QStringLiteral("a planilha ficou vazia"); });
}

} // namespace

QStringList textLines(const PageModel& model)
{
    QStringList lines;
    forEachTextLine(walkOf(model), model.pageSize.width(), [&lines](const QString& line) { lines.append(line); });
    return lines;
}

void writeText(const PageModel& model, const QString& path, const DeviceWrapper& wrapper)
{
    writeTextOf(walkOf(model), model.pageSize.width(), path, wrapper);
}

void writeText(const PageStore& store, const QString& path, const DeviceWrapper& wrapper)
{
    writeTextOf(walkOf(store), store.sheet().pageSize.width(), path, wrapper);
}

// The device is kept by reference and must outlive this object.
PdfPages::PdfPages(QIODevice& device, int resolution)
    : m_device(device)
    , m_resolution(resolution)
{
}

PdfPages::~PdfPages()
{
    abandon();
}

void PdfPages::begin(const PageModel& sheet)
{
    // The painter draws on the writer, so the writer is created first; finish and abandon release
    // them in the opposite order.
    m_writer = std::make_unique<QPdfWriter>(&m_device);
    if (m_resolution > 0)
        m_writer->setResolution(m_resolution);
    m_writer->setTitle(sheet.title);
    m_writer->setCreator(QStringLiteral("Contabilidade"));
    m_painter = std::make_unique<BackgroundPainter>(std::make_unique<DevicePainter>(*m_writer));
    m_painter->begin(sheet);
}

bool PdfPages::page(Page&& page)
{
    return m_painter->page(std::move(page));
}

void PdfPages::paint(const Page& page)
{
    // The painter takes over the page it is given, so a caller's const page has to be copied.
    m_painter->page(Page(page));
}

bool PdfPages::finish(const RunWaiting& whileWaiting)
{
    // Without a painter, before begin or after an earlier finish, there is nothing to end and the
    // answer is true.
    const bool finished = !m_painter || m_painter->finish(whileWaiting);
    m_painter.reset();
    m_writer.reset();
    return finished;
}

void PdfPages::abandon()
{
    if (m_painter)
        m_painter->abandon();
    m_painter.reset();
    m_writer.reset();
}

// m_pages takes the device of m_file, which works because m_file is declared first in the class.
// Swapping the two members would hand over the device of an unconstructed file.
PdfFileWriter::PdfFileWriter(const QString& path, const DeviceWrapper& wrapper, int resolution)
    : m_file(path, wrapper)
    , m_pages(m_file.device(), resolution)
{
}

// Not committed: the pages are dropped before the work file goes, and the target keeps what it held.
PdfFileWriter::~PdfFileWriter() = default;

// A FileError passes through unchanged. For another runtime error the file is asked first: check
// throws if a write had failed, and otherwise the painter's own error goes on.
template <class Step> auto PdfFileWriter::guarded(Step step)
{
    try {
        return step();
    } catch (const workfile::FileError&) {
        throw;
    } catch (const std::runtime_error&) {
        // The engine fails a page or the document's end when its device did ("Falha ao iniciar a
        // página"): the cause is the file's.
        m_pages.abandon();
        m_file.check();
        throw;
    }
}

void PdfFileWriter::begin(const PageModel& sheet)
{
    guarded([&] { m_pages.begin(sheet); });
}

bool PdfFileWriter::page(Page&& page)
{
    return guarded([&] { return m_pages.page(std::move(page)); });
}

void PdfFileWriter::paint(const Page& page)
{
    guarded([&] { m_pages.paint(page); });
}

bool PdfFileWriter::commit(const RunWaiting& whileWaiting)
{
    if (!guarded([&] { return m_pages.finish(whileWaiting); }))
        return false;
    // The order matters: the finished document is checked while the target is still untouched,
    // then the run may stop it once more, and place comes last.
    m_file.prepare(workfile::pdfWholeness);
    // The last moment a stop may still keep the earlier file.
    if (whileWaiting && !whileWaiting())
        return false;
    m_file.place();
    return true;
}

void writePdf(const PageModel& model, const QString& path, const DeviceWrapper& wrapper)
{
    PdfFileWriter writer(path, wrapper);
    writer.begin(model);
    for (const Page& page : model.pages)
        writer.paint(page);
    // No waiting function is passed, so nothing can stop the commit, and its result needs no look.
    writer.commit();
}

void writePdf(const PageStore& store, const QString& path, const DeviceWrapper& wrapper)
{
    PdfFileWriter writer(path, wrapper);
    writer.begin(store.sheet());
    for (qsizetype i = 0; i < store.size(); ++i)
        writer.paint(store.page(i));
    writer.commit();
}

void writeSpreadsheet(const PageModel& model, const QString& path)
{
    writeSpreadsheetOf(walkOf(model), path);
}

void writeSpreadsheet(const PageStore& store, const QString& path)
{
    writeSpreadsheetOf(walkOf(store), path);
}

// A format outside the enumeration counts as not carried.
bool carriesFilter(const ExportFilters& filters, ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text:
        return filters.text;
    case ExportFormat::Pdf:
        return filters.pdf;
    case ExportFormat::Spreadsheet:
        return filters.spreadsheet;
    }
    return false;
}

namespace {

// One body for PageModel and PageStore; overloading picks the matching writer. The filter is
// tested before a writer is called, so a refusal creates no file.
template <typename Pages>
void exportPages(const Pages& pages,
                 const ExportFilters& filters,
                 ExportFormat format,
                 const QString& path,
                 const DeviceWrapper& wrapper)
{
    if (!carriesFilter(filters, format))
        throw std::logic_error("the report does not carry this export filter");
    switch (format) {
    case ExportFormat::Text:
        writeText(pages, path, wrapper);
        break;
    case ExportFormat::Pdf:
        writePdf(pages, path, wrapper);
        break;
    case ExportFormat::Spreadsheet:
        // Takes no wrapper, because the library opens the work file by name and does not write
        // through a device of ours.
        writeSpreadsheet(pages, path);
        break;
    }
}

} // namespace

void exportModel(const PageModel& model,
                 const ExportFilters& filters,
                 ExportFormat format,
                 const QString& path,
                 const DeviceWrapper& wrapper)
{
    exportPages(model, filters, format, path, wrapper);
}

void exportStore(const PageStore& store,
                 const ExportFilters& filters,
                 ExportFormat format,
                 const QString& path,
                 const DeviceWrapper& wrapper)
{
    exportPages(store, filters, format, path, wrapper);
}

} // namespace report
