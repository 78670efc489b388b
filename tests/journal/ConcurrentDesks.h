/*
 * Lets several threads post documents at the same moment and then checks that the books still add
 * up. postFromDesks starts one thread per desk, collects each posting's outcome and returns once
 * all threads have ended. expectBooksWhole takes those outcomes, with the same desk and document
 * counts, and compares them with the stored headers, lines and balances. It expects the month to
 * have been empty and its balance columns zero beforehand.
 */
#pragma once

#include "journal/PostJournalDocument.h"

#include "JournalFixture.h"

#include <QStringList>

#include <exception>
#include <thread>
#include <vector>

// Desks that post into one company, branch and month at the same time, each on its own thread
// through its own connection, as the journal entry form does: the number proposed when the date is
// typed, the lines typed, the document saved.
class ConcurrentDesksTest : public JournalTest
{
protected:
    // The outcome of one posting. The message is the engine's, or the exception's text when the
    // posting threw, in which case stored keeps its false.
    struct DeskPosting
    {
        bool stored = false;
        QString number;
        QString message;
        Currency amount;
    };
    using Desk = QList<DeskPosting>;

    static journal::PostingLine
    postingLine(const char* account, journal::Side side, Currency amount, const QString& history)
    {
        journal::PostingLine line;
        line.account = QString::fromLatin1(account);
        line.side = side;
        line.amount = amount;
        line.history = history;
        return line;
    }
    // Names the desk and the document, so a stored line can be traced back to the posting that
    // wrote it.
    static QString history(int desk, int document)
    {
        return QStringLiteral("MESA %1 DOCUMENTO %2").arg(desk).arg(document);
    }
    // Differs for each desk and document while a desk posts at most 1000. Desk 1's first raw value
    // is (1000 + 0 + 1) * 100 + 1700 = 101800, which desk 0 would reach only at index 1000.
    static Currency amountOf(int desk, int document)
    {
        return Currency::fromRaw((desk * 1000 + document + 1) * 100 + 1700);
    }

    // Who numbers a document: the form, proposing the next free number, or the engine, taking it
    // afresh inside the posting's transaction.
    enum class Numbering { Proposed, Engine };

    static std::vector<Desk>
    postFromDesks(const ConnectionParams& params, int desks, int documents, Numbering numbering = Numbering::Proposed)
    {
        // Sized before any thread starts and not resized afterwards. Each thread writes to its own
        // element, so no lock is needed.
        std::vector<Desk> results(desks);
        std::vector<std::thread> threads;
        // The desk index is captured by value because the loop goes on changing it. The references
        // stay valid because the threads are joined before the function returns.
        for (int d = 0; d < desks; ++d)
            threads.emplace_back([&params, &results, d, documents, numbering] {
                Desk& out = results[d];
                // An exception that left the thread's function would end the whole program, so a
                // failure to connect is caught and recorded as well.
                try {
                    Connection c(QStringLiteral("desk-%1").arg(d));
                    c.open(params);
                    for (int i = 0; i < documents; ++i) {
                        DeskPosting posting;
                        posting.amount = amountOf(d, i);
                        // A posting that throws is recorded as not stored, and the desk goes on
                        // with its next document.
                        try {
                            journal::PostingRequest r;
                            r.company = kCompany;
                            r.branch = kBranch;
                            r.date = QDate(kYear, 3, 10);
                            journal::PostingOptions options;
                            // A proposed number is read before the posting begins, so two desks
                            // may well hold the same one. That is the race these tests are after.
                            if (numbering == Numbering::Engine)
                                options.numberPolicy = journal::NumberPolicy::AlwaysNext;
                            else
                                r.number = journal::NextDocumentNumber(c, kCompany, kBranch, kYear, 3);
                            // Tells the engine that nobody typed the number, so a number taken
                            // meanwhile can be replaced rather than refused.
                            r.numberProposed = numbering == Numbering::Proposed;
                            r.batch = QStringLiteral("01");
                            r.plan = kPlan;
                            r.classifierMask = kMask;
                            r.lines.append(postingLine("1101", journal::Side::Debit, posting.amount, history(d, i)));
                            r.lines.append(postingLine("2101", journal::Side::Credit, posting.amount, history(d, i)));
                            const journal::PostingResult result = journal::PostJournalDocument(c, r, options);
                            posting.stored = result.stored;
                            // Taken from the result, since the engine may have stored the document
                            // under another number than the one requested.
                            posting.number = result.number;
                            posting.message = result.message;
                        } catch (const std::exception& e) {
                            posting.message = exceptionText(e);
                        }
                        out.append(posting);
                    }
                } catch (const std::exception& e) {
                    // A desk that could not connect leaves this single entry, and its text shows
                    // up in the size check of expectBooksWhole.
                    out.append({false, QString(), exceptionText(e), Currency()});
                }
            });
        // Destroying a thread that has not been joined would end the program, and the results are
        // complete only after the last join.
        for (std::thread& t : threads)
            t.join();
        return results;
    }

    // Every posting acknowledged, every document stored once under its own number, the numbers
    // consecutive from 001, and every balance row (parents included) equal to the sum of its lines
    // and to what the desks posted.
    static void expectBooksWhole(Connection& c, const std::vector<Desk>& results, int desks, int documents)
    {
        Currency posted;
        QStringList acknowledged;
        for (int d = 0; d < desks; ++d) {
            // Stops here on a short list, because the loop below indexes it up to the document
            // count. The message is read only if the list has an entry.
            ASSERT_EQ(results[d].size(), documents)
                << "desk " << d << ": " << qPrintable(results[d].isEmpty() ? QString() : results[d].last().message);
            for (int i = 0; i < documents; ++i) {
                const DeskPosting& p = results[d][i];
                EXPECT_TRUE(p.stored) << "desk " << d << " document " << i << ": " << qPrintable(p.message);
                // The number in the text shown to the user must be the one returned in the result.
                EXPECT_EQ(p.message, QStringLiteral("Documento Gravado sob o Nº ") + p.number);
                acknowledged.append(p.number);
                posted += p.amount;
                // The document under the acknowledged number is this desk's.
                Query lines = c.query(QStringLiteral("SELECT L_HIS, L_VAL FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? "
                                                     "AND L_ANO = ? AND L_MES = ? AND L_DOC = ?"),
                                      {kCompany, kBranch, kYear, 3, p.number});
                int count = 0;
                while (lines.next()) {
                    ++count;
                    EXPECT_EQ(lines.text(0), history(d, i)) << qPrintable(p.number);
                    EXPECT_EQ(lines.money(1), p.amount) << qPrintable(p.number);
                }
                EXPECT_EQ(count, 2) << qPrintable(p.number);
            }
        }
        // Headers are compared as a whole list, so a gap, a duplicate or an extra document makes
        // it differ. Four desks with 50 documents must give 001 to 200.
        QStringList stored;
        for (Query q = c.query(QStringLiteral("SELECT D_DOC FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? "
                                              "AND D_MES = ? ORDER BY D_DOC"),
                               {kCompany, kBranch, kYear, 3});
             q.next();)
            stored.append(q.text(0));
        QStringList expected;
        // Padded to three digits, so that text order equals number order up to 999. Beyond that,
        // "1000" would sort before "101" and the lists would no longer match.
        for (int n = 1; n <= desks * documents; ++n)
            expected.append(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(stored, expected);
        // The desks' numbers interleave, so they are sorted before being compared with the
        // sequence.
        acknowledged.sort();
        EXPECT_EQ(acknowledged, expected);
        EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 2 * desks * documents);

        EXPECT_EQ(Currency::fromVariant(c.scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = ?"),
                                                 {QStringLiteral("1")})),
                  posted);
        // 1101 is the one account debited, so it and its four parents must each hold the full
        // total in March. If one desk overwrote another's update, the column would fall short of
        // it.
        for (const char* code : {"1101", "0001", "0002", "0003", "0004"}) {
            EXPECT_EQ(testsupport::balanceColumn(
                          c, kCompany, kBranch, kYear, QString::fromLatin1(code), QStringLiteral("S_DEB03")),
                      posted)
                << code;
            EXPECT_TRUE(testsupport::balanceColumn(
                            c, kCompany, kBranch, kYear, QString::fromLatin1(code), QStringLiteral("S_CRE03"))
                            .isZero())
                << code;
        }
        // The same check for the credit side, with 2101 and its parents.
        for (const char* code : {"2101", "0010", "0011", "0012", "0013"})
            EXPECT_EQ(testsupport::balanceColumn(
                          c, kCompany, kBranch, kYear, QString::fromLatin1(code), QStringLiteral("S_CRE03")),
                      posted)
                << code;
    }
};
