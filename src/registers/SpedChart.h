#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The SPED referential chart (SPED_PLANO) and the normalisation of referential codes.
namespace registers {

// Referential codes are typed in this mask: one digit, then six groups of two, dots kept.
inline const QString SpedCodeMask = QStringLiteral("9.99.99.99.99.99.99");

// A masked code with nothing typed: its text trimmed is ".  .  .  .  .  .".
bool IsBlankSpedCode(const QString& maskedText);
// The stored form of a masked code: trimmed, and up to six empty trailing groups dropped with
// their dots ("1.01.01.  .  .  .  " gives "1.01.01"); an inner empty group keeps its blanks.
QString StripEmptySpedGroups(const QString& maskedText);

struct SpedAccount
{
    QString code;
    QString description;
    QDate validFrom; // invalid: NULL
    QDate validTo;
    bool operator==(const SpedAccount&) const = default;
};

std::optional<SpedAccount> FindSpedAccount(Connection& c, const QString& code);
void InsertSpedAccount(Connection& c, const SpedAccount& account);
void UpdateSpedAccount(Connection& c, const SpedAccount& account);
void DeleteSpedAccount(Connection& c, const QString& code);

} // namespace registers
