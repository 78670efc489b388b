#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// Service documents established by the municipality: a header and its items with PIS and COFINS.
namespace fiscal {

struct MunicipalItem
{
    int seq = 0;
    QString code;
    QString description;
    Currency gross;
    Currency discount;
    Currency total;
    QString pisCst;
    Currency pisBase;
    Currency pisRate;
    Currency pisValue;
    QString cofinsCst;
    Currency cofinsBase;
    Currency cofinsRate;
    Currency cofinsValue;
    bool operator==(const MunicipalItem&) const = default;
};

struct MunicipalDocumentKey
{
    QString company;
    QString branch;
    QDate date;
    QString number;
    bool operator==(const MunicipalDocumentKey&) const = default;
};

struct MunicipalDocument
{
    MunicipalDocumentKey key;
    QString operation = QStringLiteral("1");  // DF_TIP
    QString issuer = QStringLiteral("0");     // DF_EMI
    QString situation = QStringLiteral("00"); // DF_SIT
    QString payment = QStringLiteral("0");    // DF_PAG
    Currency gross;
    Currency discount;
    Currency total;
    Currency pisBase;
    Currency pisValue;
    Currency cofinsBase;
    Currency cofinsValue;
    Currency issValue;
    QList<MunicipalItem> items;
    bool operator==(const MunicipalDocument&) const = default;
};

// Gross less discount: the document's total (also its proposed PIS and COFINS bases) and an item's.
Currency NetValue(Currency gross, Currency discount);
// base × rate / 100 to the cent (halves away from zero) when both are above zero, otherwise 0.
Currency TaxOnBase(Currency base, Currency ratePercent);

// The first check an item fails, with the field that gets the focus; nothing when it passes.
struct ItemProblem
{
    QString message;
    QString field;
    bool operator==(const ItemProblem&) const = default;
};
std::optional<ItemProblem> CheckMunicipalItem(const MunicipalItem& item);
inline const QString RepeatedItemMessage = QStringLiteral("Item já encontra-se digitado.");
// true when another item of the list holds the code (both trimmed).
bool ItemCodeRepeated(const QList<MunicipalItem>& items, const QString& code);

// Adds an item under the next number; takes one back, the items after it moving up a number, so
// that every item's number stays its position in the list.
void AddMunicipalItem(QList<MunicipalItem>& items, MunicipalItem item);
MunicipalItem TakeBackMunicipalItem(QList<MunicipalItem>& items, qsizetype index);

// The message of the first of six header amounts that differs from its items' sum, or empty.
QString MunicipalDivergence(const MunicipalDocument& document);

std::optional<MunicipalDocument> LoadMunicipalDocument(Connection& connection, const MunicipalDocumentKey& key);
// Header and items in one transaction; a failure leaves nothing.
void StoreMunicipalDocument(Connection& connection, const MunicipalDocument& document);
// Items and header in one transaction.
void DeleteMunicipalDocument(Connection& connection, const MunicipalDocumentKey& key);

} // namespace fiscal
