#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;

namespace workfile {
class WorkFile;
}

namespace statutory {

// A statutory file that could not be created or written; the message names the file and the
// system's reason.
class StatutoryFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes a statutory file line by line without holding it in memory. Lines go to a temporary file
// in the destination folder as they come, in windows-1252 with CR LF and no byte-order mark (a
// character the code page lacks is written "?" and listed in problems()), and
// the writer counts the lines of each record type. Lines that must carry the file's total line
// count are written with a placeholder field and remembered; finish() copies the temporary file,
// streaming, into a second one with the total in place of each placeholder, forces it to disk and
// renames it into place. Until finish() succeeds the target is untouched; on any failure no partial
// file is left, and a write-protected target is never replaced.
class StatutoryFileWriter
{
public:
    // Tests put a failing device between the writer and its files.
    using DeviceWrapper = std::function<std::unique_ptr<QIODevice>(QIODevice* file)>;

    // What tests put between the writer and the system.
    struct Seams
    {
        DeviceWrapper wrapper;
        // In place of ::fsync, for the finished file and then for its folder.
        std::function<int(int fd)> sync;
        // In place of opening the folder to force it to disk, and of ::syncfs on the placed file,
        // which forces its file system when the folder cannot be opened.
        std::function<int(const QByteArray& folder)> openFolder;
        std::function<int(int fd)> syncFileSystem;
        // In place of ::fchmod of the file to be put in place.
        std::function<int(int fd, unsigned mode)> chmod;
        // Told the path of each named temporary file as soon as it is made, before it is locked.
        std::function<void(const QString& path)> created;
        // Temporary files named from the start, as on a file system without unnamed ones.
        bool namedTemporaries = false;
    };

    // folder: the chosen destination; fileName: a bare name. open() and finish() refuse, as
    // CheckStatutoryFileName does, a name with a folder, a drive or "..", whatever the caller checked.
    StatutoryFileWriter(QString folder, QString fileName, DeviceWrapper wrapper = {});
    StatutoryFileWriter(QString folder, QString fileName, Seams seams);
    ~StatutoryFileWriter();
    StatutoryFileWriter(const StatutoryFileWriter&) = delete;
    StatutoryFileWriter& operator=(const StatutoryFileWriter&) = delete;

    // The target's full path.
    QString path() const;

    // Creates the temporary file; throws StatutoryFileError. Then removes the temporary files that
    // killed generations left in the folder, whatever file they were for: those of the program's
    // own name pattern, unlocked and untouched for a minute.
    void open();
    // A line as it stands; its type is the text given. A fixed-width record gives its layout's
    // length: the line is measured after encoding and refused (StatutoryFileError) when it differs.
    void appendLine(const QString& type, const QString& line, int fixedWidth = 0);
    // A record of the SPED layout, "|REC|f1|...|", counted under its code (the first field).
    void appendRecord(const QStringList& fields);
    // The same from views of the fields, for records written by the many thousands.
    void appendFields(std::initializer_list<QStringView> fields);
    // A SPED record whose field at placeholderField (0 being the code) receives the file's total
    // line count when the file is finished; it is written with "000" meanwhile.
    void appendRecordWithLineCount(const QStringList& fields, int placeholderField);
    // A record whose fields are known only later (a block's opening, which says whether records
    // follow): counted now under its type, written meanwhile as given, and written by finish() with
    // what setDeferred() gave it, of the same type. Returns the handle setDeferred() takes.
    int appendDeferred(const QStringList& fields);
    void setDeferred(int deferred, const QStringList& fields);

    // Lines that belong earlier in the file than where they are made: a block 0 that declares what
    // the blocks after it name is made after them. A section gathers its lines apart, counted with
    // the file's as they come, and finish() writes it at the point where placeSection() put it (the
    // file's end at that moment), whether its lines came before or after. Sections hold their lines
    // in memory: they are for blocks that do not grow with the documents.
    int newSection();
    // From here on lines go into the section; -1 sends them to the file's end again.
    void writeInto(int section);
    // Places the section at the file's current end; lines are written to the file meanwhile.
    void placeSection(int section);
    int sectionLines(int section) const;

    // A field's text as the file can hold it (FitStatutoryText); what had to be replaced is added
    // to problems(), naming the record type and the field.
    QString fitField(const QString& type, const QString& field, const QString& text);
    // Every field of a record whose first field is its type, numbered from 1 as the layouts do.
    QStringList fitFields(const QStringList& fields);
    // The error-list lines of the characters written as "?", in file order once finish() has put
    // the sections in place; first, once the file is in place, the warning that its folder could
    // not be forced to disk (the file is whole, but a power cut may still undo its rename).
    const QStringList& problems() const { return m_problems; }
    // Where the lines being made list their problems: the file's, or the current section's.
    QStringList* problemSink();

    // Lines written so far, sections' included, and of one record type.
    int lineCount() const { return m_lines; }
    // The lines a block counts: the current section's, or the file's own with the sections placed
    // in it so far.
    int streamLineCount() const { return m_section >= 0 ? m_sections.at(m_section).lines : m_fileLines; }
    int count(const QString& type) const { return m_counts.value(type); }
    // The record types present, in the order their first line was made.
    const QStringList& types() const { return m_types; }

    // Puts the file in place; throws StatutoryFileError, and then nothing is left behind and an
    // earlier file is as it was. Once the file is renamed into place nothing throws.
    void finish();
    // Gives up: the temporary file is removed, the target untouched.
    void discard();

private:
    void checkName() const;
    // Throws StatutoryFileError, after giving up the run, when the target may not be replaced.
    void refuseProtectedTarget();
    int sync(int fd) const;
    // Forces the rename to disk; the system's reason when it could not.
    std::optional<QString> syncFolder(int placedFile) const;
    void write(QIODevice* device, const QByteArray& bytes, const QString& what);
    template <typename Fields> void record(const Fields& fields);
    void countLine(QStringView type);
    // Ends the line's bytes, gathers them for the file and counts the line.
    void putLine(QStringView type, QByteArray& bytes);
    void flushBuffer();
    [[noreturn]] void fail(const QString& reason);
    void requireFileEnd(const char* what) const;

    struct Placeholder
    {
        qint64 offset = 0; // of the line in the temporary file
        qint64 length = 0; // its bytes, line end included
        QStringList fields;
        int field = -1; // receives the total line count; -1 for a deferred record
    };

    struct Section
    {
        QByteArray bytes;
        QStringList problems;
        int lines = 0;
        qint64 offset = -1; // where placed in the temporary file; -1 until then
        int placement = -1; // the order of placeSection() calls
        qsizetype problemIndex = 0;
    };

    QString m_folder;
    QString m_fileName;
    Seams m_seams;
    std::unique_ptr<workfile::WorkFile> m_temp;
    std::unique_ptr<QIODevice> m_tempDevice; // the wrapper's device, when there is one
    QIODevice* m_out = nullptr;
    QStringList m_problems;
    QByteArray m_buffer; // lines not yet handed to the temporary file
    QByteArray m_line;   // the record being made
    int m_lines = 0;
    int m_fileLines = 0; // written straight to the file or placed there with a section
    qint64 m_bytes = 0;  // of the lines written, gathered ones included
    QHash<QString, int> m_counts;
    QStringList m_types;
    QString m_lastType;
    int* m_lastCount = nullptr; // m_counts' entry of m_lastType
    QList<Placeholder> m_placeholders;
    QList<Section> m_sections;
    int m_placements = 0;
    int m_section = -1; // the section lines go into, -1 for the file
};

} // namespace statutory
