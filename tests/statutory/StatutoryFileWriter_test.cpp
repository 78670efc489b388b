#include "statutory/StatutoryFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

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
        EXPECT_TRUE(message.contains(QLatin1String("No space left on device")))
            << label << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("Unknown error"))) << label;
        EXPECT_EQ(bytesOf(target), QByteArray("EARLIER\r\n")) << label;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({QStringLiteral("ECD.TXT")}))
            << label;
    }
}

// Generations killed mid-way, on a file system that gave their temporary files names, left them
// hidden in the folder: the next generation of the same file removes them. The one a generation
// under way holds stays, and so do the files of other names.
TEST(StatutoryFileWriter, NextGenerationRemovesTheLeftoversOfKilledOnes)
{
    QTemporaryDir folder;
    auto put = [&](const char* name) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    };
    put(".ECD.TXT.a1B2c3");
    put(".ECD.TXT.Zz9Yy8");
    put(".EFD.TXT.a1B2c3");
    put(".ECD.TXT.old");
    put("ECD.TXT.backup");
    put(".ECD.TXT.Hd4Ld5");
    QFile underWay(folder.filePath(QStringLiteral(".ECD.TXT.Hd4Ld5")));
    ASSERT_TRUE(underWay.open(QIODevice::ReadWrite));
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(int(underWay.handle()), F_OFD_SETLK, &lock), 0);

    StatutoryFileWriter writer(folder.path(), QStringLiteral("ECD.TXT"));
    writer.open();
    writer.appendRecord({QStringLiteral("0000"), QStringLiteral("LECD")});
    writer.finish();

    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (QStringList {QStringLiteral(".ECD.TXT.Hd4Ld5"),
                            QStringLiteral(".ECD.TXT.old"),
                            QStringLiteral(".EFD.TXT.a1B2c3"),
                            QStringLiteral("ECD.TXT"),
                            QStringLiteral("ECD.TXT.backup")}));
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("ECD.TXT"))), QByteArray("|0000|LECD|\r\n"));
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
