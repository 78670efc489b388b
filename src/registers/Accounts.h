#pragma once

#include "registers/ClassifierLevel.h"
#include "registers/FormBehaviour.h"
#include "registers/Periods.h"
#include "registers/SpedChart.h"

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The chart-of-accounts rules: classifier normalisation and levels, the account row of CTBCONTA,
// its zero balance rows, its deletion and the change of its access code.
namespace registers {

// The two classifier masks the program knows; under any other mask classifiers are left as typed.
inline const QString ClassifierMaskFiveLevels = QStringLiteral("9.9.99.99.9999");
inline const QString ClassifierMaskSixLevels = QStringLiteral("9.9.9.99.99.999");

// Groups of the first digit allowed: "1" to "6" (and "0", which sets no nature).
bool ClassifierGroupAllowed(const QString& classifier);
// Every blank digit position after the first becomes '0', position by position (1.1.1 becomes
// 1.1.10.00.0000 under the five-level mask). Other masks: the text unchanged.
QString FillClassifierBlanks(const QString& classifier, const QString& mask);
// The proposal for a new account: synthetic when the last group is all zeros. Nothing under an
// unknown mask.
std::optional<bool> ProposedSynthetic(const QString& classifier, const QString& mask);
// The nature index 0 (ATIVO) to 5 (APURACAO) of a first digit 1 to 6; nothing otherwise.
std::optional<int> NatureOfClassifier(const QString& classifier);

// The items of the register's choice boxes; the stored value is the item's index.
const QStringList& NatureItems();
const QStringList& CreditApportionmentItems(); // "Rateio de Créditos:"
const QStringList& OperationTypeItems();       // "Tipo de Operação:"
const QStringList& LineTypeItems();            // "Tipo:" of a revenue account
const QStringList& GoodsIdentificationItems(); // "Identif. de Bens:"
const QStringList& GoodsTypeItems();           // the second "Tipo:"
enum class CstList { Pis, Cofins };
// The 33 CST items, code, a blank and the text; the COFINS wording differs in three items.
const QStringList& CstItems(CstList list);
inline constexpr int NatureRevenue = 2;

// The text of the referential-code edit when nothing was typed in it.
inline const QString EmptySpedCode = QStringLiteral(".  .  .  .  .  .");

// One CTBCONTA row as the register reads and writes it.
struct AccountRecord
{
    QString plan;
    QString code;
    QString classifier;
    QString description;
    int nature = -1;        // C_NA, stored as text
    bool analytic = true;   // C_LA "0"
    bool costCentre = true; // C_CC "0": the account takes a cost centre
    QString incomeTax;      // C_IR
    QString spedAccount;    // C_SPED_CONTA, after StripEmptySpedGroups
    int creditApportionment = -1;
    int operationType = -1;
    int cstPis = 0;
    int cstCofins = 0;
    Currency pisRate;
    Currency cofinsRate;
    int lineType = 0;
    int goodsIdentification = 0;
    int goodsType = 0;
    bool spedEfd = false;
    bool cprb = false;
    QString cprbActivity; // C_CPRB_TAB, the activity's T09_COD
    QString integrationAccount;
    bool operator==(const AccountRecord&) const = default;
};

std::optional<AccountRecord> FindAccount(Connection& c, const QString& plan, const QString& code);
// The access code of an account of the plan, other than exceptCode, with the classifier.
std::optional<QString>
OtherAccountWithClassifier(Connection& c, const QString& plan, const QString& classifier, const QString& exceptCode);
std::optional<QString> SpedAccountDescription(Connection& c, const QString& spedCode);

struct ReinfActivity
{
    QString code; // T09_COD
    QString description;
    Currency rate;
    bool operator==(const ReinfActivity&) const = default;
};
// REINF_TABELA09 in code order.
QList<ReinfActivity> ReinfActivities(Connection& c);

// The writes run inside the caller's transaction.
// Inserts the row and its zero CTBSALD2 rows: one per branch of every company whose years from
// fromYear on use the plan; rows that exist already are left alone. The number of rows created.
int InsertAccount(Connection& c, const AccountRecord& account, int fromYear);
// Rewrites every column but the plan and the access code.
void UpdateAccount(Connection& c, const AccountRecord& account);
// Entry lines on the access code in years of any company whose plan is this plan.
bool AccountHasEntryLines(Connection& c, const QString& plan, const QString& code);
// The account's row, for the register's check that it is still as loaded.
RecordReads AccountRecordReads(const QString& plan, const QString& code);
// Balance rows of the access code in years of any company whose plan is this plan that hold an
// amount: an opening balance or a month's movement. Deleting them would leave it in the parents.
bool AccountHasBalanceAmounts(Connection& c, const QString& plan, const QString& code);
inline const QString kAccountHasEntryLines = QStringLiteral("Existem lancamentos efetuados nesta conta");
// The parents hold what the account's balance rows hold; without them the sums would part.
inline const QString kAccountHasBalanceAmounts =
    QStringLiteral("Existem saldos registrados nesta conta (saldo inicial ou movimento)");
// Why the account may not be deleted (kAccountHasEntryLines, kAccountHasBalanceAmounts), or nothing.
// Asked again inside the deletion, once it holds the plan's companies (HoldPlanCompanies), whose
// rows every write that relies on the account holds too: there it sees what they committed.
std::optional<QString> AccountDeletionRefusal(Connection& c, const QString& plan, const QString& code);
// Deletes the balance rows from fromYear on (every company and branch using the plan) and the account.
void DeleteAccount(Connection& c, const QString& plan, const QString& code, int fromYear);

// Why an access code may not change: the ledger and the earlier balances keep the old code, and
// renaming the account alone would part them from it.
enum class CodeChangeBlock {
    None,
    EntryLines,      // lines with the code as L_CON or L_PAR in years of this plan
    EarlierBalances, // balance rows of years before fromYear of this plan
};
CodeChangeBlock CodeChangeBlocker(Connection& c, const QString& plan, const QString& code, int fromYear);
// Renames the account and its balance rows from fromYear on.
void ChangeAccountCode(
    Connection& c, const QString& plan, const QString& oldCode, const QString& newCode, int fromYear);

} // namespace registers
