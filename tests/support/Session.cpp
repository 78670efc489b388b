#include "support/Session.h"

#include "controls/CharEdit.h"
#include "controls/UpperCaseEdit.h"
#include "frame/Configuration.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "support/Builders.h"

#include <QFile>

#include <stdexcept>

namespace testsupport {

namespace {

// The main window of a program installed in dir, whose INI file points at the test database.
std::unique_ptr<TMenuPrinc> startMainWindow(const QTemporaryDir& dir, TestDatabase& db)
{
    const QString exe = dir.filePath(QStringLiteral("contabil"));
    QFile ini(frame::configurationPath(exe));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the test INI file");
    const ConnectionParams& p = db.params();
    ini.write(QStringLiteral("[DataBase]\r\nProtocolo=%1\r\nHost=%2\r\nBanco_de_Dados=%3\r\n")
                  .arg(p.protocol, p.host, p.database)
                  .toUtf8());
    ini.close();
    auto main = std::make_unique<TMenuPrinc>(StartupOptions {exe, {}, {}});
    if (main->terminationRequested())
        throw std::runtime_error("the main window did not start on the test database");
    return main;
}

void insertTestUser(Connection& c)
{
    insertUser(c,
               {QStringLiteral("TESTE"),
                QStringLiteral("USUARIO TESTE"),
                QStringLiteral("0000000001"),
                true,
                QString(160, QLatin1Char('1'))});
}

} // namespace

LoggedInSession::LoggedInSession(TestDatabase& db)
{
    resetSession();
    frame::clearFormInstances();
    Connection& c = db.connection();
    insertCompany(c,
                  {QStringLiteral("001"),
                   QStringLiteral("EMPRESA TESTE"),
                   QStringLiteral("11.111.111/0001-11"),
                   QStringLiteral("1111")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("FILIAL UM")});
    insertTestUser(c);
    m_main = startMainWindow(m_dir, db);
    switchCompany(QStringLiteral("001"));
    if (!m_main->loggedIn())
        throw std::runtime_error("the test user could not log in");
}

LoggedInSession::LoggedInSession(TestDatabase& db, const QString& existingCompany)
{
    resetSession();
    frame::clearFormInstances();
    insertTestUser(db.connection());
    m_main = startMainWindow(m_dir, db);
    switchCompany(existingCompany);
    if (!m_main->loggedIn())
        throw std::runtime_error("the test user could not log in");
}

LoggedInSession::~LoggedInSession()
{
    frame::clearFormInstances();
}

void LoggedInSession::switchCompany(const QString& code)
{
    m_main->cod_emp->setText(code);
    m_main->cod_empExit();
    if (!m_main->loggedIn()) {
        m_main->cod_usu->setText(QStringLiteral("TESTE"));
        m_main->cod_usuExit();
        m_main->senha2->setText(QStringLiteral("1"));
        m_main->senha2Exit();
        m_main->SeguirClick();
    }
}

FirstStartSession::FirstStartSession(TestDatabase& db, const frame::FirstUseData& answers)
{
    resetSession();
    frame::clearFormInstances();
    frame::CreateFirstCompanyAndUser(db.connection(), answers);
    m_main = startMainWindow(m_dir, db);
}

FirstStartSession::~FirstStartSession()
{
    frame::clearFormInstances();
}

void HideThenDelete::operator()(QWidget* form) const
{
    if (form)
        form->hide();
    delete form;
}

} // namespace testsupport
