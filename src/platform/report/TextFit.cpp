#include "platform/report/TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

namespace {

// Measured at a printer's resolution without hinting: the advances of a PDF or a printed page,
// rather than those of a screen rounded to its pixels.
constexpr double SheetDpi = 1200;

// The characters of amounts, numbers and dates.
constexpr char16_t Figures[] = u"0123456789.,-()/ ";

bool isFigure(QChar c)
{
    return c.unicode() < 128 && std::char_traits<char16_t>::find(Figures, std::size(Figures) - 1, c.unicode());
}

// The metrics of one type, and the widths measured in it lately: a book measures the same texts
// (descriptions, headings) again and again, and a text's advance in a type never changes.
struct MeasuredType
{
    explicit MeasuredType(const QFont& font, const QPaintDevice* device)
        : metrics(font, device)
    {
    }

    // The advance of each figure where the type sets every two of them side by side as the sum of
    // their advances (no kerning, no substitution between them); none where it does not. Then a
    // text of figures alone, an amount, of which a book shows thousands and seldom one twice, is
    // measured by adding its characters' advances: the sum the type's own measure adds up.
    const std::array<double, 128>* figureAdvances()
    {
        if (!m_figuresChecked) {
            m_figuresChecked = true;
            std::array<double, 128> advances {};
            for (const char16_t c : std::u16string_view(Figures))
                advances[c] = metrics.horizontalAdvance(QString(QChar(c)));
            bool alone = true;
            for (const char16_t a : std::u16string_view(Figures)) {
                for (const char16_t b : std::u16string_view(Figures)) {
                    const QChar pair[] = {QChar(a), QChar(b)};
                    alone = alone && metrics.horizontalAdvance(QString(pair, 2)) == advances[a] + advances[b];
                }
            }
            if (alone)
                m_figures = advances;
        }
        return m_figures ? &*m_figures : nullptr;
    }

    QFontMetricsF metrics;
    QHash<QString, double> widths;

private:
    bool m_figuresChecked = false;
    std::optional<std::array<double, 128>> m_figures;
};

struct TypeKey
{
    QString family;
    double pointSize;
    bool bold;
    bool italic;
    bool operator==(const TypeKey&) const = default;
};

size_t qHash(const TypeKey& key, size_t seed)
{
    return qHashMulti(seed, key.family, key.pointSize, key.bold, key.italic);
}

// Enough for the distinct texts of many pages; past it the widths are measured afresh.
constexpr qsizetype WidthsKept = 16384;

double measure(const QString& family, double pointSize, bool bold, bool italic, const QString& text)
{
    static const QImage sheet = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(SheetDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    // Fonts belong to the thread that makes them.
    thread_local QHash<TypeKey, std::shared_ptr<MeasuredType>> types;
    std::shared_ptr<MeasuredType>& type = types[TypeKey {family, pointSize, bold, italic}];
    if (!type) {
        QFont font(family);
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        font.setItalic(italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        type = std::make_shared<MeasuredType>(font, &sheet);
    }
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isFigure)) {
        if (const std::array<double, 128>* advances = type->figureAdvances()) {
            double width = 0;
            for (const QChar c : text)
                width += (*advances)[c.unicode()];
            return width * 96.0 / SheetDpi;
        }
    }
    const auto known = type->widths.constFind(text);
    if (known != type->widths.cend())
        return *known;
    if (type->widths.size() >= WidthsKept)
        type->widths.clear();
    const double width = type->metrics.horizontalAdvance(text) * 96.0 / SheetDpi;
    type->widths.insert(text, width);
    return width;
}

QString trimmedEnd(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

double textWidth(const TextStyle& style, const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return measure(style.family, style.pointSize, style.bold, style.italic, text);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, measure(style.family, style.pointSize, style.bold, style.italic, line));
    return widest;
}

double textWidth(const PlacedElement& element)
{
    // Blanks at the end of a line paint nothing unless they push a right-aligned text leftwards.
    const bool right = element.alignment & Qt::AlignRight;
    double widest = 0;
    for (const QString& line : element.text.split(QLatin1Char('\n'))) {
        const QString painted = right ? line : trimmedEnd(line);
        widest = std::max(widest, measure(element.family, element.pointSize, element.bold, element.italic, painted));
    }
    return widest;
}

bool fitsItsBox(const PlacedElement& element)
{
    return element.kind != ElementKind::Text || textWidth(element) <= element.rect.width();
}

QStringList wrapToWidth(const QString& text, const TextStyle& style, double width)
{
    const auto fits = [&](qsizetype from, qsizetype to) {
        return textWidth(style, trimmedEnd(text.mid(from, to - from))) <= width;
    };
    if (fits(0, text.size()))
        return {text};
    QStringList rows;
    qsizetype start = 0;
    while (start < text.size()) {
        // The longest run from start that fits, one character at least.
        qsizetype low = start + 1;
        qsizetype high = text.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fits(start, mid))
                low = mid;
            else
                high = mid - 1;
        }
        qsizetype end = low;
        if (end < text.size() && text.at(end) != QLatin1Char(' ')) {
            // Inside a word: end the row after its last blank, when it has one past its first character.
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
            if (blank > start)
                end = blank + 1;
        }
        // The blanks between two rows stay at the end of the upper one.
        while (end < text.size() && text.at(end) == QLatin1Char(' '))
            ++end;
        rows.append(text.mid(start, end - start));
        start = end;
    }
    return rows;
}

double pointSizeToFit(const TextStyle& style, const QString& text, double width, double minimumPoints)
{
    TextStyle s = style;
    while (s.pointSize > minimumPoints && textWidth(s, text) > width)
        s.pointSize = std::max(minimumPoints, s.pointSize - 0.25);
    return s.pointSize;
}

void showFitted(Element& element, const QString& text, double basePoints, double minimumPoints)
{
    element.text = text;
    element.style.pointSize = basePoints;
    element.style.pointSize = pointSizeToFit(element.style, text, element.rect.width(), minimumPoints);
}

int showWrapped(Band& band,
                const QString& name,
                const QString& text,
                int firstRow,
                const std::function<double(int)>& rowTop,
                bool shown)
{
    Element& first = band.element(name);
    const QStringList rows = shown ? wrapToWidth(text, first.style, first.rect.width()) : QStringList();
    first.enabled = shown;
    first.text = rows.value(0);
    first.rect.moveTop(rowTop(firstRow));
    const QRectF box = first.rect;
    const TextStyle style = first.style;
    // The rows below the first that earlier texts made ("C_DE+1", "C_DE+2", ...), found by one look
    // at the band's elements: their names are not built for each text of the book.
    std::vector<Element*> below;
    for (Element& e : band.elements()) {
        if (e.name.size() <= name.size() + 1 || e.name.at(name.size()) != QLatin1Char('+') || !e.name.startsWith(name))
            continue;
        bool number = false;
        const int i = QStringView(e.name).mid(name.size() + 1).toInt(&number);
        if (!number || i < 1)
            continue;
        if (below.size() < std::size_t(i))
            below.resize(std::size_t(i), nullptr);
        if (!below[std::size_t(i) - 1])
            below[std::size_t(i) - 1] = &e;
    }
    const qsizetype count = std::max(qsizetype(below.size()) + 1, rows.size());
    for (qsizetype i = 1; i < count; ++i) {
        Element* row = std::size_t(i) <= below.size() ? below[std::size_t(i) - 1] : nullptr;
        if (!row && i >= rows.size())
            continue;
        if (!row)
            row = &band.addText(name + QLatin1Char('+') + QString::number(i), box, {}, style);
        row->enabled = i < rows.size();
        row->text = rows.value(i);
        row->style = style;
        row->rect = box;
        row->rect.moveTop(rowTop(firstRow + int(i)));
    }
    return int(rows.size());
}

} // namespace report
