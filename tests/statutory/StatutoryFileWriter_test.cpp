#include "statutory/StatutoryFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace statutory;

namespace {

// A device that passes writes on to a file until a number of bytes, then fails as a full disk does
// under a plain file: the write returns -1 with errno set and no reason of its own, so the device
// answers "Unknown error".
class FullDisk : public QIODevice
{
public:
    FullDisk(QIODevice* inner, qint64 bytes)
        : m_inner(inner)
        , m_left(bytes)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_left) {
            errno = ENOSPC;
            return -1;
        }
        m_left -= size;
        return m_inner->write(data, size);
    }

private:
    QIODevice* m_inner;
    qint64 m_left;
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString messageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const StatutoryFileError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Sets a file's time of change back, as it stands a while after its run was killed.
void ageBy(const QString& path, int seconds)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-seconds);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime)) << path.toStdString();
}

// The folder's files, hidden ones included, in name order.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end());
    return names;
}

void generateInto(const QString& folder, const QString& fileName, StatutoryFileWriter::Seams seams = {})
{
    StatutoryFileWriter writer(folder, fileName, std::move(seams));
    writer.open();
    writer.appendRecord({QStringLiteral("0000"), fileName});
    writer.finish();
}

// Where a killed run is stopped: after many lines, or as the finished file is to be forced to disk.
enum class StopPoint {
    AmidLines,
    AtSync,
};

[[noreturn]] void stopHere(int ready)
{
    const char point = 's';
    if (::write(ready, &point, 1) != 1)
        _exit(3);
    for (;;)
        pause();
}

// A generation of some megabytes in a child process, stopped at a point of its run until it is
// killed with SIGKILL, as a run is that the user or the system kills.
class StoppedRun
{
public:
    StoppedRun() = default;
    StoppedRun(const StoppedRun&) = delete;
    StoppedRun& operator=(const StoppedRun&) = delete;
    ~StoppedRun() { kill(); }

    // False when the child ended, or did not come to the point within a minute.
    bool start(const QString& folder, const QString& fileName, bool namedTemporaries, StopPoint point)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            try {
                StatutoryFileWriter::Seams seams;
                seams.namedTemporaries = namedTemporaries;
                seams.sync = [&](int) -> int { stopHere(ready[1]); };
                StatutoryFileWriter writer(folder, fileName, seams);
                writer.open();
                const QString filler(100, QLatin1Char('x'));
                for (int i = 0; i < 50000; ++i)
                    writer.appendRecord({QStringLiteral("C100"), QString::number(i), filler});
                if (point == StopPoint::AmidLines)
                    stopHere(ready[1]);
                writer.finish();
            } catch (...) {
            }
            _exit(2);
        }
        ::close(ready[1]);
        pollfd wait = {ready[0], POLLIN, 0};
        char signal = 0;
        const bool reached = m_pid > 0 && poll(&wait, 1, 60000) == 1 && ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        return reached;
    }

    // True when the child was killed by the signal.
    bool kill()
    {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        const bool killed = waitpid(m_pid, &status, 0) == m_pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        m_pid = -1;
        return killed;
    }

private:
    pid_t m_pid = -1;
};

// Whether the folder's file system gives unnamed temporary files.
bool hasUnnamedFiles(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// What happens to the names of a folder, as the system reports it: "create NAME", "delete NAME",
// "move NAME to NAME".
class FolderNames
{
public:
    explicit FolderNames(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_DELETE | IN_MOVE);
    }
    ~FolderNames() { ::close(m_fd); }
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    bool watching() const { return m_fd >= 0; }

    // What happened since the last call.
    QStringList changes()
    {
        QStringList seen;
        alignas(inotify_event) char buffer[64 * 1024];
        QString movedFrom;
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = e->len ? QFile::decodeName(e->name) : QString();
                if (e->mask & IN_CREATE)
                    seen.append(QStringLiteral("create ") + name);
                else if (e->mask & IN_DELETE)
                    seen.append(QStringLiteral("delete ") + name);
                else if (e->mask & IN_MOVED_FROM)
                    movedFrom = name;
                else if (e->mask & IN_MOVED_TO)
                    seen.append(QStringLiteral("move %1 to %2").arg(movedFrom, name));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return seen;
    }

private:
    int m_fd;
};

} // namespace

// The writer keeps to its folder whatever name it is given: a name with a folder or ".." is refused
// before anything is created, here or anywhere else.
TEST(StatutoryFileWriter, RefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = QDir(root.path()).filePath(QStringLiteral("ECD.TXT"));
    const QString names[] = {
        outside, QStringLiteral("../ECD.TXT"), QStringLiteral("sub/ECD.TXT"), QStringLiteral("..")};
    for (const QString& name : names) {
        StatutoryFileWriter writer(folder, name);
        const QString message = messageOf([&] { writer.open(); });
        EXPECT_TRUE(message.contains(name)) << name.toStdString() << ": " << message.toStdString();
        EXPECT_FALSE(QFile::exists(outside)) << name.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("out")}));
    }
}

// A full disk while the lines are written and while the file is put in place: the message names
// the file and the system's reason, and the file of an earlier run stays as it was.
TEST(StatutoryFileWriter, FullDiskNamesTheFileAndTheReason)
{
    QTemporaryDir folder;
    const QString target = QDir(folder.path()).filePath(QStringLiteral("ECD.TXT"));
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER\r\n");
    }
    const qint64 none = std::numeric_limits<qint64>::max();
    const std::pair<qint64, qint64> limits[] = {{0, none}, {30, none}, {none, 0}, {none, 30}};
    for (const auto& [whileWriting, whilePlacing] : limits) {
        const std::string label = std::to_string(whileWriting) + " " + std::to_string(whilePlacing);
        int devices = 0;
        // The first device is the temporary file's, the second the target's.
        StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"), [&](QIODevice* file) {
            return std::make_unique<FullDisk>(file, ++devices == 1 ? whileWriting : whilePlacing);
        });
        const QString message = messageOf([&] {
            writer.open();
            for (int i = 0; i < 10; ++i)
                writer.appendRecord({QStringLiteral("I200"), QString::number(i)});
            writer.finish();
        });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << label << ": " << message.toStdString();
        // The system's text for the error, in the program's language.
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << label << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("Unknown error"))) << label;
        EXPECT_EQ(bytesOf(target), QByteArray("EARLIER\r\n")) << label;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({QStringLiteral("ECD.TXT")}))
            << label;
    }
}

// Generations killed mid-way, on a file system that gave their temporary files names, left them
// hidden in the folder: the next generation into the folder removes them, whatever file they were
// for, once they stood a minute untouched. It removes nothing but the program's own: a user's
// hidden files beside the target stay, whatever their suffix, and so do the one a generation under
// way holds and the one just made.
TEST(StatutoryFileWriter, NextGenerationRemovesTheLeftoversOfKilledOnes)
{
    QTemporaryDir folder;
    auto put = [&](const char* name, int age) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        writeBytes(path, QByteArray(64 * 1024, 'x'));
        if (age > 0)
            ageBy(path, age);
    };
    put(".SPED_EFD_0324.TXT.contabil-a1B2c3", 120);
    put(".ECD.TXT.contabil-Zz9Yy8", 3600);
    put(".SPED_EFD_0324.TXT.backup", 3600);
    put(".SPED_EFD_0324.TXT.v2024a", 3600);
    put(".SPED_EFD_0324.TXT.a1B2c3", 3600);
    put(".config.backup", 3600);
    put(".ECD.TXT.contabil-old", 3600);
    put("SPED_EFD_0324.TXT.backup", 3600);
    put(".ECD.TXT.contabil-n3W4f5", 0);
    put(".ICMS0324.TXT.contabil-Hd4Ld5", 3600);
    QFile underWay(folder.filePath(QStringLiteral(".ICMS0324.TXT.contabil-Hd4Ld5")));
    ASSERT_TRUE(underWay.open(QIODevice::ReadWrite));
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(int(underWay.handle()), F_OFD_SETLK, &lock), 0);

    StatutoryFileWriter writer(folder.path(), QStringLiteral("SPED_EFD_0324.TXT"));
    writer.open();
    writer.appendRecord({QStringLiteral("0000"), QStringLiteral("EFD")});
    writer.finish();

    EXPECT_EQ(filesIn(folder.path()),
              (QStringList {QStringLiteral(".ECD.TXT.contabil-n3W4f5"),
                            QStringLiteral(".ECD.TXT.contabil-old"),
                            QStringLiteral(".ICMS0324.TXT.contabil-Hd4Ld5"),
                            QStringLiteral(".SPED_EFD_0324.TXT.a1B2c3"),
                            QStringLiteral(".SPED_EFD_0324.TXT.backup"),
                            QStringLiteral(".SPED_EFD_0324.TXT.v2024a"),
                            QStringLiteral(".config.backup"),
                            QStringLiteral("SPED_EFD_0324.TXT"),
                            QStringLiteral("SPED_EFD_0324.TXT.backup")}));
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("SPED_EFD_0324.TXT"))), QByteArray("|0000|EFD|\r\n"));
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral(".SPED_EFD_0324.TXT.backup"))), QByteArray(64 * 1024, 'x'));
}

// Where temporary files must be named, each is made and then locked: another desk's generation
// into the folder that looks at it in between (here, from the moment it is named, before its run
// locks it) leaves it, and the run puts its file in place whole. Its own file, just made, is the
// time it goes by.
TEST(StatutoryFileWriter, ACleanupBetweenAFilesNamingAndItsLockLeavesIt)
{
    QTemporaryDir folder;
    QStringList seenUnlocked;
    StatutoryFileWriter::Seams seams;
    seams.namedTemporaries = true;
    seams.created = [&](const QString& path) {
        // Not locked yet: a lock of another open file of it is granted.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fd >= 0 && fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK)
            seenUnlocked.append(QFileInfo(path).fileName());
        ::close(fd);
        StatutoryFileWriter::Seams other;
        other.namedTemporaries = true;
        StatutoryFileWriter desk(folder.path(), QStringLiteral("ECD.TXT"), other);
        desk.open();
        desk.discard();
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    };
    StatutoryFileWriter writer(folder.path(), QStringLiteral("SPED_EFD_0324.TXT"), seams);
    writer.open();
    for (int i = 0; i < 100; ++i)
        writer.appendRecord({QStringLiteral("C100"), QString::number(i)});
    writer.finish();
    // The file of the lines, and the copy put in place.
    ASSERT_EQ(seenUnlocked.size(), 2) << seenUnlocked.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : seenUnlocked)
        EXPECT_TRUE(name.startsWith(QLatin1String(".SPED_EFD_0324.TXT.contabil-"))) << name.toStdString();
    EXPECT_EQ(filesIn(folder.path()), QStringList {QStringLiteral("SPED_EFD_0324.TXT")});
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("SPED_EFD_0324.TXT"))).count("\r\n"), 100);
}

// The temporary file of a run under way, held by an open writer here or by a run in another
// process, is kept by the generations of other files meanwhile; once that process is killed, the
// next generation a minute later removes it.
TEST(StatutoryFileWriter, ATemporaryFileOfARunUnderWayIsKept)
{
    QTemporaryDir folder;
    StatutoryFileWriter::Seams named;
    named.namedTemporaries = true;
    {
        StatutoryFileWriter first(folder.path(), QStringLiteral("SPED_EFD_0324.TXT"), named);
        first.open();
        first.appendRecord({QStringLiteral("0000"), QStringLiteral("A")});
        const QStringList during = filesIn(folder.path());
        ASSERT_EQ(during.size(), 1);
        EXPECT_TRUE(during[0].startsWith(QLatin1String(".SPED_EFD_0324.TXT.contabil-"))) << during[0].toStdString();
        generateInto(folder.path(), QStringLiteral("SPED_EFD_0424.TXT"), named);
        EXPECT_EQ(filesIn(folder.path()), (QStringList {during[0], QStringLiteral("SPED_EFD_0424.TXT")}));
        first.finish();
    }
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("SPED_EFD_0324.TXT"))), QByteArray("|0000|A|\r\n"));
    EXPECT_EQ(filesIn(folder.path()),
              (QStringList {QStringLiteral("SPED_EFD_0324.TXT"), QStringLiteral("SPED_EFD_0424.TXT")}));

    StoppedRun other;
    ASSERT_TRUE(other.start(folder.path(), QStringLiteral("ICMS0324.TXT"), true, StopPoint::AmidLines));
    QStringList held = filesIn(folder.path());
    held.removeAll(QStringLiteral("SPED_EFD_0324.TXT"));
    held.removeAll(QStringLiteral("SPED_EFD_0424.TXT"));
    ASSERT_EQ(held.size(), 1);
    generateInto(folder.path(), QStringLiteral("SPED_EFD_0424.TXT"));
    EXPECT_TRUE(filesIn(folder.path()).contains(held[0]));
    ASSERT_TRUE(other.kill());
    ageBy(folder.filePath(held[0]), 120);
    generateInto(folder.path(), QStringLiteral("SPED_EFD_0424.TXT"));
    EXPECT_EQ(filesIn(folder.path()),
              (QStringList {QStringLiteral("SPED_EFD_0324.TXT"), QStringLiteral("SPED_EFD_0424.TXT")}));
}

// A run killed amid its lines, or with its finished file made and about to be forced to disk,
// leaves the earlier file as it was and nothing named where the file system has unnamed files;
// where it has not, its hidden files, full of its lines (the one being written, and the finished
// copy too), which the next generation into the folder removes a minute later, of whatever file.
TEST(StatutoryFileWriter, AKilledRunLeavesNothingTheNextRunDoesNotRemove)
{
    for (const bool namedTemporaries : {false, true}) {
        for (const StopPoint point : {StopPoint::AmidLines, StopPoint::AtSync}) {
            QTemporaryDir folder;
            // Where the file system has no unnamed files, the writer names its own.
            const bool named = namedTemporaries || !hasUnnamedFiles(folder.path());
            const qsizetype leftovers = !named ? 0 : point == StopPoint::AmidLines ? 1 : 2;
            const std::string label = std::string(named ? "named" : "unnamed") +
                (point == StopPoint::AmidLines ? " amid the lines" : " at the sync");
            const QString earlier = folder.filePath(QStringLiteral("SPED_EFD_0324.TXT"));
            writeBytes(earlier, "EARLIER\r\n");
            {
                StoppedRun run;
                ASSERT_TRUE(run.start(folder.path(), QStringLiteral("SPED_EFD_0324.TXT"), namedTemporaries, point))
                    << label;
                ASSERT_TRUE(run.kill()) << label;
            }
            QStringList left = filesIn(folder.path());
            left.removeAll(QStringLiteral("SPED_EFD_0324.TXT"));
            EXPECT_EQ(left.size(), leftovers) << label;
            for (const QString& name : left) {
                EXPECT_TRUE(name.startsWith(QLatin1String(".SPED_EFD_0324.TXT.contabil-"))) << label;
                EXPECT_GT(QFileInfo(folder.filePath(name)).size(), 1000000) << label;
            }
            EXPECT_EQ(bytesOf(earlier), QByteArray("EARLIER\r\n")) << label;

            for (const QString& name : left)
                ageBy(folder.filePath(name), 120);
            generateInto(folder.path(), QStringLiteral("SPED_EFD_0424.TXT"));
            EXPECT_EQ(filesIn(folder.path()),
                      (QStringList {QStringLiteral("SPED_EFD_0324.TXT"), QStringLiteral("SPED_EFD_0424.TXT")}))
                << label;
        }
    }
}

// A finished file is renamed into place whole: nothing else is left in the folder, a new file gets
// the account's default permissions and a file written again keeps those it had.
TEST(StatutoryFileWriter, AFinishedFileTakesItsPlaceWithItsPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("EFD.TXT"));
    auto generate = [&](const char* code) {
        StatutoryFileWriter writer(folder.path(), QStringLiteral("EFD.TXT"));
        writer.open();
        writer.appendRecord({QStringLiteral("0000"), QString::fromLatin1(code)});
        writer.finish();
    };
    const mode_t mask = umask(022);
    generate("A");
    EXPECT_EQ(QFile::permissions(path) & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    generate("B");
    umask(mask);
    EXPECT_EQ(QFile::permissions(path) & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_EQ(bytesOf(path), QByteArray("|0000|B|\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList {QStringLiteral("EFD.TXT")});
}

// Where the file system has unnamed files, a run names nothing but the copy it renames into place:
// not the file of its lines, neither when it ends nor when it is given up, nor anything when it
// fails, so that no kill at any point leaves a file behind.
TEST(StatutoryFileWriter, ARunNamesNothingButTheFileItPutsInPlace)
{
    QTemporaryDir folder;
    if (!hasUnnamedFiles(folder.path()))
        GTEST_SKIP() << "the file system of " << folder.path().toStdString() << " has no unnamed files";
    FolderNames names(folder.path());
    ASSERT_TRUE(names.watching());
    auto lines = [](StatutoryFileWriter& w) {
        w.open();
        for (int i = 0; i < 1000; ++i)
            w.appendRecord({QStringLiteral("C100"), QString::number(i)});
    };

    {
        StatutoryFileWriter w(folder.path(), QStringLiteral("ECD.TXT"));
        lines(w);
        w.finish();
    }
    const QStringList finished = names.changes();
    ASSERT_EQ(finished.size(), 2) << finished.join(QStringLiteral("; ")).toStdString();
    const QString hidden = finished[0].mid(7);
    EXPECT_TRUE(finished[0].startsWith(QLatin1String("create .ECD.TXT.contabil-"))) << finished[0].toStdString();
    EXPECT_EQ(finished[1], QStringLiteral("move %1 to ECD.TXT").arg(hidden));

    {
        StatutoryFileWriter w(folder.path(), QStringLiteral("ECD.TXT"));
        lines(w);
        w.discard();
        StatutoryFileWriter dropped(folder.path(), QStringLiteral("ECD.TXT"));
        lines(dropped);
    }
    {
        int devices = 0;
        StatutoryFileWriter w(folder.path(), QStringLiteral("ECD.TXT"), [&](QIODevice* file) {
            return std::make_unique<FullDisk>(file, ++devices == 1 ? std::numeric_limits<qint64>::max() : 30);
        });
        lines(w);
        EXPECT_THROW(w.finish(), StatutoryFileError);
    }
    EXPECT_EQ(names.changes(), QStringList());
}

// The finished file is forced to disk before it is renamed over the earlier one, and the folder
// after the rename, so that a power cut leaves one of the two whole: at the file's sync the earlier
// file is still in place, at the folder's the new one.
TEST(StatutoryFileWriter, TheFileIsForcedToDiskBeforeItsRenameAndTheFolderAfter)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("ECD.TXT"));
    writeBytes(target, "EARLIER\r\n");
    QStringList syncs;
    StatutoryFileWriter::Seams seams;
    seams.sync = [&](int fd) {
        struct stat st = {};
        fstat(fd, &st);
        syncs.append(QStringLiteral("%1 of %2 bytes, in place: %3")
                         .arg(S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"))
                         .arg(S_ISDIR(st.st_mode) ? 0 : st.st_size)
                         .arg(QString::fromLatin1(bytesOf(target))));
        return ::fsync(fd);
    };
    StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"), seams);
    writer.open();
    writer.appendRecord({QStringLiteral("0000"), QStringLiteral("LECD")});
    writer.appendRecordWithLineCount({QStringLiteral("9999"), QString()}, 1);
    writer.finish();
    EXPECT_EQ(syncs,
              (QStringList {QStringLiteral("file of 23 bytes, in place: EARLIER\r\n"),
                            QStringLiteral("folder of 0 bytes, in place: |0000|LECD|\r\n|9999|2|\r\n")}));
}

// A call that fails before the rename fails the run with the system's reason, and the earlier file
// stays: the finished file's sync, the setting of its permissions.
TEST(StatutoryFileWriter, AFailureBeforeTheRenameFailsTheRun)
{
    const struct
    {
        const char* name;
        bool syncFails; // else the permissions
        const char* reason;
    } cases[] = {
        {"the file's sync", true, "Input/output error"},
        {"the file's permissions", false, "Operation not permitted"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("ECD.TXT"));
        writeBytes(target, "EARLIER\r\n");
        StatutoryFileWriter::Seams seams;
        seams.sync = [&](int fd) {
            struct stat st = {};
            fstat(fd, &st);
            if (S_ISDIR(st.st_mode) || !k.syncFails)
                return ::fsync(fd);
            errno = EIO;
            return -1;
        };
        if (!k.syncFails) {
            seams.chmod = [](int, unsigned) {
                errno = EPERM;
                return -1;
            };
        }
        const QString message = messageOf([&] { generateInto(folder.path(), QStringLiteral("ECD.TXT"), seams); });
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(target))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(k.reason))) << message.toStdString();
        EXPECT_EQ(bytesOf(target), QByteArray("EARLIER\r\n"));
        EXPECT_EQ(filesIn(folder.path()), QStringList {QStringLiteral("ECD.TXT")});
    }
}

namespace {

// The warning of a file in place whose folder could not be forced to disk.
QString notForcedWarning(const QString& target, const QString& folder, int reason)
{
    return QStringLiteral("O arquivo %1 foi gravado por inteiro e está no lugar, mas não foi possível forçar a "
                          "gravação da pasta %2 no disco (%3): se o computador for desligado sem aviso antes de o "
                          "sistema gravá-la, o arquivo pode voltar a ser o anterior, ou sumir. Nesse caso, gere-o "
                          "novamente.")
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(folder), qt_error_string(reason));
}

} // namespace

// Once the file is renamed into place the run never says it was not written. A folder that cannot
// be opened (an account that may write into it but not list it) is forced through its file system
// instead; only when that fails too, or the folder's own sync fails, the run ends with the file in
// place and the warning first among its problems, naming the file, the folder and the reason. A
// file system that cannot force folders gives no warning.
TEST(StatutoryFileWriter, AFolderNotForcedAfterTheRenameLeavesTheFileInPlaceAndSaysSo)
{
    const struct
    {
        const char* name;
        int openError; // of the folder; 0 when it opens
        int syncError; // of the folder's sync, or of its file system's when it does not open
        int reason;    // the error the warning names; 0 for no warning
    } cases[] = {
        {"the folder's sync fails", 0, EIO, EIO},
        {"the folder cannot be forced", 0, EINVAL, 0},
        {"the folder cannot be opened, its file system is forced", EACCES, 0, 0},
        {"the folder cannot be opened, nor its file system forced", EACCES, EIO, EACCES},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("ECD.TXT"));
        writeBytes(target, "EARLIER\r\n");
        QStringList forced;
        StatutoryFileWriter::Seams seams;
        seams.sync = [&](int fd) {
            struct stat st = {};
            fstat(fd, &st);
            if (!S_ISDIR(st.st_mode))
                return ::fsync(fd);
            forced.append(QStringLiteral("folder"));
            if (k.syncError == 0)
                return ::fsync(fd);
            errno = k.syncError;
            return -1;
        };
        seams.openFolder = [&](const QByteArray& path) {
            if (k.openError == 0)
                return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            errno = k.openError;
            return -1;
        };
        seams.syncFileSystem = [&](int fd) {
            forced.append(bytesOf(target) == QByteArray("|0000|LECD|\r\n|0000|A?|\r\n")
                              ? QStringLiteral("file system, the file in place")
                              : QStringLiteral("file system, the file not in place"));
            if (k.syncError == 0)
                return ::syncfs(fd);
            errno = k.syncError;
            return -1;
        };
        StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"), seams);
        const QString message = messageOf([&] {
            writer.open();
            writer.appendRecord({QStringLiteral("0000"), QStringLiteral("LECD")});
            // A character the code page lacks: a problem of the file's own.
            writer.appendRecord({QStringLiteral("0000"), QStringLiteral("A\u20A2")});
            writer.finish();
        });
        EXPECT_EQ(message, QString());
        EXPECT_EQ(bytesOf(target), QByteArray("|0000|LECD|\r\n|0000|A?|\r\n"));
        EXPECT_EQ(filesIn(folder.path()), QStringList {QStringLiteral("ECD.TXT")});
        EXPECT_EQ(forced,
                  QStringList {k.openError == 0 ? QStringLiteral("folder")
                                                : QStringLiteral("file system, the file in place")});
        const QStringList problems = writer.problems();
        ASSERT_EQ(problems.size(), k.reason ? 2 : 1) << problems.join(QLatin1Char('|')).toStdString();
        if (k.reason) {
            EXPECT_EQ(problems.first(), notForcedWarning(target, folder.path(), k.reason));
        }
        EXPECT_TRUE(problems.last().contains(QLatin1String("0000"))) << problems.last().toStdString();
    }
}

// An account that may write into the folder but not list it (mode 733 for the others, or 300 for
// its owner) puts its file there whole, forced to disk through its file system, and says nothing
// but that it is done. Run in a process of its own, under the account "nobody" when this one is the
// superuser, whom file modes do not stop.
TEST(StatutoryFileWriter, AFolderThatMayBeWrittenButNotListedTakesTheFile)
{
    QTemporaryDir folder;
    const bool superuser = geteuid() == 0;
    ASSERT_TRUE(QFile::setPermissions(folder.path(),
                                      superuser ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther
                                                : QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(result[0]);
        std::string said = "no answer";
        if (superuser && (setgid(65534) != 0 || setuid(65534) != 0)) {
            said = "cannot become nobody";
        } else if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() &&
                   ::opendir(QFile::encodeName(folder.path()).constData()) == nullptr) {
            try {
                StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"));
                writer.open();
                writer.appendRecord({QStringLiteral("0000"), QStringLiteral("LECD")});
                writer.finish();
                said = "done " + writer.problems().join(QLatin1Char('|')).toStdString();
            } catch (const StatutoryFileError& e) {
                said = std::string("failed ") + e.what();
            }
        } else {
            said = "the folder can be listed";
        }
        if (::write(result[1], said.data(), said.size()) != ssize_t(said.size()))
            _exit(3);
        _exit(0);
    }
    ::close(result[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(said, "done ");
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("ECD.TXT"))), QByteArray("|0000|LECD|\r\n"));
    EXPECT_EQ(filesIn(folder.path()), QStringList {QStringLiteral("ECD.TXT")});
}

// A write-protected file is not replaced, whether it was protected before the run or during it,
// nor whoever runs the program: the message names it, and it stays as it was, alone in its folder.
TEST(StatutoryFileWriter, AWriteProtectedFileIsNotReplaced)
{
    for (const bool duringTheRun : {false, true}) {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("ECD.TXT"));
        writeBytes(target, "EARLIER\r\n");
        const QFileDevice::Permissions readOnly =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"));
        if (!duringTheRun) {
            ASSERT_TRUE(QFile::setPermissions(target, readOnly));
        }
        const QString message = messageOf([&] {
            writer.open();
            writer.appendRecord({QStringLiteral("0000"), QStringLiteral("LECD")});
            if (duringTheRun)
                QFile::setPermissions(target, readOnly);
            writer.finish();
        });
        EXPECT_EQ(message,
                  QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                      .arg(QDir::toNativeSeparators(target)));
        EXPECT_EQ(bytesOf(target), QByteArray("EARLIER\r\n")) << duringTheRun;
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u) << duringTheRun;
        EXPECT_EQ(filesIn(folder.path()), QStringList {QStringLiteral("ECD.TXT")}) << duringTheRun;
    }
}

// Two sections placed at one point of the file go there in the order they were placed, whatever
// the order they were made in, and so do their problems.
TEST(StatutoryFileWriter, SectionsPlacedAtOnePointComeInTheOrderTheyWerePlaced)
{
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("SECOES.TXT"));
    w.open();
    w.appendRecord({QStringLiteral("0000"), QStringLiteral("A")});
    const int madeFirst = w.newSection();
    const int madeSecond = w.newSection();
    w.writeInto(madeFirst);
    w.appendRecord({QStringLiteral("0150"), QStringLiteral("x\u2264")});
    w.writeInto(madeSecond);
    w.appendRecord({QStringLiteral("0100"), QStringLiteral("y\u2264")});
    w.writeInto(-1);
    w.placeSection(madeSecond);
    w.placeSection(madeFirst);
    w.appendRecord({QStringLiteral("9999"), QStringLiteral("4")});
    w.finish();
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("SECOES.TXT"))),
              QByteArray("|0000|A|\r\n|0100|y?|\r\n|0150|x?|\r\n|9999|4|\r\n"));
    ASSERT_EQ(w.problems().size(), 2);
    EXPECT_TRUE(w.problems()[0].contains(QStringLiteral("0100")));
    EXPECT_TRUE(w.problems()[1].contains(QStringLiteral("0150")));
}

// A block made after the lines it declares goes where it was placed, a section placed later goes
// after what the file held then, and a deferred opening is written with what it was told last; each
// block counts its own lines, and the total and the problems follow the file's order.
TEST(StatutoryFileWriter, SectionsAndDeferredRecordsGoWhereTheyWerePlaced)
{
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("SECOES.TXT"));
    w.open();
    const int first = w.newSection();
    w.placeSection(first);
    const int opening = w.appendDeferred({QStringLiteral("C001"), QStringLiteral("1")});
    w.appendRecord({QStringLiteral("C100"), QStringLiteral("a\u2264")});
    const int later = w.newSection();
    w.writeInto(later);
    w.appendRecord({QStringLiteral("D100"), QStringLiteral("b\u2264")});
    const int inSection = w.streamLineCount();
    w.writeInto(-1);
    const int inFile = w.streamLineCount();
    w.setDeferred(opening, {QStringLiteral("C001"), QStringLiteral("0")});
    w.placeSection(later);
    const int withLater = w.streamLineCount();
    w.writeInto(first);
    w.appendRecord({QStringLiteral("0000"), QStringLiteral("c\u2264")});
    w.writeInto(-1);
    w.appendRecordWithLineCount({QStringLiteral("9999"), QString()}, 1);
    EXPECT_THROW(w.setDeferred(opening, {QStringLiteral("D001"), QStringLiteral("0")}), std::logic_error);
    EXPECT_EQ(w.lineCount(), 5);
    w.finish();

    EXPECT_EQ(inSection, 1);
    EXPECT_EQ(inFile, 2);
    EXPECT_EQ(withLater, 3);
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("SECOES.TXT"))),
              QByteArray("|0000|c?|\r\n|C001|0|\r\n|C100|a?|\r\n|D100|b?|\r\n|9999|5|\r\n"));
    ASSERT_EQ(w.problems().size(), 3);
    EXPECT_TRUE(w.problems()[0].contains(QStringLiteral("0000")));
    EXPECT_TRUE(w.problems()[1].contains(QStringLiteral("C100")));
    EXPECT_TRUE(w.problems()[2].contains(QStringLiteral("D100")));
}

// Lines made into a section that is never placed would be lost: the writer refuses to finish.
TEST(StatutoryFileWriter, ASectionNeverPlacedRefusesTheFile)
{
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("SECOES.TXT"));
    w.open();
    const int section = w.newSection();
    w.writeInto(section);
    w.appendRecord({QStringLiteral("0000"), QStringLiteral("x")});
    EXPECT_THROW(w.appendRecordWithLineCount({QStringLiteral("9999"), QString()}, 1), std::logic_error);
    w.writeInto(-1);
    EXPECT_THROW(w.finish(), std::logic_error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SECOES.TXT"))));
}
