#pragma once

#include "platform/Connection.h"
#include "registers/LookupAnswers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The branch register's reads and writes.
namespace registers {

// A CTBFILIAL row in its column order.
struct BranchRecord
{
    QString company; // F_EMP
    QString code;    // F_COD
    QString name;
    QString street;
    QString district;
    QString city;
    QString cep; // digits
    QString state;
    QString ddd;
    QString phone;
    QString fax;
    QString mobile;
    QDate registrationDate; // invalid: null
    QString registrationNumber;
    QString cnpj;
    QString ie;
    bool operator==(const BranchRecord&) const = default;
};

// The 16 values of the row in the order the table keeps them.
QVariantList BranchValues(const BranchRecord& branch);

// Every company (E_CO, E_NO, E_CGC, E_PCO) ordered by code.
QList<LookupRow> ListCompanies(Connection& c);
// The branches of a company (every column) ordered by code.
QList<LookupRow> ListBranches(Connection& c, const QString& company);

std::optional<BranchRecord> LoadBranch(Connection& c, const QString& company, const QString& code);
// Inside the caller's transaction.
void InsertBranch(Connection& c, const BranchRecord& branch);
void UpdateBranch(Connection& c, const BranchRecord& branch);
void DeleteBranch(Connection& c, const QString& company, const QString& code);

// What still refers to the branch: journal documents and balance rows. Empty when it can go.
QStringList BranchRemains(Connection& c, const QString& company, const QString& code);
QString BranchRemainsMessage(const QStringList& remains);

} // namespace registers
