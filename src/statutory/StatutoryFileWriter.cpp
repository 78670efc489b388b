#include "statutory/StatutoryFileWriter.h"

#include "platform/Windows1252.h"
#include "platform/WorkFile.h"
#include "statutory/StatutoryRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace statutory {

namespace {

const QByteArray LineEnd("\r\n");

// Lines are gathered and handed to the file this many bytes at a time.
constexpr qsizetype FlushBytes = 64 * 1024;
// The temporary file is copied into the target this many bytes at a time.
constexpr qint64 CopyBytes = 1024 * 1024;

QByteArray encoded(const QString& text)
{
    return encoding::EncodeWindows1252(text);
}

// The byte of each ASCII character in a SPED field: the separator and line breaks become blanks
// (SpedText), every other character is its own byte.
constexpr std::array<char, 128> SpedFieldBytes = [] {
    std::array<char, 128> bytes {};
    for (int i = 0; i < 128; ++i)
        bytes[std::size_t(i)] = i == '|' || i == '\r' || i == '\n' ? ' ' : char(i);
    return bytes;
}();

// The line "|f1|f2|...|" of fields of plain ASCII text, made in one pass; false when a field holds
// any other character (the line is then to be made the long way).
template <typename Fields> bool asciiRecord(QByteArray& line, const Fields& fields)
{
    qsizetype length = 1;
    for (QStringView f : fields)
        length += f.size() + 1;
    line.resize(length);
    char* out = line.data();
    *out++ = '|';
    char16_t seen = 0;
    for (QStringView f : fields) {
        const char16_t* in = f.utf16();
        const qsizetype n = f.size();
        for (qsizetype i = 0; i < n; ++i) {
            seen |= in[i];
            out[i] = SpedFieldBytes[in[i] & 0x7F];
        }
        out += n;
        *out++ = '|';
    }
    return seen < 0x80;
}

// Most fields and lines are plain ASCII, which the code page holds byte for byte.
bool asciiOnly(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

namespace {

// Why a write failed: the device's own reason, else the system's (a full disk says "No space left
// on device"), else what was being done. A device that sets no reason answers "Unknown error".
QString failureReason(const QIODevice* device, int systemError, const QString& what)
{
    const QString own = device ? device->errorString() : QString();
    if (!own.isEmpty() && own != QCoreApplication::translate("QIODevice", "Unknown error"))
        return own;
    if (systemError != 0)
        return qt_error_string(systemError);
    return what;
}

} // namespace

StatutoryFileWriter::StatutoryFileWriter(QString folder, QString fileName, DeviceWrapper wrapper)
    : StatutoryFileWriter(std::move(folder), std::move(fileName), [&] {
        Seams seams;
        seams.wrapper = std::move(wrapper);
        return seams;
    }())
{
}

StatutoryFileWriter::StatutoryFileWriter(QString folder, QString fileName, Seams seams)
    : m_folder(std::move(folder))
    , m_fileName(std::move(fileName))
    , m_seams(std::move(seams))
{
}

StatutoryFileWriter::~StatutoryFileWriter()
{
    discard();
}

QString StatutoryFileWriter::path() const
{
    return QDir(m_folder).filePath(m_fileName);
}

void StatutoryFileWriter::fail(const QString& reason)
{
    discard();
    throw StatutoryFileError(QStringLiteral("Não foi possível gravar o arquivo %1:\r\n%2")
                                 .arg(QDir::toNativeSeparators(path()), reason)
                                 .toStdString());
}

void StatutoryFileWriter::checkName() const
{
    // Whatever the caller checked: the file goes into the chosen folder and nowhere else.
    if (const std::optional<QString> refused = CheckStatutoryFileName(m_fileName))
        throw StatutoryFileError(refused->toStdString());
}

void StatutoryFileWriter::refuseProtectedTarget()
{
    // A rename would replace it regardless of its permissions.
    if (!workfile::writeProtected(path()))
        return;
    discard();
    throw StatutoryFileError(QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                                 .arg(QDir::toNativeSeparators(path()))
                                 .toStdString());
}

int StatutoryFileWriter::sync(int fd) const
{
    return m_seams.sync ? m_seams.sync(fd) : ::fsync(fd);
}

void StatutoryFileWriter::open()
{
    discard();
    checkName();
    m_lines = 0;
    m_fileLines = 0;
    m_bytes = 0;
    m_buffer.clear();
    m_buffer.reserve(FlushBytes + 4096);
    m_counts.clear();
    m_types.clear();
    m_lastType.clear();
    m_lastCount = nullptr;
    m_placeholders.clear();
    m_sections.clear();
    m_placements = 0;
    m_section = -1;
    m_problems.clear();
    if (!QFileInfo(m_folder).isDir())
        fail(QStringLiteral("a pasta %1 não existe.").arg(QDir::toNativeSeparators(m_folder)));
    refuseProtectedTarget();
    m_temp = std::make_unique<workfile::WorkFile>(m_folder, m_fileName);
    errno = 0;
    if (!m_temp->create(m_seams.namedTemporaries, m_seams.created))
        fail(failureReason(nullptr, errno, QStringLiteral("falha na criação.")));
    workfile::removeLeftovers(m_folder, m_temp->modified());
    m_out = &m_temp->file();
    if (m_seams.wrapper) {
        m_tempDevice = m_seams.wrapper(m_out);
        m_out = m_tempDevice.get();
    }
}

void StatutoryFileWriter::write(QIODevice* device, const QByteArray& bytes, const QString& what)
{
    errno = 0;
    if (device->write(bytes) != bytes.size())
        fail(failureReason(device, errno, what));
}

void StatutoryFileWriter::countLine(QStringView type)
{
    // Records of one type mostly come in runs: the last type's count is kept at hand.
    if (m_lastCount && type == m_lastType) {
        ++*m_lastCount;
    } else {
        m_lastType = type.toString();
        auto it = m_counts.find(m_lastType);
        if (it == m_counts.end()) {
            it = m_counts.insert(m_lastType, 1);
            m_types.append(m_lastType);
        } else {
            ++*it;
        }
        m_lastCount = &*it;
    }
    ++m_lines;
}

void StatutoryFileWriter::putLine(QStringView type, QByteArray& bytes)
{
    bytes += LineEnd;
    if (m_section >= 0) {
        Section& s = m_sections[m_section];
        s.bytes += bytes;
        ++s.lines;
        countLine(type);
        return;
    }
    m_buffer += bytes;
    ++m_fileLines;
    m_bytes += bytes.size();
    if (m_buffer.size() >= FlushBytes)
        flushBuffer();
    countLine(type);
}

void StatutoryFileWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    write(m_out, m_buffer, QStringLiteral("falha na gravação."));
    m_buffer.resize(0);
}

QStringList* StatutoryFileWriter::problemSink()
{
    return m_section >= 0 ? &m_sections[m_section].problems : &m_problems;
}

QString StatutoryFileWriter::fitField(const QString& type, const QString& field, const QString& text)
{
    return FitStatutoryText(text, type, field, problemSink());
}

void StatutoryFileWriter::appendLine(const QString& type, const QString& line, int fixedWidth)
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    // Callers fit their fields first, naming them; what reaches here unfitted is named by its line.
    // A line of plain ASCII, as most are, is its own bytes in the code page.
    if (asciiOnly(line)) {
        m_line.resize(line.size());
        std::transform(line.cbegin(), line.cend(), m_line.begin(), [](QChar c) { return char(c.unicode()); });
    } else {
        m_line = encoded(fitField(type, QString(), line));
    }
    if (fixedWidth > 0 && m_line.size() != fixedWidth)
        fail(
            QStringLiteral("o registro %1 tem %2 posições em vez de %3.").arg(type).arg(m_line.size()).arg(fixedWidth));
    putLine(type, m_line);
}

QStringList StatutoryFileWriter::fitFields(const QStringList& fields)
{
    const QString type = fields.value(0);
    QStringList fitted = fields;
    // Numbered as the layouts number them: the record code is field 1.
    for (qsizetype i = 1; i < fitted.size(); ++i) {
        if (!asciiOnly(fitted.at(i)))
            fitted[i] = fitField(type, QString::number(i + 1), fitted.at(i));
    }
    return fitted;
}

template <typename Fields> void StatutoryFileWriter::record(const Fields& fields)
{
    // SpedRecord(fitFields(fields)) as appendLine writes it, made straight into bytes: a record of
    // plain ASCII text needs neither fitting nor encoding.
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    const QStringView type = fields.size() == 0 ? QStringView() : QStringView(*fields.begin());
    if (!asciiRecord(m_line, fields)) {
        m_line.resize(0);
        m_line += '|';
        qsizetype i = 0;
        for (QStringView field : fields) {
            const QString number = i == 0 ? QString() : QString::number(i + 1);
            m_line += encoded(SpedText(fitField(type.toString(), number, field.toString())));
            m_line += '|';
            ++i;
        }
    }
    putLine(type, m_line);
}

void StatutoryFileWriter::appendRecord(const QStringList& fields)
{
    record(fields);
}

void StatutoryFileWriter::appendFields(std::initializer_list<QStringView> fields)
{
    record(fields);
}

void StatutoryFileWriter::requireFileEnd(const char* what) const
{
    // Offsets into the temporary file mean nothing inside a section.
    if (m_section >= 0)
        throw std::logic_error(std::string(what) + " inside a section");
}

void StatutoryFileWriter::appendRecordWithLineCount(const QStringList& fields, int placeholderField)
{
    requireFileEnd("a line-count record");
    QStringList withPlaceholder = fields;
    while (withPlaceholder.size() <= placeholderField)
        withPlaceholder.append(QString());
    withPlaceholder[placeholderField] = QStringLiteral("000");
    const qint64 offset = m_bytes;
    appendRecord(withPlaceholder);
    m_placeholders.append({offset, m_bytes - offset, withPlaceholder, placeholderField});
}

int StatutoryFileWriter::appendDeferred(const QStringList& fields)
{
    requireFileEnd("a deferred record");
    const qint64 offset = m_bytes;
    appendRecord(fields);
    m_placeholders.append({offset, m_bytes - offset, fields, -1});
    return int(m_placeholders.size()) - 1;
}

void StatutoryFileWriter::setDeferred(int deferred, const QStringList& fields)
{
    Placeholder& p = m_placeholders[deferred];
    if (p.field >= 0 || fields.value(0) != p.fields.value(0))
        throw std::logic_error("a deferred record changed its type");
    p.fields = fields;
}

int StatutoryFileWriter::newSection()
{
    m_sections.append(Section());
    return int(m_sections.size()) - 1;
}

void StatutoryFileWriter::writeInto(int section)
{
    if (section >= int(m_sections.size()))
        throw std::logic_error("no such section");
    m_section = section;
}

void StatutoryFileWriter::placeSection(int section)
{
    requireFileEnd("placing a section");
    Section& s = m_sections[section];
    if (s.offset >= 0)
        throw std::logic_error("a section placed twice");
    s.offset = m_bytes;
    s.placement = m_placements++;
    s.problemIndex = m_problems.size();
    m_fileLines += s.lines;
}

int StatutoryFileWriter::sectionLines(int section) const
{
    return m_sections.at(section).lines;
}

void StatutoryFileWriter::finish()
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    requireFileEnd("finishing");
    for (const Section& s : m_sections) {
        if (s.offset < 0 && s.lines > 0)
            throw std::logic_error("a section's lines were never placed");
    }
    checkName();
    flushBuffer();
    const QString writing = QStringLiteral("falha na gravação.");
    QFile& temp = m_temp->file();
    errno = 0;
    if (!temp.flush() || !temp.seek(0))
        fail(failureReason(&temp, errno, writing));

    // The file is made whole beside the target, forced to disk, and only then renamed over it, the
    // rename itself forced to disk after: a failure, a kill or a power cut leaves the earlier file
    // or the new one whole, never an empty one in place of a file already handed in.
    refuseProtectedTarget();
    workfile::WorkFile target(m_folder, m_fileName);
    errno = 0;
    if (!target.create(m_seams.namedTemporaries, m_seams.created))
        fail(failureReason(nullptr, errno, QStringLiteral("falha na criação.")));
    errno = 0;
    if ((m_seams.chmod ? m_seams.chmod(target.handle(), workfile::permissionsFor(path()))
                       : ::fchmod(target.handle(), workfile::permissionsFor(path()))) != 0)
        fail(failureReason(nullptr, errno, QStringLiteral("falha na criação.")));
    std::unique_ptr<QIODevice> wrapped;
    QIODevice* out = &target.file();
    if (m_seams.wrapper) {
        wrapped = m_seams.wrapper(out);
        out = wrapped.get();
    }

    auto put = [&](const QByteArray& bytes) {
        errno = 0;
        if (out->write(bytes) != bytes.size()) {
            // The reason is taken before the target is given up.
            const int systemError = errno;
            const QString reason = failureReason(out, systemError, failureReason(&target.file(), systemError, writing));
            fail(reason);
        }
    };
    auto failReading = [&] {
        const QString reason = failureReason(&temp, 0, writing);
        fail(reason);
    };
    // The bytes up to an offset of the temporary file, as they are, in large blocks.
    qint64 position = 0;
    auto copyUpTo = [&](qint64 end) {
        while (position < end) {
            const QByteArray block = temp.read(std::min(CopyBytes, end - position));
            if (block.isEmpty())
                failReading();
            put(block);
            position += block.size();
        }
    };
    // The sections go in at their points; a section placed where a line later began comes before
    // that line, and sections placed at one point in the order they were placed.
    QList<const Section*> placed;
    for (const Section& s : m_sections) {
        if (s.offset >= 0)
            placed.append(&s);
    }
    std::sort(placed.begin(), placed.end(), [](const Section* a, const Section* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->placement < b->placement;
    });
    qsizetype nextSection = 0;
    auto putSectionsUpTo = [&](qint64 offset) {
        for (; nextSection < placed.size() && placed[nextSection]->offset <= offset; ++nextSection) {
            copyUpTo(placed[nextSection]->offset);
            put(placed[nextSection]->bytes);
        }
    };
    // Each line that carries the total, or whose fields came later, is written again in place of
    // the one written meanwhile.
    const QString total = QString::number(m_lines);
    for (Placeholder& p : m_placeholders) {
        putSectionsUpTo(p.offset);
        copyUpTo(p.offset);
        if (p.field >= 0)
            p.fields[p.field] = total;
        put(encoded(SpedRecord(p.fields)) + LineEnd);
        if (!temp.seek(p.offset + p.length))
            failReading();
        position = p.offset + p.length;
    }
    putSectionsUpTo(m_bytes);
    copyUpTo(m_bytes);
    if (temp.error() != QFileDevice::NoError)
        failReading();
    wrapped.reset();
    errno = 0;
    if (!target.file().flush())
        fail(failureReason(&target.file(), errno, writing));
    errno = 0;
    if (sync(target.handle()) != 0)
        fail(failureReason(nullptr, errno, writing));
    // The user may have protected the earlier file while this one was written.
    refuseProtectedTarget();
    errno = 0;
    if (!target.giveName() ||
        std::rename(QFile::encodeName(target.name()).constData(), QFile::encodeName(path()).constData()) != 0)
        fail(failureReason(nullptr, errno, writing));
    target.placed();
    // From here on the new file is in place, whole: nothing may say it was not written.
    const std::optional<QString> notForced = syncFolder(target.handle());
    // The sections' problems join the file's at their places, the last place first.
    for (qsizetype i = placed.size() - 1; i >= 0; --i) {
        const Section* s = placed[i];
        for (qsizetype j = s->problems.size() - 1; j >= 0; --j)
            m_problems.insert(s->problemIndex, s->problems.at(j));
    }
    if (notForced)
        m_problems.prepend(
            QStringLiteral("O arquivo %1 foi gravado por inteiro e está no lugar, mas não foi possível forçar a "
                           "gravação da pasta %2 no disco (%3): se o computador for desligado sem aviso antes de o "
                           "sistema gravá-la, o arquivo pode voltar a ser o anterior, ou sumir. Nesse caso, gere-o "
                           "novamente.")
                .arg(QDir::toNativeSeparators(path()), QDir::toNativeSeparators(m_folder), *notForced));
    discard();
}

std::optional<QString> StatutoryFileWriter::syncFolder(int placedFile) const
{
    // The rename is durable once the folder is on disk. A file system that cannot force folders
    // (EINVAL) gives no more than it has. An account that may write into the folder but not read it
    // (mode 733) cannot open it: the file system of the placed file is then forced as a whole, the
    // folder's entries with it.
    const QByteArray folder = QFile::encodeName(m_folder);
    errno = 0;
    const int fd = m_seams.openFolder ? m_seams.openFolder(folder)
                                      : ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        errno = 0;
        if ((m_seams.syncFileSystem ? m_seams.syncFileSystem(placedFile) : ::syncfs(placedFile)) == 0)
            return std::nullopt;
        return qt_error_string(openError);
    }
    errno = 0;
    const int synced = sync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL)
        return qt_error_string(error);
    return std::nullopt;
}

void StatutoryFileWriter::discard()
{
    m_buffer.clear();
    m_tempDevice.reset();
    m_out = nullptr;
    // Closed, and removed where it was named: an unnamed file goes with its last handle.
    m_temp.reset();
}

} // namespace statutory
