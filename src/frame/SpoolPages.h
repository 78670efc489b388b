#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFile;

// The pages of a text-report spool file, found by one pass over the file without holding it: where
// each page's lines lie in the file and which encoding the whole file is read in, so that one page
// at a time is read and decoded exactly as decoding the whole file would give it. Pages are split
// as the printout splits them (layoutTextPages): every line equal to the marker begins a new page,
// except the file's first line, which is skipped.
class SpoolPages
{
public:
    // What a marker on the last line of the file (not its first) does.
    enum class FinalMarker {
        OpensNoPage,    // the viewer: there is nothing to show after it
        OpensEmptyPage, // the printout: layoutTextPages gives a last, empty page, printed as a blank sheet
    };

    // Reads the file through; false when it cannot be read, leaving the pages as they were.
    bool open(const QString& path, const QString& marker, FinalMarker finalMarker = FinalMarker::OpensNoPage);
    // The same for a file already open for reading, which is read from its start; when false, the
    // file's error says why.
    bool open(QFile& file, const QString& marker, FinalMarker finalMarker = FinalMarker::OpensNoPage);

    int count() const { return static_cast<int>(m_pages.size()); }
    // The lines of page index (from 0), as splitSpoolLines gives them. None for an index out of
    // range, or when the file can no longer be read or is no longer the file that was opened (another
    // size or modification time): its pages would then lie elsewhere.
    std::optional<QStringList> lines(int index) const;
    // The lines joined by '\n'; empty where lines gives none.
    QString text(int index) const;

private:
    struct Range
    {
        qint64 begin = 0;
        qint64 end = 0;
    };
    QString m_path;
    qint64 m_size = 0;
    QDateTime m_modified;
    bool m_utf8 = true; // decodeSpoolText's choice for the whole file
    std::vector<Range> m_pages;
};
