#include "frame/SpoolPages.h"

#include "frame/TextPrinting.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 ChunkSize = 1 << 20;

// The marker line's bytes in one of the encodings the file may turn out to be in, and the lines
// found equal to it.
struct MarkerLines
{
    QByteArray bytes;
    std::vector<std::pair<qint64, qint64>> lines; // where each line begins, and where the next one does
};

// The inverse of decodeAnsiSpoolText.
QByteArray ansiBytes(const QString& text)
{
    QStringEncoder ansi("windows-1252");
    return ansi.isValid() ? QByteArray(ansi.encode(text)) : text.toLatin1();
}

} // namespace

bool SpoolPages::open(const QString& path, const QString& marker)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    MarkerLines markers[2] = {{marker.toUtf8(), {}}, {ansiBytes(marker), {}}};
    const bool sameBytes = markers[0].bytes == markers[1].bytes;
    const qsizetype longestMarker = std::max(markers[0].bytes.size(), markers[1].bytes.size());

    QStringDecoder utf8(QStringDecoder::Utf8);
    bool utf8Valid = true;

    // The line being read: where it begins, its first bytes (enough to tell a marker) and whether
    // it is already longer than any marker line can be.
    qint64 lineBegin = 0;
    QByteArray lineHead;
    bool longLine = false;
    const auto endLine = [&](qint64 next) {
        if (!longLine) {
            QByteArray line = lineHead;
            if (line.endsWith('\r'))
                line.chop(1);
            for (MarkerLines& m : markers) {
                if (line == m.bytes)
                    m.lines.emplace_back(lineBegin, next);
                if (sameBytes)
                    break;
            }
        }
        lineBegin = next;
        lineHead.clear();
        longLine = false;
    };
    const auto addToLine = [&](const char* bytes, qsizetype size) {
        if (longLine || size == 0)
            return;
        if (lineHead.size() + size > longestMarker + 1)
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
        if (utf8Valid) {
            // The decoding runs when its result is taken.
            const QString decoded = utf8.decode(chunk);
            utf8Valid = !utf8.hasError();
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

    m_path = path;
    m_utf8 = utf8Valid;
    m_pages.clear();
    qint64 begin = 0;
    for (const auto& [lineStart, next] : markers[utf8Valid || sameBytes ? 0 : 1].lines) {
        if (lineStart > 0)
            m_pages.push_back({begin, lineStart});
        begin = next;
    }
    if (begin < offset || m_pages.empty())
        m_pages.push_back({begin, offset});
    return true;
}

QString SpoolPages::text(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Range& r = m_pages[std::size_t(index)];
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(r.begin))
        return {};
    const QByteArray bytes = file.read(r.end - r.begin);
    QString decoded;
    if (m_utf8) {
        // Decoding the whole file drops a byte-order mark only at its very start.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            r.begin > 0 ? QStringDecoder::Flag::ConvertInitialBom : QStringDecoder::Flag::Default);
        decoded = utf8.decode(bytes);
    } else {
        decoded = decodeAnsiSpoolText(bytes);
    }
    return splitSpoolLines(decoded).join(QLatin1Char('\n'));
}
