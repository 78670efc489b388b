#pragma once

#include "journal/AccountHierarchy.h"
#include "platform/Connection.h"
#include "statutory/StatutoryRules.h"

#include "support/Files.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// One state of the database in each statutory file, whatever another desk commits while it is
// written: the file generated while a second connection posts equals the file of the state before,
// and keeps its own cross-record totals.
namespace testsupport {

struct OneStateCase
{
    QString fileName;
    // Writes the file into the folder through the window's connection; returns what the run itself
    // found wrong with its totals (none for most files).
    std::function<QStringList(Connection&, const QString& folder, const statutory::StatutoryProgress&)> generate;
    // What the other desk commits, in one transaction of its connection: documents posted and a
    // line moved to another account, all of it read by the file.
    std::function<void(Connection& other)> change;
    // The file's cross-record totals: one line for each that does not agree.
    std::function<QStringList(const QStringList& lines)> problems;
};

inline QStringList oneStateFile(const OneStateCase& k,
                                Connection& c,
                                const QTemporaryDir& folder,
                                const statutory::StatutoryProgress& progress = {})
{
    const QStringList runProblems = k.generate(c, folder.path(), progress);
    const QStringList lines = statutoryFileLines(QDir(folder.path()).filePath(k.fileName));
    EXPECT_EQ((runProblems + k.problems(lines)).join(QLatin1Char('\n')).toStdString(), std::string());
    return lines;
}

// The other desk commits at the first progress report of the generation, after its first read:
// what the file reads after that is of the state after, unless it reads one state.
inline void expectOneStateWhileAnotherDeskPosts(Connection& c, const OneStateCase& k)
{
    QTemporaryDir before;
    QTemporaryDir during;
    QTemporaryDir after;
    const QStringList clean = oneStateFile(k, c, before);
    ASSERT_FALSE(clean.isEmpty());

    Connection other(QStringLiteral("outra_mesa"));
    other.open(c.params());
    int reports = 0;
    const auto post = [&] {
        if (reports++ > 0)
            return;
        Transaction t(other);
        k.change(other);
        t.commit();
    };
    statutory::StatutoryProgress progress;
    progress.step = [&](const QString&) { post(); };
    progress.guide = [&](const QString&) { post(); };
    progress.begin = [&](int) { post(); };
    progress.advance = [&] { post(); };
    const QStringList written = oneStateFile(k, c, during, progress);
    ASSERT_GT(reports, 0);
    EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(), clean.join(QLatin1Char('\n')).toStdString());

    // The change reaches what the file reads: the next file is of the state after.
    const QStringList next = oneStateFile(k, c, after);
    EXPECT_NE(next.join(QLatin1Char('\n')).toStdString(), clean.join(QLatin1Char('\n')).toStdString());
}

// The access code and the codes of its parents in the plan, whose balance rows a posting moves.
inline QStringList accountAndParents(Connection& c, const QString& plan, const QString& account, const QString& mask)
{
    const QString classifier =
        c.scalar(QStringLiteral("SELECT C_CL FROM CTBCONTA WHERE C_PC=? AND C_CO=?"), {plan, account}).toString();
    return QStringList {account} +
        journal::FindAccountsByClassifiers(c, plan, journal::ParentClassifiers(classifier, mask));
}

struct LedgerScope
{
    QString company;
    QString branch;
    QString plan;
    QString mask;
    QDate start; // the file's period
    QDate end;
};

// A posting of the other desk, written as the posting engine leaves it: header, lines and the
// balance rows of each account and its parents.
struct DeskLine
{
    QString account;
    bool debit = true;
    Currency amount;
};
void postDeskDocument(
    Connection& c, const LedgerScope& s, const QDate& date, const QString& number, const QList<DeskLine>& lines);

// The other desk's change of a ledger: the period's first line moved to another analytic account
// (its amount moved in the balance rows with it) and a new document posted between the two.
void moveLineAndPost(Connection& c, const LedgerScope& s);

} // namespace testsupport
