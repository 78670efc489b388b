/*
 * Writes test rows straight into the database with SQL and reads values back for assertions. Each
 * builder binds the fields of a small row struct, or its plain arguments, in the order of the
 * columns, with sqlMoney and sqlDate preparing amounts and dates. The set functions are updates,
 * so the row they change has to be inserted first. Stock invoices, their items and the flag lookup
 * find each other by a shared key, which includes a document number padded to ten characters. No
 * function here opens or commits a transaction; that is left to the connection and the caller.
 */
#include "support/Builders.h"

#include <stdexcept>

namespace testsupport {

// The one name fills both E_NO and E_NO2, so a test that needs them to differ has to update one
// afterwards.
void insertCompany(Connection& c, const CompanyRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBEMPR2 (E_CO, E_NO, E_NO2, E_CGC, E_IES, E_PCO) VALUES (?, ?, ?, ?, ?, ?)"),
           {row.code, row.name, row.name, row.cnpj, row.ie, row.plan});
    // Without this row the company has no masks, and setAcceptUnbalanced has nothing to update.
    if (row.withParameters)
        c.exec(
            QStringLiteral("INSERT INTO CTBPARA2 (C_COD, MASK_CT_CONT1, MASK_CT_CONT2, MASK_FOR) VALUES (?, ?, ?, ?)"),
            {row.code, row.accountCodeMask, row.classifierMask, row.maskFor});
}

// Overwrites each listed column, so a field left at its default in r replaces what insertCompany
// stored, name and CNPJ included. For an unknown company the UPDATE matches no row and changes
// nothing.
void setCompanyIdentity(Connection& c, const QString& company, const CompanyIdentityRow& r)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=?, E_IES=?, E_EST=?, E_MUN=?, E_CEP=?, E_LOG=?, "
                          "E_NUMERO=?, E_BAI=?, E_DDD=?, E_TEL=?, E_EMAIL=? WHERE E_CO=?"),
           {r.name,
            r.cnpj,
            r.ie,
            r.state,
            r.municipality,
            r.postalCode,
            r.street,
            r.number,
            r.district,
            r.areaCode,
            r.phone,
            r.email,
            company});
}

// Updates the same CTBEMPR2 row as setCompanyIdentity but none of its columns, so the two can be
// called in either order.
void setCompanyAccountant(Connection& c, const QString& company, const CompanyAccountantRow& r)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NOC=?, E_CIC=?, E_CRC=?, E_CONT_CNPJ=?, E_CONT_CEP=?, E_CONT_LOG=?, "
                          "E_CONT_NUM=?, E_CONT_BAI=?, E_CONT_DDD1=?, E_CONT_TEL1=?, E_CONT_EMAIL=? WHERE E_CO=?"),
           {r.name,
            r.cpf,
            r.crc,
            r.cnpj,
            r.postalCode,
            r.street,
            r.number,
            r.district,
            r.areaCode,
            r.phone,
            r.email,
            company});
}

void insertBranch(Connection& c, const BranchRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBFILIAL (F_EMP, F_COD, F_NOM, F_CGC, F_IES) VALUES (?, ?, ?, ?, ?)"),
           {row.company, row.code, row.name, row.cnpj, row.ie});
}

void insertUser(Connection& c, const UserRow& row)
{
    // The code is padded with blanks to ten characters, so ABC is stored with seven blanks after
    // it; a longer code is not shortened. The password is bound as given, without any conversion
    // here.
    c.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI1) VALUES (?, ?, ?, ?, ?)"),
           {row.code.leftJustified(10, QLatin1Char(' ')),
            row.name,
            row.password,
            row.released ? QStringLiteral("S") : QStringLiteral("N"),
            row.permissions});
}

void insertPlan(Connection& c, const PlanRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBPLANO (PC_CO, PC_DE) VALUES (?, ?)"), {row.code, row.description});
}

// C_LA runs opposite to the field's sense: an analytic account stores 0 and a synthetic one stores
// 1.
void insertAccount(Connection& c, const AccountRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBCONTA (C_PC, C_CO, C_CL, C_DE, C_LA, C_CC) VALUES (?, ?, ?, ?, ?, ?)"),
           {row.plan,
            row.code,
            row.classifier,
            row.description,
            row.analytic ? QStringLiteral("0") : QStringLiteral("1"),
            row.costCentre});
}

// Creates a calendar year, 1 January to 31 December, and its twelve months when a month status is
// given.
void insertYear(Connection& c, const YearRow& row)
{
    c.exec(
        QStringLiteral("INSERT INTO CTBEXERC (E_EMP, E_ANO, E_DATI, E_DATF, E_SIT, E_PCO) VALUES (?, ?, ?, ?, ?, ?)"),
        {row.company, row.year, QDate(row.year, 1, 1), QDate(row.year, 12, 31), row.status, row.plan});
    // An empty month status means a year without month rows, and setMonthStatus then finds nothing
    // to change.
    if (row.monthStatus.isEmpty())
        return;
    for (int m = 1; m <= 12; ++m) {
        // The last day is taken as the first of the next month less one day, which handles leap
        // years and December alike: for February 2024 it is 1 March less a day, the 29th.
        const QDate first(row.year, m, 1);
        c.exec(QStringLiteral(
                   "INSERT INTO CTBMESCO (M_EMP, M_ANO, M_MES, M_DATI, M_DATF, M_SIT) VALUES (?, ?, ?, ?, ?, ?)"),
               {row.company, row.year, m, first, first.addMonths(1).addDays(-1), row.monthStatus});
    }
}

// Changes a single month, which insertYear must have created with a non-empty month status.
void setMonthStatus(Connection& c, const QString& company, int year, int month, const QString& status)
{
    c.exec(QStringLiteral("UPDATE CTBMESCO SET M_SIT = ? WHERE M_EMP = ? AND M_ANO = ? AND M_MES = ?"),
           {status, company, year, month});
}

// The INSERT names no columns, so the values must follow the table's own order and cover it fully:
// company, year, account and opening balance, then twelve debits, twelve credits and the branch,
// 29 in all.
void insertBalance(Connection& c, const BalanceRowValues& row)
{
    QVariantList values {row.company, row.year, row.account, sqlMoney(row.opening)};
    // Months are looked up by number from 1 to 12; one the test did not set yields a
    // default-constructed amount.
    for (int m = 1; m <= 12; ++m)
        values.append(sqlMoney(row.debits.value(m)));
    for (int m = 1; m <= 12; ++m)
        values.append(sqlMoney(row.credits.value(m)));
    values.append(row.branch);
    // One placeholder for each value, counted from the list itself so the two cannot drift apart.
    // The text starts with the first mark, which is why the loop starts at 1.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < values.size(); ++i)
        marks += QStringLiteral(", ?");
    c.exec(QStringLiteral("INSERT INTO CTBSALD2 VALUES (%1)").arg(marks), values);
}

// Reads one amount from the row that insertBalance writes. A column name cannot be a bound
// parameter, so it is put into the SQL text and has to be a real column of CTBSALD2.
Currency balanceColumn(Connection& c,
                       const QString& company,
                       const QString& branch,
                       int year,
                       const QString& account,
                       const QString& column)
{
    Query q = c.query(
        QStringLiteral("SELECT %1 FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?").arg(column),
        {company, branch, year, account});
    // A missing row throws, so that a test cannot mistake it for a balance of zero.
    if (!q.next())
        throw std::runtime_error("no balance row for " + account.toStdString());
    return q.money(0);
}

void setAcceptUnbalanced(Connection& c, const QString& company, const QString& value)
{
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ADD = ? WHERE C_COD = ?"), {value, company});
}

// Year and month are taken from the date, so the three cannot disagree. With no column list, the
// eight values have to stay in the table's order.
void insertDocument(Connection& c, const DocumentRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {row.company, row.date.year(), row.date.month(), row.date, row.number, row.batch, QString(), row.branch});
}

// Writes one side of an entry; a balanced entry takes at least two calls. The key is copied from
// row.document, but the document itself is not created, so insertDocument is a separate call. The
// side is held in a flag, 1 for debit and 2 for credit, and the amount is bound as given.
void insertEntryLine(Connection& c, const EntryLineRow& row)
{
    const DocumentRow& d = row.document;
    c.exec(QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {d.company,
            d.date.year(),
            d.date.month(),
            d.date,
            d.number,
            d.batch,
            row.account,
            QStringLiteral("0"),
            row.debit ? QStringLiteral("1") : QStringLiteral("2"),
            sqlMoney(row.amount),
            row.history,
            row.costCentre,
            row.sequence,
            row.history2,
            row.history3,
            row.counterpart,
            d.branch});
}

// COUNT(*) returns a row even for an empty table, so the result is then 0 and not a missing value.
int countRows(Connection& c, const QString& table)
{
    // Table names come from the tests' own literals.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Gives each row as one line of text, columns joined by bars, so two states of a table can be
// compared as lists. Rows that tie on the given order may come back in any sequence, so the order
// should identify each row. SELECT * brings in each column without naming it here.
QStringList tableRows(Connection& c, const char* table, const char* order)
{
    QStringList rows;
    Query q = c.query(
        QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QString::fromLatin1(table), QString::fromLatin1(order)));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i)
            fields << Query::asText(q.value(i));
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace testsupport

namespace testsupport {

// Makes the database itself refuse a write, so a test can see how the code behaves when a
// statement fails midway. The condition is SQL text placed in the trigger, and must be valid in
// the dialect in use. The name is built from table and event, as in FAIL_CTBLANC2_INSERT, so a
// second call for the same pair in one database would clash.
void failWritesWhen(Connection& c, const QString& table, const QString& event, const QString& condition)
{
    const QString name = QStringLiteral("FAIL_%1_%2").arg(table, event);
    if (c.dialect() == Dialect::Firebird) {
        // The exception has to exist before the trigger that raises it. Both can bear the same
        // name because Firebird keeps exceptions and triggers apart.
        c.exec(QStringLiteral("CREATE EXCEPTION %1 'falha provocada'").arg(name));
        c.exec(QStringLiteral("CREATE TRIGGER %1 FOR %2 BEFORE %3 AS BEGIN IF (%4) THEN EXCEPTION %1; END")
                   .arg(name, table, event, condition));
    } else {
        // This branch uses SQLite's syntax. RAISE(ABORT) undoes the failing statement but leaves
        // the transaction open, so the caller's earlier writes remain until it rolls back. Passing
        // all four texts to one arg() call keeps a percent sign inside the condition from being
        // read as a placeholder.
        c.exec(
            QStringLiteral(
                "CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW WHEN %4 BEGIN SELECT RAISE(ABORT, 'falha provocada'); "
                "END")
                .arg(name, table, event, condition));
    }
}

void insertCostCentre(Connection& c, const CostCentreRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBCUSTO (CC_EM, CC_CO, CC_DE) VALUES (?, ?, ?)"),
           {row.company, row.code, row.description});
}

// Debit and credit have separate texts, H_DE and H_DE2, with the complement's column between them,
// so the order of the values matters.
void insertHistory(Connection& c, const HistoryRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBHISTO (H_CO, H_DE, H_CP, H_DE2) VALUES (?, ?, ?, ?)"),
           {row.code, row.debitText, row.complement, row.creditText});
}

void insertSpedAccount(Connection& c, const SpedAccountRow& row)
{
    c.exec(QStringLiteral("INSERT INTO SPED_PLANO (SP_COD, SP_DES, SP_VG1, SP_VG2) VALUES (?, ?, ?, ?)"),
           {row.code, row.description, sqlDate(row.validFrom), sqlDate(row.validTo)});
}

// Completes an account already created by insertAccount and found by plan and code together. Each
// listed column is overwritten, defaults included. The rates go through sqlMoney with 4 as its
// second argument, unlike plain amounts.
void setAccountDetails(Connection& c, const AccountDetailsRow& row)
{
    c.exec(QStringLiteral("UPDATE CTBCONTA SET C_NA=?, C_SPED_CONTA=?, C_NA2=?, C_NA3=?, C_NA4=?, C_NA5=?, C_AL1=?, "
                          "C_AL2=? WHERE C_PC=? AND C_CO=?"),
           {row.nature,
            row.spedAccount,
            row.apportionment,
            row.operation,
            row.pisCst,
            row.cofinsCst,
            sqlMoney(row.pisRate, 4),
            sqlMoney(row.cofinsRate, 4),
            row.plan,
            row.code});
}

void insertCostCentre(Connection& c, const QString& company, const QString& code, const QString& description)
{
    insertCostCentre(c, CostCentreRow {company, code, description});
}

// Shorthand for tests that need only one text: it fills the debit side and leaves the credit text
// empty.
void insertHistory(Connection& c, const QString& code, const QString& text, const QString& complement)
{
    insertHistory(c, HistoryRow {code, text, complement, {}});
}

// C_PES is always F here; a test that needs another value has to update the row.
void insertClient(Connection& c, const QString& company, const QString& code, const QString& name)
{
    c.exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_PES) VALUES (?, ?, ?, ?)"),
           {company, code, name, QStringLiteral("F")});
}

void insertClientAddress(Connection& c, const ClientAddressRow& row)
{
    c.exec(QStringLiteral("INSERT INTO PROENDER (E_EMP, E_CLI, E_NUM, E_TIP, E_LOG, E_ENT) VALUES (?, ?, ?, ?, ?, ?)"),
           {row.company,
            row.client,
            row.number,
            row.type,
            row.street,
            row.main ? QStringLiteral("S") : QStringLiteral("N")});
}

// The state comes before the code, and both are plain strings, so swapped arguments would still
// compile.
void insertMunicipality(Connection& c, const QString& state, const QString& code, const QString& description)
{
    c.exec(QStringLiteral("INSERT INTO PROMUNICIPIO (M_ESTADO, M_CODIGO, M_DESCRICAO) VALUES (?, ?, ?)"),
           {state, code, description});
}

void insertCfop(Connection& c, const CfopRow& row)
{
    c.exec(QStringLiteral("INSERT INTO PRONATUR (N_COD, N_DES, N_COM, N_ICMS, N_DEPARA) VALUES (?, ?, ?, ?, ?)"),
           {row.code, row.description, row.direction, row.icms, row.equivalent});
}

} // namespace testsupport

namespace testsupport {

// Here the company comes last, unlike insertClient and insertSupplierAssociation, where it is the
// first argument after the connection.
void insertWarehouse(Connection& c, const QString& code, const QString& name, const QString& company)
{
    c.exec(QStringLiteral("INSERT INTO ESTALMOX (A_CO, A_NO, A_EMP) VALUES (?, ?, ?)"), {code, name, company});
}

void insertStockGroup(Connection& c, const QString& group, const QString& account, const QString& second)
{
    c.exec(QStringLiteral("INSERT INTO ESTGCONT (GC_CO, GC_C1, GC_C2) VALUES (?, ?, ?)"), {group, account, second});
}

// The description is derived from the code, so material 10 is named MATERIAL 10 and stays
// recognisable in output.
void insertMaterial(Connection& c, const QString& code, const QString& group)
{
    c.exec(QStringLiteral("INSERT INTO ESTMATER (M_CO, M_DE, M_GC) VALUES (?, ?, ?)"),
           {code, QStringLiteral("MATERIAL ") + code, group});
}

void insertSupplier(Connection& c, const QString& code, const QString& name, const QString& state)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_UF) VALUES (?, ?, ?)"), {code, name, state});
}

// Ties a supplier to an account for one company; insertSupplier itself stores neither.
void insertSupplierAssociation(Connection& c, const QString& company, const QString& supplier, const QString& account)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE_ASSOC (FA_EMP, FA_FOR, FA_CCO) VALUES (?, ?, ?)"),
           {company, supplier, account});
}

// The 22 values follow the column list one by one. D_TIP and D_TIPO are easily confused: the first
// takes the type, which is part of the lookup key, the second takes materialOrService. The
// document is padded to ten characters, and a lookup has to pad it the same way to find the row.
void insertStockInvoice(Connection& c, const StockInvoiceRow& r)
{
    c.exec(QStringLiteral("INSERT INTO ESTENTRA (D_EMP, D_ALM, D_TIP, D_FOR, D_DOC, D_SER, D_EMI, D_ENT, D_CON, "
                          "D_CFOP, D_ICM, D_TIPO, D_VAL, D_IPI, V_FRE, V_SEG, V_OUT, D_DES, V_ICM, D_ICMS2, D_ICMS3, "
                          "D_INTEG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.company,
            r.warehouse,
            r.type,
            r.supplier,
            r.document.leftJustified(10, QLatin1Char(' ')),
            r.series,
            sqlDate(r.issued),
            sqlDate(r.entered),
            r.financialAccount,
            r.cfop,
            sqlMoney(r.rate, 4),
            r.materialOrService,
            sqlMoney(r.value),
            sqlMoney(r.ipi),
            sqlMoney(r.freight),
            sqlMoney(r.insurance),
            sqlMoney(r.other),
            sqlMoney(r.discount),
            sqlMoney(r.icms),
            sqlMoney(r.icms2),
            r.recoverIcms,
            r.flag});
}

// Reads the flag back by the key insertStockInvoice wrote, padding the document again. The series
// is not part of the condition, so invoices that differ only in series are not told apart.
QString stockInvoiceFlag(Connection& c, const StockInvoiceRow& r)
{
    return c
        .scalar(QStringLiteral("SELECT D_INTEG FROM ESTENTRA WHERE D_EMP = ? AND D_ALM = ? AND D_TIP = ? AND D_FOR = ? "
                               "AND D_DOC = ?"),
                {r.company, r.warehouse, r.type, r.supplier, r.document.leftJustified(10, QLatin1Char(' '))})
        .toString();
}

// Adds an item by passing the invoice's key on to insertStockItem, which pads the document number.
// The type is the literal 0, not invoice.type, so the item belongs to an invoice of type 0. The
// inner braces fill the document's fields by position, so their order must match StockEntryRow.
void insertStockInvoiceItem(
    Connection& c, const StockInvoiceRow& invoice, const QString& material, Currency quantity, Currency unitValue)
{
    insertStockItem(c,
                    {{invoice.company,
                      invoice.warehouse,
                      QStringLiteral("0"),
                      invoice.supplier,
                      invoice.document,
                      invoice.issued,
                      invoice.entered},
                     material,
                     quantity,
                     unitValue});
}

// Writes to the same table as insertStockInvoice, but with fewer columns, the access key, and
// fields that may be absent.
void insertStockEntry(Connection& c, const StockEntryRow& row)
{
    // An amount that was not set becomes a null value in the database, which keeps it distinct
    // from an explicit zero. Account and access key are treated likewise when empty.
    auto money = [](const std::optional<Currency>& v) { return v ? sqlMoney(*v) : QVariant(); };
    c.exec(QStringLiteral("INSERT INTO ESTENTRA (D_EMP, D_ALM, D_TIP, D_FOR, D_DOC, D_EMI, D_ENT, D_CON, D_VAL, D_DES, "
                          "D_CHA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {row.company,
            row.warehouse,
            row.type,
            row.supplier,
            row.document.leftJustified(10, QLatin1Char(' ')),
            sqlDate(row.issued),
            sqlDate(row.entered),
            row.account.isEmpty() ? QVariant() : QVariant(row.account),
            money(row.value),
            money(row.discount),
            row.accessKey.isEmpty() ? QVariant() : QVariant(row.accessKey)});
}

// Stores the item only; the document row it refers to is a separate insert. The movement date is
// the document's entry date, not its issue date. Quantity and unit value pass 4 to sqlMoney, as
// the rates do.
void insertStockItem(Connection& c, const StockItemRow& row)
{
    const StockEntryRow& d = row.document;
    c.exec(QStringLiteral("INSERT INTO ESTMOVIM (M_EMP, M_ALM, M_DAT, M_TIP, M_FOR, M_DOC, M_MAT, M_QTD, M_VAL) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {d.company,
            d.warehouse,
            sqlDate(d.entered),
            d.type,
            d.supplier,
            d.document.leftJustified(10, QLatin1Char(' ')),
            row.material,
            sqlMoney(row.quantity, 4),
            sqlMoney(row.unitValue, 4)});
}

// Quantities pass 4 to sqlMoney while the opening balance and the values use its default, so each
// argument must stay with its own column. The totals are stored as given, not worked out from the
// movements.
void insertStockClosing(Connection& c, const StockClosingRow& row)
{
    c.exec(QStringLiteral("INSERT INTO ESTFECHAMENTO (EF_DAT, EF_ALM, EF_GCO, EF_SFI, EF_ENT_QTD, EF_ENT_VLR, "
                          "EF_SAI_QTD, EF_SAI_VLR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {sqlDate(row.date),
            row.warehouse,
            row.group,
            sqlMoney(row.opening),
            sqlMoney(row.entryQuantity, 4),
            sqlMoney(row.entryValue),
            sqlMoney(row.exitQuantity, 4),
            sqlMoney(row.exitValue)});
}

} // namespace testsupport
