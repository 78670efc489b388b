#include "platform/RawPrinter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The message of the runtime_error that call throws; fails the test when it throws nothing.
template <typename Call> QString failureOf(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    ADD_FAILURE() << "no failure";
    return {};
}

// Accepts the first limit bytes, then fails every write, like a printer that goes off line.
class FailDevice : public QIODevice
{
public:
    explicit FailDevice(qint64 limit)
        : m_limit(limit)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (written.size() + len > m_limit) {
            setErrorString(QStringLiteral("impressora desligada"));
            return -1;
        }
        written.append(data, len);
        return len;
    }

private:
    qint64 m_limit;
};

} // namespace

TEST(RawPrinter, OnlyPrnMeansTheDefaultPrinter)
{
    const struct
    {
        const char* route;
        bool isDefault;
    } cases[] = {
        {"PRN", true},
        {"prn", true},
        {" PRN ", true},
        {"LPT1", false},
        {"/dev/usb/lp0", false},
        {"PRN.txt", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawprinter::isDefaultPrinterRoute(QString::fromLatin1(c.route)), c.isDefault) << c.route;
}

TEST(RawPrinter, DefaultPrinterIsLpRawAsAnArgumentList)
{
    const rawprinter::PrintCommand expected {QStringLiteral("lp"), {QStringLiteral("-o"), QStringLiteral("raw")}};
    EXPECT_EQ(rawprinter::defaultPrinterCommand(), expected);
}

TEST(RawPrinter, FileRouteGetsEveryLineUnchangedWithCrLf)
{
    const struct
    {
        const char* name;
        QByteArray source;
        QByteArray expected;
    } cases[] = {
        {"CR LF lines stay as they are", "A\r\nB\r\n", "A\r\nB\r\n"},
        {"LF lines get CR LF", "A\nB\n", "A\r\nB\r\n"},
        {"a last line without line end gets one", "A\r\nB", "A\r\nB\r\n"},
        {"blank lines are kept", "A\r\n\r\n\nB\r\n", "A\r\n\r\n\r\nB\r\n"},
        {"marker and control strings pass through",
         "\x1b\x40\x0fPAG 1\r\n\f\r\n\x1b\x40\x12PAG 2\r\n",
         "\x1b\x40\x0fPAG 1\r\n\f\r\n\x1b\x40\x12PAG 2\r\n"},
        {"a file ending with a marker is copied unchanged", "FIM\r\n\f\r\n", "FIM\r\n\f\r\n"},
        {"windows-1252 bytes are not recoded", "A\xe7\xe3o\r\n", "A\xe7\xe3o\r\n"},
        {"an empty file gives an empty copy", "", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("CTB_ANA.001"));
        const QString route = dir.filePath(QStringLiteral("impressora.txt"));
        writeFile(source, c.source);
        // A longer earlier copy must not leave its tail behind.
        writeFile(route, QByteArray(200, 'x'));
        rawprinter::copyToRoute(source, route);
        EXPECT_EQ(readFile(route), c.expected) << c.name;
    }
}

TEST(RawPrinter, MissingSourceFailsNamingItAndLeavesTheRouteAlone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("CTB_NINGUEM.001"));
    const QString route = dir.filePath(QStringLiteral("impressora.txt"));
    writeFile(route, "anterior\r\n");
    const QString message = failureOf([&] { rawprinter::copyToRoute(source, route); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível abrir o arquivo "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("CTB_NINGUEM.001"))) << message.toStdString();
    EXPECT_EQ(readFile(route), QByteArray("anterior\r\n"));
}

TEST(RawPrinter, RouteThatCannotBeOpenedFailsNamingIt)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("CTB_ANA.001"));
    writeFile(source, "A\r\n");
    const QString route = dir.filePath(QStringLiteral("sem_pasta/impressora.txt"));
    const QString message = failureOf([&] { rawprinter::copyToRoute(source, route); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível abrir a rota de impressão ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("sem_pasta"))) << message.toStdString();
}

TEST(RawPrinter, WriteFailurePartWayIsReportedAsIncomplete)
{
    QByteArray text("LINHA 1\r\nLINHA 2\r\nLINHA 3\r\n");
    QBuffer source(&text);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    FailDevice target(12);
    const QString message = failureOf(
        [&] { rawprinter::copyLines(source, target, QStringLiteral("CTB_ANA.001"), QStringLiteral("LPT1")); });
    EXPECT_TRUE(message.contains(QStringLiteral("LPT1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("impressora desligada"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("incompleta"))) << message.toStdString();
    EXPECT_EQ(target.written, QByteArray("LINHA 1\r\n"));
}

TEST(RawPrinter, CommandGetsTheCopyOnItsStandardInput)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("CTB_ANA.001"));
    const QString out = dir.filePath(QStringLiteral("recebido.txt"));
    writeFile(source, "\x1b\x0fPAG 1\n\f\nPAG 2");
    // tee stands in for the printer command: it stores what arrives on its standard input.
    rawprinter::copyToCommand(source, {QStringLiteral("tee"), {out}});
    EXPECT_EQ(readFile(out), QByteArray("\x1b\x0fPAG 1\r\n\f\r\nPAG 2\r\n"));
}

TEST(RawPrinter, CommandThatFailsOrCannotStartFailsTheCopy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("CTB_ANA.001"));
    writeFile(source, "A\r\n");
    const struct
    {
        const char* program;
        const char* expected;
    } cases[] = {
        {"false", "false"},
        {"comando-de-impressao-inexistente", "Não foi possível iniciar o comando de impressão"},
    };
    for (const auto& c : cases) {
        const QString message = failureOf([&] {
            rawprinter::copyToCommand(source, {QString::fromLatin1(c.program), {}});
        });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
    }
}
