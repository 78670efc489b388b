#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Conta2.h"
#include "registers/Exe2.h"
#include "registers/Fornec2.h"
#include "registers/His2.h"
#include "registers/LookupAnswers.h"
#include "registers/LookupQueries.h"
#include "registers/RegisterForms.h"
#include "registers/u_con_clientes.h"
#include "registers/u_municipios.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace registers;
using namespace testsupport;

namespace {

class LookupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Connection& c = session.connection();
        insertPlan(c, {QStringLiteral("000"), QStringLiteral("PLANO PADRAO")});
        insertPlan(c, {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
        const struct
        {
            const char *code, *classifier, *description;
            bool analytic;
        } accounts[] = {
            {"0003", "1.1.01.01.0001", "CAIXA GERAL", true},
            {"0001", "1.0.00.00.0000", "ATIVO", false},
            {"0002", "1.1.01.01.0000", "DISPONIVEL", false},
            {"0004", "1.1.01.01.0002", "BANCO ALFA", true},
        };
        for (const auto& a : accounts)
            insertAccount(c,
                          {QStringLiteral("000"),
                           QString::fromLatin1(a.code),
                           QString::fromLatin1(a.classifier),
                           QString::fromLatin1(a.description),
                           a.analytic});
        insertAccount(c,
                      {QStringLiteral("010"),
                       QStringLiteral("0009"),
                       QStringLiteral("2.0.00.00.0000"),
                       QStringLiteral("PASSIVO DO PLANO DEZ"),
                       false});
        ::session().CurrentPlan = QStringLiteral("000");
    }
    void TearDown() override
    {
        for (const auto& [cls, letter] : m_answers)
            unregisterLookupAnswer(cls, letter);
        frame::setModalRunnerForTests({});
    }

    // An opener stand-in: an edit the answer writes into, and a count of its exit handler's runs.
    void answerInto(const QString& cls, const QString& letter, const QString& field)
    {
        EditAnswer a;
        a.keyField = field;
        a.edit = [this] { return &target; };
        a.exitHandler = [this](QObject* sender) {
            ++exits;
            lastSender = sender;
        };
        a.focusAfter = [this] { return &after; };
        a.focusOnReturn = [this] { return &target; };
        registerLookupAnswer(cls, letter, registers::answerInto(a));
        m_answers.append({cls, letter});
    }

    static QStringList column(const TLookup& lookup, const QString& field)
    {
        QStringList l;
        for (const LookupRow& row : lookup.model()->rows())
            l.append(row.value(field));
        return l;
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QWidget opener;
    QLineEdit target {&opener};
    QLineEdit after {&opener};
    int exits = 0;
    QObject* lastSender = nullptr;
    QList<std::pair<QString, QString>> m_answers;
};

} // namespace

TEST_F(LookupsTest, AccountLookupOrdersFiltersAndTitleColours)
{
    ::session().LookupOrigin = QStringLiteral("B");
    TTcco2 lookup;
    lookup.FormActivate();
    // Classifier order at first, with the first row's code enabling "&Ok".
    EXPECT_EQ(
        column(lookup, QStringLiteral("C_CO")),
        (QStringList {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0004")}));
    EXPECT_TRUE(lookup.BitBtn1->isEnabled());
    EXPECT_EQ(lookup.titles()->sectionColor(1), TitleColorOrdered);
    EXPECT_EQ(lookup.titles()->sectionColor(0), TitleColorAtRest);
    EXPECT_EQ(lookup.windowTitle(), QStringLiteral("Consulta de Conta Contabil"));

    lookup.DBGrid1TitleClick(2);
    EXPECT_EQ(column(lookup, QStringLiteral("C_DE")),
              (QStringList {QStringLiteral("ATIVO"),
                            QStringLiteral("BANCO ALFA"),
                            QStringLiteral("CAIXA GERAL"),
                            QStringLiteral("DISPONIVEL")}));
    EXPECT_EQ(lookup.titles()->sectionColor(2), TitleColorOrdered);
    EXPECT_EQ(lookup.titles()->sectionColor(1), TitleColorAtRest);

    // Each keystroke in "Descrição:" lists in code order.
    QTest::keyClicks(lookup.desc, QStringLiteral("A"));
    EXPECT_EQ(lookup.titles()->orderedSection(), 0);
    EXPECT_EQ(column(lookup, QStringLiteral("C_CO")).first(), QStringLiteral("0001"));
    QTest::keyClicks(lookup.desc, QStringLiteral("IX"));
    EXPECT_EQ(column(lookup, QStringLiteral("C_CO")), QStringList {QStringLiteral("0003")});

    // Another kind lists again in classifier order and keeps the description.
    lookup.desc->clear();
    lookup.car->setCurrentIndex(0);
    lookup.FormActivate();
    EXPECT_EQ(column(lookup, QStringLiteral("C_CO")), (QStringList {QStringLiteral("0001"), QStringLiteral("0002")}));
    lookup.desc->setText(QStringLiteral("NADA"));
    EXPECT_TRUE(lookup.model()->rows().isEmpty());
    EXPECT_FALSE(lookup.BitBtn1->isEnabled());
}

TEST_F(LookupsTest, AccountLookupListsTheRegistersOwnPlanForLetterA)
{
    QWidget accountsRegister;
    auto* plan = new QLineEdit(&accountsRegister);
    plan->setObjectName(QStringLiteral("Ecodi"));
    plan->setText(QStringLiteral("010"));
    frame::setFormInstance(QStringLiteral("TT_cco"), &accountsRegister);
    ::session().LookupOrigin = QStringLiteral("A");
    TTcco2 lookup;
    lookup.FormActivate();
    EXPECT_EQ(column(lookup, QStringLiteral("C_CO")), QStringList {QStringLiteral("0009")});
    ::session().LookupOrigin = QStringLiteral("B");
    lookup.FormActivate();
    EXPECT_EQ(column(lookup, QStringLiteral("C_CO")).size(), 4);
    frame::setFormInstance(QStringLiteral("TT_cco"), nullptr);
}

TEST_F(LookupsTest, OkAnswersTheOpenersLetterAndBrowsingWritesNothing)
{
    answerInto(QStringLiteral("TTcco2"), QStringLiteral("B"), QStringLiteral("C_CO"));
    ::session().LookupOrigin = QStringLiteral("B");
    {
        TTcco2 lookup;
        lookup.FormActivate();
        lookup.DBGrid1->selectRow(2);
        lookup.BitBtn1Click();
        EXPECT_EQ(target.text(), QStringLiteral("0003"));
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(lastSender, lookup.BitBtn1);
        EXPECT_EQ(lookup.result(), QDialog::Accepted);
    }
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("B"));

    target.clear();
    ::session().LookupOrigin = QStringLiteral("Z");
    {
        TTcco2 lookup;
        lookup.FormActivate();
        lookup.BitBtn1Click();
    }
    EXPECT_TRUE(target.text().isEmpty());
    EXPECT_EQ(exits, 1);

    // "&Retorna" focuses the letter's edit and writes nothing.
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    ::session().LookupOrigin = QStringLiteral("B");
    {
        TTcco2 lookup;
        lookup.FormActivate();
        lookup.BitBtn2Click();
        EXPECT_EQ(lookup.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(target.hasFocus() || QApplication::focusWidget() == &target || opener.focusWidget() == &target);
    EXPECT_TRUE(target.text().isEmpty());
}

TEST_F(LookupsTest, FiscalYearLookupAnswersWhateverTheLetter)
{
    insertYear(session.connection(), {QStringLiteral("001"), 2024, QStringLiteral("000"), QStringLiteral("FE")});
    insertYear(session.connection(), {QStringLiteral("001"), 2025, QStringLiteral("000"), QStringLiteral("AB")});
    answerInto(QStringLiteral("TTexe2"), QString(), QStringLiteral("E_ANO"));
    ::session().LookupOrigin = QStringLiteral("Q");
    TTexe2 lookup;
    lookup.FormActivate();
    EXPECT_EQ(column(lookup, QStringLiteral("E_DATI")),
              (QStringList {QStringLiteral("2024-01-01"), QStringLiteral("2025-01-01")}));
    EXPECT_EQ(lookup.model()->index(1, 1).data().toString(), QStringLiteral("01/01/2025"));
    lookup.DBGrid1TitleClick(3); // by status: AB first
    lookup.BitBtn1Click();
    EXPECT_EQ(target.text(), QStringLiteral("2025"));
    EXPECT_EQ(exits, 1);
}

TEST_F(LookupsTest, HistoryAnswerCanFillTwoFields)
{
    Connection& c = session.connection();
    c.exec(QStringLiteral("INSERT INTO CTBHISTO (H_CO, H_DE, H_CP, H_DE2) VALUES (?, ?, ?, ?)"),
           {QStringLiteral("007"),
            QStringLiteral("PAGO A [FOR]"),
            QStringLiteral("0"),
            QStringLiteral("RECEBIDO DE [FOR]")});
    QLineEdit debit(&opener), credit(&opener);
    registerLookupAnswer(QStringLiteral("TThis2"),
                         QStringLiteral("C"),
                         {[&](const LookupRow& row, QObject*, QWidget*) {
                              debit.setText(row.value(QStringLiteral("H_DE")));
                              credit.setText(row.value(QStringLiteral("H_DE2")));
                          },
                          {}});
    m_answers.append({QStringLiteral("TThis2"), QStringLiteral("C")});
    ::session().LookupOrigin = QStringLiteral("C");
    TThis2 lookup;
    lookup.FormActivate();
    ASSERT_TRUE(lookup.BitBtn1->isEnabled());
    lookup.BitBtn1Click();
    EXPECT_EQ(debit.text(), QStringLiteral("PAGO A [FOR]"));
    EXPECT_EQ(credit.text(), QStringLiteral("RECEBIDO DE [FOR]"));
}

TEST_F(LookupsTest, ClientSupplierAndMunicipalityFilters)
{
    Connection& c = session.connection();
    const struct
    {
        const char *emp, *code, *name, *cnpj, *cpf;
    } clients[] = {
        {"001", "A-0002", "JOAO D'AVILA", "12.345.678/0001-95", ""},
        {"001", "A-0001", "MARIA SILVA", "", "123.456.789-09"},
        {"001", "A-0003", "SILVANA LTDA", "12.399.999/0001-00", ""},
        {"002", "A-0009", "OUTRA EMPRESA SILVA", "", ""},
    };
    for (const auto& cl : clients)
        c.exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_CNP, C_CPF) VALUES (?, ?, ?, ?, ?)"),
               {QString::fromLatin1(cl.emp),
                QString::fromLatin1(cl.code),
                QString::fromLatin1(cl.name),
                QString::fromLatin1(cl.cnpj),
                QString::fromLatin1(cl.cpf)});
    {
        Tcon_clientes lookup;
        lookup.FormActivate();
        EXPECT_EQ(column(lookup, QStringLiteral("C_COD")),
                  (QStringList {QStringLiteral("A-0001"), QStringLiteral("A-0002"), QStringLiteral("A-0003")}));
        QTest::keyClicks(lookup.des, QStringLiteral("SILVA"));
        EXPECT_EQ(column(lookup, QStringLiteral("C_COD")),
                  (QStringList {QStringLiteral("A-0001"), QStringLiteral("A-0003")}));
        lookup.des->setText(QStringLiteral("D'AV"));
        EXPECT_EQ(column(lookup, QStringLiteral("C_COD")), QStringList {QStringLiteral("A-0002")});
        lookup.des->clear();
        lookup.cnpj->setFocus();
        lookup.cnpj->setCursorPosition(0);
        QTest::keyClicks(lookup.cnpj, QStringLiteral("123"));
        EXPECT_EQ(column(lookup, QStringLiteral("C_COD")),
                  (QStringList {QStringLiteral("A-0002"), QStringLiteral("A-0003")}));
    }

    const struct
    {
        const char *code, *name, *situation;
    } suppliers[] = {{"000002", "BETA LTDA", "L"}, {"000001", "ALFA SA", "C"}, {"000003", "ALFAMA", "L"}};
    for (const auto& s : suppliers)
        c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_SI) VALUES (?, ?, ?)"),
               {QString::fromLatin1(s.code), QString::fromLatin1(s.name), QString::fromLatin1(s.situation)});
    {
        TT_fornec2 lookup;
        lookup.si->setCurrentIndex(2);
        lookup.FormActivate(); // every activation starts from "<todos>"
        EXPECT_EQ(lookup.si->currentText(), QStringLiteral("<todos>"));
        EXPECT_EQ(column(lookup, QStringLiteral("F_CO")).size(), 3);
        lookup.si->setCurrentText(QStringLiteral("Liberado"));
        lookup.DBGrid1TitleClick(0);
        EXPECT_EQ(column(lookup, QStringLiteral("F_CO")),
                  (QStringList {QStringLiteral("000002"), QStringLiteral("000003")}));
        lookup.razao->setText(QStringLiteral("ALFA"));
        EXPECT_EQ(column(lookup, QStringLiteral("F_CO")), QStringList {QStringLiteral("000003")});
    }

    const struct
    {
        const char *state, *code, *name;
    } towns[] = {{"SP", "3550308", "SAO PAULO"}, {"RJ", "3304557", "RIO DE JANEIRO"}, {"RJ", "3303302", "NITEROI"}};
    for (const auto& t : towns)
        c.exec(QStringLiteral("INSERT INTO PROMUNICIPIO (M_ESTADO, M_CODIGO, M_DESCRICAO) VALUES (?, ?, ?)"),
               {QString::fromLatin1(t.state), QString::fromLatin1(t.code), QString::fromLatin1(t.name)});
    {
        TT_municipios lookup;
        lookup.FormActivate();
        EXPECT_EQ(lookup.uf->currentText(), QStringLiteral("RJ"));
        EXPECT_EQ(column(lookup, QStringLiteral("M_CODIGO")),
                  (QStringList {QStringLiteral("3303302"), QStringLiteral("3304557")}));
        lookup.uf->setCurrentIndex(0);
        lookup.FormActivate();
        EXPECT_EQ(column(lookup, QStringLiteral("M_ESTADO")),
                  (QStringList {QStringLiteral("RJ"), QStringLiteral("RJ"), QStringLiteral("SP")}));
    }
}

TEST_F(LookupsTest, MainMenuBrowsesTheLookups)
{
    registerRegisterForms();
    QStringList shown;
    frame::setModalRunnerForTests([&](QWidget* form) {
        auto* lookup = qobject_cast<TLookup*>(form);
        ASSERT_NE(lookup, nullptr);
        lookup->FormActivate();
        shown.append(form->objectName());
        lookup->BitBtn1Click();
    });
    session.main().refreshMenuAvailability();
    for (const char* item : {"menu401", "menu402", "menu403", "menu405", "menu406", "Clientes1"}) {
        QAction* a = session.main().menuAction(QString::fromLatin1(item));
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    EXPECT_EQ(shown,
              (QStringList {QStringLiteral("TTPlano2"),
                            QStringLiteral("TTcco2"),
                            QStringLiteral("TThis2"),
                            QStringLiteral("TTcce2"),
                            QStringLiteral("TTemp2"),
                            QStringLiteral("Tcon_clientes")}));
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("Z"));
}

// The grid of a query with one order clause per column, or none: the clicked title alone shows the
// ordered colour, and the rows come in that column's order.
TEST(QueryGrid, TitleClickListsInTheColumnsOrder)
{
    TestDatabase db;
    Connection& c = db.connection();
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO")});
    insertAccount(
        c, {QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("1.0.00.00.0000"), QStringLiteral("B")});
    insertAccount(
        c, {QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("2.0.00.00.0000"), QStringLiteral("C")});
    insertAccount(
        c, {QStringLiteral("001"), QStringLiteral("0003"), QStringLiteral("3.0.00.00.0000"), QStringLiteral("A")});
    const LookupStatement base {QStringLiteral("SELECT C_CO, C_CL, C_DE FROM CTBCONTA WHERE C_PC = ?"),
                                {QStringLiteral("001")}};
    const QStringList clauses = {QStringLiteral("C_CO"), QStringLiteral("C_CL"), QString()};
    EXPECT_EQ(orderedStatement(base, clauses, 2), base);
    EXPECT_EQ(orderedStatement(base, clauses, 5), base);

    QueryGrid grid;
    grid.setColumns({{QStringLiteral("Código"), QStringLiteral("C_CO")},
                     {QStringLiteral("Classificador"), QStringLiteral("C_CL")},
                     {QStringLiteral("Descrição"), QStringLiteral("C_DE")}});
    grid.setRowsInOrder([&](int column) { return FetchLookupRows(c, orderedStatement(base, clauses, column)); });
    QList<int> listed;
    QObject::connect(&grid, &QueryGrid::listed, [&listed](int column) { listed.append(column); });
    const auto codes = [&grid] {
        QStringList out;
        for (const LookupRow& r : grid.rows()->rows())
            out.append(r.value(QStringLiteral("C_CO")));
        return out;
    };
    grid.SortGridByTitle(0);
    EXPECT_EQ(codes(), (QStringList {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
    EXPECT_EQ(grid.currentRow().value(QStringLiteral("C_CO")), QStringLiteral("0001"));
    grid.SortGridByTitle(1);
    EXPECT_EQ(codes(), (QStringList {QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0003")}));
    EXPECT_EQ(grid.titles()->sectionColor(1), TitleColorOrdered);
    EXPECT_EQ(grid.titles()->sectionColor(0), TitleColorAtRest);
    EXPECT_EQ(grid.titles()->sectionColor(2), TitleColorAtRest);
    grid.SortGridByTitle(2);
    EXPECT_EQ(grid.rows()->rows().size(), 3);
    EXPECT_EQ(grid.titles()->sectionColor(2), TitleColorOrdered);
    EXPECT_EQ(listed, (QList<int> {0, 1, 2}));
}

// A filter as long as the column (or longer, as typed) is a valid statement on every server: the
// pattern with its '%' does not have to fit the column.
TEST_F(LookupsTest, DescriptionFiltersAsLongAsTheirColumnsFindTheirRows)
{
    Connection& c = session.connection();
    const QString account = QStringLiteral("CONTA DE DESCRICAO COM QUARENTA LETRAS X");
    ASSERT_EQ(account.size(), 40);
    insertAccount(c, {QStringLiteral("000"), QStringLiteral("0005"), QStringLiteral("1.1.01.01.0003"), account, true});
    const QString client = QStringLiteral("CLIENTE COM UM NOME DE CINQUENTA LETRAS EXATAMENTE");
    ASSERT_EQ(client.size(), 50);
    c.exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES) VALUES (?, ?, ?)"),
           {QStringLiteral("001"), QStringLiteral("A-0007"), client});
    const QString noMask = QStringLiteral("  .   .   /    -  ");
    const QString noCpf = QStringLiteral("   .   .   -  ");

    for (const QString& typed : {account.mid(1), account}) {
        const QList<LookupRow> rows =
            FetchLookupRows(c, AccountLookupStatement(QStringLiteral("000"), AccountKind::All, typed, 0));
        ASSERT_EQ(rows.size(), 1) << typed.size();
        EXPECT_EQ(rows[0].value(QStringLiteral("C_CO")), QStringLiteral("0005"));
    }
    for (const QString& typed : {client.mid(1), client}) {
        const QList<LookupRow> rows =
            FetchLookupRows(c, ClientLookupStatement(QStringLiteral("001"), typed, noMask, noCpf, 0));
        ASSERT_EQ(rows.size(), 1) << typed.size();
        EXPECT_EQ(rows[0].value(QStringLiteral("C_COD")), QStringLiteral("A-0007"));
    }
    // Longer than any column: nothing matches, and nothing fails.
    const QString tooLong = account + QString(300, QLatin1Char('X'));
    EXPECT_TRUE(
        FetchLookupRows(c, AccountLookupStatement(QStringLiteral("000"), AccountKind::All, tooLong, 0)).isEmpty());
    EXPECT_TRUE(FetchLookupRows(c, ClientLookupStatement(QStringLiteral("001"), tooLong, noMask, noCpf, 0)).isEmpty());
}
