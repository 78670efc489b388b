// A book whose data does not come (a stalled server): the windows answer while it waits, and a
// Cancelar clicked meanwhile stops it there.
#include "platform/QueryReadAhead.h"
#include "platform/report/Report.h"
#include "platform/report/ReportForm.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace report;
using testsupport::TestDatabase;

namespace {

// A reader that gives a few rows, then waits until the test lets it go on: a server that stalls.
struct StalledServer
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;

    void release()
    {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};

constexpr int RowsBeforeTheStall = 5;

class StalledSource : public DataSource
{
public:
    // stallAtOpen: the server stalls before the statement's first row instead (a sort before it).
    StalledSource(Connection& c, StalledServer& server, bool stallAtOpen)
        : m_rows(c,
                 [&server, stallAtOpen](Connection& on) {
                     if (stallAtOpen) {
                         std::unique_lock lock(server.mutex);
                         server.changed.wait(lock, [&server] { return server.released; });
                     }
                     auto q = std::make_shared<Query>(
                         on.query(QStringLiteral("SELECT R_NUM FROM ROWS_READ ORDER BY R_NUM")));
                     return QueryReadAhead<int>::Reader([q, &server, stallAtOpen, read = 0](int& n) mutable {
                         if (read++ == RowsBeforeTheStall && !stallAtOpen) {
                             std::unique_lock lock(server.mutex);
                             server.changed.wait(lock, [&server] { return server.released; });
                         }
                         if (!q->next())
                             return false;
                         n = int(q->integer(0));
                         return true;
                     });
                 })
        , m_fields(std::make_shared<const QStringList>(QStringList {QStringLiteral("N")}))
    {
    }
    std::optional<Row> fetch() override
    {
        int n = 0;
        if (!m_rows.next(n))
            return std::nullopt;
        return Row(m_fields, {n});
    }

private:
    QueryReadAhead<int> m_rows;
    std::shared_ptr<const QStringList> m_fields;
};

class Numbers : public ReportForm
{
public:
    Numbers(Connection& c, StalledServer& server, bool stallAtOpen = false)
    {
        m_report.title = QStringLiteral("Números");
        m_report.exports = {true, true, true};
        Band& detail = m_report.addBand(BandKind::Detail, QStringLiteral("detalhes"), 18);
        detail.addFieldOf(QStringLiteral("n"), QRectF(0, 0, 100, 18), QStringLiteral("N"));
        m_report.beforeReport = [&c, &server, stallAtOpen](Report& r) {
            r.setDataSource(std::make_unique<StalledSource>(c, server, stallAtOpen));
        };
    }
};

} // namespace

class ReportWaitingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c().exec(QStringLiteral("CREATE TABLE ROWS_READ (R_NUM INTEGER NOT NULL)"));
        Transaction t(c());
        for (int i = 0; i < 100; ++i)
            c().exec(QStringLiteral("INSERT INTO ROWS_READ VALUES (?)"), {i});
        t.commit();
    }
    Connection& c() { return db.connection(); }

    TestDatabase db {false};
};

// stalled at the statement's opening or after some rows
class ReportWaitingAtTest : public ReportWaitingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ReportWaitingAtTest, WhileTheDataDoesNotComeTheWindowsAnswerAndCancelarStopsTheRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("numeros.pdf");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("anterior");
    }
    StalledServer server;
    Numbers form(c(), server, GetParam());
    // Should the events not turn, the server is let go anyway, so that the test ends and fails.
    std::thread watchdog([&server] {
        std::unique_lock lock(server.mutex);
        server.changed.wait_for(lock, std::chrono::seconds(60), [&server] { return server.released; });
        lock.unlock();
        server.release();
    });
    // An event posted before the run: it is delivered only if the events turn while the run waits.
    bool clicked = false;
    QTimer::singleShot(0, [&clicked] { clicked = true; });
    int waits = 0;
    form.setWaiting([&] {
        ++waits;
        QCoreApplication::processEvents();
        if (!clicked)
            return true;
        // Cancelar: the server is let go only afterwards, so the run was stopped while it waited.
        server.release();
        return false;
    });
    const RunResult result = form.run({Destination::PdfFile, 1, path});
    server.release();
    watchdog.join();
    EXPECT_TRUE(clicked);
    EXPECT_GE(waits, 1);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.pages, 0);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "anterior");
    // The read is over and its connection back: the table can go.
    EXPECT_NO_THROW(c().exec(QStringLiteral("DROP TABLE ROWS_READ")));
}

INSTANTIATE_TEST_SUITE_P(Stall,
                         ReportWaitingAtTest,
                         ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AtTheStatementsOpening" : "AfterSomeRows");
                         });

// Once Cancelar has stopped the run, the read still waits on the server until it answers: the
// windows keep answering meanwhile instead of freezing until then.
TEST_F(ReportWaitingTest, AfterCancelarTheWindowsAnswerUntilTheStalledReadReturns)
{
    QTemporaryDir dir;
    StalledServer server;
    Numbers form(c(), server);
    bool cancelled = false;
    std::atomic<bool> releasedByEvent {false};
    form.setWaiting([&] {
        QCoreApplication::processEvents();
        if (!cancelled) {
            cancelled = true;
            // The server answers only once the windows have turned their events after the stop.
            QTimer::singleShot(0, [&] {
                releasedByEvent = true;
                server.release();
            });
        }
        return false;
    });
    // Should the events not turn, the server is let go anyway, so that the test ends and fails.
    std::thread watchdog([&server] {
        std::unique_lock lock(server.mutex);
        server.changed.wait_for(lock, std::chrono::seconds(60), [&server] { return server.released; });
        lock.unlock();
        server.release();
    });
    const RunResult result = form.run({Destination::PdfFile, 1, dir.filePath("numeros.pdf")});
    server.release();
    watchdog.join();
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(releasedByEvent.load());
    EXPECT_FALSE(QFile::exists(dir.filePath("numeros.pdf")));
}
