#pragma once

#include "fiscal/FiscalBookPrints.h"
#include "platform/report/ReportForm.h"

#include <QList>
#include <QString>
#include <QStringList>

// The printed fiscal books share their bands: a page header with the company, the page, the period
// and the column titles, taller after the first page by the "TRANSPORTE" line of the carried totals;
// one line per document; the summary by CFOP; and a footer with the totals carried to the next page
// or, on the last page, the book's closing caption. The books differ in their columns and values.
namespace fiscal {

struct BookColumn
{
    QString name;
    double x = 0;
    double width = 0;
    QString title; // lines separated by '\n'
    bool amount = false;
};

// A title over several columns, on the first or second title row.
struct BookTitleGroup
{
    QString title;
    double x = 0;
    double width = 0;
    int row = 0;
};

// The layout of one printed book: its title, the heights of its page header, its columns with their
// titles, and which columns carry the totals and the CFOP of the summary.
struct BookLayout
{
    QString reportTitle;
    double firstHeaderHeight = 0; // on the first page, without the "TRANSPORTE" line
    double laterHeaderHeight = 0;
    QList<BookColumn> columns;
    QList<BookTitleGroup> groups;
    QStringList totalColumns; // the columns that carry the totals, in the order of the book's values
    QString cfopColumn;
    QString summaryCaption;
    double summaryMargin = 0; // added to the summary's 13 units a line
    QString lastFooter;
};

class FiscalBookReport : public report::ReportForm
{
public:
    FiscalBookReport(BookPrintParams params, BookLayout layout);

protected:
    // Reads the documents when the report starts.
    virtual void load() = 0;
    virtual int lineCount() const = 0;
    // The texts of a document's cells, one per column.
    virtual QStringList cells(int line) const = 0;
    // What a document adds to the totals, one per total column.
    virtual QList<Currency> values(int line) const = 0;
    virtual QList<CfopTotals> cfopTotals() const = 0;

    report::Band& header() { return *m_report.band(report::BandKind::PageHeader); }

    BookPrintParams m_params;
    BookLayout m_layout;
};

// An amount as the books show it, "#,##0.00".
QString BookAmount(Currency amount);

} // namespace fiscal
