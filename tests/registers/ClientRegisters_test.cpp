/*
 * Drives two register forms, one for clients with their addresses and one for CFOP codes, through
 * real widgets and a test database. Each test gets its own fixture, which opens a logged-in
 * session, creates the form by name, shows it and waits until its window is active. The tests then
 * type into fields, click buttons or call handlers directly, and compare the widget state, the
 * recorded dialog texts and the stored rows. Leaving the code field is what loads a record, so
 * nearly every scenario starts by typing a code and moving the focus on.
 */
#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Cfop.h"
#include "registers/Clients.h"
#include "registers/LookupAnswers.h"
#include "registers/RegisterForms.h"
#include "registers/u_cad_cfop.h"
#include "registers/u_cad_clientes.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace registers;
using namespace testsupport;

namespace {

// Rows meant to be seen by the form are stored under this company; the numbering test adds one
// under 002 to show that it is left out.
const QString kCompany = QStringLiteral("001");

// Comparisons go through std::string so that a failing expectation prints readable text.
std::string str(const QString& s)
{
    return s.toStdString();
}

// Types into a field and leaves it for another control, which fires the field's exit handler.
void type(QWidget* field, const QString& text, QWidget* next)
{
    // The field must really hold the focus first, otherwise moving on would produce no focus-out
    // event and the exit handler would not run.
    field->setFocus(Qt::TabFocusReason);
    // With an empty text the field is only entered and left, so the exit handler sees whatever it
    // already contained.
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
    next->setFocus(Qt::TabFocusReason);
}

// Fixture for the client form. GoogleTest builds a new object for each test, so database, session,
// recorder and form are not carried over from one test to the next.
class ClientsRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before createForm, which finds the form by its class name.
        registerRegisterForms();
        // A fixed day makes date results repeatable; the insertion test expects 12 March 2024 in
        // the stored row.
        controls::setTodayForTests(QDate(2024, 3, 12));
        // The form has no parent, so the unique_ptr is its sole owner. The cast yields null if the
        // name produces another type, and the assertion below then ends the test before its body
        // runs.
        form.reset(qobject_cast<Tcad_clientes*>(frame::createForm(QStringLiteral("Tcad_clientes"), nullptr)));
        ASSERT_NE(form, nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        // Qt gives keyboard focus only within the active window, so without this wait the exit
        // handlers and the focusWidget checks would be unreliable.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Both settings are made through free functions and outlive the fixture. The modal runner in
    // the lookup test captures a local variable by reference, so it must not survive that test.
    void TearDown() override
    {
        frame::setModalRunnerForTests({});
        controls::setTodayForTests({});
    }

    Connection& c() { return session.connection(); }
    // Joins the recorded texts in the order shown, with a bar between them. Confirmation questions
    // are recorded as well as notices, so an empty result also proves that nothing was asked.
    std::string messages() { return str(rec->texts().join(QLatin1Char('|'))); }

    // Moving on to the name field triggers the exit handler that completes the code and loads the
    // client or proposes a new one.
    void typeCode(const QString& code) { type(form->cod, code, form->des); }

    // Reads one column of one address. The column name is placed in the SQL text because
    // identifiers cannot be bound, while the key values are bound. A missing row comes back as an
    // empty string, which the deletion check relies on; trimming removes the padding of CHAR
    // columns.
    std::string addressColumn(const QString& client, int number, const char* column)
    {
        return str(c().scalar(QStringLiteral("SELECT %1 FROM PROENDER WHERE E_EMP=? AND E_CLI=? AND E_NUM=?")
                                  .arg(QString::fromLatin1(column)),
                              {kCompany, client, number})
                       .toString()
                       .trimmed());
    }
    int addressCount(const QString& client)
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM PROENDER WHERE E_EMP=? AND E_CLI=?"), {kCompany, client})
            .toInt();
    }
    // The address panel filled with what a billing or main address needs.
    void fillAddress(const QString& street)
    {
        form->end_log->setText(street);
        form->end_bai->setText(QStringLiteral("CENTRO"));
        form->end_cid->setText(QStringLiteral("NITEROI"));
        // The hyphen belongs to the edited form only; the stored value is 24020000.
        form->end_cep->setText(QStringLiteral("24020-000"));
        form->end_est->setCurrentText(QStringLiteral("RJ"));
    }

    // Members are destroyed in reverse order, so the form goes first, while the recorder, session
    // and database it may use still exist. Keep the form last.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tcad_clientes> form;
};

} // namespace

TEST_F(ClientsRegisterTest, KeyExitNumbersFromTheLetterAndFillsTheNumber)
{
    insertClient(c(), kCompany, QStringLiteral("B-0003"), QStringLiteral("TRES"));
    insertClient(c(), kCompany, QStringLiteral("B-0007"), QStringLiteral("SETE"));
    // Rows of another letter or another company must not affect the proposal: counting B-0050 of
    // company 002 would turn B into B-0051.
    insertClient(c(), kCompany, QStringLiteral("A-0009"), QStringLiteral("OUTRA LETRA"));
    insertClient(c(), QStringLiteral("002"), QStringLiteral("B-0050"), QStringLiteral("OUTRA EMPRESA"));
    // A lone letter gives the highest number plus one: B has 3 and 7, so it gives B-0008 and the
    // gap from 4 to 6 stays unused, while C has no rows and starts at C-0001. A letter with digits
    // is padded to four places, so B7 becomes B-0007 and is loaded, and B12 becomes B-0012 and is
    // offered as new.
    const struct
    {
        const char* typed;
        const char* code;
        // Decides both buttons: a stored code enables Alterar and disables Incluir, an unknown one
        // the reverse.
        bool stored;
        const char* name;
    } cases[] = {
        {"B", "B-0008", false, ""},
        {"C", "C-0001", false, ""},
        {"b", "B-0008", false, ""},
        {"B7", "B-0007", true, "SETE"},
        {"A9", "A-0009", true, "OUTRA LETRA"},
        {"B12", "B-0012", false, ""},
    };
    for (const auto& k : cases) {
        // Empties the form so that no code or name from the previous case is mistaken for a result
        // of this one.
        form->LimparClick();
        typeCode(QString::fromLatin1(k.typed));
        EXPECT_EQ(str(form->cod->text()), k.code) << k.typed;
        EXPECT_EQ(form->buttons().Incluir->isEnabled(), !k.stored) << k.typed;
        EXPECT_EQ(form->buttons().Alterar->isEnabled(), k.stored) << k.typed;
        EXPECT_TRUE(form->addressListOpen()) << k.typed;
        EXPECT_EQ(str(form->des->text()), k.name) << k.typed;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(ClientsRegisterTest, ALetterWithoutFreeNumbersIsRefused)
{
    // Only the highest number counts. B-0001 to B-9998 are free here, yet the letter is refused
    // because nothing follows 9999 in four digits.
    insertClient(c(), kCompany, QStringLiteral("B-9999"), QStringLiteral("ULTIMO"));
    typeCode(QStringLiteral("B"));
    EXPECT_EQ(messages(), "Não há mais códigos livres para a letra B (o último é B-9999).");
    EXPECT_TRUE(form->cod->isBlank());
    EXPECT_FALSE(form->buttons().Incluir->isEnabled());
    EXPECT_EQ(countRows(c(), QStringLiteral("PROCLIEN")), 1);
}

TEST_F(ClientsRegisterTest, IncluirTakesTheNumberInsideItsTransaction)
{
    insertClient(c(), kCompany, QStringLiteral("B-0007"), QStringLiteral("SETE"));
    typeCode(QStringLiteral("B"));
    ASSERT_EQ(str(form->cod->text()), "B-0008");
    type(form->des, QStringLiteral("CLIENTE NOVO"), form->ven);
    // Another user stores the proposed number meanwhile.
    insertClient(c(), kCompany, QStringLiteral("B-0008"), QStringLiteral("DE OUTRO USUARIO"));
    // The code on screen is only a proposal. With B-0008 now taken, the insertion must move to
    // B-0009 and tell the user, after the usual question, rather than overwrite or fail.
    form->buttons().Incluir->click();
    EXPECT_EQ(messages(),
              "Você Confirma a Inclusão ?|O código B-0008 já foi utilizado; o cliente foi gravado como B-0009.");
    const std::optional<ClientRecord> stored = FindClient(c(), kCompany, QStringLiteral("B-0009"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(str(stored->name), "CLIENTE NOVO");
    EXPECT_EQ(str(FindClient(c(), kCompany, QStringLiteral("B-0008"))->name), "DE OUTRO USUARIO");
    // Incluir clears the form.
    EXPECT_TRUE(form->cod->isBlank());
}

TEST_F(ClientsRegisterTest, IncluirWritesTheEighteenColumnsInOrder)
{
    typeCode(QStringLiteral("J"));
    // Selecting the company type swaps the two groups of fields and changes the caption of the
    // name.
    form->pes2->click();
    EXPECT_TRUE(form->pj->isVisibleTo(form.get()));
    EXPECT_FALSE(form->pf->isVisibleTo(form.get()));
    EXPECT_EQ(str(form->nome_razao->text()), "Razão Social:");
    type(form->des, QStringLiteral("EMPRESA D'OESTE LTDA"), form->ven);
    // Only digits are typed; the mask adds the punctuation, so the stored text is
    // 11.222.333/0001-81.
    type(form->pes2_cnp, QStringLiteral("11222333000181"), form->pes2_est);
    type(form->pes2_est, QStringLiteral("123456"), form->ven);
    form->buttons().Incluir->click();
    EXPECT_EQ(messages(), "Você Confirma a Inclusão ?");

    // The checks below address columns by position, so they depend on the table's column order as
    // well as on the values. The field count guards against a column being added or dropped
    // unnoticed.
    Query q = c().query(QStringLiteral("SELECT * FROM PROCLIEN WHERE C_EMP=? AND C_COD=?"), {kCompany, "J-0001"});
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.fieldCount(), 18);
    EXPECT_EQ(str(q.text(2)), "EMPRESA D'OESTE LTDA");
    EXPECT_EQ(str(q.text(3)), "J");
    EXPECT_TRUE(q.value(6).isNull());
    // The other person type's empty mask (CHAR values come back without trailing blanks).
    EXPECT_EQ(str(q.text(7).left(12)), "   .   .   -");
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_EQ(str(q.text(9)), "11.222.333/0001-81");
    EXPECT_EQ(str(q.text(10)), "123456");
    // No date was typed in this test; the value is the day fixed in SetUp.
    EXPECT_EQ(Query::asDate(q.value(13)), QDate(2024, 3, 12));
    EXPECT_EQ(str(q.text(14)), "N");
    EXPECT_EQ(str(q.text(15)), "N");
    EXPECT_EQ(q.value(16).toInt(), 0);
    EXPECT_EQ(str(q.text(17)), "N");
}

TEST_F(ClientsRegisterTest, StoredClientLoadsAltersAndDeletesWithItsAddresses)
{
    ClientRecord r;
    r.company = kCompany;
    r.code = QStringLiteral("B-0001");
    r.name = QStringLiteral("MARIA");
    r.personType = QStringLiteral("F");
    r.identity = QStringLiteral("1234567");
    r.cpf = QStringLiteral("529.982.247-25");
    r.birth = QDate(1980, 5, 17);
    // An empty mask, not an empty string, because that is how the form stores the document of the
    // person type not in use.
    r.cnpj = QStringLiteral("  .   .   /    -  ");
    r.salesperson = QStringLiteral("V01");
    r.registered = QDate(2020, 1, 2);
    StoreNewClient(c(), r, false);
    insertClientAddress(c(), {kCompany, QStringLiteral("B-0001"), 1, QStringLiteral("E"), QStringLiteral("RUA A")});

    // B1 is completed to B-0001 on leaving the field, which loads the client together with its
    // address list.
    typeCode(QStringLiteral("B1"));
    EXPECT_EQ(str(form->des->text()), "MARIA");
    EXPECT_TRUE(form->pes1->isChecked());
    EXPECT_EQ(str(form->pes1_cpf->text()), "529.982.247-25");
    EXPECT_EQ(str(form->pes1_nas->text()), "17/05/1980");
    EXPECT_EQ(str(form->cad->text()), "02/01/2020");
    EXPECT_EQ(str(form->ven->currentText()), "V01");
    EXPECT_EQ(form->addresses()->addresses().size(), 1);
    EXPECT_TRUE(form->alterar2->isEnabled());
    EXPECT_TRUE(form->excluir2->isEnabled());

    form->des->setText(QStringLiteral("MARIA SOUZA"));
    form->buttons().Alterar->click();
    EXPECT_EQ(messages(), ""); // no question
    const ClientRecord altered = *FindClient(c(), kCompany, QStringLiteral("B-0001"));
    EXPECT_EQ(str(altered.name), "MARIA SOUZA");
    // Fields the user did not touch must survive the alteration, so the salesperson and the
    // original registration date are read back too.
    EXPECT_EQ(str(altered.salesperson), "V01");
    EXPECT_EQ(altered.registered, QDate(2020, 1, 2));

    // Loads the client again for the deletion. Unlike Alterar, Excluir asks first, and it takes
    // the client's addresses with it.
    typeCode(QStringLiteral("B1"));
    form->buttons().Excluir->click();
    EXPECT_EQ(messages(), "Você Confirma a Exclusão ?");
    EXPECT_FALSE(FindClient(c(), kCompany, QStringLiteral("B-0001")).has_value());
    EXPECT_EQ(addressCount(QStringLiteral("B-0001")), 0);
}

TEST_F(ClientsRegisterTest, UnknownPersonTypeLoadsAsCompanyWithBothGroupsHidden)
{
    // Written with plain SQL to get a person type that is neither F nor J into the table. Loading
    // must cope with it: the company button is checked, but neither group of fields is shown.
    c().exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_PES) VALUES (?, ?, ?, ?)"),
             {kCompany, "X-0001", "ESTRANHO", "X"});
    typeCode(QStringLiteral("X1"));
    EXPECT_TRUE(form->pes2->isChecked());
    EXPECT_FALSE(form->pf->isVisibleTo(form.get()));
    EXPECT_FALSE(form->pj->isVisibleTo(form.get()));
}

TEST_F(ClientsRegisterTest, OpeningTheAddressPopupStoresANewClientWithoutAsking)
{
    typeCode(QStringLiteral("C"));
    type(form->des, QStringLiteral("JOAO"), form->ven);
    ASSERT_TRUE(form->buttons().Incluir->isEnabled());
    // Addresses are stored under the client's code, so a new client has to exist before one can be
    // added. Opening the menu stores it silently.
    form->PopupMenu1Popup();
    EXPECT_EQ(messages(), "");
    ASSERT_TRUE(FindClient(c(), kCompany, QStringLiteral("C-0001")).has_value());
    // Here the form keeps the client loaded, whereas the Incluir button clears it. The buttons
    // switch to the state of a stored record so that it cannot be inserted twice.
    EXPECT_EQ(str(form->cod->text()), "C-0001");
    EXPECT_EQ(str(form->des->text()), "JOAO");
    EXPECT_FALSE(form->buttons().Incluir->isEnabled());
    EXPECT_TRUE(form->buttons().Excluir->isEnabled());
    EXPECT_TRUE(form->buttons().Alterar->isEnabled());
    EXPECT_TRUE(form->sub1->isEnabled());
    // With no address yet, only the entry for a new one is available.
    EXPECT_FALSE(form->sub2->isEnabled());

    // A new address with neither delivery nor billing is of type "N".
    form->sub1Click();
    // The address panel and Panel1 take turns: one is hidden while the other is shown, and
    // confirming the address switches back.
    EXPECT_TRUE(form->enderecos->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Panel1->isVisibleTo(form.get()));
    EXPECT_EQ(str(form->endereco->text()), "Confirmar Novo Endereço");
    form->end_ent->setChecked(false);
    form->end_cob->setChecked(false);
    form->end_log->setText(QStringLiteral("RUA SEM TIPO"));
    form->endereco->click();
    EXPECT_EQ(addressColumn(QStringLiteral("C-0001"), 1, "E_TIP"), "N");
    EXPECT_FALSE(form->enderecos->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Panel1->isVisibleTo(form.get()));
}

TEST_F(ClientsRegisterTest, NewAddressTakesTheNumberAfterTheHighest)
{
    insertClient(c(), kCompany, QStringLiteral("B-0001"), QStringLiteral("MARIA"));
    insertClientAddress(c(), {kCompany, QStringLiteral("B-0001"), 1, QStringLiteral("E"), QStringLiteral("RUA UM")});
    // Numbers 1 and 3 leave a gap at 2. The new address must get 3 + 1 = 4; counting the two rows
    // and adding one would collide with the existing 3.
    insertClientAddress(c(), {kCompany, QStringLiteral("B-0001"), 3, QStringLiteral("C"), QStringLiteral("RUA TRES")});
    typeCode(QStringLiteral("B1"));
    form->incluir2Click();
    ASSERT_TRUE(form->enderecos->isVisibleTo(form.get()));
    fillAddress(QStringLiteral("RUA QUATRO"));
    form->endereco->click();
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 4, "E_LOG"), "RUA QUATRO");
    // The two boxes were left as incluir2Click set them, which gives type A.
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 4, "E_TIP"), "A");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 4, "E_CEP"), "24020000");
    EXPECT_EQ(form->addresses()->addresses().size(), 3);

    // Altering the first address with both boxes unticked keeps its type; deleting the third
    // leaves the others their numbers.
    form->DBGrid1->setCurrentIndex(form->addresses()->index(0, ClientAddressModel::Street));
    form->alterar2Click();
    EXPECT_EQ(str(form->end_log->text()), "RUA UM");
    EXPECT_TRUE(form->end_ent->isChecked());
    EXPECT_FALSE(form->end_cob->isChecked());
    EXPECT_EQ(str(form->endereco->text()), "Confirmar Alteração");
    form->end_ent->setChecked(false);
    form->end_log->setText(QStringLiteral("RUA UM A"));
    form->endereco->click();
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 1, "E_LOG"), "RUA UM A");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 1, "E_TIP"), "E");

    // Rows follow the address numbers 1, 3 and 4, so row 1 of the grid is address 3.
    form->DBGrid1->setCurrentIndex(form->addresses()->index(1, ClientAddressModel::Street));
    form->excluir2Click();
    EXPECT_EQ(messages(), "Você Confirma a Exclusão ?");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 3, "E_LOG"), "");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 4, "E_LOG"), "RUA QUATRO");
}

TEST_F(ClientsRegisterTest, PrincipalUnmarksTheOthersInTheSameTransaction)
{
    insertClient(c(), kCompany, QStringLiteral("B-0001"), QStringLiteral("MARIA"));
    // The last value marks this address as the main one, which the table keeps as S in E_ENT.
    insertClientAddress(c(),
                        {kCompany, QStringLiteral("B-0001"), 1, QStringLiteral("A"), QStringLiteral("RUA UM"), true});
    insertClientAddress(c(), {kCompany, QStringLiteral("B-0001"), 2, QStringLiteral("E"), QStringLiteral("RUA DOIS")});
    typeCode(QStringLiteral("B1"));
    EXPECT_TRUE(form->addresses()->data(form->addresses()->index(0, ClientAddressModel::Main), Qt::UserRole).toBool());

    // A failing insertion takes the unmarking back with it.
    failWritesWhen(c(), QStringLiteral("PROENDER"), QStringLiteral("INSERT"), QStringLiteral("NEW.E_NUM = 3"));
    form->incluir2Click();
    fillAddress(QStringLiteral("RUA TRES"));
    form->princ->setChecked(true);
    // The handler is called directly because Qt does not support exceptions passing through signal
    // delivery, as a button click would require.
    EXPECT_ANY_THROW(form->enderecoClick());
    // Address 1 is still the main one: its unmarking was rolled back with the failed insertion.
    // The transaction must also be closed, or later writes would join it.
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 1, "E_ENT"), "S");
    EXPECT_EQ(addressCount(QStringLiteral("B-0001")), 2);
    EXPECT_FALSE(c().inTransaction());

    // Altering the second address into the main one.
    form->desistirClick();
    form->DBGrid1->setCurrentIndex(form->addresses()->index(1, ClientAddressModel::Street));
    form->alterar2Click();
    fillAddress(QStringLiteral("RUA DOIS"));
    form->princ->setChecked(true);
    form->endereco->click();
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 1, "E_ENT"), "N");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 2, "E_ENT"), "S");
}

TEST_F(ClientsRegisterTest, MainOrBillingAddressNeedsItsFieldsInOrder)
{
    insertClient(c(), kCompany, QStringLiteral("B-0001"), QStringLiteral("MARIA"));
    typeCode(QStringLiteral("B1"));
    form->incluir2Click();
    // Listed in the order in which the form checks them. Each pass fills only the field just
    // reported, so the next click gets exactly one check further.
    const struct
    {
        QWidget* field;
        const char* message;
    } required[] = {
        {form->end_log, "Obrigatório o preenchimento do Endereço"},
        {form->end_bai, "Obrigatório o preenchimento do Bairro"},
        {form->end_cid, "Obrigatório o preenchimento da Cidade"},
        {form->end_cep, "Obrigatório o preenchimento do Cep"},
        {form->end_est, "Obrigatório o preenchimento do Estado"},
    };
    form->end_ent->setChecked(false);
    // Billing alone is enough to make the fields required, and the address is later stored as type
    // C.
    form->end_cob->setChecked(true);
    for (const auto& r : required) {
        rec->clear();
        form->endereco->click();
        EXPECT_EQ(messages(), r.message);
        // The focus must land on the field at fault so that the user can fill it at once.
        EXPECT_EQ(QApplication::focusWidget(), r.field) << r.message;
        // Fill the field just reported.
        if (auto* edit = qobject_cast<QLineEdit*>(r.field))
            edit->setText(r.field == form->end_cep ? QStringLiteral("24020-000") : QStringLiteral("X"));
        else
            form->end_est->setCurrentText(QStringLiteral("RJ"));
    }
    // None of the five refused clicks may have stored anything; the sixth, with all fields filled,
    // does.
    EXPECT_EQ(addressCount(QStringLiteral("B-0001")), 0);
    rec->clear();
    form->endereco->click();
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(addressColumn(QStringLiteral("B-0001"), 1, "E_TIP"), "C");

    // A delivery-only address needs nothing.
    form->incluir2Click();
    form->end_ent->setChecked(true);
    form->end_cob->setChecked(false);
    form->endereco->click();
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(addressCount(QStringLiteral("B-0001")), 2);
}

TEST_F(ClientsRegisterTest, MunicipalityCpfAndCnpjAreChecked)
{
    insertMunicipality(c(), QStringLiteral("RJ"), QStringLiteral("3304557"), QStringLiteral("RIO DE JANEIRO"));
    insertClient(c(), kCompany, QStringLiteral("B-0001"), QStringLiteral("MARIA"));
    typeCode(QStringLiteral("B1"));
    form->incluir2Click();
    // Only 3304557 is in the table, so this code, one higher, must be reported and removed from
    // the field.
    type(form->mun, QStringLiteral("3304558"), form->end_con);
    EXPECT_EQ(messages(), "Código do Município não existe.");
    EXPECT_TRUE(form->mun->text().isEmpty());
    rec->clear();
    type(form->mun, QStringLiteral("3304557"), form->end_con);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(str(form->mun->text()), "3304557");
    form->desistirClick();

    // Differs from the valid number below only in the last check digit, 4 instead of 5. The test
    // requires some message, whatever its wording, and an emptied field.
    type(form->pes1_cpf, QStringLiteral("52998224724"), form->pes1_nas);
    EXPECT_FALSE(rec->texts().isEmpty());
    EXPECT_TRUE(form->pes1_cpf->isBlank());
    rec->clear();
    type(form->pes1_cpf, QStringLiteral("52998224725"), form->pes1_nas);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(str(form->pes1_cpf->text()), "529.982.247-25");

    form->pes2->click();
    // The same idea for the company document: 81 are the right check digits for this number, so 82
    // is refused.
    type(form->pes2_cnp, QStringLiteral("11222333000182"), form->pes2_est);
    EXPECT_FALSE(rec->texts().isEmpty());
    EXPECT_TRUE(form->pes2_cnp->isBlank());
}

TEST_F(ClientsRegisterTest, LookupsAnswerTheCodeAndTheMunicipality)
{
    insertClient(c(), kCompany, QStringLiteral("B-0007"), QStringLiteral("SETE"));
    QStringList opened;
    // Stands in for running the lookup window, which would otherwise wait for a user; it just
    // notes which window was requested.
    frame::setModalRunnerForTests([&](QWidget* lookup) { opened.append(lookup->objectName()); });
    QTest::keyClick(form->cod, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList {QStringLiteral("Tcon_clientes")});
    // The leading colons reach the global function, because the fixture's own session member hides
    // that name. The origin A, together with the lookup's name, selects the answer handler below.
    EXPECT_EQ(str(::session().LookupOrigin.text()), "A");

    const LookupAnswer* client = lookupAnswer(QStringLiteral("Tcon_clientes"), QStringLiteral("A"));
    ASSERT_NE(client, nullptr);
    // Plays the part of a chosen row. The answer must behave like a typed code: the client is
    // loaded and the focus moves on to the name.
    client->ok({{QStringLiteral("C_COD"), QStringLiteral("B-0007")}}, nullptr, nullptr);
    EXPECT_EQ(str(form->cod->text()), "B-0007");
    EXPECT_EQ(str(form->des->text()), "SETE");
    EXPECT_EQ(QApplication::focusWidget(), form->des);

    form->incluir2Click();
    const LookupAnswer* municipality = lookupAnswer(QStringLiteral("TT_municipios"), QStringLiteral("A"));
    ASSERT_NE(municipality, nullptr);
    // This test stores no municipality, so the field simply receives the code from the answered
    // row.
    municipality->ok({{QStringLiteral("M_CODIGO"), QStringLiteral("3304557")}}, nullptr, nullptr);
    EXPECT_EQ(str(form->mun->text()), "3304557");
}

namespace {

// Fixture for the CFOP form, built like the client one but with five codes stored beforehand,
// which the tests rely on by number and order.
class CfopRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerRegisterForms();
        // The rows must exist before the form is created, since its entry and exit lists are
        // expected to be filled before any code is typed.
        insertCfop(c(), {QStringLiteral("1102"), QStringLiteral("COMPRA PARA COMERCIALIZACAO"), "E", "S", "5102"});
        insertCfop(c(), {QStringLiteral("2102"), QStringLiteral("COMPRA DE OUTRO ESTADO"), "E"});
        insertCfop(c(), {QStringLiteral("5102"), QStringLiteral("VENDA DE MERCADORIA"), "S", "N", "1102"});
        insertCfop(c(), {QStringLiteral("5405"), QStringLiteral("VENDA COM ST"), "S"});
        // A direction that is neither E nor S must keep this code out of both lists.
        insertCfop(c(), {QStringLiteral("7000"), QStringLiteral("SEM DIRECAO"), "X"});
        form.reset(qobject_cast<TT_cfop*>(frame::createForm(QStringLiteral("TT_cfop"), nullptr)));
        ASSERT_NE(form, nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    Connection& c() { return session.connection(); }
    void typeCode(const QString& code) { type(form->c_cod, code, form->c_des); }
    // Collects the visible items of the equivalents box for comparison with the form's entry or
    // exit list.
    QStringList equivalents() const
    {
        QStringList items;
        for (int i = 0; i < form->c_equ->count(); ++i)
            items.append(form->c_equ->itemText(i));
        return items;
    }
    void chooseDirection(int index)
    {
        form->c_tip->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so it is emitted by hand to run the form's handler.
        emit form->c_tip->activated(index);
    }

    // As in the client fixture, the form stays last so that it is destroyed before the things it
    // works on.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<TT_cfop> form;
};

} // namespace

TEST_F(CfopRegisterTest, ExitCodeLoadsWithItsEntryEquivalent)
{
    EXPECT_EQ(form->entradas,
              (QStringList {QStringLiteral("1102 COMPRA PARA COMERCIALIZACAO"),
                            QStringLiteral("2102 COMPRA DE OUTRO ESTADO")}));
    EXPECT_EQ(form->saidas,
              (QStringList {QStringLiteral("5102 VENDA DE MERCADORIA"), QStringLiteral("5405 VENDA COM ST")}));
    typeCode(QStringLiteral("5102"));
    EXPECT_EQ(str(form->c_des->text()), "VENDA DE MERCADORIA");
    EXPECT_EQ(str(form->c_tip->currentText()), "Saída");
    EXPECT_EQ(str(form->c_equ0->text()), "Entradas:");
    // An exit code is paired with an entry code, so the box offers the entry list, and the stored
    // 1102 is shown as the item starting with that code.
    EXPECT_EQ(equivalents(), form->entradas);
    EXPECT_EQ(str(form->c_equ->currentText()), "1102 COMPRA PARA COMERCIALIZACAO");
    EXPECT_FALSE(form->c_icm->isChecked());
    EXPECT_TRUE(form->buttons().Alterar->isEnabled());
    EXPECT_FALSE(form->buttons().Incluir->isEnabled());
    // Excluir stays disabled even for a loaded code; this register only alters.
    EXPECT_FALSE(form->buttons().Excluir->isEnabled());
}

TEST_F(CfopRegisterTest, DirectionFlipStoresAnEquivalentOfTheOtherSide)
{
    typeCode(QStringLiteral("5102"));
    // Index 0 is Entrada. The flip replaces the offered list with the exit codes and drops the
    // selection, because the old equivalent 1102 belongs to the other side.
    chooseDirection(0);
    EXPECT_EQ(str(form->c_equ0->text()), "Saída:");
    EXPECT_EQ(equivalents(), form->saidas);
    EXPECT_EQ(form->c_equ->currentIndex(), -1);
    // Item 1 of the exit list is 5405 VENDA COM ST; only its code, 5405, is stored.
    form->c_equ->setCurrentIndex(1);
    form->c_icm->setChecked(true);
    // The apostrophe checks that the text reaches the table unchanged.
    form->c_des->setText(QStringLiteral("VENDA D'AGUA"));
    form->buttons().Alterar->click();
    EXPECT_EQ(str(rec->texts().join(QLatin1Char('|'))), "");
    EXPECT_EQ(FindCfop(c(), QStringLiteral("5102")),
              (CfopRecord {QStringLiteral("5102"), QStringLiteral("VENDA D'AGUA"), "E", true, "5405"}));
    // Alterar clears the form.
    EXPECT_TRUE(form->c_cod->text().isEmpty());
    EXPECT_EQ(form->c_equ->count(), 0);
    EXPECT_EQ(str(form->c_tip->currentText()), "Entrada");
    EXPECT_FALSE(form->buttons().Alterar->isEnabled());
}

TEST_F(CfopRegisterTest, NoEquivalentChosenStoresItEmpty)
{
    typeCode(QStringLiteral("1102"));
    EXPECT_EQ(str(form->c_equ->currentText()), "5102 VENDA DE MERCADORIA");
    EXPECT_TRUE(form->c_icm->isChecked());
    // Index -1 means nothing selected. The stored 5102 must then be replaced by an empty value
    // instead of being kept, with the direction unchanged.
    form->c_equ->setCurrentIndex(-1);
    form->buttons().Alterar->click();
    EXPECT_EQ(str(FindCfop(c(), QStringLiteral("1102"))->equivalent), "");
    EXPECT_EQ(str(FindCfop(c(), QStringLiteral("1102"))->direction), "E");
}

TEST_F(CfopRegisterTest, UnknownCodeLeavesEveryButtonDisabled)
{
    typeCode(QStringLiteral("12"));
    // The code is padded to four digits before the search. Unlike a new client code, an unknown
    // one is not offered for insertion.
    EXPECT_EQ(str(form->c_cod->text()), "0012");
    EXPECT_FALSE(form->buttons().Incluir->isEnabled());
    EXPECT_FALSE(form->buttons().Excluir->isEnabled());
    EXPECT_FALSE(form->buttons().Alterar->isEnabled());
    // The five rows from SetUp are still the only ones.
    EXPECT_EQ(countRows(c(), QStringLiteral("PRONATUR")), 5);
}
