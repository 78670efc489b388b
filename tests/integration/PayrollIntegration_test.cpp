/*
 * Drives the payroll posting form end to end against a test database: payroll rows and an
 * event-account map go in, and preview grids, log, posted document, balances and printed report
 * come out. The fixture seeds the chart of accounts, cost centres and posting parameters for each
 * test, which then adds payroll rows, types date and competence, builds with MontarClick and,
 * where wanted, posts or prints. That order matters, since the build reads what was typed and the
 * posting works on what was built. Messages go to a recorder, so tests compare them as text. The
 * report tests extend the fixture with a runner that keeps the laid-out pages in memory.
 */
#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/UpperCaseEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/I_Folha.h"
#include "integration/IntegrationForms.h"
#include "integration/PayrollIntegration.h"
#include "journal/EntryFormParts.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportForm.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/PayrollBooks.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using integration::kPayrollGroupCount;

namespace {

const QString kCompany = QStringLiteral("001");
const QString kPlan = QStringLiteral("001");
// All seven groups share this counter account, so a balancing line can be told from the event
// lines by its account, and its balance sums the balancing lines of every group posted.
const QString kCounter = QStringLiteral("2199");
// Each of the first three groups has its own text, so a posted or printed line shows which group
// produced it.
const QString kHistoryA = QStringLiteral("FOLHA ADMINISTRACAO");
const QString kHistoryB = QStringLiteral("FOLHA PRODUCAO");
const QString kHistoryC = QStringLiteral("FOLHA VENDAS");
// Compared character by character with the recorded message, so it must keep exactly the spelling
// the application uses.
const QString kMonthNotOpen = QStringLiteral("Mes Contabil não encontra-se ABERTO");

struct FixtureAccount
{
    const char* code;
    // The dotted code places the account in the tree: 3.1.01.01.0001 lies under 3.1.01.01.0000,
    // 3.1.01.00.0000, 3.1.00.00.0000 and 3.0.00.00.0000. A posting to 3101 therefore has to move
    // 0004, 0003, 0002 and 0001 as well.
    const char* classifier;
    const char* description;
    // False marks a parent that takes no entries; event 005 maps to the parent 0004 to provoke
    // that log message.
    bool analytic;
};

// Expenses 31xx under four synthetic parents, liabilities 21xx under four others.
const FixtureAccount kAccounts[] = {
    {"0001", "3.0.00.00.0000", "DESPESAS", false},
    {"0002", "3.1.00.00.0000", "DESPESAS OPERACIONAIS", false},
    {"0003", "3.1.01.00.0000", "DESPESAS COM PESSOAL", false},
    {"0004", "3.1.01.01.0000", "FOLHA", false},
    {"3101", "3.1.01.01.0001", "SALARIOS", true},
    {"3102", "3.1.01.01.0002", "HORAS EXTRAS", true},
    {"3103", "3.1.01.01.0003", "ADICIONAL NOTURNO", true},
    {"3104", "3.1.01.01.0004", "FERIAS", true},
    {"0020", "2.0.00.00.0000", "PASSIVO", false},
    {"0021", "2.1.00.00.0000", "PASSIVO CIRCULANTE", false},
    {"0022", "2.1.01.00.0000", "OBRIGACOES TRABALHISTAS", false},
    {"0023", "2.1.01.01.0000", "ENCARGOS", false},
    {"2101", "2.1.01.01.0001", "INSS A RECOLHER", true},
    {"2102", "2.1.01.01.0002", "IRRF A RECOLHER", true},
    {"2103", "2.1.01.01.0003", "PENSAO A PAGAR", true},
    {"2199", "2.1.01.01.0099", "SALARIOS A PAGAR", true},
};

// The event-account map of company 001 and plan 001: (event, group, account).
const char* const kEventAccounts[][3] = {
    {"001", "A", "3101"},
    {"001", "B", "3101"},
    {"001", "C", "3101"},
    {"003", "A", "3101"},
    {"501", "A", "2101"},
    {"501", "B", "2101"},
    {"501", "C", "2101"},
    {"502", "A", "3101"},
    {"6", "A", "2102"},
    {"A01", "A", "2103"},
    {"500", "A", "3102"},
    {"50", "A", "3103"},
    {"099", "A", "3104"},
    {"004", "B", "3102"},
    {"005", "A", "0004"},
    {"007", "A", "9999"},
};

// Holds one company with an open year 2024 and a complete event map, but no payroll rows. A test
// inserts those itself before it builds.
class PayrollIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_PCO = ? WHERE E_CO = ?"), {kPlan, kCompany});
        insertPlan(c(), {kPlan, QStringLiteral("PLANO DA FOLHA")});
        for (const FixtureAccount& a : kAccounts) {
            insertAccount(c(),
                          {kPlan,
                           QString::fromLatin1(a.code),
                           QString::fromLatin1(a.classifier),
                           QString::fromLatin1(a.description),
                           a.analytic});
            // Parents get a balance row too, because the posting tests read the movement of every
            // level and not just of the accounts posted to.
            insertBalance(c(), {kCompany, QStringLiteral("000"), 2024, QString::fromLatin1(a.code)});
        }
        insertYear(c(), {kCompany, 2024, kPlan});
        // Centres 01 to 03 belong to usable groups. "A " with its trailing blank and "X" are there
        // to fail the group lookup, so employees of 05 and 09 end up in the log as having no
        // group.
        for (const auto& [code, group] : {std::pair {"01", "A"},
                                          std::pair {"02", "B"},
                                          std::pair {"03", "C"},
                                          std::pair {"05", "A "},
                                          std::pair {"09", "X"}})
            insertPayrollCostCentre(c(),
                                    QString::fromLatin1(code),
                                    QStringLiteral("CENTRO ") + QString::fromLatin1(code),
                                    QString::fromLatin1(group));
        // The gaps in the map are deliberate inputs: event 004 is mapped for group B alone, so an
        // employee of group A has no account for it, and 007 points to account 9999, which is not
        // in the plan.
        for (const auto& m : kEventAccounts)
            insertPayrollEventAccount(
                c(),
                {kCompany, kPlan, QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), QString::fromLatin1(m[2])});
        setParameters(parameters());
        // Comes last, so that the company is entered with its plan, year, map and parameters
        // already stored.
        session.switchCompany(kCompany);
    }

    Connection& c() { return session.connection(); }

    // Aggregation and separate lines keep their defaults here; a case that needs them changes its
    // own copy and stores it with setParameters.
    static PayrollPostingRow parameters()
    {
        PayrollPostingRow p;
        p.company = kCompany;
        p.plan = kPlan;
        p.histories = {kHistoryA, kHistoryB, kHistoryC};
        p.counterAccounts = {kCounter, kCounter, kCounter, kCounter, kCounter, kCounter, kCounter};
        return p;
    }
    void setParameters(const PayrollPostingRow& p)
    {
        // The old row goes first, so that a test can replace the parameters SetUp stored and the
        // build finds a single set.
        c().exec(QStringLiteral("DELETE FROM FOLASSOC_CTB"));
        insertPayrollPostingParameters(c(), p);
    }
    void clearPayroll()
    {
        // These are the three possible sources of a build. A row left in one of them would leak
        // into the next case that selects that table.
        for (const char* table : {"FOLMOVIM", "FOLTEMPO", "FOLDECIM"})
            c().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // A row of March 2024 of the payroll company 001 (month "13" for FOLDECIM).
    void payrollRow(const char* employee,
                    const char* costCentre,
                    std::initializer_list<std::pair<const char*, const char*>> events,
                    const char* table = "FOLMOVIM",
                    const char* separateCode = "")
    {
        const char* month = QLatin1String(table) == QLatin1String("FOLDECIM") ? "13" : "03";
        // The events fill the row's slots in the order given, which the case with a blank code
        // relies on. A separate code matters once the parameters ask for separate lines.
        insertPayrollRow(
            c(), table, employee, month, costCentre, "0", "0", "0", "0", events, "001", "2024", separateCode);
    }

    std::unique_ptr<TT_I_Folha> openForm()
    {
        auto form = std::make_unique<TT_I_Folha>();
        form->show();
        // The wait makes the later visibility checks and key events act on a window that is really
        // shown. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // The date, its proposed number and the competence, each edit left as the user leaves it.
    static void typeDocument(TT_I_Folha& f,
                             const QString& date = QStringLiteral("15/03/2024"),
                             const QString& competence = QStringLiteral("01/03/2024"))
    {
        // Setting text from code moves no focus, so the exit handlers are called by hand. The date
        // must be left first: that exit looks up the year and proposes the number, which the
        // second exit then confirms.
        f.dat->setText(date);
        f.datExit(f.dat);
        f.datExit(f.doc);
        f.com->setText(competence);
        f.comExit();
    }
    // The payroll rows have to be in the tables before this call, since the build happens inside
    // it.
    std::unique_ptr<TT_I_Folha> builtForm()
    {
        auto form = openForm();
        typeDocument(*form);
        form->MontarClick();
        return form;
    }

    // The filled rows of a group grid as "key account D|C amount events".
    static QStringList linesOf(const TT_I_Folha& f, int group)
    {
        QStringList lines;
        const integration::PayrollGridRows rows = f.gridRows();
        for (const integration::PayrollLine& l : rows[group]) {
            // A row counts as filled if it has a key or an account. A balancing line with a blank
            // account still has the key "." and so stays in the list as ".  C 100.00 ".
            if (l.key.isEmpty() && l.account.isEmpty())
                continue;
            // The side follows from which of the two optional amounts is set. A line with neither
            // would read as a credit of 0.00.
            const bool debit = l.debit.has_value();
            // Empty fields keep their separators, so a balancing line, which has no events, ends
            // in a blank: ". 2199 C 200.00 ".
            lines << QStringList {l.key,
                                  l.account,
                                  debit ? QStringLiteral("D") : QStringLiteral("C"),
                                  (debit ? *l.debit : l.credit.value_or(Currency())).toText(2),
                                  l.events}
                         .join(QLatin1Char(' '));
        }
        return lines;
    }
    static QStringList logOf(const TT_I_Folha& f)
    {
        const QString text = f.log->toPlainText();
        // Splitting an empty string would give a list with one empty entry, which would not equal
        // the empty list expected when nothing was logged.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // Reads the March 2024 debit or credit column of one account in branch 000. The tests use it
    // for parents as well as for the accounts in the entries.
    Currency movement(const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             kCompany,
                             QStringLiteral("000"),
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB03") : QStringLiteral("S_CRE03"));
    }
    // Every payroll row as text, to show that nothing of them changes.
    QString payrollSnapshot()
    {
        QStringList rows;
        for (const char* table : {"FOLMOVIM", "FOLTEMPO", "FOLDECIM"}) {
            // Without an order the database could return the same rows differently the second
            // time, and the comparison before and after posting would fail for no reason.
            Query q = c().query(QStringLiteral("SELECT * FROM %1 ORDER BY F_COD").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList fields;
                // All columns are taken by position, so a change in any field shows, including one
                // a test does not know about.
                for (int i = 0; i < q.fieldCount(); ++i)
                    fields << q.text(i);
                rows << fields.join(QLatin1Char('|'));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }

    // Members are built in this order and destroyed in reverse: the session needs the database for
    // its whole life, and the recorder is in place before SetUp runs.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// One table of cases covers the rules of the build. Each case states what group A must show and
// what must be logged; the loop below also checks the totals, buttons and histories that follow
// from them.
TEST_F(PayrollIntegration, BuildsEachGroupFromTheEventsOfItsEmployees)
{
    struct Case
    {
        const char* name;
        // Runs after the payroll tables are emptied and the default parameters are back, so it
        // states just the differences of its case.
        std::function<void()> setUp;
        QStringList groupA;
        QStringList log; // in any order: the source rows come in no order
        bool ordered;    // false: equal sort keys leave the order of the lines to the sort
        // Runs between typing the document and building, where a user would tick another payroll
        // source. Left empty, the form's defaults apply.
        std::function<void(TT_I_Folha&)> choose = {};
        // Zero means that the case does not check the totals boxes, not that the totals are
        // expected to be zero.
        Currency debits = {};
        Currency credits = {};
    };
    const Case cases[] = {
        {"SlotsByPositionUntilTheFirstBlankCode",
         [this] {
             // The blank third code ends the reading of this row, so the 50 of event 003 is
             // ignored: debits stay 1000, credits 800, and the balancing credit is 200 rather than
             // 250.
             payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}, {"", ""}, {"003", "50"}});
             // The column between code and amount is no amount; rows of another company or month
             // are not the month's.
             c().exec(QStringLiteral("UPDATE FOLMOVIM SET F_RF01 = 777, F_RF02 = 777"));
             // This row differs from the first by company and the next one by month. If either
             // were read, event 001 would show more than 1000.00.
             insertPayrollRow(c(), "FOLMOVIM", "000002", "03", "01", "0", "0", "0", "0", {{"001", "5"}}, "002", "2024");
             insertPayrollRow(c(), "FOLMOVIM", "000003", "02", "01", "0", "0", "0", "0", {{"001", "5"}}, "001", "2024");
         },
         {". 3101 D 1000.00 [001]", ". 2101 C 800.00 [501]", ". 2199 C 200.00 "},
         {},
         true,
         {},
         Currency::fromUnits(1000),
         Currency::fromUnits(800)},
        {"CodesAbove500InByteOrderAreCredits",
         [this] {
             // Codes compare as text against "500": "501", "6" and "A01" come after it and are
             // credits, while "500", "50" and "099" do not. Debits 4 + 5 + 6 = 15 less credits 1 +
             // 2 + 3 = 6 leave a balancing credit of 9. A numeric comparison would put 6 on the
             // debit side.
             payrollRow(
                 "000001", "01", {{"501", "1"}, {"6", "2"}, {"A01", "3"}, {"500", "4"}, {"50", "5"}, {"099", "6"}});
         },
         {". 3102 D 4.00 [500]",
          ". 3103 D 5.00 [50]",
          ". 3104 D 6.00 [099]",
          ". 2101 C 1.00 [501]",
          ". 2102 C 2.00 [6]",
          ". 2103 C 3.00 [A01]",
          ". 2199 C 9.00 "},
         {},
         true},
        {"CreditsAboveDebitsBalanceWithADebit",
         [this] {
             // The balancing line takes the side that is short: 450.25 less 300 gives a debit of
             // 150.25, on the same counter account that otherwise takes credits.
             payrollRow("000001", "01", {{"001", "300"}, {"501", "450.25"}});
         },
         {". 3101 D 300.00 [001]", ". 2101 C 450.25 [501]", ". 2199 D 150.25 "},
         {},
         true},
        {"EqualDebitsAndCreditsNeedNoBalancingLine",
         [this] {
             // With a difference of zero no line is added; a balancing line of 0.00 would be an
             // entry without an amount.
             payrollRow("000001", "01", {{"001", "300"}, {"501", "300"}});
         },
         {". 3101 D 300.00 [001]", ". 2101 C 300.00 [501]"},
         {},
         true},
        {"UnknownEventsEventsWithoutAccountAndCostCentresWithoutGroup",
         [this] {
             // Events 777 and 004 have no account in group A, so their 30 is logged and left out
             // of the totals as well: the balancing credit is 100, not 130.
             payrollRow("000001", "01", {{"777", "10"}, {"004", "20"}, {"001", "100"}});
             // "A " is not matched with "A", and "X" is no group of the form. Both employees are
             // logged once as a whole, without going through their events.
             payrollRow("000002", "05", {{"001", "50"}});
             payrollRow("000003", "09", {{"001", "60"}});
         },
         {". 3101 D 100.00 [001]", ". 2199 C 100.00 "},
         {QStringLiteral("Funcionário: 000001 -> Centro de Custo 01 -> Evento 777 => Não possui Conta Contábil."),
          QStringLiteral("Funcionário: 000001 -> Centro de Custo 01 -> Evento 004 => Não possui Conta Contábil."),
          QStringLiteral("Funcionário: 000002 -> Centro de Custo 05 => Sem Agrupamento."),
          QStringLiteral("Funcionário: 000003 -> Centro de Custo 09 => Sem Agrupamento.")},
         true},
        {"AccountsMissingOrTakingNoEntries",
         [this] {
             // A wrong account does not drop the line: both amounts stay in the grid and in the
             // balance, 10 + 20 = 30. The log entries are what keeps the result from being posted.
             payrollRow("000001", "01", {{"005", "10"}, {"007", "20"}});
         },
         {". 0004 D 10.00 [005]", ". 9999 D 20.00 [007]", ". 2199 C 30.00 "},
         {QStringLiteral("Conta Contábil 0004 => Não permite Lançamento."),
          QStringLiteral("Conta Contábil 9999 => Não Encontrada.")},
         true},
        {"ABlankCounterAccount",
         [this] {
             PayrollPostingRow p = parameters();
             // Index 0 is group A. The balancing line is still created, with an empty account, and
             // the account check then logs it as not found, with nothing between the two blanks.
             p.counterAccounts[0].clear();
             setParameters(p);
             payrollRow("000001", "01", {{"001", "100"}});
         },
         {". 3101 D 100.00 [001]", ".  C 100.00 "},
         {QStringLiteral("Conta Contábil  => Não Encontrada.")},
         true},
        {"AggregatedByAccountAndSide",
         [this] {
             PayrollPostingRow p = parameters();
             p.aggregate = true;
             setParameters(p);
             // Event 502 is a credit by its code though it maps to 3101, so this account keeps one
             // line per side: 1000 + 500 as debit and 40 as credit. Against 1500 the credits make
             // 140, which leaves 1360 to balance.
             payrollRow("000001", "01", {{"001", "1000"}, {"003", "500"}, {"501", "100"}, {"502", "40"}});
         },
         {". 3101 D 1500.00 [001][003]", ". 2101 C 100.00 [501]", ". 3101 C 40.00 [502]", ". 2199 C 1360.00 "},
         {},
         true},
        {"NotAggregatedOneLinePerEventAndKey",
         [this] {
             // Amounts still add up across employees for the same event, 1000 + 200 = 1200, but
             // 001 and 003 stay apart although both map to 3101. The balancing credit covers both,
             // 1700.
             payrollRow("000001", "01", {{"001", "1000"}, {"003", "500"}});
             payrollRow("000002", "01", {{"001", "200"}});
         },
         {". 2199 C 1700.00 ", ". 3101 D 1200.00 [001]", ". 3101 D 500.00 [003]"},
         {},
         false},
        {"SeparateLinesAfterTheBalancingLine",
         [this] {
             PayrollPostingRow p = parameters();
             p.separate = true;
             setParameters(p);
             // The code X1 gives this employee lines of its own under the key "R". They follow the
             // balancing line yet count in it: debits 1000 + 300 less credits 100 + 30 leave 1170.
             payrollRow("000001", "01", {{"001", "300"}, {"501", "30"}}, "FOLMOVIM", "X1");
             payrollRow("000002", "01", {{"001", "1000"}, {"501", "100"}});
         },
         {". 3101 D 1000.00 [001]",
          ". 2101 C 100.00 [501]",
          ". 2199 C 1170.00 ",
          "R 3101 D 300.00 [001]",
          "R 2101 C 30.00 [501]"},
         {},
         true},
        {"CurrentMonthWhenNotTheFormerPayroll",
         [this] {
             // The same employee and event stand in the three tables with 100, 200 and 300, so the
             // amount shown tells which table was read: here 200, from FOLTEMPO.
             payrollRow("000001", "01", {{"001", "100"}});
             payrollRow("000001", "01", {{"001", "200"}}, "FOLTEMPO");
             payrollRow("000001", "01", {{"001", "300"}}, "FOLDECIM");
         },
         {". 3101 D 200.00 [001]", ". 2199 C 200.00 "},
         {},
         true,
         [](TT_I_Folha& f) { f.anterior->setChecked(false); }},
        {"FormerPayrollByDefault",
         [this] {
             // No choice is made on the form, so the 100 shows that FOLMOVIM is the default
             // source.
             payrollRow("000001", "01", {{"001", "100"}});
             payrollRow("000001", "01", {{"001", "200"}}, "FOLTEMPO");
         },
         {". 3101 D 100.00 [001]", ". 2199 C 100.00 "},
         {},
         true},
        {"ThirteenthSalaryOfTheYear",
         [this] {
             // The 300 comes from the month "13" row, although the competence typed is March: for
             // this choice the year decides.
             payrollRow("000001", "01", {{"001", "100"}});
             payrollRow("000001", "01", {{"001", "300"}}, "FOLDECIM");
         },
         {". 3101 D 300.00 [001]", ". 2199 C 300.00 "},
         {},
         true,
         [](TT_I_Folha& f) { f.ref2->setChecked(true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one database, so rows and parameters of the previous case have to go
        // before the next one sets up its own.
        clearPayroll();
        setParameters(parameters());
        k.setUp();
        // A new form for each case keeps the choices of an earlier case, such as an unticked box,
        // from carrying over.
        auto form = openForm();
        typeDocument(*form);
        if (k.choose)
            k.choose(*form);
        form->MontarClick();

        QStringList lines = linesOf(*form, 0);
        QStringList expected = k.groupA;
        // Where sort keys are equal the order of the lines is not fixed, so both lists are sorted
        // and the contents alone are compared.
        if (!k.ordered) {
            lines.sort();
            expected.sort();
        }
        EXPECT_EQ(lines, expected);
        QStringList log = logOf(*form);
        QStringList expectedLog = k.log;
        log.sort();
        expectedLog.sort();
        EXPECT_EQ(log, expectedLog);
        for (int g = 1; g < kPayrollGroupCount; ++g)
            EXPECT_TRUE(linesOf(*form, g).isEmpty()) << "group " << g;
        // A single log entry is enough to block both posting and printing; an empty log enables
        // both.
        EXPECT_EQ(form->Integrar->isEnabled(), k.log.isEmpty());
        EXPECT_EQ(form->Imprimir->isEnabled(), k.log.isEmpty());
        if (!k.debits.isZero()) {
            EXPECT_EQ(form->d[0]->value(), k.debits);
            EXPECT_EQ(form->c[0]->value(), k.credits);
            // The totals leave out the balancing line: 1000 and 800 with a difference of 200. With
            // that line included both sides would be equal and the difference zero.
            EXPECT_EQ(form->s[0]->value(), k.debits - k.credits);
        }
        // Every filled row carries the group's history; an empty one sorts last.
        const integration::PayrollGridRows rows = form->gridRows();
        for (const integration::PayrollLine& l : rows[0]) {
            if (l.account.isEmpty() && l.key.isEmpty())
                EXPECT_EQ(l.sortKey, integration::kEmptyPayrollSortKey);
            else
                EXPECT_EQ(l.history, kHistoryA);
        }
        // The build reports its problems in the log and shows no message, even when accounts or
        // groups are missing.
        EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(PayrollIntegration, ShowsTheTabsOfTheGroupsTheCostCentresBelongTo)
{
    // "A " has a trailing blank: its employees have no group, but its tab shows.
    c().exec(QStringLiteral("DELETE FROM FOLCCUST WHERE C_CO IN ('01', '02', '03')"));
    // After the deletion the centres left are 05 with "A ", 09 with "X" and this one with "G". "X"
    // has no tab, which leaves two groups to show.
    insertPayrollCostCentre(c(), QStringLiteral("07"), QStringLiteral("CENTRO 07"), QStringLiteral("G"));
    payrollRow("000001", "05", {{"001", "10"}});
    auto form = builtForm();
    QStringList shown;
    // Tabs of unused groups are hidden, not removed, so they still count and have to be filtered
    // by visibility.
    for (int i = 0; i < form->paginas->count(); ++i) {
        if (form->paginas->isTabVisible(i))
            shown << form->paginas->tabText(i);
    }
    EXPECT_EQ(shown,
              (QStringList {QStringLiteral("Grupo \"A\""),
                            QStringLiteral("Grupo \"G\""),
                            QStringLiteral("< Inconsistências >")}));
    EXPECT_EQ(logOf(*form),
              QStringList {QStringLiteral("Funcionário: 000001 -> Centro de Custo 05 => Sem Agrupamento.")});
    EXPECT_TRUE(linesOf(*form, 0).isEmpty());
    EXPECT_FALSE(form->Integrar->isEnabled());
}

TEST_F(PayrollIntegration, AMissingYearShowsBothMessagesInTurn)
{
    auto form = openForm();
    // SetUp stores no year 2023. The missing plan is reported as well because the plan is found
    // through the year.
    form->dat->setText(QStringLiteral("15/03/2023"));
    form->datExit(form->dat);
    EXPECT_EQ(rec->texts(),
              (QStringList {QStringLiteral("Exercício Contabil não encontrado..."),
                            QStringLiteral("Plano de Contas não associado ao Exercício Contábil...")}));
    // A refused date is cleared, and neither number nor plan is filled in, so Montar stays
    // disabled.
    EXPECT_FALSE(journal::typedDate(form->dat).has_value());
    EXPECT_TRUE(form->doc->text().isEmpty());
    EXPECT_TRUE(form->pco->text().isEmpty());
    EXPECT_FALSE(form->Montar->isEnabled());

    // A closed month with the number still blank: the month's message, and no number.
    rec->clear();
    setMonthStatus(c(), kCompany, 2024, 4, QStringLiteral("FE"));
    form->dat->setText(QStringLiteral("15/04/2024"));
    form->datExit(form->dat);
    EXPECT_EQ(rec->texts(), QStringList {kMonthNotOpen});
    EXPECT_TRUE(form->doc->text().isEmpty());
    // The year 2024 exists, so the plan is filled in although the month refuses entries.
    EXPECT_EQ(form->pco->text(), kPlan);
}

// Follows one month through its whole life: build, post, refused second post, deletion, and post
// again. Each stage starts from the balances and numbers the one before left behind.
TEST_F(PayrollIntegration, PostsAllGroupsAsOneBalancedDocument)
{
    // The two employees belong to groups A and B, so one document has to hold lines of two grids.
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    payrollRow("000002", "02", {{"001", "500"}, {"501", "100"}});
    const QString payrollBefore = payrollSnapshot();
    auto form = openForm();
    typeDocument(*form);
    // This is the number proposed on leaving the date. It is not reserved, which is why the insert
    // further down can take it.
    EXPECT_EQ(form->doc->text(), QStringLiteral("001"));
    EXPECT_EQ(form->pco->text(), kPlan);
    ASSERT_TRUE(form->Montar->isEnabled());
    form->MontarClick();
    ASSERT_TRUE(form->Integrar->isEnabled()) << logOf(*form).join(QLatin1Char('|')).toStdString();
    // Another desk takes the number meanwhile: the posting takes the next one.
    insertDocument(c(), {kCompany, QStringLiteral("000"), QDate(2024, 3, 2), QStringLiteral("001")});

    form->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 002")});
    EXPECT_EQ(form->doc->text(), QStringLiteral("002"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_LOT FROM CTBDOCUM WHERE D_DOC = '002'")).toString(),
              QStringLiteral("FL"));
    // The company's last number moves on to the one really used, 2, and not to the one first
    // proposed.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'")).toInt(), 2);

    // L_D_C holds 1 for a debit and 2 for a credit, unlike the letters in the grid.
    Query q = c().query(QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, L_CCU, L_PAR, L_FIL "
                                       "FROM CTBLANC2 WHERE L_DOC = '002' ORDER BY L_SEQ"));
    QStringList lines;
    while (q.next()) {
        EXPECT_TRUE(q.text(QStringLiteral("L_HIS2")).isEmpty());
        EXPECT_TRUE(q.text(QStringLiteral("L_HIS3")).isEmpty());
        EXPECT_TRUE(q.text(QStringLiteral("L_CCU")).trimmed().isEmpty());
        EXPECT_TRUE(q.text(QStringLiteral("L_PAR")).isEmpty());
        EXPECT_EQ(q.text(QStringLiteral("L_FIL")), QStringLiteral("000"));
        lines << QStringList {q.text(0),
                              q.text(1),
                              q.text(2),
                              q.money(QStringLiteral("L_VAL")).roundedToCents().toText(2),
                              q.text(QStringLiteral("L_HIS"))}
                     .join(QLatin1Char(' '));
    }
    // L_SEQ runs on across the groups: A ends at 3 and B starts at 4. Each group balances by
    // itself, 1000 = 800 + 200 and 500 = 100 + 400, and therefore so does the document.
    EXPECT_EQ(lines,
              (QStringList {QStringLiteral("1 3101 1 1000.00 FOLHA ADMINISTRACAO"),
                            QStringLiteral("2 2101 2 800.00 FOLHA ADMINISTRACAO"),
                            QStringLiteral("3 2199 2 200.00 FOLHA ADMINISTRACAO"),
                            QStringLiteral("4 3101 1 500.00 FOLHA PRODUCAO"),
                            QStringLiteral("5 2101 2 100.00 FOLHA PRODUCAO"),
                            QStringLiteral("6 2199 2 400.00 FOLHA PRODUCAO")}));

    // The accounts and every parent; no other month.
    for (const char* account : {"3101", "0004", "0003", "0002", "0001"}) {
        // Groups A and B both debit 3101, 1000 + 500. Each parent receives the same sum once, as
        // it has no other posted account below it.
        EXPECT_EQ(movement(QString::fromLatin1(account), true), Currency::fromUnits(1500)) << account;
        EXPECT_EQ(movement(QString::fromLatin1(account), false), Currency()) << account;
    }
    // The credits split into 800 + 100 on 2101 and 200 + 400 on the counter account. Their common
    // parents get the total, 1500, equal to the debit side.
    EXPECT_EQ(movement(QStringLiteral("2101"), false), Currency::fromUnits(900));
    EXPECT_EQ(movement(kCounter, false), Currency::fromUnits(600));
    for (const char* account : {"0023", "0022", "0021", "0020"})
        EXPECT_EQ(movement(QString::fromLatin1(account), false), Currency::fromUnits(1500)) << account;

    // The grids are cleared; nothing can be posted again until the next build.
    EXPECT_TRUE(linesOf(*form, 0).isEmpty());
    EXPECT_TRUE(linesOf(*form, 1).isEmpty());
    EXPECT_EQ(form->d[0]->value(), Currency());
    EXPECT_FALSE(form->Integrar->isEnabled());
    EXPECT_FALSE(form->Imprimir->isEnabled());
    EXPECT_TRUE(form->Montar->isEnabled());
    // Posting must leave the source rows exactly as they were, which is also why the same month
    // can be built again below.
    EXPECT_EQ(payrollSnapshot(), payrollBefore);

    // The payroll rows carry no flag; the month's link refuses a second posting, naming the
    // document, and nothing is written.
    rec->clear();
    form->MontarClick();
    ASSERT_TRUE(form->Integrar->isEnabled());
    form->IntegrarClick();
    // Has to stop the test on failure, since the next check takes the first message of the list.
    ASSERT_EQ(rec->texts().size(), 1);
    // The message goes on after these words, so just the part that names the document is compared.
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Movimento já integrado no documento Nº 002 de")))
        << rec->texts().first().toStdString();
    EXPECT_EQ(movement(QStringLiteral("3101"), true), Currency::fromUnits(1500));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 6);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'")).toInt(), 2);

    // The document deleted (a payroll recomputed), the month posts again.
    journal::ReverseJournalDocument(c(),
                                    {kCompany, QStringLiteral("000"), 2024, 3, QStringLiteral("002")},
                                    {kPlan, ::session().ClassifierMask.text()});
    EXPECT_EQ(movement(QStringLiteral("3101"), true), Currency());
    rec->clear();
    form->MontarClick();
    ASSERT_TRUE(form->Integrar->isEnabled());
    form->IntegrarClick();
    // The number 002 is used again, since the document that held it is gone.
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 002")});
    EXPECT_EQ(movement(QStringLiteral("3101"), true), Currency::fromUnits(1500));
    // Six lines and not twelve: those of the deleted document went with it.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 6);
}

TEST_F(PayrollIntegration, RefusesWhatThePostingEngineRefuses)
{
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    auto form = openForm();
    // The number typed before the date: the date exit checks no month, the posting does.
    setMonthStatus(c(), kCompany, 2024, 3, QStringLiteral("FE"));
    // With a number already present, leaving the date proposes none and so does not ask whether
    // the month is open. The closed month goes unnoticed until the posting.
    form->doc->setText(QStringLiteral("005"));
    form->datExit(form->doc);
    form->dat->setText(QStringLiteral("15/03/2024"));
    form->datExit(form->dat);
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    form->com->setText(QStringLiteral("01/03/2024"));
    form->comExit();
    form->MontarClick();
    ASSERT_TRUE(form->Integrar->isEnabled());
    form->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {kMonthNotOpen});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
    // The refusal keeps the preview: two event lines and the balancing line.
    EXPECT_EQ(linesOf(*form, 0).size(), 3);

    // Nothing built: no document without lines.
    rec->clear();
    setMonthStatus(c(), kCompany, 2024, 3, QStringLiteral("AB"));
    clearPayroll();
    form->MontarClick();
    // A build without payroll rows logs nothing, so the button is enabled. It is the posting that
    // refuses an empty document.
    ASSERT_TRUE(form->Integrar->isEnabled());
    form->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Não existe Lançamento efetuado neste documento")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);

    // A blank date refuses before anything else.
    rec->clear();
    // The grids are still empty here, so getting this one message shows that the date is checked
    // before the lines are.
    form->dat->clear();
    form->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Informe a data do documento")});
}

TEST_F(PayrollIntegration, AFailedWriteLeavesNoDocument)
{
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    auto form = builtForm();
    ASSERT_TRUE(form->Integrar->isEnabled());
    // Kept before the attempt, so that the number can be compared with whatever it was, set or
    // not.
    const QVariant lastNumber = c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'"));
    // The failure hits the second of three lines, after the first has gone in. Only a rollback of
    // the whole transaction can satisfy the checks that follow.
    failWritesWhen(c(), QStringLiteral("CTBLANC2"), QStringLiteral("INSERT"), QStringLiteral("NEW.L_SEQ = 2"));
    EXPECT_THROW(form->IntegrarClick(), EZSQLException);
    // The exception must not leave the transaction open on the connection, or later work would run
    // inside it.
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
    EXPECT_EQ(movement(QStringLiteral("3101"), true), Currency());
    // The top parent is checked as well as the account itself, as a partial update could have
    // stopped at any level.
    EXPECT_EQ(movement(QStringLiteral("0001"), true), Currency());
    // The number goes back with the rest, so the failed attempt leaves no gap in the numbering.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'")), lastNumber);
    // The preview stays for another try.
    EXPECT_EQ(linesOf(*form, 0).size(), 3);
    EXPECT_TRUE(form->Integrar->isEnabled());
}

TEST_F(PayrollIntegration, LimparEmptiesTheFormABuildOnlyTheGrids)
{
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    auto form = builtForm();
    ASSERT_EQ(linesOf(*form, 0).size(), 3);
    // A second build replaces the first: the grid has three lines again, not six, and the typed
    // number survives.
    form->MontarClick();
    EXPECT_EQ(linesOf(*form, 0).size(), 3);
    EXPECT_EQ(form->doc->text(), QStringLiteral("001"));
    EXPECT_EQ(form->grupo[0]->rowCount(), 17);

    form->LimparClick();
    EXPECT_TRUE(linesOf(*form, 0).isEmpty());
    EXPECT_FALSE(journal::typedDate(form->dat).has_value());
    EXPECT_FALSE(journal::typedDate(form->com).has_value());
    EXPECT_TRUE(form->doc->text().isEmpty());
    // The lot goes back to its fixed value instead of being emptied, unlike the other fields of
    // the heading.
    EXPECT_EQ(form->lot->text(), QStringLiteral("FL"));
    for (QPushButton* b : {form->Montar, form->Imprimir, form->Integrar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form->d[0]->value(), Currency());
}

// Adds a report runner that records the layout and destination of each print instead of opening a
// preview or using a printer.
class PayrollReport : public PayrollIntegration
{
protected:
    void SetUp() override
    {
        PayrollIntegration::SetUp();
        // The runner is set on the class, not on one dialog, and captures this fixture. It must be
        // removed in TearDown, or a later test would call into a destroyed object.
        registers::ReportDialog::setReportRunnerForTests([this](report::ReportForm& f, const report::PrintChoices& ch) {
            // The pages are overwritten by each run, so they belong to the latest print, while the
            // destinations pile up over the whole test.
            pages = f.report().layout();
            destinations.append(ch.destination);
        });
    }
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // Returns the rows of company 001 for one user, in group and sequence order, so lists of two
    // users can be compared directly.
    QStringList workRows(const QString& user)
    {
        Query q = c().query(QStringLiteral("SELECT * FROM CTB_TEMP_FOLHA1 WHERE T_EMP = '001' AND T_USU = ? ORDER BY "
                                           "T_GRU, T_SEQ"),
                            {user});
        QStringList rows;
        while (q.next()) {
            // The user is left out of the text on purpose: two users who print the same grids then
            // give equal lists. The side is a letter here, D or C.
            rows << QStringList {q.text(QStringLiteral("T_GRU")),
                                 QString::number(q.integer(QStringLiteral("T_SEQ"))),
                                 q.text(QStringLiteral("T_CON")),
                                 q.text(QStringLiteral("T_DES")),
                                 q.money(QStringLiteral("T_VLR")).roundedToCents().toText(2),
                                 q.text(QStringLiteral("T_D_C")),
                                 q.text(QStringLiteral("T_HIS")),
                                 q.text(QStringLiteral("T_EVE"))}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList allTexts() const
    {
        QStringList texts;
        for (const report::Page& p : pages.pages)
            texts << p.texts();
        return texts;
    }
    // Counts over all pages, so a page break does not change the result.
    int bandCount(const QString& name) const
    {
        int n = 0;
        for (const report::Page& p : pages.pages)
            n += int(p.bandsNamed(name).size());
        return n;
    }

    report::PageModel pages;
    QList<report::Destination> destinations;
};

TEST_F(PayrollReport, PrintsTheGroupsOfTheCompanyAndUser)
{
    // Groups A and C have lines and B has none. The report must keep the numbers 1 and 3 and not
    // close the gap.
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    payrollRow("000002", "03", {{"001", "250.50"}});
    // Another user's rows of the same company stay as they are.
    c().exec(QStringLiteral("INSERT INTO CTB_TEMP_FOLHA1 VALUES ('001', 'OUTRO', '1', 1, '3101', 'SALARIOS', 5, 'D', "
                            "'X', '[001]')"));
    auto form = builtForm();
    ASSERT_TRUE(form->Imprimir->isEnabled());
    form->ImprimirClick();
    EXPECT_TRUE(form->gb3->isVisible());
    // While the print panel is open the rest of the form is disabled, so the grids cannot change
    // under it.
    EXPECT_FALSE(form->painel_cabecalho->isEnabled());
    EXPECT_FALSE(form->gb_grupos->isEnabled());
    EXPECT_FALSE(form->painel_botoes->isEnabled());
    EXPECT_TRUE(form->lancamentos->isChecked());
    // Printing needs an empty log, so there are no inconsistencies to choose and the entries are
    // preselected.
    EXPECT_FALSE(form->inconsistencias->isEnabled());

    // The button passed in decides the destination: the first gives the preview, the second the
    // printer.
    form->visualizarClick(form->visualizar);
    form->visualizarClick(form->Imprimir2);
    EXPECT_EQ(destinations, (QList<report::Destination> {report::Destination::Preview, report::Destination::Printer}));
    const QString user = session.main().cod_usu->text();
    ASSERT_FALSE(user.isEmpty());
    // The sequence restarts at 1 in each group. Two prints have run by now and there are still
    // five rows, so each print replaces the user's earlier rows instead of adding to them.
    EXPECT_EQ(workRows(user),
              (QStringList {QStringLiteral("1|1|3101|SALARIOS|1000.00|D|FOLHA ADMINISTRACAO|[001]"),
                            QStringLiteral("1|2|2101|INSS A RECOLHER|800.00|C|FOLHA ADMINISTRACAO|[501]"),
                            QStringLiteral("1|3|2199|SALARIOS A PAGAR|200.00|C|FOLHA ADMINISTRACAO|"),
                            QStringLiteral("3|1|3101|SALARIOS|250.50|D|FOLHA VENDAS|[001]"),
                            QStringLiteral("3|2|2199|SALARIOS A PAGAR|250.50|C|FOLHA VENDAS|")}));
    EXPECT_EQ(workRows(QStringLiteral("OUTRO")).size(), 1);
    // Three lines of group 1 and two of group 3. More would mean that the other user's row had got
    // into the report.
    EXPECT_EQ(bandCount(QStringLiteral("detalhes")), 5);

    // A second user of the company prints apart: each report shows its user's rows alone.
    session.main().cod_usu->setText(QStringLiteral("MARIA"));
    form->visualizarClick(form->visualizar);
    session.main().cod_usu->setText(user);
    EXPECT_EQ(workRows(QStringLiteral("MARIA")), workRows(user));
    EXPECT_EQ(workRows(QStringLiteral("OUTRO")).size(), 1);

    EXPECT_TRUE(pages.landscape);
    // The texts come from the latest print, MARIA's, which must match what the first user would
    // see.
    const QStringList texts = allTexts();
    for (const QString& t : {QStringLiteral("Integração de Folha de Pagamento (Competência: 01/03/2024)"),
                             QStringLiteral("Data: 15/03/2024"),
                             QStringLiteral("Nº do Documento: 001"),
                             QStringLiteral("Lote: FL"),
                             QStringLiteral("TOTAL DO GRUPO: 1"),
                             QStringLiteral("TOTAL DO GRUPO: 3"),
                             QStringLiteral("1,000.00"),
                             QStringLiteral("250.50"),
                             QStringLiteral("EVENTOS DA FOLHA")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_EQ(bandCount(QStringLiteral("detalhes")), 5);
    ASSERT_EQ(bandCount(QStringLiteral("QRBand2")), 2);
    const report::PlacedBand first = pages.pages.first().bandsNamed(QStringLiteral("QRBand2")).first();
    EXPECT_EQ(first.text(QStringLiteral("total_grupo")), QStringLiteral("TOTAL DO GRUPO: 1"));
    // The printed group totals include the balancing line, so both sides agree: 1000 against 800 +
    // 200. The boxes on the form leave that line out.
    EXPECT_EQ(first.text(QStringLiteral("total_debito")), QStringLiteral("1,000.00"));
    EXPECT_EQ(first.text(QStringLiteral("total_credito")), QStringLiteral("1,000.00"));
    // The footer of group 3 is the last one on the last page, wherever the page break falls.
    const report::PlacedBand third = pages.pages.last().bandsNamed(QStringLiteral("QRBand2")).last();
    EXPECT_EQ(third.text(QStringLiteral("total_debito")), QStringLiteral("250.50"));
    EXPECT_EQ(third.text(QStringLiteral("total_credito")), QStringLiteral("250.50"));
    // A debit line shows its amount under DÉBITO alone.
    const report::PlacedBand line = pages.pages.first().bandsNamed(QStringLiteral("detalhes")).first();
    EXPECT_EQ(line.text(QStringLiteral("debito")), QStringLiteral("1,000.00"));
    EXPECT_TRUE(line.text(QStringLiteral("credito")).isEmpty());

    // The 13th-salary title; Esc previews; "X" closes the panel.
    form->ref2->setChecked(true);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // Two prints by the first user, one as MARIA, and this one by key.
    EXPECT_EQ(destinations.size(), 4);
    EXPECT_TRUE(allTexts().contains(QStringLiteral("Integração de Folha de 13º Salário (Ano: 2024)")));
    // Esc must not close the form, as it would in an ordinary dialog.
    EXPECT_TRUE(form->isVisible());
    form->Label3Click();
    EXPECT_FALSE(form->gb3->isVisible());
    EXPECT_TRUE(form->painel_cabecalho->isEnabled());
    EXPECT_TRUE(form->painel_botoes->isEnabled());
}

TEST_F(PayrollReport, AnEmptyBuildPrintsTheHeadersOnly)
{
    auto form = builtForm();
    // No payroll rows were inserted, so nothing was logged and printing is allowed.
    ASSERT_TRUE(form->Imprimir->isEnabled());
    form->ImprimirClick();
    form->visualizarClick(form->visualizar);
    ASSERT_EQ(pages.pages.size(), 1);
    EXPECT_EQ(bandCount(QStringLiteral("QRBand1")), 1);
    EXPECT_EQ(bandCount(QStringLiteral("detalhes")), 0);
    // Group totals are printed just for groups with lines, so an empty build has none and leaves a
    // single page.
    EXPECT_EQ(bandCount(QStringLiteral("QRBand2")), 0);
    EXPECT_TRUE(workRows(session.main().cod_usu->text()).isEmpty());
}

TEST_F(PayrollReport, AGroupWhoseFirstRowIsEmptyIsLeftOut)
{
    // The grids are put together by hand, because the gap needed here, an empty row before a
    // filled one, is the whole point of the test.
    integration::PayrollLine line;
    line.key = QStringLiteral(".");
    line.account = QStringLiteral("3101");
    line.description = QStringLiteral("SALARIOS");
    line.credit = Currency::fromUnits(7);
    line.history = kHistoryA;
    line.events = QStringLiteral("[501]");
    integration::PayrollGridRows grids;
    // Group 1 has its line in second place and group 2 has the same line in first place. An empty
    // first row means an empty group, so just the second is taken, and it keeps the number 2.
    grids[0] = {integration::PayrollLine(), line};
    grids[1] = {line, integration::PayrollLine()};
    integration::RefillPayrollWorkTable(c(), kCompany, QStringLiteral("TESTE"), grids);
    EXPECT_EQ(workRows(QStringLiteral("TESTE")),
              QStringList {QStringLiteral("2|1|3101|SALARIOS|7.00|C|FOLHA ADMINISTRACAO|[501]")});
    // The posting leaves the same group out.
    const QList<integration::PreviewRow> posted = integration::PayrollPostingRows(grids);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().side, QStringLiteral("C"));
    EXPECT_EQ(posted.first().amount, Currency::fromUnits(7));
}

// The menu item opens the form for one modal showing; a user builds and posts the month there.
TEST_F(PayrollIntegration, BuildsAndPostsTheMonthFromTheMenu)
{
    payrollRow("000001", "01", {{"001", "1000"}, {"501", "800"}});
    // The forms are registered before the menu refreshes its items, so that the refresh can find
    // this one and enable it.
    integration::registerIntegrationForms();
    session.main().refreshMenuAvailability();
    QAction* item = session.main().menuAction(QStringLiteral("Integrao1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // A QPointer turns null when its widget is destroyed, which is how the test sees below that
    // the form did not outlive its showing.
    QPointer<QWidget> shown;
    // Stands in for the modal loop, which would otherwise wait for a user. The body runs while the
    // menu item is being triggered, and a failed ASSERT in it leaves just the lambda, not the
    // test.
    frame::setModalRunnerForTests([&](QWidget* w) {
        shown = w;
        auto* f = qobject_cast<TT_I_Folha*>(w);
        ASSERT_NE(f, nullptr);
        f->show();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Integração de Folha de Pagamento"));
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        typeDocument(*f);
        f->MontarClick();
        f->IntegrarClick();
        f->close();
    });
    item->trigger();
    // Removed before the locals it captures by reference go out of scope.
    frame::setModalRunnerForTests({});
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Documento Gravado sob o Nº 001")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 3);
    EXPECT_EQ(movement(QStringLiteral("3101"), true), Currency::fromUnits(1000));
    // The posted lines are debit 1000, credit 800 and the balancing credit, 1000 - 800 = 200.
    EXPECT_EQ(movement(kCounter, false), Currency::fromUnits(200));
}

} // namespace
