/*
 * Drives the fiscal forms through their widgets, with company 001 logged in and a temporary folder
 * of XML files. A test writes its files with put, and chooseFolder makes the form list them; a
 * click on the import button then runs through that list. The results are read back from the
 * counters, the problem list, the recorded messages and the tables. The order matters, since a
 * file added after the listing is not seen until the folder is listed again.
 */
#include "FiscalFixture.h"

#include "controls/Data.h"
#include "controls/Inteiro.h"
#include "controls/XStringGrid.h"
#include "fiscal/FiscalForms.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "fiscal/u_con_NFe.h"
#include "fiscal/u_ctb_pos_SEFAZ.h"
#include "fiscal/u_i_importaXML.h"
#include "fiscal/u_importa_NFe.h"
#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"
#include "platform/Dialogs.h"
#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A file name that carries a key, for a document without a protocol. The import refuses its
// content, and the check then reports the name because that key was never stored.
const QString Unauthorised = QStringLiteral("NFe43240218236120000158550010000006121260119849.xml");
const QString SaleKey = QStringLiteral("35250952117393000200630010000047111271828183");

// The logged-in company 001 with branches that issue the documents used here.
class FiscalFormTest : public ::testing::Test
{
protected:
    // The branches have to be stored before a test imports, as they hold the CNPJs under which the
    // sample documents were issued.
    void SetUp() override
    {
        insertIssuingBranches(c());
        fiscal::registerFiscalForms();
    }
    // A test's modal runner captures its local variables, so it must not outlive the test.
    void TearDown() override { frame::setModalRunnerForTests({}); }

    Connection& c() { return session.connection(); }
    void put(const QString& name, const QByteArray& bytes) { writeFile(QDir(folder.path()).filePath(name), bytes); }
    // Calls the change handler itself once the path is set, and that fills the file list. Files
    // must already be in the folder, or diretorChange must be called again after adding them.
    template <typename Form> void chooseFolder(Form& form)
    {
        form.diretor->setText(folder.path());
        form.diretorChange();
    }
    // Empty parts are dropped, so a line break at the end adds no entry and an empty field gives
    // an empty list.
    static QStringList lines(const QPlainTextEdit* edit)
    {
        return edit->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

    // The session needs the database, so their order counts. The temporary folder belongs to one
    // test and is removed with it.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir folder;
};

} // namespace

// The three menu items open their forms modally.
TEST_F(FiscalFormTest, MenuItemsOpenTheForms)
{
    QStringList opened;
    // Stands in for the modal loop: it notes the form's name and title and rejects the dialog at
    // once, so that trigger returns and the next item can be tried.
    frame::setModalRunnerForTests([&](QWidget* form) {
        opened.append(form->objectName() + QLatin1Char(':') + form->windowTitle());
        qobject_cast<QDialog*>(form)->reject();
    });
    session.main().refreshMenuAvailability();
    for (const char* item : {"i4", "C1", "I3", "P2"}) {
        QAction* action = session.main().menuAction(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    // The forms are noted as they open, so this list follows the order of the items in the loop.
    EXPECT_EQ(opened,
              (QStringList {QStringLiteral("TT_xml_NFe:Importar Arquivos XML (NFe)"),
                            QStringLiteral("TT_con_NFe:Movimento de Vendas (BPe)"),
                            QStringLiteral("TT_i_importaXML:Importar Arquivos XML (Bilhetes de Passagem)"),
                            QStringLiteral("Tctb_pos_SEFAZ:Posição das NFe - SEFAZ")}));
}

// The import counts, lists and ends with its message; a second run finds everything stored; the
// check lists the names whose key is not stored.
TEST_F(FiscalFormTest, NFeImportForm)
{
    // The names carry the documents' keys because the later check goes by file name.
    put(QStringLiteral("NFe") + TwelveItemsNFeKey + QStringLiteral("-procNFe.xml"), fiscalFixture(TwelveItemsNFe));
    put(QStringLiteral("CTe") + SimplesCteKey + QStringLiteral(".xml"), fiscalFixture(SimplesCte));
    put(Unauthorised, fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml")));
    TT_xml_NFe form;
    chooseFolder(form);
    ASSERT_EQ(form.arquivos->count(), 3);

    // The list shows the files a few times a second as the run goes; it ends on the last one.
    QList<int> selected;
    // Connected after the folder was listed, so the list holds the rows selected by the runs and
    // not those of the filling.
    QObject::connect(
        form.arquivos, &fiscal::XmlFileList::currentRowChanged, &form, [&](int row) { selected.append(row); });
    QTest::mouseClick(form.importar, Qt::LeftButton);
    // The NF-e and the CT-e are the two imports; the third file adds to no counter and appears in
    // the problem list instead.
    EXPECT_EQ(form.tot1->value(), 2);
    EXPECT_EQ(form.tot2->value(), 0);
    EXPECT_EQ(form.tot3->value(), 0);
    EXPECT_EQ(lines(form.erros), QStringList {Unauthorised + fiscal::NotRecognisedSuffix});
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da impotação.")});
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.first(), 0);
    EXPECT_EQ(form.arquivos->currentRow(), 2);

    QTest::mouseClick(form.importar, Qt::LeftButton);
    // The counters start afresh with each run: the same two documents move from imported to
    // already stored.
    EXPECT_EQ(form.tot1->value(), 0);
    EXPECT_EQ(form.tot2->value(), 2);

    rec->clear();
    // The list is put back on its first row, so that ending on row 2 shows the check itself went
    // through the files.
    form.arquivos->setCurrentRow(0);
    QTest::mouseClick(form.verificar, Qt::LeftButton);
    EXPECT_EQ(form.arquivos->currentRow(), 2);
    // The name stands alone here, without the suffix the import adds.
    EXPECT_EQ(lines(form.erros), QStringList {Unauthorised});
    EXPECT_EQ(form.tot2->value(), 2);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da Consulta.")});
    EXPECT_FALSE(c().inTransaction());
}

// The window closed while the run goes on: the run still reads and stores every file (its reader
// ends with it), the counters end exact, and nothing is left open.
TEST_F(FiscalFormTest, NFeImportFormClosedDuringTheRun)
{
    put(QStringLiteral("NFe") + TwelveItemsNFeKey + QStringLiteral("-procNFe.xml"), fiscalFixture(TwelveItemsNFe));
    put(QStringLiteral("CTe") + SimplesCteKey + QStringLiteral(".xml"), fiscalFixture(SimplesCte));
    put(Unauthorised, fiscalFixture(QStringLiteral("NFe400_WithoutProtocol.xml")));
    TT_xml_NFe form;
    form.show();
    chooseFolder(form);
    bool closed = false;
    int closedAt = -1;
    QObject::connect(form.arquivos, &fiscal::XmlFileList::currentRowChanged, &form, [&](int row) {
        // Closes the window from inside the run, at the first file selected. The flag makes it
        // happen once, and the test on row leaves out -1, which Qt uses for no current row.
        if (!closed && row >= 0) {
            closed = form.close();
            closedAt = row;
        }
    });
    // The form must be visible beforehand, or finding it hidden after the run would prove nothing.
    ASSERT_TRUE(form.isVisible());
    QTest::mouseClick(form.importar, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_EQ(closedAt, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.tot1->value(), 2);
    EXPECT_EQ(form.tot3->value(), 0);
    EXPECT_EQ(lines(form.erros), QStringList {Unauthorised + fiscal::NotRecognisedSuffix});
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da impotação.")});
    EXPECT_FALSE(c().inTransaction());
    // The table agrees with the counter: both documents were stored although the window had gone.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBNF")).toInt(), 2);
}

// Files the reader refuses for their size or depth are listed on the form with the reason.
TEST_F(FiscalFormTest, NFeImportFormListsWhyAFileWasRefused)
{
    // 1000 levels are well over the limit of 256 that the message names.
    put(QStringLiteral("fundo.xml"), deeplyNestedNFe(1000));
    // A well-formed document padded with 21 MB of spaces, so its size is the one reason to refuse
    // it against the limit of 20 MB.
    put(QStringLiteral("grande.xml"), QByteArray("<a>") + QByteArray(21 * 1024 * 1024, ' ') + QByteArray("</a>"));
    TT_xml_NFe form;
    chooseFolder(form);
    QTest::mouseClick(form.importar, Qt::LeftButton);
    EXPECT_EQ(form.tot1->value(), 0);
    EXPECT_EQ(lines(form.erros),
              (QStringList {QStringLiteral("fundo.xml <arquivo recusado: elementos aninhados em mais de 256 níveis>"),
                            QStringLiteral("grande.xml <arquivo recusado: maior que 20 MB>")}));
}

// Sale and cancellation through the form, the problem list copied, and the check.
TEST_F(FiscalFormTest, BPeImportForm)
{
    // The sale's bytes are kept because they are written again below under other names. The
    // numbers at the start of the file names put the sale ahead of its cancellation in name order.
    const QByteArray sale = fiscalFixture(QStringLiteral("BPe_Sale_KeyOfAnotherBranchThanTheEmitter.xml"));
    put(QStringLiteral("1_venda.xml"), sale);
    put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(QStringLiteral("BPe_Cancellation_110111.xml")));
    put(QStringLiteral("3_outro.xml"), "<nada/>");
    TT_i_importaXML form;
    chooseFolder(form);

    QTest::mouseClick(form.importar, Qt::LeftButton);
    // One sale and one cancellation are imported; the third file has no known content and goes to
    // the problem list.
    EXPECT_EQ(form.tot1->value(), 1);
    EXPECT_EQ(form.tot2->value(), 1);
    EXPECT_EQ(form.tot3->value(), 0);
    EXPECT_EQ(form.tot4->value(), 0);
    EXPECT_EQ(form.tot5->value(), 0);
    EXPECT_EQ(lines(form.erros), QStringList {QStringLiteral("3_outro.xml") + fiscal::NotRecognisedSuffix});
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da impotação.")});
    form.C1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), form.erros->toPlainText());

    form.somente->setChecked(true);
    QTest::mouseClick(form.importar, Qt::LeftButton);
    // The sale was stored by the first run, so it now counts as already there. The table keeps its
    // two rows, one for the sale and one for the cancellation.
    EXPECT_EQ(form.tot4->value(), 1);
    EXPECT_EQ(form.tot1->value(), 0);
    EXPECT_EQ(rowCount(c(), QStringLiteral("BIL_RJWS")), 2);

    // Names of the ticketing export: the key at characters 16 to 59.
    const QString stored = QStringLiteral("BPe-2025-09-12_") + SaleKey + QStringLiteral(".xml");
    const QString notStored = QStringLiteral("BPe-2025-09-12_35250952117393000111630010000047121161803399.xml");
    // Both files hold the same stored sale, so only the key in the name can tell them apart: the
    // check must report one and not the other.
    put(stored, sale);
    put(notStored, sale);
    // The new files have to be listed before the check can go through them.
    form.diretorChange();
    QTest::mouseClick(form.Incluir, Qt::LeftButton);
    EXPECT_TRUE(lines(form.erros).contains(notStored));
    EXPECT_FALSE(lines(form.erros).contains(stored));
}

// The run imports the files the form listed when it started: a cancellation put in the folder while
// the run goes on, and listed then, waits for the next run.
TEST_F(FiscalFormTest, BPeImportFormImportsTheListedFiles)
{
    put(QStringLiteral("1_venda.xml"), fiscalFixture(QStringLiteral("BPe_Sale_KeyOfAnotherBranchThanTheEmitter.xml")));
    TT_i_importaXML form;
    chooseFolder(form);
    bool added = false;
    QObject::connect(form.arquivos, &fiscal::XmlFileList::currentRowChanged, &form, [&](int row) {
        // Listing the folder again can select row 0 once more, so the flag keeps the handler from
        // running inside itself.
        if (!added && row == 0) {
            added = true;
            put(QStringLiteral("2_cancelamento.xml"), fiscalFixture(QStringLiteral("BPe_Cancellation_110111.xml")));
            form.diretorChange();
        }
    });
    QTest::mouseClick(form.importar, Qt::LeftButton);
    ASSERT_TRUE(added);
    // The form shows both files by now, yet the counters and the table below still speak of the
    // sale alone, because the run kept to its starting list.
    EXPECT_EQ(form.arquivos->count(), 2);
    EXPECT_EQ(form.tot1->value(), 1);
    EXPECT_EQ(form.tot2->value(), 0);
    EXPECT_EQ(form.tot3->value(), 0);
    EXPECT_EQ(rowCount(c(), QStringLiteral("BIL_RJWS")), 1);

    QTest::mouseClick(form.importar, Qt::LeftButton);
    EXPECT_EQ(form.arquivos->count(), 2);
    // The second run finds the sale stored and takes the cancellation as new, which brings the
    // table to two rows.
    EXPECT_EQ(form.tot4->value(), 1);
    EXPECT_EQ(form.tot2->value(), 1);
    EXPECT_EQ(rowCount(c(), QStringLiteral("BIL_RJWS")), 2);
    EXPECT_TRUE(lines(form.erros).isEmpty());
}

// The list by emission dates and the four tabs, with rows that grow and are cleared.
TEST_F(FiscalFormTest, ImportedDocumentsQuery)
{
    // These names carry no key, so the keys found in the list below come from the documents
    // themselves.
    put(QStringLiteral("a.xml"), fiscalFixture(TwelveItemsNFe));
    put(QStringLiteral("b.xml"), fiscalFixture(SimplesCte));
    // Imports without the form, since this test is about the query; it stops here unless both
    // documents are stored.
    ASSERT_EQ(fiscal::ImportNFeFolder(
                  c(), QStringLiteral("001"), fiscal::CompanyCnpjRoots(c(), QStringLiteral("001")), folder.path())
                  .imported,
              2);
    TT_con_NFe form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto type = [](QWidget* field, const QString& text, QWidget* next) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
        next->setFocus(Qt::TabFocusReason);
    };

    // One date empty: an empty list.
    type(form.dat1, QStringLiteral("01012010"), form.dat2);
    // An empty text types nothing, and leaving the field runs the query with one date missing.
    type(form.dat2, QString(), form.DBGrid1);
    EXPECT_EQ(form.DBGrid1->rowCount(), 0);

    type(form.dat2, QStringLiteral("31122025"), form.DBGrid1);
    // The rows follow the emission dates: the CT-e of 07/02/2024 comes before the NF-e of
    // 18/06/2024, although its file name sorts second.
    ASSERT_EQ(form.DBGrid1->rowCount(), 2);
    EXPECT_EQ(form.DBGrid1->item(0, 0)->text(), QStringLiteral("07/02/2024"));
    EXPECT_EQ(form.DBGrid1->item(0, 2)->text(), QStringLiteral("CTe"));
    EXPECT_EQ(form.DBGrid1->item(1, 1)->text(), TwelveItemsNFeKey);
    EXPECT_EQ(form.DBGrid1->item(1, 4)->text(), QStringLiteral("5,674.95"));

    form.DBGrid1->setCurrentCell(1, 0);
    // Changing the current cell from code is not a click, so the handler that fills the tabs is
    // called directly.
    form.DBGrid1CellClick();
    EXPECT_EQ(form.detalhes->cell(0, 0), QStringLiteral("Chave:  "));
    // The grids in the tabs take the column first and then the row, the reverse of item(row,
    // column) in the list above: cell(1, 0) is the second column of the first row.
    EXPECT_EQ(form.detalhes->cell(1, 0), TwelveItemsNFeKey);
    EXPECT_EQ(form.detalhes->cell(3, 0), QStringLiteral("18/06/2024"));
    EXPECT_EQ(form.detalhes->cell(1, 7), QStringLiteral("8307"));
    EXPECT_EQ(form.totais->cell(0, 5), QStringLiteral("TOTAL NF:  "));
    EXPECT_EQ(form.totais->cell(1, 5), QStringLiteral("5,674.95"));
    EXPECT_EQ(form.totais->cell(1, 3), QStringLiteral("37.45"));
    // Item n stands in row n, below row 0, so twelve items reach row 12 and row 13 stays blank.
    // That makes 14 rows, more than the 12 the grid goes back to for a document without products.
    EXPECT_EQ(form.produtos->rowCount(), 14);
    EXPECT_EQ(form.produtos->cell(0, 12), QStringLiteral("12"));
    EXPECT_EQ(form.produtos->cell(0, 13), QString());
    EXPECT_EQ(form.icms->rowCount(), 14);
    EXPECT_EQ(form.icms->cell(0, 1), QStringLiteral("1"));

    // The CT-e after it: no products, one ICMS line, nothing left of the NF-e.
    form.DBGrid1->setCurrentCell(0, 0);
    form.DBGrid1CellClick();
    EXPECT_EQ(form.produtos->rowCount(), 12);
    // Row 0 is left out because items start at row 1. The other rows held the NF-e's items a
    // moment ago and must now be blank.
    for (int r = 1; r < form.produtos->rowCount(); ++r)
        EXPECT_EQ(form.produtos->cell(0, r), QString()) << r;
    EXPECT_EQ(form.icms->cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(form.icms->cell(3, 1), QStringLiteral("4,000.00"));
    for (int r = 2; r < form.icms->rowCount(); ++r)
        EXPECT_EQ(form.icms->cell(0, r), QString()) << r;
    // This cell showed 37.45 for the NF-e, so the zero shows the totals are filled in anew for
    // each document.
    EXPECT_EQ(form.totais->cell(1, 3), QStringLiteral("0.00"));
    EXPECT_EQ(form.detalhes->cell(1, 1), QStringLiteral("CTe"));
    EXPECT_EQ(form.detalhes->cell(3, 1), QStringLiteral("5353"));
}

// Every status ticked; preview and print wait for both dates.
TEST_F(FiscalFormTest, SefazDialogNeedsBothDates)
{
    Tctb_pos_SEFAZ form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // The dates take effect when the focus leaves their fields, and focus changes need an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (QCheckBox* box : form.i_sit)
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(form.visualizar->isEnabled());
    form.i_dat1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.i_dat1, QStringLiteral("01012024"));
    form.i_dat2->setFocus(Qt::TabFocusReason);
    // The first date is entered and left, but one date alone must not enable the buttons.
    EXPECT_FALSE(form.visualizar->isEnabled());
    QTest::keyClicks(form.i_dat2, QStringLiteral("31012024"));
    // Moving on to a check box ends the entry of the second date; only then are the buttons
    // expected to be enabled.
    form.i_sit[0]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form.visualizar->isEnabled());
    EXPECT_TRUE(form.imprimir->isEnabled());
    form.i_dat1->setFocus(Qt::TabFocusReason);
    // The buttons follow the dates both ways: emptying one and leaving its field disables them
    // again.
    form.i_dat1->clear();
    form.i_dat2->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(form.imprimir->isEnabled());
}
