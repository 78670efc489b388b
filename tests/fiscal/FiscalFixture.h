#pragma once

#include <QByteArray>
#include <QString>

class Connection;
class QWidget;

namespace testsupport {

// Documents written for the tests that several suites import, and their keys: an NF-e of twelve
// items issued by 45.723.174/0001-10, and a CT-e of a Simples Nacional issuer, 27.865.757/0001-02.
inline const QString TwelveItemsNFe = QStringLiteral("NFe400_TwelveItems_Icms00-20-40-70_Ipi.xml");
inline const QString TwelveItemsNFeKey = QStringLiteral("35240645723174000110550010000083071118934857");
inline const QString SimplesCte = QStringLiteral("CTe300_SimplesNacional_IcmsSN.xml");
inline const QString SimplesCteKey = QStringLiteral("35240227865757000102570010000000031000000202");

// Branches 002, 003 and 004 of company 001, under the CNPJ of the issuers of TwelveItemsNFe
// (45.723.174/0001-10), SimplesCte (27.865.757/0001-02) and the BP-e sales (52.117.393/0001-11).
void insertIssuingBranches(Connection& connection);

// A document written for the tests, by its name in tests/fiscal/data.
QByteArray fiscalFixture(const QString& name);
// A refdata XML sample by its path under xml/ ("nfe/nfe310_proc.xml"); empty when refdata is absent.
QString xmlSamplePath(const QString& relative);
QByteArray xmlSample(const QString& relative);
// A refdata CT-e sample wrapped, as an authorised file is, with a protocol naming its own key.
QByteArray withCteProtocol(const QByteArray& cte);
// The bytes with the first occurrence of from replaced; throws when there is none, so that a
// mutation that misses its target fails the test rather than testing the original.
QByteArray replacedOnce(const QByteArray& bytes, const QByteArray& from, const QByteArray& to);
void writeFile(const QString& path, const QByteArray& bytes);
// An authorised-looking NF-e whose protocol nests `depth` elements, each holding the same key: a
// look-up of the key that walks up the tree from each one takes the square of the depth.
QByteArray deeplyNestedNFe(int depth);
// Rows of a table, for "nothing changed" checks.
int rowCount(Connection& connection, const QString& table);
// Types into a field and leaves it for another control, which fires the field's exit handler. A plain
// edit is emptied first; the program's own edits select their text on entry, so typing replaces it.
void typeAndLeave(QWidget* field, const QString& text, QWidget* next);

} // namespace testsupport
