#pragma once

#include <QString>

#include <vector>

// The pages of a text-report spool file, found by one pass over the file without holding it: where
// each page's lines lie in the file and which encoding the whole file is read in, so that one page
// at a time is read and decoded exactly as decoding the whole file would give it. Pages are split
// as the printout splits them (layoutTextPages): every line equal to the marker begins a new page,
// except the file's first line, which is skipped. A marker on the last line opens no page of its own.
class SpoolPages
{
public:
    // Reads the file through; false when it cannot be read, leaving the pages as they were.
    bool open(const QString& path, const QString& marker);

    int count() const { return static_cast<int>(m_pages.size()); }
    // The lines of page index (from 0), as splitSpoolLines gives them, joined by '\n'. Empty for an
    // index out of range or a file that can no longer be read.
    QString text(int index) const;

private:
    struct Range
    {
        qint64 begin = 0;
        qint64 end = 0;
    };
    QString m_path;
    bool m_utf8 = true; // decodeSpoolText's choice for the whole file
    std::vector<Range> m_pages;
};
