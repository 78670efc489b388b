/*
 * Builds journal preview rows from issued invoices, paid receipts and freight bills, then stores
 * such rows in a work table for the report. A builder queries the source tables for the requested
 * company and period, looks accounts up through a cache that lives for one build, and adds a debit
 * row and a credit row of equal amount per document, both carrying the same source key. Totals are
 * computed once, when the row list is complete. The plan and the typed credit account arrive ready
 * in the request, so ProductionPlan and CheckCreditAccount belong before a build. The work table
 * is refilled as a whole and read back separately.
 */
#include "integration/ProductionPreview.h"

#include "journal/PostJournalDocument.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

namespace integration {

namespace {

// Same letter as kCredit but another meaning: this one is compared with the situation columns of
// the documents, kCredit is the side of a row.
const QString kCancelled = QStringLiteral("C");
const QString kExitNature = QStringLiteral("S");
const QString kDebit = QStringLiteral("D");
const QString kCredit = QStringLiteral("C");
const QString kNumber = QStringLiteral(" Num: ");
constexpr int kDescriptionWidth = 40;

// The last day of the period with every time of the day in it.
QVariant endOfDay(const QDate& day)
{
    // The issue columns are compared with <=, so a bound at midnight would leave out documents
    // stamped later on the last day.
    return QDateTime(day, QTime(23, 59, 59));
}

// The accounts of one build, each read once.
class AccountCache
{
public:
    // Keeps a reference to the connection, so the cache must not outlive it; the plan is fixed for
    // its lifetime, which is why the code alone is enough as the key.
    AccountCache(Connection& c, QString plan)
        : m_c(c)
        , m_plan(std::move(plan))
    {
    }

    // Looks the trimmed code up in the map first and asks the database only on a miss; a blank
    // code returns nothing without a query.
    std::optional<PlanAccount> find(const QString& code)
    {
        const QString key = code.trimmed();
        if (key.isEmpty())
            return std::nullopt;
        const auto it = m_found.constFind(key);
        if (it != m_found.cend())
            return *it;
        const std::optional<PlanAccount> a = FindPlanAccount(m_c, m_plan, key);
        // A failed lookup is stored too, as an empty optional, so a code the plan lacks costs one
        // query however many documents use it.
        m_found.insert(key, a);
        return a;
    }

private:
    Connection& m_c;
    QString m_plan;
    QHash<QString, std::optional<PlanAccount>> m_found;
};

// A row on an account of the plan: "*" when the plan holds it, else "?" with the code as it came
// (empty when there is none), so that it is neither totalled nor posted.
PreviewRow accountRow(const QString& code,
                      const std::optional<PlanAccount>& account,
                      Currency amount,
                      const QString& side,
                      const QString& history)
{
    PreviewRow r;
    r.mark = account ? kMarkPosted : kMarkNoAccount;
    r.account = account ? account->code : code.trimmed();
    r.description = account ? account->description : QString();
    r.classifier = account ? account->classifier : QString();
    r.amount = amount;
    r.side = side;
    // The cut is made after the number was appended, so a long typed history loses the end of the
    // number first: 176 characters plus " Num: 123" make 185, and only " Num" of the suffix
    // survives.
    r.history = history.left(180);
    return r;
}

// The credit row of a document on the typed account; "?" while none was typed.
PreviewRow creditRow(const ProductionRequest& request, Currency amount, const QString& history)
{
    return accountRow(request.credit ? request.credit->code : QString(), request.credit, amount, kCredit, history);
}

// The source row of a document, by which its link keeps it from a second posting.
SourceKey documentKey(const char* table, const QString& company, qint64 number, int instalment = 0)
{
    // The number is kept as plain decimal text, and the instalment stays 0 for documents that have
    // none. Changing either form would stop new keys from matching the links stored by earlier
    // postings.
    SourceKey k;
    k.table = QLatin1String(table);
    k.company = company;
    k.document = QString::number(number);
    k.instalment = instalment;
    return k;
}

Preview finished(QList<PreviewRow> rows)
{
    // The totals are taken from p.rows because the parameter has already been moved from. The
    // signed difference lets an excess of credits show as a negative value.
    Preview p;
    p.rows = std::move(rows);
    p.totals = TotalsOfRows(p.rows, DifferenceSign::Signed);
    return p;
}

} // namespace

// Compares the trimmed code within one plan and takes the first row found. The description is cut
// to the 40 characters of the grid but not trimmed, unlike the code and the classifier.
std::optional<PlanAccount> FindPlanAccount(Connection& c, const QString& plan, const QString& code)
{
    Query q = c.query(QStringLiteral("SELECT C_CO, C_DE, C_CL FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"),
                      {plan, code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return PlanAccount {q.text(0).trimmed(), q.text(1).left(kDescriptionWidth), q.text(2).trimmed()};
}

// Only the plan is taken from the period check; its other results are ignored here, so a period
// that the posting would refuse can still be previewed.
QString
ProductionPlan(Connection& c, const QString& company, const std::optional<QDate>& date, const QString& currentPlan)
{
    if (!date)
        return currentPlan;
    const QString plan = journal::CheckPostingPeriod(c, company, *date).plan.trimmed();
    return plan.isEmpty() ? currentPlan : plan;
}

// Yields either an account or a message, never both. Both lookups run first, and a code absent
// from the plan is reported ahead of whatever the posting validation says about it.
CreditAccountCheck CheckCreditAccount(Connection& c, const QString& plan, const QString& code)
{
    CreditAccountCheck check;
    const journal::PostingAccount posting = journal::ValidatePostingAccount(c, plan, code.trimmed());
    const std::optional<PlanAccount> account = FindPlanAccount(c, plan, code);
    if (!account) {
        check.message = QStringLiteral("Conta não localizada");
        return check;
    }
    // A synthetic account would be posted and rolled into its own parents.
    if (!posting.ok()) {
        check.message = posting.message;
        return check;
    }
    check.account = account;
    return check;
}

// Runs two queries in turn and sends every result row through one local function, so invoices and
// invoice-bills get the same pair of rows and differ only in source table and amount.
Preview BuildProductionInvoicePreview(Connection& c, const ProductionRequest& request)
{
    AccountCache accounts(c, request.plan);
    QList<PreviewRow> rows;
    // Each key is set through rows.back(), so it has to follow its own append directly. Both rows
    // need it, since either one must lead back to the document.
    const auto document = [&](const char* table, qint64 number, Currency amount, const QString& clientAccount) {
        const QString history = request.history + kNumber + QString::number(number);
        const SourceKey key = documentKey(table, request.sourceCompany, number);
        rows.append(accountRow(clientAccount, accounts.find(clientAccount), amount, kDebit, history));
        rows.back().sources = {key};
        rows.append(creditRow(request, amount, history));
        rows.back().sources = {key};
    };
    const QVariant from = sqlDate(request.from);
    const QVariant to = endOfDay(request.to);
    {
        // The tables are joined by equality, so an invoice whose client or exit nature is not
        // found gives no row at all, not a "?" row. The surrounding block ends this query before
        // the next one opens.
        Query q =
            c.query(QStringLiteral("SELECT NF_NUM, NF_TOT, NF_FRETE, NF_SEGURO, NF_OUTRAS, NF_DESCONTO, "
                                   "C_PLANO_CONTA FROM PRONF, PROCLIEN, PRONATUR WHERE NF_EMP = ? AND "
                                   "NF_EMI >= ? AND NF_EMI <= ? AND NF_SIT <> ? AND NF_SEQ = 1 AND C_EMP = NF_EMP "
                                   "AND C_COD = NF_CLI AND N_COD = NF_CFOP AND N_COM = ? ORDER BY NF_NUM"),
                    {request.sourceCompany, from, to, kCancelled, kExitNature});
        // The amount is total plus freight, insurance and other charges, less the discount:
        // 1000.00 + 50.00 + 10.00 + 5.00 - 15.00 gives 1050.00.
        while (q.next())
            document(kInvoiceSource,
                     q.integer(0),
                     q.money(1) + q.money(2) + q.money(3) + q.money(4) - q.money(5),
                     q.text(6));
    }
    // These rows come after all the invoices, so numbers restart in the list. The different table
    // name in the key keeps bill 15 apart from invoice 15.
    Query q = c.query(QStringLiteral("SELECT FF_NUM, FF_TOT6, C_PLANO_CONTA FROM PRONFFATURA, PROCLIEN WHERE "
                                     "FF_EMP = ? AND FF_EMI >= ? AND FF_EMI <= ? AND FF_SIT <> ? AND FF_SEQ = 1 AND "
                                     "C_EMP = FF_EMP AND C_COD = FF_CLI ORDER BY FF_NUM"),
                      {request.sourceCompany, from, to, kCancelled});
    while (q.next())
        document(kInvoiceBillSource, q.integer(0), q.money(1), q.text(2));
    return finished(std::move(rows));
}

Preview BuildProductionReceiptPreview(Connection& c, const ProductionRequest& request)
{
    const QString s = request.sourceCompany;
    // The clients may be registered under another company than the receipts. A missing or blank
    // parameter falls back to the source company itself.
    const QString origin =
        Query::asText(c.scalar(QStringLiteral("SELECT P_EMP_ORIGEM FROM PROPARAM WHERE P_EMP = ?"), {s}))
            .trimmed()
            .left(3);
    const QString clientsOf = origin.isEmpty() ? s : origin;
    AccountCache accounts(c, request.plan);
    QList<PreviewRow> rows;
    // Clients are matched on the origin company but banks on the source company, hence the two
    // separate parameters. A receipt whose client or bank row is not found is not listed.
    Query q = c.query(QStringLiteral("SELECT F_NUM, F_PAR, F_VLR, F_JUR, F_DSC, F_ISS_RETIDO, B_CTB1, C_PLANO_CONTA "
                                     "FROM PROFATUR, PROCLIEN, CPGBANCO WHERE F_EMP = ? AND F_PAG >= ? AND F_PAG <= ? "
                                     "AND C_EMP = ? AND C_COD = F_CLI AND B_EM = ? AND B_CO = F_BANCO ORDER BY F_EMP, "
                                     "F_NUM, F_PAR"),
                      {s, sqlDate(request.from), sqlDate(request.to), clientsOf, s});
    while (q.next()) {
        // For example 500.00 with 12.50 of interest, 10.00 of discount and 7.50 of withheld tax
        // gives 495.00.
        const Currency amount = q.money(2) + q.money(3) - q.money(4) - q.money(5);
        const QString history = request.history + kNumber + QString::number(q.integer(0)) + QLatin1Char('-') +
            QString::number(q.integer(1));
        // The bank's row shows no account when the plan does not hold it.
        const std::optional<PlanAccount> bank = accounts.find(q.text(6));
        // The instalment is part of the key, so posting instalment 1 of a number leaves instalment
        // 2 still open to posting.
        const SourceKey key = documentKey(kReceiptSource, s, q.integer(0), int(q.integer(1)));
        // With a blank account the row is also skipped by RefillIntegrationsWorkTable, whereas a
        // client code that the plan lacks is still written there with its code.
        rows.append(accountRow(QString(), bank, amount, kDebit, history));
        rows.back().sources = {key};
        const QString client = q.text(7);
        rows.append(accountRow(client, accounts.find(client), amount, kCredit, history));
        rows.back().sources = {key};
    }
    return finished(std::move(rows));
}

Preview BuildFreightBillPreview(Connection& c, const ProductionRequest& request)
{
    AccountCache accounts(c, request.plan);
    QList<PreviewRow> rows;
    // The client is joined with LEFT JOIN so that a bill without a registered addressee still
    // shows, with a "?" debit row; the join on the nature does drop bills whose nature is not
    // found.
    Query q = c.query(QStringLiteral("SELECT K.C_NUMERO, K.C_VALOR_FRETE, P.C_PLANO_CONTA FROM CARCONHECIMENTO K "
                                     "JOIN PRONATUR N ON N.N_COD = K.C_CFOP LEFT JOIN PROCLIEN P ON P.C_EMP = K.C_EMP "
                                     "AND P.C_COD = K.C_DESTINATARIO WHERE K.C_EMP = ? AND K.C_EMISSAO >= ? AND "
                                     "K.C_EMISSAO <= ? AND K.C_SITUACAO <> ? ORDER BY K.C_NUMERO"),
                      {request.sourceCompany, sqlDate(request.from), endOfDay(request.to), kCancelled});
    while (q.next()) {
        const Currency amount = q.money(1);
        const QString history = request.history + kNumber + QString::number(q.integer(0));
        const QString addressee = q.text(2);
        const SourceKey key = documentKey(kFreightBillSource, request.sourceCompany, q.integer(0));
        rows.append(accountRow(addressee, accounts.find(addressee), amount, kDebit, history));
        rows.back().sources = {key};
        rows.append(creditRow(request, amount, history));
        rows.back().sources = {key};
    }
    return finished(std::move(rows));
}

IntegrationsTotals RefillIntegrationsWorkTable(Connection& c, const QList<PreviewRow>& rows)
{
    IntegrationsTotals totals;
    Transaction t(c);
    // The deletion has no filter, so the table holds one preview at a time, whatever company it
    // came from. It shares the transaction with the inserts, so a failure brings the former rows
    // back.
    c.exec(QStringLiteral("DELETE FROM INTEGRACOES"));
    for (const PreviewRow& r : rows) {
        if (r.account.trimmed().isEmpty())
            continue;
        // Rounded once before both the insert and the sum, so the returned totals agree with the
        // stored amounts.
        const Currency amount = r.amount.roundedToCents();
        // No column list is given, so the values must stay in the table's own order: account,
        // description, amount, side, history.
        c.exec(QStringLiteral("INSERT INTO INTEGRACOES VALUES (?, ?, ?, ?, ?)"),
               {r.account.trimmed(), r.description, sqlMoney(amount), r.side, r.history});
        // A "?" row that has a code is stored for the report but stays out of the totals.
        if (r.mark != kMarkPosted)
            continue;
        if (r.side == kDebit)
            totals.debits += amount;
        else
            totals.credits += amount;
    }
    t.commit();
    return totals;
}

QList<IntegrationsWorkRow> ReadIntegrationsWorkTable(Connection& c)
{
    QList<IntegrationsWorkRow> rows;
    // There is no ORDER BY, so callers cannot count on getting the rows back in the order they
    // were inserted.
    Query q = c.query(QStringLiteral("SELECT I_CON, I_DES, I_VLR, I_D_C, I_HIS FROM INTEGRACOES"));
    while (q.next())
        rows.append({q.text(0).trimmed(), q.text(1), q.money(2), q.text(3).trimmed(), q.text(4)});
    return rows;
}

} // namespace integration
