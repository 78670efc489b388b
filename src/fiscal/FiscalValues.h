#pragma once

#include "fiscal/XmlReader.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Connection;

// Value checks shared by the XML imports: what a file says goes into a column only when it is what
// the column holds.
namespace fiscal {

// A decimal text (digits, at most one '.', an optional leading '-') that fits NUMBER(precision,
// scale) once rounded to scale decimals (halves away from zero), as a bound parameter; nothing
// when the text is not such a number or is too large. scale is 0 to 4.
std::optional<QVariant> decimalFor(const QString& text, int precision, int scale);
// The calendar date of an XML date-time's first ten characters "yyyy-mm-dd"; an invalid date when
// they are not one.
QDate xmlDate(const QString& dateTime);
// Characters 12 to 16 of an XML date-time (hours and minutes with their colon).
QString xmlTime(const QString& dateTime);
// Text cut to a column's width, never NULL.
QString columnText(const QString& text, int width);

// The CNPJ roots of a company: the first eight characters of the company's CNPJ and of each of its
// branches' CNPJ, punctuation removed. A document belongs to the company when one of its parties
// has one of these roots.
QStringList CompanyCnpjRoots(Connection& connection, const QString& company);
bool belongsToCompany(const QStringList& partyCnpjs, const QStringList& roots);
// The one problem line of an import for a company that has no CNPJ stored (no roots): no document
// can be its own, so no file is read.
inline const QString CompanyWithoutCnpjLine =
    QStringLiteral("A empresa não tem CNPJ cadastrado: nenhum documento foi importado.");

// The file list of an import folder: readable regular files whose name ends in ".xml" in any case,
// by name.
QStringList ListXmlFiles(const QString& folder);

// Hands an import run's totals so far to the reader of its progress (the form), with the problem
// lines since the last call, and lets go of those lines: a long run holds no more of them than the
// form shows. Without a reader the lines stay, for the totals the run returns.
template <typename Totals> void HandOverRunTotals(Totals& totals, const std::function<void(const Totals&)>& reader)
{
    if (!reader)
        return;
    reader(totals);
    totals.lines.clear();
}

} // namespace fiscal
