#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Rows that tests need in place before they drive a form or call a rule. Each writes only the
// columns a test cares about; the rest stay NULL as in a table filled by the other modules.
namespace testsupport {

struct CompanyRow
{
    QString code {};
    QString name {};
    QString cnpj {};
    QString ie {};
    QString plan = QStringLiteral("000");
    QString maskFor = QStringLiteral("A-9999");
    bool withParameters = true; // the CTBPARA2 row
    QString accountCodeMask = QStringLiteral("9999");
    QString classifierMask = QStringLiteral("9.9.99.99.9999");
};
void insertCompany(Connection& c, const CompanyRow& row);

// The address and contact of an existing company row, as the statutory files' opening records
// carry them.
struct CompanyIdentityRow
{
    QString name {};
    QString cnpj {}; // formatted
    QString ie {};
    QString state {}; // the state's name, as the company register stores it
    QString municipality {};
    QString postalCode {};
    QString street {};
    int number = 0;
    QString district {};
    QString areaCode {};
    QString phone {};
    QString email {};
};
void setCompanyIdentity(Connection& c, const QString& company, const CompanyIdentityRow& row);

// The accountant of an existing company row.
struct CompanyAccountantRow
{
    QString name {};
    QString cpf {};  // formatted
    QString crc {};  // professional registration
    QString cnpj {}; // the accountant's firm, formatted
    QString postalCode {};
    QString street {};
    QString number {};
    QString district {};
    QString areaCode {};
    QString phone {};
    QString email {};
};
void setCompanyAccountant(Connection& c, const QString& company, const CompanyAccountantRow& row);

struct BranchRow
{
    QString company {};
    QString code {};
    QString name {};
    QString cnpj {};
    QString ie {};
};
void insertBranch(Connection& c, const BranchRow& row);

struct UserRow
{
    QString code {}; // blank-filled to 10 characters when stored
    QString name {};
    QString password {}; // stored as given
    bool released = true;
    QString permissions {};
};
void insertUser(Connection& c, const UserRow& row);

struct PlanRow
{
    QString code {};
    QString description {};
};
void insertPlan(Connection& c, const PlanRow& row);

struct AccountRow
{
    QString plan {};
    QString code {};
    QString classifier {};
    QString description {};
    bool analytic = true;                     // C_LA "0"; synthetic "1"
    QString costCentre = QStringLiteral("0"); // C_CC
};
void insertAccount(Connection& c, const AccountRow& row);

// A fiscal year from 1 January to 31 December, with its twelve months when monthStatus is not empty.
struct YearRow
{
    QString company {};
    int year = 0;
    QString plan {};
    QString status = QStringLiteral("AB");
    QString monthStatus = QStringLiteral("AB");
};
void insertYear(Connection& c, const YearRow& row);
void setMonthStatus(Connection& c, const QString& company, int year, int month, const QString& status);

// A CTBSALD2 row written positionally; months not named are zero.
struct BalanceRowValues
{
    QString company {};
    QString branch {};
    int year = 0;
    QString account {};
    Currency opening {};
    QMap<int, Currency> debits {};  // month -> amount
    QMap<int, Currency> credits {}; // month -> amount
};
void insertBalance(Connection& c, const BalanceRowValues& row);
// One column of a balance row, e.g. "S_DEB03"; throws when the row does not exist.
Currency balanceColumn(Connection& c,
                       const QString& company,
                       const QString& branch,
                       int year,
                       const QString& account,
                       const QString& column);

// C_ADD of the company's CTBPARA2 row ("1": unequal debits and credits accepted).
void setAcceptUnbalanced(Connection& c, const QString& company, const QString& value);

struct DocumentRow
{
    QString company {};
    QString branch {};
    QDate date {};
    QString number {};
    QString batch = QStringLiteral("00");
};
void insertDocument(Connection& c, const DocumentRow& row);

// A stored line of a document, written positionally as the posting writes it.
struct EntryLineRow
{
    DocumentRow document {};
    QString account {};
    bool debit = true;
    Currency amount {};
    int sequence = 1;
    QString history {};     // L_HIS, as stored
    QString costCentre {};  // L_CCU
    QString counterpart {}; // L_PAR
    QString history2 {};    // L_HIS2, as stored
    QString history3 {};    // L_HIS3, as stored
};
void insertEntryLine(Connection& c, const EntryLineRow& row);

int countRows(Connection& c, const QString& table);
// Every column of every row of a table, one text a row (columns joined by '|'), in the order of the
// given column list; table and order are the tests' own literals.
QStringList tableRows(Connection& c, const char* table, const char* order);

} // namespace testsupport

namespace testsupport {

// Fault injection: from now on every INSERT or UPDATE (event) of table whose new row meets
// condition (SQL over NEW.<column>, e.g. "NEW.S_CON = '1102'") fails with a database error.
// Named by table and event, so a test installs at most one per pair.
void failWritesWhen(Connection& c, const QString& table, const QString& event, const QString& condition);

struct CostCentreRow
{
    QString company {};
    QString code {};
    QString description {};
};
void insertCostCentre(Connection& c, const CostCentreRow& row);

// A standard history: its debit text H_DE and credit text H_DE2.
struct HistoryRow
{
    QString code {};
    QString debitText {};
    QString complement = QStringLiteral("1"); // H_CP
    QString creditText {};
};
void insertHistory(Connection& c, const HistoryRow& row);

struct SpedAccountRow
{
    QString code {};
    QString description {};
    QDate validFrom {}; // invalid: NULL
    QDate validTo {};
};
void insertSpedAccount(Connection& c, const SpedAccountRow& row);

// The nature and SPED columns of an account that insertAccount leaves NULL.
struct AccountDetailsRow
{
    QString plan {};
    QString code {};
    QString nature {};      // C_NA
    QString spedAccount {}; // C_SPED_CONTA
    int apportionment = -1; // C_NA2
    int operation = -1;     // C_NA3
    int pisCst = -1;        // C_NA4
    int cofinsCst = -1;     // C_NA5
    Currency pisRate {};    // C_AL1
    Currency cofinsRate {}; // C_AL2
};
void setAccountDetails(Connection& c, const AccountDetailsRow& row);

// Shorthands of the two builders above.
void insertCostCentre(Connection& c, const QString& company, const QString& code, const QString& description);
void insertHistory(Connection& c, const QString& code, const QString& text, const QString& complement = {});

// The commercial module's clients, addresses, municipalities and CFOP codes; columns not named stay
// NULL.
void insertClient(Connection& c, const QString& company, const QString& code, const QString& name);
struct ClientAddressRow
{
    QString company {};
    QString client {};
    int number = 1;
    QString type = QStringLiteral("A");
    QString street {};
    bool main = false; // E_ENT "S"
};
void insertClientAddress(Connection& c, const ClientAddressRow& row);
void insertMunicipality(Connection& c, const QString& state, const QString& code, const QString& description);
struct CfopRow
{
    QString code {};
    QString description {};
    QString direction {}; // "E" or "S"
    QString icms = QStringLiteral("N");
    QString equivalent {};
};
void insertCfop(Connection& c, const CfopRow& row);

} // namespace testsupport

namespace testsupport {

// The stock module's tables that the stock position reads; columns not named stay NULL.
// A warehouse; company is A_EMP, "000" for one that every company uses.
void insertWarehouse(Connection& c, const QString& code, const QString& name, const QString& company = {});
// A stock group and its accounting accounts (ESTGCONT): the stock account and the second one.
void insertStockGroup(Connection& c, const QString& group, const QString& account, const QString& second = {});
void insertMaterial(Connection& c, const QString& code, const QString& group);
void insertSupplier(Connection& c, const QString& code, const QString& name, const QString& state = {});
// An association row of a supplier with a company (ESTFORNE_ASSOC) and its account there.
void insertSupplierAssociation(Connection& c,
                               const QString& company,
                               const QString& supplier,
                               const QString& account = {});

// An incoming invoice of the stock module as its integration reads it (ESTENTRA, every column).
struct StockInvoiceRow
{
    QString company = QStringLiteral("001");
    QString warehouse = QStringLiteral("001");
    QString type = QStringLiteral("0"); // D_TIP
    QString supplier {};
    QString document {}; // stored blank-padded to 10
    QString series = QStringLiteral("1");
    QDate issued {};
    QDate entered {};
    QString financialAccount {}; // D_CON
    QString cfop {};
    Currency rate {};          // D_ICM, percent
    int materialOrService = 0; // D_TIPO
    Currency value {};
    Currency ipi {};
    Currency freight {};
    Currency insurance {};
    Currency other {};
    Currency discount {};
    Currency icms {};                          // V_ICM
    Currency icms2 {};                         // D_ICMS2
    QString recoverIcms = QStringLiteral("N"); // D_ICMS3
    QString flag = QStringLiteral("N");        // D_INTEG
};
void insertStockInvoice(Connection& c, const StockInvoiceRow& row);
// The invoice's D_INTEG.
QString stockInvoiceFlag(Connection& c, const StockInvoiceRow& row);
// An item of the invoice: on its entry date, of its company, supplier and number, movement type "0".
void insertStockInvoiceItem(
    Connection& c, const StockInvoiceRow& invoice, const QString& material, Currency quantity, Currency unitValue);

struct StockEntryRow
{
    QString company {};
    QString warehouse {};
    QString type = QStringLiteral("1");
    QString supplier {};
    QString document {}; // stored blank-padded to 10, as the CHAR column holds it
    QDate issued {};
    QDate entered {};
    QString account {};               // D_CON
    std::optional<Currency> value {}; // D_VAL; NULL when not given
    std::optional<Currency> discount {};
    QString accessKey {}; // D_CHA
};
void insertStockEntry(Connection& c, const StockEntryRow& row);

// An item of an entry document: dated on the document's entry date.
struct StockItemRow
{
    StockEntryRow document {};
    QString material {};
    Currency quantity {};
    Currency unitValue {};
};
void insertStockItem(Connection& c, const StockItemRow& row);

// A month closing row of a warehouse and stock group.
struct StockClosingRow
{
    QDate date {};
    QString warehouse {};
    QString group {};
    Currency opening {};
    Currency entryQuantity {};
    Currency entryValue {};
    Currency exitQuantity {};
    Currency exitValue {};
};
void insertStockClosing(Connection& c, const StockClosingRow& row);

} // namespace testsupport
