#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;

// The one road by which the program writes a file that replaces another: the file is made whole
// beside its target (unnamed where the file system allows, so that a killed run leaves nothing),
// every write checked, forced to disk, and only then renamed into place, the folder forced to disk
// after. A write-protected target is never replaced, and the new file keeps the earlier one's mode
// (or the account's usual one).
namespace workfile {

// Why a system call failed, in the program's language ("não há espaço livre no disco").
QString systemReason(int error);

// Removes the work files that killed runs left in the folder, of whatever file: those of the
// program's own mark alone, unlocked and untouched for a minute before now (nanoseconds by the
// folder's file system's clock).
void removeLeftovers(const QString& folder, qint64 now);

// The permissions a new file in place of target gets: the earlier file's, or the account's default
// (read and write for all, less what its mask withholds).
unsigned permissionsFor(const QString& target);

// A file the user protected: one this account may not write to, or one whose permissions let no
// one write to it (which would not stop the superuser's account).
bool writeProtected(const QString& path);

// A work file in a folder, locked while its run holds it. Where the file system can, it has no name
// (O_TMPFILE) until giveName(); elsewhere it is named from the start with the program's mark, for
// the next run into the folder to remove. Whether it has a name is kept here, not asked of it: Qt
// names an unnamed file when asked its name.
class WorkFile
{
public:
    WorkFile(QString folder, QString fileName);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // False with errno set when it cannot be made. created, when given, is told of a named one
    // before it is locked.
    bool create(bool named, const std::function<void(const QString&)>& created = {});
    // When its content last changed, by the clock of its file system.
    qint64 modified() const;
    QFile& file() { return m_file; }
    int handle() const { return int(m_file.handle()); }
    // A name by which a library that opens files by name writes this very file.
    QString openablePath() const;
    // The hidden name it is renamed into place from; false with errno set when it cannot be given.
    bool giveName();
    const QString& name() const { return m_name; }
    // Renamed into place: its name is the target's now.
    void placed() { m_name.clear(); }
    // The name goes before the file is closed, which drops the lock that keeps it from other runs.
    void remove();

private:
    QString m_folder;
    QString m_fileName;
    QFile m_file;
    QString m_name; // empty while it has none
};

// A file that could not be written or put in place; the message names the file and the cause.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What can be checked of a target before anything is written: the folder exists and may be written,
// the target is no folder, not write-protected, and may be replaced in a folder where each may
// replace only their own files. Throws FileError naming the file.
void checkTarget(const QString& path);

// A report's file (PDF, text, spreadsheet) on the work-file road. The constructor checks what can
// be checked before anything is written (the folder exists and may be written, the target is no
// folder, not write-protected, and may be replaced in a folder where each may replace only their own
// files), makes the work file and removes the leftovers of killed runs. Destroyed uncommitted, it
// leaves the target as it was and nothing beside it. Failures throw FileError naming the file.
class ReplacingFile
{
public:
    // Tests put a failing device between the writes and the work file.
    using DeviceWrapper = std::function<std::unique_ptr<QIODevice>(QIODevice* file)>;

    explicit ReplacingFile(QString path, DeviceWrapper wrapper = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& path() const { return m_path; }
    // Where the content goes; each write is checked and the first failure kept for commit().
    QIODevice& device();
    // For a library that writes by name; its writes are checked by whole() and the commit's own.
    QString openablePath() const;
    // Throws the first failed write, if any.
    void check();
    // Flushes, checks every write and, when given, that the finished file is whole (whole reads it
    // and returns the cause when it is not), gives it its mode and forces it to disk.
    void prepare(const std::function<QString(QFile& file)>& whole = {});
    // Renames the prepared file over the target, the folder forced to disk after.
    void place();
    // prepare, then place.
    void commit(const std::function<QString(QFile& file)>& whole = {});
    // Gives up: the work file is removed, the target untouched.
    void discard();
    // A failure of this file: "Não foi possível gravar o arquivo …: cause".
    [[noreturn]] void fail(const QString& cause);

private:
    class Checked;

    QString m_path;
    QString m_folder;
    std::unique_ptr<WorkFile> m_work;
    std::unique_ptr<QIODevice> m_wrapped;
    std::unique_ptr<Checked> m_checked;
};

// Says whether a PDF written to file is whole: its cross-reference table where its trailer says,
// and the trailer after it. An empty text when it is, else the cause.
QString pdfWholeness(QFile& file);

} // namespace workfile
