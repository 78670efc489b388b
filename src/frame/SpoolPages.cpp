#include "frame/SpoolPages.h"

#include "frame/TextPrinting.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 ChunkSize = 1 << 20;

// A part of the file decoded as decoding the whole file decodes it: in UTF-8 a byte-order mark is
// dropped only at the file's very start.
QString decodePart(const QByteArray& bytes, bool utf8, bool atFileStart)
{
    if (!utf8)
        return decodeAnsiSpoolText(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           atFileStart ? QStringDecoder::Flag::Default : QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isAscii(const char* bytes, qsizetype size)
{
    // Eight bytes at a time: a spool file is mostly plain text, and it is looked at whole.
    qsizetype i = 0;
    std::uint64_t seen = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        seen |= word;
    }
    for (; i < size; ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

bool isAscii(const QByteArray& bytes)
{
    return isAscii(bytes.constData(), bytes.size());
}

} // namespace

bool SpoolPages::open(const QString& path, const QString& marker, FinalMarker finalMarker)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return open(file, marker, finalMarker);
}

bool SpoolPages::open(QFile& file, const QString& marker, FinalMarker finalMarker)
{
    // The lines found equal to the marker when the whole file reads as UTF-8 ([0]) and when it reads
    // as windows-1252 ([1]): where each one begins, and where the next one does. Lines are compared
    // as decoded, as layoutTextPages compares them, so that a marker that one encoding cannot write
    // breaks no page there and a byte-order mark before a first-line marker is no part of it.
    std::vector<std::pair<qint64, qint64>> markerLines[2];
    // A line that reads as the marker is at most its UTF-8 bytes, a byte-order mark and a CR long.
    const qsizetype longestMarkerLine = marker.toUtf8().size() + 3 + 1;

    QStringDecoder utf8(QStringDecoder::Utf8);
    bool utf8Valid = true;
    bool utf8SequenceOpen = false; // the last part decoded ended on a byte of a character's

    // The line being read: where it begins, its first bytes (enough to tell a marker) and whether
    // it is already longer than a marker line can be.
    qint64 lineBegin = 0;
    QByteArray lineHead;
    bool longLine = false;
    const auto endLine = [&](qint64 next) {
        if (!longLine) {
            if (lineHead.endsWith('\r'))
                lineHead.chop(1);
            // Both encodings read ASCII alike, which spares the decoding of most short lines.
            if (isAscii(lineHead)) {
                if (QLatin1StringView(lineHead) == marker) {
                    markerLines[0].emplace_back(lineBegin, next);
                    markerLines[1].emplace_back(lineBegin, next);
                }
            } else {
                if (utf8Valid && decodePart(lineHead, true, lineBegin == 0) == marker)
                    markerLines[0].emplace_back(lineBegin, next);
                if (decodePart(lineHead, false, lineBegin == 0) == marker)
                    markerLines[1].emplace_back(lineBegin, next);
            }
        }
        lineBegin = next;
        lineHead.clear();
        longLine = false;
    };
    const auto addToLine = [&](const char* bytes, qsizetype size) {
        if (longLine || size == 0)
            return;
        if (lineHead.size() + size > longestMarkerLine)
            longLine = true;
        else
            lineHead.append(bytes, size);
    };

    qint64 offset = 0;
    QByteArray chunk;
    for (;;) {
        chunk = file.read(ChunkSize);
        if (file.error() != QFileDevice::NoError)
            return false;
        if (chunk.isEmpty())
            break;
        // Plain ASCII is valid UTF-8: such a part goes undecoded unless the part before ended inside
        // a character, whose end the decoder must see.
        if (utf8Valid && (utf8SequenceOpen || !isAscii(chunk))) {
            // The decoding runs when its result is taken.
            const QString decoded = utf8.decode(chunk);
            utf8Valid = !utf8.hasError();
            utf8SequenceOpen = static_cast<unsigned char>(chunk.back()) >= 0x80;
        }
        const char* data = chunk.constData();
        const qsizetype size = chunk.size();
        qsizetype pos = 0;
        while (pos < size) {
            const void* found = std::memchr(data + pos, '\n', std::size_t(size - pos));
            if (!found) {
                addToLine(data + pos, size - pos);
                break;
            }
            const qsizetype newline = static_cast<const char*>(found) - data;
            addToLine(data + pos, newline - pos);
            endLine(offset + newline + 1);
            pos = newline + 1;
        }
        offset += size;
    }
    // A last line without a line end is a line all the same.
    if (lineBegin < offset)
        endLine(offset);

    m_path = file.fileName();
    m_size = offset;
    m_modified = file.fileTime(QFileDevice::FileModificationTime);
    m_utf8 = utf8Valid;
    m_pages.clear();
    qint64 begin = 0;
    for (const auto& [lineStart, next] : markerLines[utf8Valid ? 0 : 1]) {
        if (lineStart > 0)
            m_pages.push_back({begin, lineStart});
        begin = next;
    }
    if (finalMarker == FinalMarker::OpensEmptyPage || begin < offset || m_pages.empty())
        m_pages.push_back({begin, offset});
    return true;
}

std::optional<QStringList> SpoolPages::lines(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    const Range& r = m_pages[std::size_t(index)];
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != m_size ||
        file.fileTime(QFileDevice::FileModificationTime) != m_modified || !file.seek(r.begin))
        return std::nullopt;
    const QByteArray bytes = file.read(r.end - r.begin);
    if (bytes.size() != r.end - r.begin)
        return std::nullopt;
    return splitSpoolLines(decodePart(bytes, m_utf8, r.begin == 0));
}

QString SpoolPages::text(int index) const
{
    const std::optional<QStringList> page = lines(index);
    return page ? page->join(QLatin1Char('\n')) : QString();
}
