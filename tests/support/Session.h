#pragma once

#include "frame/Contabil.h"
#include "frame/FirstUse.h"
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
    // Logs the test user in to a company the database already holds (a generated one), adding only
    // the user.
    LoggedInSession(TestDatabase& db, const QString& existingCompany);
    ~LoggedInSession();

    TMenuPrinc& main() { return *m_main; }
    Connection& connection() { return m_main->ZConnection1; }
    // Logs in again to another company of the database.
    void switchCompany(const QString& code);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMenuPrinc> m_main;
};

// A running main window on a test database that holds only what the first start of a new database
// writes from the answers of "Nova base de dados": the company with its head office "000" and the
// user with every permission. Nobody is logged in: the login panel is open.
class FirstStartSession
{
public:
    FirstStartSession(TestDatabase& db, const frame::FirstUseData& answers);
    ~FirstStartSession();

    TMenuPrinc& main() { return *m_main; }
    Connection& connection() { return m_main->ZConnection1; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMenuPrinc> m_main;
};

// Deletes a form a test has shown after hiding it, as the program's modal run ends before the form
// goes. A dialog deleted while shown hides itself in QDialog's own destructor, where the focus
// leaving an edit would call the form's exit handlers on a form whose own part is already gone.
struct HideThenDelete
{
    void operator()(QWidget* form) const;
};
template <class Form> using ShownForm = std::unique_ptr<Form, HideThenDelete>;

} // namespace testsupport
