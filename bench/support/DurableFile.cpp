/*
 * Writes into a temporary file beside the target and, on commit, syncs it, renames it over the
 * target and syncs the folder. While m_file is set, the destructor still owns the temporary and
 * closes and removes it.
 */
#include "support/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

DurableFile::DurableFile(const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    m_temporary =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp fills in the six X characters in place, so m_temporary holds the real name for the
    // later rename or unlink.
    const int fd = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create");
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        fail("cannot open");
    }
}

DurableFile::~DurableFile()
{
    if (m_file) {
        std::fclose(m_file);
        ::unlink(m_temporary.constData());
    }
}

void DurableFile::commit()
{
    if (std::fflush(m_file) != 0 || ::fsync(fileno(m_file)) != 0)
        fail("cannot write");
    // Cleared before closing, because fclose ends the stream even when it fails and the destructor
    // must not close it again.
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0) {
        ::unlink(m_temporary.constData());
        fail("cannot write");
    }
    if (std::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        ::unlink(m_temporary.constData());
        fail("cannot rename");
    }
    const int folder =
        ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail("cannot open the folder of");
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    if (!synced)
        fail("cannot force the folder of");
}

void DurableFile::fail(const char* what)
{
    throw std::runtime_error(std::string(what) + " " + m_path.toStdString() + ": " + std::strerror(errno));
}

} // namespace bench
