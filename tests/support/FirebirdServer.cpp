#include "support/FirebirdServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

const QString kUser = QStringLiteral("SYSDBA");
const QString kPassword = QStringLiteral("test");

std::runtime_error failure(const QString& what)
{
    return std::runtime_error(what.toStdString());
}

// The installation folder that holds the engine's plug-ins, messages and character sets.
QString installationRoot()
{
    QStringList candidates;
    if (const QString root = qEnvironmentVariable("CONTABIL_FIREBIRD_ROOT"); !root.isEmpty())
        candidates << root;
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0")
               << QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/firebird/3.0")
               << QStringLiteral("/opt/firebird");
    for (const QString& c : std::as_const(candidates))
        if (QFileInfo::exists(c + QStringLiteral("/plugins")) && QFileInfo::exists(c + QStringLiteral("/firebird.msg")))
            return c;
    return {};
}

// A port that stays the server's from its choice until the server listens on it: a socket bound
// to it, the system's choice for port 0, held meanwhile. It is bound as a listener may bind beside
// it (address reuse, no listen), so the server takes the port; while it is held no other choice of
// a free port, another test's server or a connection's own end, can take it.
class PortHold
{
public:
    PortHold()
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (m_socket < 0)
            return;
        const int reuse = 1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0 &&
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~PortHold()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw failure(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

QString FirebirdServer::serverProgram()
{
    QString program = qEnvironmentVariable("CONTABIL_FIREBIRD_SERVER");
    if (program.isEmpty())
        program = QStringLiteral("/usr/sbin/firebird");
    return QFileInfo(program).isExecutable() ? program : QString();
}

bool FirebirdServer::required()
{
    return !qEnvironmentVariable("CONTABIL_REQUIRE_FIREBIRD_SERVER").isEmpty();
}

bool FirebirdServer::installedForTest()
{
    if (!serverProgram().isEmpty())
        return true;
    if (required())
        ADD_FAILURE() << "the Firebird server program is not installed (firebird3.0-server)";
    return false;
}

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer()
{
    stop();
}

void FirebirdServer::start()
{
    const QString program = serverProgram();
    if (program.isEmpty())
        throw failure(QStringLiteral("no Firebird server program"));
    const QString installed = installationRoot();
    if (installed.isEmpty())
        throw failure(QStringLiteral("no Firebird installation folder (plugins, firebird.msg) found"));
    if (!m_root.isValid())
        throw failure(QStringLiteral("cannot create a temporary folder"));
    const QString root = m_root.path();

    // The server takes everything from its root folder: the installation's engine parts by link,
    // and a configuration, security database and lock folder of its own.
    for (const char* part : {"plugins", "intl", "UDF", "lib", "firebird.msg", "plugins.conf"}) {
        const QString target = installed + QLatin1Char('/') + QLatin1String(part);
        if (QFileInfo::exists(target))
            QFile::link(target, root + QLatin1Char('/') + QLatin1String(part));
    }
    QDir(root).mkpath(QStringLiteral("lock"));
    const PortHold hold;
    m_port = hold.port();
    if (m_port == 0)
        throw failure(QStringLiteral("no free port"));
    const QString security = root + QStringLiteral("/security.fdb");
    writeFile(root + QStringLiteral("/firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                             "ServerMode = Super\nUdfAccess = None\n")
                  .arg(m_port)
                  .arg(security)
                  .toUtf8());
    writeFile(root + QStringLiteral("/databases.conf"), QByteArray());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));

    // The security database with the one user the tests log in as, made by the embedded engine
    // under the same configuration.
    QProcess isql;
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), kUser});
    if (!isql.waitForStarted(10000))
        throw failure(QStringLiteral("cannot run isql-fb"));
    isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE USER %2 PASSWORD '%3';\nCOMMIT;\nEXIT;\n")
                   .arg(security, kUser, kPassword)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFileInfo::exists(security))
        throw failure(
            QStringLiteral("cannot create the security database: %1").arg(QString::fromLocal8Bit(isql.readAll())));

    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, {});
    if (!m_process.waitForStarted(10000))
        throw failure(QStringLiteral("cannot start %1").arg(program));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!accepts(m_port)) {
        if (m_process.state() != QProcess::Running)
            throw failure(QStringLiteral("the server ended: %1").arg(QString::fromLocal8Bit(m_process.readAll())));
        if (std::chrono::steady_clock::now() > deadline)
            throw failure(QStringLiteral("the server does not listen on port %1").arg(m_port));
        QThread::msleep(50);
    }
}

void FirebirdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

ConnectionParams FirebirdServer::params(const QString& databaseFile) const
{
    ConnectionParams p;
    p.protocol = QStringLiteral("firebird-2.0");
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_port;
    p.database = databaseFile;
    p.user = kUser;
    p.password = kPassword;
    return p;
}

void PrintTo(WritePoint point, std::ostream* os)
{
    *os << (point == WritePoint::Commit ? "commit" : "statement");
}

void holdWritesAt(Connection& c, const QString& table, WritePoint point)
{
    if (c.dialect() != Dialect::Firebird)
        throw failure(QStringLiteral("writes are held on a Firebird database only"));
    c.exec(QStringLiteral("CREATE TABLE CTB_TEST_HOLD (H_N INTEGER)"));
    c.exec(QStringLiteral("INSERT INTO CTB_TEST_HOLD (H_N) VALUES (0)"));
    c.exec(QStringLiteral("CREATE SEQUENCE CTB_TEST_HELD"));
    // Counted first, so that the count shows a write that has reached its hold.
    const QString hold = QStringLiteral("HELD = GEN_ID(CTB_TEST_HELD, 1); UPDATE CTB_TEST_HOLD SET H_N = H_N + 1;");
    switch (point) {
    case WritePoint::Statement:
        c.exec(QStringLiteral("CREATE TRIGGER CTB_TEST_HOLD_WRITE FOR %1 BEFORE INSERT AS DECLARE HELD BIGINT; "
                              "BEGIN %2 END")
                   .arg(table, hold));
        return;
    case WritePoint::Commit:
        // Only the commit of a transaction that wrote into the table is held, not those of the
        // hold's own connection or of the reads around the write.
        c.exec(QStringLiteral("CREATE TRIGGER CTB_TEST_MARK_WRITE FOR %1 AFTER INSERT AS DECLARE MARKED INTEGER; "
                              "BEGIN MARKED = RDB$SET_CONTEXT('USER_TRANSACTION', 'CTB_TEST_WROTE', '1'); END")
                   .arg(table));
        c.exec(QStringLiteral("CREATE TRIGGER CTB_TEST_HOLD_COMMIT ACTIVE ON TRANSACTION COMMIT AS DECLARE HELD "
                              "BIGINT; BEGIN IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'CTB_TEST_WROTE') = '1') THEN "
                              "BEGIN %1 END END")
                   .arg(hold));
        return;
    }
}

ServerCutOff::ServerCutOff(const FirebirdServer& server, const ConnectionParams& params)
{
    std::promise<void> locked;
    std::future<void> ready = locked.get_future();
    m_thread = std::thread([this, params, pid = server.processId(), &locked] { run(params, pid, locked); });
    try {
        ready.get();
    } catch (...) {
        m_thread.join();
        throw;
    }
}

ServerCutOff::~ServerCutOff()
{
    endWatch();
}

void ServerCutOff::endWatch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool ServerCutOff::serverKilled()
{
    // The write that was held fails as soon as the server is gone, which may be before this thread's
    // kill() has returned and been recorded.
    endWatch();
    return m_killed;
}

void ServerCutOff::run(ConnectionParams params, qint64 pid, std::promise<void>& locked)
{
    // Made, used and dropped on this thread, as a connection must be.
    Connection c(QStringLiteral("server-cut-off"));
    try {
        c.open(params);
        c.startTransaction();
        c.exec(QStringLiteral("UPDATE CTB_TEST_HOLD SET H_N = H_N + 1"));
    } catch (const std::exception& e) {
        locked.set_exception(
            std::make_exception_ptr(failure(QStringLiteral("cannot lock the hold's row: %1").arg(exceptionText(e)))));
        return;
    }
    locked.set_value();
    // Longer than any test waits, shorter than forever when the write never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        qint64 held = 0;
        try {
            held = c.scalar(QStringLiteral("SELECT GEN_ID(CTB_TEST_HELD, 0) FROM RDB$DATABASE")).toLongLong();
        } catch (const std::exception&) {
            return; // the server went some other way
        }
        if (held > 0) {
            m_killed = ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
            return;
        }
        QThread::msleep(5);
    }
    c.rollback();
}

} // namespace testsupport
