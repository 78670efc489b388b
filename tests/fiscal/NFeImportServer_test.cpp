#include "FiscalFixture.h"

#include "controls/Inteiro.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "fiscal/u_importa_NFe.h"
#include "platform/Dialogs.h"
#include "support/Builders.h"
#include "support/FirebirdServer.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A server that goes while an import stores its batch, on a Firebird server of the test's own that
// is killed while the batch's statement or commit is under way there.

using namespace testsupport;

// The import form of a logged-in session whose connection is moved onto the server, with a folder
// of a CT-e stored before and an NF-e that is not.
class ServerNFeImportTest : public ::testing::Test, public ::testing::WithParamInterface<WritePoint>
{
protected:
    void SetUp() override
    {
        if (!FirebirdServer::installedForTest())
            GTEST_SKIP() << FirebirdServer::NoServerProgram;
        insertIssuingBranches(c());
        put(QStringLiteral("a.xml"), fiscalFixture(SimplesCte));
        fiscal::ImportNFeFolder(
            c(), QStringLiteral("001"), fiscal::CompanyCnpjRoots(c(), QStringLiteral("001")), folder.path());
        ASSERT_TRUE(fiscal::NFeStored(c(), QStringLiteral("001"), SimplesCteKey));
        put(QStringLiteral("b.xml"), fiscalFixture(TwelveItemsNFe));

        holdWritesAt(c(), QStringLiteral("CTBNF"), GetParam());
        // The file is the server's from now on: the embedded engine lets go of it first.
        c().close();
        db.connection().close();
        server.start();
        params = server.params(db.params().database);
        c().open(params);
    }

    Connection& c() { return session.connection(); }
    void put(const QString& name, const QByteArray& bytes) { writeFile(QDir(folder.path()).filePath(name), bytes); }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir folder;
    FirebirdServer server;
    ConnectionParams params;
};

// Lost under the batch's statement, nothing of it was stored and the message says so; lost under
// its commit, its documents may be stored, and the message says how many and that importing the
// files again tells which. The error handler shows it, whatever the import's cleanup met on the
// lost connection; no transaction is left open, the run ends without its closing message, and the
// document stored before stays.
TEST_P(ServerNFeImportTest, ALostServerSaysWhetherTheBatchMayHaveBeenSaved)
{
    TT_xml_NFe form;
    form.diretor->setText(folder.path());
    form.diretorChange();
    ASSERT_EQ(form.arquivos->count(), 2);
    rec->clear();
    {
        ServerCutOff cutOff(server, params);
        QTest::mouseClick(form.importar, Qt::LeftButton);
        EXPECT_TRUE(cutOff.serverKilled());
    }

    const QString heading = GetParam() == WritePoint::Commit ? LostAtTheCommitHeading + fiscal::UnconfirmedNFeCheck(1)
                                                             : LostBeforeTheCommitHeading;
    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.first(), heading);
    EXPECT_FALSE(shown.last().isEmpty()); // the client library's own text
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(form.tot1->value(), 0);

    // The embedded engine reads the file again once the server is gone.
    c().close();
    server.stop();
    c().open(db.params());
    EXPECT_TRUE(fiscal::NFeStored(c(), QStringLiteral("001"), SimplesCteKey));
    if (GetParam() == WritePoint::Statement) {
        EXPECT_FALSE(fiscal::NFeStored(c(), QStringLiteral("001"), TwelveItemsNFeKey));
    }
}

INSTANTIATE_TEST_SUITE_P(WherePointsLoseTheServer,
                         ServerNFeImportTest,
                         ::testing::Values(WritePoint::Statement, WritePoint::Commit),
                         [](const ::testing::TestParamInfo<WritePoint>& info) {
                             return info.param == WritePoint::Commit ? "Commit" : "Statement";
                         });

// The sentence names the documents of the batch, one or many.
TEST(UnconfirmedNFeCheck, NamesTheDocumentsOfTheBatch)
{
    EXPECT_EQ(
        fiscal::UnconfirmedNFeCheck(1),
        QStringLiteral("Importe os arquivos novamente: se o documento do último lote foi gravado, será contado como já "
                       "incluído."));
    EXPECT_EQ(fiscal::UnconfirmedNFeCheck(200),
              QStringLiteral("Importe os arquivos novamente: dos 200 documentos do último lote, os que foram gravados "
                             "serão contados como já incluídos."));
}
