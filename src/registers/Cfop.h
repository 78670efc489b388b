#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>

#include <optional>

// The accounting attributes of the CFOP codes the commercial module keeps in PRONATUR.
namespace registers {

struct CfopRecord
{
    QString code;        // N_COD, four digits
    QString description; // N_DES
    QString direction;   // N_COM: "E" entry, "S" exit
    bool icms = false;   // N_ICMS "S"
    QString equivalent;  // N_DEPARA: the code of the opposite direction, or empty
    bool operator==(const CfopRecord&) const = default;
};

// The entry codes and the exit codes, each item the code, a blank and the description, by code.
// Codes of any other direction are in neither.
struct CfopLists
{
    QStringList entries;
    QStringList exits;
};
CfopLists ListCfopsByDirection(Connection& c);

std::optional<CfopRecord> FindCfop(Connection& c, const QString& code);
// Inside the caller's transaction. Only existing codes are altered: nothing is ever inserted.
void UpdateCfop(Connection& c, const CfopRecord& cfop);

} // namespace registers
