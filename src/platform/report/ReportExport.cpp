#include "platform/report/ReportExport.h"

#include "platform/Windows1252.h"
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

double leftmostText(const PageModel& model)
{
    double left = model.pageSize.width();
    for (const Page& page : model.pages) {
        for (const PlacedBand& band : page.bands) {
            for (const PlacedElement& e : band.elements) {
                if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
                    left = std::min(left, e.rect.left());
            }
        }
    }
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
QList<double> columnEdges(const PageModel& model)
{
    QList<double> lefts;
    for (const Page& page : model.pages) {
        for (const PlacedBand& band : page.bands) {
            for (const PlacedElement& e : band.elements) {
                if (e.kind == ElementKind::Text)
                    lefts.append(e.rect.left());
            }
        }
    }
    std::sort(lefts.begin(), lefts.end());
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

QStringList textLines(const PageModel& model)
{
    const double origin = leftmostText(model);
    QStringList lines;
    for (qsizetype p = 0; p < model.pages.size(); ++p) {
        if (p > 0)
            lines.append(QString(QChar(12)));
        const QList<TextRow> rows = textRows(model.pages[p]);
        for (const TextRow& row : rows)
            lines.append(lineOf(row, origin));
    }
    return lines;
}

void writeText(const PageModel& model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    const QStringList lines = textLines(model);
    for (const QString& line : lines) {
        const QByteArray bytes = encoding::EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
        if (file.write(bytes) != bytes.size())
            throw writeFailure(path, file.errorString());
    }
    commitSaveFile(file, path);
}

void writePdf(const PageModel& model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(model.title);
        writer.setCreator(QStringLiteral("Contabilidade"));
        preparePagedDevice(writer, model);
        paintModel(writer, model);
    }
    commitSaveFile(file, path);
}

void writeSpreadsheet(const PageModel& model, const QString& path)
{
    const QFileInfo target(path);
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw writeFailure(path, reserved.errorString());
    const QString temporary = reserved.fileName();
    reserved.close();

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

    const QList<double> edges = columnEdges(model);
    lxw_row_t rowIndex = 0;
    lxw_error error = LXW_NO_ERROR;
    for (const Page& page : model.pages) {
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
        if (error != LXW_NO_ERROR)
            break;
    }
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    }
    std::error_code renameError;
    std::filesystem::rename(
        QFile::encodeName(temporary).toStdString(), QFile::encodeName(path).toStdString(), renameError);
    if (renameError) {
        QFile::remove(temporary);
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

void exportModel(const PageModel& model, const ExportFilters& filters, ExportFormat format, const QString& path)
{
    if (!carriesFilter(filters, format))
        throw std::logic_error("the report does not carry this export filter");
    switch (format) {
    case ExportFormat::Text:
        writeText(model, path);
        break;
    case ExportFormat::Pdf:
        writePdf(model, path);
        break;
    case ExportFormat::Spreadsheet:
        writeSpreadsheet(model, path);
        break;
    }
}

} // namespace report
