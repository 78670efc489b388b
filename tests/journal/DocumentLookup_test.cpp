#include "EntryFormFixture.h"

#include "journal/Doc2.h"

#include <QPushButton>

using testsupport::DocumentRow;
using testsupport::insertDocument;
using testsupport::insertEntryLine;

class DocumentLookupTest : public EntryFormTest
{
protected:
    void SetUp() override
    {
        EntryFormTest::SetUp();
        const DocumentRow unbalanced {
            kCompany, kBranch, QDate(2024, 3, 4), QStringLiteral("001"), QStringLiteral("05")};
        insertDocument(c(), unbalanced);
        insertEntryLine(c(), {unbalanced, QStringLiteral("1101"), true, Currency::fromCents(100050), 1});
        insertEntryLine(c(), {unbalanced, QStringLiteral("2101"), false, Currency::fromCents(70025), 2});
        insertEntryLine(c(), {unbalanced, QStringLiteral("2102"), false, Currency::fromCents(40025), 3});
        insertDocument(c(), {kCompany, kBranch, QDate(2024, 3, 9), QStringLiteral("002"), QStringLiteral("00")});
        // Another branch and another month, with lines of the same number.
        const DocumentRow otherBranch {kCompany, QStringLiteral("000"), QDate(2024, 3, 4), QStringLiteral("001")};
        insertDocument(c(), otherBranch);
        insertEntryLine(c(), {otherBranch, QStringLiteral("1101"), true, Currency::fromUnits(7), 1});
        const DocumentRow otherMonth {kCompany, kBranch, QDate(2024, 4, 4), QStringLiteral("001")};
        insertDocument(c(), otherMonth);
        insertEntryLine(c(), {otherMonth, QStringLiteral("2101"), false, Currency::fromUnits(9), 1});
    }

    void TearDown() override
    {
        registers::unregisterLookupAnswer(QStringLiteral("TTdoc2"), QStringLiteral("Z"));
        EntryFormTest::TearDown();
    }

    static QStringList column(const TTdoc2& lookup, const char* field)
    {
        QStringList l;
        for (const registers::LookupRow& row : lookup.model()->rows())
            l.append(row.value(QString::fromLatin1(field)));
        return l;
    }
};

TEST_F(DocumentLookupTest, ListsTheMonthOfTheOpenerWithItsTotals)
{
    typeHeader(QStringLiteral("20032024"));
    ::session().LookupOrigin = QStringLiteral("A");
    TTdoc2 lookup;
    lookup.FormActivate();
    EXPECT_EQ(lookup.windowTitle(), QStringLiteral("Consulta Documentos Contábeis"));
    EXPECT_EQ(column(lookup, "D_DOC"), (QStringList {QStringLiteral("001"), QStringLiteral("002")}));
    EXPECT_TRUE(lookup.BitBtn1->isEnabled());

    const journal::DocumentTotals first = lookup.totalsOf(0);
    EXPECT_EQ(first.debits, Currency::fromCents(100050));
    EXPECT_EQ(first.credits, Currency::fromCents(110050));
    EXPECT_EQ(first.difference(), Currency::fromCents(-10000));
    const journal::DocumentTotalsDelegate* drawn = lookup.totalsDelegate();
    EXPECT_EQ(drawn->cellText(0, TTdoc2::ColDebit), QStringLiteral("1,000.50"));
    EXPECT_EQ(drawn->cellText(0, TTdoc2::ColCredit), QStringLiteral("1,100.50"));
    EXPECT_EQ(drawn->cellText(0, TTdoc2::ColDifference), QStringLiteral("-100.00"));
    // A document without lines.
    for (int col : {TTdoc2::ColDebit, TTdoc2::ColCredit, TTdoc2::ColDifference})
        EXPECT_EQ(drawn->cellText(1, col), QStringLiteral("0.00"));

    // The number title orders by number; the batch title by batch.
    lookup.DBGrid1TitleClick(4);
    EXPECT_EQ(column(lookup, "D_LOT"), (QStringList {QStringLiteral("00"), QStringLiteral("05")}));
    EXPECT_EQ(lookup.totalsOf(1).credits, Currency::fromCents(110050));
}

TEST_F(DocumentLookupTest, MonthWithoutDocumentsLeavesOkDisabled)
{
    typeHeader(QStringLiteral("20052024"));
    ::session().LookupOrigin = QStringLiteral("A");
    TTdoc2 lookup;
    lookup.FormActivate();
    EXPECT_TRUE(lookup.model()->rows().isEmpty());
    EXPECT_FALSE(lookup.BitBtn1->isEnabled());
}

TEST_F(DocumentLookupTest, LetterAWritesNumberAndBatchAndLeavingTheBatchLoads)
{
    typeHeader(QStringLiteral("20032024"));
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("003"));
    QStringList shown;
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* lookup = qobject_cast<TTdoc2*>(w);
        ASSERT_NE(lookup, nullptr);
        shown.append(w->objectName());
        lookup->FormActivate();
        lookup->DBGrid1->selectRow(0);
        lookup->BitBtn1->click();
    });
    form->bot_doc->click();
    EXPECT_EQ(shown, QStringList {QStringLiteral("TTdoc2")});
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("A"));
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("001"));
    EXPECT_EQ(form->D_LOT->text(), QStringLiteral("05"));
    EXPECT_EQ(focusedName(), QStringLiteral("D_LOT"));

    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(form->lineCount(), 3);
    EXPECT_EQ(form->D_DAT->text(), QStringLiteral("04/03/2024"));
    EXPECT_EQ(form->ValDif->value(), Currency::fromCents(-10000));
    EXPECT_EQ(focusedName(), QStringLiteral("D_CON"));
}

TEST_F(DocumentLookupTest, ALetterWithoutAnOpenerDateListsEveryMonthOfTheBranch)
{
    ::session().LookupOrigin = QStringLiteral("Z");
    TTdoc2 lookup;
    lookup.FormActivate();
    EXPECT_EQ(column(lookup, "D_DOC"),
              (QStringList {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("001")}));
    EXPECT_EQ(lookup.totalsOf(2).credits, Currency::fromUnits(9));
    // "&Ok" writes nothing for it.
    lookup.BitBtn1Click();
    EXPECT_EQ(form->D_LAN->text(), QString());
}
