/*
 * Drives the BP-e sales form against a test database and checks its grid, its copy action and its
 * printed report. The fixture inserts seven movements, of which five belong to the logged-in
 * company and to January by date of sale; the tests open the form, set a period and an operation,
 * then call the query or print handler. Printing is diverted to a runner that stores the laid-out
 * pages in the fixture, where the report helpers read them. Grid and report read the same
 * movements but differ in two rules: the grid includes "M" and "N" and shows payment names, while
 * the report omits those movements and prints the raw codes.
 */
#include "BpeBooks.h"

#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "integration/u_srvp.h"
#include "integration/uqr_srvp.h"
#include "platform/Dialogs.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

Currency cents(qint64 n)
{
    return Currency::fromCents(n);
}

QString keyOf(int n)
{
    // A fixed prefix of 25 digits plus the number padded to 19 gives a 44-digit key, so each
    // movement's key is unique and can be rebuilt from its number.
    return QStringLiteral("3324011234567800019063001%1").arg(n, 19, 10, QLatin1Char('0'));
}

// A movement of the fixture: a number, a day and time of January 2024, its codes and its fare.
TicketMovementRow movement(int n, int day, const char* time, const char* sale, const char* mark, qint64 fare)
{
    TicketMovementRow r;
    r.key = keyOf(n);
    r.number = n;
    r.date = QDate(2024, 1, day);
    r.time = QString::fromLatin1(time);
    r.saleCode = QString::fromLatin1(sale);
    r.cancelMark = QString::fromLatin1(mark);
    // The other amounts follow from the fare, in cents: a fare of 1000 gives a gross of 11.00, a
    // paid amount of 10.80 (gross less the 0.20 discount value) and an ICMS of 1.00. The expected
    // sums in the tests rest on these relations.
    r.fare = cents(fare);
    r.boardingFee = cents(100);
    r.gross = cents(fare + 100);
    r.discount = cents(10);
    r.discountValue = cents(20);
    r.paid = cents(fare + 80);
    r.icmsBase = cents(fare);
    r.icms = cents(fare / 10);
    r.payment0 = QStringLiteral("S7");
    r.payment1 = QStringLiteral("ZZ");
    return r;
}

class BpeSalesQuery : public ::testing::Test
{
protected:
    // Insertion order differs from order of sale, which is 1, 4, 3, 5, 2, so a query without
    // sorting would fail. Most fares double from one movement to the next, which makes a row
    // wrongly included or dropped visible in the totals.
    void SetUp() override
    {
        // In the order of sale: a sale, an "M", a sale marked cancelled, an "N", a cancellation.
        insertTicketMovement(c(), movement(1, 10, "08:00", "V", "", 1000));
        insertTicketMovement(c(), movement(2, 12, "09:30", "C", "", 1000));
        insertTicketMovement(c(), movement(3, 11, "10:00", "V", "C", 2000));
        insertTicketMovement(c(), movement(4, 11, "07:00", "M", "", 4000));
        insertTicketMovement(c(), movement(5, 11, "11:00", "N", "", 8000));
        // Falls inside the period but under another company, so it must not appear in any list or
        // sum.
        TicketMovementRow otherCompany = movement(6, 10, "08:00", "V", "", 16000);
        otherCompany.company = QStringLiteral("002");
        insertTicketMovement(c(), otherCompany);
        insertTicketMovement(c(), movement(7, 31, "23:59", "V", "", 32000));
        // Only the date of sale moves to 1 February, after the insert, so number 7 drops out of
        // January queries that filter on that column.
        c().exec(QStringLiteral("UPDATE BIL_RJWS SET RJ_dataVenda = ? WHERE RJ_numBpe = 7"),
                 {sqlDate(QDate(2024, 2, 1))});
        // The layout is taken while the form still exists, and each print replaces the pages of
        // the one before. The runner captures this fixture, so TearDown has to unset it before the
        // fixture is destroyed.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& form, const report::PrintChoices&) { pages = form.report().layout(); });
    }
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    Connection& c() { return session.connection(); }

    // Returns the form with both dates entered but nothing queried yet. Operation 0 applies no
    // filter, 1 keeps sale code "V" and 2 keeps "C".
    std::unique_ptr<TT_srvp> openForm(const QString& from = QStringLiteral("01/01/2024"),
                                      const QString& to = QStringLiteral("31/01/2024"),
                                      int operation = 0)
    {
        auto form = std::make_unique<TT_srvp>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_FALSE(form->btnAplicar->isEnabled());
        EXPECT_FALSE(form->imprimir->isEnabled());
        form->dat1->setText(from);
        // Setting the text does not stand for leaving the field, so the exit handler is called by
        // hand. It serves both date fields, and one date alone must leave the button disabled.
        form->dat1Exit();
        EXPECT_FALSE(form->btnAplicar->isEnabled());
        form->dat2->setText(to);
        form->dat1Exit();
        form->Lanca5_operacao->setCurrentIndex(operation);
        return form;
    }
    // Starts at row 1 to skip the header, so entry 0 of the result is the first movement, or the
    // first summary row when there are none.
    static QStringList column(const TXStringGrid* g, int col)
    {
        QStringList cells;
        for (int r = 1; r < g->rowCount(); ++r)
            cells.append(g->cell(col, r));
        return cells;
    }
    static QStringList row(const TXStringGrid* g, int r)
    {
        QStringList cells;
        for (int col = 0; col < g->columnCount(); ++col)
            cells.append(g->cell(col, r));
        return cells;
    }
    // The printed detail rows' BP-e numbers, and the summary's labels by name.
    QStringList printedNumbers() const
    {
        QStringList numbers;
        for (const report::Page& p : pages.pages)
            for (const report::PlacedBand& b : p.bandsNamed(QStringLiteral("detalhes")))
                numbers.append(b.text(QStringLiteral("RJ_numBpe")));
        return numbers;
    }
    // Reads the last page, where the summary band is expected, so a report must have been printed
    // first: with no pages, last() has nothing to return. A missing band gives a marker text that
    // fails the comparison readably.
    QString summary(const QString& label) const
    {
        const QList<report::PlacedBand> bands = pages.pages.last().bandsNamed(QStringLiteral("QRBand2"));
        return bands.isEmpty() ? QStringLiteral("<no summary>") : bands.first().text(label);
    }

    TestDatabase db;
    // Built from db, so it must be declared after it; members are destroyed in reverse order,
    // which ends the session before the database goes.
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    report::PageModel pages;
};

TEST_F(BpeSalesQuery, ListsThePeriodsMovementsByTimeOfSaleWithTheSummaryRows)
{
    auto f = openForm();
    ASSERT_TRUE(f->btnAplicar->isEnabled());
    EXPECT_EQ(f->Lanca5->rowCount(), TT_srvp::kDesignRows);
    f->btnAplicarClick();
    const TXStringGrid* g = f->Lanca5;
    // Five movements plus four fixed rows: the header and the three summary rows, which therefore
    // sit at 6, 7 and 8.
    ASSERT_EQ(g->rowCount(), 5 + 4);
    EXPECT_EQ(column(g, 1), (QStringList {"1", "4", "3", "5", "2", "BPE", "Canc/Dev", "TOTAL"}));
    EXPECT_EQ(row(g, 3),
              (QStringList {keyOf(3),
                            "3",
                            "00",
                            "10",
                            "JOSE",
                            "V  C",
                            "20.00",
                            "1.00",
                            "21.00",
                            "0.10",
                            "0.20",
                            "20.80",
                            "20.00",
                            "2.00",
                            "DINERS",
                            "ZZ",
                            ""}));
    // With no cancel mark the separating spaces go too: "V", not "V" followed by blanks.
    EXPECT_EQ(g->cell(5, 1), QStringLiteral("V"));
    // "M" and "N" count as sales; the "V" marked "C" as a cancellation.
    EXPECT_EQ(row(g, 6),
              (QStringList {"_",
                            "BPE",
                            "",
                            "",
                            "",
                            "3",
                            "130.00",
                            "3.00",
                            "133.00",
                            "0.30",
                            "0.60",
                            "132.40",
                            "130.00",
                            "13.00",
                            "",
                            "",
                            ""}));
    // Numbers 3 and 2: fares 20.00 + 10.00, fees 2.00, gross 32.00. The TOTAL fare is then 130.00
    // - 30.00 = 100.00, while its count is 3 + 2 = 5.
    EXPECT_EQ(row(g, 7).mid(5, 4), (QStringList {"2", "30.00", "2.00", "32.00"}));
    // TOTAL: the counts add, the amounts subtract.
    EXPECT_EQ(row(g, 8).mid(5, 9),
              (QStringList {"5", "100.00", "1.00", "101.00", "0.10", "0.20", "100.80", "100.00", "10.00"}));
}

TEST_F(BpeSalesQuery, TheOperationFilterTakesTheSaleCodeOnly)
{
    // The filter and the summary classify differently. Number 3 has code "V" and mark "C", so
    // "Sales" lists it but the summary counts it as a cancellation, and "Cancellations" does not
    // list it at all.
    const struct
    {
        const char* name;
        int operation;
        QStringList numbers;
        QString salesCount;
        QString cancellationsCount;
    } cases[] = {
        {"Cancellations", 2, {"2", "BPE"}, QStringLiteral("0"), QStringLiteral("1")},
        {"Sales", 1, {"1", "3", "BPE"}, QStringLiteral("1"), QStringLiteral("1")},
    };
    for (const auto& k : cases) {
        auto f = openForm(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"), k.operation);
        f->btnAplicarClick();
        const QStringList numbers = column(f->Lanca5, 1);
        EXPECT_EQ(numbers.mid(0, k.numbers.size()), k.numbers) << k.name;
        EXPECT_EQ(f->Lanca5->rowCount(), k.numbers.size() - 1 + 4) << k.name;
        const int first = f->Lanca5->rowCount() - 3;
        EXPECT_EQ(f->Lanca5->cell(5, first), k.salesCount) << k.name;
        EXPECT_EQ(f->Lanca5->cell(5, first + 1), k.cancellationsCount) << k.name;
    }
}

TEST_F(BpeSalesQuery, TheGridEndsWithTheTotalRowWhateverItsRowsBefore)
{
    for (int n = 0; n < 40; ++n) {
        TicketMovementRow r = movement(100 + n, 20, "12:00", "V", "", 100);
        // Distinct minutes, 12:00 to 12:39, give the forty movements a definite order.
        r.time = QStringLiteral("12:%1").arg(n, 2, 10, QLatin1Char('0'));
        insertTicketMovement(c(), r);
    }
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        int rows;
    } cases[] = {
        {"Forty", "20/01/2024", "20/01/2024", 44},
        {"Three", "11/01/2024", "11/01/2024", 3 + 4},
        {"None", "01/03/2024", "31/03/2024", 4},
    };
    // One form serves all the cases, from the longest list to the empty one, so the grid also has
    // to shrink and leave no rows of the previous query behind.
    auto f = openForm();
    for (const auto& k : cases) {
        f->dat1->setText(QString::fromLatin1(k.from));
        f->dat2->setText(QString::fromLatin1(k.to));
        f->btnAplicarClick();
        EXPECT_EQ(f->Lanca5->rowCount(), k.rows) << k.name;
        EXPECT_EQ(f->Lanca5->cell(1, k.rows - 1), QStringLiteral("TOTAL")) << k.name;
        EXPECT_EQ(f->Lanca5->cell(1, k.rows - 3), QStringLiteral("BPE")) << k.name;
    }
    // An empty period: counts 0 and amounts "0.00".
    EXPECT_EQ(row(f->Lanca5, 3).mid(5, 9),
              (QStringList {"0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

TEST_F(BpeSalesQuery, SummaryRowsArePaintedBoldOnLightBlueWithTheirFiguresAtTheRight)
{
    auto f = openForm();
    f->btnAplicarClick();
    const TXStringGrid* g = f->Lanca5;
    const int total = g->rowCount() - 1;
    const TCellAppearance caption = g->cellAppearance(1, total);
    EXPECT_EQ(caption.canvas.brushColor, QColor(0xD5, 0xDE, 0xF2));
    EXPECT_TRUE(caption.canvas.font.bold());
    EXPECT_TRUE(caption.alignment & Qt::AlignRight);
    EXPECT_EQ(caption.text, QStringLiteral("TOTAL"));
    EXPECT_TRUE(g->cellAppearance(8, total).alignment & Qt::AlignRight);
    // The stored "_" is kept in the key column but painted as nothing, so stored text and painted
    // text must be checked separately.
    EXPECT_TRUE(g->cellAppearance(0, total).text.isEmpty());
    EXPECT_EQ(g->cell(0, total), QStringLiteral("_"));
    const TCellAppearance movementCell = g->cellAppearance(1, 1);
    EXPECT_NE(movementCell.canvas.brushColor, QColor(0xD5, 0xDE, 0xF2));
    EXPECT_TRUE(movementCell.alignment & Qt::AlignHCenter);
    EXPECT_TRUE(g->isColumnHidden(9));
    EXPECT_EQ(g->columnWidth(0), 276);
}

TEST_F(BpeSalesQuery, CopiarChaveCopiesTheSelectedRowsKey)
{
    auto f = openForm();
    f->btnAplicarClick();
    // The arguments are row, then column, the reverse of cell(). Row 3 holds number 3, and the key
    // is copied although the selected cell is in another column.
    f->Lanca5->setCurrentCell(3, 8);
    f->C1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), keyOf(3));
}

TEST_F(BpeSalesQuery, ReportLeavesOutMAndNAndPrintsTheCodesAsStored)
{
    auto f = openForm();
    // Printing needs no query first.
    f->imprimirClick();
    ASSERT_FALSE(pages.pages.isEmpty());
    EXPECT_TRUE(pages.landscape);
    EXPECT_EQ(pages.title, QStringLiteral("Movimento de Vendas (BPE)"));
    const report::PlacedBand head = pages.pages.first().bandsNamed(QStringLiteral("QRBand1")).value(0);
    EXPECT_EQ(head.text(QStringLiteral("cabec")), QStringLiteral("BPE - Período de Venda: 01/01/2024 a 31/01/2024"));
    // The leading :: is needed because the fixture's own member named session hides the global
    // function.
    EXPECT_EQ(head.text(QStringLiteral("empresa")), ::session().CompanyName.text());
    EXPECT_EQ(head.text(QStringLiteral("produtor")), ProducerName);
    EXPECT_EQ(printedNumbers(), (QStringList {"1", "3", "2"}));
    const report::PlacedBand first = pages.pages.first().bandsNamed(QStringLiteral("detalhes")).value(0);
    EXPECT_EQ(first.text(QStringLiteral("RJ_formaPagto0")), QStringLiteral("S7"));
    EXPECT_EQ(first.text(QStringLiteral("RJ_dataVenda")), QStringLiteral("10/01/2024"));
    // The letter picks the summary line (a sales, b cancellations, c total) and the digit the
    // figure, 0 being the count. Without "M" and "N" one sale remains against two cancellations,
    // so c1 is 10.00 - 30.00 = -20.00.
    EXPECT_EQ(summary(QStringLiteral("a0")), QStringLiteral("1"));
    EXPECT_EQ(summary(QStringLiteral("a1")), QStringLiteral("10.00"));
    EXPECT_EQ(summary(QStringLiteral("b0")), QStringLiteral("2"));
    EXPECT_EQ(summary(QStringLiteral("b3")), QStringLiteral("32.00"));
    EXPECT_EQ(summary(QStringLiteral("c0")), QStringLiteral("3"));
    EXPECT_EQ(summary(QStringLiteral("c1")), QStringLiteral("-20.00"));
    EXPECT_EQ(summary(QStringLiteral("c5")), QStringLiteral("-20.80"));

    // The filter, and an empty period: headers and a summary of zeros.
    f->Lanca5_operacao->setCurrentIndex(2);
    f->imprimirClick();
    EXPECT_EQ(printedNumbers(), QStringList {"2"});
    f->dat1->setText(QStringLiteral("01/03/2024"));
    f->dat2->setText(QStringLiteral("31/03/2024"));
    f->imprimirClick();
    // An empty period still yields one page rather than no report, with zeros in place of blank
    // figures.
    ASSERT_EQ(pages.pages.size(), 1);
    EXPECT_TRUE(printedNumbers().isEmpty());
    EXPECT_FALSE(pages.pages.first().bandsNamed(QStringLiteral("QRBand1")).isEmpty());
    for (const char* label : {"a0", "b0", "c0"})
        EXPECT_EQ(summary(QString::fromLatin1(label)), QStringLiteral("0")) << label;
    for (const char* label : {"a1", "b5", "c3"})
        EXPECT_EQ(summary(QString::fromLatin1(label)), QStringLiteral("0.00")) << label;
}

} // namespace
