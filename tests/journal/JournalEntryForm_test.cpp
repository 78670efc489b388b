/*
 * Drives the document entry form the way a typist does and checks the fields, the grid, the
 * messages and the rows that a save writes. Most tests type a header, add lines through the
 * fixture's helpers, and then save with Fechar or leave with Sair. Messages normally go to the
 * fixture's recorder, which collects their texts and answers questions from a queue. Two tests
 * replace the recorder for a while with real message boxes, because the activation of windows and
 * the caret after a message can be seen only there. Keys go to whichever field has the focus, so
 * each step depends on where the one before it left off.
 */
#include "EntryFormFixture.h"

#include "controls/EnterMovesToNextControl.h"
#include "registers/RegisterForms.h"
#include "support/WindowProbe.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using testsupport::countRows;

namespace {

// The message ends with the document number, so the tests append it, as in "001".
const QString kSaved = QStringLiteral("Documento Gravado sob o Nº ");

} // namespace

using JournalEntryFormTest = EntryFormTest;

// One debit of 100.00 against credits of 60.00 and 40.00, followed from the first key to the
// stored rows, the balances and the emptied form.
TEST_F(JournalEntryFormTest, DocumentTypedFromTheKeyboardIsSaved)
{
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));
    // The date is typed as bare digits, since the field supplies the slashes itself. The number is
    // left blank, which accepts the proposed 001.
    typeHeader(QStringLiteral("12032024"));
    EXPECT_EQ(form->pco->text(), kPlan);
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("001"));
    EXPECT_EQ(form->D_LOT->text(), QStringLiteral("00")); // a blank batch
    EXPECT_TRUE(form->bot_doc->isEnabled());

    // The three amounts are typed as "100.00", "60,00" and "40" on purpose: a point, a comma and
    // no decimals must all be read correctly.
    typeLine(QStringLiteral("1101"), QStringLiteral("100.00"), true, QStringLiteral("VENDA A VISTA"));
    EXPECT_EQ(focusedName(), QStringLiteral("D_CON"));
    EXPECT_TRUE(form->Fechar->isEnabled());
    // The later lines keep the side last used until it is changed.
    typeLine(QStringLiteral("2101"), QStringLiteral("60,00"), false, QStringLiteral("PARTE UM"));
    // This line is typed field by field, because typeLine would pass over the history before the
    // proposed text could be checked.
    typeInto("D_CON", QStringLiteral("2102"));
    typeInto("D_VAL", QStringLiteral("40"));
    EXPECT_EQ(focusedName(), QStringLiteral("Cre"));
    QTest::keyClick(focused(), Qt::Key_Return);
    typeInto("D_CCU", {});
    typeInto("D_CHI", {});
    // No history code and no history: the history last left is proposed again.
    EXPECT_EQ(form->his->text(), QStringLiteral("PARTE UM"));
    typeInto("his", {});
    typeInto("his2", {});
    typeInto("his3", {});
    typeInto("Incluir", {});

    EXPECT_EQ(form->lineCount(), 3);
    // The credits add up to 60.00 + 40.00 = 100.00, so the difference is zero and the document can
    // be saved.
    EXPECT_EQ(form->ValDeb->value(), Currency::fromUnits(100));
    EXPECT_EQ(form->ValCre->value(), Currency::fromUnits(100));
    EXPECT_TRUE(form->ValDif->value().isZero());
    EXPECT_EQ(cell(TT_Digl::ColAmount, 2), QStringLiteral("60.00"));
    EXPECT_EQ(cell(TT_Digl::ColClassifier, 1), QStringLiteral("1.1.01.01.0003"));
    // With one debit against two credits, each credit has 1101 as its counterpart, while the debit
    // faces two accounts and stays blank.
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 2), QStringLiteral("1101"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 3), QStringLiteral("1101"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 1), QString());

    // A blank account leads to Fechar, and Enter there saves.
    typeInto("D_CON", {});
    EXPECT_EQ(focusedName(), QStringLiteral("Fechar"));
    QTest::keyClick(focused(), Qt::Key_Return);

    EXPECT_EQ(rec->texts(), QStringList {kSaved + QStringLiteral("001")});
    const QString first = QStringLiteral("VENDA A VISTA");
    const QString second = QStringLiteral("PARTE UM");
    // The whole list is compared, so an extra line or a wrong order fails too. An empty QString in
    // the expected rows equals any stored empty text, because Qt's comparison does not tell null
    // from empty.
    EXPECT_EQ(
        storedLines(),
        (QList<StoredLine> {{QStringLiteral("1101"), QStringLiteral("1"), Currency::fromUnits(100), 1, {}, {}, first},
                            {QStringLiteral("2101"),
                             QStringLiteral("2"),
                             Currency::fromUnits(60),
                             2,
                             QStringLiteral("1101"),
                             {},
                             second},
                            {QStringLiteral("2102"),
                             QStringLiteral("2"),
                             Currency::fromUnits(40),
                             3,
                             QStringLiteral("1101"),
                             {},
                             second}}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_LOT FROM CTBDOCUM WHERE D_EMP = ? AND D_DOC = ?"),
                         {kCompany, QStringLiteral("001")})
                  .toString(),
              QStringLiteral("00"));
    // The company's row now holds the number just used, 1 for document 001.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt(), 1);
    // The debit must reach the account and its four headings, each with the full 100.00.
    for (const char* account : {"1101", "0004", "0003", "0002", "0001"})
        EXPECT_EQ(balance(account, "S_DEB03"), Currency::fromUnits(100)) << account;
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency::fromUnits(60));
    EXPECT_EQ(balance("2102", "S_CRE03"), Currency::fromUnits(40));
    // The headings shared by 2101 and 2102 collect both credits, 60.00 + 40.00.
    for (const char* parent : {"0013", "0012", "0011", "0010"})
        EXPECT_EQ(balance(parent, "S_CRE03"), Currency::fromUnits(100)) << parent;

    // The form starts a new document.
    EXPECT_EQ(form->lineCount(), 0);
    EXPECT_EQ(form->D_LAN->text(), QString());
    EXPECT_FALSE(form->Fechar->isEnabled());
    EXPECT_TRUE(form->ValDeb->value().isZero());
    // The focus returns to the date, so that the next document can be typed without the mouse.
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));
}

// The history left on one line is proposed on the next, selected: what is typed replaces it. A
// proposal that fills the 60 places of the first part keeps the focus there; typing the 60th
// character moves on.
TEST_F(JournalEntryFormTest, ProposedHistoryIsReplacedByWhatIsTyped)
{
    const QString sixty = QStringLiteral("COMPRA CONF. NF 30080 DISTRIBUIDORA DE MERCADORIAS DO SUL LT");
    // The text must fill the field exactly; a shorter one would not trigger the move to the next
    // part that is tested below.
    ASSERT_EQ(sixty.size(), 60);
    typeHeader(QStringLiteral("12032024"));
    typeInto("D_CON", QStringLiteral("1101"));
    typeInto("D_VAL", QStringLiteral("100.00"));
    // Enter on the side accepts the proposed debit.
    QTest::keyClick(focused(), Qt::Key_Return);
    if (focusedName() == QLatin1String("D_CCU"))
        typeInto("D_CCU", {});
    typeInto("D_CHI", {});
    ASSERT_EQ(focusedName(), QStringLiteral("his"));
    // No Enter follows the text here: the 60th character alone must move the focus to his2.
    QTest::keyClicks(focused(), sixty);
    EXPECT_EQ(focusedName(), QStringLiteral("his2"));
    typeInto("his2", {});
    typeInto("his3", {});
    typeInto("Incluir", {});
    ASSERT_EQ(form->lineCount(), 1);

    typeInto("D_CON", QStringLiteral("2101"));
    typeInto("D_VAL", QStringLiteral("100.00"));
    QTest::keyClick(focused(), Qt::Key_Right);
    ASSERT_EQ(focusedName(), QStringLiteral("Cre"));
    QTest::keyClick(focused(), Qt::Key_Return);
    if (focusedName() == QLatin1String("D_CCU"))
        typeInto("D_CCU", {});
    typeInto("D_CHI", {});
    // The proposal also holds 60 characters, but it was put there by the form and not typed, so
    // the focus must not jump on.
    EXPECT_EQ(focusedName(), QStringLiteral("his"));
    EXPECT_EQ(form->his->text(), sixty);
    EXPECT_EQ(form->his->selectedText(), sixty);
    // typeInto does not select anything itself, so the old text disappears only because the form
    // selected it on entry.
    typeInto("his", QStringLiteral("DEVOLUCAO"));
    EXPECT_EQ(form->his->text(), QStringLiteral("DEVOLUCAO"));
    typeInto("his2", {});
    typeInto("his3", {});
    typeInto("Incluir", {});
    ASSERT_EQ(form->lineCount(), 2);
    // The grid keeps the history parts in one cell, with the first part in the first 60 places,
    // and pads shorter text, hence the left(60) here and the trimming below.
    EXPECT_EQ(cell(TT_Digl::ColHistory, 1).left(60), sixty);
    EXPECT_EQ(cell(TT_Digl::ColHistory, 2).trimmed(), QStringLiteral("DEVOLUCAO"));
}

TEST_F(JournalEntryFormTest, CounterpartsFollowTheTypedLines)
{
    typeHeader(QStringLiteral("12032024"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("A"));
    typeLine(QStringLiteral("2101"), QStringLiteral("100"), false, QStringLiteral("B"));
    typeLine(QStringLiteral("1102"), QStringLiteral("30"), true, QStringLiteral("C"));
    // An open trailing group of one debit: no counterpart for it.
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 1), QStringLiteral("2101"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 2), QStringLiteral("1101"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 3), QString());
    // Its credit closes a second pair.
    typeLine(QStringLiteral("2102"), QStringLiteral("30"), false, QStringLiteral("D"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 3), QStringLiteral("2102"));
    EXPECT_EQ(cell(TT_Digl::ColCounterpart, 4), QStringLiteral("1102"));
}

// Taking a line back removes it from the grid and the totals and puts it into the input fields.
// Included again it goes to the end, and the stored sequence follows the new order.
TEST_F(JournalEntryFormTest, LineTakenBackSavesTheNextLinesInOrder)
{
    typeHeader(QStringLiteral("12032024"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("UM"));
    typeLine(QStringLiteral("2101"), QStringLiteral("60"), false, QStringLiteral("DOIS"));
    typeLine(QStringLiteral("1102"), QStringLiteral("40"), false, QStringLiteral("TRES"));

    // This call takes the row first and then the column, the reverse of cell(), so it selects the
    // second line.
    form->Lanca->setCurrentCell(2, 0);
    form->LancaDblClick();
    // The line is back in the fields, the former line 3 moved up with its number.
    EXPECT_EQ(form->D_CON->text(), QStringLiteral("2101"));
    EXPECT_EQ(form->D_VAL->value(), Currency::fromUnits(60));
    EXPECT_TRUE(form->Cre->isChecked());
    EXPECT_EQ(form->his->text(), QStringLiteral("DOIS"));
    // The classifier comes back with the account, as the roll-up to the headings needs it when the
    // line is included again without the account being retyped.
    EXPECT_EQ(form->rememberedClassifier(), QStringLiteral("2.1.01.01.0001"));
    EXPECT_TRUE(form->Incluir->isEnabled());
    // The number shown stays 3 although the line is now in row 2; the save below still gives it
    // sequence 2, so the sequence comes from the position in the grid.
    EXPECT_EQ(cell(TT_Digl::ColNumber, 2), QStringLiteral("3"));
    EXPECT_EQ(cell(TT_Digl::ColAccount, 2), QStringLiteral("1102"));
    EXPECT_EQ(cell(TT_Digl::ColNumber, 3), QString());
    EXPECT_EQ(form->ValCre->value(), Currency::fromUnits(40));
    // Debits of 100.00 less the remaining credit of 40.00 leave 60.00, the amount of the line
    // taken back.
    EXPECT_EQ(form->ValDif->value(), Currency::fromUnits(60));
    EXPECT_EQ(focusedName(), QStringLiteral("D_CON"));

    // Included again as it stands, it becomes the third line.
    form->Incluir->click();
    form->FecharClick();
    ASSERT_EQ(rec->texts(), QStringList {kSaved + QStringLiteral("001")});
    const QList<StoredLine> lines = storedLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].account, QStringLiteral("1102"));
    EXPECT_EQ(lines[1].sequence, 2);
    EXPECT_EQ(lines[2].account, QStringLiteral("2101"));
    EXPECT_EQ(lines[2].sequence, 3);
    // The account without cost centres stores four blanks; the others what the field held.
    // Firebird pads CHAR columns and its reader trims them, so only SQLite shows the blanks.
    const bool padsChar = db.params().protocol.startsWith(QLatin1String("firebird"));
    EXPECT_EQ(lines[1].costCentre, padsChar ? QString() : QStringLiteral("    "));
    EXPECT_EQ(lines[2].costCentre.trimmed(), QString());
    // The line taken back and included again rolls up to its own account's parents.
    EXPECT_EQ(balance("0013", "S_CRE03"), Currency::fromUnits(60));
    // The credit of 40.00 on 1102 rolls up to the asset heading 0004, in its credit column and not
    // netted against the debit.
    EXPECT_EQ(balance("0004", "S_CRE03"), Currency::fromUnits(40));
}

// The fixture creates 1102 with the cost centre flag "1". For such an account the form fills the
// field with four blanks, disables it and leaves it out of the Enter order.
TEST_F(JournalEntryFormTest, AccountWithoutCostCentreDisablesTheField)
{
    typeHeader(QStringLiteral("12032024"));
    typeInto("D_CON", QStringLiteral("1102"));
    EXPECT_EQ(form->Panel1->text(), QStringLiteral("CONTA 1102"));
    EXPECT_EQ(form->D_CCU->text(), QStringLiteral("    "));
    EXPECT_FALSE(form->D_CCU->isEnabled());
    EXPECT_TRUE(form->Deb->isChecked());
    typeInto("D_VAL", QStringLiteral("10"));
    QTest::keyClick(focused(), Qt::Key_Return);
    // The disabled cost centre is passed over.
    EXPECT_EQ(focusedName(), QStringLiteral("D_CHI"));
}

// Unknown codes are refused with a message and the focus stays for another try. Short codes are
// filled up with zeros: "7" finds cost centre 0007 and "12" finds history 012.
TEST_F(JournalEntryFormTest, CostCentreAndStandardHistory)
{
    testsupport::insertCostCentre(c(), {kCompany, QStringLiteral("0007"), QStringLiteral("VENDAS")});
    testsupport::insertHistory(c(), {QStringLiteral("012"), QStringLiteral("  PAGAMENTO DE FORNECEDOR "), {}});
    typeHeader(QStringLiteral("12032024"));
    typeInto("D_CON", QStringLiteral("1101"));
    typeInto("D_VAL", QStringLiteral("10"));
    QTest::keyClick(focused(), Qt::Key_Return);
    typeInto("D_CCU", QStringLiteral("9"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Centro de Custo não encontrado")});
    EXPECT_EQ(form->D_CCU->text(), QString());
    // typeInto first checks the focus, so this call also shows that the refused code "9" left the
    // focus in D_CCU.
    typeInto("D_CCU", QStringLiteral("7"));
    EXPECT_EQ(form->D_CCU->text(), QStringLiteral("0007"));
    typeInto("D_CHI", QStringLiteral("99"));
    EXPECT_EQ(rec->texts().last(), QStringLiteral("Histórico não encontrado"));
    EXPECT_EQ(focusedName(), QStringLiteral("D_CHI"));
    typeInto("D_CHI", QStringLiteral("12"));
    // The stored history has blanks at both ends; the form drops them before it proposes the text
    // and remembers it.
    EXPECT_EQ(form->his->text(), QStringLiteral("PAGAMENTO DE FORNECEDOR"));
    EXPECT_EQ(form->historyMemory(), QStringLiteral("PAGAMENTO DE FORNECEDOR"));
    EXPECT_EQ(focusedName(), QStringLiteral("his"));
    // Entering the history selects its text, with the caret after it.
    EXPECT_EQ(form->his->cursorPosition(), 23);
    EXPECT_EQ(form->his->selectedText(), QStringLiteral("PAGAMENTO DE FORNECEDOR"));
    EXPECT_TRUE(form->Incluir->isEnabled());
}

// The document and its two lines are inserted as plain rows, without a posting, so their 50.00 is
// not in the balances. That is why the balance checks at the end can tell the new amounts from the
// loaded ones.
TEST_F(JournalEntryFormTest, StoredNumberTypedIntoAnEmptyFormLoadsAndExtendsIt)
{
    const QDate date(2024, 3, 5);
    const testsupport::DocumentRow doc {kCompany, kBranch, date, QStringLiteral("001"), QStringLiteral("07")};
    testsupport::insertDocument(c(), doc);
    testsupport::insertEntryLine(c(),
                                 {doc, QStringLiteral("1101"), true, Currency::fromUnits(50), 1, QStringLiteral("X")});
    testsupport::insertEntryLine(c(),
                                 {doc, QStringLiteral("2101"), false, Currency::fromUnits(50), 2, QStringLiteral("Y")});

    typeInto("D_DAT", QStringLiteral("20032024"));
    // Number 001 is taken in March, so the form proposes 002; typing "1" over it asks for the
    // stored document.
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("002"));
    typeInto("D_LAN", QStringLiteral("1"));
    typeInto("D_LOT", QStringLiteral("07"));
    // The stored date, 5 March, replaces the 20 March that was typed.
    EXPECT_EQ(form->D_DAT->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(form->lineCount(), 2);
    EXPECT_EQ(cell(TT_Digl::ColStoredMark, 1), TT_Digl::StoredMark);
    EXPECT_EQ(cell(TT_Digl::ColNumber, 2), QStringLiteral("2"));
    EXPECT_EQ(form->ValDeb->value(), Currency::fromUnits(50));
    EXPECT_EQ(form->ValCre->value(), Currency::fromUnits(50));
    // Loaded lines carry the stored mark and do not count as new, which decides whether closing
    // asks for confirmation.
    EXPECT_FALSE(form->hasNewLines());
    // Closing with only loaded lines asks nothing.
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_TRUE(rec->texts().isEmpty());

    // The document is entered again from the date on. The count of 4 checked below is therefore
    // two loaded lines plus the two new ones, not a second copy of the loaded ones.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->D_DAT->setFocus(Qt::TabFocusReason);
    typeInto("D_DAT", QStringLiteral("20032024"));
    typeInto("D_LAN", QStringLiteral("1"));
    typeInto("D_LOT", QStringLiteral("07"));
    typeLine(QStringLiteral("1101"), QStringLiteral("10"), true, QStringLiteral("Z"));
    typeLine(QStringLiteral("2102"), QStringLiteral("10"), false, QStringLiteral("Z"));
    // A stored line cannot be taken back.
    form->Lanca->setCurrentCell(1, 0);
    // Row 1 carries the stored mark, so the double click changes nothing and the count stays at 4.
    form->LancaDblClick();
    EXPECT_EQ(form->lineCount(), 4);
    // A new one can: taken back and included again, it comes after the other new line.
    form->Lanca->setCurrentCell(3, 0);
    // Row 3 is the new debit on 1101. Once it is taken back, the line on 2102 moves into row 3 and
    // still shows number 4.
    form->LancaDblClick();
    EXPECT_EQ(cell(TT_Digl::ColNumber, 3), QStringLiteral("4"));
    form->Incluir->click();
    EXPECT_EQ(form->lineCount(), 4);
    // The loaded debit of 50.00 and the new one of 10.00 make 60.00, so the totals cover stored
    // and new lines alike.
    EXPECT_EQ(form->ValDeb->value(), Currency::fromUnits(60));
    EXPECT_TRUE(form->ValDif->value().isZero());
    form->FecharClick();

    EXPECT_EQ(rec->texts(), QStringList {kSaved + QStringLiteral("001")});
    // Extending a document must reuse its row and not add a second one.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    const QList<StoredLine> lines = storedLines();
    ASSERT_EQ(lines.size(), 4);
    // The new lines follow the highest stored sequence, in the order of the grid.
    EXPECT_EQ(lines[2].account, QStringLiteral("2102"));
    EXPECT_EQ(lines[2].sequence, 3);
    EXPECT_EQ(lines[2].counterpart, QStringLiteral("1101"));
    EXPECT_EQ(lines[3].account, QStringLiteral("1101"));
    EXPECT_EQ(lines[3].sequence, 4);
    EXPECT_EQ(lines[3].counterpart, QStringLiteral("2102"));
    // Only the new amounts reach the balances.
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10));
    // The loaded credit of 50.00 on 2101 must not be posted again, so its column stays at zero.
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency());
    EXPECT_EQ(balance("2102", "S_CRE03"), Currency::fromUnits(10));
}

// A stored number loads its document into an empty grid only. With lines already typed, the number
// is accepted in the field and the refusal comes when the document is saved.
TEST_F(JournalEntryFormTest, StoredNumberWithLinesInTheGridIsRefused)
{
    const QDate date(2024, 3, 5);
    testsupport::insertDocument(c(), {kCompany, kBranch, date, QStringLiteral("001")});
    // Number 9 is not stored, so the two lines are typed as a new document before the number is
    // changed to a stored one.
    typeHeader(QStringLiteral("05032024"), QStringLiteral("9"));
    typeLine(QStringLiteral("1101"), QStringLiteral("10"), true, QStringLiteral("Z"));
    typeLine(QStringLiteral("2101"), QStringLiteral("10"), false, QStringLiteral("Z"));
    // Leaving the blank account leads to Fechar first.
    form->D_LAN->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusedName(), QStringLiteral("Fechar"));
    form->D_LAN->setFocus(Qt::TabFocusReason);
    typeInto("D_LAN", QStringLiteral("1"));
    typeInto("D_LOT", {});
    // The grid still holds just the two typed lines: nothing was loaded over them or added to
    // them.
    EXPECT_EQ(form->lineCount(), 2);
    form->FecharClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento já existe !")});
    EXPECT_EQ(form->lineCount(), 2);
    // After the refusal the lines stay in the form and none has reached the table, so the user can
    // change the number and save again.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
}

// Covers two refusals while typing: a date in April, whose status was set to "FE", and a heading
// account. In both cases the field is emptied and keeps the focus.
TEST_F(JournalEntryFormTest, ClosedMonthAndSyntheticAccountAreRefused)
{
    testsupport::setMonthStatus(c(), kCompany, kYear, 4, QStringLiteral("FE"));
    typeInto("D_DAT", QStringLiteral("15042024"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontra-se ABERTO")});
    // The empty date reads as blanks around two slashes, so trimming it leaves "/  /".
    EXPECT_EQ(form->D_DAT->text().trimmed(), QStringLiteral("/  /"));
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));
    EXPECT_FALSE(form->bot_doc->isEnabled());
    EXPECT_EQ(form->D_LAN->text(), QString());

    // The recorder is emptied so that the next comparison sees the account's message alone.
    rec->clear();
    typeHeader(QStringLiteral("15032024"));
    // "4" is filled up to 0004, a heading that exists in the plan, so the message says that it
    // takes no entries and not that it was not found.
    typeInto("D_CON", QStringLiteral("4"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Conta Contabil não permite Lançamento")});
    EXPECT_EQ(form->D_CON->text(), QString());
    EXPECT_EQ(focusedName(), QStringLiteral("D_CON"));
    EXPECT_EQ(form->Panel1->text(), QString());
}

TEST_F(JournalEntryFormTest, UnbalancedDocumentStaysInTheForm)
{
    typeHeader(QStringLiteral("12032024"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("A"));
    typeLine(QStringLiteral("2101"), QStringLiteral("99.99"), false, QStringLiteral("B"));
    // 100.00 less 99.99 is one cent, the smallest difference that two decimals can show, and it is
    // enough to stop the save.
    EXPECT_EQ(form->ValDif->value(), Currency::fromCents(1));
    form->FecharClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito")});
    EXPECT_EQ(form->lineCount(), 2);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
}

// Closing with lines that are not stored asks first. Cancel keeps the form and its line; when the
// question is confirmed, the form is hidden and the line is dropped without being saved.
TEST_F(JournalEntryFormTest, ClosingWithNewLinesAsks)
{
    typeHeader(QStringLiteral("12032024"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("A"));
    // The answer is queued before the click, because the question is asked and answered within the
    // click itself.
    rec->queueAnswer(dialogs::Answer::Cancel);
    form->Sair->click();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Existem lançamentos pendentes, Confirme a Saida")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lineCount(), 1);

    // No answer is queued this time, so the recorder's default reply applies and lets the form
    // close.
    form->Sair->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->lineCount(), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
}

// Limpar returns the form to the state it has before a date is entered: no lines, no plan, no
// remembered classifier and the initial number of grid rows, with the focus on the date.
TEST_F(JournalEntryFormTest, LimparEmptiesTheDocument)
{
    typeHeader(QStringLiteral("12032024"), {}, QStringLiteral("AB"));
    EXPECT_EQ(form->D_LOT->text(), QStringLiteral("AB"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("A"));
    form->Limpar->click();
    EXPECT_EQ(form->lineCount(), 0);
    EXPECT_EQ(form->D_LOT->text(), QString());
    EXPECT_EQ(form->pco->text(), QString());
    EXPECT_FALSE(form->Fechar->isEnabled());
    EXPECT_FALSE(form->bot_doc->isEnabled());
    EXPECT_TRUE(form->rememberedClassifier().isEmpty());
    EXPECT_EQ(form->Lanca->rowCount(), TT_Digl::InitialRows);
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));
}

// The start-up code creates the form hidden, and the menu entry later shows that same instance.
TEST_F(JournalEntryFormTest, StartUpCreatesTheFormAndTheMenuShowsIt)
{
    // The fixture's form is taken out of the registry first, so that the start-up code has to
    // create one of its own. The fixture still holds its pointer and deletes that form in
    // TearDown.
    frame::setFormInstance(QStringLiteral("TT_Digl"), nullptr);
    frame::createLongLivedForms(&session.main());
    auto* created = frame::instanceOf<TT_Digl>(QStringLiteral("TT_Digl"));
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, form);
    EXPECT_FALSE(created->isVisible());
    EXPECT_EQ(created->windowTitle(), QStringLiteral("Digitação de Documentos"));
    EXPECT_EQ(created->Lanca->columnCount(), TT_Digl::ColumnCount);
    // Row 0 of the grid holds the column titles, which is why the lines of a document start at row
    // 1.
    EXPECT_EQ(created->Lanca->cell(TT_Digl::ColCounterpart, 0), QStringLiteral("PARTIDA"));

    // The availability of the menu entries is worked out again after the form exists and before
    // the entry is checked and triggered.
    session.main().refreshMenuAvailability();
    QAction* item = session.main().menuAction(QStringLiteral("menu201"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(created->isVisible());
    created->hide();
}

// The entry form stays on top: its messages, its questions and the lookups it opens open over it,
// as the active window, so that they are seen and the keys typed next reach them; when they close
// the form has the keys again.
TEST_F(JournalEntryFormTest, MessagesQuestionsAndLookupsOpenOverTheForm)
{
    ASSERT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // BitBtn3 opens the history lookup by way of the registry, so the lookup forms must be
    // registered before the click.
    registers::registerRegisterForms(); // the history lookup
    typeHeader(QStringLiteral("12032024"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100"), true, QStringLiteral("A"));
    typeLine(QStringLiteral("2101"), QStringLiteral("99.99"), false, QStringLiteral("B"));

    // The recorder shows no windows, so real dialogs are switched on here. setBackend hands back
    // the recorder, which is kept so that it can be restored afterwards.
    std::unique_ptr<dialogs::Backend> recorder = dialogs::setBackend(std::make_unique<dialogs::InteractiveBackend>());
    QList<bool> formActiveAfter;
    {
        testsupport::WindowProbe probe;
        form->FecharClick();
        // Pending events are handled first, because the change of the active window may arrive
        // only after the dialog has closed.
        QCoreApplication::processEvents();
        formActiveAfter << (QApplication::activeWindow() == form);
        form->Sair->click();
        QCoreApplication::processEvents();
        formActiveAfter << (QApplication::activeWindow() == form);
        form->BitBtn3->click();
        QCoreApplication::processEvents();
        formActiveAfter << (QApplication::activeWindow() == form);
        // The recorder goes back before the ASSERT below, which leaves the test at once when it
        // fails and would otherwise skip the restoring.
        dialogs::setBackend(std::move(recorder));

        // Three windows are expected in the order of the clicks: the message from Fechar, the
        // question from Sair and the lookup from BitBtn3.
        ASSERT_EQ(probe.shown().size(), 3);
        EXPECT_EQ(probe.shown().at(0).text,
                  QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito"));
        EXPECT_EQ(probe.shown().at(1).text, QStringLiteral("Existem lançamentos pendentes, Confirme a Saida"));
        EXPECT_EQ(probe.shown().at(2).objectName, QStringLiteral("TThis2"));
        for (const testsupport::ShownWindow& w : probe.shown()) {
            SCOPED_TRACE((w.objectName + QLatin1Char(' ') + w.text).toStdString());
            EXPECT_TRUE(w.active);
            // Being a transient child of the form's window keeps the dialog above it, and the
            // stay-on-top flag is needed as well because the form itself has it.
            EXPECT_EQ(w.transientParent, form->windowHandle());
            EXPECT_TRUE(w.staysOnTop);
        }
    }
    EXPECT_EQ(formActiveAfter, (QList<bool> {true, true, true}));
    // The question was cancelled: the document is still being typed.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lineCount(), 2);
}

// A date that is no calendar date, refused in a real message box, leaves the caret at the start of
// the emptied date, so that the date typed next lands in it.
TEST_F(JournalEntryFormTest, RefusedDateTakesTheDateTypedNext)
{
    std::unique_ptr<dialogs::Backend> recorder = dialogs::setBackend(std::make_unique<dialogs::InteractiveBackend>());
    {
        testsupport::WindowProbe probe;
        // April has 30 days, so 31/04/2024 fills the mask but is no date. The message box opens
        // while Enter is being handled and has closed again when typeInto returns.
        typeInto("D_DAT", QStringLiteral("31042024"));
        QCoreApplication::processEvents();
        // The recorder is restored before the first ASSERT, so that a failure cannot leave real
        // message boxes switched on.
        dialogs::setBackend(std::move(recorder));
        ASSERT_EQ(probe.shown().size(), 1);
        EXPECT_EQ(probe.shown().at(0).text, TDataEdit::RefusedMessage);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("D_DAT"));
    EXPECT_EQ(form->D_DAT->text(), QStringLiteral("  /  /    "));
    EXPECT_FALSE(form->D_DAT->hasSelectedText());
    // The caret has to be at position 0: anywhere else the digits typed next would start in the
    // middle of the mask.
    EXPECT_EQ(form->D_DAT->cursorPosition(), 0);
    typeInto("D_DAT", QStringLiteral("12032024"));
    EXPECT_EQ(form->D_DAT->text(), QStringLiteral("12/03/2024"));
    EXPECT_EQ(focusedName(), QStringLiteral("D_LAN"));
}

// "0" typed as the number becomes "000", the journal number of the entries-book rows that no posting
// wrote: the posting refuses it, and the lines stay in the grid unsaved.
TEST_F(JournalEntryFormTest, NumberZeroIsRefusedAndNothingIsPosted)
{
    // The zero is accepted while typing and filled up to "000"; the refusal comes only on saving.
    typeHeader(QStringLiteral("12032024"), QStringLiteral("0"));
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("000"));
    typeLine(QStringLiteral("1101"), QStringLiteral("10"), true, QStringLiteral("Z"));
    typeLine(QStringLiteral("2101"), QStringLiteral("10"), false, QStringLiteral("Z"));
    // Messages recorded so far are dropped, so the list checked below holds only what the save
    // reports.
    rec->clear();
    form->Fechar->click();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Nº do Documento de Lançamento não pode ser 000")});
    EXPECT_EQ(form->lineCount(), 2);
    for (const char* table : {"CTBDOCUM", "CTBLANC2"})
        EXPECT_EQ(countRows(c(), QString::fromLatin1(table)), 0) << table;
    // Neither account has moved, so the refusal comes before any balance is written or its changes
    // are undone.
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency());
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency());
}
