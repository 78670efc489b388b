/*
 * Writes records with accented, unusual and unencodable characters and compares the resulting
 * bytes with Windows-1252 text. A character with no place in the code page must come out as one
 * "?" and be listed with its record and field. Each test uses a StatutoryFileWriter in a temporary
 * folder, and where bytes are read back the file is first opened, fed and finished. Record lengths
 * are measured in encoded bytes, because a character may take more than one unit in a QString.
 */
#include "platform/Windows1252.h"
#include "statutory/SintegraFile.h"
#include "statutory/StatutoryFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;

namespace {

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units

// Opened without the Text flag, so the CR LF of each line reaches the comparison unchanged.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QString problemLine(const char* record, const char* field, const QString& ch, const QString& text)
{
    // The four values go in through one arg() call, so a "%" sequence inside the text is not taken
    // for a placeholder.
    return QStringLiteral("Registro %1, campo %2: caractere \"%3\" gravado como \"?\" em \"%4\"")
        .arg(QString::fromLatin1(record), QString::fromUtf8(field), ch, text);
}

} // namespace

// What a history can hold once it is in the file: the bytes written for each kind of text, and the
// error-list line for the characters the code page lacks.
TEST(StatutoryEncoding, TextsAreComposedAndWhatTheCodePageLacksIsListed)
{
    struct Case
    {
        const char* name;
        QString history;
        QByteArray written;
        QStringList problems;
    };
    const QString le = QString::fromUtf8("≤");
    // The decomposed case is E followed by U+0301: two characters in the input but the single byte
    // C9 in the file, the same as the composed one.
    const Case cases[] = {
        {"plain", QStringLiteral("MARCENARIA BOAVISTA"), QByteArray("MARCENARIA BOAVISTA"), {}},
        {"composed accent", QString::fromUtf8("PAGTO JOSÉ"), QByteArray("PAGTO JOS\xC9"), {}},
        {"decomposed accent", QString::fromUtf8("PAGTO JOSE\xCC\x81"), QByteArray("PAGTO JOS\xC9"), {}},
        {"euro", QString::fromUtf8("TARIFA €"), QByteArray("TARIFA \x80"), {}},
        {"less or equal",
         QString::fromUtf8("VALOR ≤ 100"),
         QByteArray("VALOR ? 100"),
         {problemLine("I250", "8", le, QString::fromUtf8("VALOR ≤ 100"))}},
        {"emoji",
         QStringLiteral("OBRIGADO ") + Emoji,
         QByteArray("OBRIGADO ?"),
         {problemLine("I250", "8", Emoji, QStringLiteral("OBRIGADO ") + Emoji)}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        StatutoryFileWriter w(dir.path(), QStringLiteral("ECD.TXT"));
        w.open();
        // The history is the eighth field, with the record code as the first, which gives the "8"
        // in the expected problems.
        w.appendRecord({QStringLiteral("I250"),
                        QStringLiteral("1.1.01.01.0001"),
                        QString(),
                        QStringLiteral("10,00"),
                        QStringLiteral("D"),
                        QStringLiteral("001"),
                        QString(),
                        c.history,
                        QString()});
        w.finish();
        EXPECT_EQ(bytesOf(w.path()), QByteArray("|I250|1.1.01.01.0001||10,00|D|001||") + c.written + "||\r\n")
            << c.name;
        EXPECT_EQ(w.problems(), c.problems) << c.name;
    }
}

// A name with an emoji: the record is still 126 bytes, the emoji is one "?", and the list names the
// record and the field.
TEST(StatutoryEncoding, SintegraRecordsAreMeasuredAsWritten)
{
    SintegraIdentity id;
    id.cnpj = QStringLiteral("12.345.678/0001-95");
    id.stateRegistration = QStringLiteral("110042490114");
    id.city = QStringLiteral("RIO DE JANEIRO");
    id.uf = QStringLiteral("RJ");
    id.start = QDate(2024, 3, 1);
    id.end = QDate(2024, 3, 31);
    struct Case
    {
        QString name;
        QByteArray field; // positions 31-65
        int problems;
    };
    // The first name is 15 UTF-16 units but 14 bytes once encoded, so padding by units would leave
    // the record one byte short. Forty emojis fill the 35 positions with "?" and still give one
    // problem, not forty.
    const Case cases[] = {
        {QStringLiteral("PADARIA ") + Emoji + QStringLiteral(" LTDA"),
         QByteArray("PADARIA ? LTDA").leftJustified(35),
         1},
        {QString::fromUtf8("CAFE\xCC\x81 BRASIL"), QByteArray("CAF\xC9 BRASIL").leftJustified(35), 0},
        {Emoji.repeated(40), QByteArray(35, '?'), 1},
    };
    for (const Case& c : cases) {
        id.companyName = c.name;
        QStringList problems;
        const QString record = SintegraRecord10(id, &problems);
        const QByteArray bytes = encoding::EncodeWindows1252(record);
        EXPECT_EQ(bytes.size(), 126) << c.name.toStdString();
        EXPECT_EQ(bytes.mid(30, 35), c.field) << c.name.toStdString();
        // Fatal on a mismatch, because problems.first() below needs an entry.
        ASSERT_EQ(problems.size(), c.problems) << c.name.toStdString();
        if (c.problems) {
            EXPECT_EQ(problems.first(), problemLine("10", "Nome do Contribuinte", Emoji, c.name));
        }
    }

    // In the file: 126 bytes before CR LF.
    id.companyName = QStringLiteral("PADARIA ") + Emoji;
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("ICMS0324.TXT"));
    w.open();
    // The writer's own sink is passed in, so the emoji that SintegraRecord10 replaces is listed in
    // w.problems(), checked below; 126 is the encoded length that the writer requires.
    w.appendLine(QStringLiteral("10"), SintegraRecord10(id, w.problemSink()), 126);
    w.finish();
    const QByteArray file = bytesOf(w.path());
    EXPECT_EQ(file.size(), 128);
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(w.problems().size(), 1);
}

// A fixed-width line whose encoded length is not its layout's is refused, and no file is left.
TEST(StatutoryEncoding, AFixedWidthLineOfAnotherLengthIsRefused)
{
    QTemporaryDir dir;
    StatutoryFileWriter w(dir.path(), QStringLiteral("ICMS0324.TXT"));
    w.open();
    EXPECT_THROW(w.appendLine(QStringLiteral("10"), QString(125, QLatin1Char('X')), 126), StatutoryFileError);
    // Hidden files are listed too, so a working file left behind under a hidden name would also
    // fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
