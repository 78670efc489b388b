#include "journal/PostJournalDocument.h"

#include "frame/Generic.h"
#include "journal/WriteTransaction.h"
#include "registers/WriterLocks.h"

namespace journal {

namespace {

const QString kYearNotFound = QStringLiteral("Exercício Contabil não encontrado.");
const QString kYearWithoutPlan = QStringLiteral("Plano de Contas não associado ao Exercício Contabil.");
const QString kMonthNotFound = QStringLiteral("Mes Contabil não encontrado");
const QString kMonthNotOpen = QStringLiteral("Mes Contabil não encontra-se ABERTO");
const QString kAccountNotFound = QStringLiteral("Conta Contabil não encontrada");
const QString kAccountSynthetic = QStringLiteral("Conta Contabil não permite Lançamento");
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");
const QString kZeroTotal = QStringLiteral("Documento com valor igual a R$ 0,00");
const QString kBlankDate = QStringLiteral("Informe a data do Documento de Lançamento");
const QString kBlankNumber = QStringLiteral("Informe o Número do Documento de Lançamento");
const QString kBlankBatch = QStringLiteral("Informe o Número do Lote de Lançamento");
const QString kNoLines = QStringLiteral("Não existe Lançamento efetuado neste documento");
const QString kStored = QStringLiteral("Documento Gravado sob o Nº ");
// The document number is three characters wide in every table that holds it.
const QString kNumbersExhausted = QStringLiteral("Numeração de Documentos esgotada neste Mes Contabil (último Nº 999)");
const QString kNumberTooLong = QStringLiteral("Nº do Documento de Lançamento com mais de 3 dígitos");
// "000" marks the entries-book rows that no posting wrote; a document under it would take them
// for its own.
const QString kNumberZero = QStringLiteral("Nº do Documento de Lançamento não pode ser 000");
// Lines added to a stored document whose header is not found under the date and number given.
const QString kStoredDocumentNotFound =
    QStringLiteral("Documento não encontrado com esta data e número.\r\nOs lançamentos não foram gravados.");

constexpr int kMaxDocumentNumber = 999;

const QString kWriteLastNumber = QStringLiteral("UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?");

QString nextNumberAfter(const QVariant& highest)
{
    bool ok = false;
    const int n = Query::asText(highest).trimmed().toInt(&ok);
    if (highest.isNull() || !ok)
        return QStringLiteral("001");
    if (n >= kMaxDocumentNumber)
        throw JournalError(kNumbersExhausted);
    return StripAndZeroPad(QString::number(n + 1), 3);
}

struct HistoryParts
{
    QString first, second, third;
};

HistoryParts splitHistory(const QString& history, HistoryLayout layout)
{
    switch (layout) {
    case HistoryLayout::SplitTrimmed:
        return {history.mid(0, 60).trimmed(), history.mid(60, 60).trimmed(), history.mid(120, 60).trimmed()};
    case HistoryLayout::SplitUntrimmed:
        return {history.mid(0, 60), history.mid(60, 60), history.mid(120, 60)};
    case HistoryLayout::FirstPartTrimmed:
        return {history.trimmed(), QString(), QString()};
    }
    return {};
}

PostingResult refusal(const QString& message, PostingField field, int lineIndex = -1)
{
    PostingResult r;
    r.message = message;
    r.field = field;
    r.lineIndex = lineIndex;
    return r;
}

// The company's C_ADD, as far as it was read with the period: whether the company has a parameters
// row, and the flag.
struct AcceptsDifference
{
    bool hasParameters = false;
    QString flag;
};

struct Totals
{
    Currency debits;
    Currency credits;
    // A difference under a cent is truncated away, as the totals were always compared in cents.
    bool apart() const { return (debits - credits).raw() / 100 != 0; }
};

Totals totalsOf(const PostingRequest& request, const QList<Currency>& amounts)
{
    Totals totals;
    for (int i = 0; i < request.lines.size(); ++i)
        (request.lines[i].side == Side::Debit ? totals.debits : totals.credits) += amounts[i];
    return totals;
}

// A refusal of the balance tests, or nothing. The flag decides only where the totals are a cent or
// more apart; it is read then, here, unless it was read already.
std::optional<QString> balanceRefusal(Connection& c,
                                      const PostingRequest& request,
                                      const PostingOptions& options,
                                      const Totals& totals,
                                      const std::optional<AcceptsDifference>& read)
{
    switch (options.balanceTest) {
    case BalanceTest::CentsUnlessCompanyAccepts: {
        if (!totals.apart())
            break;
        AcceptsDifference accepts;
        if (read) {
            accepts = *read;
        } else {
            Query q = c.query(QStringLiteral("SELECT C_ADD FROM CTBPARA2 WHERE C_COD = ?"), {request.company});
            accepts.hasParameters = q.next();
            if (accepts.hasParameters)
                accepts.flag = q.text(0);
        }
        if (accepts.hasParameters && accepts.flag != QLatin1String("1"))
            return kDifference;
        break;
    }
    case BalanceTest::Cents:
        if (totals.apart())
            return kDifference;
        break;
    case BalanceTest::None:
        break;
    }
    if (options.refuseZeroTotal && totals.debits.isZero())
        return kZeroTotal;
    return std::nullopt;
}

} // namespace

namespace {

// The year and its month in one read; M_MES, part of the month's key, is null when the year has no
// such month. The columns that follow are the caller's.
const QString kPeriodSelect = QStringLiteral("SELECT E_PCO, M_MES, M_SIT%1 FROM CTBEXERC LEFT JOIN CTBMESCO ON M_EMP = "
                                             "E_EMP AND M_ANO = E_ANO AND M_MES = ? WHERE E_EMP = ? AND E_ANO = ?");

// What the period check reads: whether the year exists and its plan, whether the month exists and
// its status.
struct PeriodRow
{
    bool year = false;
    QString plan;
    bool month = false;
    QString status;
};

// The row of kPeriodSelect the query stands on, or none.
PeriodRow periodRowOf(const Query& q, bool onRow)
{
    if (!onRow)
        return {};
    return {true, q.text(0), !q.value(1).isNull(), q.text(2)};
}

PeriodCheck periodOf(const PeriodRow& row)
{
    PeriodCheck check;
    if (!row.year) {
        check.message = kYearNotFound;
        return check;
    }
    check.plan = row.plan.left(3);
    if (check.plan.trimmed().isEmpty()) {
        check.message = kYearWithoutPlan;
        return check;
    }
    if (!row.month)
        check.message = kMonthNotFound;
    else if (row.status != QLatin1String("AB"))
        check.message = kMonthNotOpen;
    return check;
}

// The period read by the statement that takes the company's C_ULT row, after its own columns: the
// company's code (null on Firebird, and no row on SQLite, when the company has no parameters row),
// the year's plan and the month's status, each null when its row is missing.
const QString kPeriodReturning =
    QStringLiteral(" RETURNING C_COD, (SELECT COALESCE(E_PCO, '') FROM CTBEXERC WHERE E_EMP = ? AND E_ANO = ?), "
                   "(SELECT COALESCE(M_SIT, '') FROM CTBMESCO WHERE M_EMP = ? AND M_ANO = ? AND M_MES = ?)");

// The servers whose UPDATE returns values; elsewhere the period is read by itself.
bool updateReturns(Dialect dialect)
{
    return dialect == Dialect::Sqlite || dialect == Dialect::Firebird;
}

} // namespace

PeriodCheck CheckPostingPeriod(Connection& c, const QString& company, const QDate& date)
{
    Query q = c.query(kPeriodSelect.arg(QString()), {date.month(), company, date.year()});
    const bool found = q.next();
    return periodOf(periodRowOf(q, found));
}

QString NextDocumentNumber(Connection& c, const QString& company, const QString& branch, int year, int month)
{
    return nextNumberAfter(c.scalar(
        QStringLiteral("SELECT MAX(D_DOC) FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND D_MES = ?"),
        {company, branch, year, month}));
}

QString NextDocumentNumberAllBranches(Connection& c, const QString& company, int year, int month)
{
    return nextNumberAfter(
        c.scalar(QStringLiteral("SELECT MAX(D_DOC) FROM CTBDOCUM WHERE D_EMP = ? AND D_ANO = ? AND D_MES = ?"),
                 {company, year, month}));
}

PostingAccount ValidatePostingAccount(Connection& c, const QString& plan, const QString& account)
{
    PostingAccount result;
    Query q = c.query(QStringLiteral("SELECT C_DE, C_CL, C_LA, C_CC FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"),
                      {plan, account});
    if (!q.next()) {
        result.message = kAccountNotFound;
        return result;
    }
    if (q.text(QStringLiteral("C_LA")) != QLatin1String("0")) {
        result.message = kAccountSynthetic;
        return result;
    }
    result.description = q.text(QStringLiteral("C_DE"));
    result.classifier = q.text(QStringLiteral("C_CL"));
    result.costCentreFlag = q.text(QStringLiteral("C_CC"));
    return result;
}

namespace {

// One run of a posting inside its transaction. Everything is read before the first write; the
// writes then follow in a fixed order: the company's C_ULT (which every posting of the company
// writes, so that two of them queue there), the header, the lines, and last the balance rows of
// the whole document in one statement.
class PostingAttempt
{
public:
    PostingAttempt(Connection& c, const PostingRequest& request, const PostingOptions& options)
        : m_c(c)
        , m_request(request)
        , m_options(options)
        , m_isNew(request.lines.isEmpty() || !request.lines.first().stored)
        , m_year(request.date.year())
        , m_month(request.date.month())
    {
        for (const PostingLine& line : request.lines)
            m_amounts.append(line.amount.roundedToCents());
        m_policy = options.numberPolicy;
        // A number the form proposed and the user kept is the next free one, not a choice: taken
        // meanwhile by another desk, the document goes under the next.
        if (request.numberProposed && m_policy == NumberPolicy::RefuseTaken)
            m_policy = NumberPolicy::ReplaceTaken;
    }

    bool isNew() const { return m_isNew; }

    // The refusals that need no database, in the order the user meets them after the balance test.
    std::optional<PostingResult> checkFields() const
    {
        const bool numberNeeded = !m_isNew || m_options.numberPolicy != NumberPolicy::AlwaysNext;
        const QString givenNumber = m_request.number.trimmed();
        if (!m_request.date.isValid())
            return refusal(kBlankDate, PostingField::Date);
        if (numberNeeded && givenNumber.isEmpty())
            return refusal(kBlankNumber, PostingField::Number);
        if (m_request.batch.trimmed().isEmpty())
            return refusal(kBlankBatch, PostingField::Batch);
        if (numberNeeded && givenNumber.size() > 3)
            return refusal(kNumberTooLong, PostingField::Number);
        if (numberNeeded && StripAndZeroPad(givenNumber, 3) == kNoPostingNumber)
            return refusal(kNumberZero, PostingField::Number);
        if (m_request.lines.isEmpty())
            return refusal(kNoLines, PostingField::Lines);
        return std::nullopt;
    }

    WriteOutcome run(PostingResult& result)
    {
        result = PostingResult();
        m_period.reset();
        std::optional<AcceptsDifference> accepts;
        const Totals totals = totalsOf(m_request, m_amounts);
        if (m_isNew && m_options.checkPeriod && m_request.date.isValid() &&
            m_options.balanceTest == BalanceTest::CentsUnlessCompanyAccepts && totals.apart()) {
            // Totals apart need the company's C_ADD before anything else: the period of a new
            // document comes with it in one read, and without the year the flag is read by itself.
            // Otherwise the period is read with the hold of C_ULT.
            Query q = m_c.query(kPeriodSelect.arg(QStringLiteral(", (SELECT COUNT(*) FROM CTBPARA2 WHERE C_COD = "
                                                                 "E_EMP), (SELECT C_ADD FROM CTBPARA2 WHERE C_COD "
                                                                 "= E_EMP)")),
                                {m_month, m_request.company, m_year});
            const bool found = q.next();
            m_period = periodOf(periodRowOf(q, found));
            if (found)
                accepts = AcceptsDifference {q.integer(3) > 0, q.text(4)};
        }
        if (const std::optional<QString> refused = balanceRefusal(m_c, m_request, m_options, totals, accepts)) {
            result = refusal(*refused, PostingField::Lines);
            return WriteOutcome::RollBack;
        }
        if (std::optional<PostingResult> refused = checkFields()) {
            result = *refused;
            return WriteOutcome::RollBack;
        }
        result.plan = m_request.plan;
        result.number = m_request.number.trimmed();
        // The number C_ULT already holds in this transaction, when the hold could write it.
        std::optional<QString> lastNumberWritten;
        if (m_isNew) {
            lastNumberWritten = holdLastNumber(result.number);
            if (std::optional<PostingResult> refused = checkNewDocument(result)) {
                result = *refused;
                return WriteOutcome::RollBack;
            }
            if (m_options.writeLastNumber && lastNumberWritten != result.number)
                m_c.exec(kWriteLastNumber, {result.number.toInt(), m_request.company});
            const std::optional<WriteOutcome> stored = insertHeader(result);
            if (stored)
                return *stored;
        } else {
            // Lines added to a stored document queue with the company's other writers too.
            registers::HoldCompanyWrites(m_c, m_request.company);
            if (!storedHeaderMatches(result.number)) {
                // Never lines without their header, nor lines dated apart from it.
                result = refusal(kStoredDocumentNotFound, PostingField::Number);
                return WriteOutcome::RollBack;
            }
        }
        // Read once the company's row is held, which an account's deletion takes too: an account
        // deleted before is not found, and none is deleted before this posting ends.
        QList<QStringList> balanceCodes;
        if (std::optional<PostingResult> refused = readAccounts(result.plan, balanceCodes)) {
            result = *refused;
            return WriteOutcome::RollBack;
        }
        int lastSequence = 0;
        if (!m_isNew)
            lastSequence = m_c.scalar(QStringLiteral("SELECT MAX(L_SEQ) FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? "
                                                     "AND L_ANO = ? AND L_MES = ? AND L_DOC = ?"),
                                      {m_request.company, m_request.branch, m_year, m_month, result.number})
                               .toInt();

        BalanceChanges balances;
        for (int i = 0; i < m_request.lines.size(); ++i) {
            const PostingLine& line = m_request.lines[i];
            if (line.stored)
                continue;
            int sequence = line.sequence;
            if (sequence <= 0)
                sequence = m_isNew ? i + 1 : ++lastSequence;
            const HistoryParts history = splitHistory(line.history, m_options.historyLayout);
            m_c.exec(QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {m_request.company,
                      m_year,
                      m_month,
                      sqlDate(m_request.date),
                      result.number,
                      m_request.batch,
                      line.account.trimmed(),
                      QStringLiteral("0"),
                      line.side == Side::Debit ? QStringLiteral("1") : QStringLiteral("2"),
                      sqlMoney(m_amounts[i]),
                      history.first,
                      line.costCentre,
                      sequence,
                      history.second,
                      history.third,
                      line.counterpart,
                      m_request.branch});
            balances.add(balanceCodes[i], line.side, m_amounts[i], Direction::Add);
            result.sequences.append(sequence);
            if (m_options.afterLine)
                m_options.afterLine(m_c, {i, sequence, result.number});
        }
        balances.apply(m_c, m_request.company, m_request.branch, m_year, m_month);
        result.stored = true;
        result.message = kStored + result.number;
        return WriteOutcome::Commit;
    }

private:
    // Takes the company's C_ULT row before the document's number is read, and holds it to the end
    // of the transaction (as registers::HoldCompanyWrites, which the company's other writers of
    // lines and balances take): the postings of a company queue there, each reads the numbers the
    // ones before it stored, and none meets another's header. The wait is the server's (a lock
    // wait on Firebird; on SQLite the write lock is already taken). A holder that commits while
    // this one waits makes Firebird refuse the statement alone; nothing else has been written, so
    // the statement runs again at once in the same transaction. A wait that runs out of time is
    // thrown as it is. Where the posting writes C_ULT and the document keeps the number it was
    // given unless that number is taken, the hold writes that number at once, so that a document
    // stored under it needs no second write; the number it wrote is returned. Where the server's
    // UPDATE returns values, the same statement reads the period to be checked: in the
    // transaction, once the row is held, so that it sees what the desk before committed, and
    // without a statement of its own.
    std::optional<QString> holdLastNumber(const QString& number)
    {
        const bool givenNumberKept = m_options.writeLastNumber && m_policy != NumberPolicy::AlwaysNext;
        const bool readPeriod = m_options.checkPeriod && !m_period && updateReturns(m_c.dialect());
        static const QString kHoldOnly = QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD = ?");
        static const QString kWriteReadingPeriod = kWriteLastNumber + kPeriodReturning;
        static const QString kHoldReadingPeriod = kHoldOnly + kPeriodReturning;
        const QString& sql = givenNumberKept ? (readPeriod ? kWriteReadingPeriod : kWriteLastNumber)
                                             : (readPeriod ? kHoldReadingPeriod : kHoldOnly);
        QVariantList params;
        if (givenNumberKept)
            params.append(number.toInt());
        params.append(m_request.company);
        if (readPeriod)
            params << m_request.company << m_year << m_request.company << m_year << m_month;
        constexpr int kMostRestarts = 1000;
        for (int restart = 0;; ++restart) {
            try {
                if (readPeriod) {
                    Query q = m_c.query(sql, params);
                    if (q.next() && !q.value(0).isNull())
                        m_period = periodOf({!q.value(1).isNull(), q.text(1), !q.value(2).isNull(), q.text(2)});
                } else {
                    m_c.exec(sql, params);
                }
                if (!givenNumberKept)
                    return std::nullopt;
                return number;
            } catch (const EZSQLException& e) {
                if (e.kind() != DatabaseErrorKind::Conflict || restart >= kMostRestarts)
                    throw;
            }
        }
    }

    // The header of the stored document exists under the request's key and carries its date.
    bool storedHeaderMatches(const QString& number)
    {
        Query q = m_c.query(QStringLiteral("SELECT D_DAT FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? "
                                           "AND D_MES = ? AND D_DOC = ?"),
                            {m_request.company, m_request.branch, m_year, m_month, number});
        return q.next() && q.date(0) == m_request.date;
    }

    // The period of a new document, read in the transaction, and the number when it is always
    // taken afresh. Whether a given number is free is the header's insert to tell.
    std::optional<PostingResult> checkNewDocument(PostingResult& result)
    {
        if (m_options.checkPeriod) {
            const PeriodCheck period =
                m_period ? *m_period : CheckPostingPeriod(m_c, m_request.company, m_request.date);
            if (!period.ok())
                return refusal(period.message, PostingField::Date);
            result.plan = period.plan;
        }
        if (m_policy == NumberPolicy::AlwaysNext) {
            try {
                result.number = nextNumber();
            } catch (const JournalError& e) {
                return refusal(e.message(), PostingField::Number);
            }
        }
        return std::nullopt;
    }

    QString nextNumber()
    {
        return m_options.numberScope == NumberScope::AllBranches
            ? NextDocumentNumberAllBranches(m_c, m_request.company, m_year, m_month)
            : NextDocumentNumber(m_c, m_request.company, m_request.branch, m_year, m_month);
    }

    // Inserts a new document's header under its number; nothing when it is stored, else how the
    // posting ends. The key of the header tells whether the number is free, without a read before:
    // a number stored before, by this desk or another, is refused with takenMessage, or, when it
    // was proposed, replaced by the next free one (C_ULT follows). A number taken again after that,
    // or one the engine chose, runs the posting again.
    std::optional<WriteOutcome> insertHeader(PostingResult& result)
    {
        for (bool replaced = false;; replaced = true) {
            try {
                m_c.exec(QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {m_request.company,
                          m_year,
                          m_month,
                          sqlDate(m_request.date),
                          result.number,
                          m_request.batch,
                          QStringLiteral(""),
                          m_request.branch});
                return std::nullopt;
            } catch (const EZSQLException& e) {
                if (e.kind() != DatabaseErrorKind::DuplicateKey)
                    throw;
            }
            if (m_policy == NumberPolicy::ReplaceTaken && !replaced) {
                try {
                    result.number = nextNumber();
                } catch (const JournalError& e) {
                    result = refusal(e.message(), PostingField::Number);
                    return WriteOutcome::RollBack;
                }
                if (m_options.writeLastNumber)
                    m_c.exec(kWriteLastNumber, {result.number.toInt(), m_request.company});
                continue;
            }
            if (m_policy == NumberPolicy::ReplaceTaken || m_policy == NumberPolicy::AlwaysNext)
                return WriteOutcome::Retry;
            result = refusal(m_options.takenMessage, PostingField::Number);
            return WriteOutcome::RollBack;
        }
    }

    // Every new line's account and parents, in two reads for the whole document. Nothing of it
    // outlives the posting: an account added to the chart meanwhile is found by the next one.
    std::optional<PostingResult> readAccounts(const QString& plan, QList<QStringList>& balanceCodes)
    {
        balanceCodes = QList<QStringList>(m_request.lines.size());
        QList<LineAccountRef> refs;
        QList<int> lineOf;
        for (int i = 0; i < m_request.lines.size(); ++i) {
            const PostingLine& line = m_request.lines[i];
            if (line.stored)
                continue;
            const QString account = line.account.trimmed();
            if (line.classifier.isEmpty() && !m_options.validateAccounts) {
                balanceCodes[i] = QStringList {account}; // no classifier, no parents to find
                continue;
            }
            refs.append({account, line.classifier});
            lineOf.append(i);
        }
        const QList<LineAccounts> accounts = ReadLinesAccounts(m_c, plan, refs, m_request.classifierMask);
        for (qsizetype k = 0; k < refs.size(); ++k) {
            const int i = lineOf[k];
            if (m_options.validateAccounts && !accounts[k].found)
                return refusal(kAccountNotFound, PostingField::Lines, i);
            if (m_options.validateAccounts && !accounts[k].analytic)
                return refusal(kAccountSynthetic, PostingField::Lines, i);
            balanceCodes[i] = accounts[k].parentCodes;
            balanceCodes[i].append(refs[k].account);
        }
        return std::nullopt;
    }

    Connection& m_c;
    const PostingRequest& m_request;
    const PostingOptions& m_options;
    const bool m_isNew;
    const int m_year;
    const int m_month;
    QList<Currency> m_amounts; // as they will be stored, so that the balance test sees what the books will hold
    NumberPolicy m_policy;
    std::optional<PeriodCheck> m_period; // read with the balance test's flag, for this run of the posting
};

} // namespace

PostingResult PostJournalDocument(Connection& c, const PostingRequest& request, const PostingOptions& options)
{
    PostingAttempt attempt(c, request, options);
    PostingResult result;
    try {
        RunWriteTransaction(c, [&] { return attempt.run(result); });
    } catch (const ConcurrentWriteError& e) {
        return refusal(e.message(), PostingField::None);
    } catch (const EZDatabaseError& e) {
        if (e.kind() != DatabaseErrorKind::ConnectionLostAtCommit)
            throw;
        // The document may be stored: the user must look it up before saving it again, under the
        // number the commit was for, which the engine may have chosen.
        throw EZDatabaseError(
            e.message(), e.kind(), UnconfirmedDocumentCheck(result.number, request.date, attempt.isNew()));
    }
    return result;
}

QString UnconfirmedDocumentCheck(const QString& number, const QDate& date, bool newDocument)
{
    const QString document =
        QStringLiteral("documento Nº %1 de %2").arg(number, date.toString(QStringLiteral("dd/MM/yyyy")));
    return newDocument ? QStringLiteral("Verifique o %1 antes de gravá-lo novamente.").arg(document)
                       : QStringLiteral("Verifique os lançamentos do %1 antes de gravá-los novamente.").arg(document);
}

std::optional<LoadedDocument> LoadJournalDocument(Connection& c,
                                                  const QString& company,
                                                  const QString& branch,
                                                  const QDate& date,
                                                  const QString& number,
                                                  const QString& plan)
{
    Query header = c.query(QStringLiteral("SELECT D_DAT, D_LOT FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND "
                                          "D_ANO = ? AND D_MES = ? AND D_DOC = ?"),
                           {company, branch, date.year(), date.month(), number});
    if (!header.next())
        return std::nullopt;
    LoadedDocument document;
    document.date = header.date(QStringLiteral("D_DAT"));
    document.batch = header.text(QStringLiteral("D_LOT"));

    Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, L_CCU, L_SEQ, L_PAR, C_DE, "
                                     "C_CL FROM CTBLANC2, CTBCONTA WHERE L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND "
                                     "L_MES = ? AND L_DOC = ? AND L_DAT = ? AND C_PC = ? AND C_CO = L_CON "
                                     "ORDER BY L_SEQ"),
                      {company, branch, date.year(), date.month(), number, sqlDate(document.date), plan});
    while (q.next()) {
        LoadedLine loaded;
        PostingLine& line = loaded.line;
        line.account = q.text(QStringLiteral("L_CON"));
        line.side = q.text(QStringLiteral("L_D_C")) == QLatin1String("1") ? Side::Debit : Side::Credit;
        line.amount = q.money(QStringLiteral("L_VAL"));
        line.history = PadRightCut(q.text(QStringLiteral("L_HIS")), 60) +
            PadRightCut(q.text(QStringLiteral("L_HIS2")), 60) + PadRightCut(q.text(QStringLiteral("L_HIS3")), 60);
        line.costCentre = q.text(QStringLiteral("L_CCU"));
        line.classifier = q.text(QStringLiteral("C_CL"));
        line.counterpart = q.text(QStringLiteral("L_PAR"));
        line.stored = true;
        line.sequence = static_cast<int>(q.integer(QStringLiteral("L_SEQ")));
        loaded.description = q.text(QStringLiteral("C_DE"));
        document.lines.append(loaded);
    }
    return document;
}

} // namespace journal
