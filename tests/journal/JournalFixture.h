#pragma once

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// Company "001" with branches "000" and "001", plan "001" under the mask "9.9.99.99.9999" with two
// analytic accounts and their four parents each, the open year 2024 and a zero balance row for every
// account in both branches.
class JournalTest : public ::testing::Test
{
protected:
    static inline const QString kCompany = QStringLiteral("001");
    static inline const QString kBranch = QStringLiteral("001");
    static inline const QString kOtherBranch = QStringLiteral("000");
    static inline const QString kPlan = QStringLiteral("001");
    static inline const QString kMask = QStringLiteral("9.9.99.99.9999");
    static constexpr int kYear = 2024;

    // Access code and classifier of every account of the plan, parents first.
    struct Account
    {
        const char* code;
        const char* classifier;
        bool analytic;
    };
    static constexpr Account kAccounts[] = {
        {"0001", "1.0.00.00.0000", false},
        {"0002", "1.1.00.00.0000", false},
        {"0003", "1.1.01.00.0000", false},
        {"0004", "1.1.01.01.0000", false},
        {"1101", "1.1.01.01.0003", true},
        {"0010", "2.0.00.00.0000", false},
        {"0011", "2.1.00.00.0000", false},
        {"0012", "2.1.01.00.0000", false},
        {"0013", "2.1.01.01.0000", false},
        {"2101", "2.1.01.01.0001", true},
    };

    void SetUp() override
    {
        Connection& c = db.connection();
        testsupport::insertCompany(c, {kCompany, QStringLiteral("EMPRESA TESTE")});
        testsupport::insertBranch(c, {kCompany, kOtherBranch, QStringLiteral("MATRIZ")});
        testsupport::insertBranch(c, {kCompany, kBranch, QStringLiteral("FILIAL 1")});
        testsupport::insertPlan(c, {kPlan, QStringLiteral("PLANO TESTE")});
        for (const Account& a : kAccounts) {
            testsupport::insertAccount(c,
                                       {kPlan,
                                        QString::fromLatin1(a.code),
                                        QString::fromLatin1(a.classifier),
                                        QStringLiteral("CONTA ") + QString::fromLatin1(a.code),
                                        a.analytic});
            for (const QString& branch : {kOtherBranch, kBranch})
                testsupport::insertBalance(c, {kCompany, branch, kYear, QString::fromLatin1(a.code)});
        }
        testsupport::insertYear(c, {kCompany, kYear, kPlan});
    }

    // More accounts of a plan, each with a zero balance row in the given branches.
    void addAccounts(std::initializer_list<Account> accounts,
                     const QString& plan = kPlan,
                     std::initializer_list<QString> branches = {kOtherBranch, kBranch})
    {
        for (const Account& a : accounts) {
            testsupport::insertAccount(db.connection(),
                                       {plan,
                                        QString::fromLatin1(a.code),
                                        QString::fromLatin1(a.classifier),
                                        QStringLiteral("CONTA ") + QString::fromLatin1(a.code),
                                        a.analytic});
            for (const QString& branch : branches)
                testsupport::insertBalance(db.connection(), {kCompany, branch, kYear, QString::fromLatin1(a.code)});
        }
    }

    Currency balance(const QString& account, const QString& column, const QString& branch = kBranch)
    {
        return testsupport::balanceColumn(db.connection(), kCompany, branch, kYear, account, column);
    }
    Currency balance(const char* account, const char* column, const QString& branch = kBranch)
    {
        return balance(QString::fromLatin1(account), QString::fromLatin1(column), branch);
    }

    testsupport::TestDatabase db;
};
