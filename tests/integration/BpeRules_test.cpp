/*
 * Checks three sets of BP-e rules with no database or form set up: the names shown for payment
 * codes, the slot table with its links, and the split of movements into sales and cancellations.
 * The tests share no state, so they can run in any order. The slot test compares the complete
 * table in sequence, so a slot added, renamed or moved has to be matched there.
 */
#include "integration/BpeIntegration.h"
#include "integration/BpeSales.h"

#include <gtest/gtest.h>

using namespace integration;

namespace {

// The last three cases hold the fallback: an unlisted code comes back unchanged, matching is
// case-sensitive ("s7" is not "S7"), and an empty code stays empty.
TEST(BpePaymentForms, CodesShowTheirNamesAndOthersStayAsTheyAre)
{
    const struct
    {
        const char* code;
        const char* name;
    } cases[] = {
        {"S7", "DINERS"},
        {"J1", "C.CREDITO-VENDA J3"},
        {"CC", "cartao credito"},
        {"RC", "RIOCARD"},
        {"RQ", "Requisicao"},
        {"I3", "VISA INTERNET"},
        {"TP", "TROCA DE PASSAGEM"},
        {"I0", "MASTER CARD"},
        {"S0", "TEF-MASTER-CREDITO"},
        {"S1", "TEF-VISA-DEBITO"},
        {"S3", "TEF-VISA-CREDITO"},
        {"S2", "TEF-MASTER-DEBITO"},
        {"S*", "TEF-ESTORNOS/DEVOLUC"},
        {"S5", "TEF-AMEX-CREDITO"},
        {"I5", "AMEX INTERNET"},
        {"VF", "VENDA FATURADA"},
        {"SL", "TEF-ELO-DEBITO"},
        {"SB", "CARTAO CREDITO ELO"},
        {"ZZ", "ZZ"},
        {"s7", "s7"},
        {"", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FormatPaymentFormName(QString::fromLatin1(k.code)), QString::fromLatin1(k.name)) << k.code;
}

TEST(BpeSlotsTable, KeysAndCounterpartsAsTheLinesMapThem)
{
    QStringList keys;
    QStringList counterparts;
    for (const BpeSlot& s : BpeSlots()) {
        keys.append(QString::fromLatin1(s.edit) + QLatin1Char('=') + QString::fromLatin1(s.iniKey));
        // A counterpart is an index into the same table, negative for none, so reordering slots
        // means renumbering these links. They need not be mutual: cre1 and cre1a both point to
        // deb1, which points to nothing.
        counterparts.append(s.counterpart < 0 ? QString()
                                              : QString::fromLatin1(BpeSlots()[size_t(s.counterpart)].edit));
    }
    EXPECT_EQ(keys,
              (QStringList {"deb1=Debito1",
                            "cre1=Credito1",
                            "cre1a=Credito2",
                            "deb2=Debito2",
                            "cre2=Credito3",
                            "deb3=Debito3",
                            "deb3a=Debito4",
                            "cre3=Credito4",
                            "deb4=Debito5",
                            "cre4=Credito5"}));
    EXPECT_EQ(counterparts, (QStringList {"", "deb1", "deb1", "cre2", "deb2", "cre3", "cre3", "", "cre4", "deb4"}));
}

TEST(BpeMovements, CancellationByEitherCodeAndNetTotals)
{
    BpeMovement sale;
    sale.saleCode = QStringLiteral("V");
    sale.amounts[size_t(BpeMovementAmount::Gross)] = Currency::fromCents(5025);
    BpeMovement markedSale = sale;
    markedSale.cancelMark = QStringLiteral("C");
    BpeMovement cancellation = sale;
    cancellation.saleCode = QStringLiteral("C");
    BpeMovement other = sale;
    other.saleCode = QStringLiteral("M");
    EXPECT_FALSE(sale.cancellation());
    EXPECT_TRUE(markedSale.cancellation());
    EXPECT_TRUE(cancellation.cancellation());
    EXPECT_FALSE(other.cancellation());
    EXPECT_TRUE(other.leftOutOfReport());
    EXPECT_FALSE(sale.leftOutOfReport());

    // "M" counts as a sale here although the report leaves it out. Sales and cancellations are
    // 100.50 each, so the net amount is zero while the net count is 2 + 2 = 4.
    const BpeMovementSummary s = SummariseBpeMovements({sale, markedSale, cancellation, other});
    EXPECT_EQ(s.sales.count, 2);
    EXPECT_EQ(s.cancellations.count, 2);
    EXPECT_EQ(s.net().count, 4);
    EXPECT_TRUE(s.net().sums[size_t(BpeMovementAmount::Gross)].isZero());
    EXPECT_EQ(SummariseBpeMovements({sale, other, cancellation}).net().sums[size_t(BpeMovementAmount::Gross)],
              Currency::fromCents(5025));
}

} // namespace
