#pragma once

#include "platform/Connection.h"

#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <ostream>
#include <thread>

namespace testsupport {

// A Firebird server of the test's own: the installed server program run as the current user, with
// its own configuration, security database, lock folder and port, in a temporary folder; stopped
// when the object goes. It leaves alone any server the system runs.
class FirebirdServer
{
public:
    // The server program ($CONTABIL_FIREBIRD_SERVER, else /usr/sbin/firebird), or an empty text
    // when it is not installed.
    static QString serverProgram();
    // Whether a missing server program must fail the test rather than skip it (CI sets
    // CONTABIL_REQUIRE_FIREBIRD_SERVER).
    static bool required();
    // Whether a test that needs the server program may go on. Where the program is missing and
    // required, the test is failed here; the caller then skips with NoServerProgram.
    static bool installedForTest();
    static constexpr const char* NoServerProgram =
        "the Firebird server program is not installed (firebird3.0-server): not run";

    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Throws std::runtime_error saying what failed.
    void start();
    void stop();
    int port() const { return m_port; }
    // The server's process while it runs, for ending it abruptly from another thread.
    qint64 processId() const { return m_process.processId(); }
    // Parameters of a database file on this server.
    ConnectionParams params(const QString& databaseFile) const;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

// Where a write is caught when the server goes: in one of its statements, or in its commit.
enum class WritePoint { Statement, Commit };
// The point's name in a test's output.
void PrintTo(WritePoint point, std::ostream* os);

// The error handler's first message for a server lost under a write's statement, and the start of
// the one for a server lost under its commit, which the operation's sentence of what to check ends.
inline const QString LostBeforeTheCommitHeading =
    QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada.");
inline const QString LostAtTheCommitHeading =
    QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação: a operação pode ter sido gravada. ");

// Installs, through c (the embedded database before the server opens it, or a connection to the
// server), the triggers that hold a write on table at the point: each statement that inserts into
// it, or the commit of a transaction that did. A held write counts itself in the sequence
// CTB_TEST_HELD and then waits for the row of CTB_TEST_HOLD, which a ServerCutOff keeps locked.
void holdWritesAt(Connection& c, const QString& table, WritePoint point);

// Kills the server, as a crash or a cut cable ends it, as soon as a write is held where
// holdWritesAt put the hold: the write's statement or commit is then under way on the server and
// cannot end before the server goes. A connection of its own, on a thread of its own, keeps the
// hold's row locked from construction (which returns once it does) until the server is gone or the
// object goes. Throws std::runtime_error when the row cannot be locked.
class ServerCutOff
{
public:
    ServerCutOff(const FirebirdServer& server, const ConnectionParams& params);
    ~ServerCutOff();
    ServerCutOff(const ServerCutOff&) = delete;
    ServerCutOff& operator=(const ServerCutOff&) = delete;

    // Whether the server was killed. The watch ends first: a kill made on its thread is then told,
    // however late that thread ran after it, and none comes after the answer.
    bool serverKilled();

private:
    void endWatch();

    void run(ConnectionParams params, qint64 pid, std::promise<void>& locked);

    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_killed = false;
    std::thread m_thread;
};

} // namespace testsupport
