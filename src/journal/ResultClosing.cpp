/*
 * Closes the revenue, expense and cost accounts of a branch by posting one journal document that
 * brings their balances to zero against a result account. PostResultClosing reads all balances
 * first, turns each non-zero one in the chosen groups into a line on the opposite side, adds up to
 * two lines for the result account and hands the document to PostJournalDocument.
 * ClosingGroupBalance only reads, giving the figure for one group.
 */
#include "journal/ResultClosing.h"

#include "registers/Balances.h"

namespace journal {

namespace {

const QString kClosed = QStringLiteral("Apuração de Resultado gerada com sucesso !");
const QString kNothingToClose = QStringLiteral("Não há saldos a apurar nas contas selecionadas neste Mês.");

// Gives the C_NA value used to query a group. It is not the digit isClosed tests: revenue is
// nature 2 here but classifier 3 there, and the other two groups are likewise one apart.
QString natureOf(ClosingGroup group)
{
    switch (group) {
    case ClosingGroup::Revenue:
        return QStringLiteral("2");
    case ClosingGroup::Expense:
        return QStringLiteral("3");
    case ClosingGroup::Cost:
        return QStringLiteral("4");
    }
    return {};
}

bool isClosed(const QString& classifier, const ClosingGroups& groups)
{
    // An empty classifier has no first character to read, so it is mapped to a null character,
    // which falls through to the default and is not closed.
    const char16_t first = classifier.isEmpty() ? u'\0' : classifier.front().unicode();
    switch (first) {
    case u'3':
        return groups.revenue;
    case u'4':
        return groups.expense;
    case u'5':
        return groups.cost;
    default:
        return false;
    }
}

// The balance columns come first in the read, so the row is taken by position.
const QString kBalancesWithAccount = QStringLiteral("SELECT CTBSALD2.*, CTBCONTA.C_CO, CTBCONTA.C_CL FROM CTBSALD2, "
                                                    "CTBCONTA WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND "
                                                    "C_PC = ? AND C_CO = S_CON");

} // namespace

Currency ClosingGroupBalance(Connection& c,
                             const QString& company,
                             const QString& branch,
                             int year,
                             int month,
                             const QString& plan,
                             ClosingGroup group)
{
    // Analytic and synthetic accounts are both read, and only the first row in classifier order is
    // used: "3" sorts ahead of "31", so a group's head account stands for the whole group. Without
    // a row the result is zero.
    Query q = c.query(kBalancesWithAccount + QStringLiteral(" AND C_NA = ? ORDER BY C_PC, C_CL"),
                      {company, branch, year, plan, natureOf(group)});
    if (!q.next())
        return {};
    const registers::BalanceRow row = registers::balanceRowFromQuery(q);
    // Before a month is chosen the panel shows the opening balance alone.
    return month < 1 ? row.opening : registers::AccountBalanceThroughMonth(row, month);
}

PostingResult PostResultClosing(Connection& c, const ResultClosingRequest& r, const ClosingProgress& progress)
{
    const int month = r.date.month();

    // The balances of the branch's analytic accounts, by code, before anything is written.
    QHash<QString, Currency> balances;
    {
        Query q = c.query(kBalancesWithAccount + QStringLiteral(" AND C_LA = ?"),
                          {r.company, r.branch, r.date.year(), r.plan, QStringLiteral("0")});
        while (q.next())
            balances.insert(q.text(QStringLiteral("C_CO")),
                            registers::AccountBalanceThroughMonth(registers::balanceRowFromQuery(q), month));
    }
    struct Candidate
    {
        QString code;
        QString classifier;
    };
    QList<Candidate> candidates;
    {
        Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ? AND C_LA = ? ORDER BY C_PC, "
                                         "C_CL"),
                          {r.plan, QStringLiteral("0")});
        while (q.next())
            candidates.append({q.text(0), q.text(1)});
    }

    PostingRequest request;
    request.company = r.company;
    request.branch = r.branch;
    request.date = r.date;
    request.number = r.number;
    request.batch = r.batch.trimmed().isEmpty() ? QStringLiteral("00") : r.batch;
    request.plan = r.plan;
    request.classifierMask = r.classifierMask;
    const QString history = r.history.trimmed();

    Currency creditTotal, debitTotal;
    const int total = static_cast<int>(candidates.size());
    for (int i = 0; i < total; ++i) {
        // Reported before the filters, so the count reaches the total even when the last accounts
        // are skipped.
        if (progress)
            progress(i + 1, total);
        const Candidate& account = candidates[i];
        if (!isClosed(account.classifier, r.groups))
            continue;
        // Lines are stored in cents: the amount closed is the one the books will hold.
        const Currency balance = balances.value(account.code).roundedToCents();
        if (balance.isZero())
            continue;
        PostingLine line;
        line.account = account.code;
        line.classifier = account.classifier;
        line.history = history;
        line.counterpart = r.resultAccount;
        // A positive balance is a debit one and is closed by a credit, a negative one by a debit.
        // With an expense of 700.00 and a revenue of -1000.00, creditTotal becomes 700.00 and
        // debitTotal 1000.00.
        if (balance > Currency()) {
            line.side = Side::Credit;
            line.amount = balance;
            creditTotal += balance;
        } else {
            line.side = Side::Debit;
            line.amount = -balance;
            debitTotal -= balance;
        }
        request.lines.append(line);
    }
    // Without lines nothing is posted, and the document number is not used.
    if (request.lines.isEmpty()) {
        PostingResult nothing;
        nothing.message = kNothingToClose;
        nothing.field = PostingField::Lines;
        return nothing;
    }
    const auto resultLine = [&](Side side, Currency amount) {
        PostingLine line;
        line.account = r.resultAccount;
        line.classifier = r.resultClassifier;
        line.history = history;
        line.side = side;
        line.amount = amount;
        request.lines.append(line);
    };
    // Each total returns on the opposite side, not netted: in that example the result account gets
    // a debit of 700.00 and a credit of 1000.00, so both sides of the document come to 1700.00.
    if (creditTotal > Currency())
        resultLine(Side::Debit, creditTotal);
    if (debitTotal > Currency())
        resultLine(Side::Credit, debitTotal);

    PostingOptions options;
    // The document balances by construction, so no balance test is requested. Period and account
    // checks are off as well, so the caller must have settled the date and the result account
    // beforehand.
    options.balanceTest = BalanceTest::None;
    options.checkPeriod = false;
    options.validateAccounts = false;
    options.numberPolicy = NumberPolicy::RefuseTaken;
    options.writeLastNumber = false;
    options.historyLayout = HistoryLayout::FirstPartTrimmed;
    PostingResult posted = PostJournalDocument(c, request, options);
    // Only a stored document gets the success text; a refusal keeps the message from the posting.
    if (posted.stored)
        posted.message = kClosed;
    return posted;
}

} // namespace journal
