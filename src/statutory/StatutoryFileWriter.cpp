#include "statutory/StatutoryFileWriter.h"

#include "platform/Windows1252.h"
#include "statutory/StatutoryRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

namespace statutory {

namespace {

const QByteArray LineEnd("\r\n");

QByteArray encoded(const QString& text)
{
    return encoding::EncodeWindows1252(text);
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
    : m_folder(std::move(folder))
    , m_fileName(std::move(fileName))
    , m_wrapper(std::move(wrapper))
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

void StatutoryFileWriter::open()
{
    discard();
    checkName();
    m_lines = 0;
    m_bytes = 0;
    m_counts.clear();
    m_types.clear();
    m_placeholders.clear();
    m_problems.clear();
    if (!QFileInfo(m_folder).isDir())
        fail(QStringLiteral("a pasta %1 não existe.").arg(QDir::toNativeSeparators(m_folder)));
    // Beside the target, so that the file never crosses a file system and no other folder is used.
    m_temp = std::make_unique<QTemporaryFile>(
        QDir(m_folder).filePath(QStringLiteral(".") + m_fileName + QStringLiteral(".XXXXXX")));
    errno = 0;
    if (!m_temp->open())
        fail(failureReason(m_temp.get(), errno, QStringLiteral("falha na criação.")));
    m_out = m_temp.get();
    if (m_wrapper) {
        m_tempDevice = m_wrapper(m_temp.get());
        m_out = m_tempDevice.get();
    }
}

void StatutoryFileWriter::write(QIODevice* device, const QByteArray& bytes, const QString& what)
{
    errno = 0;
    if (device->write(bytes) != bytes.size())
        fail(failureReason(device, errno, what));
}

void StatutoryFileWriter::countLine(const QString& type)
{
    auto it = m_counts.find(type);
    if (it == m_counts.end()) {
        m_counts.insert(type, 1);
        m_types.append(type);
    } else {
        ++*it;
    }
    ++m_lines;
}

QString StatutoryFileWriter::fitField(const QString& type, const QString& field, const QString& text)
{
    return FitStatutoryText(text, type, field, &m_problems);
}

void StatutoryFileWriter::appendLine(const QString& type, const QString& line, int fixedWidth)
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    // Callers fit their fields first, naming them; what reaches here unfitted is named by its line.
    QByteArray bytes;
    if (asciiOnly(line)) {
        bytes.reserve(line.size() + LineEnd.size());
        bytes.resize(line.size());
        std::transform(line.cbegin(), line.cend(), bytes.begin(), [](QChar c) { return char(c.unicode()); });
    } else {
        bytes = encoded(fitField(type, QString(), line));
    }
    if (fixedWidth > 0 && bytes.size() != fixedWidth)
        fail(QStringLiteral("o registro %1 tem %2 posições em vez de %3.").arg(type).arg(bytes.size()).arg(fixedWidth));
    bytes += LineEnd;
    write(m_out, bytes, QStringLiteral("falha na gravação."));
    m_bytes += bytes.size();
    countLine(type);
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

void StatutoryFileWriter::appendRecord(const QStringList& fields)
{
    appendLine(fields.value(0), SpedRecord(fitFields(fields)));
}

void StatutoryFileWriter::appendRecordWithLineCount(const QStringList& fields, int placeholderField)
{
    QStringList withPlaceholder = fields;
    while (withPlaceholder.size() <= placeholderField)
        withPlaceholder.append(QString());
    withPlaceholder[placeholderField] = QStringLiteral("000");
    const qint64 offset = m_bytes;
    appendRecord(withPlaceholder);
    m_placeholders.append({offset, m_bytes - offset, withPlaceholder, placeholderField});
}

void StatutoryFileWriter::finish()
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    checkName();
    const QString writing = QStringLiteral("falha na gravação.");
    errno = 0;
    if (!m_temp->flush() || !m_temp->seek(0))
        fail(failureReason(m_temp.get(), errno, writing));

    QSaveFile target(path());
    errno = 0;
    if (!target.open(QIODevice::WriteOnly))
        fail(failureReason(&target, errno, QStringLiteral("falha na criação.")));
    std::unique_ptr<QIODevice> wrapped;
    QIODevice* out = &target;
    if (m_wrapper) {
        wrapped = m_wrapper(&target);
        out = wrapped.get();
    }

    const auto put = [&](const QByteArray& bytes) {
        errno = 0;
        if (out->write(bytes) != bytes.size()) {
            // The reason is taken before the target is given up, which sets a reason of its own.
            const int systemError = errno;
            const QString reason = failureReason(out, systemError, failureReason(&target, systemError, writing));
            target.cancelWriting();
            fail(reason);
        }
    };
    // The lines as written, in large blocks, up to a position of the temporary file.
    qint64 copied = 0;
    const auto copyUpTo = [&](qint64 end) {
        while (copied < end) {
            const QByteArray block = m_temp->read(qMin<qint64>(end - copied, 1 << 20));
            if (block.isEmpty())
                break;
            put(block);
            copied += block.size();
        }
    };
    const QString total = QString::number(m_lines);
    for (Placeholder& p : m_placeholders) {
        copyUpTo(p.offset);
        p.fields[p.field] = total;
        put(encoded(SpedRecord(p.fields)) + LineEnd);
        if (!m_temp->seek(p.offset + p.length))
            break;
        copied = p.offset + p.length;
    }
    copyUpTo(m_bytes);
    if (copied != m_bytes && m_temp->error() == QFileDevice::NoError) {
        target.cancelWriting();
        fail(writing);
    }
    if (m_temp->error() != QFileDevice::NoError) {
        const QString reason = failureReason(m_temp.get(), 0, writing);
        target.cancelWriting();
        fail(reason);
    }
    wrapped.reset();
    errno = 0;
    if (!target.commit())
        fail(failureReason(&target, errno, writing));
    discard();
}

void StatutoryFileWriter::discard()
{
    m_tempDevice.reset();
    m_out = nullptr;
    if (m_temp) {
        if (!m_temp->fileName().isEmpty())
            m_temp->remove();
        m_temp.reset();
    }
}

} // namespace statutory
