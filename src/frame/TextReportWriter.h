#pragma once

#include <QDate>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Fixed-width text reports: pages of a six-line header and detail lines written to the spool file
// "CTB_" + user + extension in the program folder, in windows-1252 with CR LF line ends, pages
// separated by the page-break line. The file is written beside its target and renamed into place
// when complete, so the viewer never shows half a report.

// What a text report reads of the session; sessionTextReportParams fills it.
struct TextReportParams
{
    QString exeDir;          // the program folder
    QString currentUser;     // part of the spool file's name
    QString companyName;     // CompanyName: 40 characters
    QString printerCodes;    // the printer control string of header line 1
    int pageLength = 56;     // a page holds pageLength - 4 detail lines
    QString pageBreakMarker; // the line between pages
    QString printerMode;     // "1" (raw): the file also ends with a page-break line
    QDate today;             // the date of header line 3
    bool operator==(const TextReportParams&) const = default;
};

// The session's values and today's date. condensed picks PrinterCondensedCodes for header line 1,
// otherwise PrinterNormalCodes.
TextReportParams sessionTextReportParams(bool condensed = false);

// Indented: header lines 2 to 6 start with 10 blanks, the dash line has 70 dashes.
// Flush: nothing before them, 80 dashes.
enum class TextHeaderStyle { Indented, Flush };

struct TextReportLayout
{
    QString extension;    // ".001": the spool file is CTB_ + user + extension
    QString title;        // header line 4
    QString columnTitles; // header line 5, after the style's indent
    TextHeaderStyle style = TextHeaderStyle::Flush;
    // Reports with a header of their own give it here (the lines of one page); the style is then unused.
    std::function<QStringList(int page)> header;
    int linesBeforeDetail = 5; // the line counter after a header
    // Writer: a page break comes before any detail line once the page is full. Report: the report
    // keeps the count (pageIsFull, setLineCount, the count of each line) and calls newPage itself,
    // so that an entry and its history lines stay on one page.
    enum class PageBreaks { Writer, Report };
    PageBreaks pageBreaks = PageBreaks::Writer;
};

// ExeDir + "CTB_" + user + extension, never shortened.
QString spoolFilePath(const QString& exeDir, const QString& user, const QString& extension);

// The six header lines of a page in the layout's style.
QStringList textReportHeader(const TextReportParams& params, const TextReportLayout& layout, int page);

class TextReportWriter
{
public:
    TextReportWriter(TextReportParams params, TextReportLayout layout);
    ~TextReportWriter();
    TextReportWriter(const TextReportWriter&) = delete;
    TextReportWriter& operator=(const TextReportWriter&) = delete;

    const QString& path() const { return m_path; }
    int pageNumber() const { return m_page; }
    // Called with the page number whenever a page is begun (the dialog's "Imprimindo Página:" label).
    std::function<void(int page)> pageStarted;

    // Starts the file and writes the header of the first page, numbered firstPage (the dialog's
    // page field, read with report::firstPageNumberFrom).
    void begin(int firstPage = 1);
    // A detail line, after a page break when the page is full and the writer breaks the pages.
    // The line adds countsAs to the page's line count.
    void writeLine(const QString& line, int countsAs = 1);
    // The page's line count (a header counts linesBeforeDetail) and whether it exceeds the page.
    int lineCount() const { return m_counter; }
    void setLineCount(int count) { m_counter = count; }
    bool pageIsFull() const { return m_counter > m_params.pageLength; }
    // Ends the page: the page-break line and the header of the next page.
    void newPage();
    // The final page-break line in raw mode, then the file is put in place.
    void finish();

private:
    void writeRaw(const QString& line);
    void writeHeader();
    // Puts the file in place; within a run that lets its windows answer while it waits
    // (ReadAheadWaiting), on a thread of its own while they do.
    bool commitFile();

    TextReportParams m_params;
    TextReportLayout m_layout;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    int m_page = 0;
    int m_counter = 0;
};

// A whole report: the header of page 1, the lines with their page breaks, the final line; the
// spool file's path.
QString writeTextReport(const TextReportParams& params,
                        const TextReportLayout& layout,
                        const QStringList& lines,
                        const std::function<void(int page)>& pageStarted = {});

// The "&Visualizar" and "&Imprimir" ends of a text report: the viewer, modally, or PrintTextFile,
// each with the dialog's caption.
void showTextReportFile(const QString& path, const QString& caption);
void printTextReportFile(const QString& path, const QString& caption);
