#include "platform/RawPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace rawprinter {

namespace {

// A printer that takes longer than this to accept a spool file is taken as hung.
constexpr int CommandTimeoutMs = 120000;

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QFile& openSource(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("Não foi possível abrir o arquivo %1 para impressão: %2")
                          .arg(shown(file.fileName()), file.errorString()));
    return file;
}

void writeAll(QIODevice& target, const QByteArray& bytes, const QString& targetName)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = target.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw failure(QStringLiteral("Falha ao gravar em %1: %2. A impressão ficou incompleta.")
                              .arg(shown(targetName), target.errorString()));
        done += n;
    }
}

} // namespace

bool isDefaultPrinterRoute(const QString& route)
{
    return route.trimmed().compare(DefaultPrinterRoute, Qt::CaseInsensitive) == 0;
}

PrintCommand defaultPrinterCommand()
{
    return {QStringLiteral("lp"), {QStringLiteral("-o"), QStringLiteral("raw")}};
}

void copyLines(QIODevice& source, QIODevice& target, const QString& sourceName, const QString& targetName)
{
    static const QByteArray crlf("\r\n");
    while (!source.atEnd()) {
        QByteArray line = source.readLine();
        // Not at the end yet nothing read: the device failed.
        if (line.isEmpty())
            throw failure(QStringLiteral("Falha ao ler o arquivo %1: %2. A impressão ficou incompleta.")
                              .arg(shown(sourceName), source.errorString()));
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        line.append(crlf);
        writeAll(target, line, targetName);
    }
    // A file that failed while reading may also look ended; a short read must not pass as the whole file.
    if (auto* file = qobject_cast<QFileDevice*>(&source); file && file->error() != QFileDevice::NoError)
        throw failure(QStringLiteral("Falha ao ler o arquivo %1: %2. A impressão ficou incompleta.")
                          .arg(shown(sourceName), file->errorString()));
}

void copyToRoute(const QString& sourcePath, const QString& route)
{
    if (isDefaultPrinterRoute(route)) {
        copyToCommand(sourcePath, defaultPrinterCommand());
        return;
    }
    QFile source(sourcePath);
    openSource(source);
    QFile target(route);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure(QStringLiteral("Não foi possível abrir a rota de impressão %1: %2")
                          .arg(shown(route), target.errorString()));
    copyLines(source, target, sourcePath, route);
    // Buffered bytes reach the device only here; a failure at this point is a failed copy too.
    if (!target.flush())
        throw failure(QStringLiteral("Falha ao gravar em %1: %2. A impressão ficou incompleta.")
                          .arg(shown(route), target.errorString()));
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw failure(QStringLiteral("Falha ao gravar em %1: %2. A impressão ficou incompleta.")
                          .arg(shown(route), target.errorString()));
}

void copyToCommand(const QString& sourcePath, const PrintCommand& command)
{
    QFile source(sourcePath);
    openSource(source);

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(command.program, command.arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted())
        throw failure(QStringLiteral("Não foi possível iniciar o comando de impressão %1: %2")
                          .arg(command.program, process.errorString()));

    const QString name = QStringLiteral("comando de impressão %1").arg(command.program);
    try {
        copyLines(source, process, sourcePath, name);
        while (process.bytesToWrite() > 0) {
            if (!process.waitForBytesWritten(CommandTimeoutMs))
                throw failure(QStringLiteral("Falha ao enviar o arquivo %1 ao %2: %3. A impressão ficou incompleta.")
                                  .arg(shown(sourcePath), name, process.errorString()));
        }
    } catch (...) {
        process.kill();
        process.waitForFinished();
        throw;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(CommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw failure(
            QStringLiteral("O %1 não terminou; a impressão de %2 pode estar incompleta.").arg(name, shown(sourcePath)));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw failure(QStringLiteral("O %1 terminou com erro (código %2)%3. O arquivo %4 não foi impresso.")
                          .arg(name,
                               QString::number(process.exitCode()),
                               detail.isEmpty() ? QString() : QStringLiteral(": ") + detail,
                               shown(sourcePath)));
    }
}

} // namespace rawprinter
