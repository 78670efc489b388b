/*
 * These tests drive the contributions form with real key presses, focus changes and clicks, then
 * compare its grids, totals, identity and written file with the fixture's expected values. Each
 * test starts from its own database and logged-in session, with output going to a temporary
 * directory and dialog messages going to a recorder. Rows are put in the database before the form
 * is shown or processed, because showing it loads the company's details and processing reads the
 * books. After a run the grids are read back as text and the file is compared byte for byte with a
 * golden one. Several tests run the same form twice, since grids and fields outlive a run and must
 * not keep old content.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_sped2.h"

#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "ContribFixture.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace statutory;
using namespace testsupport;

namespace {

const QString SameMonth = QStringLiteral("Período deverá estar dentro do mesmo mês");
// A successful run is expected to record this text and nothing else, so an extra warning fails a
// test as surely as a wrong message does. The comparison is exact, down to the carriage return and
// line feed.
const QString Finished = QStringLiteral("Fim do Processo.\r\nArquivo SPED_CONTRIBUICOES.TXT gerado com Sucesso!");
// The directory macro must expand to a string literal, because it is joined to the file name by
// literal concatenation at compile time.
const QString Golden = QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_CONTRIB_0324.TXT");
// Expected in the problems box when the cross-record cases are loaded and March is processed. The
// June run over the same data expects no such line.
const QString ReplacedMaterial =
    QStringLiteral("Registro 0200, campo 3: caractere \"≤\" gravado como \"?\" em \"ARRUELA ≤ 10MM\"");

class ContribForm : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test, after the members below are constructed, so the
    // connection is already usable. The company is selected last, once its books and stock exist.
    void SetUp() override
    {
        buildContribBooks(c());
        buildContribStock(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Built from the temporary directory and the default file name, not from the form's fields. It
    // therefore still points at the earlier file after a test redirects the form to another
    // directory.
    QString written() const { return QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIBUICOES.TXT")); }

    // Returns the form already exposed, active and pointed at the temporary directory. Rows that
    // the form loads when shown must be in the database before this call.
    testsupport::ShownForm<TT_sped2> openForm()
    {
        testsupport::ShownForm<TT_sped2> form(new TT_sped2);
        show(*form);
        return form;
    }

    // Waits for exposure and then for activation, because key presses and focus changes reach a
    // widget properly only in an active window. The directory is set last, so it replaces whatever
    // the field holds once the form is shown. Menu tests call this from the modal runner, and one
    // test calls it again on a hidden form.
    void show(TT_sped2& form)
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.frame->diretor->setText(out.path());
    }

    // Types into a date edit and leaves it, which fires its exit.
    static void typeDate(TDataEdit* edit, const QString& text, QWidget* next)
    {
        // The slashes are dropped and only digits are typed, so "01/03/2024" becomes the keys
        // 01032024. An empty text types nothing and leaves the date cleared. The text is copied
        // first because remove() changes the string in place.
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, QString(text).remove(QLatin1Char('/')));
        next->setFocus();
        // Lets events queued by the focus change run before the caller looks at the result.
        QCoreApplication::processEvents();
    }

    // Each date is left for another field, so both exits fire. When the second one fires, both
    // dates are in place, and that is the moment at which the button's state can be settled for
    // the whole period.
    static void typePeriod(TT_sped2& form, const QString& start, const QString& end)
    {
        typeDate(form.frame->com1, start, form.frame->com2);
        typeDate(form.frame->com2, end, form.reg1);
    }

    // A click on a disabled button does nothing, hence the check before it. A failed ASSERT
    // returns from this helper only, so the calling test carries on and its later expectations
    // fail too.
    static void processMarch(TT_sped2& form)
    {
        typePeriod(form, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        ASSERT_TRUE(form.frame->Processar->isEnabled());
        QTest::mouseClick(form.frame->Processar, Qt::LeftButton);
    }

    // Invoices 900001 on of supplier A-0009, entered on 25/03/2024 (after the fixture's), 1.00 each.
    void insertSupplierInvoices(int count)
    {
        // The number is a 9 followed by the counter padded to five digits: 1 gives 900001 and 11
        // gives 900011. The temporary byte array behind constData() lives until the end of the
        // full call, which is long enough for the insert.
        for (int i = 1; i <= count; ++i)
            insertContribInvoice(c(),
                                 "001",
                                 "001",
                                 "0",
                                 "A-0009",
                                 QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1().constData(),
                                 QDate(2024, 3, 25),
                                 QDate(2024, 3, 25),
                                 "4101",
                                 "1.00",
                                 "0",
                                 ContribKey1);
    }

    // The data rows of a grid, from row 1 to its last row.
    static QList<QStringList> rows(const TXStringGrid* grid)
    {
        // Row 0 is the fixed heading row and is left out, so the result has one entry fewer than
        // rowCount(). A grid that was never filled still yields its blank rows, which is why
        // expectations are padded with blanks().
        QList<QStringList> result;
        for (int row = 1; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < grid->columnCount(); ++col)
                cells.append(grid->cell(col, row));
            result.append(cells);
        }
        return result;
    }

    static QList<QStringList> blanks(int count, int columns)
    {
        return QList<QStringList>(count, QStringList(columns, QString()));
    }

    static QStringList totals(const TT_sped2& form)
    {
        // The order of the nine edits is the order of the expected list, so the two must change
        // together. Values are rendered with two decimals and no thousands separator, for example
        // 4444.00, unlike the edit's displayed text, which groups digits as in 13,350.00.
        QStringList texts;
        for (const TCurrencyEdit* e : {form.m100_rec1,
                                       form.m100_rec2,
                                       form.m100_rec3,
                                       form.m100_rec4,
                                       form.m100_rec5,
                                       form.m100_rec6,
                                       form.m100_rec7,
                                       form.m100_rec8,
                                       form.m100_rec9})
            texts.append(e->value().toText(2));
        return texts;
    }

    // The fixture's March grids as the form shows them (the NFs and F100 rows as given).
    static void expectMarch(const TT_sped2& form,
                            const QList<QStringList>& invoices = ContribExpectedInvoices(),
                            const QList<QStringList>& f100 = ContribExpectedF100())
    {
        // These are EXPECT checks, so one wrong grid does not hide the state of the others. The
        // grids are not numbered in tab order: Lanca4 holds M400 and Lanca5 holds M100.
        EXPECT_EQ(contribTable(rows(form.Lanca0)), contribTable(invoices));
        // The fixture gives this grid no March rows, so its single opening data row must stay
        // blank.
        EXPECT_EQ(contribTable(rows(form.Lanca1)), contribTable(blanks(1, 9)));
        EXPECT_EQ(contribTable(rows(form.Lanca2)), contribTable(f100));
        EXPECT_EQ(contribTable(rows(form.Lanca3)), contribTable(ContribExpectedF120()));
        EXPECT_EQ(contribTable(rows(form.Lanca4)), contribTable(ContribExpectedM400()));
        EXPECT_EQ(contribTable(rows(form.Lanca5)), contribTable(ContribExpectedM100()));
        EXPECT_EQ(totals(form), ContribExpectedTotals());
    }

    // Declaration order matters: the session is built on the database, so the database must be
    // constructed first and, as members are destroyed in reverse, go last.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

// From the menu, as the user does: the form opens modally, fills the review grids of the fixture
// and its cross-record cases, writes the golden file and lists the character it wrote as "?".
TEST_F(ContribForm, FromTheMenuTheUserFillsTheReviewGridsAndTotals)
{
    // The extra cases go in before the action is triggered, so the form's reads see them. They add
    // one invoice to the fixture's four, which gives the five rows checked below.
    buildContribCrossRecordCases(c());
    registerStatutoryForms();
    QStringList shown;
    // Stands in for the modal loop: the form is handed to this function, which acts as the user
    // and then returns. An ASSERT inside ends only the lambda, not the test.
    frame::setModalRunnerForTests([&](QWidget* widget) {
        // Recorded before anything can fail, so the comparison after the trigger proves that the
        // runner was called exactly once. Without it, a menu action that opened nothing would skip
        // every check in here and still pass.
        shown.append(widget->objectName());
        auto* form = qobject_cast<TT_sped2*>(widget);
        ASSERT_NE(form, nullptr);
        show(*form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("+"));
        EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3550308"));
        EXPECT_EQ(form->reg1->text(), QStringLiteral("35212345678"));
        EXPECT_EQ(form->reg2->text(), QStringLiteral("15/06/2010"));
        EXPECT_EQ(form->identity(),
                  (ContribIdentity {QStringLiteral("12345678000195"),
                                    QStringLiteral("SP"),
                                    QStringLiteral("110042490114"),
                                    QStringLiteral("12345678"),
                                    0}));
        // No period has been typed yet, so the button must still be disabled. processMarch relies
        // on typing to enable it.
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        processMarch(*form);
        expectMarch(*form, ContribExpectedInvoicesWithCrossRecordCases(), ContribExpectedF100WithCrossRecordCases());
        // Checks the displayed text, with its thousands separator, where totals() checks the plain
        // value.
        EXPECT_EQ(form->m100_rec1->text(), QStringLiteral("13,350.00"));
        // The last read that moves the bar is M400's three accounts.
        EXPECT_EQ(form->frame->status->maximum(), 3);
        EXPECT_EQ(form->frame->status->value(), 3);
        EXPECT_EQ(form->grids.invoiceRows, 5);
        EXPECT_EQ(rec->texts(), QStringList {Finished});
        EXPECT_TRUE(form->frame->guia->text().isEmpty());
        EXPECT_FALSE(form->frame->erros->isHidden());
        EXPECT_EQ(form->frame->erros->toPlainText(), ReplacedMaterial);
        const QByteArray golden = fileBytes(Golden);
        // An empty golden would match an empty output, so it is ruled out before the comparison.
        ASSERT_FALSE(golden.isEmpty());
        EXPECT_EQ(fileBytes(written()), golden);
        QTest::mouseClick(form->cancelar, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    });
    // Menu availability is worked out again after the forms are registered. Triggering a disabled
    // action does nothing in Qt, so the form would never open.
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("SPEDPisCofins1"));
    ASSERT_NE(action, nullptr);
    // The ampersand only marks the keyboard mnemonic and is stripped, so the test does not depend
    // on which letter carries it.
    EXPECT_EQ(action->text().remove(QLatin1Char('&')), QStringLiteral("SPED Contribuições - EFD"));
    action->trigger();
    // The runner holds references to this test's locals, so it must be removed before they go out
    // of scope. The form registration is undone as well, leaving neither behind for later tests.
    frame::setModalRunnerForTests({});
    frame::unregisterForm(QStringLiteral("TT_sped2"));
    EXPECT_EQ(shown, QStringList {QStringLiteral("TT_sped2")});
}

// From the menu, the three complete files of the fixture and its cross-record cases: March under the
// company's profit regime 0 and 1, and June, with nothing to declare; each run lists what it wrote
// as "?".
TEST_F(ContribForm, FromTheMenuTheUserWritesTheGoldenFiles)
{
    // One run of the form: the golden file to match, the profit regime stored for the company, the
    // period typed and the text expected in the problems box, empty when nothing was replaced.
    struct Case
    {
        const char* golden;
        int regime;
        const char* start;
        const char* end;
        QString problems;
    } cases[] = {{"SPED_CONTRIB_0324.TXT", 0, "01/03/2024", "31/03/2024", ReplacedMaterial},
                 {"SPED_CONTRIB_0324_R1.TXT", 1, "01/03/2024", "31/03/2024", ReplacedMaterial},
                 {"SPED_CONTRIB_0624.TXT", 0, "01/06/2024", "30/06/2024", {}}};
    buildContribCrossRecordCases(c());
    registerStatutoryForms();
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("SPEDPisCofins1"));
    ASSERT_NE(action, nullptr);
    for (const Case& k : cases) {
        // The regime is changed before the form opens, because the form takes its identity from
        // the company's row when it is shown. Changing it later would leave the old regime in the
        // file.
        c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_LUCRO=? WHERE E_CO='001'"), {k.regime});
        // The recorder collects messages across runs, so it is emptied for each case. Otherwise
        // the second run would show the finishing message twice.
        rec->clear();
        frame::setModalRunnerForTests([&](QWidget* widget) {
            auto* form = qobject_cast<TT_sped2*>(widget);
            ASSERT_NE(form, nullptr);
            show(*form);
            EXPECT_EQ(form->identity().ContribProfitRegime, k.regime);
            typePeriod(*form, QString::fromLatin1(k.start), QString::fromLatin1(k.end));
            ASSERT_TRUE(form->frame->Processar->isEnabled());
            QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
            EXPECT_EQ(rec->texts(), QStringList {Finished}) << k.golden;
            const QByteArray golden =
                fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QString::fromLatin1(k.golden));
            ASSERT_FALSE(golden.isEmpty()) << k.golden;
            // All the cases write to the same path, so each run must replace the file of the one
            // before. A leftover March file would fail the June comparison.
            EXPECT_EQ(fileBytes(written()), golden) << k.golden;
            EXPECT_EQ(form->frame->erros->toPlainText(), k.problems) << k.golden;
            // The problems box must be hidden exactly when there is nothing to list, as in the
            // June case.
            EXPECT_EQ(form->frame->erros->isHidden(), k.problems.isEmpty()) << k.golden;
            QTest::mouseClick(form->cancelar, Qt::LeftButton);
        });
        action->trigger();
        frame::setModalRunnerForTests({});
    }
    frame::unregisterForm(QStringLiteral("TT_sped2"));
}

// Pins the state before any period is typed: list texts and their order, default choices, tab
// order, grid sizes, masks and enabled states. Order matters where a choice is held as an index.
TEST_F(ContribForm, ControlsAsTheFormOpens)
{
    auto form = openForm();
    auto items = [](const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    };
    EXPECT_EQ(items(form->lay),
              (QStringList {QStringLiteral("1.00 ADE Cofis nº 31/2010 - Período Inicial: 01/04/2011"),
                            QStringLiteral("1.01 ADE Cofis nº 37/2010 - Período Inicial: 01/04/2011"),
                            QStringLiteral("2.01A ADE Cofis nº 20/2012 - Período Inicial: 01/04/2011"),
                            QStringLiteral("3.0.0 ADE Cofis nº 20/2012 - Período Inicial: 01/07/2012"),
                            QStringLiteral("3.1.0 ADE Cofis nº 82/2018 - Período Inicial: 01/01/2019"),
                            QStringLiteral("3.2.0 Período Inicial: 01/01/2020")}));
    // Index 5 is the last of the six layouts, 3.2.0. Inserting a layout earlier in the list shifts
    // this default.
    EXPECT_EQ(form->lay->currentIndex(), 5);
    EXPECT_EQ(items(form->tip), (QStringList {QStringLiteral("0 - Original"), QStringLiteral("1 - Retificadora")}));
    EXPECT_EQ(form->tip->currentIndex(), 0);
    // Index and code agree only up to 4: the last entry is at index 5 but carries code 9. Code
    // that needs the code must not take the index for it.
    EXPECT_EQ(items(form->ati),
              (QStringList {QStringLiteral("0 - Industrial ou equiparado a industrial"),
                            QStringLiteral("1 - Prestador de serviços"),
                            QStringLiteral("2 - Atividade de comércio"),
                            QStringLiteral("3 - Atividade financeira"),
                            QStringLiteral("4 - Atividade imobiliária"),
                            QStringLiteral("9 - Outros")}));
    EXPECT_EQ(form->ati->currentIndex(), 1);
    EXPECT_EQ(items(form->r110_02),
              (QStringList {QStringLiteral("1 - Escrituração de operações com incidência exclusivamente no regime "
                                           "não-cumulativo"),
                            QStringLiteral("2 - Escrituração de operações com incidência exclusivamente no regime "
                                           "cumulativo"),
                            QStringLiteral("3 - Escrituração de operações com incidência exclusivamente nos regimes "
                                           "não-cumulativo e cumulativo")}));
    EXPECT_EQ(items(form->r110_03),
              (QStringList {QStringLiteral("1 - Método de apropriação direta"),
                            QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)")}));
    EXPECT_EQ(items(form->r110_04),
              (QStringList {QStringLiteral("1 - Apuração da Contribuição Exclusivamente a Alíquiota Básica"),
                            QStringLiteral("2 - Apuração da Contribuição a Alíquotas Específicas")}));
    for (const QComboBox* box : {form->r110_02, form->r110_03, form->r110_04})
        EXPECT_EQ(box->currentIndex(), 0);

    QStringList tabs;
    for (int i = 0; i < form->paginas->count(); ++i)
        tabs.append(form->paginas->tabText(i));
    EXPECT_EQ(tabs,
              (QStringList {QStringLiteral("Informações Gerais"),
                            QStringLiteral("A100"),
                            QStringLiteral("F100"),
                            QStringLiteral("F120"),
                            QStringLiteral("M100"),
                            QStringLiteral("M400"),
                            QStringLiteral("NFs")}));
    // The grid numbers do not follow the tabs: Lanca0 is on the last tab and Lanca4 on the sixth,
    // so pages have to be found by widget or by position, not by the number in the name.
    EXPECT_EQ(form->paginas->widget(6), form->Lanca0);
    EXPECT_EQ(form->paginas->widget(1), form->Lanca1);
    EXPECT_EQ(form->paginas->widget(5), form->Lanca4);
    // Row counts include the fixed heading row, so a count of 2 means one blank data row. Lanca5
    // opens with two data rows.
    const struct
    {
        const TXStringGrid* grid;
        int columns;
        int rows;
    } grids[] = {{form->Lanca0, 12, 2},
                 {form->Lanca1, 9, 2},
                 {form->Lanca2, 16, 2},
                 {form->Lanca3, 16, 2},
                 {form->Lanca4, 3, 2},
                 {form->Lanca5, 9, 3}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        EXPECT_EQ(g.grid->columnCount(), g.columns);
        EXPECT_EQ(g.grid->rowCount(), g.rows);
        EXPECT_EQ(g.grid->fixedRows(), 1);
        EXPECT_EQ(g.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(g.grid->editing());
        for (int col = 0; col < g.columns; ++col)
            EXPECT_TRUE(g.grid->cell(col, 0).isEmpty());
    }
    // The part after the semicolon is the format for negative amounts, which appear in
    // parentheses: -1234.5 shows as (1,234.50).
    for (const TCurrencyEdit* e : {form->m100_rec1, form->m100_rec5, form->m100_rec9})
        EXPECT_EQ(e->displayFormat(), QStringLiteral(",0.00;(,0.00)"));
    // Disabling a group box disables its children in Qt, so the first and third totals are locked
    // through their parent. The fourth lies outside the group and is not affected by it.
    EXPECT_FALSE(form->receitas->isEnabled());
    EXPECT_EQ(form->m100_rec1->parentWidget(), form->receitas);
    EXPECT_EQ(form->m100_rec3->parentWidget(), form->receitas);
    EXPECT_NE(form->m100_rec4->parentWidget(), form->receitas);
    EXPECT_FALSE(form->ant0->isVisible());
    EXPECT_FALSE(form->ant1->isVisible());
    EXPECT_EQ(form->ant0->text(), QStringLiteral("Nº do Recibo anterior:"));
    EXPECT_EQ(form->ant1->editMask(), QStringLiteral("9999999999;1; "));
    EXPECT_EQ(form->frame->arquivo->text(), QStringLiteral("SPED_CONTRIBUICOES.TXT"));
    EXPECT_EQ(form->reg1->maxLength(), 11);
    EXPECT_EQ(form->frame->Processar->text(), QStringLiteral("&Processar"));
    EXPECT_FALSE(form->frame->Processar->isEnabled());
    EXPECT_EQ(form->cancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The default name is shown whole; what is typed makes it no longer than 20 characters.
TEST_F(ContribForm, TheFileNameTakesTwentyTypedCharacters)
{
    auto form = openForm();
    QLineEdit* arquivo = form->frame->arquivo;
    arquivo->setFocus();
    // Moves the cursor to the end without selecting, so the next key is inserted there instead of
    // replacing the text.
    arquivo->end(false);
    QTest::keyClicks(arquivo, QStringLiteral("X"));
    // The default name has 22 characters, already over the limit, so an added one is refused.
    // Deleting is still accepted even though the 21 characters left exceed 20: an edit that
    // shortens the name has to pass, or the user could not correct it.
    EXPECT_EQ(arquivo->text(), QStringLiteral("SPED_CONTRIBUICOES.TXT"));
    QTest::keyClick(arquivo, Qt::Key_Backspace);
    EXPECT_EQ(arquivo->text(), QStringLiteral("SPED_CONTRIBUICOES.TX"));
    arquivo->selectAll();
    QTest::keyClick(arquivo, Qt::Key_Delete);
    QTest::keyClicks(arquivo, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    // Of the 25 letters typed, the first 20 (A to T) are kept and the rest are refused one by one.
    EXPECT_EQ(arquivo->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QGuiApplication::clipboard()->setText(QStringLiteral("NOME_LONGO_DEMAIS_PARA_O_CAMPO.TXT"));
    arquivo->selectAll();
    QTest::keySequence(arquivo, QKeySequence::Paste);
    // The pasted name has 34 characters. It is refused as a whole, not cut to 20, and the selected
    // text it would have replaced stays.
    EXPECT_EQ(arquivo->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QGuiApplication::clipboard()->setText(QStringLiteral("CONTRIB.TXT"));
    arquivo->selectAll();
    QTest::keySequence(arquivo, QKeySequence::Paste);
    EXPECT_EQ(arquivo->text(), QStringLiteral("CONTRIB.TXT"));
}

TEST_F(ContribForm, TheReceiptIsShownForARectifyingFilingOnly)
{
    auto form = openForm();
    form->tip->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to run the form's handler.
    emit form->tip->activated(1);
    EXPECT_TRUE(form->ant0->isVisible());
    EXPECT_TRUE(form->ant1->isVisible());
    form->ant1->setFocus();
    QTest::keyClicks(form->ant1, QStringLiteral("1234567890"));
    EXPECT_EQ(form->ant1->text(), QStringLiteral("1234567890"));
    form->tip->setCurrentIndex(0);
    emit form->tip->activated(0);
    EXPECT_FALSE(form->ant0->isVisible());
    EXPECT_FALSE(form->ant1->isVisible());
    // Going back to an original filing must clear the receipt number as well as hide it, so that a
    // hidden value does not linger. The digits are read because the text of a masked edit can hold
    // blanks even when nothing is entered.
    EXPECT_TRUE(form->ant1->digits().isEmpty());
}

TEST_F(ContribForm, ProcessarIsArmedForOneMonthWithMunicipalityAndName)
{
    auto form = openForm();
    struct Case
    {
        const char* start;
        const char* end;
        const char* municipality;
        const char* name;
        bool enabled;
        bool message;
    };
    // Only two complete dates in different months bring up the message; a missing date,
    // municipality or name disables the button silently, and a name of spaces counts as missing.
    // March 2023 to March 2024 enables it because this step compares the month alone. The year is
    // examined when the button is pressed.
    const Case cases[] = {
        {"01/03/2024", "31/03/2024", "3550308", "SPED_CONTRIBUICOES.TXT", true, false},
        {"01/03/2024", "30/04/2024", "3550308", "SPED_CONTRIBUICOES.TXT", false, true},
        {"01/03/2023", "31/03/2024", "3550308", "SPED_CONTRIBUICOES.TXT", true, false},
        {"01/03/2024", "31/03/2024", "", "SPED_CONTRIBUICOES.TXT", false, false},
        {"01/03/2024", "31/03/2024", "3550308", "  ", false, false},
        {"01/03/2024", "", "3550308", "SPED_CONTRIBUICOES.TXT", false, false},
        {"", "31/03/2024", "3550308", "SPED_CONTRIBUICOES.TXT", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.start) + " " + k.end + " " + k.municipality + " " + k.name);
        form->frame->municipio->setText(QString::fromLatin1(k.municipality));
        form->frame->arquivo->setText(QString::fromLatin1(k.name));
        typePeriod(*form, QString::fromLatin1(k.start), QString::fromLatin1(k.end));
        // Typing the dates has already fired the exits and may have recorded the message. The
        // recorder is emptied and the exit called once directly, so exactly one message, or none,
        // is expected.
        rec->clear();
        form->com1Exit();
        EXPECT_EQ(form->frame->Processar->isEnabled(), k.enabled);
        EXPECT_EQ(rec->texts(), k.message ? QStringList {SameMonth} : QStringList {});
    }
    // Each of the four fields arms it when it is left.
    form->frame->municipio->setText(QStringLiteral("3550308"));
    form->frame->arquivo->setText(QStringLiteral("SPED_CONTRIBUICOES.TXT"));
    // The last case left the start date empty, so the whole period is typed again to get back to
    // an enabled button before the name is cleared.
    typePeriod(*form, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(form->frame->Processar->isEnabled());
    form->frame->arquivo->setFocus();
    form->frame->arquivo->clear();
    // Clearing the text is not what is tested: the button is judged again when focus leaves the
    // field, and the pending events are run before it is checked.
    form->reg1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->frame->Processar->isEnabled());
}

// The grids are blanked, never shortened: a grid that held 15 rows keeps them, those not refilled blank.
TEST_F(ContribForm, ARunAfterOneOfFifteenRowsKeepsFifteenRows)
{
    insertSupplierInvoices(11);
    auto form = openForm();
    processMarch(*form);
    // Eleven added invoices and the fixture's four make 15 data rows, plus the heading row. The
    // last added invoice is in row 14 and fixture invoice 000103 follows it in row 15.
    EXPECT_EQ(form->Lanca0->rowCount(), 16);
    EXPECT_EQ(form->Lanca0->cell(0, 14), QStringLiteral("900011"));
    EXPECT_EQ(form->Lanca0->cell(0, 15), QStringLiteral("000103"));

    c().exec(QStringLiteral("DELETE FROM ESTENTRA WHERE D_FOR='A-0009'"));
    c().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON IN ('3102','3103','3108','3109')"));
    // The period is not typed again: the button stays enabled after a run. With the eleven
    // invoices gone, four rows are refilled and eleven blanked. In the F100 grid one row remains
    // and the other four are blanked.
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_EQ(contribTable(rows(form->Lanca0)), contribTable(ContribExpectedInvoices() + blanks(11, 12)));
    EXPECT_EQ(contribTable(rows(form->Lanca2)),
              contribTable(QList<QStringList> {ContribExpectedF100().first()} + blanks(4, 16)));
    EXPECT_EQ(form->Lanca5->rowCount(), 3);
}

// A month of more invoices than the grid shows: the first ContribShownInvoices rows in the read's
// order, then the total row of them all; a run of fewer blanks those rows again.
TEST_F(ContribForm, AMonthOfMoreInvoicesThanShownEndsWithTheTotalRow)
{
    insertSupplierInvoices(ContribShownInvoices);
    auto form = openForm();
    processMarch(*form);
    QList<QStringList> read;
    ContribInvoiceSummary all;
    // The expected rows are read with the form's own parameters and plan, so they come in the
    // order the grid must show. The summary is fed every row, those shown as well as those beyond
    // the limit.
    ReadContribInvoices(c(), form->gridParams(), form->grids.plan, [&](const QStringList& row) {
        read.append(row);
        all.add(row);
    });
    ASSERT_EQ(read.size(), ContribShownInvoices + ContribExpectedInvoices().size());
    // The two extra rows are the heading and the total row.
    EXPECT_EQ(form->Lanca0->rowCount(), ContribShownInvoices + 2);
    EXPECT_EQ(
        contribTable(rows(form->Lanca0)),
        contribTable(read.mid(0, ContribShownInvoices) + QList<QStringList> {all.totalRow(ContribShownInvoices)}));
    // The count kept by the form is of the invoices read, not of the rows displayed, so it exceeds
    // the visible rows here.
    EXPECT_EQ(form->grids.invoiceRows, read.size());

    c().exec(QStringLiteral("DELETE FROM ESTENTRA WHERE D_FOR='A-0009'"));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_EQ(form->Lanca0->rowCount(), ContribShownInvoices + 2);
    // Checks the refilled invoices and the first row after them, which must be blank.
    EXPECT_EQ(contribTable(rows(form->Lanca0).mid(0, ContribExpectedInvoices().size() + 1)),
              contribTable(ContribExpectedInvoices() + blanks(1, 12)));
    // The former total row is the last one and must be blanked too, or an old total would remain
    // under the new month.
    EXPECT_EQ(rows(form->Lanca0).last(), QStringList(12, QString()));
}

// Switching the company and pressing Processar at once fills the new company's grids and identity.
TEST_F(ContribForm, ACompanySwitchFillsTheNewCompanysGridsAndIdentity)
{
    insertCompany(c(),
                  {QStringLiteral("002"),
                   QStringLiteral("OUTRA EMPRESA"),
                   QStringLiteral("99.888.777/0001-66"),
                   QStringLiteral("220000000")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    setContribCompany(c(),
                      QStringLiteral("002"),
                      {QStringLiteral("99.888.777/0001-66"),
                       QStringLiteral("MINAS GERAIS"),
                       QStringLiteral("220000000"),
                       QStringLiteral("987"),
                       QStringLiteral("3106200"),
                       QStringLiteral("31299999999"),
                       QStringLiteral("01/02/2003")},
                      1);
    // Selects the first company again after the second one's rows are inserted, so the form opens
    // on 001 and the switch happens inside it.
    session.switchCompany(QStringLiteral("001"));
    auto form = openForm();
    processMarch(*form);
    expectMarch(*form);

    QComboBox* companies = form->frame->todas_as_empresas;
    const int other = companies->findText(QStringLiteral("002"), Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    companies->setCurrentIndex(other);
    // As with any combo box, setting the index in code does not emit activated, so the switch is
    // triggered by hand.
    emit companies->activated(other);
    // The global qualifier is needed because the fixture has a member named session that hides the
    // function.
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3106200"));
    EXPECT_EQ(form->reg1->text(), QStringLiteral("31299999999"));
    EXPECT_EQ(form->reg2->text(), QStringLiteral("01/02/2003"));
    // The stored values are normalised: 99.888.777/0001-66 is reduced to its digits and MINAS
    // GERAIS becomes MG. The final 1 is the profit regime given to setContribCompany.
    EXPECT_EQ(form->identity(),
              (ContribIdentity {QStringLiteral("99888777000166"),
                                QStringLiteral("MG"),
                                QStringLiteral("220000000"),
                                QStringLiteral("987"),
                                1}));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    // One invoice replaces the four of the first company, so three rows are blanked. Its amounts
    // follow from 10.00: 1.65% is 0.165, shown as 0.17, and 7.60% is 0.76.
    EXPECT_EQ(contribTable(rows(form->Lanca0)),
              contribTable(QList<QStringList> {{"000205",
                                                "1401",
                                                "10.00",
                                                "A-0001",
                                                ContribKey1,
                                                "01/03/2024",
                                                "01/03/2024",
                                                "0.00",
                                                "0.17",
                                                "0.76",
                                                "1.65",
                                                "7.60"}} +
                           blanks(3, 12)));
    // On 4444.00, 1.65% is 73.326, shown as 73.33, and 7.60% is 337.744, shown as 337.74. Four
    // rows of the first company must be blank after it.
    EXPECT_EQ(contribTable(rows(form->Lanca2)),
              contribTable(QList<QStringList> {{"1",
                                                "3101",
                                                "4444.00",
                                                "01",
                                                "4444.00",
                                                "1.65",
                                                "73.33",
                                                "01",
                                                "4444.00",
                                                "7.60",
                                                "337.74",
                                                "VENDAS DE MERCADORIAS",
                                                "0",
                                                "01",
                                                "01",
                                                "N"}} +
                           blanks(4, 16)));
    // The second company has nothing for this grid, so all eight rows filled for the first one
    // must be cleared.
    EXPECT_EQ(contribTable(rows(form->Lanca3)), contribTable(blanks(8, 16)));
    EXPECT_EQ(totals(*form),
              (QStringList {"4444.00", "0.00", "4444.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

// Another form may have left a plan of its own in the session: the grids read the year's plan.
TEST_F(ContribForm, APlanLeftInTheSessionByAnotherFormIsNotRead)
{
    ::session().CurrentPlan = QStringLiteral("999");
    auto form = openForm();
    processMarch(*form);
    expectMarch(*form);
    // The plan used for reading is kept with the grids. Taking it from the session would give 999
    // here and miss the fixture's accounts.
    EXPECT_EQ(form->grids.plan, QStringLiteral("000"));
}

// A company without its CTBEMPR2 row keeps nothing of the company shown before.
TEST_F(ContribForm, ACompanyWithoutItsRowHasAnEmptyIdentity)
{
    auto form = openForm();
    EXPECT_EQ(form->reg1->text(), QStringLiteral("35212345678"));
    // The same form object is hidden and shown again, so its fields still hold the first company's
    // values when the reload finds no row. A new form would start empty and prove nothing.
    form->hide();
    c().exec(QStringLiteral("DELETE FROM CTBEMPR2 WHERE E_CO='001'"));
    show(*form);
    EXPECT_TRUE(form->frame->municipio->digits().isEmpty());
    EXPECT_TRUE(form->reg1->text().isEmpty());
    // A masked date with no digits can still contain its separators, so it is tested with
    // dateFilled and not as an empty string.
    EXPECT_FALSE(StatutoryFrame::dateFilled(form->reg2->text()));
    // With no row to read, the state falls back to RJ and the regime to 0, while the other parts
    // of the identity are empty.
    EXPECT_EQ(form->identity(), (ContribIdentity {{}, QStringLiteral("RJ"), {}, {}, 0}));
}

// The checks in order; each refusal shows its message and writes nothing.
TEST_F(ContribForm, TheChecksRefuseInOrderAndWriteNothing)
{
    auto form = openForm();
    // A null message marks a case that must succeed. The others are arranged so that the rule
    // under test is the first one broken: the first spans two months as well as two years, yet the
    // year message is the one shown.
    struct Case
    {
        const char* start;
        const char* end;
        const char* number;
        const char* date;
        const char* message;
    };
    const Case cases[] = {
        {"01/12/2023", "31/01/2024", "35212345678", "15/06/2010", "Período deve pertencer ao mesmo exercício"},
        {"02/03/2024", "31/03/2024", "35212345678", "15/06/2010", "Data Inicial deverá ser o primeiro dia do mês"},
        {"01/03/2024", "30/03/2024", "35212345678", "15/06/2010", "Data Final deverá ser o último dia do mês"},
        {"01/03/2024", "31/03/2024", "   ", "15/06/2010", "Registro na Junta Comercial não informado."},
        {"01/03/2024", "31/03/2024", "35212345678", "", "Data do registro na Junta Comercial não informada."},
        {"01/02/2023", "28/02/2023", "35212345678", "15/06/2010", nullptr},
        {"01/02/2024", "29/02/2024", "35212345678", "15/06/2010", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.start) + " " + k.end + " [" + k.number + "] [" + k.date + "]");
        // Removes any file from an earlier case, so its presence afterwards speaks for this case
        // alone.
        QFile::remove(written());
        form->frame->com1->setText(QString::fromLatin1(k.start));
        form->frame->com2->setText(QString::fromLatin1(k.end));
        form->reg1->setText(QString::fromLatin1(k.number));
        form->reg2->setText(QString::fromLatin1(k.date));
        rec->clear();
        // The fields are set in code and the handler is called directly, so neither the exits nor
        // the button's enabled state can stop a bad period before these checks.
        form->ProcessarClick();
        if (k.message) {
            EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
            EXPECT_FALSE(QFile::exists(written()));
        } else {
            EXPECT_EQ(rec->texts(), QStringList {Finished});
            EXPECT_TRUE(QFile::exists(written()));
        }
    }
}

// A file that cannot be written, or a database error, shows its message and leaves the earlier
// file as it was.
TEST_F(ContribForm, AFailedRunShowsWhyAndKeepsTheEarlierFile)
{
    auto form = openForm();
    processMarch(*form);
    ASSERT_EQ(rec->texts(), QStringList {Finished});
    const QByteArray before = fileBytes(written());
    ASSERT_FALSE(before.isEmpty());

    // Dropping a table the run reads makes it fail on the database while the form's own checks
    // still pass, since the period and registration are unchanged.
    c().exec(QStringLiteral("DROP TABLE ESTMOVIM"));
    rec->clear();
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    // The wording comes from the database error, so the test requires only a single message that
    // is not the success text.
    EXPECT_NE(rec->texts().first(), Finished);
    EXPECT_EQ(fileBytes(written()), before);
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
    // The directory must hold the earlier file and nothing else, so a failed run may not leave a
    // partial or temporary file behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList {QStringLiteral("SPED_CONTRIBUICOES.TXT")});

    // This subdirectory is never created, so the file cannot be opened there. The message must
    // name the file, and written() still refers to the earlier one in the parent directory.
    form->frame->diretor->setText(QDir(out.path()).filePath(QStringLiteral("missing")));
    rec->clear();
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().contains(QStringLiteral("SPED_CONTRIBUICOES.TXT")))
        << rec->texts().first().toStdString();
    EXPECT_EQ(fileBytes(written()), before);
}
