/*
 * Checks how the lines of a stock invoice preview are merged before they are posted, and the texts
 * that go with that step. The grouping tests build rows in memory with line(), pass them through
 * GroupStockPreview at one level and compare the result as strings made by shown(). A row
 * therefore holds just what line() or the test itself puts in it. The remaining tests cover the
 * message for each level, the expansion of history templates and the fixed list of invoice models.
 */
#include "integration/StockInvoicePreview.h"

#include "support/RefData.h"

#include <gtest/gtest.h>

using integration::GroupStockPreview;
using integration::PreviewRow;
using integration::StockGrouping;

namespace {

// Handed to GroupStockPreview as the history of a merged row; a row that merged with nothing keeps
// its own, such as "NF 3".
const QString kMerged = QStringLiteral("NF DIVERSAS");

// Keys made here differ in the document number alone, so comparing source lists tells which
// invoices a row stands for.
integration::SourceKey invoiceKey(const char* number)
{
    integration::SourceKey k;
    k.table = QStringLiteral("ESTENTRA");
    k.company = QStringLiteral("001");
    k.warehouse = QStringLiteral("001");
    k.type = QStringLiteral("0");
    k.supplier = QStringLiteral("B-0001");
    k.document = QString::fromLatin1(number);
    return k;
}

// The number goes into the history, the Number cell and the one source key. amountText stays
// unset, so shown() formats the amount unless the grouping has written a text of its own.
PreviewRow line(const char* mark, const char* account, const char* side, Currency amount, const char* number)
{
    PreviewRow r;
    r.mark = QString::fromLatin1(mark);
    r.account = QString::fromLatin1(account);
    r.side = QString::fromLatin1(side);
    r.amount = amount;
    r.history = QStringLiteral("NF ") + QString::fromLatin1(number);
    r.cells.insert(integration::stockcol::Number, QString::fromLatin1(number));
    r.sources = {invoiceKey(number)};
    return r;
}

// Each grid row as "account amount side history", free rows as "-".
QStringList shown(const QList<PreviewRow>& rows)
{
    QStringList out;
    for (const PreviewRow& r : rows) {
        // A free row left behind by the grouping would add a "-" and fail the comparison, so the
        // expected lists also check that gaps are closed.
        if (r.isFree())
            out << QStringLiteral("-");
        else
            out << QStringList {r.account,
                                r.amountText.isEmpty() ? integration::AmountCellText(r.amount) : r.amountText,
                                r.side,
                                r.history}
                       .join(QLatin1Char(' '));
    }
    return out;
}

TEST(StockInvoiceGrouping, LevelOneMergesPairsOnTheSameAccounts)
{
    const QList<PreviewRow> rows = {line("*", "5001", "D", Currency::fromUnits(100), "1"),
                                    line("*", "2101", "C", Currency::fromUnits(100), "1"),
                                    line("*", "5001", "D", Currency::fromCents(5050), "2"),
                                    line("*", "2101", "C", Currency::fromCents(5050), "2"),
                                    line("*", "5001", "D", Currency::fromUnits(10), "3"),
                                    line("*", "2102", "C", Currency::fromUnits(10), "3")};
    // Level 1 takes a debit and its credit as one unit. Invoices 1 and 2 both post 5001 against
    // 2101 and become 100.00 + 50.50 = 150.50. Invoice 3 shares the debit account but credits
    // 2102, so its pair stays apart.
    const QList<PreviewRow> grouped = GroupStockPreview(rows, 11, StockGrouping::Level1, kMerged);
    EXPECT_EQ(shown(grouped),
              (QStringList {QStringLiteral("5001 150.50 D NF DIVERSAS"),
                            QStringLiteral("2101 150.5 C NF DIVERSAS"),
                            QStringLiteral("5001 10.00 D NF 3"),
                            QStringLiteral("2102 10.00 C NF 3")}));
    // The merged lines stand for both invoices: posting them marks both.
    EXPECT_EQ(grouped[0].sources, (QList<integration::SourceKey> {invoiceKey("1"), invoiceKey("2")}));
    EXPECT_EQ(grouped[1].sources, (QList<integration::SourceKey> {invoiceKey("1"), invoiceKey("2")}));
    // The merged credit is displayed as "150.5", without the last zero, so the amount behind the
    // text is checked on its own.
    EXPECT_EQ(grouped[1].amount, Currency::fromCents(15050));
}

TEST(StockInvoiceGrouping, LevelTwoMergesSingleLinesAndClosesUp)
{
    // Level 2 merges line by line, with no regard to pairs. In the first case 1 + 2 + 3 = 6.00
    // lands in the place of the first debit, although a credit stands between the second and the
    // third.
    const struct
    {
        const char* name;
        QList<PreviewRow> rows;
        // An empty account shows as a leading space, as in " 1.00 D NF 3", the blank row that
        // remains of two.
        QStringList shown;
    } cases[] = {
        {"ThreeDebitsOnOneAccount",
         {line("*", "5001", "D", Currency::fromUnits(1), "1"),
          line("*", "5001", "D", Currency::fromUnits(2), "2"),
          line("*", "2101", "C", Currency::fromUnits(6), "9"),
          line("*", "5001", "D", Currency::fromUnits(3), "3")},
         {QStringLiteral("5001 6.00 D NF DIVERSAS"), QStringLiteral("2101 6.00 C NF 9")}},
        {"ARowWithoutAccountIsClosedUp",
         {line("*", "5001", "D", Currency::fromUnits(1), "1"),
          line("?", "", "D", Currency::fromUnits(1), "1"),
          line("*", "2101", "C", Currency::fromUnits(1), "1")},
         {QStringLiteral("5001 1.00 D NF 1"), QStringLiteral("2101 1.00 C NF 1")}},
        // Of two blank rows in a row, one stays: the row that moved up is not looked at again.
        {"TwoBlankRowsLeaveOne",
         {line("*", "5001", "D", Currency::fromUnits(1), "1"),
          line("?", "", "D", Currency::fromUnits(1), "2"),
          line("?", "", "D", Currency::fromUnits(1), "3"),
          line("*", "2101", "C", Currency::fromUnits(1), "1")},
         {QStringLiteral("5001 1.00 D NF 1"), QStringLiteral(" 1.00 D NF 3"), QStringLiteral("2101 1.00 C NF 1")}},
        {"UnmarkedLinesAreNotMerged",
         {line("*", "5001", "D", Currency::fromUnits(1), "1"), line("?", "5001", "D", Currency::fromUnits(2), "2")},
         {QStringLiteral("5001 1.00 D NF 1"), QStringLiteral("5001 2.00 D NF 2")}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(shown(GroupStockPreview(k.rows, 11, StockGrouping::Level2, kMerged)), k.shown) << k.name;
}

TEST(StockInvoiceGrouping, MessagesNameTheLevel)
{
    EXPECT_EQ(integration::StockGroupingMessage(StockGrouping::Level1),
              QStringLiteral("Agrupamento Nível 1 Realizado com Sucesso !"));
    EXPECT_EQ(integration::StockGroupingMessage(StockGrouping::Level2),
              QStringLiteral("Agrupamento Nível 2 Realizado com Sucesso !"));
}

TEST(StockInvoiceGrouping, TemplatesReplaceTheirFivePlaceholdersInAnyCase)
{
    // The number ends in a blank on purpose: the expected "NF 123 Alfa" has a single space, so the
    // expansion must trim the value.
    PreviewRow r = line("*", "2101", "C", Currency::fromUnits(1), "123 ");
    r.description = QStringLiteral("FORNECEDORES");
    r.cells.insert(integration::stockcol::Supplier, QStringLiteral("B-0001"));
    r.cells.insert(integration::stockcol::SupplierName, QStringLiteral("Alfa"));
    // [HIS] is not among the placeholders and has to come through unchanged.
    EXPECT_EQ(integration::ExpandStockHistoryTemplate(QStringLiteral("NF [DOC] [nom] [For] [con] [DES] [HIS]"), r),
              QStringLiteral("NF 123 Alfa B-0001 2101 FORNECEDORES [HIS]"));
}

TEST(StockInvoiceGrouping, TheModelListHoldsItsTwentyOneItems)
{
    const QStringList& models = integration::StockInvoiceModels();
    // A wrong size ends the test here, before the list is indexed.
    ASSERT_EQ(models.size(), 21);
    EXPECT_EQ(models.first(), QStringLiteral("24 Autorização de Carregamento e Transporte, modelo 24"));
    EXPECT_EQ(models.at(integration::kDefaultStockInvoiceModel), QStringLiteral("01 Nota Fiscal, modelo 1"));
    EXPECT_EQ(models.last(), QStringLiteral("18 Resumo Movimento Diário, modelo 18"));
}

} // namespace
