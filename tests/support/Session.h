#pragma once

#include "frame/Contabil.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A running main window on a test database with a user logged in to a company: what every form
// test needs before it opens its form. The database gets company "001" ("EMPRESA TESTE", head
// office "000" and branch "001") and the user "TESTE" with every permission, password "1".
class LoggedInSession
{
public:
    explicit LoggedInSession(TestDatabase& db);
    ~LoggedInSession();

    TMenuPrinc& main() { return *m_main; }
    Connection& connection() { return m_main->ZConnection1; }
    // Logs in again to another company of the database.
    void switchCompany(const QString& code);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMenuPrinc> m_main;
};

} // namespace testsupport
