#pragma once

#include "platform/Connection.h"

#include <QProcess>
#include <QTemporaryDir>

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

    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Throws std::runtime_error saying what failed.
    void start();
    void stop();
    int port() const { return m_port; }
    // Parameters of a database file on this server.
    ConnectionParams params(const QString& databaseFile) const;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
