#pragma once

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "platform/IniFile.h"

#include <QString>

// Settings that the INI file beside the executable gives, and the defaults that hold without it.
namespace frame {

// Section and key names of the settings that the program adds to the classic INI layout.
inline const QString kOptionsSection = QStringLiteral("Opcoes");
inline const QString kSkipContribPartnersKey = QStringLiteral("EFDContribSemParticipantes");
inline const QString kStockCutoffKey = QStringLiteral("PosicaoEstoqueInicio");
inline const QString kProducerSection = QStringLiteral("Produtor");

// The path of the INI file: the executable's path with its extension replaced by ".INI".
QString configurationPath(const QString& exePath);
// The program folder as the session keeps it: no trailing separator.
QString programFolder(const QString& exePath);

// The values that hold before the file is read (and when there is none).
void ApplyConfigurationDefaults(SessionState& session);
// Reads the file into the session and returns the connection parameters. Texts are cut to the
// session's capacities; a missing key or a bad integer keeps the default.
ConnectionParams ReadConfiguration(const IniFile& ini, SessionState& session);

// The two session statements that only Oracle accepts; sent to any server, failures dropped.
void SendOracleSessionStatements(Connection& connection, const QString& januaryLongName);

} // namespace frame
