/*
 * Drives the municipal document form as a user would, typing into a field and moving on to the
 * next, because leaving a field is what triggers its lookups and computations. Click handlers are
 * called directly, and the results are read from the widgets, the recorded dialogs and the
 * database. A test that stores something types the key first, which decides between a new and a
 * stored document, then the items, then the header, and closes last. The form and the assertions
 * share the session's connection.
 */
#include "FiscalFixture.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "controls/XStringGrid.h"
#include "fiscal/DIG_DOC.h"
#include "fiscal/FiscalForms.h"
#include "frame/FormRegistry.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Gives GoogleTest a type that it prints readably and that compares with a plain C string.
std::string str(const QString& s)
{
    return s.toStdString();
}

class MunicipalFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pins today to the same date that typeKey enters, so results do not depend on the day of
        // the run.
        controls::setTodayForTests(QDate(2024, 3, 12));
        fiscal::registerFiscalForms();
        form.show();
        // Focus moves only in an active window, and these tests depend on it. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The runner set by the menu test captures a local variable by reference, so it must not
    // outlive that test.
    void TearDown() override { frame::setModalRunnerForTests({}); }

    Connection& c() { return session.connection(); }

    // The date and the number complete the key. On leaving the number the form looks for the
    // document and enables the buttons for a new or a stored one.
    void typeKey(const char* number)
    {
        typeAndLeave(form.dat, QStringLiteral("12032024"), form.doc);
        typeAndLeave(form.doc, QString::fromLatin1(number), form.tip);
    }
    // An item with its PIS and COFINS base at its total and rates 1.65 and 7.6.
    void addItem(const char* code, const char* gross, const char* discount = "0")
    {
        // Fields are left one after another so that each leaving handler runs before IncluirClick
        // reads them. The handler is called without a look at the button's enabled state, so tests
        // call typeKey beforehand.
        typeAndLeave(form.cod, QString::fromLatin1(code), form.des);
        typeAndLeave(form.des, QStringLiteral("SERVICO ") + QString::fromLatin1(code), form.vlr1);
        typeAndLeave(form.vlr1, QString::fromLatin1(gross), form.vlr2);
        typeAndLeave(form.vlr2, QString::fromLatin1(discount), form.pis2);
        form.IncluirClick();
    }
    // Leaving vde fills both bases with gross less discount, so they can be set to zero only
    // afterwards. Left at 1,000.00 they would diverge from items whose bases are zero.
    void typeHeader(const char* gross)
    {
        typeAndLeave(form.vbr, QString::fromLatin1(gross), form.vde);
        typeAndLeave(form.vde, QStringLiteral("0"), form.bpi);
        // No PIS or COFINS on the items: the header's bases back to zero.
        typeAndLeave(form.bpi, QStringLiteral("0"), form.vpi);
        typeAndLeave(form.bco, QStringLiteral("0"), form.vco);
    }
    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Members are destroyed in reverse order: the form goes first, while the recorder, the session
    // and the database it uses still exist.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    TT_dig_doc form;
};

} // namespace

// The opening and cleared states, the defaults of Limpar, and the item computations.
TEST_F(MunicipalFormTest, StatesDefaultsAndComputations)
{
    EXPECT_EQ(form.tip->currentIndex(), 0);
    // The extra row is the grid's heading, row 0; items start at row 1.
    EXPECT_EQ(form.Lanca->rowCount(), TT_dig_doc::OpeningRows + 1);
    EXPECT_FALSE(form.Incluir->isEnabled());
    EXPECT_FALSE(form.Fechar->isEnabled());
    EXPECT_FALSE(form.Excluir->isEnabled());
    EXPECT_EQ(form.Excluir->text(), QStringLiteral("&Excluir Doc"));

    // A new document: Incluir and Fechar.
    typeKey("  NF 10 ");
    // Outer blanks are trimmed and the inner one is kept.
    EXPECT_EQ(form.doc->text(), QStringLiteral("NF 10"));
    EXPECT_TRUE(form.Incluir->isEnabled());
    EXPECT_TRUE(form.Fechar->isEnabled());
    EXPECT_FALSE(form.Excluir->isEnabled());

    // 1,500 - 100 = 1,400 becomes the total and is proposed as the PIS and the COFINS base.
    typeAndLeave(form.vbr, QStringLiteral("1500"), form.vde);
    typeAndLeave(form.vde, QStringLiteral("100"), form.bpi);
    EXPECT_EQ(form.vto->value(), Currency::fromUnits(1400));
    EXPECT_EQ(form.bpi->value(), Currency::fromUnits(1400));
    EXPECT_EQ(form.bco->value(), Currency::fromUnits(1400));
    typeAndLeave(form.pis2, QStringLiteral("1000"), form.pis3);
    // The rate is typed with a decimal comma: 1,000 x 1.65 / 100 = 16.50.
    typeAndLeave(form.pis3, QStringLiteral("1,65"), form.cof1);
    EXPECT_EQ(form.pis4->value(), Currency::fromCents(1650));
    // A rate of zero must clear the 16.50 computed before, not leave it standing.
    typeAndLeave(form.pis3, QStringLiteral("0"), form.cof1);
    EXPECT_EQ(form.pis4->value(), Currency());
    typeAndLeave(form.vlr1, QStringLiteral("100"), form.vlr2);
    typeAndLeave(form.vlr2, QStringLiteral("30"), form.pis1);
    EXPECT_EQ(form.vlr3->value(), Currency::fromUnits(70));

    // Moves the choice off its default, so that finding index 0 after LimparClick proves a reset.
    form.pis1->setCurrentIndex(3);
    form.LimparClick();
    EXPECT_EQ(form.tip->currentText(), QStringLiteral("1 - Serviço Prestado pelo Estabelecimento"));
    EXPECT_EQ(form.emi->currentIndex(), 0);
    EXPECT_EQ(form.sit->currentIndex(), 0);
    EXPECT_EQ(form.pag->currentIndex(), 0);
    EXPECT_EQ(form.pis1->currentIndex(), 0);
    EXPECT_EQ(form.vbr->value(), Currency());
    EXPECT_EQ(form.vlr3->value(), Currency());
    EXPECT_EQ(form.doc->text(), QString());
    EXPECT_EQ(form.Lanca->rowCount(), TT_dig_doc::ClearedRows + 1);
    EXPECT_FALSE(form.Incluir->isEnabled());
    EXPECT_FALSE(form.Fechar->isEnabled());
    EXPECT_EQ(str(focused()), "dat");
}

// The item messages in order with their fields, the repeated code, and the divergence message.
TEST_F(MunicipalFormTest, Messages)
{
    typeKey("20");
    // Each case satisfies the checks that come before its own, so the order of the rows is also
    // the order of the checks. The last one has a total of 10 - 15, below zero.
    const struct
    {
        const char* code;
        const char* description;
        const char* gross;
        const char* discount;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "X", "10", "0", "Indique o Código do item.", "cod"},
        {"A", "", "10", "0", "Indique a Descrição do item.", "des"},
        {"A", "X", "0", "0", "Indique o Valor do Documento.", "vlr1"},
        {"A", "X", "10", "15", "Valor Total do Documento é igual a zero.", "vlr3"},
    };
    // A refused item is not added, and each round types all four fields again so that nothing from
    // the previous case decides the outcome.
    for (const auto& k : cases) {
        typeAndLeave(form.cod, QString::fromLatin1(k.code), form.des);
        typeAndLeave(form.des, QString::fromLatin1(k.description), form.vlr1);
        typeAndLeave(form.vlr1, QString::fromLatin1(k.gross), form.vlr2);
        typeAndLeave(form.vlr2, QString::fromLatin1(k.discount), form.pis2);
        // Drops whatever was recorded while typing, leaving only the messages of IncluirClick.
        rec->clear();
        form.IncluirClick();
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        EXPECT_EQ(str(focused()), k.focus) << k.message;
        EXPECT_TRUE(form.items().isEmpty());
    }

    addItem("A", "1000");
    rec->clear();
    // The blanks around the code do not hide the repetition, and the field is emptied so that the
    // duplicate cannot be added.
    typeAndLeave(form.cod, QStringLiteral(" A "), form.des);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Item já encontra-se digitado.")});
    EXPECT_EQ(form.cod->text(), QString());

    addItem("B", "400");
    // The items come to 1,000 + 400 = 1,400 against 1,500. The message takes the place of the
    // confirmation question, and nothing is written.
    typeHeader("1500");
    rec->clear();
    form.FecharClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Divergência de valores no Documento:\r\nValor Bruto do Documento: R$ "
                                          "1,500.00\r\nValor Bruto dos Itens: R$ 1,400.00")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCFIS")), 0);
}

// Three items, the middle one taken back and one added: stored with the numbers 1, 2, 3; typed
// again the document shows read-only with only its deletion, which removes items and header.
TEST_F(MunicipalFormTest, StoredShownReadOnlyAndDeleted)
{
    typeKey("30");
    addItem("A", "500");
    addItem("B", "300");
    addItem("C", "200");
    // setCurrentCell takes row then column, while cell takes column then row. Row 2 holds B, since
    // row 0 is the heading.
    form.Lanca->setCurrentCell(2, 1);
    form.LancaDblClick();
    EXPECT_EQ(form.cod->text(), QStringLiteral("B"));
    EXPECT_EQ(form.vlr1->value(), Currency::fromUnits(300));
    // C moves up into row 2 and is renumbered from 3 to 2, leaving row 3 blank.
    EXPECT_EQ(form.Lanca->cell(1, 2), QStringLiteral("C"));
    EXPECT_EQ(form.Lanca->cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(form.Lanca->cell(1, 3), QString());
    typeAndLeave(form.des, QStringLiteral("SERVICO D"), form.vlr1);
    typeAndLeave(form.cod, QStringLiteral("D"), form.des);
    // The replacement keeps the amount at 300, so the items still add up to 500 + 200 + 300 =
    // 1,000, the gross typed below.
    typeAndLeave(form.vlr1, QStringLiteral("300"), form.vlr2);
    form.IncluirClick();
    EXPECT_EQ(form.Lanca->cell(0, 3), QStringLiteral("3"));
    EXPECT_EQ(form.Lanca->cell(3, 3), QStringLiteral("300.00"));
    typeHeader("1000");
    rec->clear();
    form.FecharClick();
    // No answer was queued, and the recorder's own reply lets the store go ahead.
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")});
    Query q = c().query(QStringLiteral("SELECT DD_SEQ, DD_COD FROM CTBDOCDET ORDER BY DD_SEQ"));
    QStringList stored;
    // Joins number and code, so one comparison such as "2C" checks both the renumbering and which
    // item received the number.
    while (q.next())
        stored << QString::number(q.value(0).toInt()) + q.text(1);
    EXPECT_EQ(stored, (QStringList {QStringLiteral("1A"), QStringLiteral("2C"), QStringLiteral("3D")}));
    // Storing returns the form to its cleared state, ready for the same key to be typed again.
    EXPECT_EQ(form.Lanca->rowCount(), TT_dig_doc::ClearedRows + 1);

    typeKey("30");
    EXPECT_FALSE(form.Incluir->isEnabled());
    EXPECT_FALSE(form.Fechar->isEnabled());
    EXPECT_TRUE(form.Excluir->isEnabled());
    EXPECT_EQ(form.vbr->value(), Currency::fromUnits(1000));
    // Stored from the opening choice, shown again over the cleared form's.
    EXPECT_EQ(form.tip->currentIndex(), 0);
    EXPECT_EQ(form.Lanca->cell(1, 3), QStringLiteral("D"));
    EXPECT_EQ(form.Lanca->cell(3, 1), QStringLiteral("500.00"));
    // Shown only: a double click takes nothing back.
    form.Lanca->setCurrentCell(1, 1);
    form.LancaDblClick();
    EXPECT_EQ(form.items().size(), 3);

    // Another number: a new document, which never takes the shown items.
    typeAndLeave(form.doc, QStringLiteral("31"), form.tip);
    EXPECT_TRUE(form.Fechar->isEnabled());
    EXPECT_TRUE(form.items().isEmpty());

    typeKey("30");
    rec->clear();
    // The queued Cancel serves the first question only. The document stays on the form, so the
    // second click asks again and, with nothing queued, deletes it.
    rec->queueAnswer(dialogs::Answer::Cancel);
    form.ExcluirClick();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCFIS")), 1);
    form.ExcluirClick();
    EXPECT_EQ(
        rec->texts(),
        (QStringList {QStringLiteral("Você Confirma a Exclusão ?"), QStringLiteral("Você Confirma a Exclusão ?")}));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCFIS")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCDET")), 0);
    EXPECT_FALSE(form.Excluir->isEnabled());
}

// A database error while storing leaves neither header nor items.
TEST_F(MunicipalFormTest, FailedStoreLeavesNothing)
{
    // Rejects only the item numbered 2, so a document with one item would store; B is what breaks
    // this one.
    failWritesWhen(c(), QStringLiteral("CTBDOCDET"), QStringLiteral("INSERT"), QStringLiteral("NEW.DD_SEQ = 2"));
    typeKey("40");
    addItem("A", "600");
    // 600 + 400 matches the header's 1,000, so the store is reached instead of the divergence
    // message.
    addItem("B", "400");
    typeHeader("1000");
    // The handler is called directly, so the exception reaches the test and does not pass through
    // Qt's event handling.
    EXPECT_THROW(form.FecharClick(), EZSQLException);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCFIS")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCDET")), 0);
}

// The menu item opens the form modally.
TEST_F(MunicipalFormTest, MenuItemOpensTheForm)
{
    QStringList opened;
    // Stands in for the modal loop, which would otherwise wait for a user: it notes the form's
    // name and title, then closes it.
    frame::setModalRunnerForTests([&](QWidget* f) {
        opened.append(f->objectName() + QLatin1Char(':') + f->windowTitle());
        f->close();
    });
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("EmissodeDocumentosFiscaisestabelecidospeloMunicpio1"));
    // Ends the test if the menu has no such item, before the pointer is used.
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(opened,
              QStringList {QStringLiteral("TT_dig_doc:Emissão de Documentos Fiscais estabelecidos pelo Município")});
}
