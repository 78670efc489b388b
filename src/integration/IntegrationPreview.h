#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The preview of an integration as data: the rows a builder proposes, the source rows each stands
// for, and the totals the form shows. No widget and no database here.
namespace integration {

inline const QString kMarkPosted = QStringLiteral("*");    // the row's account is known: posted
inline const QString kMarkNoAccount = QStringLiteral("?"); // no account found: shown, printed, not posted

// The key of a source row of another module, as its CTBDOCUM_INTEGRADOS link names it. Only the
// fields the source table has are filled (see docs/integration.md).
struct SourceKey
{
    QString table; // TABELAS: "CPGCAIXA", "CPGTRANS", "CPGDOCUM", "ESTENTRA"
    QString company;
    QString warehouse;
    QString type;
    QString supplier;
    QString document;
    QDate date; // invalid: NULL
    QString bank;
    QString financialAccount;
    int instalment = 0;
    bool operator==(const SourceKey&) const = default;
};

// One journal line of the preview. The side is the text of the D/C cell: only "D" and "C" are
// posted, and the same side gives L_D_C and the balance column.
struct PreviewRow
{
    QString mark; // kMarkPosted or kMarkNoAccount
    QString account;
    QString description;
    Currency amount;
    QString side;
    QString history; // up to 180 characters
    QString costCentre;
    QString classifier;
    QMap<int, QString> cells; // the form's own columns, by grid column
    // The source rows this row stands for; each is marked and linked once per posted document when
    // any posted row names it.
    QList<SourceKey> sources;
    // L_PAR of the line (the variants that post a counterpart).
    QString counterpart;
    // What the builder made the row as, for the writes its posting adds per row (the stock
    // invoices' supplier lines); 0 where the builder tells no kinds apart.
    int kind = 0;
    // The amount cell's text where it is not AmountCellText(amount) (a grouped stock credit shows
    // the sum in its shortest form, 150.5); empty otherwise.
    QString amountText;
    bool operator==(const PreviewRow&) const = default;

    bool posted() const { return mark == kMarkPosted && (side == QLatin1String("D") || side == QLatin1String("C")); }
    // A row the builder left free (grouping clears rows): its grid row shows nothing.
    bool isFree() const { return mark.isEmpty(); }
};

struct PreviewTotals
{
    Currency deb;
    Currency cre;
    Currency dif;
    bool operator==(const PreviewTotals&) const = default;
};

// What a builder returns: rows in grid order (the first is grid row 1) and the totals it set.
struct Preview
{
    QList<PreviewRow> rows;
    PreviewTotals totals;
    bool operator==(const Preview&) const = default;
};

// How a form's grid shows the rows: the column of each field (-1: not shown) and the column count.
// The defaults are the payables, production and cargo grids'.
struct PreviewColumns
{
    int mark = 0;
    int account = 1;
    int description = 2;
    int amount = 3;
    int side = 4;
    int history = 5;
    int costCentre = 6;
    int classifier = 7;
    int count = 8;
    bool operator==(const PreviewColumns&) const = default;
};

// Whether dif is the absolute difference of debits and credits or debits minus credits.
enum class DifferenceSign { Absolute, Signed };

// The totals of the rows marked "*": "D" rows into deb, "C" rows into cre; dif from the two.
PreviewTotals TotalsOfRows(const QList<PreviewRow>& rows, DifferenceSign sign);

// The text of an amount cell: "#0.00" with '.' as decimal point, no grouping.
QString AmountCellText(Currency amount);
// An amount cell read back: thousands separators dropped, the rest cut to 12 characters; nothing for
// a text that is not a number.
std::optional<Currency> ReadAmountCell(const QString& text);

} // namespace integration
