#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

// Printing of text-report spool files: a raw copy to the printer route, or drawn page by page
// on a printer.

// The printing settings of the session that PrintTextFile follows.
struct TextPrintSettings
{
    QString printerMode;     // "1": raw copy to printerRoute; anything else: a printer
    QString printerRoute;    // file or device path; "PRN" is the default printer
    QString pageBreakMarker; // a line equal to it separates pages
    bool condensedPrint = false;
    bool operator==(const TextPrintSettings&) const = default;
};

// What was drawn on a printer, read back from the painter.
struct TextPaintInfo
{
    int pointSize = 0;
    int penWidth = 0;
    int lineStep = 0; // device pixels from one line to the next
    int pageCount = 0;
    bool operator==(const TextPaintInfo&) const = default;
};

// Spool files are written in windows-1252; a file that is valid UTF-8 is read as UTF-8.
QString decodeSpoolText(const QByteArray& bytes);
// The bytes read as windows-1252 alone.
QString decodeAnsiSpoolText(const QByteArray& bytes);
// The lines of a spool text: a line ends at LF, and a CR before it is part of the line end.
// A text that ends with a line end has no empty line after it.
QStringList splitSpoolLines(const QString& text);

// Pages of lines: each line equal to marker starts a new page, except on the first line, where it
// is skipped so that the printout does not begin with a blank sheet. There is always one page.
// SpoolPages splits a file so, reading one page at a time, for the printout and the viewer.
QList<QStringList> layoutTextPages(const QStringList& lines, const QString& marker);

// 7 points when condensed, else 10.
int textPrintPointSize(bool condensed);

// The pages to draw: how many, and the lines of page index (from 0), asked for once each, in order,
// just before the page is drawn. lines throws to stop the printing.
struct TextPageSource
{
    int count = 0;
    std::function<QStringList(int index)> lines;
};

// Draws the pages in Courier New of pointSize with a pen 3 wide: each line at x = 0, the next one
// the font height in device pixels plus 6 lower, a new page for each page after the first.
// Throws std::runtime_error when the device cannot be painted on; what pages.lines throws ends the
// painting with the pages drawn before.
TextPaintInfo paintTextPages(QPagedPaintDevice& device, const TextPageSource& pages, int pointSize);

// PrintTextFile with its settings and printer given. Raw mode copies the file to the route and then
// shows "Fim de impressão."; a failure throws std::runtime_error and shows nothing. Any other mode
// finds the file's pages before the job begins (a file that cannot be read begins none), then reads
// and prints one page at a time, portrait, on printer under title, or on the default printer when
// printer is null; the result then says what was drawn. A page that can no longer be read (the file
// changed or went away) stops the printing with std::runtime_error.
std::optional<TextPaintInfo>
printTextFileWith(const QString& path, const QString& title, const TextPrintSettings& settings, QPrinter* printer);

// The settings PrintTextFile reads from the session.
TextPrintSettings sessionTextPrintSettings();

// Prints a text-report spool file with the session's printing settings.
void PrintTextFile(const QString& path, const QString& title);
