/*
 * Builds the payables side of an accounting test database: helpers that each insert one row,
 * source keys that identify a row to the integration, and ready-made sample rows.
 * buildPayablesBooks lays the payables fixtures over the cash books, so it must run on a database
 * where those are not built yet. The usual... functions only return values and touch no database;
 * a test adjusts such a row, inserts it with the matching helper and derives its key from the same
 * row, which keeps the key and the stored data in step.
 */
#include "PayablesBooks.h"

#include "support/Builders.h"

namespace testintegration {

using namespace testsupport;

// Values bind by position, so the list must follow the column order: the receiving bank goes to
// T_BAD before the paying bank goes to T_BAS. Both are plain strings, and a swap would reverse the
// transfer without any error.
void insertTransfer(Connection& c, const TransferRow& r)
{
    c.exec(QStringLiteral("INSERT INTO CPGTRANS (T_EMP, T_DAT, T_DOC, T_BAD, T_BAS, T_VAL, T_DES, T_INTEG) VALUES (?, "
                          "?, ?, ?, ?, ?, ?, ?)"),
           {r.company, sqlDate(r.date), r.document, r.toBank, r.fromBank, sqlMoney(r.amount), r.description, r.flag});
}

// One row carries both the provision and the payment of an instalment, each with its own date
// (D_DIG, D_PAG) and its own integration flag. Note that the advance is stored in D_MUL and the
// document type in D_HIS, the code that insertDocumentType writes to H_CO.
void insertInstalment(Connection& c, const InstalmentRow& r)
{
    c.exec(
        QStringLiteral("INSERT INTO CPGDOCUM (D_EMP, D_FOR, D_DOC, D_PAR, D_HIS, D_DIG, D_PAG, D_VAL, D_JUR, D_DSC, "
                       "D_MUL, D_CON, D_BAN, D_DES, D_INTEG_PROV, D_INTEG_PAGT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?)"),
        {r.company,
         r.supplier,
         r.document,
         r.instalment,
         r.type,
         sqlDate(r.entered),
         sqlDate(r.paid),
         sqlMoney(r.value),
         sqlMoney(r.interest),
         sqlMoney(r.discount),
         sqlMoney(r.advance),
         r.account,
         r.bank,
         r.description,
         r.provisionFlag,
         r.paymentFlag});
}

// The description is derived from the code, so NF becomes "TIPO NF". integratedAt is stored
// unchanged in H_FOR.
void insertDocumentType(Connection& c, const QString& code, int integratedAt)
{
    c.exec(QStringLiteral("INSERT INTO CPGHISTO (H_CO, H_DE, H_FOR) VALUES (?, ?, ?)"),
           {code, QStringLiteral("TIPO ") + code, integratedAt});
}

void insertBank(Connection& c, const QString& company, const QString& code, bool cashBox)
{
    c.exec(QStringLiteral("INSERT INTO CPGBANCO (B_EM, B_CO, B_CAIXA) VALUES (?, ?, ?)"),
           {company, code, cashBox ? QStringLiteral("S") : QStringLiteral("N")});
}

void insertFinancialAccount(
    Connection& c, const QString& company, const QString& code, const QString& type, const QString& integrates)
{
    c.exec(QStringLiteral("INSERT INTO CPGCONTA (C_EM, C_CO, C_TIPO, C_INTEGRA) VALUES (?, ?, ?, ?)"),
           {company, code, type, integrates});
}

// The link belongs to one company and one plan, so a supplier needs a row for each pair in which
// it is to have an account.
void insertSupplierAccount(
    Connection& c, const QString& company, const QString& supplier, const QString& plan, const QString& account)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE_ASSOC (FA_EMP, FA_FOR, FA_PCO, FA_CCO) VALUES (?, ?, ?, ?)"),
           {company, supplier, plan, account});
}

void insertValueKind(Connection& c,
                     const QString& code,
                     const QString& plan,
                     const QString& account,
                     int bookedWith,
                     const QString& sign)
{
    c.exec(QStringLiteral("INSERT INTO CPGVALORES (V_COD, V_PCO, V_CON, V_FOR, V_SINAL) VALUES (?, ?, ?, ?, ?)"),
           {code, plan, account, bookedWith, sign});
}

// The detail row takes its four key fields from the instalment, so pass the same row that was
// given to insertInstalment. The kind should be a code already written by insertValueKind; neither
// is checked here.
void insertInstalmentValue(Connection& c, const InstalmentRow& i, const QString& kind, Currency amount)
{
    c.exec(QStringLiteral("INSERT INTO CPGVALORES_DETALHES (O_EMP, O_FOR, O_DOC, O_PAR, O_COD, O_VLR) VALUES (?, ?, "
                          "?, ?, ?, ?)"),
           {i.company, i.supplier, i.document, i.instalment, kind, sqlMoney(amount)});
}

// Extends the plain cash key with the supplier, leaving its other fields as cashKey sets them.
integration::SourceKey payablesCashKey(const CashMovementRow& row)
{
    integration::SourceKey k = cashKey(row);
    k.supplier = row.supplier;
    return k;
}

// Warehouse and type are constants here, so two transfers of one company are told apart by
// document and date alone.
integration::SourceKey transferKey(const TransferRow& row)
{
    integration::SourceKey k;
    k.table = QStringLiteral("CPGTRANS");
    k.company = row.company;
    k.warehouse = QStringLiteral("001");
    k.type = QStringLiteral("0");
    k.document = row.document;
    k.date = row.date;
    return k;
}

// A provision and a payment come from the same CPGDOCUM row, so their keys differ only in the
// type: "0" for the provision, "1" for the payment. The date is left unset, unlike in transferKey.
integration::SourceKey instalmentKey(const InstalmentRow& row, bool payment)
{
    integration::SourceKey k;
    k.table = QStringLiteral("CPGDOCUM");
    k.company = row.company;
    k.warehouse = QStringLiteral("001");
    k.type = payment ? QStringLiteral("1") : QStringLiteral("0");
    k.supplier = row.supplier;
    k.document = row.document;
    k.instalment = row.instalment;
    return k;
}

// Runs from the deepest parent to the top one: group "2" gives 2100, 2010, 2001, 2000 and 0200.
// buildPayablesBooks pairs these by index with its list of classifiers, so order and length must
// match there.
QStringList PayablesBooks::parentsOf(const QString& group)
{
    return {group + QStringLiteral("100"),
            group + QStringLiteral("010"),
            group + QStringLiteral("001"),
            group + QStringLiteral("000"),
            QStringLiteral("0") + group + QStringLiteral("00")};
}

void buildPayablesBooks(Connection& c)
{
    // Has to come first: the plan and the cash accounts used in the associations below belong to
    // the cash books.
    buildCashBooks(c);
    const QString plan = CashBooks::kPlan;
    const QStringList parentClasses = {QStringLiteral("%1.1.1.01.01.000"),
                                       QStringLiteral("%1.1.1.01.00.000"),
                                       QStringLiteral("%1.1.1.00.00.000"),
                                       QStringLiteral("%1.1.0.00.00.000"),
                                       QStringLiteral("%1.0.0.00.00.000")};
    // Collects every account code added here, so that the balance loop further down misses none.
    QStringList accounts;
    const auto analytic = [&](const QString& code, const QString& classifier, const QString& description) {
        insertAccount(c, {plan, code, classifier, description});
        accounts.append(code);
    };
    analytic(PayablesBooks::kSecondBankAccount, QStringLiteral("1.1.1.01.01.002"), QStringLiteral("BANCO DOIS"));
    // The payables accounts lie under 2 and the expense account under 4, so both groups need their
    // five parents. For group 2 the first pair is account 2100 with classifier 2.1.1.01.01.000.
    // The final false sets parents apart from the accounts that take postings.
    for (const QString& group : {QStringLiteral("2"), QStringLiteral("4")}) {
        const QStringList parents = PayablesBooks::parentsOf(group);
        for (int i = 0; i < parents.size(); ++i) {
            insertAccount(
                c, {plan, parents[i], parentClasses[i].arg(group), QStringLiteral("GRUPO ") + parents[i], false});
            accounts.append(parents[i]);
        }
    }
    analytic(PayablesBooks::kSupplierAccount, QStringLiteral("2.1.1.01.01.001"), QStringLiteral("FORNECEDORES"));
    analytic(PayablesBooks::kRetainedAccount, QStringLiteral("2.1.1.01.01.002"), QStringLiteral("IRRF A RECOLHER"));
    analytic(PayablesBooks::kExpenseAccount, QStringLiteral("4.1.1.01.01.001"), QStringLiteral("DESPESAS GERAIS"));
    // Fourteen accounts in two branches give 28 balance rows, for company 001 and year 2024 only.
    // An account added after this loop would get none.
    for (const QString& branch : {QStringLiteral("000"), QStringLiteral("001")})
        for (const QString& account : accounts)
            insertBalance(c, {QStringLiteral("001"), branch, 2024, account});

    insertBankAssociation(c, QStringLiteral("002"), plan, PayablesBooks::kSecondBankAccount);
    // The cash box shares the ledger account of the cash books' bank instead of having its own.
    insertBankAssociation(c, QStringLiteral("CX1"), plan, CashBooks::kBankAccount);
    insertFinancialAssociation(
        c, QStringLiteral("00003"), plan, PayablesBooks::kExpenseAccount, PayablesBooks::kExpenseAccount);
    insertFinancialAssociation(
        c, QStringLiteral("00004"), plan, PayablesBooks::kExpenseAccount, PayablesBooks::kExpenseAccount);
    insertFinancialAssociation(c, QStringLiteral("000T"), plan, CashBooks::kRevenueAccount);
    insertFinancialAssociation(c, QStringLiteral("999T"), plan, CashBooks::kRevenueAccount);
    // Both companies get the same banks and financial accounts, while the balances and the
    // supplier's account exist for company 001 alone. Bank 009 and account 00009 receive no
    // association in this function.
    for (const QString& company : {QStringLiteral("001"), QStringLiteral("002")}) {
        for (const QString& bank : {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("009")})
            insertBank(c, company, bank);
        insertBank(c, company, QStringLiteral("CX1"), true);
        insertFinancialAccount(c, company, QStringLiteral("00001"), QStringLiteral("1"));
        insertFinancialAccount(c, company, QStringLiteral("00003"), QStringLiteral("3"));
        // Differs from 00003 only in C_INTEGRA; type and ledger association are the same, so a
        // test can compare the two.
        insertFinancialAccount(c, company, QStringLiteral("00004"), QStringLiteral("3"), QStringLiteral("1"));
        insertFinancialAccount(c, company, QStringLiteral("00009"), QStringLiteral("1"));
        insertFinancialAccount(c, company, QStringLiteral("000T"), QStringLiteral("1"));
        insertFinancialAccount(c, company, QStringLiteral("999T"), QStringLiteral("1"));
    }
    insertSupplier(c, PayablesBooks::kSupplier, QStringLiteral("FORNECEDOR UM"));
    insertSupplier(c, PayablesBooks::kUnassociatedSupplier, QStringLiteral("FORNECEDOR DOIS"));
    // Only the first supplier is linked to a ledger account; the second is left without one on
    // purpose, as its constant's name says.
    insertSupplierAccount(c, QStringLiteral("001"), PayablesBooks::kSupplier, plan, PayablesBooks::kSupplierAccount);
    insertDocumentType(c, QStringLiteral("NF"), 2);
    insertDocumentType(c, QStringLiteral("PR"), 0);
    insertDocumentType(c, QStringLiteral("BX"), 1);
    insertDocumentType(c, QStringLiteral("NN"), 3);
    insertDocumentType(c, QStringLiteral("XX"), 2);
    insertValueKind(c, QStringLiteral("IR"), plan, PayablesBooks::kRetainedAccount, 2, QStringLiteral("C"));
    // An update, not an insert: it relies on the parameter row of company 001 being there already,
    // and would otherwise change nothing without an error.
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_PAGTOS = '2', C_TIP_DOC = 'XX' WHERE C_COD = '001'"));
}

CashMovementRow usualReceipt()
{
    CashMovementRow m = firstMovement();
    m.supplier = QStringLiteral("C-0001");
    return m;
}

// The fields are filled by position, so their order must follow the declaration of TransferRow;
// the flag is not given and keeps its default.
TransferRow usualTransfer()
{
    return {QStringLiteral("001"),
            QDate(2024, 1, 6),
            QStringLiteral("TR-1"),
            QStringLiteral("002"),
            QStringLiteral("001"),
            Currency::fromUnits(300),
            QStringLiteral("TRANSFERENCIA ENTRE CONTAS")};
}

// The payment date, interest and discount stay at their defaults, which leaves an instalment of
// 500.00 entered but not paid.
InstalmentRow usualProvision()
{
    InstalmentRow i;
    i.supplier = PayablesBooks::kSupplier;
    i.document = QStringLiteral("NF-1");
    i.type = QStringLiteral("NF");
    i.entered = QDate(2024, 1, 7);
    i.value = Currency::fromUnits(500);
    i.account = QStringLiteral("00003");
    i.bank = QStringLiteral("001");
    i.description = QStringLiteral("COMPRA DE MATERIAL");
    return i;
}

// Starts from the provision, so type NF, account 00003, bank 001 and the supplier carry over, and
// a change there reaches this row too. The entry date falls in December 2023 and the payment in
// January 2024, so only the payment lies in the year that has balances.
InstalmentRow usualPayment()
{
    InstalmentRow i = usualProvision();
    i.document = QStringLiteral("NF-2");
    i.entered = QDate(2023, 12, 10);
    i.paid = QDate(2024, 1, 8);
    i.value = Currency::fromUnits(1000);
    i.interest = Currency::fromUnits(20);
    i.discount = Currency::fromUnits(5);
    i.description = QStringLiteral("PAGAMENTO NF-2");
    return i;
}

// Date and amount are fixed, so several fees in one test are told apart by the document, which is
// also in the description. The optional keeps "no value" distinct from an empty string.
CashMovementRow usualFee(const QString& document, std::optional<QString> payable)
{
    CashMovementRow m = firstMovement();
    m.date = QDate(2024, 1, 9);
    m.account = QStringLiteral("00003");
    m.document = document;
    m.amount = Currency::fromUnits(40);
    m.description = QStringLiteral("TARIFA ") + document;
    m.payable = std::move(payable);
    return m;
}

// Replaces the mode '2' that buildPayablesBooks sets, so call it afterwards. Only company 001 is
// affected.
void setPaymentsMode(Connection& c, const QString& mode)
{
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_PAGTOS = ? WHERE C_COD = '001'"), {mode});
}

} // namespace testintegration
