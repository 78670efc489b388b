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
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Big = QStringLiteral("nfe/nfe400_proc_41itens_icms00-20-40-70_ipi.xml");
const QString BigKey = QStringLiteral("35180834128745000152550010000476861118934859");
const QString Cte = QStringLiteral("cte/cte300_toma0_simples_icmssn.xml");
const QString CteKey = QStringLiteral("51160624686092000173570010000000031000000020");

// The logged-in company 001 with branches that issue the samples used here.
class FiscalFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (refDataFolder().isEmpty())
            GTEST_SKIP() << "reference data folder shared/refdata not found";
        insertBranch(
            c(),
            {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("F2"), QStringLiteral("34.128.745/0001-52")});
        insertBranch(
            c(),
            {QStringLiteral("001"), QStringLiteral("003"), QStringLiteral("F3"), QStringLiteral("24.686.092/0001-73")});
        insertBranch(
            c(),
            {QStringLiteral("001"), QStringLiteral("004"), QStringLiteral("F4"), QStringLiteral("12.345.678/0001-95")});
        fiscal::registerFiscalForms();
    }
    void TearDown() override { frame::setModalRunnerForTests({}); }

    Connection& c() { return session.connection(); }
    void put(const QString& name, const QByteArray& bytes) { writeFile(QDir(folder.path()).filePath(name), bytes); }
    template <typename Form> void chooseFolder(Form& form)
    {
        form.diretor->setText(folder.path());
        form.diretorChange();
    }
    static QStringList lines(const QPlainTextEdit* edit)
    {
        return edit->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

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
    put(QStringLiteral("NFe") + BigKey + QStringLiteral("-procNFe.xml"), xmlSample(Big));
    put(QStringLiteral("CTe") + CteKey + QStringLiteral(".xml"), withCteProtocol(xmlSample(Cte)));
    put(QStringLiteral("NFe35200159594315000157550010000000012062777161.xml"),
        xmlSample(QStringLiteral("nfe/nfe400_simples_csosn101_ipi_semprot.xml")));
    TT_xml_NFe form;
    chooseFolder(form);
    ASSERT_EQ(form.arquivos->count(), 3);

    QTest::mouseClick(form.importar, Qt::LeftButton);
    EXPECT_EQ(form.tot1->value(), 2);
    EXPECT_EQ(form.tot2->value(), 0);
    EXPECT_EQ(form.tot3->value(), 0);
    EXPECT_EQ(lines(form.erros),
              QStringList {QStringLiteral("NFe35200159594315000157550010000000012062777161.xml") +
                           fiscal::NotRecognisedSuffix});
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da impotação.")});

    QTest::mouseClick(form.importar, Qt::LeftButton);
    EXPECT_EQ(form.tot1->value(), 0);
    EXPECT_EQ(form.tot2->value(), 2);

    rec->clear();
    QTest::mouseClick(form.verificar, Qt::LeftButton);
    EXPECT_EQ(lines(form.erros), QStringList {QStringLiteral("NFe35200159594315000157550010000000012062777161.xml")});
    EXPECT_EQ(form.tot2->value(), 2);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim da Consulta.")});
    EXPECT_FALSE(c().inTransaction());
}

// Sale and cancellation through the form, the problem list copied, and the check.
TEST_F(FiscalFormTest, BPeImportForm)
{
    QByteArray sale = xmlSample(QStringLiteral("bpe/bpe100_proc_autorizado.xml"));
    const QByteArray key = "35260712345678000123630010000000011000000010";
    sale.replace("35260712345678000195630010000000011234567890", key);
    sale = replacedOnce(sale, "/bpe/qrcode<", "/bpe/qrcode?chBPe=" + key + "&amp;tpAmb=2<");
    put(QStringLiteral("1_venda.xml"), sale);
    put(QStringLiteral("2_cancelamento.xml"),
        xmlSample(QStringLiteral("bpe/bpe100_procEvento_cancelamento_110111.xml")));
    put(QStringLiteral("3_outro.xml"), "<nada/>");
    TT_i_importaXML form;
    chooseFolder(form);

    QTest::mouseClick(form.importar, Qt::LeftButton);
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
    EXPECT_EQ(form.tot4->value(), 1);
    EXPECT_EQ(form.tot1->value(), 0);
    EXPECT_EQ(rowCount(c(), QStringLiteral("BIL_RJWS")), 2);

    // Names of the ticketing export: the key at characters 16 to 59.
    put(QStringLiteral("BPe-2026-07-06_") + QString::fromLatin1(key) + QStringLiteral(".xml"), sale);
    put(QStringLiteral("BPe-2026-07-06_35260712345678000195630010000000011234567890.xml"), sale);
    form.diretorChange();
    QTest::mouseClick(form.Incluir, Qt::LeftButton);
    EXPECT_TRUE(
        lines(form.erros).contains(QStringLiteral("BPe-2026-07-06_35260712345678000195630010000000011234567890.xml")));
    EXPECT_FALSE(lines(form.erros)
                     .contains(QStringLiteral("BPe-2026-07-06_") + QString::fromLatin1(key) + QStringLiteral(".xml")));
}

// The list by emission dates and the four tabs, with rows that grow and are cleared.
TEST_F(FiscalFormTest, ImportedDocumentsQuery)
{
    put(QStringLiteral("a.xml"), xmlSample(Big));
    put(QStringLiteral("b.xml"), withCteProtocol(xmlSample(Cte)));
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
    type(form.dat2, QString(), form.DBGrid1);
    EXPECT_EQ(form.DBGrid1->rowCount(), 0);

    type(form.dat2, QStringLiteral("31122020"), form.DBGrid1);
    ASSERT_EQ(form.DBGrid1->rowCount(), 2);
    EXPECT_EQ(form.DBGrid1->item(0, 0)->text(), QStringLiteral("07/06/2016"));
    EXPECT_EQ(form.DBGrid1->item(0, 2)->text(), QStringLiteral("CTe"));
    EXPECT_EQ(form.DBGrid1->item(1, 1)->text(), BigKey);
    EXPECT_EQ(form.DBGrid1->item(1, 4)->text(), QStringLiteral("3,251.92"));

    form.DBGrid1->setCurrentCell(1, 0);
    form.DBGrid1CellClick();
    EXPECT_EQ(form.detalhes->cell(0, 0), QStringLiteral("Chave:  "));
    EXPECT_EQ(form.detalhes->cell(1, 0), BigKey);
    EXPECT_EQ(form.detalhes->cell(3, 0), QStringLiteral("17/08/2018"));
    EXPECT_EQ(form.detalhes->cell(1, 7), QStringLiteral("47686"));
    EXPECT_EQ(form.totais->cell(0, 5), QStringLiteral("TOTAL NF:  "));
    EXPECT_EQ(form.totais->cell(1, 5), QStringLiteral("3,251.92"));
    EXPECT_EQ(form.totais->cell(1, 3), QStringLiteral("126.89"));
    EXPECT_EQ(form.produtos->rowCount(), 43);
    EXPECT_EQ(form.produtos->cell(0, 41), QStringLiteral("41"));
    EXPECT_EQ(form.produtos->cell(0, 42), QString());
    EXPECT_EQ(form.icms->rowCount(), 43);
    EXPECT_EQ(form.icms->cell(0, 1), QStringLiteral("1"));

    // The CT-e after it: no products, one ICMS line, nothing left of the NF-e.
    form.DBGrid1->setCurrentCell(0, 0);
    form.DBGrid1CellClick();
    EXPECT_EQ(form.produtos->rowCount(), 12);
    for (int r = 1; r < form.produtos->rowCount(); ++r)
        EXPECT_EQ(form.produtos->cell(0, r), QString()) << r;
    EXPECT_EQ(form.icms->cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(form.icms->cell(3, 1), QStringLiteral("4,000.00"));
    for (int r = 2; r < form.icms->rowCount(); ++r)
        EXPECT_EQ(form.icms->cell(0, r), QString()) << r;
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (QCheckBox* box : form.i_sit)
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(form.visualizar->isEnabled());
    form.i_dat1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.i_dat1, QStringLiteral("01012024"));
    form.i_dat2->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(form.visualizar->isEnabled());
    QTest::keyClicks(form.i_dat2, QStringLiteral("31012024"));
    form.i_sit[0]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form.visualizar->isEnabled());
    EXPECT_TRUE(form.imprimir->isEnabled());
    form.i_dat1->setFocus(Qt::TabFocusReason);
    form.i_dat1->clear();
    form.i_dat2->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(form.imprimir->isEnabled());
}
