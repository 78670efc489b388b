#pragma once

#include "platform/Connection.h"

#include <QString>

#include <optional>

// The standard histories shared by all companies (CTBHISTO). Their texts may hold the markers
// that the integrations replace ("[DOC]", "[FOR]", ...); they are stored as typed.
namespace registers {

struct History
{
    QString code;
    QString debitText;  // H_DE
    QString complement; // H_CP: "0" Sim, "1" Não
    QString creditText; // H_DE2
    bool operator==(const History&) const = default;
};

std::optional<History> FindHistory(Connection& c, const QString& code);
void InsertHistory(Connection& c, const History& history);
void UpdateHistory(Connection& c, const History& history);
void DeleteHistory(Connection& c, const QString& code);

} // namespace registers
