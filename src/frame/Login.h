#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the login panel reads: the company with its parameters and branches, and the user.
// Nothing here writes.
namespace frame {

// A company as the company reload loads it, with the items of the main window's hidden lists.
struct LoadedCompany
{
    QString name;  // E_NO
    QString name2; // E_NO2
    QString plan;  // E_PCO
    QString cnpj;  // E_CGC
    QString ie;    // E_IES
    QString accountCodeMask;
    QString classifierMask;
    QString supplierCodeMask; // as the edits use it (TranslateSupplierMask)
    QStringList companyItems; // "E_CO E_NO", every company by code
    QStringList branchItems;  // "F_COD F_NOM", the company's branches by code
    QStringList cgcIesItems;  // one per branch: CNPJ in 18 columns, a blank, the registration
    bool operator==(const LoadedCompany&) const = default;
};

// The company of that code (as typed) together with its parameter row; nothing when either is
// missing.
std::optional<LoadedCompany> LoadCompany(Connection& connection, const QString& code);

// The supplier code mask of the parameters as the edit masks write it: "A-9999" and "999999"
// translated, any other value unchanged.
QString TranslateSupplierMask(const QString& maskFor);

// One item of the hidden CNPJ list: the CNPJ blank-filled and cut to 18 characters, a blank, the
// whole state registration.
QString CgcIesItem(const QString& cnpj, const QString& ie);

// What the printed books show of an item: the CNPJ of characters 1-18 and the state registration
// from character 20 to the end, so that one of 12 to 14 digits prints whole; both trimmed.
struct CgcIes
{
    QString cnpj;
    QString ie;
    bool operator==(const CgcIes&) const = default;
};
CgcIes SplitCgcIesItem(const QString& item);

struct UserRecord
{
    QString code;
    QString name;
    QString password; // U_SEN as the other modules store it; never shown or written anywhere
    bool released = false;
    QString permissions;
    bool operator==(const UserRecord&) const = default;
};

// The user of that code (blank-filled to 10 characters, as stored).
std::optional<UserRecord> FindUser(Connection& connection, const QString& code);

// The password as it is compared: blanks removed, zero-filled on the left to 10 characters.
QString NormalizedPassword(const QString& typed);

// Whether a permission string grants a menu position (counting from 1): the position exists and
// its character is above '0' in character order.
bool PermissionGranted(const QString& permissions, int position);

} // namespace frame
