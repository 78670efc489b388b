#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Cad_emp.h"
#include "registers/CompanyRules.h"
#include "registers/LookupForm.h"
#include "registers/TCAD_FILIAIS.h"
#include "registers/TT_Param.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace registers;
using namespace testsupport;

namespace {

class CompanyFormsTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    Connection& c() { return session.connection(); }
    int count(const QString& sql, const QVariantList& params) { return c().scalar(sql, params).toInt(); }
    int companyRows(const QString& code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2 WHERE E_CO=?"), {code}) +
            count(QStringLiteral("SELECT COUNT(*) FROM CTBPARA2 WHERE C_COD=?"), {code}) +
            count(QStringLiteral("SELECT COUNT(*) FROM CTBFILIAL WHERE F_EMP=?"), {code}) +
            count(QStringLiteral("SELECT COUNT(*) FROM LOGOMAR WHERE L_COD=?"), {code});
    }
};

void typeCompany(TT_Emp& form, const QString& code)
{
    form.Ecodi->setText(code);
    form.EcodiExit();
    form.Edesc->setText(QStringLiteral("EMPRESA CINCO"));
    form.EdescExit();
}

} // namespace

TEST_F(CompanyFormsTest, IncluirWritesTheCompanyCancelWritesNothing)
{
    TT_Emp form;
    typeCompany(form, QStringLiteral("005"));
    EXPECT_TRUE(form.buttons().Incluir->isEnabled());
    EXPECT_FALSE(form.buttons().Alterar->isEnabled());
    EXPECT_EQ(form.Ecodi2->text(), QStringLiteral("005"));
    EXPECT_EQ(form.Edesc2->text(), QStringLiteral("EMPRESA CINCO"));
    form.Eest->setCurrentText(QStringLiteral("MATO GROSSO"));

    rec->queueAnswer(dialogs::Answer::Cancel);
    form.IncluirClick();
    EXPECT_EQ(companyRows(QStringLiteral("005")), 0);
    EXPECT_EQ(form.Edesc->text(), QStringLiteral("EMPRESA CINCO"));

    form.IncluirClick();
    EXPECT_EQ(companyRows(QStringLiteral("005")), 4);
    EXPECT_EQ(form.Ecodi->text(), QString()); // Limpar ran
    Query e = c().query(QStringLiteral("SELECT * FROM CTBEMPR2 WHERE E_CO=?"), {QStringLiteral("005")});
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.text(QStringLiteral("E_EST")), QStringLiteral("MATO GROSSO"));
    EXPECT_EQ(e.text(QStringLiteral("E_UF")), QStringLiteral("MT"));
    EXPECT_FALSE(e.isNull(QStringLiteral("E_NUMERO")));
    EXPECT_EQ(e.integer(QStringLiteral("E_NUMERO")), 0);
    for (const char* d : {"E_FUN", "E_DAT", "E_CONT_DAT1", "E_CONT_DAT2"})
        EXPECT_TRUE(e.isNull(QString::fromLatin1(d))) << d;
    EXPECT_EQ(e.integer(QStringLiteral("E_CRT")), 3);
    EXPECT_EQ(e.integer(QStringLiteral("E_LUCRO")), 0);
    EXPECT_EQ(e.text(QStringLiteral("E_PCO")), QStringLiteral("000"));
    EXPECT_EQ(e.text(QStringLiteral("E_CO2")), QStringLiteral("005"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MASK_CT_CONT2 FROM CTBPARA2 WHERE C_COD=?"), {QStringLiteral("005")})
                  .toString()
                  .trimmed(),
              QStringLiteral("9.9.99.99.9999"));
}

TEST_F(CompanyFormsTest, TheNameIsRequired)
{
    TT_Emp form;
    form.Ecodi->setText(QStringLiteral("006"));
    form.EcodiExit();
    form.PageControl1->setCurrentIndex(2);
    form.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Obrigatório o preenchimento da Razão Social")});
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(companyRows(QStringLiteral("006")), 0);
}

TEST_F(CompanyFormsTest, LoadAlterAndTheLogoRoundTrip)
{
    TT_Emp form;
    typeCompany(form, QStringLiteral("005"));
    form.Efun->setText(QStringLiteral("04/03/2020"));
    form.Enum->setText(QStringLiteral("123"));
    QTemporaryDir dir;
    QImage picture(280, 100, QImage::Format_RGB888);
    picture.fill(QColor(200, 40, 40));
    const QString path = dir.filePath(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(picture.save(path, "JPEG"));
    form.loadPictureFile(path);
    EXPECT_TRUE(form.pictureIsJpeg());
    form.fotoDblClick();
    EXPECT_EQ(form.picture().size(), QSize(140, 50));
    form.IncluirClick();

    form.Ecodi->setText(QStringLiteral("005"));
    form.EcodiExit();
    EXPECT_TRUE(form.buttons().Alterar->isEnabled());
    EXPECT_FALSE(form.buttons().Incluir->isEnabled());
    EXPECT_EQ(form.Efun->text(), QStringLiteral("04/03/2020"));
    EXPECT_EQ(form.Enum->text().trimmed(), QStringLiteral("123"));
    EXPECT_EQ(form.picture().size(), QSize(140, 50));
    QImage stored;
    EXPECT_TRUE(stored.loadFromData(*LoadCompanyLogo(c(), QStringLiteral("005")), "JPEG"));

    form.Elog->setText(QStringLiteral("AV NOVA"));
    form.AlterarClick();
    Query f = c().query(QStringLiteral("SELECT F_NOM, F_LOG, F_EST FROM CTBFILIAL WHERE F_EMP=? AND F_COD=?"),
                        {QStringLiteral("005"), QStringLiteral("000")});
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.text(0), QStringLiteral("MATRIZ"));
    EXPECT_EQ(f.text(1), QStringLiteral("AV NOVA"));
    EXPECT_EQ(f.text(2), QStringLiteral("RJ"));
}

TEST_F(CompanyFormsTest, DeletingACompanyWithWhatRemainsIsRefused)
{
    insertCompany(c(), {QStringLiteral("007"), QStringLiteral("SETE")});
    insertBranch(c(), {QStringLiteral("007"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c(), {QStringLiteral("007"), QStringLiteral("001"), QStringLiteral("FILIAL")});
    insertYear(c(), {QStringLiteral("007"), 2025, QStringLiteral("000")});
    TT_Emp form;
    form.Ecodi->setText(QStringLiteral("007"));
    form.EcodiExit();
    form.ExcluirClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_EQ(rec->texts().constFirst(),
              QStringLiteral("Exclusão não permitida: a empresa ainda possui exercícios, filiais além da matriz."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2 WHERE E_CO=?"), {QStringLiteral("007")}), 1);

    c().exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_EMP='007'"));
    c().exec(QStringLiteral("DELETE FROM CTBEXERC WHERE E_EMP='007'"));
    c().exec(QStringLiteral("DELETE FROM CTBFILIAL WHERE F_EMP='007' AND F_COD='001'"));
    form.Ecodi->setText(QStringLiteral("007"));
    form.EcodiExit();
    form.ExcluirClick();
    EXPECT_EQ(companyRows(QStringLiteral("007")), 0);
}

TEST_F(CompanyFormsTest, BranchRegister)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("DOIS")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ DOIS")});
    TCAD_FILIAIS form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    EXPECT_EQ(form.currentCompany(), QStringLiteral("001"));

    // Typing "0" is the head office: read-only here.
    form.cod->setFocus();
    QTest::keyClicks(form.cod, QStringLiteral("0"));
    form.nom->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.cod->text(), QStringLiteral("000"));
    EXPECT_FALSE(form.buttons().Incluir->isEnabled());
    EXPECT_FALSE(form.buttons().Alterar->isEnabled());
    EXPECT_FALSE(form.buttons().Excluir->isEnabled());

    // A new "001" goes to the company chosen in the grid, whatever the current company is.
    form.DBGrid1->setCurrentIndex(form.companies()->index(1, 0));
    form.DBGrid1CellClick();
    EXPECT_EQ(form.empresa->text(), QStringLiteral("002 DOIS"));
    form.cod->setText(QStringLiteral("001"));
    form.codExit();
    EXPECT_TRUE(form.buttons().Incluir->isEnabled());
    form.nom->setText(QStringLiteral("FILIAL NOVA"));
    form.cep->setText(QStringLiteral("20010-000"));
    form.est->setEditText(QStringLiteral("PA"));
    form.IncluirClick();
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("001"));
    Query f = c().query(QStringLiteral("SELECT * FROM CTBFILIAL WHERE F_EMP=? AND F_COD=?"),
                        {QStringLiteral("002"), QStringLiteral("001")});
    ASSERT_TRUE(f.next());
    const QStringList order = {QStringLiteral("F_EMP"),
                               QStringLiteral("F_COD"),
                               QStringLiteral("F_NOM"),
                               QStringLiteral("F_LOG"),
                               QStringLiteral("F_BAI"),
                               QStringLiteral("F_CID"),
                               QStringLiteral("F_CEP"),
                               QStringLiteral("F_EST"),
                               QStringLiteral("F_DDD"),
                               QStringLiteral("F_TEL"),
                               QStringLiteral("F_FAX"),
                               QStringLiteral("F_CEL"),
                               QStringLiteral("F_FUN"),
                               QStringLiteral("F_REG"),
                               QStringLiteral("F_CGC"),
                               QStringLiteral("F_IES")};
    ASSERT_EQ(f.fieldCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.fieldName(i).toUpper(), order.at(i));
    EXPECT_EQ(f.text(2), QStringLiteral("FILIAL NOVA"));
    EXPECT_EQ(f.text(6), QStringLiteral("20010000"));
    EXPECT_EQ(f.text(7), QStringLiteral("PA"));
    EXPECT_TRUE(f.value(12).isNull());
    EXPECT_EQ(form.branches()->rows().size(), 2);

    // A branch with documents or balance rows stays.
    insertDocument(c(), {QStringLiteral("002"), QStringLiteral("001"), QDate(2025, 1, 10), QStringLiteral("001")});
    form.cod->setText(QStringLiteral("001"));
    form.codExit();
    EXPECT_TRUE(form.buttons().Excluir->isEnabled());
    form.ExcluirClick();
    EXPECT_EQ(rec->texts().constLast(), QStringLiteral("Exclusão não permitida: a filial ainda possui documentos."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBFILIAL WHERE F_EMP=?"), {QStringLiteral("002")}), 2);
}

TEST_F(CompanyFormsTest, ParametersFormLoadsChecksAndSaves)
{
    insertCompany(c(),
                  {QStringLiteral("003"),
                   QStringLiteral("TRES"),
                   {},
                   {},
                   QStringLiteral("000"),
                   QStringLiteral("A-9999"),
                   false});
    insertHistory(c(), QStringLiteral("010"), QStringLiteral("PAGTO"));
    c().exec(QStringLiteral("UPDATE CTBPARA2 SET MASK_CT_CONT1=?, C_LIVROE=?, C_INTL=? WHERE C_COD=?"),
             {QStringLiteral("99999"), QStringLiteral("2"), QStringLiteral("S"), QStringLiteral("001")});
    {
        TT_Param form;
        ASSERT_TRUE(form.FormActivate());
        EXPECT_EQ(form.mask1->currentIndex(), 1);
        EXPECT_TRUE(form.livroe2->isChecked());
        EXPECT_TRUE(form.grupo->isHidden());
        EXPECT_TRUE(form.intl->isChecked());

        form.his_int_pag->setText(QStringLiteral("999"));
        form.his_int_nfsExit(form.his_int_pag);
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Histórico não encontrado !")});
        EXPECT_EQ(form.his_int_pag->text(), QString());
        form.his_int_rec->setText(QStringLiteral("010"));
        form.his_int_nfsExit(form.his_int_rec);
        EXPECT_EQ(rec->texts().size(), 1);

        form.add->setChecked(false);
        form.dvc->setChecked(true);
        form.intl->setChecked(false);
        form.icms1->setChecked(true);
        form.mask2->setCurrentIndex(-1);
        form.AlterarClick();
        EXPECT_EQ(rec->texts().size(), 2); // the empty mask is refused
        form.mask2->setCurrentIndex(1);
        form.AlterarClick();
    }
    const std::optional<ParameterRecord> p = LoadParameters(c(), QStringLiteral("001"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->acceptUnbalanced, QStringLiteral("0"));
    EXPECT_EQ(p->checkDigit, QStringLiteral("1"));
    EXPECT_EQ(p->integrateBook, QStringLiteral("N"));
    EXPECT_EQ(p->icmsEstimate, QStringLiteral("S"));
    EXPECT_EQ(p->entriesBook, QStringLiteral("2"));
    EXPECT_EQ(p->historyReceipts, QStringLiteral("010"));
    EXPECT_EQ(p->classifierMask, QStringLiteral("9.9.9.99.99.999"));

    // The next company selection takes the saved masks.
    session.switchCompany(QStringLiteral("001"));
    EXPECT_EQ(::session().AccountCodeMask, QStringLiteral("99999"));
    EXPECT_EQ(::session().ClassifierMask, QStringLiteral("9.9.9.99.99.999"));

    // A company without its parameters row.
    ::session().CurrentCompany = QStringLiteral("003");
    TT_Param missing;
    EXPECT_FALSE(missing.FormActivate());
    EXPECT_EQ(rec->texts().constLast(), QStringLiteral("Arquivo de Parâmetros não encontrado"));
}
