#pragma once

#include <QString>
#include <QStringList>

// An INI file read and written the way Windows does it: sections and keys are matched without
// regard to case, values lose their surrounding blanks, and writing one key back keeps every
// other line of the file (comments, order, unknown sections) as it was.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file; false when it does not exist or cannot be read (the object is then empty).
    bool load();
    // Writes the lines back to the path, replacing the file only once the new text is complete.
    // Throws std::runtime_error when the file cannot be written.
    void save() const;

    const QString& path() const { return m_path; }
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A missing key, or a value that is not a whole number, yields the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    QStringList keys(const QString& section) const;

    // Sets a key, adding it at the end of its section (or the section at the end of the file).
    void writeString(const QString& section, const QString& key, const QString& value);

    static IniFile fromText(const QString& text);
    QString text() const;

private:
    int sectionLine(const QString& section) const;
    int keyLine(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_latin1 = false;
};
