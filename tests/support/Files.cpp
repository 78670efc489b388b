#include "support/Files.h"

#include <QFile>
#include <QStringDecoder>

namespace testsupport {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList statutoryFileLines(const QString& path)
{
    const QString text = QStringDecoder("windows-1252").decode(fileBytes(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace testsupport
