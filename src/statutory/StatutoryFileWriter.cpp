#include "statutory/StatutoryFileWriter.h"

#include "statutory/StatutoryRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

namespace statutory {

namespace {

const QByteArray LineEnd("\r\n");

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// windows-1252 agrees with ASCII below 0x80; most records are plain ASCII and skip the converter.
QByteArray StatutoryFileWriter::encoded(const QString& text)
{
    return isAscii(text) ? text.toLatin1() : QByteArray(m_encoder.encode(text));
}

namespace {

} // namespace

StatutoryFileWriter::StatutoryFileWriter(QString folder, QString fileName, DeviceWrapper wrapper)
    : m_folder(std::move(folder))
    , m_fileName(std::move(fileName))
    , m_wrapper(std::move(wrapper))
    , m_encoder("windows-1252")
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

void StatutoryFileWriter::open()
{
    discard();
    m_lines = 0;
    m_counts.clear();
    m_types.clear();
    m_placeholders.clear();
    if (!QFileInfo(m_folder).isDir())
        fail(QStringLiteral("a pasta %1 não existe.").arg(QDir::toNativeSeparators(m_folder)));
    // Beside the target, so that the file never crosses a file system and no other folder is used.
    m_temp = std::make_unique<QTemporaryFile>(
        QDir(m_folder).filePath(QStringLiteral(".") + m_fileName + QStringLiteral(".XXXXXX")));
    if (!m_temp->open())
        fail(m_temp->errorString());
    m_out = m_temp.get();
    if (m_wrapper) {
        m_tempDevice = m_wrapper(m_temp.get());
        m_out = m_tempDevice.get();
    }
}

void StatutoryFileWriter::write(QIODevice* device, const QString& text, const QString& what)
{
    QByteArray bytes = encoded(text);
    bytes += LineEnd;
    if (device->write(bytes) != bytes.size())
        fail(device->errorString().isEmpty() ? what : device->errorString());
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

void StatutoryFileWriter::appendLine(const QString& type, const QString& line)
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    write(m_out, line, QStringLiteral("falha na gravação."));
    countLine(type);
}

void StatutoryFileWriter::appendRecord(const QStringList& fields)
{
    appendLine(fields.value(0), SpedRecord(fields));
}

void StatutoryFileWriter::appendRecordWithLineCount(const QStringList& fields, int placeholderField)
{
    QStringList withPlaceholder = fields;
    while (withPlaceholder.size() <= placeholderField)
        withPlaceholder.append(QString());
    withPlaceholder[placeholderField] = QStringLiteral("000");
    m_placeholders.append({m_lines, withPlaceholder, placeholderField});
    appendRecord(withPlaceholder);
}

void StatutoryFileWriter::finish()
{
    if (!m_out)
        fail(QStringLiteral("o arquivo não foi aberto."));
    if (!m_temp->flush() || !m_temp->seek(0))
        fail(m_temp->errorString());

    QSaveFile target(path());
    if (!target.open(QIODevice::WriteOnly))
        fail(target.errorString());
    std::unique_ptr<QIODevice> wrapped;
    QIODevice* out = &target;
    if (m_wrapper) {
        wrapped = m_wrapper(&target);
        out = wrapped.get();
    }

    const QString total = QString::number(m_lines);
    int line = 0;
    int next = 0; // the next placeholder, in line order
    while (true) {
        QByteArray bytes = m_temp->readLine();
        if (bytes.isEmpty())
            break;
        if (next < m_placeholders.size() && m_placeholders[next].line == line) {
            Placeholder& p = m_placeholders[next++];
            p.fields[p.field] = total;
            bytes = encoded(SpedRecord(p.fields)) + LineEnd;
        }
        if (out->write(bytes) != bytes.size()) {
            target.cancelWriting();
            fail(out->errorString().isEmpty() ? target.errorString() : out->errorString());
        }
        ++line;
    }
    if (m_temp->error() != QFileDevice::NoError) {
        target.cancelWriting();
        fail(m_temp->errorString());
    }
    wrapped.reset();
    if (!target.commit())
        fail(target.errorString());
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
