// A printed book is one state of the database: whatever another desk commits while the book is
// printed (a document moved to another month, a line moved to another account, new documents), the
// book comes out as the book of the state before, and what is committed just before the run takes
// its state is in every part of it, the ledger's openings as much as its lines.

#include "reports/GeneralJournal.h"
#include "reports/Ledger.h"
#include "reports/uqr_diario.h"
#include "reports/uqr_diario2.h"
#include "reports/uqr_razao.h"

#include "JournalBooks.h"
#include "platform/ReadSnapshot.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace reports;
using namespace testsupport;

namespace {

// More lines than the reading thread holds ahead of the layout, so that the end of each book is
// still unread when its first page is done.
constexpr int YearLines = 8000;

const QString Plan = QStringLiteral("000");

Currency cents(qint64 n)
{
    return Currency::fromCents(n);
}

// Two lines a document, a debit and its credit, in branches "000" and "001" by turns; the opening
// balances of both branches in the balance table.
void insertYear(Connection& c)
{
    const char* pairs[][2] = {{"1101", "3101"}, {"1102", "2101"}, {"2101", "1101"}, {"3101", "1102"}};
    Transaction t(c);
    for (int i = 0; i < YearLines / 2; ++i) {
        JournalFixtureLine l;
        l.branch = i % 2 == 0 ? QStringLiteral("000") : QStringLiteral("001");
        l.date = QDate(2024, 1, 1).addDays(i * 2 * 365 / YearLines);
        l.document = QStringLiteral("%1").arg(i % 800 + 1, 3, 10, QLatin1Char('0'));
        l.amount = cents(1000 + i * 37 % 900000);
        l.history = QStringLiteral("LANCAMENTO %1").arg(i + 1);
        l.account = QString::fromLatin1(pairs[i % 4][0]);
        l.sequence = 1;
        l.debit = true;
        insertJournalLine(c, l);
        l.account = QString::fromLatin1(pairs[i % 4][1]);
        l.sequence = 2;
        l.debit = false;
        insertJournalLine(c, l);
    }
    for (const char* branch : {"000", "001"})
        for (const char* account : {"1101", "1102", "2101", "3101"})
            insertBalance(c,
                          {JournalCompany,
                           QString::fromLatin1(branch),
                           2024,
                           QString::fromLatin1(account),
                           cents(100000),
                           {{1, cents(5000)}},
                           {{2, cents(2000)}}});
    t.commit();
}

void postDocument(Connection& c, const QString& branch, const QDate& date, const QString& number, Currency amount)
{
    const char* accounts[] = {"1101", "3101"};
    for (int seq = 1; seq <= 2; ++seq) {
        JournalFixtureLine l;
        l.branch = branch;
        l.date = date;
        l.document = number;
        l.sequence = seq;
        l.account = QString::fromLatin1(accounts[seq - 1]);
        l.debit = seq == 1;
        l.amount = amount;
        l.history = QStringLiteral("DOCUMENTO ") + number;
        insertJournalLine(c, l);
    }
}

// What another desk does, each change committed on its own: a January document of each branch
// moved to December (deleted and saved again, as a date correction is saved), a June line moved
// from 1101 to 3101, new documents of April (before the ledger's start, so in its openings) and of
// December, and a January debit added to the balance table.
void deskWork(Connection& desk)
{
    for (const char* branch : {"000", "001"}) {
        const QString b = QString::fromLatin1(branch);
        Transaction t(desk);
        desk.exec(QStringLiteral("DELETE FROM CTBLANC2 WHERE L_EMP=? AND L_FIL=? AND L_DOC=?"),
                  {JournalCompany, b, QStringLiteral("901")});
        postDocument(desk, b, QDate(2024, 12, 20), QStringLiteral("901"), cents(12345));
        t.commit();
    }
    {
        Transaction t(desk);
        desk.exec(QStringLiteral("UPDATE CTBLANC2 SET L_CON=? WHERE L_EMP=? AND L_DOC=? AND L_SEQ=?"),
                  {QStringLiteral("3101"), JournalCompany, QStringLiteral("902"), 1});
        t.commit();
    }
    {
        Transaction t(desk);
        postDocument(desk, QStringLiteral("000"), QDate(2024, 4, 10), QStringLiteral("903"), cents(7700));
        postDocument(desk, QStringLiteral("001"), QDate(2024, 12, 28), QStringLiteral("904"), cents(4400));
        desk.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB01=S_DEB01+? WHERE S_EMP=? AND S_CON=?"),
                  {sqlMoney(cents(99900)), JournalCompany, QStringLiteral("1101")});
        t.commit();
    }
}

// Every text the pages show, band by band, one string a text: the lines and every total.
QStringList pageTexts(const QList<report::Page>& pages)
{
    QStringList out;
    for (const report::Page& page : pages)
        for (const report::PlacedBand& band : page.bands)
            for (const report::PlacedElement& e : band.elements)
                if (!e.text.isEmpty())
                    out.append(QString::number(page.number) + QLatin1Char(' ') + band.name + QLatin1Char('.') + e.name +
                               QLatin1Char('=') + e.text);
    return out;
}

enum class Book {
    JournalConsolidated,
    JournalOfBranch,
    LedgerOfCompany,
    LedgerOfBranch,
    LedgerOfAccount,
    TextJournal,
    TextLedger
};

// When the desk works: just before the run takes its state, or once the book's first page is out.
enum class Moment { BeforeTheRun, AfterTheFirstPage };

struct BookCase
{
    const char* name;
    Book book;
    Moment moment;
};

void PrintTo(const BookCase& k, std::ostream* os)
{
    *os << k.name;
}

JournalSelection journalSelection(bool consolidated)
{
    JournalSelection s;
    s.company = JournalCompany;
    s.branch = QStringLiteral("000");
    s.consolidate = consolidated;
    s.year = 2024;
    s.plan = Plan;
    return s;
}

LedgerSelection ledgerSelection(bool consolidated, const QString& account = {})
{
    LedgerSelection s;
    s.scope = {JournalCompany, QStringLiteral("000"), consolidated};
    s.plan = Plan;
    s.start = QDate(2024, 4, 15);
    s.end = QDate(2024, 12, 31);
    s.from = account;
    s.to = account;
    return s;
}

std::unique_ptr<report::ReportForm> graphicBook(Book book, Connection& c)
{
    GraphicJournalParams j;
    j.companyName = QStringLiteral("EMPRESA TESTE LTDA");
    j.title = QStringLiteral("DIARIO GERAL");
    LedgerReportParams l;
    l.companyName = j.companyName;
    l.title = QStringLiteral("RAZAO ANALITICO");
    switch (book) {
    case Book::JournalConsolidated:
        j.selection = journalSelection(true);
        return std::make_unique<Tqr_diario>(c, j);
    case Book::JournalOfBranch:
        j.selection = journalSelection(false);
        return std::make_unique<Tqr_diario2>(c, j);
    case Book::LedgerOfCompany:
        l.selection = ledgerSelection(true);
        return std::make_unique<Tqr_razao>(c, l);
    case Book::LedgerOfBranch:
        l.selection = ledgerSelection(false);
        l.dailyBalance = true;
        return std::make_unique<Tqr_razao>(c, l);
    case Book::LedgerOfAccount:
        l.selection = ledgerSelection(true, QStringLiteral("3101"));
        return std::make_unique<Tqr_razao>(c, l);
    default:
        return nullptr;
    }
}

} // namespace

class BookSnapshotTest : public ::testing::TestWithParam<BookCase>
{
protected:
    void SetUp() override
    {
        Connection& c = db.connection();
        insertJournalAccounts(c);
        insertYear(c);
        Transaction t(c);
        for (const char* branch : {"000", "001"}) {
            postDocument(c, QString::fromLatin1(branch), QDate(2024, 1, 5), QStringLiteral("901"), cents(12345));
            postDocument(c, QString::fromLatin1(branch), QDate(2024, 6, 12), QStringLiteral("902"), cents(54321));
        }
        t.commit();
        desk.open(db.params());
    }

    void TearDown() override { ReadSnapshot::setBeforeStartForTests({}); }

    TextReportParams textParams() const
    {
        TextReportParams p;
        p.exeDir = dir.path();
        p.currentUser = QStringLiteral("TESTE");
        p.companyName = QStringLiteral("EMPRESA TESTE LTDA");
        p.pageBreakMarker = QStringLiteral("\f");
        p.today = QDate(2026, 12, 15);
        return p;
    }

    // The book as the database now stands, undisturbed: its texts, or its spool file's bytes.
    QStringList book(const std::function<void(int page)>& pageDone = {})
    {
        Connection& c = db.connection();
        const Book b = GetParam().book;
        if (b == Book::TextJournal) {
            TextJournalParams p;
            p.selection = journalSelection(false);
            p.text = textParams();
            p.title = QStringLiteral("DIARIO GERAL");
            return {QString::fromLatin1(spoolBytes(writeTextJournal(c, p, pageDone)))};
        }
        if (b == Book::TextLedger) {
            LedgerTextOptions o;
            o.selection = ledgerSelection(true);
            o.title = QStringLiteral("RAZAO ANALITICO");
            o.dailyBalance = true;
            return {QString::fromLatin1(spoolBytes(WriteLedgerText(c, textParams(), o, pageDone)))};
        }
        const std::unique_ptr<report::ReportForm> form = graphicBook(b, c);
        QList<report::Page> printed;
        form->setProgress([&](const report::Page& page, int pagesSoFar) {
            printed.append(page);
            if (pageDone)
                pageDone(pagesSoFar);
            return true;
        });
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("livro.pdf")));
        const report::RunResult result = form->run({report::Destination::Printer, 1, {}}, nullptr, &printer);
        EXPECT_TRUE(result.completed);
        return pageTexts(printed);
    }

    TestDatabase db;
    Connection desk {QStringLiteral("outra_mesa")};
    QTemporaryDir dir;
};

TEST_P(BookSnapshotTest, PrintsOneStateOfTheDatabase)
{
    const BookCase& k = GetParam();
    const QStringList before = book();
    ASSERT_FALSE(before.isEmpty());
    QStringList printed;
    int deskRuns = 0;
    const auto work = [&] {
        if (deskRuns++ == 0)
            deskWork(desk);
    };
    if (k.moment == Moment::BeforeTheRun) {
        ReadSnapshot::setBeforeStartForTests(work);
        printed = book();
        ReadSnapshot::setBeforeStartForTests({});
    } else {
        // The text books tell of a page as they begin it: the second one begins once the first is done.
        const bool text = k.book == Book::TextJournal || k.book == Book::TextLedger;
        printed = book([&](int page) {
            if (page == (text ? 2 : 1))
                work();
        });
    }
    ASSERT_EQ(deskRuns, 1) << "the desk did not work during the run";
    const QStringList after = book();
    // The desk's work shows in the book: a mix of the two states could not pass for either.
    ASSERT_NE(after, before);
    const QStringList& expected = k.moment == Moment::BeforeTheRun ? after : before;
    ASSERT_EQ(printed.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(printed[i], expected[i]) << "at text " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Books,
    BookSnapshotTest,
    ::testing::Values(BookCase {"JournalConsolidatedDuring", Book::JournalConsolidated, Moment::AfterTheFirstPage},
                      BookCase {"JournalOfBranchDuring", Book::JournalOfBranch, Moment::AfterTheFirstPage},
                      BookCase {"LedgerOfCompanyDuring", Book::LedgerOfCompany, Moment::AfterTheFirstPage},
                      BookCase {"LedgerOfBranchDuring", Book::LedgerOfBranch, Moment::AfterTheFirstPage},
                      BookCase {"LedgerOfAccountDuring", Book::LedgerOfAccount, Moment::AfterTheFirstPage},
                      BookCase {"TextJournalDuring", Book::TextJournal, Moment::AfterTheFirstPage},
                      BookCase {"TextLedgerDuring", Book::TextLedger, Moment::AfterTheFirstPage},
                      BookCase {"JournalConsolidatedBefore", Book::JournalConsolidated, Moment::BeforeTheRun},
                      BookCase {"LedgerOfCompanyBefore", Book::LedgerOfCompany, Moment::BeforeTheRun},
                      BookCase {"LedgerOfAccountBefore", Book::LedgerOfAccount, Moment::BeforeTheRun},
                      BookCase {"TextLedgerBefore", Book::TextLedger, Moment::BeforeTheRun}),
    [](const ::testing::TestParamInfo<BookCase>& info) { return std::string(info.param.name); });
