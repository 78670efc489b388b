#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Checks lines of a SPED file against a layout: the field count of each record and the form of its
// numeric and date fields. The layout is one kept here (tests/statutory/data) or refdata's
// layouts/<name>.csv. Two forms of layout are read: the guides' (type C/N with decimals) and the
// one with a pattern per field (type string, integer or numeric, and a regex), whose patterns check
// that each field holds what its place asks for.
namespace testsupport {

struct SpedLayoutField
{
    QString name;
    bool numeric = false;
    int decimals = 0;
    QString pattern; // the field's regex (patterned form); empty when the layout gives none
};

class SpedLayoutChecker
{
public:
    // Reads the layout; functional-currency fields (the optional "_MF" fields, present only when the
    // file declares a functional currency) are left out. Empty when the file is missing.
    static SpedLayoutChecker load(const QString& csvPath);
    // Reads a layout written one record a line: "I155 REG COD_CTA VL_SLD_INI:N2 ...", a field's name
    // with ":N" for a number and ":N<d>" for one with d decimals; lines starting with # are comments.
    // Empty when the file is missing.
    static SpedLayoutChecker fromRecordLines(const QString& path);

    bool isEmpty() const { return m_records.isEmpty(); }
    bool knows(const QString& record) const { return m_records.contains(record); }
    // The problems of one line, each naming the record and the field; empty when the line is right.
    QStringList check(const QString& line) const;
    // Only the numeric and date forms of the fields, whatever the field count.
    QStringList checkNumbers(const QString& line) const;
    int fieldCount(const QString& record) const { return int(m_records.value(record).size()); }
    // Puts another pattern on a field of a record the layout has.
    void setPattern(const QString& record, const QString& field, const QString& pattern);

private:
    QStringList checkFields(const QString& record, const QStringList& fields) const;

    QHash<QString, QList<SpedLayoutField>> m_records;
};

// The EFD ICMS/IPI layouts of refdata: field count and order (by the fields' patterns) from the
// layout of version 018, numeric forms from the guide, and, for the records that only one of the
// two has (as CROSSCHECK_EFD.txt lists them), that one alone.
class EfdLayoutChecker
{
public:
    // Reads the three files of the layouts folder; empty when one is missing.
    static EfdLayoutChecker load(const QString& layoutsFolder);
    // The EFD-Contribuições layouts, the same way: version 006 and its guide; its 0000 must declare
    // version "006".
    static EfdLayoutChecker loadContrib(const QString& layoutsFolder);

    bool isEmpty() const { return m_v018.isEmpty() || m_guide.isEmpty() || m_onlyGuide.isEmpty(); }
    // The problems of a whole file's lines; its 0000 must declare version "018".
    QStringList check(const QStringList& lines) const;
    QStringList checkLine(const QString& line) const;

private:
    static EfdLayoutChecker
    loadFiles(const QString& layoutsFolder, const QString& patterned, const QString& guide, const QString& version);

    QString m_version = QStringLiteral("018");
    SpedLayoutChecker m_v018; // the patterned layout of m_version
    SpedLayoutChecker m_guide;
    QSet<QString> m_onlyGuide;
    QSet<QString> m_onlyV018;
    // Records both have with as many fields, some of them at other places: the patterned layout
    // alone holds.
    QSet<QString> m_reordered;
};

// The fields of a line "|REC|f1|...|", the record code first.
QStringList spedFields(const QString& line);

} // namespace testsupport
