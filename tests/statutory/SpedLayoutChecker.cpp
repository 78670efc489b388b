#include "SpedLayoutChecker.h"

#include "support/RefData.h"

#include <QFile>
#include <QRegularExpression>

namespace testsupport {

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
    const auto column = [&](const char* name) { return header.indexOf(QString::fromLatin1(name)); };
    const int reg = column("register"), name = column("field_name"), type = column("type"),
              decimals = column("decimals"), required = column("required");
    while (!file.atEnd()) {
        const QStringList f = splitCsvLine(QString::fromUtf8(file.readLine()).trimmed());
        if (f.size() <= required)
            continue;
        SpedLayoutField field;
        field.name = f[name];
        field.numeric = f[type] == QLatin1String("N");
        field.decimals = f[decimals].toInt();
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
    for (int i = 0; i < qMin(fields.size(), layout.size()); ++i) {
        const SpedLayoutField& f = layout[i];
        const QString& value = fields[i];
        if (value.isEmpty() || !f.numeric)
            continue;
        const QString pattern =
            f.decimals > 0 ? QStringLiteral("^\\d+(,\\d{1,%1})?$").arg(f.decimals) : QStringLiteral("^\\d+$");
        if (!QRegularExpression(pattern).match(value).hasMatch())
            problems.append(QStringLiteral("%1 %2: \"%3\" is not a number of the layout").arg(record, f.name, value));
        if (f.name.startsWith(QLatin1String("DT_")) && value.size() != 8)
            problems.append(QStringLiteral("%1 %2: \"%3\" is not a date ddmmyyyy").arg(record, f.name, value));
    }
    return problems;
}

} // namespace testsupport
