/*
 * Turns a stream of rows into finished pages. Layouter::run() resets the carried totals, fires
 * beforeReport, measures the sheet and calls layOut(), which reads one row ahead and sends each
 * band to the page in hand. Page-frame bands go through placeFixed(), body bands through
 * placeFlowing(), which breaks the page when a band does not fit. startPage() gives the finished
 * page to the sink before it begins another. The carried totals are shared by these steps, and the
 * order of commits around a break decides which page an amount counts on.
 */
#include "platform/report/Report.h"

#include "platform/Connection.h"
#include "platform/QueryReadAhead.h"

#include <stdexcept>
#include <utility>

namespace report {

// ---- rows and data sources

Row::Row(std::shared_ptr<const QStringList> fields, QVariantList values)
    : m_fields(std::move(fields))
    , m_values(std::move(values))
{
}

// Linear search ignoring case; of two columns with the same name the first wins. A default-made
// Row has no field list and answers -1 for any name.
int Row::indexOf(const QString& field) const
{
    if (!m_fields)
        return -1;
    for (qsizetype i = 0; i < m_fields->size(); ++i) {
        if (m_fields->at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant Row::value(const QString& field) const
{
    const int i = indexOf(field);
    if (i < 0)
        throw std::out_of_range(("report row has no field " + field).toStdString());
    // QList::value gives an invalid QVariant when the row holds fewer values than there are field
    // names, so a short row does not fail here.
    return m_values.value(i);
}

QString Row::text(const QString& field) const
{
    return Query::asText(value(field));
}

ListDataSource::ListDataSource(const QStringList& fields, QList<QVariantList> rows)
    : m_fields(std::make_shared<const QStringList>(fields))
    , m_rows(std::move(rows))
{
}

std::optional<Row> ListDataSource::fetch()
{
    if (m_next >= m_rows.size())
        return std::nullopt;
    // m_next only moves forward, so a source feeds a single run. The field list is shared between
    // the rows rather than copied into each.
    return Row(m_fields, m_rows[m_next++]);
}

namespace {

QStringList fieldNames(const Query& q)
{
    QStringList fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields.append(q.fieldName(i));
    return fields;
}

} // namespace

// The names are read from *m_query because the parameter has been moved from by then; this relies
// on m_query being declared before m_fields.
QueryDataSource::QueryDataSource(Query query)
    : m_query(std::make_unique<Query>(std::move(query)))
    , m_fields(std::make_shared<const QStringList>(fieldNames(*m_query)))
{
}

// Defined here because the header only forward-declares Query, and unique_ptr needs the complete
// type to delete it.
QueryDataSource::~QueryDataSource() = default;

std::optional<Row> QueryDataSource::fetch()
{
    if (!m_query->next())
        return std::nullopt;
    QVariantList values;
    values.reserve(m_fields->size());
    for (int i = 0; i < m_query->fieldCount(); ++i)
        values.append(m_query->value(i));
    return Row(m_fields, values);
}

ReadAheadDataSource::ReadAheadDataSource(std::shared_ptr<ReadSnapshot> snapshot,
                                         const QString& sql,
                                         const QVariantList& params)
    : m_snapshot(std::move(snapshot))
{
    // Filled in by the reading thread once the statement runs, before the constructor below returns.
    auto fields = std::make_shared<std::shared_ptr<const QStringList>>();
    // The statement and its parameters are captured by value, since the reading thread must not
    // depend on the caller's references. The shared slot carries the field names back out of the
    // lambda.
    m_rows = std::make_unique<QueryReadAhead<QVariantList>>(*m_snapshot, [sql, params, fields](Connection& on) {
        // Held by shared pointer so that the query lives as long as the reader that steps through
        // it.
        auto q = std::make_shared<Query>(on.query(sql, params));
        *fields = std::make_shared<const QStringList>(fieldNames(*q));
        const int count = q->fieldCount();
        return QueryReadAhead<QVariantList>::Reader([q, count](QVariantList& values) {
            if (!q->next())
                return false;
            // The list handed in may still hold values; appending without clearing would make the
            // row too long.
            values.clear();
            values.reserve(count);
            for (int i = 0; i < count; ++i)
                values.append(q->value(i));
            return true;
        });
    });
    // Must stay after the read-ahead is made: until the lambda has run, the slot is empty and rows
    // would have no field names.
    m_fields = *fields;
}

ReadAheadDataSource::~ReadAheadDataSource() = default;

std::optional<Row> ReadAheadDataSource::fetch()
{
    QVariantList values;
    if (!m_rows->next(values))
        return std::nullopt;
    return Row(m_fields, std::move(values));
}

QSizeF a4SizeUnits(Orientation orientation)
{
    // 210 mm * 96 / 25.4 is about 793.7 units and 297 mm about 1122.5; landscape swaps the two.
    const QSizeF portrait(210 * UnitsPerMm, 297 * UnitsPerMm);
    return orientation == Orientation::Portrait ? portrait : portrait.transposed();
}

// ---- bands

Band::Band(BandKind kind, QString name, double height)
    : kind(kind)
    , name(std::move(name))
    , height(height)
{
}

Element& Band::addText(const QString& name, const QRectF& rect, const QString& text, const TextStyle& style)
{
    Element& e = m_elements.emplace_back();
    e.name = name;
    e.rect = rect;
    e.text = text;
    e.style = style;
    return e;
}

// The text is left empty because place() uses compute instead of text whenever compute is set.
Element& Band::addField(const QString& name,
                        const QRectF& rect,
                        std::function<QString(const Row&)> compute,
                        const TextStyle& style)
{
    Element& e = addText(name, rect, QString(), style);
    e.compute = std::move(compute);
    return e;
}

Element& Band::addFieldOf(const QString& name, const QRectF& rect, const QString& field, const TextStyle& style)
{
    return addField(
        name, rect, [field](const Row& row) { return row.text(field); }, style);
}

Element& Band::addLine(const QString& name, const QLineF& line, double penWidth)
{
    Element& e = m_elements.emplace_back();
    e.name = name;
    e.kind = ElementKind::Line;
    // The rectangle runs from p1 to p2 and is not normalized: a line from (100, 0) to (0, 20) has
    // width -100 and height 20, which keeps its slant. Normalizing it would flip the line.
    e.rect = QRectF(line.p1(), line.p2());
    e.penWidth = penWidth;
    return e;
}

Element& Band::addFrame(const QString& name, const QRectF& rect, double penWidth)
{
    Element& e = m_elements.emplace_back();
    e.name = name;
    e.kind = ElementKind::Frame;
    e.rect = rect;
    e.penWidth = penWidth;
    return e;
}

Element& Band::addPicture(const QString& name, const QRectF& rect, const QImage& picture)
{
    Element& e = m_elements.emplace_back();
    e.name = name;
    e.kind = ElementKind::Picture;
    e.rect = rect;
    e.picture = picture;
    return e;
}

Element& Band::element(const QString& elementName)
{
    for (Element& e : m_elements) {
        if (e.name == elementName)
            return e;
    }
    throw std::out_of_range(("band " + name + " has no element " + elementName).toStdString());
}

// The field name is looked up for every row, so an unknown field throws std::out_of_range at the
// first row laid out, not when the group is added.
GroupKey byField(const QString& field)
{
    return [field](const Row& row) { return row.value(field); };
}

// ---- carried totals

void CarriedTotals::add(const QString& name, Currency amount)
{
    // Amounts gather in pending and stay out of value() until commit(). The first use of a name
    // appends a total, so existing totals keep their positions, which putBackPending() relies on.
    for (Total& t : m_totals) {
        if (t.name == name) {
            t.pending += amount;
            return;
        }
    }
    m_totals.push_back({name, Currency(), amount});
}

Currency CarriedTotals::value(const QString& name) const
{
    for (const Total& t : m_totals) {
        if (t.name == name)
            return t.committed;
    }
    return Currency();
}

void CarriedTotals::reset()
{
    m_totals.clear();
}

// Moves what was added into the visible value: 100 committed and 20 pending become 120 and nothing
// pending. A second commit with no add between changes nothing.
void CarriedTotals::commit()
{
    for (Total& t : m_totals) {
        t.committed += t.pending;
        t.pending = Currency();
    }
}

// Returns the pending amounts by position and clears them, so that commits made during a page
// break find nothing of the band that is moving.
std::vector<Currency> CarriedTotals::takePending()
{
    std::vector<Currency> pending;
    pending.reserve(m_totals.size());
    for (Total& t : m_totals)
        pending.push_back(std::exchange(t.pending, Currency()));
    return pending;
}

// Matches amounts to totals by position. Totals first named while the page was breaking lie beyond
// the end of the list and get a default amount; theirs was already committed with the band that
// added it.
void CarriedTotals::putBackPending(const std::vector<Currency>& pending)
{
    for (std::size_t i = 0; i < m_totals.size(); ++i)
        m_totals[i].pending = i < pending.size() ? pending[i] : Currency();
}

// ---- report

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandKind kind, const QString& name, double height)
{
    // A report may have many group bands, and each must be tied to its Group, so the one-per-kind
    // rule below cannot apply to them.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw std::logic_error("group bands are added with addGroupHeader and addGroupFooter");
    if (band(kind))
        throw std::logic_error(("report already has a band of the kind of " + name).toStdString());
    // Bands are held by pointer so that references returned here, and the header and footer
    // pointers in groups, stay valid when the vector grows.
    m_bands.push_back(std::make_unique<Band>(kind, name, height));
    return *m_bands.back();
}

Band* Report::band(BandKind kind) const
{
    for (const auto& b : m_bands) {
        if (b->kind == kind)
            return b.get();
    }
    return nullptr;
}

// The deque keeps the returned reference valid as more groups are added, so it can be passed to
// addGroupHeader() and addGroupFooter() later.
Group& Report::addGroup(const QString& name, GroupKey key)
{
    Group& g = m_groups.emplace_back();
    g.name = name;
    g.key = std::move(key);
    return g;
}

Band& Report::addGroupHeader(Group& group, const QString& name, double height)
{
    m_bands.push_back(std::make_unique<Band>(BandKind::GroupHeader, name, height));
    group.header = m_bands.back().get();
    return *group.header;
}

Band& Report::addGroupFooter(Group& group, const QString& name, double height)
{
    m_bands.push_back(std::make_unique<Band>(BandKind::GroupFooter, name, height));
    group.footer = m_bands.back().get();
    return *group.footer;
}

void Report::setDataSource(std::unique_ptr<DataSource> source)
{
    m_source = std::move(source);
}

// ---- layout

class Layouter
{
public:
    Layouter(Report& report, PageSink& sink)
        : m_report(report)
        , m_sink(sink)
    {
    }

    bool run();

private:
    void layOut();
    void startPage();
    // Hands the page in hand to the sink; throws Stopped when the sink says no more.
    void emitPage();
    void breakPage();
    void finishLastPage();
    // A band of the page frame: never moves to another page. False when it is left out.
    bool placeFixed(Band* band, double y, bool lastPage = false);
    void placeAtTop(Band* band);
    void placeFlowing(Band* band);
    void place(Band& band, double y);
    double reservedAtFoot() const;

    // Thrown by emitPage() to leave the nested placing calls at once; run() catches it.
    struct Stopped
    {
    };

    Report& m_report;
    PageSink& m_sink;
    Page m_page;
    int m_pageCount = 0; // pages started so far
    // Band contexts refer to this member and computed fields read it, so assigning it changes what
    // later bands see.
    Row m_row;
    bool m_lastRow = false;
    double m_left = 0;
    double m_width = 0;
    double m_top = 0;
    double m_bottom = 0;     // end of the printable area
    double m_bodyBottom = 0; // where the bands at the foot begin
    // Top of the next flowing band; moves down by each placed band's height.
    double m_y = 0;
    // Set by placeFlowing() alone. While it is false a break would only yield another page with
    // nothing in its body.
    bool m_pageHasBody = false;
};

// Counts both foot bands whether or not their events will later leave them out, as that is not
// known until the page ends.
double Layouter::reservedAtFoot() const
{
    double h = 0;
    if (Band* b = m_report.band(BandKind::PageFooter))
        h += b->height;
    if (Band* b = m_report.band(BandKind::CarryFooter))
        h += b->height;
    return h;
}

// Copies the band as it stands now, so later changes by events do not reach pages already laid
// out. Disabled elements are dropped, and computed fields are evaluated here against m_row.
void Layouter::place(Band& band, double y)
{
    PlacedBand placed;
    placed.kind = band.kind;
    placed.name = band.name;
    placed.rect = QRectF(m_left, y, m_width, band.height);
    placed.elements.reserve(qsizetype(band.elements().size()));
    for (const Element& e : band.elements()) {
        if (!e.enabled)
            continue;
        PlacedElement& p = placed.elements.emplaceBack();
        p.name = e.name;
        p.kind = e.kind;
        QRectF r = e.rect.translated(m_left + e.indent, y);
        // Keeps the top edge and brings the bottom to the band's bottom: in a band 40 high an
        // element at 4 becomes 36 high, whatever height it was given.
        if (e.stretchToBand)
            r.setHeight(band.height - e.rect.top());
        p.rect = r;
        p.text = e.compute ? e.compute(m_row) : e.text;
        p.family = e.style.family;
        p.pointSize = e.style.pointSize;
        p.bold = e.style.bold;
        p.italic = e.style.italic;
        p.alignment = e.style.alignment;
        p.penWidth = e.penWidth;
        p.picture = e.picture;
        p.amount = e.amount;
    }
    m_page.bands.append(std::move(placed));
}

bool Layouter::placeFixed(Band* band, double y, bool lastPage)
{
    if (!band)
        return false;
    BandContext ctx {*band, m_row, m_page.number, lastPage, m_lastRow, m_report.carried()};
    if (band->beforePrint)
        band->beforePrint(ctx);
    // Committed before the print test, so that a band left out still has its amounts counted.
    m_report.carried().commit();
    if (!ctx.print)
        return false;
    place(*band, y);
    if (band->afterPrint)
        band->afterPrint(ctx);
    m_report.carried().commit();
    return true;
}

void Layouter::placeAtTop(Band* band)
{
    // The height is read after the event has run, so a height changed in beforePrint moves the
    // next band accordingly; a band left out takes no room.
    if (placeFixed(band, m_y))
        m_y += band->height;
}

void Layouter::emitPage()
{
    if (!m_sink.page(std::move(m_page)))
        throw Stopped {};
    // A moved-from page has no dependable content; the next page must start with no bands.
    m_page = Page();
}

void Layouter::startPage()
{
    const bool first = m_pageCount == 0;
    if (!first)
        emitPage();
    // Must follow emitPage(), which replaces m_page. With a first number of 5, the third page has
    // m_pageCount 2 here and gets 7.
    m_page.number = m_report.firstPageNumber + m_pageCount;
    ++m_pageCount;
    m_y = m_top;
    m_pageHasBody = false;
    placeAtTop(m_report.band(BandKind::PageHeader));
    if (first)
        placeAtTop(m_report.band(BandKind::Title));
    placeAtTop(m_report.band(BandKind::ColumnHeader));
    if (!first)
        placeAtTop(m_report.band(BandKind::CarryHeader));
    // Worked out after the head bands, so that foot heights changed by their events are taken into
    // account.
    m_bodyBottom = m_bottom - reservedAtFoot();
}

// Closes the page from the foot up: with m_bottom at 1080, a page footer of 30 goes at 1050 and a
// carry footer of 20 at 1030. The carry footer's events run first.
void Layouter::breakPage()
{
    double footY = m_bottom;
    Band* pageFooter = m_report.band(BandKind::PageFooter);
    if (pageFooter)
        footY -= pageFooter->height;
    if (Band* carry = m_report.band(BandKind::CarryFooter))
        placeFixed(carry, footY - carry->height);
    if (pageFooter)
        placeFixed(pageFooter, m_bottom - pageFooter->height);
    startPage();
}

// The carry footer is not placed here, as no page follows to carry to. This is the one call that
// sets lastPage.
void Layouter::finishLastPage()
{
    Band* pageFooter = m_report.band(BandKind::PageFooter);
    if (pageFooter && m_report.pageFooterOnLastPage)
        placeFixed(pageFooter, m_bottom - pageFooter->height, true);
}

void Layouter::placeFlowing(Band* band)
{
    if (!band)
        return;
    BandContext ctx {*band, m_row, m_page.number, false, m_lastRow, m_report.carried()};
    // Runs before the fit test because the event may change the height or leave the band out. It
    // is not run again if the band moves to a new page.
    if (band->beforePrint)
        band->beforePrint(ctx);
    if (!ctx.print) {
        m_report.carried().commit();
        return;
    }
    // A band taller than a whole page is placed anyway rather than breaking forever.
    if (m_y + band->height > m_bodyBottom && m_pageHasBody) {
        // The amounts this band added belong to the page it moves to, after the carried lines.
        CarriedTotals& carried = m_report.carried();
        // With 500 committed and 40 added by this band, the foot and the next head both show 500,
        // and the total becomes 540 once the band is placed. Left pending, the 40 would be
        // committed by the first foot band.
        const std::vector<Currency> held = carried.takePending();
        breakPage();
        carried.putBackPending(held);
        // afterPrint shares this context and must see the page the band landed on.
        ctx.pageNumber = m_page.number;
    }
    place(*band, m_y);
    m_y += band->height;
    m_pageHasBody = true;
    // Done before afterPrint, so that the event reads totals that include this band.
    m_report.carried().commit();
    if (band->afterPrint)
        band->afterPrint(ctx);
    // What the band added once placed counts from now on, whatever comes next.
    m_report.carried().commit();
}

bool Layouter::run()
{
    // Reset comes before beforeReport, so that amounts the event adds, such as an opening balance,
    // survive; they are committed with the first band prepared.
    m_report.carried().reset();
    if (m_report.beforeReport)
        m_report.beforeReport(m_report);

    // Read after beforeReport, which may still change the title, orientation or margins. Later
    // changes do not affect this run's measurements.
    const QSizeF size = a4SizeUnits(m_report.page.orientation);
    const QMarginsF& mm = m_report.page.marginsMm;
    PageModel sheet;
    sheet.title = m_report.title;
    sheet.pageSize = size;
    sheet.landscape = m_report.page.orientation == Orientation::Landscape;
    m_sink.begin(sheet);
    m_left = mm.left() * UnitsPerMm;
    // For A4 portrait with 10 mm margins this is about 793.7 - 75.6 = 718.1 units.
    m_width = size.width() - (mm.left() + mm.right()) * UnitsPerMm;
    m_top = mm.top() * UnitsPerMm;
    m_bottom = size.height() - mm.bottom() * UnitsPerMm;

    // The data goes with the run however it ends: a source may hold a connection and a thread that
    // reads ahead.
    struct ReleaseSource
    {
        Report& report;
        // A later run needs beforeReport, or the caller, to set a source again; without one it
        // lays out no rows.
        ~ReleaseSource() { report.m_source.reset(); }
    } release {m_report};
    try {
        layOut();
    } catch (const Stopped&) {
        // A stopped run never finished the report: its closing event does not run.
        return false;
    } catch (const RunStopped&) {
        return false;
    }
    if (m_report.afterReport)
        m_report.afterReport(m_report);
    return true;
}

// Each row is processed only after the next has been fetched, which is how lastRow is known in
// time. With no source or no rows, m_row stays empty, no group or detail band is placed, and the
// page frame and summary still are.
void Layouter::layOut()
{
    DataSource* source = m_report.m_source.get();
    std::optional<Row> next = source ? source->fetch() : std::nullopt;
    if (next)
        m_row = *next; // the first page's header sees the first row
    m_lastRow = !next;
    startPage();

    const std::deque<Group>& groups = m_report.groups();
    const qsizetype n = qsizetype(groups.size());
    QVariantList previousKeys;
    bool first = true;
    while (next) {
        // Copied before next is overwritten by the fetch.
        const Row current = *next;
        next = source->fetch();

        QVariantList keys;
        for (const Group& g : groups)
            keys.append(g.key(current));
        // Outermost group that starts with this row; the first row opens them all from 0. With
        // keys (N, 7) then (N, 8) the level is 1 and only the inner group turns. With (N, 8) then
        // (S, 8) it is 0, and the inner group restarts though its own key is equal.
        qsizetype level = 0;
        if (!first) {
            level = n;
            for (qsizetype i = 0; i < n; ++i) {
                if (keys[i] != previousKeys[i]) {
                    level = i;
                    break;
                }
            }
            // Footers close the groups that end, innermost first, while the last row of the group is current.
            for (qsizetype i = n - 1; i >= level; --i)
                placeFlowing(groups[size_t(i)].footer);
        }
        // Only now, since the footers above must still print with the previous row.
        m_row = current;
        m_lastRow = !next;
        // One new page however many of the starting groups ask for it.
        bool forced = false;
        for (qsizetype i = level; i < n; ++i)
            forced = forced || groups[size_t(i)].forceNewPage;
        // The body test keeps the first group from leaving a page without body behind the title.
        if (forced && m_pageHasBody)
            breakPage();
        for (qsizetype i = level; i < n; ++i)
            placeFlowing(groups[size_t(i)].header);
        placeFlowing(m_report.band(BandKind::Detail));
        previousKeys = keys;
        first = false;
    }
    // Without rows no group was opened, so there is none to close. The last row is still current
    // for these footers and the summary.
    if (!first) {
        for (qsizetype i = n - 1; i >= 0; --i)
            placeFlowing(groups[size_t(i)].footer);
    }
    placeFlowing(m_report.band(BandKind::Summary));
    finishLastPage();
    // startPage() emits only the pages before the one it begins, so the last is handed over here.
    // A sink that refuses even this page still makes the run count as stopped.
    emitPage();
}

bool Report::layoutPages(PageSink& sink)
{
    return Layouter(*this, sink).run();
}

namespace {

class Collector : public PageSink
{
public:
    void begin(const PageModel& sheet) override { model = sheet; }
    bool page(Page&& page) override
    {
        model.pages.append(std::move(page));
        return true;
    }
    PageModel model;
};

} // namespace

PageModel Report::layout()
{
    Collector collector;
    layoutPages(collector);
    // The model is a member of a local object, so it would be copied with all its pages without
    // the move.
    return std::move(collector.model);
}

// ---- page model

QString PlacedBand::text(const QString& elementName) const
{
    for (const PlacedElement& e : elements) {
        if (e.name == elementName)
            return e.text;
    }
    return QString();
}

// Returns copies in placing order; a detail band appears once for each of its rows on the page.
QList<PlacedBand> Page::bandsNamed(const QString& name) const
{
    QList<PlacedBand> found;
    for (const PlacedBand& b : bands) {
        if (b.name == name)
            found.append(b);
    }
    return found;
}

// Follows placing order, not position: the foot bands come last because they are placed when the
// page closes. Empty texts are kept.
QStringList Page::texts() const
{
    QStringList all;
    for (const PlacedBand& b : bands) {
        for (const PlacedElement& e : b.elements) {
            if (e.kind == ElementKind::Text)
                all.append(e.text);
        }
    }
    return all;
}

} // namespace report
