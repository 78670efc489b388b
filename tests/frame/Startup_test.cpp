#include "controls/EditCommon.h"
#include "frame/Configuration.h"
#include "frame/Contabil.h"
#include "frame/FirstUse.h"
#include "frame/Generic.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

const QString kIniMissing = QStringLiteral("Parâmetros de Configuração não encontrado.");
const QString kConnectionFailed = QStringLiteral("Falha em estabelecer conexão com o Servidor de Dados.");
const QString kDependencies = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");

void writeIni(const QString& exePath, const QString& text)
{
    QFile f(frame::configurationPath(exePath));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString iniFor(const ConnectionParams& p)
{
    return QStringLiteral("[DataBase]\r\nProtocolo=%1\r\nHost=%2\r\nBanco_de_Dados=%3\r\n")
        .arg(p.protocol, p.host, p.database);
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override { resetSession(); }
    QString exePath() const { return dir.filePath(QStringLiteral("contabil")); }
    QTemporaryDir dir;
    dialogs::ScopedRecorder rec;
};

} // namespace

TEST_F(StartupTest, MissingIniShowsBothMessagesAndEnds)
{
    TMenuPrinc main({exePath(), {}, {}});
    EXPECT_TRUE(main.terminationRequested());
    ASSERT_EQ(rec->texts(), (QStringList {kIniMissing, kConnectionFailed}));
    EXPECT_EQ(rec->messages()[1].title, QStringLiteral("Contabilidade"));
    EXPECT_EQ(rec->messages()[1].icon, dialogs::Icon::Error);
    EXPECT_FALSE(main.ZConnection1.isOpen());
    // The defaults hold without the file.
    EXPECT_EQ(session().PrinterRoute, QStringLiteral("PRN"));
    EXPECT_EQ(session().PageLength, 56);
}

TEST_F(StartupTest, IniWithoutDatabaseSectionOrWithAnUnreachableServerEnds)
{
    for (const QString& ini : {QStringLiteral("[Impressao]\r\nRota=LPT1\r\n"),
                               QStringLiteral("[DataBase]\r\nProtocolo=firebird-2.0\r\nBanco_de_Dados=%1\r\n")
                                   .arg(dir.filePath(QStringLiteral("nowhere.fdb"))),
                               QStringLiteral("[DataBase]\r\nProtocolo=oracle\r\nHost=srv\r\n")}) {
        rec->clear();
        writeIni(exePath(), ini);
        TMenuPrinc main({exePath(), {}, {}});
        EXPECT_TRUE(main.terminationRequested()) << ini.toStdString();
        EXPECT_EQ(rec->texts(), QStringList {kConnectionFailed}) << ini.toStdString();
    }
}

TEST_F(StartupTest, ConnectsToTheConfiguredDatabase)
{
    TestDatabase db;
    writeIni(exePath(), iniFor(db.params()) + QStringLiteral("[Impressao]\r\nRota=/dev/null\r\n"));
    TMenuPrinc main({exePath(), {}, {}});
    EXPECT_FALSE(main.terminationRequested());
    EXPECT_TRUE(rec->messages().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(main.ZConnection1.isOpen());
    // The Oracle statements failed on this server and left no transaction behind.
    EXPECT_FALSE(main.ZConnection1.inTransaction());
    EXPECT_EQ(session().PrinterRoute, QStringLiteral("/dev/null"));
    EXPECT_EQ(session().ExeDir, dir.path());
    EXPECT_EQ(main.statusProducer->text(), QStringLiteral("Valmora Software"));
    main.FormCloseQuery();
    EXPECT_FALSE(main.ZConnection1.isOpen());
}

TEST(Configuration, DefaultsAndCuts)
{
    struct Case
    {
        QString ini;
        QString route, mode, marker, chart;
        int pageLength;
    };
    const QString ff(QChar(12));
    const Case cases[] = {
        {QString(), QStringLiteral("PRN"), QStringLiteral("1"), ff, QStringLiteral("1"), 56},
        {QStringLiteral("[Impressao]\nImpressora=12\nSalto_de_pagina=ABCDEFG\nLinhas_por_pagina=6x\n"
                        "[PlanodeContas]\nFormato=2\n"),
         QStringLiteral("PRN"),
         QStringLiteral("1"),
         QStringLiteral("ABCDE"),
         QStringLiteral("2"),
         56},
        {QStringLiteral("[impressao]\nROTA=%1\nImpressora=2\nLinhas_por_pagina=66\n[PlanodeContas]\nFormato=1\n")
             .arg(QString(35, QLatin1Char('x'))),
         QString(30, QLatin1Char('x')),
         QStringLiteral("2"),
         ff,
         QStringLiteral("1"),
         66},
        {QStringLiteral("[PlanodeContas]\nFormato= 2x\n"),
         QStringLiteral("PRN"),
         QStringLiteral("1"),
         ff,
         QStringLiteral("1"),
         56},
    };
    for (const Case& c : cases) {
        SessionState s;
        frame::ApplyConfigurationDefaults(s);
        frame::ReadConfiguration(IniFile::fromText(c.ini), s);
        EXPECT_EQ(s.PrinterRoute, c.route) << c.ini.toStdString();
        EXPECT_EQ(s.PrinterMode, c.mode) << c.ini.toStdString();
        EXPECT_EQ(s.PageBreakMarker, c.marker) << c.ini.toStdString();
        EXPECT_EQ(s.ChartFormat, c.chart) << c.ini.toStdString();
        EXPECT_EQ(s.PageLength, c.pageLength) << c.ini.toStdString();
        EXPECT_EQ(s.SqlDateFormat, QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(s.ProducerLegalName, QStringLiteral("VALMORA SOFTWARE LTDA"));
    }
}

TEST(Configuration, FurtherSettingsAndConnectionValues)
{
    SessionState s;
    frame::ApplyConfigurationDefaults(s);
    const ConnectionParams p = frame::ReadConfiguration(
        IniFile::fromText(QStringLiteral(
            "[Mascaras]\nData_display=yyyy-mm-dd\n[DataBase]\nProtocolo=firebird-2.0\nHost=srv\nPorta=3050\n"
            "Banco_de_Dados=/db/ctb.fdb\nUsuario=SYSDBA\nSenha=segredo\n"
            "[Opcoes]\nEFDContribSemParticipantes=001, 005\n"
            "PosicaoEstoqueInicio=001=03/2024;002=13/2024;003=12/2023\n"
            "[Produtor]\nRazaoSocial=OUTRA LTDA\nCNPJ=11.222.333/0001-81\n")),
        s);
    EXPECT_EQ(p,
              (ConnectionParams {QStringLiteral("firebird-2.0"),
                                 QStringLiteral("srv"),
                                 3050,
                                 QStringLiteral("/db/ctb.fdb"),
                                 QStringLiteral("SYSDBA"),
                                 QStringLiteral("segredo")}));
    EXPECT_EQ(s.SkipContribPartnerRecords, (QStringList {QStringLiteral("001"), QStringLiteral("005")}));
    // A month that does not exist is left out.
    ASSERT_EQ(s.StockPositionCutoff.size(), 2);
    EXPECT_EQ(s.StockPositionCutoff[0].company, QStringLiteral("001"));
    EXPECT_EQ(s.StockPositionCutoff[0].month, QDate(2024, 3, 1));
    EXPECT_EQ(s.StockPositionCutoff[1].month, QDate(2023, 12, 1));
    EXPECT_EQ(s.ProducerLegalName, QStringLiteral("OUTRA LTDA"));
    EXPECT_EQ(s.ProducerCnpj, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(s.ProducerEmail, QString());
    // The date edits type and complete dates in the configured pattern.
    EXPECT_EQ(controls::displayDatePattern(), QStringLiteral("yyyy-mm-dd"));
    frame::ApplyConfigurationDefaults(s);
    EXPECT_EQ(controls::displayDatePattern(), QStringLiteral("dd/mm/yyyy"));
}

TEST(Configuration, OracleLanguageFollowsTheMonthName)
{
    // Both statements fail on this server; what matters is that nothing stays open.
    TestDatabase db;
    for (const QString& name : {QStringLiteral(" january "), QStringLiteral("janeiro")}) {
        frame::SendOracleSessionStatements(db.connection(), name);
        EXPECT_FALSE(db.connection().inTransaction());
    }
}

class ErrorHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        writeIni(exePath(), iniFor(db.params()));
        main = std::make_unique<TMenuPrinc>(StartupOptions {exePath(), {}, {}});
        ASSERT_TRUE(main->ZConnection1.isOpen());
        rec->clear();
    }
    QString exePath() const { return dir.filePath(QStringLiteral("contabil")); }
    int users() { return main->ZConnection1.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt(); }
    void insertUserInTransaction()
    {
        main->ZConnection1.startTransaction();
        main->ZConnection1.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_LIB) VALUES (?, ?)"),
                                {QStringLiteral("ANA"), QStringLiteral("S")});
    }

    QTemporaryDir dir;
    TestDatabase db;
    dialogs::ScopedRecorder rec;
    std::unique_ptr<TMenuPrinc> main;
};

TEST_F(ErrorHandlerTest, DatabaseErrorRollsBackAndShowsTwoMessages)
{
    insertUserInTransaction();
    main->Tratamento_de_Erros(EZSQLException(QStringLiteral("violation of PRIMARY KEY")));
    EXPECT_FALSE(main->ZConnection1.inTransaction());
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(rec->texts(), (QStringList {kDependencies, QStringLiteral("violation of PRIMARY KEY")}));

    // Outside a transaction: the same two messages, nothing to roll back.
    rec->clear();
    main->Tratamento_de_Erros(EZDatabaseError(QStringLiteral("connection lost")));
    EXPECT_EQ(rec->texts(), (QStringList {kDependencies, QStringLiteral("connection lost")}));
}

// A full disk, a lost connection, rows locked past the wait, a read-only database, a read that
// another desk's commit interrupted and a database this desk cannot read each say so in a line of
// their own before the server's text; a refused key, and any other refusal, keep the
// warning that the record has dependencies. Each rolls back what the operation had written.
TEST_F(ErrorHandlerTest, DatabaseErrorsSayWhatHappenedBeforeTheServersText)
{
    const QString locked =
        QStringLiteral("Os registros estão bloqueados por outro usuário: a operação não foi gravada. Tente novamente.");
    const struct
    {
        DatabaseErrorKind kind;
        QString heading;
    } cases[] = {
        {DatabaseErrorKind::DiskFull,
         QStringLiteral("O disco do banco de dados está cheio: a operação não foi gravada.")},
        {DatabaseErrorKind::ConnectionLost,
         QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada.")},
        {DatabaseErrorKind::ConnectionLostAtCommit,
         QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação: a operação pode ter sido "
                        "gravada. Verifique antes de repeti-la.")},
        {DatabaseErrorKind::Timeout, locked},
        {DatabaseErrorKind::Conflict, locked},
        {DatabaseErrorKind::ReadOnly,
         QStringLiteral("O banco de dados está aberto somente para leitura: nada pode ser gravado nele.")},
        {DatabaseErrorKind::ChangedWhileReading,
         QStringLiteral("A leitura foi interrompida por uma gravação de outra estação: nada foi alterado.")},
        {DatabaseErrorKind::Unreadable,
         QStringLiteral("O banco de dados não pode ser lido por esta estação: nada foi alterado.")},
        {DatabaseErrorKind::DuplicateKey, kDependencies},
        {DatabaseErrorKind::Other, kDependencies},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.heading.toStdString());
        rec->clear();
        insertUserInTransaction();
        main->Tratamento_de_Erros(EZSQLException(QStringLiteral("server text"), QString(), k.kind));
        EXPECT_FALSE(main->ZConnection1.inTransaction());
        EXPECT_EQ(users(), 0);
        EXPECT_EQ(rec->texts(), (QStringList {k.heading, QStringLiteral("server text")}));

        rec->clear();
        main->Tratamento_de_Erros(EZDatabaseError(QStringLiteral("commit refused"), k.kind));
        EXPECT_EQ(rec->texts(), (QStringList {k.heading, QStringLiteral("commit refused")}));
    }
}

// A commit that lost its connection names what it was saving when the operation says so; only that
// kind takes the operation's sentence, and the rollback is the same.
TEST_F(ErrorHandlerTest, ConnectionLostAtTheCommitNamesWhatMayHaveBeenSaved)
{
    const QString check = QStringLiteral("Verifique o documento Nº 005 de 12/03/2024 antes de gravá-lo novamente.");
    const struct
    {
        DatabaseErrorKind kind;
        QString heading;
    } cases[] = {
        {DatabaseErrorKind::ConnectionLostAtCommit,
         QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação: a operação pode ter sido "
                        "gravada. ") +
             check},
        {DatabaseErrorKind::ConnectionLost,
         QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada.")},
        {DatabaseErrorKind::Other, kDependencies},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.heading.toStdString());
        rec->clear();
        insertUserInTransaction();
        main->Tratamento_de_Erros(
            EZDatabaseError(QStringLiteral("Error writing data to the connection."), k.kind, check));
        EXPECT_FALSE(main->ZConnection1.inTransaction());
        EXPECT_EQ(users(), 0);
        EXPECT_EQ(rec->texts(), (QStringList {k.heading, QStringLiteral("Error writing data to the connection.")}));
    }
}

// What the engine itself refuses reaches the user as what happened: a write into a database the
// engine keeps read-only, and, on SQLite, one that finds no room left for the file to grow.
TEST_F(ErrorHandlerTest, RefusalsOfTheEngineSayWhatHappened)
{
    Connection& c = main->ZConnection1;
    const bool sqlite = c.dialect() == Dialect::Sqlite;
    const auto firebirdReadOnly = [&](bool on) {
        c.close();
        db.connection().close();
        testsupport::setFirebirdReadOnly(db.params().database, on);
        c.open(db.params());
    };
    struct Case
    {
        const char* name;
        std::function<void(bool)> set; // the engine's limit on, then off again
        QString heading;
    };
    QList<Case> cases;
    if (sqlite) {
        const int pages = c.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        cases.append(
            {"full disk",
             [&c, pages](bool on) { c.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(on ? pages : 1000000)); },
             QStringLiteral("O disco do banco de dados está cheio: a operação não foi gravada.")});
    }
    cases.append({"read-only",
                  [&](bool on) {
                      if (sqlite)
                          c.exec(QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0));
                      else
                          firebirdReadOnly(on);
                  },
                  QStringLiteral("O banco de dados está aberto somente para leitura: nada pode ser gravado nele.")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rec->clear();
        k.set(true);
        try {
            // Users enough to need new pages of the file.
            c.startTransaction();
            for (int i = 0; i < 2000; ++i)
                c.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_LIB, U_NOM) VALUES (?, ?, ?)"),
                       {QStringLiteral("U%1").arg(i), QStringLiteral("S"), QString(40, QLatin1Char('A'))});
            ADD_FAILURE() << "nothing was refused";
        } catch (const std::exception& e) {
            main->Tratamento_de_Erros(e);
        }
        EXPECT_FALSE(c.inTransaction());
        k.set(false);
        EXPECT_EQ(users(), 0);
        ASSERT_EQ(rec->texts().size(), 2);
        EXPECT_EQ(rec->texts().first(), k.heading);
        EXPECT_FALSE(rec->texts().last().isEmpty());
    }
}

TEST_F(ErrorHandlerTest, OtherExceptionsShowTheirOwnMessageAndRollBack)
{
    struct DerivedSqlError : EZSQLException
    {
        using EZSQLException::EZSQLException;
    };
    insertUserInTransaction();
    main->Tratamento_de_Erros(std::runtime_error("Não foi possível gravar o arquivo /x/y.txt"));
    EXPECT_FALSE(main->ZConnection1.inTransaction());
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Não foi possível gravar o arquivo /x/y.txt")});

    rec->clear();
    main->Tratamento_de_Erros(DerivedSqlError(QStringLiteral("derived")));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("derived")});
}

// A failure while a run holds its transaction under a guard (an event its progress let through)
// is not the run's: the handler shows it and leaves the run's transaction to the run.
TEST_F(ErrorHandlerTest, ATransactionThatAGuardHoldsIsLeftToItsOperation)
{
    {
        Transaction run(main->ZConnection1);
        main->ZConnection1.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_LIB) VALUES (?, ?)"),
                                {QStringLiteral("ANA"), QStringLiteral("S")});
        main->Tratamento_de_Erros(EZDatabaseError(QStringLiteral("Já existe uma transação aberta")));
        EXPECT_TRUE(main->ZConnection1.inTransaction());
        run.commit();
    }
    EXPECT_EQ(users(), 1);
    EXPECT_EQ(rec->texts(), (QStringList {kDependencies, QStringLiteral("Já existe uma transação aberta")}));
}

TEST_F(ErrorHandlerTest, ExceptionEscapingAnEventHandlerReachesTheHandler)
{
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [this] {
        insertUserInTransaction();
        main->ZConnection1.exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (?)"), {1});
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(main->ZConnection1.inTransaction());
    EXPECT_EQ(users(), 0);
    ASSERT_EQ(rec->texts().size(), 2);
    EXPECT_EQ(rec->texts()[0], kDependencies);
}

class FirstUseTest : public StartupTest
{
protected:
    QString dbPath() const { return dir.filePath(QStringLiteral("data/contabil.db")); }
    void SetUp() override
    {
        StartupTest::SetUp();
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        writeIni(exePath(), QStringLiteral("[DataBase]\r\nProtocolo=sqlite\r\nBanco_de_Dados=%1\r\n").arg(dbPath()));
    }
    // The first company and user of ACME, counting how often the questions are asked.
    static std::function<std::optional<frame::FirstUseData>()> answersCounting(int& asked)
    {
        return [&asked]() -> std::optional<frame::FirstUseData> {
            ++asked;
            return frame::FirstUseData {QStringLiteral("1"),
                                        QStringLiteral("ACME LTDA"),
                                        QStringLiteral("ana"),
                                        QStringLiteral("Ana Souza"),
                                        QStringLiteral("a1b"),
                                        QStringLiteral("A1B")};
        };
    }
};

TEST_F(FirstUseTest, NewDatabaseGetsTheFirstCompanyAndUser)
{
    int asked = 0;
    const auto answers = answersCounting(asked);
    {
        TMenuPrinc main({exePath(), answers, {}});
        ASSERT_FALSE(main.terminationRequested());
        EXPECT_TRUE(rec->messages().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
        Connection& c = main.ZConnection1;
        Query u = c.query(QStringLiteral("SELECT * FROM USUARIOS WHERE U_COD = ?"), {QStringLiteral("ANA")});
        ASSERT_TRUE(u.next());
        EXPECT_EQ(u.text(QStringLiteral("U_SEN")), QStringLiteral("0000000A1B"));
        EXPECT_EQ(u.text(QStringLiteral("U_LIB")), QStringLiteral("S"));
        EXPECT_EQ(u.text(QStringLiteral("U_SI1")), QString(160, QLatin1Char('1')));
        Query e = c.query(QStringLiteral("SELECT * FROM CTBEMPR2, CTBPARA2 NOHOLDLOCK WHERE E_CO = ? AND C_COD = E_CO"),
                          {QStringLiteral("001")});
        ASSERT_TRUE(e.next());
        EXPECT_EQ(e.text(QStringLiteral("E_NO")), QStringLiteral("ACME LTDA"));
        EXPECT_EQ(e.text(QStringLiteral("MASK_CT_CONT2")), QStringLiteral("9.9.99.99.9999"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT F_NOM FROM CTBFILIAL WHERE F_EMP = ? AND F_COD = ?"),
                           {QStringLiteral("001"), QStringLiteral("000")})
                      .toString(),
                  QStringLiteral("MATRIZ"));
        // The upgrade ran on the new database: the tables that only its script defines are there.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBNFe")).toInt(), 0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS")).toInt(), 0);
    }
    // Nobody but its owner reads the books.
    EXPECT_EQ(QFileInfo(dbPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The next start opens the database it made and asks nothing; the new user logs in with the
    // three parameters, typed in lower case.
    TMenuPrinc again({exePath(), answers, {QStringLiteral("001"), QStringLiteral("ana"), QStringLiteral("a1b")}});
    EXPECT_FALSE(again.terminationRequested());
    EXPECT_EQ(asked, 1);
    again.FormActivate();
    EXPECT_TRUE(again.loggedIn()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(session().CurrentUser, QStringLiteral("ANA"));
}

// A file that is there but is not this system's database (0 bytes, another program's) is neither
// replaced nor changed: the start names it, says the connection failed, and ends.
TEST_F(FirstUseTest, FileThatIsNotThisSystemsIsLeftAsItWas)
{
    const QByteArray sqliteHeader = QByteArray("SQLite format 3") + '\0' + QByteArray(84, '\0');
    for (const QByteArray& bytes : {QByteArray(), QByteArray("planilha de outro programa\n"), sqliteHeader}) {
        rec->clear();
        {
            QFile file(dbPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        int asked = 0;
        TMenuPrinc main({exePath(), answersCounting(asked), {}});
        EXPECT_TRUE(main.terminationRequested());
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(rec->texts().size(), 2) << rec->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(rec->texts()[0].contains(QString::fromUtf8("não é um banco de dados deste sistema")))
            << rec->texts()[0].toStdString();
        EXPECT_EQ(rec->texts()[1], kConnectionFailed);
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList {QStringLiteral("contabil.db")});
    }
}

// A database that this account may only read and that cannot be read without making files beside
// it (its last transactions in a -wal file without the -shm file, as a copy of the two leaves them)
// is refused at the start with a message naming what the account needs; the start then says the
// connection failed, and ends. Nothing is made beside the file.
TEST_F(FirstUseTest, DatabaseThatCannotBeReadAsItStandsTellsWhatTheAccountNeeds)
{
    ConnectionParams source;
    source.protocol = QStringLiteral("sqlite");
    source.database = dir.filePath(QStringLiteral("origem.db"));
    Connection::createDatabase(source);
    {
        Connection w(QStringLiteral("writer"));
        w.open(source);
        w.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        w.exec(QStringLiteral("CREATE TABLE CTBEMPR2 (E_CO CHAR(3))"));
        w.exec(QStringLiteral("INSERT INTO CTBEMPR2 VALUES ('001')"));
        ASSERT_TRUE(QFile::copy(source.database, dbPath()));
        ASSERT_TRUE(QFile::copy(source.database + QStringLiteral("-wal"), dbPath() + QStringLiteral("-wal")));
    }
    const QString data = QFileInfo(dbPath()).absolutePath();
    const QStringList paths {dbPath() + QStringLiteral("-wal"), dbPath(), data};
    bool locked = true;
    for (const QString& path : paths)
        locked = testsupport::setUnchangeable(path, true) && locked;
    const auto unlock = qScopeGuard([&] {
        for (auto path = paths.rbegin(); path != paths.rend(); ++path)
            testsupport::setUnchangeable(*path, false);
    });
    ASSERT_TRUE(locked) << "this file system cannot make the folder unchangeable";

    int asked = 0;
    TMenuPrinc main({exePath(), answersCounting(asked), {}});
    EXPECT_TRUE(main.terminationRequested());
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(rec->texts().size(), 2) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rec->texts()[0].contains(QStringLiteral("não pode ser lido por esta conta")))
        << rec->texts()[0].toStdString();
    EXPECT_TRUE(rec->texts()[0].contains(
        QStringLiteral("permissão de gravação na pasta %1").arg(QDir::toNativeSeparators(data))))
        << rec->texts()[0].toStdString();
    EXPECT_EQ(rec->texts()[1], kConnectionFailed);
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList {QStringLiteral("contabil.db"), QStringLiteral("contabil.db-wal")}));
}

TEST_F(FirstUseTest, GivingUpLeavesNoDatabase)
{
    TMenuPrinc main({exePath(), [] { return std::optional<frame::FirstUseData>(); }, {}});
    EXPECT_TRUE(main.terminationRequested());
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("A nova base de dados não foi criada.")});
}

TEST(FirstUseRules, AnswersAreChecked)
{
    const frame::FirstUseData good {QStringLiteral("12"),
                                    QStringLiteral("ACME"),
                                    QStringLiteral("ANA"),
                                    QStringLiteral("Ana"),
                                    QStringLiteral("x9"),
                                    QStringLiteral("X9")};
    EXPECT_EQ(frame::CheckFirstUse(good), QString());
    struct Case
    {
        frame::FirstUseData data;
        const char* why;
    };
    auto with = [&](auto change) {
        frame::FirstUseData d = good;
        change(d);
        return d;
    };
    const Case bad[] = {
        {with([](auto& d) { d.companyCode = QStringLiteral("000"); }), "company 000"},
        {with([](auto& d) { d.companyCode = QStringLiteral("1a"); }), "company not digits"},
        {with([](auto& d) { d.companyName = QStringLiteral("  "); }), "no company name"},
        {with([](auto& d) { d.userCode = QStringLiteral("A B"); }), "blank in user code"},
        {with([](auto& d) { d.userName.clear(); }), "no user name"},
        {with([](auto& d) {
             d.password.clear();
             d.passwordAgain.clear();
         }),
         "no password"},
        {with([](auto& d) { d.passwordAgain = QStringLiteral("x8"); }), "passwords differ"},
    };
    for (const Case& c : bad)
        EXPECT_NE(frame::CheckFirstUse(c.data), QString()) << c.why;
}

TEST(FirstUseDialog, RefusesMismatchedPasswordsThenAccepts)
{
    dialogs::ScopedRecorder rec;
    frame::TNovaBase dialog;
    dialog.show();
    QTest::keyClicks(dialog.cod_emp, QStringLiteral("7x"));
    QTest::keyClicks(dialog.des_emp, QStringLiteral("ACME"));
    QTest::keyClicks(dialog.cod_usu, QStringLiteral("ANA"));
    QTest::keyClicks(dialog.des_usu, QStringLiteral("Ana"));
    QTest::keyClicks(dialog.senha, QStringLiteral("abc"));
    QTest::keyClicks(dialog.senha_conf, QStringLiteral("abd"));
    EXPECT_EQ(dialog.cod_emp->text(), QStringLiteral("7"));
    dialog.OkClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("As senhas digitadas não conferem.")});
    EXPECT_EQ(dialog.result(), 0);
    dialog.senha_conf->clear();
    QTest::keyClicks(dialog.senha_conf, QStringLiteral("abc"));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
