/*
 * Computes and checks municipal service documents in memory and moves them between there and two
 * tables, CTBDOCFIS for the header and CTBDOCDET for the items. The calculations, checks and list
 * functions work on the values passed in and need no database. Loading, storing and deleting build
 * their key through keyParams, so a document is found under the same trimmed number it was stored
 * under. StoreMunicipalDocument writes what it is given without calling the checks, so a caller
 * that relies on them has to run them first.
 */
#include "fiscal/MunicipalDocuments.h"

#include "frame/Generic.h"
#include "platform/Connection.h"

namespace fiscal {

// The result is not held at zero: a gross of 100.00 with a discount of 120.00 gives -20.00, which
// CheckMunicipalItem refuses when it is an item's total.
Currency NetValue(Currency gross, Currency discount)
{
    return gross - discount;
}

Currency TaxOnBase(Currency base, Currency ratePercent)
{
    if (base <= Currency() || ratePercent <= Currency())
        return {};
    // ten-thousandths × ten-thousandths / 100 percent, rounded once to the cent.
    const __int128 product = static_cast<__int128>(base.raw()) * ratePercent.raw();
    // Raw base times raw rate, divided by this, is a number of cents. For 150.00 at 1.65 percent:
    // 1500000 × 16500 = 24750000000, or 247.5 cents; adding half the divisor before the division
    // makes it 248, so 2.48. The product is held in 128 bits because two large raw values can
    // exceed 64.
    const __int128 perCent = 10000LL * 100 * 100;
    const __int128 cents = (product + perCent / 2) / perCent;
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

// The order of the tests decides which message the user sees first. The total is judged as it
// stands in the item and is not recomputed from gross and discount.
std::optional<ItemProblem> CheckMunicipalItem(const MunicipalItem& item)
{
    if (item.code.trimmed().isEmpty())
        return ItemProblem {QStringLiteral("Indique o Código do item."), QStringLiteral("cod")};
    if (item.description.trimmed().isEmpty())
        return ItemProblem {QStringLiteral("Indique a Descrição do item."), QStringLiteral("des")};
    if (item.gross <= Currency())
        return ItemProblem {QStringLiteral("Indique o Valor do Documento."), QStringLiteral("vlr1")};
    if (item.total <= Currency())
        return ItemProblem {QStringLiteral("Valor Total do Documento é igual a zero."), QStringLiteral("vlr3")};
    return std::nullopt;
}

bool ItemCodeRepeated(const QList<MunicipalItem>& items, const QString& code)
{
    const QString c = code.trimmed();
    // A blank code does not count as a repeat, so that CheckMunicipalItem can report it as
    // missing.
    if (c.isEmpty())
        return false;
    for (const MunicipalItem& item : items) {
        if (item.code.trimmed() == c)
            return true;
    }
    return false;
}

void AddMunicipalItem(QList<MunicipalItem>& items, MunicipalItem item)
{
    // Whatever number the item carried is replaced, so an item taken back and added again goes to
    // the end of the list under a new number.
    item.seq = int(items.size()) + 1;
    items.append(item);
}

// The index must lie inside the list, as takeAt requires. Taking index 1 out of three items
// renumbers the former third item to 2, while the returned item still carries its old number 2.
MunicipalItem TakeBackMunicipalItem(QList<MunicipalItem>& items, qsizetype index)
{
    MunicipalItem taken = items.takeAt(index);
    for (qsizetype i = index; i < items.size(); ++i)
        items[i].seq = int(i) + 1;
    return taken;
}

QString MunicipalDivergence(const MunicipalDocument& d)
{
    Currency gross, discount, pisBase, pisValue, cofinsBase, cofinsValue;
    // A document without items leaves the sums at zero, so a header amount that is not zero then
    // counts as a divergence.
    for (const MunicipalItem& i : d.items) {
        gross += i.gross;
        discount += i.discount;
        pisBase += i.pisBase;
        pisValue += i.pisValue;
        cofinsBase += i.cofinsBase;
        cofinsValue += i.cofinsValue;
    }
    struct Comparison
    {
        Currency header;
        Currency items;
        const char* first;
        const char* second;
    };
    // The order of the rows decides which difference is reported when several exist. The
    // document's total and its ISS value are not compared.
    const Comparison comparisons[] = {
        {d.gross, gross, "Valor Bruto do Documento: R$ ", "Valor Bruto dos Itens: R$ "},
        {d.discount, discount, "Valor do Desconto do Documento: R$ ", "Valor do Desconto dos Itens: R$ "},
        {d.pisBase, pisBase, "Base PIS do Documento: R$ ", "Base PIS dos Itens: R$ "},
        {d.pisValue, pisValue, "Valor do PIS no Documento: R$ ", "Valor do PIS nos Itens: R$ "},
        {d.cofinsBase, cofinsBase, "Base COFINS do Documento: R$ ", "Base COFINS nos Itens: R$ "},
        {d.cofinsValue, cofinsValue, "Valor do COFINS no Documento: R$ ", "Valor do COFINS nos Itens: R$ "},
    };
    for (const Comparison& c : comparisons) {
        // The sum is rounded, not each item: two items of 0.004 add up to 0.008 and match a header
        // of 0.01.
        if (c.header.roundedToCents() != c.items.roundedToCents())
            return QStringLiteral("Divergência de valores no Documento:\r\n") + QString::fromUtf8(c.first) +
                FormatMoneyGrouped(c.header, 0) + QStringLiteral("\r\n") + QString::fromUtf8(c.second) +
                FormatMoneyGrouped(c.items, 0);
    }
    return {};
}

namespace {

// This order matches the placeholders of each WHERE clause below and the first four columns of
// both INSERTs, so it cannot change on its own.
QVariantList keyParams(const MunicipalDocumentKey& k)
{
    return {k.company, k.branch, sqlDate(k.date), k.number.trimmed()};
}

} // namespace

std::optional<MunicipalDocument> LoadMunicipalDocument(Connection& connection, const MunicipalDocumentKey& key)
{
    Query h = connection.query(
        QStringLiteral("Select * from CTBDOCFIS WHERE DF_EMP=? AND DF_FIL=? AND DF_DAT=? AND DF_DOC=?"),
        keyParams(key));
    if (!h.next())
        return std::nullopt;
    MunicipalDocument d;
    d.key = key;
    // The trimmed number is what the rows were searched by, so the loaded document carries the key
    // as stored even if the caller's had spaces around it.
    d.key.number = key.number.trimmed();
    d.operation = h.text(QStringLiteral("DF_TIP"));
    d.issuer = h.text(QStringLiteral("DF_EMI"));
    d.situation = h.text(QStringLiteral("DF_SIT"));
    d.payment = h.text(QStringLiteral("DF_PAG"));
    d.gross = h.money(QStringLiteral("DF_VBR"));
    d.discount = h.money(QStringLiteral("DF_VDE"));
    d.total = h.money(QStringLiteral("DF_VTO"));
    d.pisBase = h.money(QStringLiteral("DF_BPI"));
    d.pisValue = h.money(QStringLiteral("DF_VPI"));
    d.cofinsBase = h.money(QStringLiteral("DF_BCO"));
    d.cofinsValue = h.money(QStringLiteral("DF_VCO"));
    d.issValue = h.money(QStringLiteral("DF_VIS"));
    // Sorting by DD_SEQ puts the items in list order. Their numbers are taken from the rows and
    // not assigned again, so the rule that number equals position depends on how they were stored.
    Query i = connection.query(QStringLiteral("Select * from CTBDOCDET WHERE DD_EMP=? AND DD_FIL=? AND DD_DAT=? AND "
                                              "DD_DOC=? ORDER BY DD_EMP,DD_FIL,DD_DAT,DD_DOC,DD_SEQ"),
                               keyParams(key));
    while (i.next()) {
        MunicipalItem item;
        item.seq = int(i.integer(QStringLiteral("DD_SEQ")));
        item.code = i.text(QStringLiteral("DD_COD"));
        item.description = i.text(QStringLiteral("DD_DES"));
        item.gross = i.money(QStringLiteral("DD_VBR"));
        item.discount = i.money(QStringLiteral("DD_VDE"));
        item.total = i.money(QStringLiteral("DD_VTO"));
        item.pisCst = i.text(QStringLiteral("DD_PIS"));
        item.pisBase = i.money(QStringLiteral("DD_BPI"));
        item.pisRate = i.money(QStringLiteral("DD_API"));
        item.pisValue = i.money(QStringLiteral("DD_VPI"));
        item.cofinsCst = i.text(QStringLiteral("DD_COF"));
        item.cofinsBase = i.money(QStringLiteral("DD_BCO"));
        item.cofinsRate = i.money(QStringLiteral("DD_ACO"));
        item.cofinsValue = i.money(QStringLiteral("DD_VCO"));
        d.items.append(item);
    }
    return d;
}

void StoreMunicipalDocument(Connection& connection, const MunicipalDocument& d)
{
    Transaction transaction(connection);
    QVariantList header = keyParams(d.key);
    // The INSERT names no columns, so these values must follow the table's column order: 4 of the
    // key and 12 here fill the 16 placeholders. A new column in the table means a change here too.
    header << d.operation << d.issuer << d.situation << d.payment << sqlMoney(d.gross) << sqlMoney(d.discount)
           << sqlMoney(d.total) << sqlMoney(d.pisBase) << sqlMoney(d.pisValue) << sqlMoney(d.cofinsBase)
           << sqlMoney(d.cofinsValue) << sqlMoney(d.issValue);
    connection.exec(QStringLiteral("INSERT INTO CTBDOCFIS VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), header);
    for (const MunicipalItem& i : d.items) {
        QVariantList row = keyParams(d.key);
        // 14 values after the 4 of the key, again in column order. A description beyond 60
        // characters and a CST beyond 2 are cut without notice, so a document loaded later can
        // differ from the one stored. The rates are written with four decimals.
        row << i.seq << i.code.trimmed() << i.description.left(60) << sqlMoney(i.gross) << sqlMoney(i.discount)
            << sqlMoney(i.total) << i.pisCst.left(2) << sqlMoney(i.pisBase) << sqlMoney(i.pisRate, 4)
            << sqlMoney(i.pisValue) << i.cofinsCst.left(2) << sqlMoney(i.cofinsBase) << sqlMoney(i.cofinsRate, 4)
            << sqlMoney(i.cofinsValue);
        connection.exec(QStringLiteral("INSERT INTO CTBDOCDET VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), row);
    }
    transaction.commit();
}

// Items go before their header, so no step leaves items without one. A key that matches no rows
// simply deletes nothing.
void DeleteMunicipalDocument(Connection& connection, const MunicipalDocumentKey& key)
{
    Transaction transaction(connection);
    connection.exec(QStringLiteral("DELETE from CTBDOCDET WHERE DD_EMP=? AND DD_FIL=? AND DD_DAT=? AND DD_DOC=?"),
                    keyParams(key));
    connection.exec(QStringLiteral("DELETE from CTBDOCFIS WHERE DF_EMP=? AND DF_FIL=? AND DF_DAT=? AND DF_DOC=?"),
                    keyParams(key));
    transaction.commit();
}

} // namespace fiscal
