/*
 * Frames the blocks of a SPED file and writes its block 9, taking line counts from the writer. A
 * SpedBlock notes the writer's line index when built, and close() subtracts it from the index
 * reached by then, so both must happen in the same stream, file or section. WriteSpedBlock9 reads
 * the counts per type as they stand, so the other blocks must be closed first.
 */
#include "statutory/SpedBlocks.h"

namespace statutory {

SpedBlock::SpedBlock(StatutoryFileWriter& writer, const QString& block, bool hasData, int firstLine)
    : m_writer(writer)
    , m_block(block)
    , m_firstLine(firstLine < 0 ? writer.streamLineCount() : firstLine)
{
    m_writer.appendRecord({m_block + QStringLiteral("001"), hasData ? QStringLiteral("0") : QStringLiteral("1")});
}

// m_firstLine is declared before m_opening, so the index is read before the opening is appended
// and the count includes it. The writer throws if a section is current.
SpedBlock::SpedBlock(StatutoryFileWriter& writer, const QString& block, DataToldAtClose)
    : m_writer(writer)
    , m_block(block)
    , m_firstLine(writer.streamLineCount())
    , m_opening(writer.appendDeferred({block + QStringLiteral("001"), QStringLiteral("1")}))
{
}

int SpedBlock::close(bool hasData)
{
    // A block built with hasData has no deferred opening (-1); the argument is then ignored.
    if (m_opening >= 0)
        m_writer.setDeferred(m_opening,
                             {m_block + QStringLiteral("001"), hasData ? QStringLiteral("0") : QStringLiteral("1")});
    return close();
}

int SpedBlock::close()
{
    if (m_lines == 0) {
        // The closing record is not written yet, hence the + 1: from index 10, an opening and
        // three data records reach 14, and 14 - 10 + 1 = 5.
        m_lines = m_writer.streamLineCount() - m_firstLine + 1;
        m_writer.appendRecord({m_block + QStringLiteral("990"), QString::number(m_lines)});
    }
    return m_lines;
}

namespace {

void show(const StatutoryProgress& progress, const QString& caption)
{
    if (!caption.isEmpty())
        progress.showGuide(caption);
}

bool ownType(const QString& type)
{
    return type == QLatin1String("9001") || type == QLatin1String("9900") || type == QLatin1String("9990") ||
        type == QLatin1String("9999");
}

} // namespace

void WriteSpedBlock9(StatutoryFileWriter& writer,
                     const QList<Block9Entry>& entries,
                     const StatutoryProgress& progress,
                     const Block9Captions& captions)
{
    show(progress, captions.opening);
    writer.appendRecord({QStringLiteral("9001"), QStringLiteral("0")});

    // The other types' counts are final now; block 9's own are what this function writes.
    QList<QPair<QString, int>> listed;
    for (const Block9Entry& e : entries) {
        // 9990 and 9999 are still unwritten, so the writer would count 0; for 9900 the 1 is
        // provisional.
        const int n = ownType(e.type) ? 1 : writer.count(e.type);
        if (n > 0 || e.listedAtZero || ownType(e.type))
            listed.append({e.type, n});
    }
    // Needed before the first 9900 line, as the one for 9900 carries it: five listed types give 5
    // there and 8 in 9990.
    const int registerLines = int(listed.size());
    show(progress, captions.registers);
    for (const auto& [type, n] : listed) {
        const int count = type == QLatin1String("9900") ? registerLines : n;
        writer.appendRecord({QStringLiteral("9900"), type, QString::number(count)});
    }
    show(progress, captions.closing);
    // 9001, the 9900 lines, 9990 and 9999.
    writer.appendRecord({QStringLiteral("9990"), QString::number(registerLines + 3)});
    show(progress, captions.end);
    // finish() fills field 1, so lines written after this one would count too.
    writer.appendRecordWithLineCount({QStringLiteral("9999"), QString()}, 1);
}

} // namespace statutory
