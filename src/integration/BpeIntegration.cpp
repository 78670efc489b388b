#include "integration/BpeIntegration.h"

#include "platform/IniFile.h"

namespace integration {

namespace {

constexpr const char* kSales = " Vendas ";
constexpr const char* kSalesDiscounts = " Descontos em Vendas ";
constexpr const char* kCancelled = " Vendas Canceladas";
constexpr const char* kCancelledDiscounts = " Descontos em Vendas Canceladas ";

using K = BpeMovementKind;
using A = BpeAmount;

} // namespace

const std::array<BpeSlot, kBpeLines>& BpeSlots()
{
    static const std::array<BpeSlot, kBpeLines> table = {{
        {1, kSales, "D", "deb1", "Debito1", K::Sale, A::Gross, 1, -1, "Conta a Débito para Venda, não informada."},
        {2,
         kSales,
         "C",
         "cre1",
         "Credito1",
         K::Sale,
         A::BoardingFee,
         1,
         0,
         "Conta a Crédito para Venda, não informada."},
        {3, kSales, "C", "cre1a", "Credito2", K::Sale, A::Fare, 1, 0, "Conta a Crédito para Venda, não informada."},
        {4,
         kSalesDiscounts,
         "D",
         "deb2",
         "Debito2",
         K::Sale,
         A::Discount,
         2,
         4,
         "Conta a Débito para Descontos em Vendas, não informada."},
        {5,
         kSalesDiscounts,
         "C",
         "cre2",
         "Credito3",
         K::Sale,
         A::Discount,
         2,
         3,
         "Conta a Crédito para  Descontos em Vendas, não informada."},
        {6,
         kCancelled,
         "D",
         "deb3",
         "Debito3",
         K::Cancellation,
         A::BoardingFee,
         3,
         7,
         "Conta a Débito para Vendas Canceladas, não informada."},
        {7,
         kCancelled,
         "D",
         "deb3a",
         "Debito4",
         K::Cancellation,
         A::Fare,
         3,
         7,
         "Conta a Débito para Vendas Canceladas, não informada."},
        {8,
         kCancelled,
         "C",
         "cre3",
         "Credito4",
         K::Cancellation,
         A::Gross,
         3,
         -1,
         "Conta a Crédito para Vendas Canceladas, não informada."},
        {9,
         kCancelledDiscounts,
         "D",
         "deb4",
         "Debito5",
         K::Cancellation,
         A::Discount,
         4,
         9,
         "Conta a Débito para Descontos em Vendas Canceladas, não informada."},
        {10,
         kCancelledDiscounts,
         "C",
         "cre4",
         "Credito5",
         K::Cancellation,
         A::Discount,
         4,
         8,
         "Conta a Crédito para Descontos em Vendas Canceladas, não informada."},
    }};
    return table;
}

const std::array<int, kBpeLines>& BpeAccountCheckOrder()
{
    // deb1, deb2, deb3, deb3a, deb4, cre1, cre1a, cre2, cre3, cre4
    static const std::array<int, kBpeLines> order = {0, 3, 5, 6, 8, 1, 2, 4, 7, 9};
    return order;
}

QString BpeHistoryKey(int history)
{
    return QStringLiteral("Historico%1").arg(history);
}

BpeSettings ReadBpeSettings(const IniFile& ini)
{
    BpeSettings s;
    for (int i = 0; i < kBpeLines; ++i)
        s.accounts[size_t(i)] = ini.readString(kBpeSection, QString::fromLatin1(BpeSlots()[size_t(i)].iniKey));
    for (int h = 0; h < kBpeHistories; ++h)
        s.histories[size_t(h)] = ini.readString(kBpeSection, BpeHistoryKey(h + 1));
    return s;
}

void WriteBpeSettings(IniFile& ini, const BpeSettings& s)
{
    for (int i = 0; i < kBpeLines; ++i)
        ini.writeString(kBpeSection, QString::fromLatin1(BpeSlots()[size_t(i)].iniKey), s.accounts[size_t(i)]);
    for (int h = 0; h < kBpeHistories; ++h)
        ini.writeString(kBpeSection, BpeHistoryKey(h + 1), s.histories[size_t(h)]);
}

std::array<Currency, kBpeLines>
ReadBpeLineAmounts(Connection& c, const QString& company, const QDate& from, const QDate& to)
{
    // The four sums of each kind in one read; each passes through Currency before it is used.
    Query q = c.query(QStringLiteral("SELECT RJ_codigoVenda, SUM(RJ_valorBruto), SUM(RJ_taxaEmbarque), "
                                     "SUM(RJ_tarifa), SUM(RJ_valorDesconto) FROM BIL_RJWS WHERE RJ_empresa = ? AND "
                                     "RJ_dataVenda >= ? AND RJ_dataVenda <= ? AND RJ_codigoVenda IN ('V', 'C') "
                                     "GROUP BY RJ_codigoVenda"),
                      {company, sqlDate(from), sqlDate(to)});
    std::array<std::array<Currency, 4>, 2> sums {};
    while (q.next()) {
        const size_t kind = q.text(0).trimmed() == QLatin1String("V") ? 0 : 1;
        for (size_t a = 0; a < 4; ++a)
            sums[kind][a] = q.money(int(a) + 1);
    }
    std::array<Currency, kBpeLines> amounts {};
    for (size_t i = 0; i < amounts.size(); ++i) {
        const BpeSlot& slot = BpeSlots()[i];
        amounts[i] = sums[slot.kind == K::Sale ? 0 : 1][size_t(slot.amount)];
    }
    return amounts;
}

std::optional<int> FirstBpeLineWithoutAccount(const BpeDocumentInput& input)
{
    for (int i = 0; i < kBpeLines; ++i)
        if (!input.amounts[size_t(i)].isZero() && input.accounts[size_t(i)].trimmed().isEmpty())
            return i;
    return std::nullopt;
}

QList<PreviewRow> BpeRows(const BpeDocumentInput& input)
{
    QList<PreviewRow> rows;
    for (size_t i = 0; i < BpeSlots().size(); ++i) {
        const BpeSlot& slot = BpeSlots()[i];
        PreviewRow row;
        row.account = input.accounts[i].trimmed();
        row.mark = row.account.isEmpty() ? kMarkNoAccount : kMarkPosted;
        row.side = QString::fromLatin1(slot.side);
        // As the line is stored, so that the balance test here sees what the posting's sees.
        row.amount = input.amounts[i].roundedToCents();
        row.history = input.histories[size_t(slot.history - 1)];
        if (slot.counterpart >= 0)
            row.counterpart = input.accounts[size_t(slot.counterpart)].trimmed();
        rows.append(row);
    }
    return rows;
}

QList<SourceKey> BpePeriodKeys(const QString& company, const QDate& from, const QDate& to)
{
    QList<SourceKey> keys;
    for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1)) {
        SourceKey k;
        k.table = QStringLiteral("BIL_RJWS");
        k.company = company;
        k.date = day;
        keys.append(k);
    }
    return keys;
}

bool BpeRowsUnbalanced(const QList<PreviewRow>& rows)
{
    return TotalsOfRows(rows, DifferenceSign::Absolute).dif.raw() / 100 != 0;
}

} // namespace integration
