#include "platform/WorkFile.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workfile {

namespace {

// The program's own mark in the hidden names of its work files, so that a run removes the leftovers
// of killed ones, whatever file they were for, and nothing else of the folder's.
const QString LeftoverMark = QStringLiteral(".contabil-");
constexpr int LeftoverSuffix = 6;

// A hidden name for a work file of fileName: ".ECD.TXT.contabil-a1B2c3".
QString hiddenName(const QString& fileName)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QStringLiteral(".") + fileName + LeftoverMark;
    for (int i = 0; i < LeftoverSuffix; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return name;
}

// Takes the lock a run holds on its work file while it runs. It belongs to the open file, so the
// system drops it however the run ends, killed included.
bool lockWhileWriting(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A named work file is created and locked a moment apart: one younger than this is left alone,
// whether a run holds it yet or not.
constexpr qint64 LeftoverAgeSeconds = 60;

qint64 modifiedNanoseconds(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou");
    case EFBIG:
        return QStringLiteral("o arquivo ficaria maior do que o sistema permite");
    case EACCES:
        return QStringLiteral("permissão negada");
    case EPERM:
        return QStringLiteral("operação não permitida");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case EISDIR:
        return QStringLiteral("é uma pasta");
    case ENOENT:
        return QStringLiteral("o arquivo ou a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("parte do caminho não é uma pasta");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENAMETOOLONG:
        return QStringLiteral("o nome é longo demais");
    default:
        return QStringLiteral("erro %1 do sistema").arg(error);
    }
}

// Such a file is looked at before it is locked, so that the look never keeps its run from the lock;
// one this account may not change stays, and so does one changed less than a minute before now,
// which is the time of the file this run has just made: a run that has just made its file has not
// locked it yet.
void removeLeftovers(const QString& folder, qint64 now)
{
    const QDir dir(folder);
    const QRegularExpression leftover(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..+") + QRegularExpression::escape(LeftoverMark) +
                                            QStringLiteral("[A-Za-z0-9]{%1}").arg(LeftoverSuffix)));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!leftover.match(name).hasMatch())
            continue;
        // Opened as it is, never made again: its run may have renamed it away since the listing.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            modifiedNanoseconds(st) <= now - LeftoverAgeSeconds * 1000000000 && lockWhileWriting(fd))
            ::unlink(path.constData()); // under the lock, which goes with the descriptor
        ::close(fd);
    }
}

unsigned permissionsFor(const QString& target)
{
    struct stat earlier = {};
    if (::stat(QFile::encodeName(target).constData(), &earlier) == 0)
        return earlier.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeProtected(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
}

WorkFile::WorkFile(QString folder, QString fileName)
    : m_folder(std::move(folder))
    , m_fileName(std::move(fileName))
{
}

WorkFile::~WorkFile()
{
    remove();
}

bool WorkFile::create(bool named, const std::function<void(const QString&)>& created)
{
    // An unnamed file is given its name through /proc, which a confined system may lack.
    static const bool nameable = ::access("/proc/self/fd", X_OK) == 0;
    int fd =
        named || !nameable ? -1 : ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0) {
        const QString candidate = QDir(m_folder).filePath(hiddenName(m_fileName));
        fd = ::open(QFile::encodeName(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            m_name = candidate;
        else if (errno != EEXIST)
            return false;
    }
    if (!m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        ::close(fd);
        remove();
        errno = error;
        return false;
    }
    if (created && !m_name.isEmpty())
        created(m_name);
    // Without the lock (a file system that has none) the file is still written whole: removing its
    // name would not take it from this run, which holds it through its own handle.
    lockWhileWriting(handle());
    return true;
}

qint64 WorkFile::modified() const
{
    struct stat st = {};
    return ::fstat(handle(), &st) == 0 ? modifiedNanoseconds(st) : 0;
}

QString WorkFile::openablePath() const
{
    return m_name.isEmpty() ? QStringLiteral("/proc/self/fd/%1").arg(handle()) : m_name;
}

bool WorkFile::giveName()
{
    if (!m_name.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(handle());
    for (;;) {
        const QString candidate = QDir(m_folder).filePath(hiddenName(m_fileName));
        if (::linkat(
                AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

void WorkFile::remove()
{
    if (!m_name.isEmpty())
        ::unlink(QFile::encodeName(m_name).constData());
    m_name.clear();
    m_file.close();
}

// Passes writes on and keeps the cause of the first that fails: a library writing a document
// (QPdfWriter) does not look at what its writes return.
class ReplacingFile::Checked : public QIODevice
{
public:
    explicit Checked(QIODevice* inner)
        : m_inner(inner)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_failure.isEmpty())
            return -1;
        errno = 0;
        if (m_inner->write(data, size) == size)
            return size;
        const int error = errno;
        m_failure = error != 0 ? systemReason(error) : m_inner->errorString();
        return -1;
    }

private:
    QIODevice* m_inner;
    QString m_failure;
};

void checkTarget(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString folderPath = QFileInfo(target).absolutePath();
    const auto refuse = [&target](const QString& cause) {
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                            .arg(QDir::toNativeSeparators(target), cause)
                            .toStdString());
    };
    const QString shownFolder = QDir::toNativeSeparators(folderPath);
    if (!QFileInfo(folderPath).isDir())
        refuse(QStringLiteral("a pasta %1 não existe").arg(shownFolder));
    if (QFileInfo(target).isDir())
        refuse(QStringLiteral("já existe uma pasta com esse nome"));
    const QByteArray folder = QFile::encodeName(folderPath);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        refuse(QStringLiteral("a pasta %1 não permite gravação (%2)").arg(shownFolder, systemReason(errno)));
    if (writeProtected(target))
        throw FileError(QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                            .arg(QDir::toNativeSeparators(target))
                            .toStdString());
    // In a sticky folder (such as /tmp) only the file's owner, or the folder's, may rename over it.
    struct stat dir = {};
    struct stat earlier = {};
    const uid_t self = ::geteuid();
    if (self != 0 && ::stat(folder.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        ::stat(QFile::encodeName(target).constData(), &earlier) == 0 && earlier.st_uid != self && dir.st_uid != self)
        throw FileError(QStringLiteral("O arquivo %1 pertence a outro usuário, numa pasta em que cada um só pode "
                                       "substituir os próprios arquivos: ele não foi substituído.")
                            .arg(QDir::toNativeSeparators(target))
                            .toStdString());
}

ReplacingFile::ReplacingFile(QString path, DeviceWrapper wrapper)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_folder(QFileInfo(m_path).absolutePath())
{
    checkTarget(m_path);
    m_work = std::make_unique<WorkFile>(m_folder, QFileInfo(m_path).fileName());
    errno = 0;
    if (!m_work->create(false))
        fail(systemReason(errno));
    removeLeftovers(m_folder, m_work->modified());
    QIODevice* out = &m_work->file();
    if (wrapper) {
        m_wrapped = wrapper(out);
        out = m_wrapped.get();
    }
    m_checked = std::make_unique<Checked>(out);
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

QIODevice& ReplacingFile::device()
{
    return *m_checked;
}

QString ReplacingFile::openablePath() const
{
    return m_work->openablePath();
}

void ReplacingFile::check()
{
    if (m_checked && !m_checked->failure().isEmpty())
        fail(m_checked->failure());
}

void ReplacingFile::commit(const std::function<QString(QFile& file)>& whole)
{
    prepare(whole);
    place();
}

void ReplacingFile::prepare(const std::function<QString(QFile& file)>& whole)
{
    if (!m_work)
        fail(QStringLiteral("o arquivo não foi aberto"));
    check();
    m_wrapped.reset();
    QFile& file = m_work->file();
    errno = 0;
    if (!file.flush())
        fail(errno != 0 ? systemReason(errno) : file.errorString());
    if (whole) {
        const QString broken = whole(file);
        if (!broken.isEmpty())
            fail(broken);
    }
    if (::fchmod(m_work->handle(), permissionsFor(m_path)) != 0)
        fail(systemReason(errno));
    if (::fsync(m_work->handle()) != 0)
        fail(systemReason(errno));
}

void ReplacingFile::place()
{
    if (!m_work)
        fail(QStringLiteral("o arquivo não foi aberto"));
    // The user may have protected the earlier file while this one was written.
    if (writeProtected(m_path)) {
        discard();
        throw FileError(QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                            .arg(QDir::toNativeSeparators(m_path))
                            .toStdString());
    }
    errno = 0;
    if (!m_work->giveName() ||
        std::rename(QFile::encodeName(m_work->name()).constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(systemReason(errno));
    m_work->placed();
    // The rename is durable once the folder is on disk; a folder that cannot be forced (EINVAL, or
    // one this account may not read) leaves the file whole in place all the same.
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    discard();
}

void ReplacingFile::discard()
{
    m_checked.reset();
    m_wrapped.reset();
    m_work.reset();
}

void ReplacingFile::fail(const QString& cause)
{
    discard();
    throw FileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                        .arg(QDir::toNativeSeparators(m_path), cause)
                        .toStdString());
}

QString pdfWholeness(QFile& file)
{
    const QString broken = QStringLiteral("o arquivo PDF ficou incompleto");
    const qint64 size = file.size();
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return broken;
    const QByteArray tail = file.read(tailSize);
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0 || !tail.endsWith("%%EOF\n"))
        return broken;
    bool ok = false;
    const qint64 xref = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= size || !file.seek(xref))
        return broken;
    // "xref\n0 N\n", N entries of 20 bytes each, then the trailer: any write lost before the end
    // moves what follows it away from where the document counted it.
    const QByteArray head = file.read(64);
    if (!head.startsWith("xref\n0 "))
        return broken;
    const qsizetype lineEnd = head.indexOf('\n', 7);
    const qint64 entries = lineEnd < 0 ? -1 : head.mid(7, lineEnd - 7).toLongLong(&ok);
    if (!ok || entries <= 0)
        return broken;
    const qint64 trailer = xref + lineEnd + 1 + entries * 20;
    if (trailer >= size || !file.seek(trailer) || !file.read(7).startsWith("trailer"))
        return broken;
    return {};
}

} // namespace workfile
