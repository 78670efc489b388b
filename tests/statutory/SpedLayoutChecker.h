#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Checks lines of a SPED file against a layout: the field count of each record and the form of its
// numeric and date fields. The layout is one kept here (tests/statutory/data) or refdata's
// layouts/<name>.csv.
namespace testsupport {

struct SpedLayoutField
{
    QString name;
    bool numeric = false;
    int decimals = 0;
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

private:
    QHash<QString, QList<SpedLayoutField>> m_records;
};

// The fields of a line "|REC|f1|...|", the record code first.
QStringList spedFields(const QString& line);

} // namespace testsupport
