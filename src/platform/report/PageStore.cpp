#include "platform/report/PageStore.h"

#include "platform/WorkFile.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace report {

size_t qHash(const PageStore::Shape& s, size_t seed)
{
    return qHashMulti(seed,
                      s.name,
                      int(s.kind),
                      s.x,
                      s.y,
                      s.width,
                      s.height,
                      s.family,
                      s.pointSize,
                      s.bold,
                      s.italic,
                      s.alignment,
                      s.penWidth,
                      s.picture);
}

namespace {

enum ElementFlag : quint8 { HasAmount = 1, AbsoluteRect = 2 };

void putBytes(QByteArray& out, const char* bytes, qsizetype size)
{
    // Grown by resizing, which keeps the buffer's room, and copied in: a page is some thousand small
    // values, which append() would each pass through its general insertion.
    const qsizetype at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, bytes, std::size_t(size));
}

template <typename T> void put(QByteArray& out, T value)
{
    putBytes(out, reinterpret_cast<const char*>(&value), sizeof value);
}

// A text as its length in bytes and its UTF-8, encoded straight into the page's bytes: no string of
// its own for each of a page's thousand texts.
void putText(QByteArray& out, QStringEncoder& utf8, const QString& text)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(sizeof(quint32)) + utf8.requiredSpace(text.size()));
    char* const start = out.data() + at + sizeof(quint32);
    const quint32 size = quint32(utf8.appendToBuffer(start, text) - start);
    std::memcpy(out.data() + at, &size, sizeof size);
    out.resize(at + qsizetype(sizeof size) + qsizetype(size));
}

void putRect(QByteArray& out, const QRectF& r)
{
    put(out, r.x());
    put(out, r.y());
    put(out, r.width());
    put(out, r.height());
}

class Reader
{
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    template <typename T> T get()
    {
        T value;
        need(sizeof value);
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += qsizetype(sizeof value);
        return value;
    }

    QRectF rect()
    {
        const double x = get<double>();
        const double y = get<double>();
        const double w = get<double>();
        const double h = get<double>();
        return QRectF(x, y, w, h);
    }

    QString utf8(quint32 size)
    {
        need(size);
        const QString text = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(size));
        m_at += qsizetype(size);
        return text;
    }

private:
    void need(size_t size) const
    {
        if (m_at + qsizetype(size) > m_bytes.size())
            throw std::runtime_error("the report's page file is damaged");
    }

    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

// Exact: a position kept relative to its band must come back to the same coordinates.
bool sameOrigin(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

} // namespace

namespace {

// The cause of a failed read or write of the page file: the system's, else the file's own.
std::runtime_error pageFileFailure(const char* what, int error, const QFile& file)
{
    return std::runtime_error(QStringLiteral("Não foi possível %1 o arquivo temporário do relatório na pasta %2: %3.")
                                  .arg(QString::fromLatin1(what),
                                       QDir::toNativeSeparators(QDir::tempPath()),
                                       error != 0 ? workfile::systemReason(error) : file.errorString())
                                  .toStdString());
}

} // namespace

PageStore::PageStore()
    : m_work(std::make_unique<workfile::WorkFile>(QDir::tempPath(), QStringLiteral("contabil_paginas")))
{
    errno = 0;
    if (!m_work->create(false))
        throw pageFileFailure("criar", errno, m_work->file());
    workfile::removeLeftovers(QDir::tempPath(), m_work->modified());
    m_file = &m_work->file();
}

PageStore::~PageStore() = default;

void PageStore::setSheet(const PageModel& sheet)
{
    m_sheet = sheet;
    m_sheet.pages.clear();
}

quint32 PageStore::stringIndex(const QString& text)
{
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.cend())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

quint32 PageStore::shapeIndex(const PlacedElement& e, const QRectF& relative, quint64 slot)
{
    const Shape shape {e.name,
                       e.kind,
                       relative.x(),
                       relative.y(),
                       relative.width(),
                       relative.height(),
                       e.family,
                       e.pointSize,
                       e.bold,
                       e.italic,
                       int(e.alignment),
                       e.penWidth,
                       e.picture.isNull() ? 0 : e.picture.cacheKey()};
    const auto last = m_lastShapeAt.constFind(slot);
    if (last != m_lastShapeAt.cend() && m_shapes.at(last.value()) == shape)
        return last.value();
    quint32 index;
    const auto it = m_shapeIndex.constFind(shape);
    if (it != m_shapeIndex.cend()) {
        index = it.value();
    } else {
        index = quint32(m_shapes.size());
        m_shapes.append(shape);
        m_shapeIndex.insert(shape, index);
        if (shape.picture != 0)
            m_pictures.insert(shape.picture, e.picture);
    }
    m_lastShapeAt.insert(slot, index);
    return index;
}

void PageStore::append(const Page& page)
{
    QByteArray& out = m_buffer;
    out.resize(0); // keeps the room of earlier pages, where clear() would give it back
    put(out, qint32(page.number));
    put(out, quint32(page.bands.size()));
    for (const PlacedBand& band : page.bands) {
        const quint32 name = stringIndex(band.name);
        put(out, quint8(band.kind));
        put(out, name);
        putRect(out, band.rect);
        put(out, quint32(band.elements.size()));
        const QPointF origin = band.rect.topLeft();
        quint64 place = 0;
        for (const PlacedElement& e : band.elements) {
            const quint64 slot = quint64(name) << 32 | place++;
            QRectF relative = e.rect.translated(-origin);
            quint8 flags = e.amount ? HasAmount : 0;
            if (!sameOrigin(relative.translated(origin), e.rect)) {
                flags |= AbsoluteRect;
                relative = QRectF();
            }
            put(out, shapeIndex(e, relative, slot));
            put(out, flags);
            putText(out, m_utf8, e.text);
            if (e.amount)
                put(out, e.amount->raw());
            if (flags & AbsoluteRect)
                putRect(out, e.rect);
        }
    }
    // Seeking flushes what the file holds back; pages written one after the other need none.
    errno = 0;
    if ((m_file->pos() != m_end && !m_file->seek(m_end)) || m_file->write(out) != out.size())
        throw pageFileFailure("gravar", errno, *m_file);
    m_offsets.append(m_end);
    m_end += out.size();
}

Page PageStore::page(qsizetype index) const
{
    const qint64 start = m_offsets.at(index);
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets.at(index + 1) : m_end;
    errno = 0;
    // Pages written but held back in the file's buffer are read back too.
    if (!m_file->flush() || !m_file->seek(start))
        throw pageFileFailure("ler", errno, *m_file);
    const QByteArray bytes = m_file->read(end - start);
    if (bytes.size() != end - start)
        throw pageFileFailure("ler", errno, *m_file);
    Reader in(bytes);
    Page page;
    page.number = in.get<qint32>();
    const quint32 bandCount = in.get<quint32>();
    page.bands.reserve(bandCount);
    for (quint32 b = 0; b < bandCount; ++b) {
        PlacedBand& band = page.bands.emplace_back();
        band.kind = BandKind(in.get<quint8>());
        band.name = m_strings.at(in.get<quint32>());
        band.rect = in.rect();
        const quint32 elementCount = in.get<quint32>();
        band.elements.reserve(elementCount);
        const QPointF origin = band.rect.topLeft();
        for (quint32 i = 0; i < elementCount; ++i) {
            const Shape& shape = m_shapes.at(in.get<quint32>());
            const quint8 flags = in.get<quint8>();
            PlacedElement& e = band.elements.emplace_back();
            e.name = shape.name;
            e.kind = shape.kind;
            e.family = shape.family;
            e.pointSize = shape.pointSize;
            e.bold = shape.bold;
            e.italic = shape.italic;
            e.alignment = Qt::Alignment(shape.alignment);
            e.penWidth = shape.penWidth;
            if (shape.picture != 0)
                e.picture = m_pictures.value(shape.picture);
            e.text = in.utf8(in.get<quint32>());
            if (flags & HasAmount)
                e.amount = Currency::fromRaw(in.get<qint64>());
            e.rect = (flags & AbsoluteRect) ? in.rect()
                                            : QRectF(shape.x, shape.y, shape.width, shape.height).translated(origin);
        }
    }
    return page;
}

std::unique_ptr<PageStore> PageStore::of(const PageModel& model)
{
    auto store = std::make_unique<PageStore>();
    store->setSheet(model);
    for (const Page& page : model.pages)
        store->append(page);
    return store;
}

} // namespace report
