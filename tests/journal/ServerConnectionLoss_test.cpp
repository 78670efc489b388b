#include "journal/PostJournalDocument.h"
#include "support/FirebirdServer.h"

#include "EntryFormFixture.h"
#include "JournalFixture.h"

#include <QPushButton>

#include <ostream>
#include <typeinfo>

// A server that goes while a document is being saved, on a Firebird server of the test's own that
// is killed while the save's statement or commit is under way there.

// The journal entry form of a logged-in session whose connection is moved onto the server.
class ServerEntryFormTest : public EntryFormTest, public ::testing::WithParamInterface<testsupport::WritePoint>
{
protected:
    void SetUp() override
    {
        if (!testsupport::FirebirdServer::installedForTest())
            GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
        EntryFormTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::holdWritesAt(c(), QStringLiteral("CTBLANC2"), GetParam());
        // The file is the server's from now on: the embedded engine lets go of it first.
        c().close();
        db.connection().close();
        server.start();
        params = server.params(db.params().database);
        c().open(params);
    }

    testsupport::FirebirdServer server;
    ConnectionParams params;
};

// Lost under one of the save's statements, nothing was stored and the message says so; lost under
// its commit, the document may be stored, and the message names it so that it is looked up before
// it is saved again. Either way the form keeps the lines, unsaved, as they were before the save.
TEST_P(ServerEntryFormTest, ALostServerSaysWhetherTheDocumentMayHaveBeenSaved)
{
    typeHeader(QStringLiteral("12032024"));
    ASSERT_EQ(form->D_LAN->text(), QStringLiteral("001"));
    typeLine(QStringLiteral("1101"), QStringLiteral("100.00"), true, QStringLiteral("VENDA A VISTA"));
    typeLine(QStringLiteral("2101"), QStringLiteral("100.00"), false, QStringLiteral("VENDA A VISTA"));
    rec->clear();
    {
        testsupport::ServerCutOff cutOff(server, params);
        QTest::mouseClick(form->Fechar, Qt::LeftButton);
        EXPECT_TRUE(cutOff.serverKilled());
    }

    const QString heading = GetParam() == testsupport::WritePoint::Commit ? testsupport::LostAtTheCommitHeading +
            QStringLiteral("Verifique o documento Nº 001 de 12/03/2024 antes de gravá-lo novamente.")
                                                                          : testsupport::LostBeforeTheCommitHeading;
    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.first(), heading);
    EXPECT_FALSE(shown.last().isEmpty()); // the client library's own text
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(form->lineCount(), 2);
    EXPECT_EQ(cell(TT_Digl::ColAccount, 1), QStringLiteral("1101"));
    EXPECT_EQ(cell(TT_Digl::ColAccount, 2), QStringLiteral("2101"));
    EXPECT_EQ(form->D_LAN->text(), QStringLiteral("001"));
    EXPECT_TRUE(form->Fechar->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(WherePointsLoseTheServer,
                         ServerEntryFormTest,
                         ::testing::Values(testsupport::WritePoint::Statement, testsupport::WritePoint::Commit),
                         [](const ::testing::TestParamInfo<testsupport::WritePoint>& info) {
                             return info.param == testsupport::WritePoint::Commit ? "Commit" : "Statement";
                         });

// What the posting engine saves when its commit is lost, the document of the number it asks for
// being stored already: a new document, or lines added to that one.
struct LostCommitCase
{
    const char* name;
    QString number;
    bool proposed;   // the number is the form's proposal
    bool linesAdded; // the save adds lines to it
    QString check;   // the sentence that names what may have been saved
};

void PrintTo(const LostCommitCase& k, std::ostream* os)
{
    *os << k.name;
}

// The posting engine on the server, its commit lost.
class ServerCommitLossTest : public JournalTest, public ::testing::WithParamInterface<LostCommitCase>
{
protected:
    void SetUp() override
    {
        if (!testsupport::FirebirdServer::installedForTest())
            GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
        JournalTest::SetUp();
    }

    static journal::PostingLine line(const char* account, journal::Side side, bool stored, int sequence = 0)
    {
        journal::PostingLine l;
        l.account = QString::fromLatin1(account);
        l.side = side;
        l.amount = Currency::fromUnits(250);
        l.history = QStringLiteral("ALUGUEL");
        l.stored = stored;
        l.sequence = sequence;
        return l;
    }
};

// The error names the number the commit was for, which is not always the one asked for: a proposed
// number that another desk stored first is replaced by the next free one. Lines added to a stored
// document are named as its lines.
TEST_P(ServerCommitLossTest, TheLostCommitNamesTheDocumentItWasFor)
{
    const LostCommitCase& k = GetParam();
    Connection& c = db.connection();
    const QDate date(2024, 3, 12);
    journal::PostingRequest request;
    request.company = kCompany;
    request.branch = kBranch;
    request.date = date;
    request.number = k.number;
    request.numberProposed = k.proposed;
    request.batch = QStringLiteral("00");
    request.plan = kPlan;
    request.classifierMask = kMask;
    testsupport::insertDocument(c, {kCompany, kBranch, date, k.number});
    if (k.linesAdded) {
        // A balanced stored document of two lines, loaded again.
        testsupport::insertEntryLine(
            c, {{kCompany, kBranch, date, k.number}, QStringLiteral("1101"), true, Currency::fromUnits(250), 1});
        testsupport::insertEntryLine(
            c, {{kCompany, kBranch, date, k.number}, QStringLiteral("2101"), false, Currency::fromUnits(250), 2});
        request.lines.append(line("1101", journal::Side::Debit, true, 1));
        request.lines.append(line("2101", journal::Side::Credit, true, 2));
    }
    request.lines.append(line("1101", journal::Side::Debit, false));
    request.lines.append(line("2101", journal::Side::Credit, false));

    testsupport::holdWritesAt(c, QStringLiteral("CTBLANC2"), testsupport::WritePoint::Commit);
    c.close();
    testsupport::FirebirdServer server;
    server.start();
    const ConnectionParams params = server.params(db.params().database);
    Connection desk(QStringLiteral("server-desk"));
    desk.open(params);

    testsupport::ServerCutOff cutOff(server, params);
    try {
        journal::PostJournalDocument(desk, request);
        ADD_FAILURE() << "the posting was not refused";
    } catch (const EZDatabaseError& e) {
        // Exactly this class, which the error handler shows as a database error.
        EXPECT_STREQ(typeid(e).name(), typeid(EZDatabaseError).name());
        EXPECT_EQ(e.kind(), DatabaseErrorKind::ConnectionLostAtCommit);
        EXPECT_EQ(e.whatToCheck(), k.check);
    }
    EXPECT_TRUE(cutOff.serverKilled());
    EXPECT_FALSE(desk.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Documents,
    ServerCommitLossTest,
    ::testing::Values(
        LostCommitCase {"ProposedNumberStoredMeanwhile",
                        QStringLiteral("001"),
                        true,
                        false,
                        QStringLiteral("Verifique o documento Nº 002 de 12/03/2024 antes de gravá-lo novamente.")},
        LostCommitCase {
            "LinesAddedToAStoredDocument",
            QStringLiteral("005"),
            false,
            true,
            QStringLiteral(
                "Verifique os lançamentos do documento Nº 005 de 12/03/2024 antes de gravá-los novamente.")}),
    [](const ::testing::TestParamInfo<LostCommitCase>& info) { return std::string(info.param.name); });
