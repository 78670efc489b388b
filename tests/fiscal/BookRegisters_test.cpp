/*
 * Drives the entries register TT_livroe and the exits register TT_livros by typing into their
 * fields, then checks messages, focus and the rows of the header and item tables. A test types the
 * document's key first, because leaving its last field looks the document up and enables either
 * Incluir or Alterar and Excluir; header, items and the action follow. Dialogs go to a recorder,
 * which confirms a question unless another answer was queued. The session, its database and the
 * recorder are shared within a test, and messages pile up until the recorder is cleared. The exits
 * fixture adds clients to the data of the entries fixture.
 */
#include "FiscalFixture.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "fiscal/FiscalForms.h"
#include "fiscal/c_livroe.h"
#include "fiscal/c_livros.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Cad_emp.h"
#include "registers/LookupAnswers.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// GoogleTest prints a std::string as readable text when a comparison fails.
std::string str(const QString& s)
{
    return s.toStdString();
}

// The company 001 with its year 2024 on plan 000, an analytic and a synthetic account, suppliers,
// clients and CFOP codes of both books.
class BookRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pins the controls' current date inside the year 2024 that is registered next, so results
        // do not depend on the day of the run.
        controls::setTodayForTests(QDate(2024, 3, 12));
        // The only year registered. A date in 2024 leads to plan 000, and one in 2023 is refused.
        insertYear(c(), {QStringLiteral("001"), 2024, QStringLiteral("000")});
        insertAccount(
            c(),
            {QStringLiteral("000"), QStringLiteral("1101"), QStringLiteral("1.1.01.01.0001"), QStringLiteral("CAIXA")});
        // The final false makes this account synthetic: it exists but takes no entries, unlike
        // 1101.
        insertAccount(c(),
                      {QStringLiteral("000"), QStringLiteral("1100"), QStringLiteral("1.1.01.01.0000"), {}, false});
        // A-0001 is the one supplier that passes. The others each break one check: A-0002 has a
        // CPF in place of the CNPJ, A-0003 has no state registration and A-0004 has no state.
        supplier("A-0001", "FORNECEDOR CNPJ", "22.222.222/0001-22", "12345", "SP");
        supplier("A-0002", "FORNECEDOR CPF", "123.456.789-01", "ISENTO", "RJ");
        supplier("A-0003", "FORNECEDOR SEM IE", "33.333.333/0001-33", "", "MG");
        supplier("A-0004", "FORNECEDOR SEM UF", "44.444.444/0001-44", "999", "");
        // The third value is the book the code belongs to, E for entries and S for exits, so each
        // register can be offered a code of the other.
        insertCfop(c(), {QStringLiteral("1102"), QStringLiteral("COMPRA"), QStringLiteral("E"), QStringLiteral("S")});
        insertCfop(c(), {QStringLiteral("5102"), QStringLiteral("VENDA"), QStringLiteral("S"), QStringLiteral("S")});
        fiscal::registerFiscalForms();
    }
    // The runner is global and a test's lambda refers to that test's local variables, so it must
    // not outlive the test.
    void TearDown() override { frame::setModalRunnerForTests({}); }

    Connection& c() { return session.connection(); }

    void supplier(const char* code, const char* name, const char* cnpj, const char* ie, const char* uf)
    {
        c().exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF) VALUES (?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(code),
                  QString::fromLatin1(name),
                  QString::fromLatin1(cnpj),
                  QString::fromLatin1(ie),
                  QString::fromLatin1(uf)});
    }

    // The window has to be active, because the fields run their checks when the focus leaves them.
    // A failed ASSERT in here returns from this function alone, not from the test that called it.
    template <typename Form> void show(Form& form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Adds an item from the item edits with the situation of the list's index.
    template <typename Form>
    void addItem(Form& form, const char* code, const char* quantity, const char* unit, int situation)
    {
        // Each field is left for the next one, so that its exit handler has run before the button
        // handler reads the values.
        typeAndLeave(form.Icod, QString::fromLatin1(code), form.Iqtd);
        typeAndLeave(form.Iqtd, QString::fromLatin1(quantity), form.Iuni);
        typeAndLeave(form.Iuni, QString::fromLatin1(unit), form.Ides);
        // Indices 0 to 8 are real situations; index 9 is the empty entry at the end of the list.
        form.tri->setCurrentIndex(situation);
        form.BitBtn1Click();
    }

    // The marker for a missing row keeps it apart from a row whose value is empty.
    QString text(const QString& sql, const QVariantList& params = {})
    {
        Query q = c().query(sql, params);
        return q.next() ? q.text(0) : QStringLiteral("<no row>");
    }

    // The session is built on db, so db is declared before it and destroyed after it.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// The key of an entries document typed in order: date, supplier, number.
void typeEntryKey(TT_livroe& f, const char* supplier, const char* number)
{
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.cod);
    // The mask supplies the hyphen, so A-0001 is typed as A0001.
    typeAndLeave(f.cod, QString::fromLatin1(supplier).remove(QLatin1Char('-')), f.num);
    // Leaving the number completes the key. This is the step that searches for a stored document
    // and sets the buttons.
    typeAndLeave(f.num, QString::fromLatin1(number), f.ser);
}

// The header of an entries document that passes the checks.
void typeEntryHeader(TT_livroe& f)
{
    typeAndLeave(f.ser, QStringLiteral("1"), f.fis);
    typeAndLeave(f.fis, QStringLiteral("1102"), f.obs);
    typeAndLeave(f.con, QStringLiteral("1101"), f.val);
    typeAndLeave(f.val, QStringLiteral("300"), f.bdc);
    typeAndLeave(f.bdc, QStringLiteral("300"), f.ali);
    // Leaving the rate computes the tax: 300 at 12 % is 36.
    typeAndLeave(f.ali, QStringLiteral("12"), f.imc);
}

} // namespace

// Incluir checks the supplier's panels, then the series and the CFOP, each with its message, before
// it asks; only a confirmed inclusion writes.
TEST_F(BookRegisterTest, EntriesInclusionChecksInOrder)
{
    TT_livroe f;
    show(f);
    // The rows follow the order of the checks, and each passes the checks before its own. An empty
    // focus means that the focus is not compared for that case.
    const struct
    {
        const char* supplier;
        const char* series;
        const char* cfop;
        const char* message;
        const char* focus;
    } cases[] = {
        {"A-0002", "1", "1102", "CNPJ do remetente é inválido", ""},
        {"A-0003", "1", "1102", "Inscrição Estadual do remetente é inválida", ""},
        {"A-0004", "1", "1102", "Estado (UF) do remetente é inválido", ""},
        {"A-0001", "", "1102", "Informe a Série do Documento", "ser"},
        {"A-0001", "1", "", "Informe o CFOP do Documento", "fis"},
    };
    for (const auto& k : cases) {
        f.LimparClick();
        // The number 45 can be used again in each round because no earlier round stored anything.
        typeEntryKey(f, k.supplier, "45");
        ASSERT_TRUE(f.buttons().Incluir->isEnabled()) << k.message;
        typeAndLeave(f.ser, QString::fromUtf8(k.series), f.obs);
        typeAndLeave(f.fis, QString::fromUtf8(k.cfop), f.obs);
        // Drops what was recorded during typing, so that the next comparison sees the messages of
        // the inclusion alone.
        rec->clear();
        f.IncluirClick();
        // Exactly one message: the first failed check ends the inclusion, and the confirmation
        // question is not reached.
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        if (*k.focus) {
            EXPECT_EQ(str(QApplication::focusWidget()->objectName()), k.focus);
        }
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 0) << k.message;
    }

    // Every check passed: the question decides.
    f.LimparClick();
    typeEntryKey(f, "A-0001", "45");
    typeEntryHeader(f);
    rec->clear();
    // The queued answer serves one question. The second IncluirClick finds the queue empty and is
    // confirmed, with the form still holding what was typed, so cancelling must not clear it.
    rec->queueAnswer(dialogs::Answer::Cancel);
    f.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 0);
    f.IncluirClick();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 1);
    // A stored inclusion clears the form and focuses the date.
    EXPECT_EQ(f.dat->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(f.modelo->currentText(), QStringLiteral("10 Conhecimento Aéreo, modelo 10"));
    EXPECT_FALSE(f.buttons().Incluir->isEnabled());
}

// Loading messages: a date without fiscal year, an unknown supplier, a CFOP of the other book, a
// synthetic and an unknown account.
TEST_F(BookRegisterTest, EntriesFieldChecks)
{
    TT_livroe f;
    show(f);
    // No year 2023 is registered, so the date is refused and emptied when the field is left.
    typeAndLeave(f.dat, QStringLiteral("12032023"), f.cod);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado.")});
    EXPECT_EQ(f.dat->text(), QStringLiteral("  /  /    "));

    rec->clear();
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.cod);
    EXPECT_EQ(f.pco->text(), QStringLiteral("000"));
    typeAndLeave(f.cod, QStringLiteral("B0001"), f.num);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Remetente (Fornecedor) não encontrado.")});
    EXPECT_EQ(f.cod->text(), QStringLiteral(" -    "));

    rec->clear();
    // The code exists, but in the book of exits. It is refused with a message of its own rather
    // than reported as unknown.
    typeAndLeave(f.fis, QStringLiteral("5102"), f.obs);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Categoria do CFOP não é de Entrada.")});
    EXPECT_EQ(f.fis->text(), QString());
    rec->clear();
    typeAndLeave(f.fis, QStringLiteral("1102"), f.obs);
    EXPECT_EQ(rec->texts(), QStringList {});
    EXPECT_EQ(f.des_fis->text(), QStringLiteral("COMPRA"));

    // The recorder is not cleared between the two accounts, so the list shows both messages in
    // order: first the synthetic account, then the unknown one. The valid account typed afterwards
    // must leave it at two.
    typeAndLeave(f.con, QStringLiteral("1100"), f.val);
    typeAndLeave(f.con, QStringLiteral("9999"), f.val);
    EXPECT_EQ(rec->texts(),
              (QStringList {QStringLiteral("Conta Contabil não permite Lançamento"),
                            QStringLiteral("Conta Contabil não encontrada")}));
    typeAndLeave(f.con, QStringLiteral("1101"), f.val);
    EXPECT_EQ(f.des_con->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(rec->texts().size(), 2);
}

// The stored rows in the table's order; the same key typed from another branch finds the document;
// an alteration keeps every value and each item's own situation; Excluir removes header and items.
TEST_F(BookRegisterTest, EntriesStoredAlteredAndDeleted)
{
    TT_livroe f;
    show(f);
    typeEntryKey(f, "A-0001", "45");
    // The number is padded with blanks to ten characters, and that padded text is what is stored
    // and searched for.
    EXPECT_EQ(f.num->text(), QStringLiteral("45        "));
    typeEntryHeader(f);
    EXPECT_EQ(f.imc->value(), Currency::fromUnits(36));
    typeAndLeave(f.reba, QStringLiteral("10"), f.bdc2);
    typeAndLeave(f.reba2, QStringLiteral("7"), f.bdc);
    // Line totals are quantity times unit price: 2 × 50 = 100 and 1.5 × 100 = 150. The different
    // situations, 0 and 6, later show that each item keeps its own.
    addItem(f, "P1", "2", "50", 0);
    addItem(f, "P2", "1,5", "100", 6);
    // The grid is addressed by column and then row, and row 0 is the heading, so row 2 is the
    // second item. A quantity typed with a comma is shown with a point and three decimals.
    EXPECT_EQ(f.Lanca->cell(3, 2), QStringLiteral("150.00"));
    EXPECT_EQ(f.Lanca->cell(1, 2), QStringLiteral("1.500"));
    f.IncluirClick();

    // Values are read by position, which also ties the test to the order of the table's columns. A
    // column inserted in the middle would shift these checks.
    Query h = c().query(QStringLiteral("SELECT * FROM CTBENTRA"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(str(h.text(0)), "001");
    EXPECT_EQ(h.date(QStringLiteral("E_DAT")), QDate(2024, 3, 12));
    EXPECT_EQ(str(h.text(2)), "10");
    EXPECT_EQ(str(h.text(5)), "A-0001");
    EXPECT_EQ(str(h.text(6)), "SP");
    EXPECT_EQ(h.money(7), Currency::fromUnits(300));
    EXPECT_EQ(str(h.text(8)), "1101");
    EXPECT_EQ(str(h.text(9)), "1102");
    EXPECT_EQ(h.money(12), Currency::fromUnits(36));
    // Year, month and account plan are stored beside the date; the date 12/03/2024 gives 2024, 3
    // and 000.
    EXPECT_EQ(h.value(16).toInt(), 2024);
    EXPECT_EQ(h.value(17).toInt(), 3);
    EXPECT_EQ(str(h.text(18)), "000");
    EXPECT_EQ(str(h.text(19)), "N");
    EXPECT_EQ(str(h.text(20)), str(::session().CurrentBranch.text()));
    EXPECT_EQ(h.money(21), Currency::fromUnits(10));
    EXPECT_EQ(h.money(27), Currency::fromUnits(7));
    // Some databases ignore trailing blanks when comparing text. With a bar appended the eight
    // blanks stand inside the value and have to match, in the header as in the items.
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM || '|' = ?"), {"45        |"}).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_ITEM WHERE X_NUM || '|' = ?"), {"45        |"})
                  .toInt(),
              2);
    Query i = c().query(QStringLiteral("SELECT * FROM CTBENTRA_ITEM ORDER BY X_SEQ"));
    ASSERT_TRUE(i.next());
    // Items are numbered from 1, and the number next to it is the situation's index.
    EXPECT_EQ(i.value(4).toInt(), 1);
    EXPECT_EQ(i.value(5).toInt(), 0);
    EXPECT_EQ(i.money(7), Currency::fromUnits(2));
    EXPECT_EQ(i.money(9), Currency::fromUnits(100));
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(5).toInt(), 6);
    // The raw value counts ten-thousandths, so 15000 is the quantity 1.5.
    EXPECT_EQ(i.money(7), Currency::fromRaw(15000));

    // Another branch types the same key: the stored document, armed for Alterar and Excluir.
    const QString otherBranch =
        ::session().CurrentBranch.text() == QLatin1String("000") ? QStringLiteral("001") : QStringLiteral("000");
    ::session().CurrentBranch = otherBranch;
    typeEntryKey(f, "A-0001", "45");
    EXPECT_FALSE(f.buttons().Incluir->isEnabled());
    EXPECT_TRUE(f.buttons().Alterar->isEnabled());
    EXPECT_TRUE(f.buttons().Excluir->isEnabled());
    EXPECT_EQ(f.ser->text(), QStringLiteral("1"));
    EXPECT_EQ(f.des_con->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(f.reba2->value(), Currency::fromUnits(7));
    // The items return to the grid in their stored order, so the second one is in row 2 again.
    EXPECT_EQ(f.Lanca->cell(0, 2), QStringLiteral("P2"));
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->item(0, 2)->text(), QStringLiteral("FORNECEDOR CNPJ"));
    EXPECT_EQ(f.DBGrid1->item(0, 3)->text(), QStringLiteral("300.00"));

    // Altered reductions are written; each item keeps its situation, the branch its first value.
    typeAndLeave(f.reba, QStringLiteral("11"), f.bdc2);
    typeAndLeave(f.reba2, QStringLiteral("9"), f.bdc);
    rec->clear();
    // An alteration is carried out without a question, unlike an inclusion or a deletion, so no
    // message is expected.
    f.AlterarClick();
    EXPECT_EQ(rec->texts(), QStringList {});
    Query altered = c().query(QStringLiteral("SELECT E_REB, I_REB, E_FIL FROM CTBENTRA"));
    ASSERT_TRUE(altered.next());
    EXPECT_EQ(altered.money(0), Currency::fromUnits(11));
    EXPECT_EQ(altered.money(1), Currency::fromUnits(9));
    // The document was altered while the other branch was current, yet the branch stored at its
    // inclusion remains.
    EXPECT_NE(str(altered.text(2)), str(otherBranch));
    // Altering the header must not give the items the situation now selected in the list; each
    // loaded item takes its own along.
    Query situations = c().query(QStringLiteral("SELECT X_CST FROM CTBENTRA_ITEM ORDER BY X_SEQ"));
    QList<int> stored;
    while (situations.next())
        stored << situations.value(0).toInt();
    EXPECT_EQ(stored, (QList<int> {0, 6}));

    // Excluir asks, then removes header and items together.
    typeEntryKey(f, "A-0001", "45");
    rec->clear();
    f.ExcluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Exclusão ?")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA_ITEM")), 0);
}

// The eleventh item adds a row; removing a middle row closes the gap and empties the last.
TEST_F(BookRegisterTest, EntriesItemGrid)
{
    TT_livroe f;
    show(f);
    // One heading row and ten item rows.
    ASSERT_EQ(f.Lanca->rowCount(), 11);
    // The remainder keeps the situation between 0 and 8, away from the empty index 9. Item 6 gets
    // situation 6, and item 9 starts again at 0.
    for (int n = 1; n <= 11; ++n)
        addItem(f, QStringLiteral("P%1").arg(n).toLatin1().constData(), "1", "1", n % 9);
    ASSERT_EQ(f.Lanca->rowCount(), 12);
    EXPECT_EQ(f.Lanca->cell(0, 11), QStringLiteral("P11"));

    // Row first and then column, the reverse of cell(). Row 5 holds P5, the item that the double
    // click removes.
    f.Lanca->setCurrentCell(5, 0);
    f.LancaDblClick();
    // The grid keeps the size it has grown to; the rows below move up by one and the last is left
    // empty.
    EXPECT_EQ(f.Lanca->rowCount(), 12);
    EXPECT_EQ(f.Lanca->cell(0, 4), QStringLiteral("P4"));
    EXPECT_EQ(f.Lanca->cell(0, 5), QStringLiteral("P6"));
    EXPECT_EQ(f.Lanca->cell(0, 10), QStringLiteral("P11"));
    EXPECT_EQ(f.Lanca->cell(0, 11), QString());
    const QList<fiscal::BookItem> items = f.gridItems();
    ASSERT_EQ(items.size(), 10);
    // The situations moved with their rows.
    EXPECT_EQ(items.at(4).situation, fiscal::TaxSituationOf(6));
    EXPECT_EQ(str(QApplication::focusWidget()->objectName()), "Icod");

    // The next item takes the first free row.
    addItem(f, "P12", "1", "1", 0);
    EXPECT_EQ(f.Lanca->cell(0, 11), QStringLiteral("P12"));
}

// An item added with the empty tenth situation stops the save with its message: nothing is asked
// and nothing stored.
TEST_F(BookRegisterTest, EntriesItemWithoutSituationStoresNothing)
{
    TT_livroe f;
    show(f);
    typeEntryKey(f, "A-0001", "46");
    typeEntryHeader(f);
    addItem(f, "P1", "1", "10", 0);
    // Index 9 is accepted when the item is added; its absence is noticed at the save. The first
    // item is valid, so the message has to name item 2.
    addItem(f, "P2", "1", "10", 9);
    rec->clear();
    f.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Informe a Situação Tributária do item 2.")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA_ITEM")), 0);
    // The refusal must not leave a transaction open, which would take in the next document's work.
    EXPECT_FALSE(c().inTransaction());
}

// Both menu items open their registers: the entries one shown, the exits one modally.
TEST_F(BookRegisterTest, MenuItemsOpenTheRegisters)
{
    frame::createLongLivedForms(&session.main());
    QStringList modal;
    // Takes the place of the modal loop, which would otherwise wait for a user. It notes name and
    // title and closes the form, so that trigger() returns.
    frame::setModalRunnerForTests([&](QWidget* form) {
        modal.append(form->objectName() + QLatin1Char(':') + form->windowTitle());
        form->close();
    });
    // A disabled QAction ignores trigger(), so the menu's availability has to be brought up to
    // date first.
    session.main().refreshMenuAvailability();
    QAction* entries = session.main().menuAction(QStringLiteral("menu207"));
    ASSERT_NE(entries, nullptr);
    entries->trigger();
    // The entries register is not shown modally: it is found as an open instance and is missing
    // from the list filled by the runner.
    auto* form = frame::instanceOf<TT_livroe>(QStringLiteral("TT_livroe"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Documentos para Livro de Entradas"));
    form->close();
    session.main().menuAction(QStringLiteral("menu209"))->trigger();
    EXPECT_EQ(modal, QStringList {QStringLiteral("TT_livros:Cadastro de Documentos para Livro de Saídas")});
}

namespace {

// An NF-e key of the logged-in company (CNPJ 11.111.111/0001-11) of March 2024, with its check digit.
QString accessKey(const char* state, const char* model, const char* number, const char* cnpj = "11111111000111")
{
    // State 2, year and month 4, CNPJ 14, model 2, series 3, number 9 and a fixed tail of 9 digits
    // make 43. The check digit computed from them is the 44th, so each key differs only in what a
    // test varies.
    const QString first43 = QString::fromLatin1(state) + QStringLiteral("2403") + QString::fromLatin1(cnpj) +
        QString::fromLatin1(model) + QStringLiteral("001") + QString::fromLatin1(number) + QStringLiteral("100000001");
    return first43 + QString::number(fiscal::AccessKeyCheckDigit(first43));
}

class ExitsRegisterTest : public BookRegisterTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it registers the year, the accounts and the CFOP codes
        // that an exits document needs too.
        BookRegisterTest::SetUp();
        // C-0001 and C-0002 are a legal and a natural person with the matching document number.
        // C-0003 is marked J but has a CPF in the CNPJ column, which the checks must refuse.
        client("C-0001", "J", "CLIENTE JURIDICO", "", "55.555.555/0001-55", "ISENTO");
        client("C-0002", "F", "CLIENTE FISICO", "123.456.789-01", "", "");
        client("C-0003", "J", "CLIENTE COM CPF", "", "123.456.789-01", "");
    }

    void
    client(const char* code, const char* person, const char* name, const char* cpf, const char* cnpj, const char* ie)
    {
        c().exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_PES, C_CPF, C_CNP, C_EST) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("001"),
                  QString::fromLatin1(code),
                  QString::fromLatin1(name),
                  QString::fromLatin1(person),
                  QString::fromLatin1(cpf),
                  QString::fromLatin1(cnpj),
                  QString::fromLatin1(ie)});
    }

    // Date, key and customer of an exits document, then its CFOP and values.
    void typeExit(TT_livros& f, const QString& key, const char* customer)
    {
        typeAndLeave(f.dat, QStringLiteral("12032024"), f.num);
        // The number is left empty when the date is done, because a valid key fills it together
        // with the model and the series.
        typeAndLeave(f.cha, key, f.fis);
        typeAndLeave(f.cli, QString::fromLatin1(customer).remove(QLatin1Char('-')), f.fis);
        typeAndLeave(f.fis, QStringLiteral("5102"), f.con);
        typeAndLeave(f.con, QStringLiteral("1101"), f.val);
        typeAndLeave(f.val, QStringLiteral("500"), f.bdc);
        // The base is below the value, so leaving it sets the reduction to the difference, 500 −
        // 400 = 100. The rate then gives 400 × 18 % = 72.
        typeAndLeave(f.bdc, QStringLiteral("400"), f.ali);
        typeAndLeave(f.ali, QStringLiteral("18"), f.imc);
    }
};

} // namespace

// A valid key fills model, series and number; the checks stop in their order; reba follows val − bdc;
// the stored rows are the table's, and an alteration writes the reduction and the IPI values.
TEST_F(ExitsRegisterTest, ExitsStoredFromTheKeyAndAltered)
{
    TT_livros f;
    show(f);
    // State code 33 is Rio de Janeiro, the RJ that the form shows. The checks in a later test use
    // 35 to bring about the mismatch.
    const QString key = accessKey("33", "55", "000000123");
    typeExit(f, key, "C-0001");
    EXPECT_EQ(rec->texts(), QStringList {});
    EXPECT_EQ(f.modelo->currentText(), QStringLiteral("55 Nota Fiscal Eletrônica – NF-e"));
    EXPECT_EQ(f.ser->text(), QStringLiteral("001"));
    EXPECT_EQ(f.num->text(), QStringLiteral("000000123"));
    EXPECT_EQ(f.des_cli->text(), QStringLiteral("CLIENTE JURIDICO"));
    EXPECT_EQ(f.fis_jur->text(), QStringLiteral("J"));
    EXPECT_EQ(f.cnpj->text(), QStringLiteral("55.555.555/0001-55"));
    EXPECT_EQ(f.esta->currentText(), QStringLiteral("RJ"));
    EXPECT_EQ(f.imc->value(), Currency::fromUnits(72));
    EXPECT_EQ(f.reba->value(), Currency::fromUnits(100));
    typeAndLeave(f.bdc2, QStringLiteral("500"), f.ali2);
    // The second group of base, rate and tax is computed in the same way: 500 × 10 % = 50.
    typeAndLeave(f.ali2, QStringLiteral("10"), f.imc2);
    EXPECT_EQ(f.imc2->value(), Currency::fromUnits(50));
    // Typed before the item is added, and expected in the item's row below, not in the header.
    typeAndLeave(f.liti, QStringLiteral("PARAFUSO"), f.Icod);
    addItem(f, "P1", "4", "25", 0);
    ASSERT_TRUE(f.buttons().Incluir->isEnabled());
    f.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")});

    Query h = c().query(QStringLiteral("SELECT * FROM CTBSAIDA"));
    ASSERT_TRUE(h.next());
    // Fixes the number of columns, so that index 29, the access key, is the last one.
    ASSERT_EQ(h.fieldCount(), 30);
    EXPECT_EQ(str(h.text(2)), "55");
    EXPECT_EQ(str(h.text(3)), "001");
    EXPECT_EQ(str(h.text(4)), "000000123");
    EXPECT_EQ(h.money(5), Currency::fromUnits(500));
    EXPECT_EQ(str(h.text(6)), "1101");
    EXPECT_EQ(h.money(10), Currency::fromUnits(72));
    EXPECT_EQ(str(h.text(14)), "C-0001");
    EXPECT_EQ(str(h.text(15)), "N");
    EXPECT_EQ(str(h.text(16)), "J");
    EXPECT_EQ(str(h.text(17)), "CLIENTE JURIDICO");
    EXPECT_EQ(str(h.text(18)), "55.555.555/0001-55");
    EXPECT_EQ(str(h.text(19)), "ISENTO");
    EXPECT_EQ(str(h.text(20)), "RJ");
    EXPECT_EQ(h.money(22), Currency::fromUnits(100));
    EXPECT_EQ(h.money(25), Currency::fromUnits(50));
    EXPECT_EQ(str(h.text(29)), str(key));
    Query i = c().query(QStringLiteral("SELECT * FROM CTBSAIDA_ITEM"));
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.money(8), Currency::fromUnits(100));
    EXPECT_EQ(str(i.text(14)), "PARAFUSO");

    // Loaded again by date and number; the altered reduction and IPI values are written.
    rec->clear();
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.num);
    // For exits the date and number suffice to find the document; the key does not have to be
    // typed again.
    typeAndLeave(f.num, QStringLiteral("000000123"), f.cha);
    EXPECT_TRUE(f.buttons().Alterar->isEnabled());
    EXPECT_EQ(f.accessKey(), key);
    EXPECT_EQ(f.Lanca->cell(0, 1), QStringLiteral("P1"));
    // A reduction typed by hand replaces the derived 100 and must be stored as typed. The same
    // goes for the tax of 51, where base and rate would give 50.
    typeAndLeave(f.reba, QStringLiteral("90"), f.bdc2);
    typeAndLeave(f.imc2, QStringLiteral("51"), f.ion2);
    f.AlterarClick();
    EXPECT_EQ(rec->texts(), QStringList {});
    Query altered = c().query(QStringLiteral("SELECT S_REB, I_IMC FROM CTBSAIDA"));
    ASSERT_TRUE(altered.next());
    EXPECT_EQ(altered.money(0), Currency::fromUnits(90));
    EXPECT_EQ(altered.money(1), Currency::fromUnits(51));
    // The alteration leaves one item, so the stored items are replaced and not added to.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSAIDA_ITEM")), 1);
}

// The company's CNPJ altered in its register is the one the exits register takes the company's own
// keys by, without choosing the company again; the current branch stays current.
TEST_F(ExitsRegisterTest, CompanyAlteredInItsRegisterIsTheOneWhoseKeysAreAccepted)
{
    ::session().CurrentBranch = QStringLiteral("001");
    session.main().todas_as_filiais->setCurrentIndex(1);
    TT_Emp company;
    // The code is set and its exit handler called directly, without showing the form. This loads
    // the company and enables Alterar.
    company.Ecodi->setText(QStringLiteral("001"));
    company.EcodiExit();
    ASSERT_TRUE(company.buttons().Alterar->isEnabled());
    company.Ecgc->setText(QStringLiteral("22.222.222/0001-91"));
    company.AlterarClick();
    // Alterar also updates the session, from which the exits register then takes the CNPJ. Without
    // that the key below would be refused until the company was chosen again.
    EXPECT_EQ(::session().CompanyCnpj.text(), QStringLiteral("22.222.222/0001-91"));
    EXPECT_EQ(::session().CurrentBranch.text(), QStringLiteral("001"));
    EXPECT_EQ(session.main().todas_as_filiais->currentText().left(3), QStringLiteral("001"));

    TT_livros f;
    show(f);
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.num);
    // Built on the new CNPJ 22222222000191, while the default used further down still has
    // 11111111000111.
    const QString key = accessKey("33", "55", "000000124", "22222222000191");
    typeAndLeave(f.cha, key, f.fis);
    EXPECT_EQ(rec->texts(), QStringList {});
    EXPECT_EQ(f.num->text(), QStringLiteral("000000124"));
    // The CNPJ read at login no longer belongs to the company.
    rec->clear();
    typeAndLeave(f.cha, accessKey("33", "55", "000000125"), f.fis);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("CNPJ do Cliente/Destinatário não pertence a esta NF.")});
}

// The key's checks and ValidateExitDocument in their order, each stopping the inclusion.
TEST_F(ExitsRegisterTest, ExitsChecksInOrder)
{
    TT_livros f;
    show(f);
    // The first case fails for want of a key, the second on the key's state, the third on the
    // client's document number and the fourth on the model. Model 62 passes as part of a key but
    // has no entry to select.
    const struct
    {
        QString key;
        const char* customer;
        const char* message;
        const char* focus;
    } cases[] = {
        {QString(), "C-0001", "Informe a Chave de Acesso da NF.", "cha"},
        {accessKey("35", "55", "000000124"), "C-0001", "UF do Cliente/Destinatário incoerente.", ""},
        {accessKey("33", "55", "000000125"), "C-0003", "CNPJ do remetente é inválido", ""},
        // The model list is disabled here, so the focus stays where it was.
        {accessKey("33", "62", "000000126"), "C-0001", "Informe o Modelo da NF", ""},
    };
    for (const auto& k : cases) {
        f.LimparClick();
        typeExit(f, k.key, k.customer);
        // A key that fails its check leaves the number to be typed.
        if (f.num->text().trimmed().isEmpty())
            typeAndLeave(f.num, QStringLiteral("77"), f.fis);
        ASSERT_TRUE(f.buttons().Incluir->isEnabled()) << k.message;
        // A faulty key may already have been reported when its field was left, so those messages
        // are dropped before the inclusion is judged.
        rec->clear();
        f.IncluirClick();
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)}) << k.message;
        if (*k.focus) {
            EXPECT_EQ(str(QApplication::focusWidget()->objectName()), k.focus);
        }
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBSAIDA")), 0);
    }

    // A person of type F with a formatted CPF passes.
    f.LimparClick();
    typeExit(f, accessKey("33", "55", "000000127"), "C-0002");
    // One field serves both kinds of person: for type F it takes the CPF, and an empty state
    // registration does not stop the inclusion.
    EXPECT_EQ(f.cnpj->text(), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(f.insc_est->text(), QString());
    rec->clear();
    f.IncluirClick();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSAIDA")), 1);
}

// A document whose customer is gone from PROCLIEN loads with the message and an empty customer.
TEST_F(ExitsRegisterTest, ExitsCustomerNoLongerRegistered)
{
    TT_livros f;
    show(f);
    typeExit(f, accessKey("33", "55", "000000128"), "C-0001");
    f.IncluirClick();
    ASSERT_EQ(countRows(c(), QStringLiteral("CTBSAIDA")), 1);
    // Deletes behind the form's back, which leaves a stored document pointing at a client that no
    // longer exists.
    c().exec(QStringLiteral("DELETE FROM PROCLIEN WHERE C_COD = ?"), {QStringLiteral("C-0001")});
    rec->clear();
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.num);
    typeAndLeave(f.num, QStringLiteral("000000128"), f.cha);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Destinatário (Cliente) não encontrado.")});
    EXPECT_EQ(f.cli->text(), QStringLiteral(" -    "));
    // The missing client empties its field but does not block the document, so it can still be
    // removed.
    EXPECT_TRUE(f.buttons().Excluir->isEnabled());
    rec->clear();
    f.ExcluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Exclusão ?")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSAIDA")), 0);
}

// Under a five-digit account mask the account is zero-filled to five and stored whole.
TEST_F(BookRegisterTest, EntriesFiveDigitAccountStoredWhole)
{
    // The mask is changed and the company chosen again before the form is created, so the form
    // works with the five-digit mask.
    c().exec(QStringLiteral("UPDATE CTBPARA2 SET MASK_CT_CONT1 = ? WHERE C_COD = ?"),
             {QStringLiteral("99999"), QStringLiteral("001")});
    session.switchCompany(QStringLiteral("001"));
    insertAccount(c(), {QStringLiteral("000"), QStringLiteral("01102"), QStringLiteral("1.1.01.01.0002"), {}});
    TT_livroe f;
    show(f);
    typeEntryKey(f, "A-0001", "47");
    typeEntryHeader(f);
    // Replaces the 1101 typed by the header helper. Filled to five digits, 1102 becomes 01102, the
    // account inserted above; cut to four, it would name a different one.
    typeAndLeave(f.con, QStringLiteral("1102"), f.val);
    EXPECT_EQ(f.con->text(), QStringLiteral("01102"));
    f.IncluirClick();
    EXPECT_EQ(text(QStringLiteral("SELECT E_CON FROM CTBENTRA")), QStringLiteral("01102"));
}

// The supplier, account and client lookups answer into the registers' fields and run their exits.
TEST_F(ExitsRegisterTest, LookupAnswersFillTheRegisters)
{
    TT_livroe entries;
    // The answers look for the open register by its name, so this local form has to be entered
    // under it. The entry is taken out again before the form goes out of scope, as it would then
    // point to a destroyed object.
    frame::setFormInstance(QStringLiteral("TT_livroe"), &entries);
    show(entries);
    typeAndLeave(entries.dat, QStringLiteral("12032024"), entries.cod);
    // The lookup form's name and a letter together select which register and field receives the
    // answer.
    const registers::LookupAnswer* supplier =
        registers::lookupAnswer(QStringLiteral("TT_fornec2"), QStringLiteral("A"));
    ASSERT_NE(supplier, nullptr);
    // The answer sets the code and runs the field's exit, which is why the name and the state are
    // filled as well and the focus moves on to the number.
    supplier->ok({{QStringLiteral("F_CO"), QStringLiteral("A-0001")}}, nullptr, nullptr);
    EXPECT_EQ(entries.des_cod->text(), QStringLiteral("FORNECEDOR CNPJ"));
    EXPECT_EQ(entries.esta->text(), QStringLiteral("SP"));
    EXPECT_EQ(str(QApplication::focusWidget()->objectName()), "num");
    const registers::LookupAnswer* account = registers::lookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("J"));
    ASSERT_NE(account, nullptr);
    account->ok({{QStringLiteral("C_CO"), QStringLiteral("1101")}}, nullptr, nullptr);
    EXPECT_EQ(entries.des_con->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(str(QApplication::focusWidget()->objectName()), "val");
    frame::setFormInstance(QStringLiteral("TT_livroe"), nullptr);

    TT_livros exits;
    frame::setFormInstance(QStringLiteral("TT_livros"), &exits);
    show(exits);
    const registers::LookupAnswer* client =
        registers::lookupAnswer(QStringLiteral("Tcon_clientes"), QStringLiteral("B"));
    ASSERT_NE(client, nullptr);
    client->ok({{QStringLiteral("C_COD"), QStringLiteral("C-0002")}}, nullptr, nullptr);
    EXPECT_EQ(exits.des_cli->text(), QStringLiteral("CLIENTE FISICO"));
    EXPECT_EQ(exits.fis_jur->text(), QStringLiteral("F"));
    frame::setFormInstance(QStringLiteral("TT_livros"), nullptr);
}

// Two desks on one exits document: desk B loaded it, desk A then replaced its item and observation.
// Desk B's Alterar and Excluir are refused with the message; the header and items stay desk A's.
TEST_F(ExitsRegisterTest, AlterarAndExcluirRefuseADocumentChangedOnAnotherDesk)
{
    TT_livros f;
    show(f);
    const QString key = accessKey("33", "55", "000000123");
    typeExit(f, key, "C-0001");
    addItem(f, "P1", "4", "25", 0);
    f.IncluirClick();
    ASSERT_EQ(countRows(c(), QStringLiteral("CTBSAIDA")), 1);

    rec->clear();
    typeAndLeave(f.dat, QStringLiteral("12032024"), f.num);
    typeAndLeave(f.num, QStringLiteral("000000123"), f.cha);
    ASSERT_TRUE(f.buttons().Alterar->isEnabled());
    // Leaving the key's last field loads the document: desk B's own change comes after it.
    typeAndLeave(f.reba, QStringLiteral("90"), f.bdc2);

    // A second connection to the same database plays the other desk; it needs a name of its own
    // beside the session's.
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    fiscal::ExitDocumentKey stored {QStringLiteral("001"), QDate(2024, 3, 12), QStringLiteral("000000123")};
    // Loaded after desk B loaded its copy and changed straight away, so this update starts from
    // the current document and goes through.
    fiscal::ExitDocument deskA = *fiscal::LoadExitDocument(other, stored);
    deskA.observations = QStringLiteral("MESA A");
    deskA.items.first().code = QStringLiteral("P9");
    fiscal::UpdateExitDocument(other, deskA);
    // Collects every value of both tables as text, so a write to any column by desk B would show
    // up in the comparison.
    const auto rows = [this] {
        QStringList all;
        for (const char* table : {"CTBSAIDA", "CTBSAIDA_ITEM"}) {
            Query q = c().query(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
            while (q.next())
                for (int i = 0; i < q.fieldCount(); ++i)
                    all << Query::asText(q.value(i));
        }
        return all;
    };
    // Taken after desk A's update, since that is the state that desk B's attempts must leave
    // untouched.
    const QStringList afterA = rows();

    const QString changed = QStringLiteral("Este registro foi alterado em outra estação depois de carregado. Nada foi "
                                           "gravado: carregue-o novamente.");
    // A disabled button ignores click(), so the refusal comes from the attempt to store and not
    // from a button switched off beforehand.
    f.buttons().Alterar->click();
    EXPECT_EQ(rec->texts(), QStringList {changed});
    rec->clear();
    f.buttons().Excluir->click();
    // The deletion asks first and compares afterwards, so the user confirms before learning that
    // the document has changed.
    EXPECT_EQ(rec->texts(), (QStringList {QStringLiteral("Você Confirma a Exclusão ?"), changed}));
    EXPECT_EQ(rows(), afterA);
    // Read through desk B's connection, the document equals the one desk A wrote, with its
    // observation and item code.
    EXPECT_EQ(fiscal::LoadExitDocument(c(), stored), deskA);
}
