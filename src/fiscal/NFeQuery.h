#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

namespace fiscal {

// One stored row by upper-case column name.
using StoredRow = QHash<QString, QVariant>;

// The company's imported documents emitted between two dates, by emission date.
QList<StoredRow> ImportedNFeList(Connection& connection, const QString& company, const QDate& from, const QDate& to);
// A document's product rows and ICMS lines, by sequence.
QList<StoredRow> ImportedNFeProducts(Connection& connection, const QString& company, const QString& key);
QList<StoredRow> ImportedNFeIcms(Connection& connection, const QString& company, const QString& key);

} // namespace fiscal
