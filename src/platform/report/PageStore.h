#pragma once

#include "platform/report/PageModel.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringEncoder>

#include <memory>

namespace workfile {
class WorkFile;
}

namespace report {

// Laid-out pages kept in a temporary file instead of in memory, for what needs a book's pages again
// after laying them out (the preview, and the exports that measure the whole book before writing).
// Each page is written as it comes, compactly: what its elements share with others of the same
// shape (name, kind, font, pen, picture, position within the band) is held once in memory, so a page
// costs its texts and little more. page() reads one back exactly as it was appended.
class PageStore
{
public:
    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // The title, sheet and orientation of the pages (a model without pages).
    void setSheet(const PageModel& sheet);
    const PageModel& sheet() const { return m_sheet; }

    // Throws std::runtime_error when the temporary file cannot be written.
    void append(const Page& page);
    qsizetype size() const { return m_offsets.size(); }
    // Throws std::runtime_error when the temporary file cannot be read back.
    Page page(qsizetype index) const;

    // A store holding a model's pages.
    static std::unique_ptr<PageStore> of(const PageModel& model);

private:
    struct Shape
    {
        QString name;
        ElementKind kind;
        // Relative to the band's top left corner; kept as numbers, compared exactly (QRectF's
        // comparison is fuzzy).
        double x, y, width, height;
        QString family;
        double pointSize;
        bool bold;
        bool italic;
        int alignment;
        double penWidth;
        qint64 picture; // the picture's cache key, 0 for none
        bool operator==(const Shape&) const = default;
    };
    friend size_t qHash(const Shape& shape, size_t seed);

    // slot: where the element stands (its band's name and its place in the band), whose shape is
    // nearly always the one it had in the band's last placing.
    quint32 shapeIndex(const PlacedElement& element, const QRectF& relative, quint64 slot);
    quint32 stringIndex(const QString& text);

    PageModel m_sheet;
    // Unnamed where the file system allows, so that a killed run leaves nothing; else named with the
    // program's mark, and removed by the next store made in the folder.
    std::unique_ptr<workfile::WorkFile> m_work;
    QFile* m_file = nullptr;
    QList<qint64> m_offsets; // where each page begins
    qint64 m_end = 0;
    QList<Shape> m_shapes;
    QHash<Shape, quint32> m_shapeIndex;
    QHash<quint64, quint32> m_lastShapeAt; // by slot
    QHash<qint64, QImage> m_pictures;      // by cache key
    QStringList m_strings;                 // band names
    QHash<QString, quint32> m_stringIndex;
    QByteArray m_buffer;
    QStringEncoder m_utf8 {QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace report
