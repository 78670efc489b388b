#pragma once

#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class IniFile;

// The ten fixed lines of the BP-e ticket sales document: which amount of the period each line takes,
// its account edit and INI key, its history group and counterpart. No widget here.
namespace integration {

inline constexpr int kBpeLines = 10;
inline constexpr int kBpeHistories = 4;

// The movements of BIL_RJWS a line sums: "V" sales or "C" cancellations.
enum class BpeMovementKind { Sale, Cancellation };
// The amount column a line sums.
enum class BpeAmount { Gross, BoardingFee, Fare, Discount };

struct BpeSlot
{
    int line;                   // L_SEQ, 1 to 10
    const char* group;          // the caption of its group box
    const char* side;           // "D" or "C"
    const char* edit;           // the account edit; the amount edit is "vlr_" + edit
    const char* iniKey;         // its key in section BPE
    BpeMovementKind kind;       // the movements it sums
    BpeAmount amount;           // and which of their amounts
    int history;                // its history edit his1..his4: 1 to 4
    int counterpart;            // the slot (0-based) whose account goes into L_PAR; -1: none
    const char* missingAccount; // Integrar's message when the line has an amount and no account
};

// The slots in line order.
const std::array<BpeSlot, kBpeLines>& BpeSlots();
// The order in which Procurar runs the account exits: by side, debits first.
const std::array<int, kBpeLines>& BpeAccountCheckOrder();

inline const QString kBpeSection = QStringLiteral("BPE");
// The INI keys of the four history edits.
QString BpeHistoryKey(int history);

// The texts the form remembers in section BPE: the ten accounts in line order and the four histories.
struct BpeSettings
{
    std::array<QString, kBpeLines> accounts;
    std::array<QString, kBpeHistories> histories;
    bool operator==(const BpeSettings&) const = default;
};
// The fourteen keys of the section, each empty when absent.
BpeSettings ReadBpeSettings(const IniFile& ini);
// Sets the fourteen keys; the caller saves the file.
void WriteBpeSettings(IniFile& ini, const BpeSettings& settings);

// The period's amounts of each line: the sums of the company's "V" and "C" movements whose sale date
// lies from `from` to `to`, other codes left out.
std::array<Currency, kBpeLines>
ReadBpeLineAmounts(Connection& connection, const QString& company, const QDate& from, const QDate& to);

// What the form holds for the posting, in line order.
struct BpeDocumentInput
{
    std::array<QString, kBpeLines> accounts;
    std::array<Currency, kBpeLines> amounts;
    std::array<QString, kBpeHistories> histories;
};

// The first line (0-based) that has an amount and no account.
std::optional<int> FirstBpeLineWithoutAccount(const BpeDocumentInput& input);

// The ten lines as preview rows, in line order: a line without an account (which the check above
// leaves only with a zero amount) is marked "?" and not posted, the others keep their line numbers.
// The classifiers stay empty: the posting takes each account's own from the plan.
QList<PreviewRow> BpeRows(const BpeDocumentInput& input);

// Whether the posted rows' debits and credits differ by a cent or more.
bool BpeRowsUnbalanced(const QList<PreviewRow>& rows);

// The sales days of the period as their links name them (TABELAS "BIL_RJWS", the company, T_DAT the
// day), one per day, so that a day posted once, alone or in another period, is refused by a second
// posting until its document is deleted.
QList<SourceKey> BpePeriodKeys(const QString& company, const QDate& from, const QDate& to);

} // namespace integration
