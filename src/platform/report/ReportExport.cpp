#include "platform/report/ReportExport.h"

#include "platform/Windows1252.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

namespace report {

namespace {

constexpr double CharUnits = 6;
constexpr double ColumnTolerance = 3;

std::runtime_error writeFailure(const QString& path, const QString& reason)
{
    return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(QDir::toNativeSeparators(path), reason)
                                  .toStdString());
}

using TextRow = QList<const PlacedElement*>;
using PageVisitor = std::function<void(const Page&)>;
// Visits a book's pages in order, wherever they are held.
using PageWalk = std::function<void(const PageVisitor&)>;

PageWalk walkOf(const PageModel& model)
{
    return [&model](const PageVisitor& visit) {
        for (const Page& page : model.pages)
            visit(page);
    };
}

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
    QList<const PlacedElement*> texts;
    for (const PlacedBand& band : page.bands) {
        for (const PlacedElement& e : band.elements) {
            if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
                texts.append(&e);
        }
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedElement* a, const PlacedElement* b) {
        return a->rect.center().y() < b->rect.center().y();
    });
    QList<TextRow> rows;
    double rowCentre = 0;
    double rowHalf = 0;
    for (const PlacedElement* e : texts) {
        const double centre = e->rect.center().y();
        const double half = e->rect.height() / 2;
        if (!rows.isEmpty() && std::abs(centre - rowCentre) <= std::min(half, rowHalf)) {
            rows.last().append(e);
            continue;
        }
        rows.append(TextRow {e});
        rowCentre = centre;
        rowHalf = half;
    }
    for (TextRow& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const PlacedElement* a, const PlacedElement* b) {
            return a->rect.left() < b->rect.left();
        });
    }
    return rows;
}

QString flat(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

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

QString lineOf(const TextRow& row, double origin)
{
    QString line;
    for (const PlacedElement* e : row) {
        const QString text = flat(e->text);
        const QRectF r = e->rect.translated(-origin, 0);
        qsizetype column;
        if (e->alignment & Qt::AlignRight)
            column = qRound(r.right() / CharUnits) - text.size();
        else if (e->alignment & Qt::AlignHCenter)
            column = qRound(r.center().x() / CharUnits) - text.size() / 2;
        else
            column = qRound(r.left() / CharUnits);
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
    for (double x : lefts) {
        if (edges.isEmpty() || x - edges.last() > ColumnTolerance)
            edges.append(x);
    }
    return edges;
}

int columnOf(const QList<double>& edges, double left)
{
    const auto it = std::upper_bound(edges.cbegin(), edges.cend(), left + ColumnTolerance);
    return std::max(0, int(it - edges.cbegin()) - 1);
}

void commitSaveFile(QSaveFile& file, const QString& path)
{
    if (!file.commit())
        throw writeFailure(path, file.errorString());
}

} // namespace

namespace {

// The lines of textLines, one at a time.
void forEachTextLine(const PageWalk& walk, double sheetWidth, const std::function<void(const QString&)>& line)
{
    const double origin = leftmostText(walk, sheetWidth);
    bool first = true;
    walk([&](const Page& page) {
        if (!first)
            line(QString(QChar(12)));
        first = false;
        const QList<TextRow> rows = textRows(page);
        for (const TextRow& row : rows)
            line(lineOf(row, origin));
    });
}

void writeTextOf(const PageWalk& walk, double sheetWidth, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    forEachTextLine(walk, sheetWidth, [&file, &path](const QString& line) {
        const QByteArray bytes = encoding::EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
        if (file.write(bytes) != bytes.size())
            throw writeFailure(path, file.errorString());
    });
    commitSaveFile(file, path);
}

void writeSpreadsheetOf(const PageWalk& walk, const QString& path)
{
    const QString temporary = workFileBeside(path);

    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook* book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book) {
        QFile::remove(temporary);
        throw writeFailure(path, QStringLiteral("a planilha não pôde ser criada"));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* boldMoney = workbook_add_format(book);
    format_set_num_format(boldMoney, "#,##0.00");
    format_set_bold(boldMoney);

    const QList<double> edges = columnEdges(walk);
    lxw_row_t rowIndex = 0;
    lxw_error error = LXW_NO_ERROR;
    walk([&](const Page& page) {
        if (error != LXW_NO_ERROR)
            return;
        const QList<TextRow> rows = textRows(page);
        for (const TextRow& row : rows) {
            // Texts that fall into one column share its cell.
            QList<std::pair<int, QList<const PlacedElement*>>> cells;
            for (const PlacedElement* e : row) {
                const int column = columnOf(edges, e->rect.left());
                if (!cells.isEmpty() && cells.last().first == column)
                    cells.last().second.append(e);
                else
                    cells.append({column, {e}});
            }
            for (const auto& [column, elements] : cells) {
                const PlacedElement* e = elements.first();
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
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    }
    replaceWith(temporary, path);
}

} // namespace

QStringList textLines(const PageModel& model)
{
    QStringList lines;
    forEachTextLine(walkOf(model), model.pageSize.width(), [&lines](const QString& line) { lines.append(line); });
    return lines;
}

void writeText(const PageModel& model, const QString& path)
{
    writeTextOf(walkOf(model), model.pageSize.width(), path);
}

void writeText(const PageStore& store, const QString& path)
{
    writeTextOf(walkOf(store), store.sheet().pageSize.width(), path);
}

PdfFileWriter::PdfFileWriter(const QString& path)
    : m_path(path)
    , m_file(std::make_unique<QSaveFile>(path))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw writeFailure(path, m_file->errorString());
}

PdfFileWriter::~PdfFileWriter()
{
    // Not committed: the target keeps what it held before.
    if (m_painter)
        m_painter->abandon();
    m_painter.reset();
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
}

void PdfFileWriter::begin(const PageModel& sheet)
{
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setTitle(sheet.title);
    m_writer->setCreator(QStringLiteral("Contabilidade"));
    m_painter = std::make_unique<BackgroundPainter>(std::make_unique<DevicePainter>(*m_writer));
    m_painter->begin(sheet);
}

bool PdfFileWriter::page(Page&& page)
{
    return m_painter->page(std::move(page));
}

void PdfFileWriter::paint(const Page& page)
{
    m_painter->page(Page(page));
}

void PdfFileWriter::commit(const std::function<void()>& whileWaiting)
{
    if (m_painter)
        m_painter->finish(whileWaiting);
    m_painter.reset();
    m_writer.reset();
    commitSaveFile(*m_file, m_path);
    m_file.reset();
}

void writePdf(const PageModel& model, const QString& path)
{
    PdfFileWriter writer(path);
    writer.begin(model);
    for (const Page& page : model.pages)
        writer.paint(page);
    writer.commit();
}

void writePdf(const PageStore& store, const QString& path)
{
    PdfFileWriter writer(path);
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

QString workFileBeside(const QString& path)
{
    const QFileInfo target(path);
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw writeFailure(path, reserved.errorString());
    return reserved.fileName();
}

void replaceWith(const QString& work, const QString& path)
{
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(work).toStdString(), QFile::encodeName(path).toStdString(), renameError);
    if (renameError) {
        QFile::remove(work);
        throw writeFailure(path, QString::fromStdString(renameError.message()));
    }
}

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

template <typename Pages>
void exportPages(const Pages& pages, const ExportFilters& filters, ExportFormat format, const QString& path)
{
    if (!carriesFilter(filters, format))
        throw std::logic_error("the report does not carry this export filter");
    switch (format) {
    case ExportFormat::Text:
        writeText(pages, path);
        break;
    case ExportFormat::Pdf:
        writePdf(pages, path);
        break;
    case ExportFormat::Spreadsheet:
        writeSpreadsheet(pages, path);
        break;
    }
}

} // namespace

void exportModel(const PageModel& model, const ExportFilters& filters, ExportFormat format, const QString& path)
{
    exportPages(model, filters, format, path);
}

void exportStore(const PageStore& store, const ExportFilters& filters, ExportFormat format, const QString& path)
{
    exportPages(store, filters, format, path);
}

} // namespace report
