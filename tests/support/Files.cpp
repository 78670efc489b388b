/*
 * Reads files back as raw bytes or decoded lines, the lines built on the bytes, and switches a
 * path's writability off and on.
 */
#include "support/Files.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList statutoryFileLines(const QString& path)
{
    const QString text = QStringDecoder("windows-1252").decode(fileBytes(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Only the piece after the closing CR LF goes: "a\r\nb\r\n" splits into three and gives two
    // lines; empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool setUnchangeable(const QString& path, bool on)
{
    // Execute stays on so that a folder can still be entered.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(path, on ? owner : owner | QFileDevice::WriteOwner);
    if (geteuid() != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The other flags read above are kept, since the set call replaces them together.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace testsupport
