#pragma once

// The band engine of the graphic reports.
//
// A report form builds a Report: its page set-up, its bands (title, page header, column header,
// the carried-forward header and footer, group headers and footers, detail, summary, page footer)
// with their elements, its groups, its events, and a DataSource that feeds the detail rows.
// Report::layoutPages() runs the report once and hands each page (placed bands of placed elements
// with rectangles and texts) to a PageSink as soon as the page is complete, then lets it go, so a
// book of any length is printed or exported in the memory of one page. Report::layout() collects
// the pages into a PageModel. ReportPainter paints a page on any paged device, and ReportExport
// turns pages into text, PDF or a spreadsheet.
//
// Units: band heights and element rectangles are in report units of 1/96 inch (an A4 portrait page
// is about 794 x 1123 units; margins are given in millimetres). Font sizes are in points.
//
// Events follow the usual banded-report order: beforeReport (open the data), then for each band its
// beforePrint (fill labels, change the height, or set print = false: the band is left out but
// whatever its event added still counts), and its afterPrint once placed; afterReport at the end.
// Changes an event makes to a band or an element persist until an event changes them again.
//
// Layout runs every event in order; a page goes to the sink once the next one starts (or the report
// ends), so a page's events never see how many pages follow it.

#include "platform/Currency.h"
#include "platform/report/PageModel.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class Query;
class ReadSnapshot;
template <class Item> class QueryReadAhead;

namespace report {

// One row of the report's data: values by field name (case-insensitive) or position.
class Row
{
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> fields, QVariantList values);

    bool isEmpty() const { return m_values.isEmpty(); }
    int indexOf(const QString& field) const;
    // An unknown field throws std::out_of_range naming it, so a misspelt field fails loudly.
    QVariant value(const QString& field) const;
    QVariant value(int index) const { return m_values.value(index); }
    QString text(const QString& field) const;
    Currency money(const QString& field) const { return Currency::fromVariant(value(field)); }

private:
    std::shared_ptr<const QStringList> m_fields;
    QVariantList m_values;
};

// Feeds the detail rows, one at a time, in report order.
class DataSource
{
public:
    virtual ~DataSource() = default;
    // The next row, or nothing after the last one.
    virtual std::optional<Row> fetch() = 0;
};

// Rows held in memory.
class ListDataSource : public DataSource
{
public:
    ListDataSource(const QStringList& fields, QList<QVariantList> rows);
    std::optional<Row> fetch() override;

private:
    std::shared_ptr<const QStringList> m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_next = 0;
};

// Rows of a query the report form ran on the connection.
class QueryDataSource : public DataSource
{
public:
    explicit QueryDataSource(Query query);
    ~QueryDataSource() override;
    std::optional<Row> fetch() override;

private:
    std::unique_ptr<Query> m_query;
    std::shared_ptr<const QStringList> m_fields;
};

// Rows of a long query read ahead on a thread of their own (QueryReadAhead) while the report lays
// out those read before, in the run's snapshot: the report reads whatever else it needs (opening
// balances, say) through snapshot->connection() before it makes the source, and the source keeps
// the snapshot until the run lets it go, so that every read of the run sees one state.
class ReadAheadDataSource : public DataSource
{
public:
    ReadAheadDataSource(std::shared_ptr<ReadSnapshot> snapshot, const QString& sql, const QVariantList& params);
    ~ReadAheadDataSource() override;
    std::optional<Row> fetch() override;

private:
    std::shared_ptr<ReadSnapshot> m_snapshot; // declared first: it outlives the read-ahead
    std::shared_ptr<const QStringList> m_fields;
    std::unique_ptr<QueryReadAhead<QVariantList>> m_rows;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup
{
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm {10, 10, 10, 10}; // left, top, right, bottom
    bool operator==(const PageSetup&) const = default;
};

inline constexpr double UnitsPerMm = 96.0 / 25.4;
// The A4 sheet in report units.
QSizeF a4SizeUnits(Orientation orientation);

// The export filters a report form carries; the preview offers only these.
struct ExportFilters
{
    bool text = false;
    bool pdf = false;
    bool spreadsheet = false;
    bool operator==(const ExportFilters&) const = default;
};

struct TextStyle
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool operator==(const TextStyle&) const = default;
};

struct Element
{
    QString name;
    ElementKind kind = ElementKind::Text;
    QRectF rect; // relative to the band's top left corner
    QString text;
    // A computed field: evaluated with the current row each time the band prints.
    std::function<QString(const Row&)> compute;
    TextStyle style;
    double indent = 0; // added to the left edge: per-row indentation
    bool enabled = true;
    bool stretchToBand = false; // the height follows the band's height (frame lines of a row)
    double penWidth = 1;
    QImage picture;
    // The amount behind the text, written to a spreadsheet as a number.
    std::optional<Currency> amount;
};

class Band;
class CarriedTotals;

// What a band event sees and may change.
struct BandContext
{
    Band& band;
    const Row& row; // the current row (the last row in group footers and the summary)
    int pageNumber; // of the page the band goes on, counted from the report's first number
    bool lastPage;  // true only for the page footer of the last page
    bool lastRow;   // the current row is the last one
    CarriedTotals& carried;
    bool print = true; // false: leave the band out; what its event added still counts
};

using BandEvent = std::function<void(BandContext&)>;

class Band
{
public:
    Band(BandKind kind, QString name, double height);

    BandKind kind;
    QString name;
    double height;
    BandEvent beforePrint;
    BandEvent afterPrint;

    Element& addText(const QString& name, const QRectF& rect, const QString& text, const TextStyle& style = {});
    Element& addField(const QString& name,
                      const QRectF& rect,
                      std::function<QString(const Row&)> compute,
                      const TextStyle& style = {});
    // A field that shows the row's value of one column as text.
    Element& addFieldOf(const QString& name, const QRectF& rect, const QString& field, const TextStyle& style = {});
    Element& addLine(const QString& name, const QLineF& line, double penWidth = 1);
    Element& addFrame(const QString& name, const QRectF& rect, double penWidth = 1);
    Element& addPicture(const QString& name, const QRectF& rect, const QImage& picture);

    // Throws std::out_of_range naming the element when the band has none of that name.
    Element& element(const QString& name);
    std::deque<Element>& elements() { return m_elements; }
    const std::deque<Element>& elements() const { return m_elements; }

private:
    std::deque<Element> m_elements; // a deque keeps references to elements valid as more are added
};

using GroupKey = std::function<QVariant(const Row&)>;
// The group key of one field's value.
GroupKey byField(const QString& field);

// A break in the rows: a new group starts whenever its key (or the key of a group around it) changes.
struct Group
{
    QString name;
    GroupKey key;
    Band* header = nullptr;
    Band* footer = nullptr;
    bool forceNewPage = false; // each group after the first on a page starts a new page
};

// Running totals carried from page to page ("A Transportar" at the foot, "Transporte" at the head of
// the next). An amount added while a band is being prepared counts from the moment that band is
// placed (or left out), so a band that moves to the next page is not part of the carried values:
// the foot of one page and the head of the next always show the same amounts.
class CarriedTotals
{
public:
    void add(const QString& name, Currency amount);
    // The amounts of every band placed so far.
    Currency value(const QString& name) const;
    void reset();

private:
    friend class Layouter;
    struct Total
    {
        QString name;
        Currency committed;
        Currency pending; // added by the band being prepared
    };
    void commit();
    // The pending amounts, taken out while a page break places its own bands, and put back.
    std::vector<Currency> takePending();
    void putBackPending(const std::vector<Currency>& pending);
    // A report carries a few totals, each added to on every row: a short list looked through by name
    // costs less than hashing the name each time.
    std::vector<Total> m_totals;
};

// Receives the pages of a run as they are completed.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // Before the first page, once the report has opened its data: the title, the sheet and its
    // orientation (the model holds no pages).
    virtual void begin(const PageModel& sheet) { Q_UNUSED(sheet); }
    // One complete page; false stops the run (no further page is laid out, and neither the summary
    // nor afterReport is reached).
    virtual bool page(Page&& page) = 0;
};

// Thrown by what a run waits on (a read for its data, while the windows turn) when the run is to
// stop there: layoutPages then returns false, as when its sink stops it.
struct RunStopped
{
};

class Report
{
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title; // names the print job and the preview window
    PageSetup page;
    int firstPageNumber = 1;
    bool pageFooterOnLastPage = true;
    ExportFilters exports;

    std::function<void(Report&)> beforeReport; // opens the data: setDataSource
    std::function<void(Report&)> afterReport;

    // One band of each kind except group bands; adding a kind twice throws std::logic_error.
    Band& addBand(BandKind kind, const QString& name, double height);
    Band* band(BandKind kind) const;
    // Groups nest in the order they are added, the first outermost.
    Group& addGroup(const QString& name, GroupKey key);
    Band& addGroupHeader(Group& group, const QString& name, double height);
    Band& addGroupFooter(Group& group, const QString& name, double height);
    const std::deque<Group>& groups() const { return m_groups; }

    void setDataSource(std::unique_ptr<DataSource> source);
    CarriedTotals& carried() { return m_carried; }

    // Runs the report: every event in order, every band placed on its page, each page handed to
    // the sink when complete. Returns false when the sink stopped the run, or RunStopped did.
    bool layoutPages(PageSink& sink);
    // The whole run held as one model (small reports, tests and comparisons).
    PageModel layout();

private:
    friend class Layouter;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::deque<Group> m_groups;
    std::unique_ptr<DataSource> m_source;
    CarriedTotals m_carried;
};

} // namespace report
