/*
 * Reads record layouts into a map from record code to its fields in order, then holds the lines of
 * a file against them. A line is split at its bars, its record looked up, and value i compared
 * with field i, so the record code itself must be the layout's first field. Problems are gathered
 * as text, and a wrong field does not hide the ones after it. EfdLayoutChecker joins two such
 * layouts with a cross-check list, which helps decide for each record whether one layout or both
 * apply. Loading comes first; a file that cannot be opened leaves its part empty, for isEmpty() to
 * report.
 */
#include "SpedLayoutChecker.h"

#include "support/RefData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testsupport {

// Empty fields are kept, so positions hold: "|I155|1.1||" gives I155, 1.1 and an empty third
// field. The length test is there for a lone "|", whose one bar both starts and ends it. An empty
// list means that the line is not a record.
QStringList spedFields(const QString& line)
{
    if (line.size() < 2 || !line.startsWith(QLatin1Char('|')) || !line.endsWith(QLatin1Char('|')))
        return {};
    return line.mid(1, line.size() - 2).split(QLatin1Char('|'));
}

SpedLayoutChecker SpedLayoutChecker::load(const QString& csvPath)
{
    SpedLayoutChecker checker;
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return checker;
    const QStringList header = splitCsvLine(QString::fromUtf8(file.readLine()).trimmed());
    // Columns are found by header name, and -1 stands for one the file lacks; that is how the
    // presence of regex tells the two layout forms apart.
    const auto column = [&](const char* name) { return header.indexOf(QString::fromLatin1(name)); };
    const int reg = column("register"), name = column("field_name"), type = column("type"),
              decimals = column("decimals"), required = column("required"), regex = column("regex");
    const bool patterned = regex >= 0;
    while (!file.atEnd()) {
        const QStringList f = splitCsvLine(QString::fromUtf8(file.readLine()).trimmed());
        // A row that ends before the required or the regex column is dropped. In the guide form
        // regex is -1, so required alone sets the limit.
        if (f.size() <= qMax(required, regex))
            continue;
        SpedLayoutField field;
        field.name = f[name];
        if (patterned) {
            // Its numeric patterns use a decimal point; the guide's forms check the numbers.
            field.numeric = f[type] == QLatin1String("integer");
            // Text in the regex column counts as a pattern only when it starts with "^"; anything
            // else there is ignored.
            if (f[type] != QLatin1String("numeric") && f[regex].startsWith(QLatin1Char('^')))
                field.pattern = f[regex];
        } else {
            field.numeric = f[type] == QLatin1String("N");
            field.decimals = f[decimals].toInt();
        }
        if (field.name.endsWith(QLatin1String("_MF")) && f[required].isEmpty())
            continue;
        // Rows without a type carry a rule name that the extraction put among the fields.
        if (f[type].isEmpty())
            continue;
        checker.m_records[f[reg]].append(field);
    }
    return checker;
}

SpedLayoutChecker SpedLayoutChecker::fromRecordLines(const QString& path)
{
    SpedLayoutChecker checker;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return checker;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first word is the key and the rest are its fields: "I155 REG COD_CTA VL_SLD_INI:N2"
        // gives I155 three fields, the last with 2 decimals. A second line for the same record
        // adds to its fields and does not replace them.
        QList<SpedLayoutField>& fields = checker.m_records[words.first()];
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QStringList parts = words[i].split(QLatin1Char(':'));
            SpedLayoutField field;
            field.name = parts[0];
            field.numeric = parts.size() > 1 && parts[1].startsWith(QLatin1Char('N'));
            field.decimals = field.numeric ? parts[1].mid(1).toInt() : 0;
            fields.append(field);
        }
    }
    return checker;
}

void SpedLayoutChecker::setPattern(const QString& record, const QString& field, const QString& pattern)
{
    const auto it = m_records.find(record);
    if (it == m_records.end())
        return;
    for (SpedLayoutField& f : *it) {
        if (f.name == field)
            f.pattern = pattern;
    }
}

QStringList SpedLayoutChecker::check(const QString& line) const
{
    const QStringList fields = spedFields(line);
    if (fields.isEmpty())
        return {QStringLiteral("not a SPED record: ") + line};
    const QString record = fields.first();
    const auto it = m_records.constFind(record);
    if (it == m_records.cend())
        return {QStringLiteral("record %1 is not in the layout").arg(record)};
    const QList<SpedLayoutField>& layout = *it;
    QStringList problems;
    if (fields.size() != layout.size())
        problems.append(
            QStringLiteral("%1: %2 fields, the layout has %3").arg(record).arg(fields.size()).arg(layout.size()));
    problems.append(checkFields(record, fields));
    return problems;
}

// An unknown record gives no problems here, since checkFields then finds an empty layout; check()
// is the one that reports it.
QStringList SpedLayoutChecker::checkNumbers(const QString& line) const
{
    const QStringList fields = spedFields(line);
    if (fields.isEmpty())
        return {QStringLiteral("not a SPED record: ") + line};
    return checkFields(fields.first(), fields);
}

QStringList SpedLayoutChecker::checkFields(const QString& record, const QStringList& fields) const
{
    const QList<SpedLayoutField> layout = m_records.value(record);
    QStringList problems;
    // Stops at the shorter of the two lists; a differing count is left for check() to report.
    for (int i = 0; i < qMin(fields.size(), layout.size()); ++i) {
        const SpedLayoutField& f = layout[i];
        const QString& value = fields[i];
        if (!value.isEmpty() && !f.pattern.isEmpty() && !QRegularExpression(f.pattern).match(value).hasMatch())
            problems.append(QStringLiteral("%1 %2: \"%3\" does not match %4").arg(record, f.name, value, f.pattern));
        if (value.isEmpty() || !f.numeric)
            continue;
        // With 2 decimals the form is "^\d+(,\d{1,2})?$": 10 and 10,5 and 10,00 pass, while 10.00
        // and 10,001 and -5,00 fail.
        const QString pattern =
            f.decimals > 0 ? QStringLiteral("^\\d+(,\\d{1,%1})?$").arg(f.decimals) : QStringLiteral("^\\d+$");
        if (!QRegularExpression(pattern).match(value).hasMatch())
            problems.append(QStringLiteral("%1 %2: \"%3\" is not a number of the layout").arg(record, f.name, value));
        // A seven-digit 0101202 passes as a whole number, so a date has its length measured too.
        // This is reached only for fields the layout has as numeric.
        if (f.name.startsWith(QLatin1String("DT_")) && value.size() != 8)
            problems.append(QStringLiteral("%1 %2: \"%3\" is not a date ddmmyyyy").arg(record, f.name, value));
    }
    return problems;
}

EfdLayoutChecker EfdLayoutChecker::load(const QString& layoutsFolder)
{
    return loadFiles(layoutsFolder,
                     QStringLiteral("EFD_ICMS_IPI_v018_nfephp.csv"),
                     QStringLiteral("EFD_ICMS_IPI.csv"),
                     QStringLiteral("018"));
}

EfdLayoutChecker EfdLayoutChecker::loadContrib(const QString& layoutsFolder)
{
    EfdLayoutChecker checker = loadFiles(layoutsFolder,
                                         QStringLiteral("EFD_CONTRIB_v006_nfephp.csv"),
                                         QStringLiteral("EFD_CONTRIB.csv"),
                                         QStringLiteral("006"));
    // The patterned layout's NAT_REC of M410 and M810 reads "^(4|4|5)$", a table reference the
    // extraction took for a pattern; the guide gives the field three characters.
    for (const char* record : {"M410", "M810"})
        checker.m_v018.setPattern(QString::fromLatin1(record), QStringLiteral("NAT_REC"), QStringLiteral("^.{3}$"));
    return checker;
}

EfdLayoutChecker EfdLayoutChecker::loadFiles(const QString& layoutsFolder,
                                             const QString& patterned,
                                             const QString& guide,
                                             const QString& version)
{
    EfdLayoutChecker checker;
    checker.m_version = version;
    const QDir folder(layoutsFolder);
    checker.m_v018 = SpedLayoutChecker::load(folder.filePath(patterned));
    checker.m_guide = SpedLayoutChecker::load(folder.filePath(guide));
    QFile crosscheck(folder.filePath(QStringLiteral("CROSSCHECK_EFD.txt")));
    // Without the list m_onlyGuide stays empty, so isEmpty() is true even when both layouts were
    // read.
    if (!crosscheck.open(QIODevice::ReadOnly))
        return checker;
    const auto records = [](const QString& line) {
        const QStringList list =
            line.mid(line.indexOf(QLatin1Char(':')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(list.cbegin(), list.cend());
    };
    // A record whose fields differ is listed as "REC: guide=n fields, patterned=m fields" followed by the two
    // name sequences.
    QString differing;
    // The names wait here between two lines: a heading sets differing, the guide's line fills
    // guideNames, and the patterned line compares the two and ends the group. The guide's line
    // must come before the patterned one, and an unrelated line after the heading clears
    // differing, so that the group is ignored.
    QStringList guideNames;
    const QString guidePrefix = guide + QStringLiteral(": ");
    const QString patternedPrefix = patterned + QStringLiteral(": ");
    while (!crosscheck.atEnd()) {
        const QString line = QString::fromUtf8(crosscheck.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("only in ") + guide + QLatin1Char(':')))
            checker.m_onlyGuide = records(line);
        else if (line.startsWith(QStringLiteral("only in ") + patterned + QLatin1Char(':')))
            checker.m_onlyV018 = records(line);
        else if (line.startsWith(guidePrefix) && !differing.isEmpty())
            guideNames = line.mid(guidePrefix.size()).split(QLatin1Char('|'));
        else if (line.startsWith(patternedPrefix) && !differing.isEmpty()) {
            const QStringList names = line.mid(patternedPrefix.size()).split(QLatin1Char('|'));
            // Moved: a field of the patterned layout that the guide has at another place.
            bool moved = false;
            // With A, B, C here and A, C, B in the guide, B stands at another place and the record
            // counts as moved. A field that was only renamed is not in the guide's list and does
            // not count.
            for (qsizetype i = 0; i < qMin(names.size(), guideNames.size()); ++i)
                moved = moved || (names[i] != guideNames[i] && guideNames.contains(names[i]));
            if (names.size() == guideNames.size() && moved)
                checker.m_reordered.insert(differing);
            differing.clear();
        } else {
            // A heading has its colon right after a four-character record code, as in "C100: ...
            // fields"; another line that gets this far resets differing.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            differing = colon == 4 && line.contains(QLatin1String(" fields")) ? line.left(4) : QString();
        }
    }
    return checker;
}

QStringList EfdLayoutChecker::checkLine(const QString& line) const
{
    const QStringList fields = spedFields(line);
    if (fields.isEmpty())
        return {QStringLiteral("not a SPED record: ") + line};
    const QString& record = fields.first();
    // The guide's forms go by position, so they are added only where field i is the same field in
    // both layouts; a reordered record would have its values tested against the wrong fields.
    if (m_v018.knows(record)) {
        QStringList problems = m_v018.check(line);
        // The guide's numeric forms, where both sources agree on the record's fields.
        if (!m_onlyV018.contains(record) && !m_reordered.contains(record) &&
            m_guide.fieldCount(record) == m_v018.fieldCount(record))
            problems.append(m_guide.checkNumbers(line));
        return problems;
    }
    if (m_onlyGuide.contains(record))
        return m_guide.check(line);
    return {QStringLiteral("record %1 is in neither layout").arg(record)};
}

QStringList EfdLayoutChecker::check(const QStringList& lines) const
{
    if (lines.isEmpty())
        return {QStringLiteral("no lines")};
    // The field after the record code holds the layout version. Another version ends the check
    // with this one problem, since the other lines would be held against the wrong layout; value()
    // gives an empty string for a field that is not there.
    const QStringList opening = spedFields(lines.first());
    if (opening.value(0) != QLatin1String("0000") || opening.value(1) != m_version)
        return {QStringLiteral("the file does not open with a 0000 of version %1: ").arg(m_version) + lines.first()};
    QStringList problems;
    for (const QString& line : lines)
        problems.append(checkLine(line));
    return problems;
}

} // namespace testsupport
