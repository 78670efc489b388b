#pragma once

#include "journal/MonthRecalculation.h"
#include "journal/PostJournalDocument.h"
#include "journal/WriteTransaction.h"
#include "registers/Accounts.h"
#include "registers/FormBehaviour.h"
#include "registers/WriterLocks.h"

#include "JournalFixture.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

// Which desk of a collision is held inside its transaction while the other one writes.
enum class FirstDesk { Posting, Deletion };

inline void PrintTo(FirstDesk first, std::ostream* os)
{
    *os << (first == FirstDesk::Posting ? "posting first" : "deletion first");
}

// Two desks whose writes depend on each other's rows, each on its own connection and thread, one of
// them held inside its transaction by the test until the other's write is under way: the posting of
// a document on an account and the account's deletion, the month's recalculation and a posting into
// the month. The points where a desk is held are its own seams (a posting's afterLine, the
// deletion's removal step, the recalculation's progress), never a pause.
class WriterRacesTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        addAccounts({{"3008", "1.1.01.01.0008", true}});
    }

    // A signal that one thread gives once and another waits for.
    class Gate
    {
    public:
        void open()
        {
            {
                std::lock_guard lock(m_mutex);
                m_open = true;
            }
            m_changed.notify_all();
        }
        void wait()
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_open; });
        }
        bool isOpen()
        {
            std::lock_guard lock(m_mutex);
            return m_open;
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_open = false;
    };

    static inline const QString kFreshAccount = QStringLiteral("3008");
    static inline const Currency kAmount = Currency::fromRaw(1000800); // 100.08

    // Returns once another connection's statement that starts with `sql` waits on a Firebird server
    // for a row that a held desk has (the server counts the statement's record waits), or once
    // `finished` is open (the statement never had to wait). Where writers take turns through the
    // database's write lock (SQLite), the other desk's transaction cannot begin before the held one
    // ends, and nothing is waited for. The server publishes a waiting attachment's figures only when
    // it can: after a bounded number of looks that never saw the wait, the held desk is let go all
    // the same, and the collision still has to end as the test expects.
    static void waitUntilWaitingOnServer(const ConnectionParams& params, const QString& sql, Gate& finished)
    {
        Connection watch(QStringLiteral("race-watch"));
        watch.open(params);
        if (watch.dialect() != Dialect::Firebird)
            return;
        // Each statement outside a transaction reads the monitoring tables afresh.
        constexpr int kMostLooks = 1000;
        for (int look = 0; look < kMostLooks && !finished.isOpen(); ++look) {
            const QVariant waiting = watch.scalar(
                QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = "
                               "S.MON$STAT_ID WHERE S.MON$STATE = 1 AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                               "S.MON$SQL_TEXT STARTING WITH ? AND R.MON$RECORD_WAITS > 0"),
                {sql});
            if (waiting.toLongLong() > 0)
                return;
            std::this_thread::yield();
        }
    }

    // A document of 09/2024 that debits the fresh account and credits 2101.
    static journal::PostingRequest documentOnFreshAccount()
    {
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = QDate(kYear, 9, 12);
        r.number = QStringLiteral("001");
        r.numberProposed = true;
        r.batch = QStringLiteral("01");
        r.plan = kPlan;
        r.classifierMask = kMask;
        journal::PostingLine debit;
        debit.account = kFreshAccount;
        debit.side = journal::Side::Debit;
        debit.amount = kAmount;
        debit.history = QStringLiteral("CONTA NOVA");
        journal::PostingLine credit = debit;
        credit.account = QStringLiteral("2101");
        credit.side = journal::Side::Credit;
        r.lines = {debit, credit};
        return r;
    }

    // The deletion as the accounts register runs it: the plan's companies and the account held, its row read again, the
    // refusal asked again, then its balance rows and its row deleted. `removed` runs inside the
    // transaction after the deletes, before the commit.
    static std::optional<QString>
    deleteFreshAccount(Connection& c, const QStringList& loaded, const std::function<void()>& removed)
    {
        registers::RecordRemoval removal;
        removal.hold = [](Connection& c) { registers::HoldPlanCompanies(c, kPlan); };
        removal.reads = registers::AccountRecordReads(kPlan, kFreshAccount);
        removal.loaded = loaded;
        removal.refusal = [](Connection& c) { return registers::AccountDeletionRefusal(c, kPlan, kFreshAccount); };
        removal.remove = [removed](Connection& c) {
            registers::DeleteAccount(c, kPlan, kFreshAccount, kYear);
            removed();
        };
        return registers::RemoveRecord(c, removal);
    }

    struct RaceEnd
    {
        journal::PostingResult posting;
        std::optional<QString> deletionRefusal; // nothing: deleted
    };

    // One collision: the first desk is held inside its transaction, after its line (the posting) or
    // its deletes (the deletion), until the second desk's write is under way; then both end.
    RaceEnd collide(const ConnectionParams& params, Connection& check, FirstDesk first)
    {
        const QStringList loaded = registers::ReadRecord(check, registers::AccountRecordReads(kPlan, kFreshAccount));
        Gate held;
        Gate release;
        Gate secondFinished;
        RaceEnd end;
        std::exception_ptr postingError;
        std::exception_ptr deletionError;

        const auto post = [&](bool holdAfterLine) {
            try {
                Connection c(QStringLiteral("posting-desk"));
                c.open(params);
                journal::PostingOptions options;
                bool heldOnce = false;
                if (holdAfterLine)
                    options.afterLine = [&](Connection&, const journal::PostedLine&) {
                        if (heldOnce)
                            return;
                        heldOnce = true;
                        held.open();
                        release.wait();
                    };
                end.posting = journal::PostJournalDocument(c, documentOnFreshAccount(), options);
            } catch (...) {
                postingError = std::current_exception();
                held.open();
            }
        };
        const auto remove = [&](bool holdAfterDeletes) {
            try {
                Connection c(QStringLiteral("deleting-desk"));
                c.open(params);
                bool heldOnce = false;
                end.deletionRefusal = deleteFreshAccount(c, loaded, [&] {
                    if (!holdAfterDeletes || heldOnce)
                        return;
                    heldOnce = true;
                    held.open();
                    release.wait();
                });
            } catch (...) {
                deletionError = std::current_exception();
                held.open();
            }
        };

        std::thread firstDesk = first == FirstDesk::Posting ? std::thread(post, true) : std::thread(remove, true);
        held.wait();
        std::thread secondDesk([&] {
            if (first == FirstDesk::Posting)
                remove(false);
            else
                post(false);
            secondFinished.open();
        });
        // Each desk's first write is the hold of the company's row.
        const QString secondLock = QStringLiteral("UPDATE CTBPARA2 SET C_ULT");
        try {
            waitUntilWaitingOnServer(params, secondLock, secondFinished);
        } catch (...) {
            release.open();
            firstDesk.join();
            secondDesk.join();
            throw;
        }
        release.open();
        firstDesk.join();
        secondDesk.join();
        if (postingError)
            std::rethrow_exception(postingError);
        if (deletionError)
            std::rethrow_exception(deletionError);
        return end;
    }

    // One refusal with the program's message: the deletion's when the posting held its line first,
    // the posting's (after its retry) when the deletion held its deletes first; and no line left
    // without its account.
    static void expectOneRefusal(Connection& c, FirstDesk first, const RaceEnd& end)
    {
        if (first == FirstDesk::Posting) {
            EXPECT_TRUE(end.posting.stored) << qPrintable(end.posting.message);
            ASSERT_TRUE(end.deletionRefusal.has_value());
            EXPECT_EQ(*end.deletionRefusal, registers::kAccountHasEntryLines);
            EXPECT_TRUE(registers::FindAccount(c, kPlan, kFreshAccount).has_value());
            EXPECT_EQ(testsupport::balanceColumn(c, kCompany, kBranch, kYear, kFreshAccount, QStringLiteral("S_DEB09")),
                      kAmount);
        } else {
            EXPECT_FALSE(end.posting.stored);
            EXPECT_EQ(end.posting.message, QStringLiteral("Conta Contabil não encontrada"));
            EXPECT_EQ(end.posting.lineIndex, 0);
            EXPECT_FALSE(end.deletionRefusal.has_value()) << qPrintable(end.deletionRefusal.value_or(QString()));
            EXPECT_FALSE(registers::FindAccount(c, kPlan, kFreshAccount).has_value());
            EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 0);
            EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM")), 0);
        }
        EXPECT_EQ(linesWithoutAccount(c), 0);
        // The parents hold exactly what the lines in the chart hold.
        for (const char* parent : {"0001", "0002", "0003", "0004"})
            EXPECT_EQ(testsupport::balanceColumn(
                          c, kCompany, kBranch, kYear, QString::fromLatin1(parent), QStringLiteral("S_DEB09")),
                      end.posting.stored ? kAmount : Currency())
                << parent;
    }

    // Lines whose account is not in the plan.
    static int linesWithoutAccount(Connection& c)
    {
        return c
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 L WHERE NOT EXISTS (SELECT 1 FROM CTBCONTA WHERE "
                                   "C_PC = ? AND C_CO = L.L_CON)"),
                    {kPlan})
            .toInt();
    }

    // Every balance row of the branch's month equals the lines of its account and of the analytic
    // accounts under it.
    static void expectMonthInLine(Connection& c, int month)
    {
        std::map<QString, std::pair<Currency, Currency>> expected;
        for (Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? "
                                              "AND L_ANO = ? AND L_MES = ?"),
                               {kCompany, kBranch, kYear, month});
             q.next();) {
            QString classifier;
            for (const Account& a : kAccounts)
                if (QString::fromLatin1(a.code) == q.text(0))
                    classifier = QString::fromLatin1(a.classifier);
            QStringList codes {q.text(0)};
            for (const QString& parent : journal::ParentClassifiers(classifier, kMask))
                for (const Account& a : kAccounts)
                    if (QString::fromLatin1(a.classifier) == parent)
                        codes.append(QString::fromLatin1(a.code));
            for (const QString& code : codes) {
                auto& [debit, credit] = expected[code];
                (q.text(1) == QLatin1String("1") ? debit : credit) += q.money(2);
            }
        }
        const QString mm = QString::number(month).rightJustified(2, QLatin1Char('0'));
        for (const Account& a : kAccounts) {
            const QString code = QString::fromLatin1(a.code);
            EXPECT_EQ(testsupport::balanceColumn(c, kCompany, kBranch, kYear, code, QStringLiteral("S_DEB") + mm),
                      expected[code].first)
                << qPrintable(code);
            EXPECT_EQ(testsupport::balanceColumn(c, kCompany, kBranch, kYear, code, QStringLiteral("S_CRE") + mm),
                      expected[code].second)
                << qPrintable(code);
        }
    }

    struct RecalculationRaceEnd
    {
        journal::PostingResult posting;
        std::optional<QString> recalculationRefusal; // nothing: recalculated
    };

    // The month recalculated with its rows off, while another desk posts into it: the posting is
    // started once the recalculation has read the lines and the balances, and the recalculation
    // writes only once the posting has either ended or is waiting on the server.
    static RecalculationRaceEnd recalculateWhilePosting(const ConnectionParams& params, Connection& c)
    {
        for (int document = 1; document <= 3; ++document) {
            const testsupport::DocumentRow header {
                kCompany, kBranch, QDate(kYear, 3, 5), QStringLiteral("%1").arg(document, 3, 10, QLatin1Char('0'))};
            testsupport::insertDocument(c, header);
            testsupport::insertEntryLine(c,
                                         {header, QStringLiteral("1101"), true, Currency::fromUnits(100 * document)});
            testsupport::insertEntryLine(
                c, {header, QStringLiteral("2101"), false, Currency::fromUnits(100 * document), 2});
        }
        // The month is off, as a user finds it before recalculating it.
        c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = 7, S_CRE03 = 3"));

        RecalculationRaceEnd end;
        Gate postingFinished;
        std::exception_ptr postingError;
        std::optional<std::thread> desk;
        const auto progress = [&](journal::RecalculationStep step, int done, int total) {
            // Everything read, nothing written yet.
            if (desk || step != journal::RecalculationStep::Zeroing || done != total)
                return;
            desk.emplace([&] {
                try {
                    Connection other(QStringLiteral("posting-desk"));
                    other.open(params);
                    journal::PostingRequest r;
                    r.company = kCompany;
                    r.branch = kBranch;
                    r.date = QDate(kYear, 3, 20);
                    r.number = QStringLiteral("004");
                    r.numberProposed = true;
                    r.batch = QStringLiteral("01");
                    r.plan = kPlan;
                    r.classifierMask = kMask;
                    journal::PostingLine debit;
                    debit.account = QStringLiteral("1101");
                    debit.side = journal::Side::Debit;
                    debit.amount = Currency::fromRaw(15095700); // 1,509.57
                    journal::PostingLine credit = debit;
                    credit.account = QStringLiteral("2101");
                    credit.side = journal::Side::Credit;
                    r.lines = {debit, credit};
                    end.posting = journal::PostJournalDocument(other, r);
                } catch (...) {
                    postingError = std::current_exception();
                }
                postingFinished.open();
            });
            waitUntilWaitingOnServer(params, QStringLiteral("UPDATE CTBPARA2 SET C_ULT"), postingFinished);
        };
        journal::MonthRecalculationRequest request {kCompany, kBranch, kYear, 3, kPlan, kMask};
        Connection recalculating(QStringLiteral("recalculating-desk"));
        recalculating.open(params);
        try {
            journal::RecalculateMonth(recalculating, request, progress);
        } catch (const journal::ConcurrentWriteError& e) {
            end.recalculationRefusal = e.message();
        } catch (...) {
            if (desk)
                desk->join();
            throw;
        }
        if (desk)
            desk->join();
        if (postingError)
            std::rethrow_exception(postingError);
        EXPECT_TRUE(desk.has_value()) << "the recalculation never reached its writes";
        return end;
    }

    // Both went through, the posting after the recalculation, and the month is in line with every
    // line, the posting's included.
    static void expectRecalculationAndPostingKept(Connection& c, const RecalculationRaceEnd& end)
    {
        EXPECT_TRUE(end.posting.stored) << qPrintable(end.posting.message);
        EXPECT_FALSE(end.recalculationRefusal.has_value()) << qPrintable(end.recalculationRefusal.value_or(QString()));
        EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 8);
        expectMonthInLine(c, 3);
    }
};
