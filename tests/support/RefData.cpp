#include "support/RefData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(texts[i], os);
    }
    *os << '}';
}

namespace testsupport {

QString fixturePath(const QString& relative)
{
    return QDir(QStringLiteral(CONTABIL_TESTS_SOURCE_DIR)).filePath(relative);
}

QByteArray fixtureBytes(const QString& relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture " + file.fileName().toStdString());
    return file.readAll();
}

QString refDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("CONTABIL_REFDATA");
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).isDir() ? fromEnvironment : QString();
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        const QString candidate = dir.filePath(QStringLiteral("shared/refdata"));
        if (QFileInfo(candidate).isDir())
            return candidate;
    } while (dir.cdUp());
    return {};
}

bool refDataRequired()
{
    return qEnvironmentVariable("CONTABIL_REQUIRE_REFDATA") == QLatin1String("1");
}

std::string refDataMissingText()
{
    const std::string where = qEnvironmentVariableIsEmpty("CONTABIL_REFDATA")
        ? std::string("no shared/refdata above the test binary")
        : "CONTABIL_REFDATA=" + qEnvironmentVariable("CONTABIL_REFDATA").toStdString() + " is no folder";
    return (refDataRequired() ? "reference data required (CONTABIL_REQUIRE_REFDATA=1) but not found: "
                              : "reference data not found, second layer not run: ") +
        where;
}

// One CSV line; fields may be quoted, with "" for a quote inside.
QStringList splitCsvLine(const QString& line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

} // namespace testsupport
