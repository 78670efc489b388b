#include "reports/AccountBalances.h"
#include "reports/U_saldo.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/LookupAnswers.h"
#include "reports/ReportForms.h"

#include "SmallBooks.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

// The small books, with a telephone account that moved in February and March only, and the year
// 2025 on plan "003" whose chart is written under "9.9.9.99.99.999".
class AccountBalancesTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;

    void SetUp() override
    {
        Connection& c = session.connection();
        insertYear(c, {SmallCompany, SmallYear, QStringLiteral("000")});
        buildSmallBooks(c, SmallChart {}, {QStringLiteral("000"), QStringLiteral("001")});
        insertAccount(c,
                      {QStringLiteral("000"),
                       QStringLiteral("4002"),
                       QStringLiteral("4.1.01.01.0002"),
                       QStringLiteral("TELEFONE")});
        insertBalance(c,
                      {SmallCompany,
                       QStringLiteral("000"),
                       SmallYear,
                       QStringLiteral("4002"),
                       {},
                       {{2, units(100)}},
                       {{3, units(100)}}});

        insertPlan(c, {QStringLiteral("003"), QStringLiteral("SEIS NIVEIS")});
        insertYear(c, {SmallCompany, 2025, QStringLiteral("003")});
        const char* classifiers[] = {"1.0.0.00.00.000", "1.1.0.00.00.000", "1.1.1.01.01.001"};
        for (int i = 0; i < 3; ++i) {
            const QString code = QStringLiteral("700%1").arg(i + 1);
            insertAccount(c,
                          {QStringLiteral("003"),
                           code,
                           QString::fromLatin1(classifiers[i]),
                           QStringLiteral("CONTA ") + code,
                           i == 2});
            insertBalance(c, {SmallCompany, QStringLiteral("000"), 2025, code, units(10), {}, {}});
        }
    }

    AccountBalancesParams params(int month, const char* from = "", const char* to = "") const
    {
        AccountBalancesParams p;
        p.company = SmallCompany;
        p.branch = QStringLiteral("000");
        p.plan = QStringLiteral("000");
        p.year = SmallYear;
        p.month = month;
        p.codeFrom = QString::fromLatin1(from);
        p.codeTo = QString::fromLatin1(to);
        return p;
    }

    QStringList printed(const AccountBalancesParams& p)
    {
        QStringList out;
        for (const AccountBalanceLine& l : AccountBalancesRows(session.connection(), p))
            if (l.prints)
                out.append(l.code);
        return out;
    }

    QStringList messages()
    {
        QStringList out;
        for (const dialogs::Message& m : rec->messages())
            out.append(m.text);
        return out;
    }
};

class AccountBalancesFormTest : public AccountBalancesTest
{
protected:
    std::unique_ptr<Tctb_saldo> form;
    QList<report::PageModel> models;

    void SetUp() override
    {
        AccountBalancesTest::SetUp();
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices&) { models.append(f.report().layout()); });
        form = std::make_unique<Tctb_saldo>();
        frame::setFormInstance(QStringLiteral("Tctb_saldo"), form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        frame::setFormInstance(QStringLiteral("Tctb_saldo"), nullptr);
        registers::ReportDialog::setReportRunnerForTests({});
    }

    // Enters the edit, types and leaves it for the condensed box, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        form->CheckBox1->setFocus(Qt::TabFocusReason);
    }

    QList<report::PlacedBand> rows() const
    {
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(QStringLiteral("QRBand2"));
        return out;
    }
};

} // namespace

TEST_F(AccountBalancesTest, InitialMovementAndFinalOfTheMonth)
{
    const struct
    {
        int month;
        QString code;
        Currency initial, debit, credit, final;
    } cases[] = {
        {1, QStringLiteral("1001"), units(1000), units(500), {}, units(1500)},
        {1, QStringLiteral("2001"), units(-1000), {}, {}, units(-1000)},
        {3, QStringLiteral("1001"), units(1500), {}, units(200), units(1300)},
        {3, QStringLiteral("4002"), units(100), {}, units(100), {}},
        {5, QStringLiteral("1001"), units(1300), units(300), {}, units(1600)},
        {5, QStringLiteral("3001"), units(-500), {}, units(300), units(-800)},
        {12, QStringLiteral("2001"), units(-1120), {}, {}, units(-1120)},
    };
    for (const auto& k : cases) {
        AccountBalanceLine found;
        for (const AccountBalanceLine& l : AccountBalancesRows(session.connection(), params(k.month)))
            if (l.code == k.code)
                found = l;
        SCOPED_TRACE(k.code.toStdString() + " month " + std::to_string(k.month));
        EXPECT_EQ(found.code, k.code);
        EXPECT_EQ(found.initial, k.initial);
        EXPECT_EQ(found.debit, k.debit);
        EXPECT_EQ(found.credit, k.credit);
        EXPECT_EQ(found.final, k.final);
    }
}

TEST_F(AccountBalancesTest, PrintedRowsByMonthAndRange)
{
    const struct
    {
        int month;
        const char* from;
        const char* to;
        QStringList codes;
    } cases[] = {
        // May: the telephone moved in February and March only, the result never; the rent has only
        // its earlier balance and prints.
        {5, "", "", {"0900", "1000", "1001", "2000", "2001", "3000", "3001", "4000", "5000"}},
        {3, "", "", {"0900", "1000", "1001", "2000", "2001", "3000", "3001", "4000", "4002"}},
        {5, "", "2001", {"0900", "1000", "1001", "2000", "2001"}},
        {5, "3000", "4000", {"3000", "3001", "4000"}},
        {5, "4001", "", {"5000"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(printed(params(k.month, k.from, k.to)), k.codes) << k.month << " " << k.from << "-" << k.to;
    EXPECT_THROW(AccountBalancesRows(session.connection(), params(13)), std::invalid_argument);
}

TEST_F(AccountBalancesFormTest, YearMonthAndAccountFields)
{
    Connection& c = session.connection();
    insertYear(c, {SmallCompany, 2023, QStringLiteral("000"), QStringLiteral("FE")});
    c.exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_EMP = ? AND M_ANO = ? AND M_MES = ?"),
           {SmallCompany, SmallYear, QStringLiteral("07")});

    // A year of 1990 or less enables nothing and says nothing.
    type(form->exerc, QStringLiteral("1990"));
    EXPECT_EQ(form->exerc->text(), QStringLiteral("1990"));
    EXPECT_TRUE(form->pco->text().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(form->visualizar->isEnabled());

    const QString noYear = QStringLiteral("Exercício Contabil não encontrado...");
    const QString noMonth = QStringLiteral("Mes Contabil não encontrado...");
    // Such a year has no months either.
    type(form->mes, QStringLiteral("05"));
    EXPECT_EQ(messages(), QStringList {noMonth});
    EXPECT_FALSE(form->visualizar->isEnabled());
    rec->clear();
    const QString noAccount = QStringLiteral("Conta Contabil não encontrada...");
    type(form->exerc, QStringLiteral("2022"));
    EXPECT_EQ(messages(), QStringList {noYear});
    EXPECT_TRUE(form->exerc->text().trimmed().isEmpty());
    type(form->exerc, QStringLiteral("2023"));
    EXPECT_EQ(form->Panel4->text(), QStringLiteral("FECHADO"));
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_EQ(form->Panel4->text(), QStringLiteral("ABERTO"));
    EXPECT_EQ(form->pco->text(), QStringLiteral("000"));
    EXPECT_FALSE(form->imprimir->isEnabled());
    type(form->mes, QStringLiteral("05"));
    EXPECT_TRUE(form->imprimir->isEnabled());

    rec->clear();
    for (const char* month : {"13", "07"}) {
        type(form->mes, QString::fromLatin1(month));
        EXPECT_TRUE(form->mes->text().trimmed().isEmpty()) << month;
        EXPECT_FALSE(form->imprimir->isEnabled()) << month;
    }
    EXPECT_EQ(messages(), QStringList({noMonth, noMonth}));
    type(form->mes, QStringLiteral("05"));
    EXPECT_TRUE(form->visualizar->isEnabled());

    rec->clear();
    type(form->ci, QStringLiteral("9999"));
    EXPECT_EQ(messages(), QStringList {noAccount});
    EXPECT_TRUE(form->ci->text().isEmpty());
    type(form->cf, QStringLiteral("1001"));
    EXPECT_EQ(form->Panel3->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(form->ci->maxLength(), 4);
}

TEST_F(AccountBalancesFormTest, AccountLookupAnswersIntoTheRange)
{
    reports::registerReportForms();
    const struct
    {
        const char* letter;
        const char* code;
        TTextEdit* Tctb_saldo::*edit;
        QLabel* Tctb_saldo::*panel;
        const char* description;
    } cases[] = {
        {"D", "2001", &Tctb_saldo::ci, &Tctb_saldo::Panel2, "FORNECEDORES"},
        {"E", "3001", &Tctb_saldo::cf, &Tctb_saldo::Panel3, "VENDAS"},
    };
    for (const auto& k : cases) {
        const registers::LookupAnswer* answer =
            registers::lookupAnswer(QStringLiteral("TTcco2"), QString::fromLatin1(k.letter));
        ASSERT_NE(answer, nullptr) << k.letter;
        answer->ok({{QStringLiteral("C_CO"), QString::fromLatin1(k.code)}}, nullptr, nullptr);
        EXPECT_EQ((form.get()->*k.edit)->text(), QString::fromLatin1(k.code)) << k.letter;
        EXPECT_EQ((form.get()->*k.panel)->text(), QString::fromLatin1(k.description)) << k.letter;
    }
}

TEST_F(AccountBalancesFormTest, FiveDigitCodesFitTheRangeEdits)
{
    insertCompany(session.connection(),
                  {QStringLiteral("002"),
                   QStringLiteral("CINCO DIGITOS"),
                   {},
                   {},
                   QStringLiteral("000"),
                   QStringLiteral("A-9999"),
                   true,
                   QStringLiteral("99999")});
    session.switchCompany(QStringLiteral("002"));
    form->FormActivate();
    EXPECT_EQ(form->ci->maxLength(), 5);
    EXPECT_EQ(form->cf->maxLength(), 5);
}

TEST_F(AccountBalancesFormTest, ReportPagesShowTheBalancesByLevel)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mes, QStringLiteral("05"));
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    const report::PageModel& model = models.last();
    EXPECT_EQ(model.title, QStringLiteral("Cadastro de Saldos Contábeis"));
    EXPECT_EQ(model.pages.first().bandsNamed(QStringLiteral("QRBand1")).at(0).text(QStringLiteral("subtitulo")),
              QStringLiteral("Cadastro de Saldos Contábeis em: 05/2024"));
    const QList<report::PlacedBand> lines = rows();
    ASSERT_EQ(lines.size(), 9);
    QHash<QString, report::PlacedBand> byCode;
    for (const report::PlacedBand& b : lines)
        byCode.insert(b.text(QStringLiteral("cod")), b);
    const auto left = [&byCode](const char* code) {
        const report::PlacedBand& b = byCode[QString::fromLatin1(code)];
        for (const report::PlacedElement& e : b.elements)
            if (e.name == QLatin1String("descricao"))
                return e.rect.left() - b.rect.left();
        return -1.0;
    };
    // The analytic account that follows a top account stands at 139 again.
    EXPECT_EQ(left("1000"), 125);
    EXPECT_EQ(left("1001"), 139);
    EXPECT_EQ(left("0900"), 139);
    const report::PlacedBand& cash = byCode[QStringLiteral("1001")];
    EXPECT_EQ(cash.text(QStringLiteral("classificador")), QStringLiteral("1.1.01.01.0001"));
    EXPECT_EQ(cash.text(QStringLiteral("inicial")), QStringLiteral("1,300.00"));
    EXPECT_EQ(cash.text(QStringLiteral("debito")), QStringLiteral("300.00"));
    EXPECT_EQ(cash.text(QStringLiteral("credito")), QStringLiteral("0.00"));
    EXPECT_EQ(cash.text(QStringLiteral("final")), QStringLiteral("1,600.00"));

    // The six-level chart: only the top account moves.
    type(form->exerc, QStringLiteral("2025"));
    type(form->mes, QStringLiteral("01"));
    form->imprimir->click();
    ASSERT_EQ(models.size(), 2);
    byCode.clear();
    for (const report::PlacedBand& b : rows())
        byCode.insert(b.text(QStringLiteral("cod")), b);
    ASSERT_EQ(byCode.size(), 3);
    EXPECT_EQ(left("7001"), 125);
    EXPECT_EQ(left("7002"), 139);
    EXPECT_EQ(left("7003"), 139);
}
