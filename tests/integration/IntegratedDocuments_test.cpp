/*
 * Checks how instalments of supplier documents are selected, sorted into value columns, totalled
 * and printed. The first fixture fills a database, and its tests call ReadIntegratedDocuments with
 * a filter and compare lines and totals. The second fixture inherits those rows, opens the form
 * and swaps the report runner for one that stores the laid-out pages, so its tests read printed
 * bands back as text. Both levels expect the same figures, so a changed amount, date or account in
 * the shared rows has to be followed through the filter cases, the totals and the printed strings.
 */
#include "integration/IntegratedDocuments.h"
#include "integration/u_nf_integradas.h"
#include "integration/uqr_nf_integradas.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/IntegrationForms.h"
#include "platform/Dialogs.h"
#include "registers/LookupAnswers.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/PayablesRows.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using integration::InstalmentDate;
using integration::IntegratedDocumentsFilter;
using integration::ValueColumn;

namespace {

// Amounts are given in whole cents, so 100000 stands for 1,000.00 in the printed report.
Currency money(qint64 cents)
{
    return Currency::fromCents(cents);
}

// Company "001" (plan "000") with three suppliers, three document types, the kinds of value and five
// instalments; the kind "003" is registered under a second plan as well. Company "002" has one
// instalment of its own.
class IntegratedDocuments : public ::testing::Test
{
protected:
    // The rows are chosen so that each filter case separates some instalments from others. Several
    // dates sit exactly on a bound used later, so moving one by a day changes expected lists.
    void SetUp() override
    {
        insertSupplier(c(), QStringLiteral("A-0001"), QStringLiteral("FORNECEDOR A"));
        insertSupplier(c(), QStringLiteral("A-0002"), QStringLiteral("FORNECEDOR B"));
        insertSupplier(c(), QStringLiteral("B-0001"), QStringLiteral("FORNECEDOR SEM CONTA"));
        insertSupplierAccount(c(), QStringLiteral("001"), QStringLiteral("A-0001"), QStringLiteral("000"), "2101");
        insertSupplierAccount(c(), QStringLiteral("001"), QStringLiteral("A-0002"), QStringLiteral("000"), "2102");
        // B-0001 has an account only under company "002". Read for company "001" it has none,
        // which gives the empty supplier account and the instalment that an account range drops.
        insertSupplierAccount(c(), QStringLiteral("002"), QStringLiteral("B-0001"), QStringLiteral("000"), "2999");
        // The number after the name is what the posting form filter compares, so 1 selects type
        // "02" alone. The last field marks advance types: only "03" carries "S" and disappears
        // with leaveOutAdvanceTypes.
        insertDocumentType(c(), {QStringLiteral("01"), QStringLiteral("NOTA FISCAL"), 0, QStringLiteral("N")});
        insertDocumentType(c(), {QStringLiteral("02"), QStringLiteral("RECIBO"), 1, QStringLiteral("N")});
        insertDocumentType(c(), {QStringLiteral("03"), QStringLiteral("ADIANTAMENTO"), 2, QStringLiteral("S")});
        const struct
        {
            const char* code;
            const char* account;
            // The kind decides the column: 1 goes to Irrf, 2 to Contributions, 3 and 10 to Inss, 4
            // to Iss, 5 to Discount, 6 and 12 to Addition. Kind 11 has no column.
            int kind;
        } kinds[] = {{"001", "2201", 1},
                     {"002", "2202", 2},
                     {"003", "2203", 3},
                     {"004", "2204", 4},
                     {"005", "3301", 5},
                     {"006", "3302", 6},
                     {"010", "2210", 10},
                     {"011", "2211", 11},
                     {"012", "3312", 12}};
        for (const auto& k : kinds)
            insertValueKind(
                c(), QString::fromLatin1(k.code), QStringLiteral("000"), QString::fromLatin1(k.account), k.kind);
        // A lookup of the kind by code alone would match two rows for "003" and count its values
        // twice, or show account 9203. The expected 2203 and 8.00 on NF300 hold only if the plan
        // is part of the match.
        insertValueKind(c(), QStringLiteral("003"), QStringLiteral("999"), QStringLiteral("9203"), 3);

        p1 = payable("A-0001", "NF100", 1, "01", QDate(2024, 3, 10), QDate(2024, 3, 10), 100000);
        // Interest and discount belong to the instalment itself and change only its net: 1,000.00
        // + 10.00 - 5.00 = 1,005.00. They are separate from the value rows, so this discount does
        // not appear in the Discount column.
        p1.interest = money(1000);
        p1.discount = money(500);
        // The null payment date makes this the one unpaid instalment of company "001", which both
        // payment date filters must keep.
        p2 = payable("A-0001", "NF100", 2, "01", QDate(2024, 4, 10), {}, 100000);
        // Due on the last day of March, while p5 is due on the first, so the March filter proves
        // that both of its bounds are included.
        p3 = payable("A-0002", "NF200", 1, "02", QDate(2024, 3, 31), QDate(2024, 3, 20), 50000);
        p3.issued = QDate(2024, 3, 1);
        p3.entered = QDate(2024, 3, 2);
        p3.advance = money(5000);
        // Paid on 29 February, the exact upper bound of the case that filters payments up to
        // February.
        p5 = payable("A-0002", "NF201", 1, "01", QDate(2024, 3, 1), QDate(2024, 2, 29), 30000);
        p4 = payable("B-0001", "NF300", 1, "03", QDate(2024, 2, 28), QDate(2024, 2, 28), 20000);
        p4.issued = QDate(2024, 1, 10);
        p4.entered = QDate(2024, 1, 15);
        PayableRow other = payable("A-0001", "NF900", 1, "01", QDate(2024, 3, 10), {}, 99900);
        // Same supplier and due date as p1 but another company. If the company condition were
        // lost, its 999.00 and its 777.00 value row would show up in the lists and totals.
        other.company = QStringLiteral("002");
        // p4 goes in before p5 but is expected after it, so the expected order cannot come from
        // insertion order.
        for (const PayableRow& p : {p1, p2, p3, p4, p5, other})
            insertPayable(c(), p);
        // The 30.00 here and the 40.00 of "010" share the Inss column. The line shows 40.00, while
        // the column sum is 70.00.
        insertPayableValue(c(), p1, QStringLiteral("003"), money(3000));
        insertPayableValue(c(), p1, QStringLiteral("010"), money(4000));
        insertPayableValue(c(), p1, QStringLiteral("001"), money(1500));
        insertPayableValue(c(), p1, QStringLiteral("011"), money(9900));
        insertPayableValue(c(), p3, QStringLiteral("005"), money(2000));
        // Shares the Addition column with "012" below: the line shows 7.00 and the total counts
        // 5.00 + 7.00 = 12.00.
        insertPayableValue(c(), p3, QStringLiteral("006"), money(500));
        insertPayableValue(c(), p3, QStringLiteral("012"), money(700));
        insertPayableValue(c(), p3, QStringLiteral("002"), money(900));
        insertPayableValue(c(), p3, QStringLiteral("004"), money(300));
        insertPayableValue(c(), p4, QStringLiteral("003"), money(800));
        insertPayableValue(c(), other, QStringLiteral("003"), money(77700));
    }

    Connection& c() { return session.connection(); }

    // Builds a row issued on 20 February and entered on 25 February 2024 unless the caller
    // overwrites those dates. The "EnteredOnOneDay" case depends on the entry date given here.
    // Pass a null date as paid for an unpaid instalment.
    static PayableRow payable(const char* supplier,
                              const char* document,
                              int instalment,
                              const char* type,
                              const QDate& due,
                              const QDate& paid,
                              qint64 cents)
    {
        PayableRow p;
        p.supplier = QString::fromLatin1(supplier);
        p.document = QString::fromLatin1(document);
        p.instalment = instalment;
        p.type = QString::fromLatin1(type);
        p.issued = QDate(2024, 2, 20);
        p.entered = QDate(2024, 2, 25);
        p.due = due;
        p.paid = paid;
        p.value = money(cents);
        return p;
    }

    // The smallest filter the tests use: company and plan, with every other condition left at its
    // default. Each case starts from a fresh copy, so no condition leaks into the next.
    static IntegratedDocumentsFilter companyFilter()
    {
        IntegratedDocumentsFilter f;
        f.company = QStringLiteral("001");
        f.plan = QStringLiteral("000");
        return f;
    }

    // The instalments a filter selects, as "supplier document/instalment".
    QStringList listed(const IntegratedDocumentsFilter& f)
    {
        // The order of the lines is kept, so comparing this list checks the sorting as well as the
        // selection.
        QStringList out;
        for (const integration::IntegratedDocumentLine& l : integration::ReadIntegratedDocuments(c(), f).lines)
            out.append(l.instalment.supplier + QLatin1Char(' ') + l.instalment.document + QLatin1Char('/') +
                       QString::number(l.instalment.instalment));
        return out;
    }

    TestDatabase db;
    // Built from db, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse, which keeps the database alive for as long as the session.
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    PayableRow p1, p2, p3, p4, p5;
};

// Declared in the order in which the instalments are expected: by supplier, then document, then
// instalment. That puts P5 before P4.
const QString P1 = QStringLiteral("A-0001 NF100/1");
const QString P2 = QStringLiteral("A-0001 NF100/2");
const QString P3 = QStringLiteral("A-0002 NF200/1");
const QString P5 = QStringLiteral("A-0002 NF201/1");
const QString P4 = QStringLiteral("B-0001 NF300/1");

// Each case changes one aspect of the company filter and names the instalments that must remain.
// The fixture gives most conditions something to keep and something to drop. The cases that expect
// an empty list cover a first account without a last one and codes holding a quote.
TEST_F(IntegratedDocuments, TheFilterSelectsTheInstalments)
{
    const struct
    {
        const char* name;
        std::function<void(IntegratedDocumentsFilter&)> set;
        QStringList expected;
    } cases[] = {
        {"NoFilter", [](IntegratedDocumentsFilter&) {}, {P1, P2, P3, P5, P4}},
        {"DueInMarch",
         [](IntegratedDocumentsFilter& f) {
             f.dateColumn = InstalmentDate::Due;
             // Both ends count: P5 is due on 1 March and P3 on 31 March. P2, due 10 April, and P4,
             // due 28 February, fall outside.
             f.from = QDate(2024, 3, 1);
             f.to = QDate(2024, 3, 31);
         },
         {P1, P3, P5}},
        {"DueFromMarchOn",
         [](IntegratedDocumentsFilter& f) {
             f.dateColumn = InstalmentDate::Due;
             // Without an end date the range stays open, so P2, due in April, is kept too.
             f.from = QDate(2024, 3, 1);
         },
         {P1, P2, P3, P5}},
        {"EnteredOnOneDay",
         [](IntegratedDocumentsFilter& f) {
             // No date column is set, so this also pins the default to the entry date. By issue
             // date nothing would match, as P1, P2 and P5 were issued on 20 February.
             f.from = QDate(2024, 2, 25);
             f.to = QDate(2024, 2, 25);
         },
         {P1, P2, P5}},
        {"IssuedUpToJanuary",
         [](IntegratedDocumentsFilter& f) {
             f.dateColumn = InstalmentDate::Issue;
             f.to = QDate(2024, 1, 31);
         },
         {P4}},
        {"FormBaixa", [](IntegratedDocumentsFilter& f) { f.postingForm = 1; }, {P3}},
        {"DocumentType", [](IntegratedDocumentsFilter& f) { f.documentType = QStringLiteral("03"); }, {P4}},
        {"PaidFromMarchAndEveryUnpaid",
         [](IntegratedDocumentsFilter& f) { f.paidFrom = QDate(2024, 3, 1); },
         {P1, P2, P3}},
        {"PaidUpToFebruaryAndEveryUnpaid",
         [](IntegratedDocumentsFilter& f) { f.paidTo = QDate(2024, 2, 29); },
         {P2, P5, P4}},
        {"WithoutAdvanceValues", [](IntegratedDocumentsFilter& f) { f.leaveOutWithAdvance = true; }, {P1, P2, P5, P4}},
        {"WithoutAdvanceTypes", [](IntegratedDocumentsFilter& f) { f.leaveOutAdvanceTypes = true; }, {P1, P2, P3, P5}},
        {"FirstAccountAloneLetsNothingThrough", [](IntegratedDocumentsFilter& f) { f.accountFrom = "2101"; }, {}},
        {"AccountRangeLeavesOutTheSupplierWithoutAssociation",
         [](IntegratedDocumentsFilter& f) {
             // The range covers 2101 and 2102, the accounts of both A suppliers. P4 drops out
             // because its supplier has no account in this company.
             f.accountFrom = QStringLiteral("2101");
             f.accountTo = QStringLiteral("2199");
         },
         {P1, P2, P3, P5}},
        {"AccountRangeOfOne",
         [](IntegratedDocumentsFilter& f) {
             f.accountFrom = QStringLiteral("2102");
             f.accountTo = QStringLiteral("2102");
         },
         {P3, P5}},
        {"SupplierRange",
         [](IntegratedDocumentsFilter& f) {
             f.supplierFrom = QStringLiteral("A-0002");
             f.supplierTo = QStringLiteral("A-0002");
         },
         {P3, P5}},
        {"DashAloneIsNoBound",
         [](IntegratedDocumentsFilter& f) {
             // This is the text an empty supplier edit holds under the mask with a dash, so it has
             // to count as no bound. Taken literally, it would filter on a code that no supplier
             // has.
             f.supplierFrom = QStringLiteral(" -    ");
             f.supplierTo = QStringLiteral("-");
         },
         {P1, P2, P3, P5, P4}},
        {"SupplierHoldingAQuote",
         [](IntegratedDocumentsFilter& f) {
             // The quote has to be compared as part of the code. The expected result is an empty
             // list, not an error or a changed condition.
             f.supplierFrom = QStringLiteral("'-0001");
             f.supplierTo = QStringLiteral("'-0001");
         },
         {}},
        {"TypeHoldingAQuote", [](IntegratedDocumentsFilter& f) { f.documentType = QStringLiteral("0'"); }, {}},
    };
    for (const auto& k : cases) {
        IntegratedDocumentsFilter f = companyFilter();
        k.set(f);
        // The case name goes into the failure message, because all cases share this one assertion.
        EXPECT_EQ(listed(f), k.expected) << k.name;
    }
}

// Each line keeps two figures per column: the cell, holding the last value with its account, and
// the sum of all values there. The totals add up the sums, not the cells, so they can exceed the
// amounts shown on the lines.
TEST_F(IntegratedDocuments, ValuesGoToTheirColumnsByKindAndAddUpInTheTotals)
{
    const integration::IntegratedDocuments docs = integration::ReadIntegratedDocuments(c(), companyFilter());
    ASSERT_EQ(docs.lines.size(), 5);
    const auto col = [](ValueColumn v) { return std::size_t(v); };

    // Lines are picked by position in the expected order: 0 is NF100/1, 2 is NF200/1 and 4 is
    // NF300/1.
    const integration::IntegratedDocumentLine& l1 = docs.lines[0];
    EXPECT_EQ(l1.supplierAccount, QStringLiteral("2101"));
    EXPECT_EQ(l1.instalment.supplierName, QStringLiteral("FORNECEDOR A"));
    // Kinds 3 and 10 both go to "INSS": the later shows, both count.
    EXPECT_EQ(l1.values[col(ValueColumn::Inss)], (integration::ValueCell {true, QStringLiteral("2210"), money(4000)}));
    EXPECT_EQ(l1.valueSums[col(ValueColumn::Inss)], money(7000));
    EXPECT_EQ(l1.values[col(ValueColumn::Irrf)], (integration::ValueCell {true, QStringLiteral("2201"), money(1500)}));
    // Kind 11 is printed nowhere.
    for (ValueColumn v : {ValueColumn::Discount, ValueColumn::Addition, ValueColumn::Contributions, ValueColumn::Iss})
        EXPECT_FALSE(l1.values[col(v)].filled) << int(v);
    EXPECT_EQ(l1.instalment.net(), money(100500)); // 1000.00 + 10.00 - 5.00 - 0.00

    const integration::IntegratedDocumentLine& l3 = docs.lines[2];
    EXPECT_EQ(l3.values[col(ValueColumn::Discount)],
              (integration::ValueCell {true, QStringLiteral("3301"), money(2000)}));
    EXPECT_EQ(l3.values[col(ValueColumn::Addition)],
              (integration::ValueCell {true, QStringLiteral("3312"), money(700)}));
    EXPECT_EQ(l3.valueSums[col(ValueColumn::Addition)], money(1200));
    EXPECT_EQ(l3.values[col(ValueColumn::Contributions)].value, money(900));
    EXPECT_EQ(l3.values[col(ValueColumn::Iss)].value, money(300));
    // 500.00 less the advance of 50.00. The five value rows of this instalment leave its net
    // unchanged.
    EXPECT_EQ(l3.instalment.net(), money(45000));

    // The supplier without association; its kind 3 counts once, with the company plan's account.
    const integration::IntegratedDocumentLine& l4 = docs.lines[4];
    EXPECT_TRUE(l4.supplierAccount.isEmpty());
    EXPECT_EQ(l4.values[col(ValueColumn::Inss)], (integration::ValueCell {true, QStringLiteral("2203"), money(800)}));
    EXPECT_EQ(l4.valueSums[col(ValueColumn::Inss)], money(800));

    integration::IntegratedDocumentsTotals expected;
    // 1,000.00 + 1,000.00 + 500.00 + 300.00 + 200.00 over the five instalments.
    expected.value = money(300000);
    expected.values[col(ValueColumn::Discount)] = money(2000);
    expected.values[col(ValueColumn::Addition)] = money(1200);
    expected.values[col(ValueColumn::Irrf)] = money(1500);
    // 70.00 from NF100/1, counting both of its values, plus 8.00 from NF300/1. Adding the cells
    // instead would give 48.00.
    expected.values[col(ValueColumn::Inss)] = money(7800);
    expected.values[col(ValueColumn::Contributions)] = money(900);
    expected.values[col(ValueColumn::Iss)] = money(300);
    expected.advance = money(5000);
    // 1,005.00 + 1,000.00 + 450.00 + 300.00 + 200.00. It is the sum of the lines' nets; the column
    // totals do not enter into it.
    expected.net = money(295500);
    EXPECT_EQ(docs.totals, expected);

    // Only what is printed counts.
    IntegratedDocumentsFilter march = companyFilter();
    // This filter sets no dates. It drops only NF200/1, the one instalment with an advance, which
    // takes 500.00 off the value total and leaves the Discount column empty.
    march.leaveOutWithAdvance = true;
    const integration::IntegratedDocuments some = integration::ReadIntegratedDocuments(c(), march);
    EXPECT_EQ(some.totals.value, money(250000));
    EXPECT_EQ(some.totals.advance, Currency());
    EXPECT_EQ(some.totals.values[col(ValueColumn::Discount)], Currency());
}

// Adds an open, active form to the database rows. Every report run is caught by the runner set in
// SetUp, which appends one destination and one page model, so the two lists stay in step and their
// size counts the runs.
class IntegratedDocumentsForm : public IntegratedDocuments
{
protected:
    void SetUp() override
    {
        IntegratedDocuments::SetUp();
        integration::registerIntegrationForms();
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                destinations.append(choices.destination);
                models.append(f.report().layout());
            });
        form = std::make_unique<Tctb_nf_integradas>();
        // A fixed date keeps the printed issue date predictable: the report head must show
        // 02/04/2024.
        form->setToday(QDate(2024, 4, 2));
        form->show();
        form->activateWindow();
        // The tests move focus between edits and check where it lands, which needs an active
        // window. A failure here also skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The runner captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // Collects the bands from all pages of the latest run. At least one report must have run
    // before, since last() needs a non-empty list.
    QList<report::PlacedBand> bands(const QString& name) const
    {
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(name);
        return out;
    }

    // The texts of the named elements of every placed band of that name, one line per band.
    QStringList lines(const QString& band, const QStringList& elements) const
    {
        // An element without text leaves an empty place between two bars, so a value printed in
        // the wrong column makes the comparison fail.
        QStringList out;
        for (const report::PlacedBand& b : bands(band)) {
            QStringList texts;
            for (const QString& e : elements)
                texts.append(b.text(e));
            out.append(texts.join(QLatin1Char('|')));
        }
        return out;
    }

    // Types as a user would: focus enters the edit, the keys arrive one by one, and focus moves on
    // so that the edit's exit handling runs. The next widget must be a different one, or the edit
    // is never left.
    static void type(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        next->setFocus(Qt::TabFocusReason);
    }

    std::unique_ptr<Tctb_nf_integradas> form;
    QList<report::Destination> destinations;
    QList<report::PageModel> models;
};

TEST_F(IntegratedDocumentsForm, OpensWithEntryDatesAndEveryForm)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Documentos Integrados"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->data1->currentText(), QStringLiteral("Entrada Inicial:"));
    EXPECT_EQ(form->data2->currentText(), QStringLiteral("Entrada Final:"));
    EXPECT_EQ(form->forma->currentText(), QStringLiteral("<todas>"));
    EXPECT_EQ(form->for1->editMask(), QStringLiteral(">c-9999;1; "));
    EXPECT_EQ(form->for2->editMask(), QStringLiteral(">c-9999;1; "));
    EXPECT_EQ(form->con1->maxLength(), 4);
    EXPECT_EQ(form->con2->maxLength(), 4);
    EXPECT_EQ(form->todas_as_empresas->currentText().left(3), QStringLiteral("001"));

    // Changing the index from code is followed by an explicit call of the handler, which receives
    // the combo that changed and brings the other in line. Both directions are tried: the last
    // combo leads first, then the first one.
    form->data2->setCurrentIndex(2);
    form->data1Click(form->data2);
    EXPECT_EQ(form->data1->currentText(), QStringLiteral("Vencimento Inicial:"));
    form->data1->setCurrentIndex(0);
    form->data1Click(form->data1);
    EXPECT_EQ(form->data2->currentText(), QStringLiteral("Emissão Final:"));
}

// A code with missing digits is filled with zeros after the dash, so a-12 becomes A-0012, or from
// the left under the purely numeric mask, so 12 becomes 000012. An empty edit keeps the blanks of
// its mask and must not turn into a code of zeros.
TEST_F(IntegratedDocumentsForm, SupplierCodesAreCompletedOnExit)
{
    const struct
    {
        const char* mask;
        const char* typed;
        const char* shown;
    } cases[] = {
        {">c-9999;1; ", "a-12", "A-0012"},
        {">c-9999;1; ", "b-1234", "B-1234"},
        {">c-9999;1; ", "", " -    "},
        {"999999;1; ", "12", "000012"},
        {"999999;1; ", "", "      "},
    };
    for (const auto& k : cases) {
        ::session().SupplierCodeMask = QString::fromLatin1(k.mask);
        // Run again for each case so that the edits take up the mask just placed in the session.
        form->FormActivate();
        for (TMaskEdit* e : {form->for1, form->for2}) {
            e->clear();
            type(e, QString::fromLatin1(k.typed), form->emi1);
            EXPECT_EQ(e->text(), QString::fromLatin1(k.shown)) << k.mask << " " << k.typed;
        }
    }
}

TEST_F(IntegratedDocumentsForm, LookupsAnswerIntoTheirEdits)
{
    // A failed ASSERT_NE leaves only this lambda, not the test, so the checks after the call still
    // run and fail as well.
    const auto ok = [](const char* lookup, const char* letter, const char* field, const char* value) {
        const registers::LookupAnswer* a =
            registers::lookupAnswer(QString::fromLatin1(lookup), QString::fromLatin1(letter));
        ASSERT_NE(a, nullptr) << lookup << " " << letter;
        a->ok({{QString::fromLatin1(field), QString::fromLatin1(value)}}, nullptr, nullptr);
    };
    // The answered code ends up completed like a typed one, and focus goes to the next field. The
    // last account edit is the exception: it keeps the focus after its own answer.
    ok("TT_fornec2", "B", "F_CO", "a-7");
    EXPECT_EQ(form->for1->text(), QStringLiteral("A-0007"));
    EXPECT_TRUE(form->for2->hasFocus());
    ok("TT_fornec2", "C", "F_CO", "a-0002");
    EXPECT_EQ(form->for2->text(), QStringLiteral("A-0002"));
    EXPECT_TRUE(form->emi1->hasFocus());
    ok("TTcco2", "P", "C_CO", "2101");
    EXPECT_EQ(form->con1->text(), QStringLiteral("2101"));
    EXPECT_TRUE(form->con2->hasFocus());
    ok("TTcco2", "Q", "C_CO", "2199");
    EXPECT_EQ(form->con2->text(), QStringLiteral("2199"));
    EXPECT_TRUE(form->con2->hasFocus());
    ok("TT_con_tipo_doc", "A", "H_CO", "02");
    EXPECT_EQ(form->tip1->text(), QStringLiteral("02"));
}

TEST_F(IntegratedDocumentsForm, TheReportPrintsEachInstalmentWithItsValuesAndTheTotals)
{
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(destinations.last(), report::Destination::Preview);
    ASSERT_FALSE(models[0].pages.isEmpty());
    const report::PlacedBand head = models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).value(0);
    EXPECT_EQ(head.text(QStringLiteral("empresa")), ::session().CompanyName.text());
    EXPECT_EQ(head.text(QStringLiteral("frota")), QStringLiteral("Frota"));
    EXPECT_EQ(head.text(QStringLiteral("subtitulo")), QStringLiteral("Documentos Integrados"));
    EXPECT_EQ(head.text(QStringLiteral("emissao")), QStringLiteral("02/04/2024"));
    EXPECT_EQ(head.text(QStringLiteral("pagina")), QStringLiteral("1"));
    EXPECT_EQ(head.text(QStringLiteral("produtor")), ProducerName);

    // This band is printed once per instalment, not once per supplier, so A-0001 appears twice. It
    // carries the accounts, and the amounts follow in the same columns of the detail band.
    EXPECT_EQ(lines(QStringLiteral("QRGroup1"),
                    {"D_FOR", "F_NO", "FA_CCO", "c_desc", "c_acresc", "c_irrf", "c_inss", "c_csl", "c_iss"}),
              (QStringList {"A-0001|FORNECEDOR A|2101|||2201|2210||",
                            "A-0001|FORNECEDOR A|2101||||||",
                            "A-0002|FORNECEDOR B|2102|3301|3312|||2202|2204",
                            "A-0002|FORNECEDOR B|2102||||||",
                            "B-0001|FORNECEDOR SEM CONTA|||||2203||"}));
    // Zero amounts are left blank on the lines. NF200 shows 7.00 as its addition although 12.00
    // counts in the total, and NF100/1 shows 40.00 of its 70.00 in v_inss.
    EXPECT_EQ(lines(QStringLiteral("detalhes"),
                    {"D_DOC",
                     "D_HIS",
                     "D_EMI",
                     "D_DIG",
                     "D_PAR",
                     "D_VEN",
                     "v_valor",
                     "v_desc",
                     "v_acresc",
                     "v_antecipa",
                     "v_irrf",
                     "v_inss",
                     "v_csl",
                     "v_iss",
                     "v_liquido"}),
              (QStringList {"NF100|01|20/02/2024|25/02/2024|1|10/03/2024|1,000.00||||15.00|40.00|||1,005.00",
                            "NF100|01|20/02/2024|25/02/2024|2|10/04/2024|1,000.00||||||||1,000.00",
                            "NF200|02|01/03/2024|02/03/2024|1|31/03/2024|500.00|20.00|7.00|50.00|||9.00|3.00|450.00",
                            "NF201|01|20/02/2024|25/02/2024|1|01/03/2024|300.00||||||||300.00",
                            "NF300|03|10/01/2024|15/01/2024|1|28/02/2024|200.00|||||8.00|||200.00"}));
    EXPECT_EQ(lines(QStringLiteral("QRBand2"),
                    {"t_total",
                     "t_valor",
                     "t_desc",
                     "t_acresc",
                     "t_antecipa",
                     "t_irrf",
                     "t_inss",
                     "t_csl",
                     "t_iss",
                     "t_liquido"}),
              QStringList {"TOTAL|3,000.00|20.00|12.00|50.00|15.00|78.00|9.00|3.00|2,955.00"});

    // Imprimir prints the same report; each run starts its totals at zero.
    form->imprimir->click();
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(destinations.last(), report::Destination::Printer);
    EXPECT_EQ(lines(QStringLiteral("QRBand2"), {"t_valor", "t_liquido"}), QStringList {"3,000.00|2,955.00"});
}

// The settings build up from run to run, so each expected list is the result of all filters still
// active. The due dates in March stay set to the end.
TEST_F(IntegratedDocumentsForm, TypedFiltersReachTheReportAsValues)
{
    const auto run = [this] {
        form->visualizar->click();
        return lines(QStringLiteral("detalhes"), {"D_DOC", "D_PAR"});
    };
    form->data1->setCurrentIndex(2);
    form->data1Click(form->data1);
    // Only the digits are typed, day first: 01032024 is 1 March 2024.
    type(form->emi1, QStringLiteral("01032024"), form->emi2);
    type(form->emi2, QStringLiteral("31032024"), form->pag1);
    EXPECT_EQ(run(), (QStringList {"NF100|1", "NF200|1", "NF201|1"}));
    form->forma->setCurrentIndex(1);
    EXPECT_EQ(run(), (QStringList {"NF200|1"}));
    // Lets every posting form through again: the account run further down lists NF200 with form 1
    // beside NF201 with form 0. NF200 is missing from the next run only because of its advance.
    form->forma->setCurrentIndex(4);
    form->excluir->setChecked(true);
    EXPECT_EQ(run(), (QStringList {"NF100|1", "NF201|1"}));
    form->excluir->setChecked(false);
    // A first account without a last one selects nothing, as in the filter test. Once the second
    // edit holds 2102 too, both March instalments of that supplier return.
    type(form->con1, QStringLiteral("2102"), form->tip1);
    EXPECT_TRUE(run().isEmpty());
    type(form->con2, QStringLiteral("2102"), form->tip1);
    EXPECT_EQ(run(), (QStringList {"NF200|1", "NF201|1"}));

    // A quote typed into a supplier code is a value like any other: it finds nothing, and nothing
    // in the database changes.
    form->con1->clear();
    // Both account edits are emptied so that the empty result below comes from the supplier code
    // alone.
    form->con2->clear();
    const qint64 payables = countRows(c(), QStringLiteral("CPGDOCUM"));
    form->for1->setText(QStringLiteral("'-0001"));
    form->for2->setText(QStringLiteral("'-0001"));
    EXPECT_TRUE(run().isEmpty());
    // The totals band is printed even without any detail line, and there zero shows as 0.00
    // instead of a blank.
    EXPECT_EQ(lines(QStringLiteral("QRBand2"), {"t_valor", "t_liquido"}), QStringList {"0.00|0.00"});
    EXPECT_EQ(countRows(c(), QStringLiteral("CPGDOCUM")), payables);
    // Four value rows for NF100/1, five for NF200/1, one for NF300/1 and one for the other
    // company.
    EXPECT_EQ(countRows(c(), QStringLiteral("CPGVALORES_DETALHES")), 11);
    EXPECT_TRUE(rec->texts().isEmpty());
}

// "&Relatórios" → "Movimentação" → "Documentos Integrados": one modal opening, freed afterwards;
// the fixture's instalments print with their values and totals.
TEST_F(IntegratedDocumentsForm, FromTheMenuTheInstalmentsPrint)
{
    // The fixture's own form goes first, so that the report recorded below can only come from the
    // one the menu opens.
    form.reset();
    session.main().refreshMenuAvailability();
    QAction* item = session.main().menuAction(QStringLiteral("N9"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    QPointer<QWidget> opened;
    // Stands in for the modal loop, so it has to show, use and close the form itself. It captures
    // local variables by reference and must be reset before the test returns.
    frame::setModalRunnerForTests([&](QWidget* w) {
        opened = w;
        auto* f = qobject_cast<Tctb_nf_integradas*>(w);
        ASSERT_NE(f, nullptr);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::mouseClick(f->visualizar, Qt::LeftButton);
        f->close();
    });
    item->trigger();
    frame::setModalRunnerForTests({});
    // QPointer turns null when its widget is destroyed. It would also be null if no form had
    // opened, which the count of recorded reports below rules out.
    EXPECT_TRUE(opened.isNull());
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(bands(QStringLiteral("detalhes")).size(), 5);
    EXPECT_EQ(lines(QStringLiteral("QRBand2"), {"t_valor", "t_inss", "t_liquido"}),
              QStringList {"3,000.00|78.00|2,955.00"});
}

} // namespace
