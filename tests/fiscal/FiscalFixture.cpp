/*
 * Supplies the fiscal tests with documents and small helpers: branches for the issuers, sample
 * files read from disk, variants made from their bytes, and typing into form fields. The byte
 * helpers return changed copies, which a test writes to a folder with writeFile before an import
 * reads them. Failures to read, write or find something are thrown, so a test can't go on with the
 * wrong input.
 */
#include "FiscalFixture.h"

#include "controls/EditCommon.h"
#include "platform/Connection.h"
#include "support/Builders.h"
#include "support/RefData.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace testsupport {

void insertIssuingBranches(Connection& c)
{
    insertBranch(
        c, {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("F2"), QStringLiteral("45.723.174/0001-10")});
    insertBranch(
        c, {QStringLiteral("001"), QStringLiteral("003"), QStringLiteral("F3"), QStringLiteral("27.865.757/0001-02")});
    insertBranch(
        c, {QStringLiteral("001"), QStringLiteral("004"), QStringLiteral("F4"), QStringLiteral("52.117.393/0001-11")});
}

QByteArray fiscalFixture(const QString& name)
{
    return fixtureBytes(QStringLiteral("fiscal/data/") + name);
}

QString xmlSamplePath(const QString& relative)
{
    const QString folder = refDataFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("xml/") + relative);
}

// Without refdata the path is empty, the open fails and this throws, so a test that should be
// skipped then has to check xmlSamplePath first.
QByteArray xmlSample(const QString& relative)
{
    QFile file(xmlSamplePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read sample " + relative.toStdString());
    return file.readAll();
}

QByteArray withCteProtocol(const QByteArray& cte)
{
    QByteArray body = cte;
    // The byte order mark goes first, or the declaration behind it would not be recognised. The
    // declaration must go too, because XML allows one only at the very start and the wrapper
    // brings its own.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (body.startsWith("<?xml"))
        body.remove(0, body.indexOf("?>") + 2);
    const QRegularExpression id(QStringLiteral("Id=\"CTe([0-9]{44})\""));
    const QRegularExpressionMatch m = id.match(QString::fromUtf8(body));
    if (!m.hasMatch())
        throw std::runtime_error("CT-e sample without an Id");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"3.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/cte\">" +
        body + "<protCTe versao=\"3.00\"><infProt><chCTe>" + m.captured(1).toLatin1() +
        "</chCTe><cStat>100</cStat></infProt></protCTe></cteProc>";
}

QByteArray replacedOnce(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        throw std::runtime_error("mutation target not found: " + from.toStdString());
    // The two texts may differ in length; later occurrences stay as they are.
    QByteArray copy = bytes;
    copy.replace(at, from.size(), to);
    return copy;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray deeplyNestedNFe(int depth)
{
    const QByteArray key = "35180834128745000152550010000476051695511860";
    QByteArray bytes = "<nfeProc><NFe><infNFe Id=\"NFe" + key + "\"/></NFe><protNFe>";
    // Each level takes 66 bytes, 62 to open it with its key and 4 to close it, so at large depths
    // 70 leaves room for the head and tail as well.
    bytes.reserve(qsizetype(depth) * 70);
    for (int i = 0; i < depth; ++i)
        bytes += "<a><chNFe>" + key + "</chNFe>";
    for (int i = 0; i < depth; ++i)
        bytes += "</a>";
    bytes += "</protNFe></nfeProc>";
    return bytes;
}

int rowCount(Connection& connection, const QString& table)
{
    // The table name is joined into the statement because a placeholder can't stand for one.
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void typeAndLeave(QWidget* field, const QString& text, QWidget* next)
{
    field->setFocus(Qt::TabFocusReason);
    // With an empty text, a plain edit is left empty, while one of the program's own edits keeps
    // what it had.
    if (auto* line = qobject_cast<QLineEdit*>(field); line && !qobject_cast<EditBase*>(field))
        line->clear();
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
    next->setFocus(Qt::TabFocusReason);
}

} // namespace testsupport
