#pragma once

#include "frame/TextReportWriter.h"

#include <QString>
#include <QStringList>

// The terms of opening and closing of a bound book (the general journal or the ledger): the legal
// statement of its sheets, its company and its computer bookkeeping, as a text term of fixed lines
// and as the labels of the graphic term.
namespace reports {

enum class TermKind { Opening, Closing };
enum class TermBook { Journal, Ledger }; // "Livro Diário", "Livro Razão"

// The company's data the terms print, from its CTBEMPR2 row.
struct TermCompany
{
    QString name;              // E_NO: text term
    QString name2;             // E_NO2: graphic term
    QString street;            // E_LOG
    QString registration;      // E_REG: at the commercial board
    QString registrationDate;  // E_FUN as "dd/mm/yyyy"
    QString cnpj;              // E_CGC
    QString city;              // E_CID
    QString accountant;        // E_NOC
    QString accountantCrc;     // E_CRC
    QString representative;    // E_RNO
    QString representativeCpf; // E_RCI
    bool operator==(const TermCompany&) const = default;
};

struct TermParams
{
    TermKind kind = TermKind::Opening;
    TermBook book = TermBook::Journal;
    QString date;       // the "emissao" edit, "dd/mm/yyyy"
    QString sheets;     // "folhas", four digits
    QString bookNumber; // "livro", four digits
    TermCompany company;
    bool operator==(const TermParams&) const = default;
};

// The book's name in the text term, 13 characters: "DIARIO  GERAL" or "   RAZAO     ".
QString termBookName(TermBook book);
// The place and date: the city, ", ", the day, " de ", the month's name, " de " and the year.
QString termDatePhrase(const QString& city, const QString& date);

// The text term's lines 1 to 40; printerCodes is the first (condensed or normal codes). The page-break
// line that closes the file in raw printing is the writer's.
QStringList termTextLines(const TermParams& params, const QString& printerCodes);
// Writes the text term to the spool file ".020" (opening) or ".021" (closing), without a page
// header; the file's path.
QString writeTermText(const TextReportParams& report, const TermParams& params);

} // namespace reports
