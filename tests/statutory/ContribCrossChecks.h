#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The cross-record rules of the EFD-Contribuições validator that a layout checker cannot see: what
// one record says about another. Each rule takes a whole file's lines and returns its problems,
// each naming the record and the value; empty when the file keeps the rule. Fields are found by
// their names in the layout of version 006 (refdata's layouts/EFD_CONTRIB_v006_nfephp.csv), and in
// the guide (EFD_CONTRIB.csv) for the records that layout lacks.
namespace testsupport {

// The position of each field of each record, the record code being position 0.
class ContribFieldIndex
{
public:
    // Empty when either file is missing.
    static ContribFieldIndex load(const QString& layoutsFolder);
    bool isEmpty() const { return m_fields.isEmpty(); }
    // -1 when the record has no such field.
    int of(const QString& record, const QString& field) const;
    // The records that have the field, with its position.
    QHash<QString, int> recordsWith(const QString& field) const;

private:
    QHash<QString, QHash<QString, int>> m_fields;
};

// 0150: a CNPJ of 14 digits and an empty CPF, or a CPF of 11 digits and an empty CNPJ; the country
// code of five digits.
QStringList ContribCheckParticipantDocuments(const QStringList& lines, const ContribFieldIndex& index);
// 0150 and 0200: every COD_PART and COD_ITEM a record names is listed once, and every one listed is
// named by a record.
QStringList ContribCheckReferences(const QStringList& lines, const ContribFieldIndex& index);
// 0500: every COD_CTA a record names is listed once, no account listed is unnamed, and each one's
// COD_NAT_CC is the nature expected of it (natures: account -> code).
QStringList
ContribCheckAccounts(const QStringList& lines, const ContribFieldIndex& index, const QHash<QString, QString>& natures);
// C100 against its C170 lines: VL_MERC their VL_ITEM, VL_DOC that less VL_DESC and VL_ABAT_NT plus
// the freight, insurance, other charges, IPI and ICMS ST, VL_PIS and VL_COFINS their VL_PIS and
// VL_COFINS.
QStringList ContribCheckInvoiceTotals(const QStringList& lines, const ContribFieldIndex& index);
// Every contribution against its base and rate, to the cent: PIS and Cofins of C170, F100 and F120,
// VL_CONT_APUR of M210 and M610.
QStringList ContribCheckContributions(const QStringList& lines, const ContribFieldIndex& index);

} // namespace testsupport
