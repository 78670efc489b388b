/*
 * Drives the single-entry form TT_Digl2 by keyboard and clicks, then checks the database rows,
 * account balances, messages and focus that follow. A test usually seeds documents with
 * storeDocument, fills the header with typeDocumentHeader, adds pairs with typePair and saves
 * through Fechar. The fixture owns the form, while the connection and the message recorder rec
 * come from the shared entry form fixture. Since rec accumulates texts, a test clears it before
 * checking the messages of a later step.
 */
#include "journal/Dig_l2.h"

#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"

#include "EntryFormFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::countRows;

namespace {

// The day that typeDocumentHeader types as 12032024, so seeded documents and typed ones share one
// date. Its month is also why the balance checks read the columns ending in 03.
const QDate kDate(2024, 3, 12);
const QString kBlank;

} // namespace

// The single-entry form, shown and active, beside the entry form of the shared fixture (hidden).
class SingleEntryFormTest : public EntryFormTest
{
protected:
    void SetUp() override
    {
        EntryFormTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The shared form gives way, so that the keyboard input goes to the form under test.
        form->hide();
        entry = new TT_Digl2;
        frame::setFormInstance(QStringLiteral("TT_Digl2"), entry);
        entry->show();
        // Keyboard focus needs an active window. Without both waits, the first keys and the
        // focusedName checks could run before the window system has activated the form.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
        entry->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    }

    // GoogleTest calls this even after a fatal failure in SetUp; entry may then still be null, and
    // deleting null does nothing. The form goes before the base fixture is taken down.
    void TearDown() override
    {
        // Cleared before the delete, so that the form registry never holds a pointer to a
        // destroyed form.
        frame::setFormInstance(QStringLiteral("TT_Digl2"), nullptr);
        delete entry;
        EntryFormTest::TearDown();
    }

    // The header from the keyboard; a number given replaces the proposed one.
    void typeDocumentHeader(const QString& number = {})
    {
        typeInto("dat", QStringLiteral("12032024"));
        // Leaving the date has put a proposed number in the field. Selecting it all makes the
        // typed number replace it instead of being added to it. Without a number given, the
        // proposal is left as it is.
        if (!number.isEmpty())
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeInto("doc", number);
        typeInto("lote", {});
    }

    // One pair from the keyboard, ending with Enter on Incluir.
    void typePair(const QString& debit, const QString& credit, const QString& amount, const QString& history)
    {
        // The fields are visited in the form's own order, and an empty text only passes through a
        // field. The order matters, because leaving a field is what moves the focus to the next
        // one.
        typeInto("deb", debit);
        typeInto("cre", credit);
        typeInto("val", amount);
        typeInto("his", {});
        typeInto("his1", history);
        typeInto("his2", {});
        typeInto("his3", {});
        typeInto("Incluir", {});
    }

    // Inserts the rows directly, without the form or the posting engine, so the account balances
    // don't move. Later checks rely on that: a balance found afterwards comes from a save made
    // through the form.
    void storeDocument(const QString& number, const QList<testsupport::EntryLineRow>& lines)
    {
        const testsupport::DocumentRow document {kCompany, kBranch, kDate, number};
        testsupport::insertDocument(c(), document);
        // Each line is copied and given this document's key, which lets callers leave the document
        // member of their rows as {}.
        for (testsupport::EntryLineRow line : lines) {
            line.document = document;
            testsupport::insertEntryLine(c(), line);
        }
    }

    // Pairs are counted from 1, as isStored counts them: the first pair is in row 1.
    QString gridCell(int col, int row) const { return entry->Lanca->cell(col, row); }

    // Created in SetUp and deleted in TearDown; null until SetUp gets that far.
    TT_Digl2* entry = nullptr;
};

// One pair of 50 becomes two stored lines, each naming the other's account as its counterpart:
// 1101 on the debit side against 2101, and 2101 on the credit side against 1101. Both carry
// sequence number 1, the number of their grid row.
TEST_F(SingleEntryFormTest, PairIsSavedAsTwoCrossedLinesSharingTheRowNumberWithTheirBalances)
{
    // With 001 and 002 taken in March, leaving the date must propose 003.
    storeDocument(QStringLiteral("001"), {});
    storeDocument(QStringLiteral("002"), {});
    EXPECT_EQ(focusedName(), QStringLiteral("dat"));
    typeDocumentHeader();
    EXPECT_EQ(entry->doc->text(), QStringLiteral("003"));
    EXPECT_EQ(entry->pco->text(), kPlan);
    EXPECT_EQ(entry->lote->text(), QStringLiteral("00"));
    EXPECT_TRUE(entry->bot_doc->isEnabled());

    // The amount is typed with a decimal comma and shown in the grid with a point: 50,00 becomes
    // 50.00.
    typePair(QStringLiteral("1101"), QStringLiteral("2101"), QStringLiteral("50,00"), QStringLiteral("VENDA A PRAZO"));
    EXPECT_EQ(entry->pairCount(), 1);
    EXPECT_EQ(gridCell(TT_Digl2::ColNumber, 1), QStringLiteral("1"));
    EXPECT_EQ(gridCell(TT_Digl2::ColAmount, 1), QStringLiteral("50.00"));
    EXPECT_EQ(gridCell(TT_Digl2::ColDebitClassifier, 1), QStringLiteral("1.1.01.01.0003"));
    EXPECT_EQ(gridCell(TT_Digl2::ColCreditClassifier, 1), QStringLiteral("2.1.01.01.0001"));
    // The next pair can be added at once.
    EXPECT_TRUE(entry->Incluir->isEnabled());
    EXPECT_EQ(focusedName(), QStringLiteral("deb"));
    EXPECT_TRUE(entry->Fechar->isEnabled());

    entry->Fechar->click();

    // A save that succeeds shows no message, so a refusal would appear here with its text.
    EXPECT_EQ(rec->texts(), QStringList());
    const QString history = QStringLiteral("VENDA A PRAZO");
    // The second value is the side, 1 for debit and 2 for credit; the fourth is the sequence
    // number, and the fifth the account of the opposite line.
    EXPECT_EQ(storedLines(QStringLiteral("003")),
              (QList<StoredLine> {{QStringLiteral("1101"),
                                   QStringLiteral("1"),
                                   Currency::fromUnits(50),
                                   1,
                                   QStringLiteral("2101"),
                                   kBlank,
                                   history},
                                  {QStringLiteral("2101"),
                                   QStringLiteral("2"),
                                   Currency::fromUnits(50),
                                   1,
                                   QStringLiteral("1101"),
                                   kBlank,
                                   history}}));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 3);
    // The company's last number follows the saved document: 003 leaves C_ULT at 3.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt(), 3);
    // The 50 reaches 1101 and four more accounts, as many as there are levels above its classifier
    // 1.1.01.01.0003. The credit column is checked too, so that an amount added to the wrong side
    // shows up.
    for (const char* account : {"1101", "0004", "0003", "0002", "0001"}) {
        EXPECT_EQ(balance(account, "S_DEB03"), Currency::fromUnits(50)) << account;
        EXPECT_TRUE(balance(account, "S_CRE03").isZero()) << account;
    }
    for (const char* account : {"2101", "0013", "0012", "0011", "0010"}) {
        EXPECT_EQ(balance(account, "S_CRE03"), Currency::fromUnits(50)) << account;
        EXPECT_TRUE(balance(account, "S_DEB03").isZero()) << account;
    }
    // Saved: the form starts a new document.
    EXPECT_EQ(entry->pairCount(), 0);
    // The date field's text can hold its slashes even with no digits entered, so they are removed
    // before the test for emptiness.
    EXPECT_TRUE(entry->dat->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    EXPECT_FALSE(entry->Fechar->isEnabled());
}

// Each stored line goes to the row of its L_SEQ: a pair sharing its number meets in one row, lines
// numbered one by one (as an earlier version stored pairs) give one half-filled row each.
TEST_F(SingleEntryFormTest, LoadedDocumentMeetsItsLinesByNumberAndOnlyTheAddedPairIsWritten)
{
    using testsupport::EntryLineRow;
    const QString first = QStringLiteral("ALUGUEL");
    // Four lines make three rows. Sequence numbers 1 and 2 give a debit-only and a credit-only
    // row, while the two lines numbered 3 fill both sides of the last row.
    storeDocument(
        QStringLiteral("003"),
        {// A pair with a sequence number per line.
         EntryLineRow {{}, QStringLiteral("1101"), true, Currency::fromUnits(50), 1, first, {}, QStringLiteral("2101")},
         EntryLineRow {
             {}, QStringLiteral("2101"), false, Currency::fromUnits(50), 2, first, {}, QStringLiteral("1101")},
         // A pair whose lines share their sequence number.
         EntryLineRow {{}, QStringLiteral("1102"), true, Currency::fromUnits(20), 3, first, {}, QStringLiteral("2102")},
         EntryLineRow {
             {}, QStringLiteral("2102"), false, Currency::fromUnits(20), 3, first, {}, QStringLiteral("1102")}});
    // Read before the save, because adding a pair to a stored document takes no new number and
    // must leave this value alone.
    const int lastNumber = c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt();

    typeDocumentHeader(QStringLiteral("003"));
    // No answer was queued, so the recorder gives its default one, which accepts the loading.
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento já existe, gostaria de carrega-lo agora ?")});
    rec->clear();
    ASSERT_EQ(entry->pairCount(), 3);
    const struct
    {
        const char* number;
        const char* debit;
        const char* credit;
        const char* amount;
    } rows[] = {{"1", "1101", "", "50.00"}, {"2", "", "2101", "50.00"}, {"3", "1102", "2102", "20.00"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(entry->isStored(i + 1));
        EXPECT_EQ(gridCell(TT_Digl2::ColNumber, i + 1), QString::fromLatin1(rows[i].number));
        EXPECT_EQ(gridCell(TT_Digl2::ColDebit, i + 1), QString::fromLatin1(rows[i].debit));
        EXPECT_EQ(gridCell(TT_Digl2::ColCredit, i + 1), QString::fromLatin1(rows[i].credit));
        EXPECT_EQ(gridCell(TT_Digl2::ColAmount, i + 1), QString::fromLatin1(rows[i].amount));
        EXPECT_EQ(gridCell(TT_Digl2::ColHistory, i + 1).trimmed(), first);
    }

    // The new pair is numbered 4, after the highest loaded number, 3. It isn't stored yet, and
    // that is what makes it part of the next save.
    typePair(QStringLiteral("1101"), QStringLiteral("2102"), QStringLiteral("30"), QStringLiteral("MULTA"));
    EXPECT_FALSE(entry->isStored(4));
    EXPECT_EQ(gridCell(TT_Digl2::ColNumber, 4), QStringLiteral("4"));
    entry->Fechar->click();

    EXPECT_EQ(rec->texts(), QStringList());
    const QList<StoredLine> lines = storedLines(QStringLiteral("003"));
    // The four loaded lines plus two for the added pair. A save that wrote the loaded rows again
    // would give more than six.
    ASSERT_EQ(lines.size(), 6);
    const QString added = QStringLiteral("MULTA");
    EXPECT_EQ(lines.mid(4),
              (QList<StoredLine> {{QStringLiteral("1101"),
                                   QStringLiteral("1"),
                                   Currency::fromUnits(30),
                                   4,
                                   QStringLiteral("2102"),
                                   kBlank,
                                   added},
                                  {QStringLiteral("2102"),
                                   QStringLiteral("2"),
                                   Currency::fromUnits(30),
                                   4,
                                   QStringLiteral("1101"),
                                   kBlank,
                                   added}}));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt(), lastNumber);
    // Only the added pair reaches the balances.
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(30));
    EXPECT_EQ(balance("2102", "S_CRE03"), Currency::fromUnits(30));
    // The seeded lines of these two accounts never went through posting, so any amount here would
    // mean that the save had posted loaded lines again. For the same reason 1101 above shows 30
    // and not 80.
    EXPECT_TRUE(balance("2101", "S_CRE03").isZero());
    EXPECT_TRUE(balance("1102", "S_DEB03").isZero());
}

// A pair added to a loaded document is written under that document only: saved under another number
// or date it is refused, and nothing is written.
TEST_F(SingleEntryFormTest, PairsOfALoadedDocumentAreNotSavedUnderAnotherDateOrNumber)
{
    using testsupport::EntryLineRow;
    const QString stored = QStringLiteral("ALUGUEL");
    storeDocument(
        QStringLiteral("003"),
        {EntryLineRow {
             {}, QStringLiteral("1101"), true, Currency::fromUnits(50), 1, stored, {}, QStringLiteral("2101")},
         EntryLineRow {
             {}, QStringLiteral("2101"), false, Currency::fromUnits(50), 1, stored, {}, QStringLiteral("1101")}});
    typeDocumentHeader(QStringLiteral("003"));
    ASSERT_EQ(entry->pairCount(), 1);
    typePair(QStringLiteral("1102"), QStringLiteral("2102"), QStringLiteral("30"), QStringLiteral("MULTA"));
    ASSERT_EQ(entry->pairCount(), 2);
    const QString refused =
        QStringLiteral("Data ou Nº do Documento diferente do documento carregado.\r\nLimpe a tela para lançar outro "
                       "documento.");

    // Replaces a field's whole text and leaves it with Enter, so that the field's exit code runs
    // as it does for a user. For the date, that exit also proposes a new number.
    const auto retype = [&](QLineEdit* field, const QString& text) {
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    // The cases run one after another on the same form: a refused save keeps both pairs, so the
    // next case starts from them. A null number means that the number proposed for the new date is
    // kept.
    const struct
    {
        const char* name;
        const char* date;
        const char* number;
    } cases[] = {
        {"another number", "12032024", "005"},
        // Leaving the date proposes the next free number of its month.
        {"another day of the month", "15032024", nullptr},
        {"another month", "10052024", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        retype(entry->dat, QString::fromLatin1(k.date));
        if (k.number)
            retype(entry->doc, QString::fromLatin1(k.number));
        else
            retype(entry->doc, entry->doc->text());
        rec->clear();
        // The button stays enabled, so the refusal comes from the save itself and not from a
        // disabled control.
        ASSERT_TRUE(entry->Fechar->isEnabled());
        entry->Fechar->click();
        EXPECT_EQ(rec->texts(), QStringList {refused});
        EXPECT_EQ(focusedName(), QStringLiteral("doc"));
        EXPECT_EQ(entry->pairCount(), 2);
        // Only the two seeded lines are there; writing the added pair would make four.
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
        EXPECT_TRUE(balance("1102", "S_DEB03").isZero());
        // The May column, where the amount would land in the case dated 10052024.
        EXPECT_TRUE(balance("1102", "S_DEB05").isZero());
    }
}

// Each refused pair shows one message, adds no row and puts the focus on the field at fault. 9876
// doesn't exist, whereas 0013 exists but takes no postings, hence the different texts. Zero and
// negative amounts share one message.
TEST_F(SingleEntryFormTest, IncompletePairIsRefusedInThePostingEnginesWords)
{
    typeDocumentHeader();
    const struct
    {
        const char* name;
        const char* debit;
        const char* credit;
        const char* amount;
        const char* message;
        const char* focus;
    } cases[] = {
        {"blank debit", "", "2101", "50", "Conta Contabil não encontrada", "deb"},
        {"blank credit", "1101", "", "50", "Conta Contabil não encontrada", "cre"},
        {"unknown debit", "9876", "2101", "50", "Conta Contabil não encontrada", "deb"},
        {"synthetic credit", "1101", "0013", "50", "Conta Contabil não permite Lançamento", "cre"},
        {"zero amount", "1101", "2101", "0", "Documento com valor igual a R$ 0,00", "val"},
        {"negative amount", "1101", "2101", "-5", "Documento com valor igual a R$ 0,00", "val"},
    };
    // All three fields are set in every case, so nothing left over from the case before can decide
    // the result.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        rec->clear();
        // Set as if typed and never left, as a click on Incluir does.
        entry->deb->setText(QString::fromLatin1(k.debit));
        entry->cre->setText(QString::fromLatin1(k.credit));
        Currency amount;
        // The text must parse even for -5, so that the refusal comes from the form and not from
        // the conversion.
        ASSERT_TRUE(Currency::fromText(QString::fromLatin1(k.amount), amount));
        entry->val->setValue(amount);
        ASSERT_TRUE(entry->Incluir->isEnabled());
        entry->Incluir->click();
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        EXPECT_EQ(entry->pairCount(), 0);
        EXPECT_EQ(focusedName(), QString::fromLatin1(k.focus));
        EXPECT_TRUE(entry->Incluir->isEnabled());
    }
    // After six refusals the same form takes a valid pair at once, so a refusal leaves nothing
    // behind that blocks the next try.
    rec->clear();
    entry->deb->setText(QStringLiteral("1101"));
    entry->cre->setText(QStringLiteral("2101"));
    entry->val->setValue(Currency::fromUnits(5));
    entry->Incluir->click();
    EXPECT_EQ(rec->texts(), QStringList());
    EXPECT_EQ(entry->pairCount(), 1);
}

// The field length follows the session's account mask: of the typed 123456, the mask 9999 keeps
// 1234 and 99999 keeps 12345.
TEST_F(SingleEntryFormTest, AccountFieldsTakeTheWholeAccessCode)
{
    for (const char* mask : {"9999", "99999"}) {
        SCOPED_TRACE(mask);
        ::session().AccountCodeMask = QString::fromLatin1(mask);
        // The form takes up the mask when it is activated, so this call has to follow the change
        // to the session.
        entry->FormActivate();
        EXPECT_EQ(entry->deb->maxLength(), static_cast<int>(std::strlen(mask)));
        EXPECT_EQ(entry->cre->maxLength(), static_cast<int>(std::strlen(mask)));
        entry->deb->clear();
        QTest::keyClicks(entry->deb, QStringLiteral("123456"));
        EXPECT_EQ(entry->deb->text(), QStringLiteral("123456").left(static_cast<int>(std::strlen(mask))));
    }
}

TEST_F(SingleEntryFormTest, ClosingWithUnsavedPairsAsksFirst)
{
    typeDocumentHeader();
    typePair(QStringLiteral("1101"), QStringLiteral("2101"), QStringLiteral("10"), QStringLiteral("TESTE"));
    // The queued answer serves one question only. The first close is cancelled and keeps the pair;
    // the second gets the recorder's default answer, which lets the form close and drop the pair.
    rec->queueAnswer(dialogs::Answer::Cancel);
    EXPECT_FALSE(entry->close());
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Existem lançamentos pendentes, Confirme a Saida")});
    EXPECT_EQ(entry->pairCount(), 1);
    EXPECT_TRUE(entry->close());
    EXPECT_EQ(entry->pairCount(), 0);
    // The pair was discarded on closing, not saved.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
}

// Opens the two account lookups, the history lookup and the document lookup from their buttons.
// Each one must fill its field and then do what leaving that field does, such as showing the
// account's description.
TEST_F(SingleEntryFormTest, LookupsFillTheirFieldsAndRunTheirExits)
{
    registers::registerRegisterForms();
    testsupport::insertHistory(c(), QStringLiteral("007"), QStringLiteral("PAGAMENTO DE FORNECEDOR"));
    storeDocument(QStringLiteral("001"), {});
    typeDocumentHeader();

    // The lookup picks the row whose key is given, then answers "&Ok".
    QString key;
    QStringList opened;
    // Runs in place of the modal loop: the row is chosen and confirmed inside the button's click,
    // which then returns with the fields filled. The lambda captures key by reference, so key must
    // be set before each click.
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* lookup = qobject_cast<registers::TLookup*>(w);
        ASSERT_NE(lookup, nullptr);
        // The origin letter tells apart the debit and credit lookups, which are both TTcco2: F for
        // the first and G for the second.
        opened.append(QStringLiteral("%1 %2").arg(w->metaObject()->className(), ::session().LookupOrigin.text()));
        lookup->FormActivate();
        const QList<registers::LookupRow>& rows = lookup->model()->rows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // One runner serves every lookup here by trying the key column of each kind. Values
            // are trimmed because a fixed-width column can come back padded with spaces.
            for (const char* field : {"C_CO", "H_CO", "D_DOC"})
                if (rows[i].value(QString::fromLatin1(field)).trimmed() == key)
                    lookup->DBGrid1->selectRow(static_cast<int>(i));
        }
        lookup->BitBtn1->click();
    });

    key = QStringLiteral("1101");
    entry->BitBtn1->click();
    key = QStringLiteral("2101");
    entry->BitBtn2->click();
    key = QStringLiteral("007");
    entry->BitBtn3->click();
    EXPECT_EQ(opened,
              (QStringList {QStringLiteral("TTcco2 F"), QStringLiteral("TTcco2 G"), QStringLiteral("TThis2 H")}));
    EXPECT_EQ(entry->deb->text(), QStringLiteral("1101"));
    EXPECT_EQ(entry->des_deb->text(), QStringLiteral("CONTA 1101"));
    EXPECT_EQ(entry->cre->text(), QStringLiteral("2101"));
    EXPECT_EQ(entry->des_cre->text(), QStringLiteral("CONTA 2101"));
    EXPECT_EQ(entry->his1->text(), QStringLiteral("PAGAMENTO DE FORNECEDOR"));
    EXPECT_EQ(rec->texts(), QStringList());

    // The document lookup lists the month of the date and loads the chosen document.
    key = QStringLiteral("001");
    // Choosing 001 acts like typing it: the number is already stored, so the form asks whether to
    // load it.
    entry->bot_doc->click();
    EXPECT_EQ(opened.last(), QStringLiteral("TTdoc2 D"));
    EXPECT_EQ(entry->doc->text(), QStringLiteral("001"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento já existe, gostaria de carrega-lo agora ?")});
    EXPECT_TRUE(entry->Incluir->isEnabled());
}

// A good date replaces even a typed number with a fresh proposal, so 007 gives way to 002. A
// refused date leaves the number alone, keeps the focus on the date and leaves the form without a
// document date.
TEST_F(SingleEntryFormTest, LeavingTheDateChecksThePeriodAndProposesTheNumberAfresh)
{
    storeDocument(QStringLiteral("001"), {});
    // Puts April in a state other than open, which the case dated 10042024 runs into.
    testsupport::setMonthStatus(c(), kCompany, kYear, 4, QStringLiteral("FE"));
    typeDocumentHeader(QStringLiteral("007"));
    EXPECT_EQ(entry->doc->text(), QStringLiteral("007"));
    EXPECT_TRUE(entry->Fechar->isEnabled());

    // The order matters: the two refused dates expect 002 because the first case left it there.
    // May holds no document, so its numbering starts at 001.
    const struct
    {
        const char* date;
        QStringList messages;
        const char* number;
        bool lookupEnabled;
    } cases[] = {
        {"12032024", {}, "002", true},
        {"10042024", {"Mes Contabil não encontra-se ABERTO"}, "002", false},
        {"05032023", {"Exercício Contabil não encontrado."}, "002", false},
        {"01052024", {}, "001", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.date);
        rec->clear();
        entry->dat->setFocus(Qt::OtherFocusReason);
        entry->dat->clear();
        QTest::keyClicks(entry->dat, QString::fromLatin1(k.date));
        QTest::keyClick(entry->dat, Qt::Key_Return);
        EXPECT_EQ(rec->texts(), k.messages);
        EXPECT_EQ(entry->doc->text(), QString::fromLatin1(k.number));
        // The document lookup lists the month of the date, so it is available only while the date
        // is accepted.
        EXPECT_EQ(entry->bot_doc->isEnabled(), k.lookupEnabled);
        if (!k.messages.isEmpty()) {
            EXPECT_EQ(focusedName(), QStringLiteral("dat"));
            EXPECT_FALSE(entry->documentDate().has_value());
        }
    }
}
