// Integration throughput: a month of the payables and financial module's movements (receipts,
// transfers, payable instalments provisioned and paid, payments without provision) integrated day
// by day through the payables form off screen (TT_i_saida, mode "2": one Procurar and one Integrar,
// one document a day), against a lean baseline through the server's own client library that reads
// the same rows with one statement per kind, the lines' accounts with their parents in one read,
// and writes the same header and lines, each source row's flag (only while still pending, one row
// changed) and link, and one balance update a document, statements prepared on first use inside
// the timer. Both run on identical generated companies; the rows are compared afterwards.

#include "PayablesBooks.h"
#include "RawBaseline.h"
#include "RawClient.h"

#include "controls/Data.h"
#include "frame/Generic.h"
#include "integration/I_saida.h"
#include "journal/AccountHierarchy.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "support/BenchData.h"
#include "support/Builders.h"
#include "support/RunConditions.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

using bench::raw::FbValue;
using Values = std::vector<FbValue>;

// The company must yield well over 300 analytic accounts: insertPayablesSource indexes that list
// directly up to 300 and takes 30 more from its far end, with no bounds check. Lowering this
// number can therefore push those indexes past the end or make the groups overlap.
constexpr int kAccounts = 2000;
constexpr int kBanks = 8;
constexpr int kReceiptAccounts = 30;
constexpr int kPaymentAccounts = 10;
constexpr int kSuppliers = 50;
// Year and month fix both the dates of the movements and the days that are integrated. January
// 2024 has 31 days, so a run posts 31 daily documents.
constexpr int kYear = 2024;
constexpr int kMonth = 1;
// The flag count in runOnce repeats this code as the literal '001', so the two must change
// together.
const QString kCompany = QStringLiteral("001");
const QString kBatch = QStringLiteral("CP");
const QString kWarehouse = QStringLiteral("001");
const QString kType = QStringLiteral("NF");
// Written to C_TIP_DOC for the form and bound to kProvisionsSql for the baseline, so both leave
// out the same type when provisioning. The generated instalments use kType and are not affected.
const QString kExcludedType = QStringLiteral("ZZ");
const QString kValueKind = QStringLiteral("IR");

// Pads with zeros to at least width digits and does not shorten longer numbers: code("R", 7) gives
// "R007" and code("A-", 7, 4) gives "A-0007".
QString code(const char* prefix, int n, int width = 3)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}
QString bankCode(int b)
{
    return code("", b);
}
QString receiptAccount(int f)
{
    return code("R", f);
}
QString paymentAccount(int f)
{
    return code("P", f);
}
QString supplierCode(int s)
{
    return code("A-", s, 4);
}

// The module's registers with their associations, and `movements` pending movements over the days
// of the month, the same for the same seed: a receipt, a transfer, an instalment provisioned and
// paid on the same day (every third with interest and a retained value booked with both), and a
// payment without provision, in turn.
void insertPayablesSource(Connection& c, const bench::GeneratedCompany& company, int movements)
{
    using namespace testintegration;
    // Everything below goes in as one transaction, with the single commit after the last movement.
    Transaction transaction(c);
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_PAGTOS = '2', C_TIP_DOC = ? WHERE C_COD = ?"),
           {kExcludedType, kCompany});
    const QStringList& analytic = company.analytic;
    // Account positions are kept apart by group: banks take 1 to 8, payment accounts 101 to 110
    // and 151 to 160, suppliers 201 to 250, the retained value 300, and receipts count down from
    // the end of the list. Distinct accounts let a line booked to the wrong party show up in the
    // comparison.
    for (int b = 1; b <= kBanks; ++b) {
        insertBank(c, kCompany, bankCode(b));
        insertBankAssociation(c, bankCode(b), company.plan, analytic[b]);
    }
    for (int f = 1; f <= kReceiptAccounts; ++f) {
        // Kind "1" here and "3" for the payment accounts below decide which half of kCashSql picks
        // a movement up: C_TIPO = '3' is a payment without provision, anything else a receipt.
        insertFinancialAccount(c, kCompany, receiptAccount(f), QStringLiteral("1"));
        insertFinancialAssociation(c, receiptAccount(f), company.plan, analytic[analytic.size() - 1 - f]);
    }
    for (int f = 1; f <= kPaymentAccounts; ++f) {
        insertFinancialAccount(c, kCompany, paymentAccount(f), QStringLiteral("3"));
        // Payment accounts get two ledger accounts because the baseline reads both columns of the
        // association: CA_CON2 for cash movements and CA_CON1 for instalments.
        insertFinancialAssociation(c, paymentAccount(f), company.plan, analytic[100 + f], analytic[150 + f]);
    }
    for (int s = 1; s <= kSuppliers; ++s) {
        testsupport::insertSupplier(c, supplierCode(s), QStringLiteral("FORNECEDOR %1").arg(s));
        insertSupplierAccount(c, kCompany, supplierCode(s), company.plan, analytic[200 + s]);
    }
    // The 2 ends up matching both H_FOR filters, in kProvisionsSql (0 or 2) and in kPaymentsSql (1
    // or 2), so one instalment is booked twice: once when it is entered and once when it is paid.
    insertDocumentType(c, kType, 2);
    insertValueKind(c, kValueKind, company.plan, analytic[300], 2, QStringLiteral("C"));

    // The fixed seed gives the two companies identical movements. Values are drawn in the order of
    // the statements below, so moving or adding a draw changes the data of the movements that
    // follow, though still equally on both sides.
    QRandomGenerator random(20240105);
    // Between 1.00 and 5,000.99, since bounded() excludes its upper limit; no movement has a zero
    // amount.
    const auto amount = [&random] { return Currency::fromCents(100 + qint64(random.bounded(500000))); };
    const auto bank = [&random] { return bankCode(1 + int(random.bounded(kBanks))); };
    const int days = QDate(kYear, kMonth, 1).daysInMonth();
    for (int i = 0; i < movements; ++i) {
        // Days and kinds both cycle with i. As 31 and 4 share no factor, a day receives the four
        // kinds in turn: day 1 gets i = 0 (receipt), 31 (payment), 62 (instalment) and 93
        // (transfer). Fewer than 31 movements leave days empty, which integrateWithTheForm reports
        // as an error.
        const QDate date(kYear, kMonth, 1 + i % days);
        // The running number makes document codes unique, for example "REC-000001" for i = 0.
        // sourceDigest sorts the source tables by document alone and relies on this for a fixed
        // order.
        const QString number = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        switch (i % 4) {
        case 0:
        case 3: {
            CashMovementRow m;
            m.company = kCompany;
            m.date = date;
            m.bank = bank();
            // Receipts and payments without provision share one table and differ by the kind of
            // cash account they name, so one branch builds both.
            const bool receipt = i % 4 == 0;
            m.account = receipt ? receiptAccount(1 + int(random.bounded(kReceiptAccounts)))
                                : paymentAccount(1 + int(random.bounded(kPaymentAccounts)));
            m.document = (receipt ? QStringLiteral("REC-") : QStringLiteral("PAG-")) + number;
            m.amount = amount();
            m.description = (receipt ? QStringLiteral("RECEBIMENTO ") : QStringLiteral("TARIFA ")) + number;
            insertCashMovement(c, m);
            break;
        }
        case 1: {
            TransferRow t;
            t.company = kCompany;
            t.date = date;
            t.document = QStringLiteral("TRF-") + number;
            const int to = 1 + int(random.bounded(kBanks));
            t.toBank = bankCode(to);
            // The next bank in the circle, so the two sides differ: 3 is paired with 4, and 8
            // wraps round to 1.
            t.fromBank = bankCode(1 + (to % kBanks));
            t.amount = amount();
            t.description = QStringLiteral("TRANSFERENCIA ") + number;
            insertTransfer(c, t);
            break;
        }
        case 2: {
            InstalmentRow d;
            d.company = kCompany;
            d.supplier = supplierCode(1 + int(random.bounded(kSuppliers)));
            d.document = QStringLiteral("NF-") + number;
            d.type = kType;
            // Entered and paid on the same day, so the provision and the payment fall into the
            // same daily document and the link rows must tell them apart.
            d.entered = date;
            d.paid = date;
            d.value = amount();
            d.account = paymentAccount(1 + int(random.bounded(kPaymentAccounts)));
            d.bank = bank();
            d.description = QStringLiteral("NOTA ") + number;
            // With i = 2, 6, 10, 14 the quotient i / 4 is 0, 1, 2, 3, so the instalments at 2 and
            // 14 qualify. Interest and retained value go together on purpose: the baseline looks
            // for values only where interest or one of the two other adjustment amounts is
            // present.
            const bool withValue = (i / 4) % 3 == 0;
            if (withValue)
                d.interest = Currency::fromCents(1 + qint64(random.bounded(5000)));
            insertInstalment(c, d);
            if (withValue)
                insertInstalmentValue(c, d, kValueKind, Currency::fromCents(1 + qint64(random.bounded(5000))));
            break;
        }
        }
    }
    // The baseline reads these rows through a different connection, so they have to be committed
    // before it starts.
    transaction.commit();
}

// ---- The program: the payables form off screen, one day at a time.

void integrateWithTheForm(TT_i_saida& form, int days)
{
    // Collects the texts of the dialogs raised while the form works; the loop below treats any
    // recorded text as a failed posting.
    dialogs::ScopedRecorder messages;
    // The baseline writes the source row's description as the line's history, and the comparison
    // demands equal rows, so this placeholder has to produce that same text.
    for (QLineEdit* e : form.his)
        e->setText(QStringLiteral("[HIS]"));
    for (int day = 1; day <= days; ++day) {
        const QString date = QDate(kYear, kMonth, day).toString(QStringLiteral("dd/MM/yyyy"));
        // Setting the text from code moves no focus, so the exit handler that would follow a
        // user's typing is called by hand for each of the three fields. The three carry the same
        // date, which confines the search to one day and gives one document a day.
        for (TDataEdit* e : {form.c.dat, form.c.d1, form.c.d2}) {
            e->setText(date);
            form.cycle->datExit(e);
        }
        // Procurar has to come before Integrar: it fills the preview that Integrar posts. An empty
        // preview ends the run, because a day without work would make the form look faster than it
        // is.
        form.cycle->ProcurarClick();
        if (form.cycle->preview().rows.isEmpty())
            throw std::runtime_error("no preview for " + date.toStdString());
        form.cycle->IntegrarClick();
        if (!messages->texts().isEmpty())
            throw std::runtime_error("not posted: " + messages->texts().join(QLatin1Char('|')).toStdString());
        // A preview that is still filled would mean the posting did not complete, even if no
        // message was raised.
        if (!form.cycle->preview().rows.isEmpty())
            throw std::runtime_error("the form kept its preview after posting " + date.toStdString());
    }
}

// ---- The baseline: one read per kind and prepared writes through the client library.

// The two client libraries behind one face: statements prepared on first use, values bound.
class RawDb
{
public:
    // RawIntegrator owns its database through a pointer to this base, so the destructor must be
    // virtual for the client connection to be released.
    virtual ~RawDb() = default;
    // integrateDay calls begin once before its first read and commit once after its last write, so
    // a day's document, flags, links and balances become permanent together.
    virtual void begin() = 0;
    virtual void commit() = 0;
    // A query whose columns the statement casts to text; columns: how many it has.
    virtual QList<QList<QByteArray>> rows(const char* sql, const Values& values, int columns) = 0;
    // Runs a write without looking at how many rows it changed; writes that depend on a row still
    // being pending go through execOne.
    virtual void exec(const char* sql, const Values& values) = 0;
    // A write that must change exactly one row (a flag still pending when it is set).
    virtual void execOne(const char* sql, const Values& values) = 0;
    // Access code -> the code and its parents' codes, for the codes given (accountsWithParentsSql).
    virtual QHash<QString, QStringList>
    accounts(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes) = 0;
    // The one relative update of a document's month columns (documentBalance*Sql).
    virtual void documentBalance(int month,
                                 const std::vector<bench::raw::CodeDelta>& deltas,
                                 const QByteArray& company,
                                 const QByteArray& branch,
                                 qint64 year) = 0;
};

// What both client libraries' wrappers do alike.
template <typename Db> class RawDbOn : public RawDb
{
public:
    // Builds the client object in place from whatever arguments the subclass passes, so the base
    // needs no knowledge of either constructor.
    template <typename... Args>
    explicit RawDbOn(Args&&... args)
        : m_db(std::forward<Args>(args)...)
    {
    }
    void begin() override { m_db.begin(); }
    void commit() override { m_db.commit(); }
    QHash<QString, QStringList>
    accounts(const QString& mask, const QByteArray& plan, const QList<QByteArray>& codes) override
    {
        return m_db.readAccountsWithParents(mask, plan, codes);
    }
    void documentBalance(int month,
                         const std::vector<bench::raw::CodeDelta>& deltas,
                         const QByteArray& company,
                         const QByteArray& branch,
                         qint64 year) override
    {
        m_db.updateDocumentBalances(month, deltas, company, branch, year);
    }

protected:
    // Protected because the subclasses need the concrete type for its statements and, with
    // Firebird, its transaction.
    Db m_db;
};

class SqliteRaw : public RawDbOn<bench::raw::SqliteDb>
{
public:
    explicit SqliteRaw(const QString& path)
        : RawDbOn(path, true)
    {
    }
    QList<QList<QByteArray>> rows(const char* sql, const Values& values, int columns) override
    {
        // Results are read to the end and copied before returning, so the caller can run further
        // statements, even the same one, while it walks through the rows.
        sqlite3_stmt* s = bound(m_db.statement(sql), values);
        QList<QList<QByteArray>> result;
        while (m_db.next(s)) {
            QList<QByteArray> row;
            // SQLite's text pointer is valid only until the next step or conversion, hence the
            // deep copy with an explicit length. A NULL column yields a null pointer and length 0,
            // which becomes an empty array.
            for (int i = 0; i < columns; ++i)
                row.append(
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
            result.append(row);
        }
        return result;
    }
    void exec(const char* sql, const Values& values) override { m_db.step(bound(m_db.statement(sql), values)); }
    void execOne(const char* sql, const Values& values) override
    {
        exec(sql, values);
        // The count belongs to the statement just run, so nothing may come between the two. Zero
        // means the row was no longer pending or the key did not match; more than one means the
        // key was not unique.
        if (m_db.changes() != 1)
            throw std::runtime_error(std::string("not one row: ") + sql);
    }

private:
    // Binds the values by position and hands the statement back so that it can be passed straight
    // on. The order in the list must be the order of the question marks in the SQL.
    static sqlite3_stmt* bound(sqlite3_stmt* s, const Values& values)
    {
        // SQLite numbers its parameters from 1 while the list starts at 0, hence i + 1 throughout.
        for (int i = 0; i < int(values.size()); ++i) {
            const FbValue& v = values[std::size_t(i)];
            switch (v.kind) {
            case FbValue::Kind::Text:
                bench::raw::SqliteDb::text(s, i + 1, v.text);
                break;
            case FbValue::Kind::Integer:
                sqlite3_bind_int64(s, i + 1, v.integer);
                break;
            case FbValue::Kind::Money:
                // Money travels as a whole number of ten-thousandths and is bound as a real: 12.34
                // is held as 123400 and bound as 123400 / 10000.0.
                sqlite3_bind_double(s, i + 1, double(v.integer) / 10000.0);
                break;
            case FbValue::Kind::Date:
                // Dates are bound as ISO text such as 2024-01-05, a form in which comparing text
                // with >= and <= also compares the dates.
                bench::raw::SqliteDb::text(s, i + 1, v.date.toString(Qt::ISODate).toUtf8());
                break;
            case FbValue::Kind::Null:
                sqlite3_bind_null(s, i + 1);
                break;
            }
        }
        return s;
    }
};

class FirebirdRaw : public RawDbOn<bench::raw::FirebirdDb>
{
public:
    explicit FirebirdRaw(const QString& path)
        : RawDbOn(path)
    {
    }
    QList<QList<QByteArray>> rows(const char* sql, const Values& values, int columns) override
    {
        bench::raw::FbStatement& s = m_db.statement(sql);
        // The statement runs inside the client's current transaction, the one integrateDay opened
        // with begin(), so reads and writes of one day share it.
        s.open(m_db.transaction(), values);
        QList<QList<QByteArray>> result;
        while (s.fetch()) {
            QList<QByteArray> row;
            for (int i = 0; i < columns; ++i)
                row.append(s.column(i));
            result.append(row);
        }
        return result;
    }
    void exec(const char* sql, const Values& values) override
    {
        m_db.statement(sql).execute(m_db.transaction(), values);
    }
    void execOne(const char* sql, const Values& values) override
    {
        // The reference is kept because the number of changed rows is asked of the same statement
        // after it has run.
        bench::raw::FbStatement& s = m_db.statement(sql);
        s.execute(m_db.transaction(), values);
        if (s.affectedRows() != 1)
            throw std::runtime_error(std::string("not one row: ") + sql);
    }
};

// Indexed by kind: 0 for receipts, 1 for payments without provision. Both return the same nine
// columns and take the same six parameters, which lets one lambda handle them. The inner joins
// drop a movement whose bank or cash account has no association in the plan; it would stay 'N' and
// show up in the flag count.
const char* const kCashSql[2] = {
    // Receipts: the bank's debit and the cash account's credit.
    "SELECT M_BAN, M_CON, M_DOC, CAST(M_PAR AS VARCHAR(6)), CAST(M_VAL AS VARCHAR(24)), M_FOR, M_DES, BA_CON, "
    "CA_CON2 FROM CPGCAIXA JOIN CPGCONTA ON C_EM = ? AND C_CO = M_CON JOIN CPGBANCO_ASSOC ON BA_BAN = M_BAN AND "
    "BA_PCO = ? JOIN CPGCONTA_ASSOC ON CA_CON = M_CON AND CA_PCO = ? WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? "
    "AND M_CON <> '000T' AND M_CON <> '999T' AND M_INTEG = 'N' AND C_TIPO <> '3' "
    "ORDER BY M_EMP, M_CON, M_DAT, M_BAN, M_DOC, M_PAR",
    // Payments without provision: the cash account's debit and the bank's credit.
    "SELECT M_BAN, M_CON, M_DOC, CAST(M_PAR AS VARCHAR(6)), CAST(M_VAL AS VARCHAR(24)), M_FOR, M_DES, BA_CON, "
    "CA_CON2 FROM CPGCAIXA JOIN CPGCONTA ON C_EM = ? AND C_CO = M_CON JOIN CPGBANCO_ASSOC ON BA_BAN = M_BAN AND "
    "BA_PCO = ? JOIN CPGCONTA_ASSOC ON CA_CON = M_CON AND CA_PCO = ? WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? "
    "AND (M_CPG = '' OR M_CPG IS NULL) AND M_CON <> '000T' AND M_CON <> '999T' AND M_INTEG = 'N' AND "
    "C_TIPO = '3' ORDER BY M_EMP, M_CON, M_DAT, M_BAN, M_DOC, M_PAR"};
// The bank association is joined twice, as BD for T_BAD, whose account is debited, and as BS for
// T_BAS, whose account is credited. Amounts are cast to text here as in the other reads, so both
// client libraries hand over something money() can parse.
const char* const kTransfersSql =
    "SELECT T_DOC, CAST(T_VAL AS VARCHAR(24)), T_DES, BD.BA_CON, BS.BA_CON FROM CPGTRANS JOIN CPGBANCO_ASSOC BD ON "
    "BD.BA_BAN = T_BAD AND BD.BA_PCO = ? JOIN CPGBANCO_ASSOC BS ON BS.BA_BAN = T_BAS AND BS.BA_PCO = ? WHERE "
    "T_EMP = ? AND T_DAT >= ? AND T_DAT <= ? AND T_INTEG = 'N' ORDER BY T_EMP, T_DAT, T_DOC";
// Selects by the entry date D_DIG and the flag D_INTEG_PROV, whereas payments use D_PAG and
// D_INTEG_PAGT. The separate flags let one instalment be provisioned and paid independently.
const char* const kProvisionsSql =
    "SELECT D_FOR, D_DOC, CAST(D_PAR AS VARCHAR(6)), CAST(D_VAL AS VARCHAR(24)), CAST(D_JUR AS VARCHAR(24)), "
    "CAST(D_DSC AS VARCHAR(24)), CAST(D_MUL AS VARCHAR(24)), D_DES, CA_CON1, FA_CCO FROM CPGDOCUM JOIN CPGHISTO ON "
    "H_CO = D_HIS JOIN CPGCONTA_ASSOC ON CA_CON = D_CON AND CA_PCO = ? JOIN ESTFORNE_ASSOC ON FA_EMP = D_EMP AND "
    "FA_FOR = D_FOR AND FA_PCO = ? WHERE D_EMP = ? AND D_DIG >= ? AND D_DIG <= ? AND D_INTEG_PROV = 'N' AND "
    "D_HIS <> ? AND (H_FOR = 0 OR H_FOR = 2) ORDER BY D_EMP, D_DIG, D_FOR, D_DOC, D_PAR";
// The first ten columns match those of kProvisionsSql, so instalmentSource and the values lookup
// serve both. H_FOR and the bank's account follow because a payment also needs to know which
// account to debit and which bank to credit.
const char* const kPaymentsSql =
    "SELECT D_FOR, D_DOC, CAST(D_PAR AS VARCHAR(6)), CAST(D_VAL AS VARCHAR(24)), CAST(D_JUR AS VARCHAR(24)), "
    "CAST(D_DSC AS VARCHAR(24)), CAST(D_MUL AS VARCHAR(24)), D_DES, CA_CON1, FA_CCO, CAST(H_FOR AS VARCHAR(2)), "
    "BA_CON FROM CPGDOCUM JOIN CPGHISTO ON H_CO = D_HIS JOIN ESTFORNE ON F_CO = D_FOR JOIN CPGCONTA_ASSOC ON "
    "CA_CON = D_CON AND CA_PCO = ? JOIN ESTFORNE_ASSOC ON FA_EMP = D_EMP AND FA_FOR = D_FOR AND FA_PCO = ? JOIN "
    "CPGBANCO_ASSOC ON BA_BAN = D_BAN AND BA_PCO = ? WHERE D_EMP = ? AND D_PAG >= ? AND D_PAG <= ? AND "
    "D_INTEG_PAGT = 'N' AND (H_FOR = 1 OR H_FOR = 2) ORDER BY D_EMP, D_DIG, D_FOR, D_DOC, D_PAR";
// The V_FOR parameter is 0 for a provision and 1 for a payment; a value kind marked 2 is returned
// for both. The sort fixes the order of the resulting lines, which are numbered as they are added.
const char* const kValuesSql =
    "SELECT V_CON, CAST(O_VLR AS VARCHAR(24)), V_SINAL FROM CPGVALORES_DETALHES JOIN CPGVALORES ON V_COD = O_COD AND "
    "V_PCO = ? WHERE O_EMP = ? AND O_FOR = ? AND O_DOC = ? AND O_PAR = ? AND (V_FOR = ? OR V_FOR = 2) "
    "ORDER BY O_COD, V_CON";
// The closing condition on 'N' makes the update double as a check: a row already flagged matches
// nothing, and execOne turns that into an error.
const char* const kCashFlagSql = "UPDATE CPGCAIXA SET M_INTEG = 'S' WHERE M_EMP = ? AND M_DAT = ? AND M_BAN = ? AND "
                                 "M_CON = ? AND M_DOC = ? AND M_PAR = ? AND M_INTEG = 'N'";
const char* const kTransferFlagSql =
    "UPDATE CPGTRANS SET T_INTEG = 'S' WHERE T_EMP = ? AND T_DAT = ? AND T_DOC = ? AND T_INTEG = 'N'";
const char* const kProvisionFlagSql =
    "UPDATE CPGDOCUM SET D_INTEG_PROV = 'S' WHERE D_EMP = ? AND D_FOR = ? AND D_DOC = ? AND D_PAR = ? AND "
    "D_INTEG_PROV = 'N'";
const char* const kPaymentFlagSql =
    "UPDATE CPGDOCUM SET D_INTEG_PAGT = 'S' WHERE D_EMP = ? AND D_FOR = ? AND D_DOC = ? AND D_PAR = ? AND "
    "D_INTEG_PAGT = 'N'";
// No column list, so the 17 values must follow the table's own column order: seven that identify
// the journal document, then the ten of Source::link.
const char* const kLinkSql =
    "INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Throws on text that does not parse, so a bad amount stops the run and is not booked as something
// else.
Currency money(const QByteArray& text)
{
    Currency c;
    if (!Currency::fromText(QString::fromUtf8(text), c))
        throw std::runtime_error("amount " + text.toStdString());
    return c;
}

// One journal line as the raw writer plans it.
struct Line
{
    QByteArray account;
    bool debit = true;
    Currency amount;
    QByteArray history;
};

// What a source row's flag and link are written with.
struct Source
{
    const char* flagSql;
    Values flag;
    Values link; // the link's source columns, TABELAS to T_PAR
};

// Works a day in three stages: read the sources and plan the lines in memory, read the accounts
// those lines touch, then write header, lines, flags, links and balances. It keeps a reference to
// the company, which must outlive it.
class RawIntegrator
{
public:
    RawIntegrator(std::unique_ptr<RawDb> db, const bench::GeneratedCompany& company)
        : m_db(std::move(db))
        , m_company(company)
    {
    }

    // The number is used both as text, for the document, and as an integer, for the last number
    // stored. It has to agree with the number the form assigns, since both columns are compared.
    void integrateDay(const QDate& d, const QString& number)
    {
        const QByteArray company = kCompany.toUtf8();
        const QByteArray plan = m_company.plan.toUtf8();
        const QByteArray branch = QByteArrayLiteral("000");
        const QByteArray doc = number.toUtf8();
        const QByteArray batch = kBatch.toUtf8();
        const QByteArray warehouse = kWarehouse.toUtf8();
        const FbValue day = FbValue::of(d);
        m_db->begin();

        QList<Line> lines;
        // Kept parallel to lines: the add lambda appends to both, so index i refers to the same
        // line in each.
        QList<QList<Source>> sources; // per line: the source rows it names (one)
        const auto add = [&](const QByteArray& account,
                             bool debit,
                             Currency amount,
                             const QByteArray& history,
                             const Source& source) {
            // Trimmed first and then cut, so padding does not use up the 60 bytes. The cut counts
            // bytes of the encoded text, not characters.
            lines.append({account, debit, amount, history.trimmed().left(60)});
            sources.append({source});
        };
        // The r indexes follow the select list of kCashSql: 0 bank, 1 cash account, 2 document, 3
        // instalment number, 4 amount, 5 M_FOR, 6 description, 7 the bank's ledger account, 8 the
        // cash account's.
        const auto cash = [&](int kind) {
            for (const auto& r : m_db->rows(
                     kCashSql[kind],
                     {FbValue::of(company), FbValue::of(plan), FbValue::of(plan), FbValue::of(company), day, day},
                     9)) {
                const Source s {kCashFlagSql,
                                {FbValue::of(company),
                                 day,
                                 FbValue::of(r[0]),
                                 FbValue::of(r[1]),
                                 FbValue::of(r[2]),
                                 FbValue::of(r[3].toLongLong())},
                                {FbValue::of(QByteArray("CPGCAIXA")),
                                 FbValue::of(company),
                                 FbValue::of(warehouse),
                                 FbValue::of(QByteArray("0")),
                                 FbValue::of(r[5]),
                                 FbValue::of(r[2]),
                                 day,
                                 FbValue::of(r[0]),
                                 FbValue::of(r[1]),
                                 FbValue::of(r[3].toLongLong())}};
                const Currency amount = money(r[4]);
                // Receipts debit the bank; payments debit the cash account.
                add(kind == 0 ? r[7] : r[8], true, amount, r[6], s);
                add(kind == 0 ? r[8] : r[7], false, amount, r[6], s);
            }
        };
        // Receipts, transfers, provisions, payments, then payments without provision: lines are
        // numbered in the order they are added, so these blocks cannot be rearranged without
        // breaking the match with the form's rows.
        cash(0);
        for (const auto& r :
             m_db->rows(kTransfersSql, {FbValue::of(plan), FbValue::of(plan), FbValue::of(company), day, day}, 5)) {
            const Source s {kTransferFlagSql,
                            {FbValue::of(company), day, FbValue::of(r[0])},
                            {FbValue::of(QByteArray("CPGTRANS")),
                             FbValue::of(company),
                             FbValue::of(warehouse),
                             FbValue::of(QByteArray("0")),
                             FbValue::of(QByteArray()),
                             FbValue::of(r[0]),
                             day,
                             FbValue::of(QByteArray()),
                             FbValue::of(QByteArray()),
                             FbValue::of(qint64(0))}};
            add(r[3], true, money(r[1]), r[2], s);
            add(r[4], false, money(r[1]), r[2], s);
        }
        // The "1" or "0" in the link tells payment from provision. Both may occur in one document
        // with the other link values equal, and without this mark the second would be taken for a
        // repeat and left unflagged.
        const auto instalmentSource = [&](const QList<QByteArray>& r, bool payment) {
            return Source {payment ? kPaymentFlagSql : kProvisionFlagSql,
                           {FbValue::of(company), FbValue::of(r[0]), FbValue::of(r[1]), FbValue::of(r[2].toLongLong())},
                           {FbValue::of(QByteArray("CPGDOCUM")),
                            FbValue::of(company),
                            FbValue::of(warehouse),
                            FbValue::of(QByteArray(payment ? "1" : "0")),
                            FbValue::of(r[0]),
                            FbValue::of(r[1]),
                            FbValue::null(),
                            FbValue::of(QByteArray()),
                            FbValue::of(QByteArray()),
                            FbValue::of(r[2].toLongLong())}};
        };
        const auto values = [&](const QList<QByteArray>& r, bool payment) {
            // Spares a query for instalments with no adjustment amounts, two out of three in the
            // generated data.
            if (money(r[4]) + money(r[5]) + money(r[6]) <= Currency())
                return QList<QList<QByteArray>> {};
            return m_db->rows(kValuesSql,
                              {FbValue::of(plan),
                               FbValue::of(company),
                               FbValue::of(r[0]),
                               FbValue::of(r[1]),
                               FbValue::of(r[2].toLongLong()),
                               FbValue::of(qint64(payment ? 1 : 0))},
                              3);
        };
        for (const auto& r : m_db->rows(kProvisionsSql,
                                        {FbValue::of(plan),
                                         FbValue::of(plan),
                                         FbValue::of(company),
                                         day,
                                         day,
                                         FbValue::of(kExcludedType.toUtf8())},
                                        10)) {
            const Source s = instalmentSource(r, false);
            // Starts at the full value and gives up what is retained. With a value of 100.00 and
            // 5.00 retained, the lines are a debit of 100.00, a credit of 5.00 and a credit of
            // 95.00 to the supplier, so the document balances.
            Currency supplier = money(r[3]);
            add(r[8], true, supplier, r[7], s);
            for (const auto& v : values(r, false)) {
                // These lines carry an empty history, unlike the value lines of a payment below,
                // which take the instalment's description.
                add(v[0], false, money(v[1]), {}, s);
                supplier -= money(v[1]);
            }
            add(r[9], false, supplier, r[7], s);
        }
        for (const auto& r :
             m_db->rows(kPaymentsSql,
                        {FbValue::of(plan), FbValue::of(plan), FbValue::of(plan), FbValue::of(company), day, day},
                        12)) {
            const Source s = instalmentSource(r, true);
            const Currency paid = money(r[3]) + money(r[4]) - money(r[5]) - money(r[6]);
            // The supplier's line absorbs the values so that debits equal credits. With 102.00
            // paid and a credit value of 5.00, the supplier is debited 107.00 against 5.00 plus
            // 102.00. A debit value of 5.00 would leave 97.00 for the supplier.
            Currency supplier = paid;
            for (const auto& v : values(r, true)) {
                const bool debit = v[2].trimmed() == "D";
                add(v[0], debit, money(v[1]), r[7], s);
                supplier += debit ? -money(v[1]) : money(v[1]);
            }
            // H_FOR 1 means the instalment is booked on payment alone, so there is no provision to
            // clear and the debit goes to the cash account's ledger account. Otherwise it goes to
            // the supplier's account, which the provision credited.
            add(r[10].trimmed() == "1" ? r[8] : r[9], true, supplier, r[7], s);
            add(r[11], false, paid, r[7], s);
        }
        cash(1);

        // The lines' accounts with their parents' codes, in one read a document as the engine reads them.
        QList<QByteArray> codes;
        // Lists each account once, in order of first use, since many lines of a day share the same
        // banks.
        for (const Line& l : lines)
            if (!codes.contains(l.account))
                codes.append(l.account);
        const QHash<QString, QStringList> touched = m_db->accounts(m_company.mask, plan, codes);

        // The writes begin here, after the reads of the day are finished, with the company's last
        // document number first and then the header the lines belong to.
        m_db->exec(bench::raw::kLastNumberSql, {FbValue::of(qint64(number.toInt())), FbValue::of(company)});
        m_db->exec(bench::raw::kHeaderSql,
                   {FbValue::of(company),
                    FbValue::of(qint64(d.year())),
                    FbValue::of(qint64(d.month())),
                    day,
                    FbValue::of(doc),
                    FbValue::of(batch),
                    FbValue::of(QByteArray("")),
                    FbValue::of(branch)});
        // Holds the source rows already flagged in this document. It starts empty for each day.
        QSet<QByteArray> marked;
        QList<journal::PostingLine> posted;
        // Besides writing the line, each pass collects it in posted, because the balance update
        // needs the complete document.
        for (int i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            m_db->exec(bench::raw::kLineSql,
                       {FbValue::of(company),
                        FbValue::of(qint64(d.year())),
                        FbValue::of(qint64(d.month())),
                        day,
                        FbValue::of(doc),
                        FbValue::of(batch),
                        FbValue::of(l.account),
                        FbValue::of(QByteArray("0")),
                        FbValue::of(QByteArray(l.debit ? "1" : "2")),
                        FbValue::money(l.amount),
                        FbValue::of(l.history),
                        FbValue::of(QByteArray("")),
                        FbValue::of(qint64(i + 1)),
                        FbValue::of(QByteArray("")),
                        FbValue::of(QByteArray("")),
                        FbValue::of(QByteArray("")),
                        FbValue::of(branch)});
            journal::PostingLine line;
            line.account = QString::fromUtf8(l.account);
            line.side = l.debit ? journal::Side::Debit : journal::Side::Credit;
            line.amount = l.amount;
            posted.append(line);
            // Marked and linked once, at the first line that names the source row; a flag another
            // desk set meanwhile changes no row and ends the run.
            for (const Source& s : sources[i]) {
                // Joins the text and integer of each link value into one key; '|' keeps
                // neighbouring values from running together. A date is not part of it, which does
                // no harm while one call handles a single day.
                QByteArray identity;
                for (const FbValue& v : s.link)
                    identity += v.text + QByteArray::number(v.integer) + '|';
                // A receipt yields two lines naming the same row. The first flags it; without this
                // check the second would find it no longer pending, and execOne would throw.
                if (marked.contains(identity))
                    continue;
                marked.insert(identity);
                m_db->execOne(s.flagSql, s.flag);
                Values link {FbValue::of(company),
                             FbValue::of(branch),
                             FbValue::of(qint64(d.year())),
                             FbValue::of(qint64(d.month())),
                             FbValue::of(doc),
                             day,
                             FbValue::of(batch)};
                link.insert(link.end(), s.link.begin(), s.link.end());
                m_db->exec(kLinkSql, link);
            }
        }
        // The whole document's balance rows in one update, as the engine writes them.
        m_db->documentBalance(d.month(), bench::raw::documentDeltas(touched, posted), company, branch, d.year());
        m_db->commit();
    }

private:
    std::unique_ptr<RawDb> m_db;
    // A reference, not a copy: runOnce keeps the company alive for longer than the integrator.
    const bench::GeneratedCompany& m_company;
};

// ---- Comparison

QByteArray sourceDigest(Connection& c, qint64& rows)
{
    return bench::rowsDigest(
        c,
        {QStringLiteral("SELECT C_COD, C_ULT FROM CTBPARA2 ORDER BY C_COD"),
         QStringLiteral("SELECT * FROM CTBDOCUM ORDER BY D_EMP, D_FIL, D_ANO, D_MES, D_DOC"),
         QStringLiteral("SELECT * FROM CTBLANC2 ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DOC, L_SEQ"),
         QStringLiteral("SELECT * FROM CTBSALD2 ORDER BY S_EMP, S_FIL, S_ANO, S_CON"),
         QStringLiteral("SELECT M_DOC, M_INTEG FROM CPGCAIXA ORDER BY M_DOC"),
         QStringLiteral("SELECT T_DOC, T_INTEG FROM CPGTRANS ORDER BY T_DOC"),
         QStringLiteral("SELECT D_DOC, D_INTEG_PROV, D_INTEG_PAGT FROM CPGDOCUM ORDER BY D_DOC"),
         QStringLiteral("SELECT * FROM CTBDOCUM_INTEGRADOS ORDER BY CTB_DOC, TABELAS, T_DOC, T_TIP")},
        rows);
}

// Results of one pair of runs. The line count serves both rates, which is valid because runOnce
// throws unless the two sides wrote the same rows.
struct Run
{
    double programSeconds = 0;
    double baselineSeconds = 0;
    qint64 lines = 0;
    long programPeakKb = 0; // how far the form's run raised the process's peak above its start
};

// Runs the form on one new database and the baseline on another, then compares them. A mismatch
// throws, so no rate is reported for work that differs.
Run runOnce(const QString& kind, int movements)
{
    Run run;
    const int days = QDate(kYear, kMonth, 1).daysInMonth();
    auto programDb = bench::createRawBenchDatabase(kind);
    const bench::GeneratedCompany company = bench::generateCompany(programDb->connection(), kAccounts);
    insertPayablesSource(programDb->connection(), company, movements);
    {
        // The inner block ends the form and then the session before the baseline begins. The
        // session is declared first because the form needs it for its whole life.
        testsupport::LoggedInSession session(*programDb, company.company);
        TT_i_saida form;
        form.show();
        // The peak is reset and the starting size taken after the form is shown, so building the
        // company and opening the form are not counted as memory used by the integration.
        bench::resetPeakResident();
        const long start = bench::currentResidentKilobytes();
        run.programSeconds = bench::secondsOf([&] { integrateWithTheForm(form, days); });
        run.programPeakKb = bench::peakResidentKilobytes() - start;
    }

    auto baselineDb = bench::createRawBenchDatabase(kind);
    // The returned company is not kept: the generator gives the same one for the same size, and
    // the first copy supplies the accounts for the source rows.
    bench::generateCompany(baselineDb->connection(), kAccounts);
    insertPayablesSource(baselineDb->connection(), company, movements);
    // Closed so that the raw client is the one connection working on this database during the
    // timed run; it is opened again below for the comparison.
    baselineDb->connection().close();
    {
        const QString path = baselineDb->params().database;
        // The integrator is built before the clock starts, so connecting is not timed, while
        // preparing the statements on first use is.
        RawIntegrator raw(kind == QLatin1String("sqlite") ? std::unique_ptr<RawDb>(std::make_unique<SqliteRaw>(path))
                                                          : std::unique_ptr<RawDb>(std::make_unique<FirebirdRaw>(path)),
                          company);
        run.baselineSeconds = bench::secondsOf([&] {
            for (int day = 1; day <= days; ++day)
                raw.integrateDay(QDate(kYear, kMonth, day), StripAndZeroPad(QString::number(day), 3));
        });
    }
    baselineDb->connection().open(baselineDb->params());

    Connection& program = programDb->connection();
    Connection& baseline = baselineDb->connection();
    qint64 programRows = 0, baselineRows = 0;
    const QByteArray programDigest = sourceDigest(program, programRows);
    const QByteArray baselineDigest = sourceDigest(baseline, baselineRows);
    const bench::BooksDigest programBooks = bench::digestBooks(program, company.company);
    const bench::BooksDigest baselineBooks = bench::digestBooks(baseline, company.company);
    const auto count = [](Connection& c, const char* sql) { return c.scalar(QString::fromLatin1(sql)).toLongLong(); };
    // The outer FROM supplies exactly one row for the sum to be returned on, as Firebird wants a
    // table in a select. An instalment can add two to the total, one for each of its flags.
    const char* const flagsSql = "SELECT (SELECT COUNT(*) FROM CPGCAIXA WHERE M_INTEG = 'S') + (SELECT COUNT(*) FROM "
                                 "CPGTRANS WHERE T_INTEG = 'S') + (SELECT COUNT(*) FROM CPGDOCUM WHERE D_INTEG_PROV = "
                                 "'S') + (SELECT COUNT(*) FROM CPGDOCUM WHERE D_INTEG_PAGT = 'S') FROM CTBPARA2 WHERE "
                                 "C_COD = '001'";
    const qint64 flags = count(program, flagsSql);
    const qint64 links = count(program, "SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS");
    // Each instalment is provisioned and paid: two flags and two links.
    const qint64 sources = movements + (movements + 1) / 4;
    if (programDigest != baselineDigest || programRows != baselineRows || !(programBooks == baselineBooks) ||
        flags != sources || links != sources || flags != count(baseline, flagsSql)) {
        std::printf("  MISMATCH: program %lld rows %s (%s), %lld flags, %lld links\n"
                    "            baseline %lld rows %s (%s)\n",
                    static_cast<long long>(programRows),
                    programDigest.left(16).constData(),
                    qPrintable(bench::describe(programBooks)),
                    static_cast<long long>(flags),
                    static_cast<long long>(links),
                    static_cast<long long>(baselineRows),
                    baselineDigest.left(16).constData(),
                    qPrintable(bench::describe(baselineBooks)));
        throw std::runtime_error("the program and the baseline wrote different rows");
    }
    run.lines = programBooks.lines;
    std::printf("  rows identical: %lld rows, %s, %lld flags, %lld links\n",
                static_cast<long long>(programRows),
                qPrintable(bench::describe(programBooks)),
                static_cast<long long>(flags),
                static_cast<long long>(links));
    return run;
}

// Takes a copy, so sorting leaves the caller's list in run order. It needs at least one value; for
// an even count it returns the upper of the two middle ones, 3 for 1, 2, 3, 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& kind, int movements, int runs)
{
    std::printf("%s%s: %d payables movements in %d daily documents, %d accounts, %d run(s)\n",
                qPrintable(kind),
                kind == QLatin1String("sqlite") ? " (synchronous FULL)" : " (forced writes off on both sides)",
                movements,
                QDate(kYear, kMonth, 1).daysInMonth(),
                kAccounts,
                runs);
    std::vector<double> programRates, baselineRates, ratios, peaks;
    for (int r = 0; r < runs; ++r) {
        const Run run = runOnce(kind, movements);
        programRates.push_back(run.lines / run.programSeconds);
        baselineRates.push_back(run.lines / run.baselineSeconds);
        // The ratio is taken within a run and its median reported, which is not the ratio of the
        // medians. Program rates 60, 90, 100 against baselines 100, 100, 200 give ratios 0.6, 0.9,
        // 0.5 and a median of 0.6, while the medians alone would suggest 0.9.
        ratios.push_back(programRates.back() / baselineRates.back());
        peaks.push_back(double(run.programPeakKb) / 1024.0);
        std::printf("  run %d: program %.0f lines/s, baseline %.0f lines/s, ratio %.2f, program's peak +%.1f MB, %s\n",
                    r + 1,
                    programRates.back(),
                    baselineRates.back(),
                    ratios.back(),
                    peaks.back(),
                    qPrintable(bench::loadNote()));
        // Shows each run as it finishes, even when the output goes to a file or pipe and would
        // otherwise be held back.
        std::fflush(stdout);
    }
    std::printf("  program   %10.0f lines/s (median)\n", median(programRates));
    std::printf("  baseline  %10.0f lines/s (median)\n", median(baselineRates));
    std::printf("  ratio R %.2f (median of %d runs; goal >= 0.7), program's peak +%.1f MB (median), %s\n",
                median(ratios),
                runs,
                median(peaks),
                qPrintable(bench::loadNote()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is created, because Qt picks its platform plugin
    // there. A value already in the environment is respected, so the form can be watched on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    // --lines counts source movements here: each gives two journal lines, an instalment up to seven.
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "integration", 10000);
    // A failed check or a mismatch in one database ends the whole program with status 1; databases
    // later in the list are then not measured.
    try {
        for (const QString& kind : options.databases)
            measure(kind, options.lines, options.runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "integration: %s\n", e.what());
        return 1;
    }
    return 0;
}
