#include "journal/PostJournalDocument.h"

#include "frame/Generic.h"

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

constexpr int kMaxDocumentNumber = 999;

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

bool documentExists(
    Connection& c, const QString& company, const QString& branch, int year, int month, const QString& number)
{
    return c
        .query(QStringLiteral("SELECT D_DOC FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND D_MES = ? "
                              "AND D_DOC = ?"),
               {company, branch, year, month, number})
        .next();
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

// A refusal of the balance tests, or nothing.
std::optional<QString> balanceRefusal(Connection& c,
                                      const PostingRequest& request,
                                      const PostingOptions& options,
                                      const QList<Currency>& amounts)
{
    Currency debits, credits;
    for (int i = 0; i < request.lines.size(); ++i)
        (request.lines[i].side == Side::Debit ? debits : credits) += amounts[i];
    const Currency difference = debits - credits;

    switch (options.balanceTest) {
    case BalanceTest::CentsUnlessCompanyAccepts: {
        Query q = c.query(QStringLiteral("SELECT C_ADD FROM CTBPARA2 WHERE C_COD = ?"), {request.company});
        // A difference under a cent is truncated away, as the totals were always compared in cents.
        if (q.next() && q.text(0) != QLatin1String("1") && difference.raw() / 100 != 0)
            return kDifference;
        break;
    }
    case BalanceTest::WholeUnits:
        if (difference.raw() / 10000 != 0)
            return kDifference;
        break;
    case BalanceTest::None:
        break;
    }
    if (options.refuseZeroTotal && debits.isZero())
        return kZeroTotal;
    return std::nullopt;
}

} // namespace

PeriodCheck CheckPostingPeriod(Connection& c, const QString& company, const QDate& date)
{
    PeriodCheck check;
    Query year =
        c.query(QStringLiteral("SELECT E_PCO FROM CTBEXERC WHERE E_EMP = ? AND E_ANO = ?"), {company, date.year()});
    if (!year.next()) {
        check.message = kYearNotFound;
        return check;
    }
    check.plan = year.text(0).left(3);
    if (check.plan.trimmed().isEmpty()) {
        check.message = kYearWithoutPlan;
        return check;
    }
    Query month = c.query(QStringLiteral("SELECT M_SIT FROM CTBMESCO WHERE M_EMP = ? AND M_ANO = ? AND M_MES = ?"),
                          {company, date.year(), date.month()});
    if (!month.next())
        check.message = kMonthNotFound;
    else if (month.text(0) != QLatin1String("AB"))
        check.message = kMonthNotOpen;
    return check;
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

PostingResult PostJournalDocument(Connection& c, const PostingRequest& request, const PostingOptions& options)
{
    const bool isNew = request.lines.isEmpty() || !request.lines.first().stored;
    const int year = request.date.year();
    const int month = request.date.month();

    // The amounts as they will be stored, so that the balance test sees what the books will hold.
    QList<Currency> amounts;
    for (const PostingLine& line : request.lines)
        amounts.append(line.amount.roundedToCents());

    if (const std::optional<QString> refused = balanceRefusal(c, request, options, amounts))
        return refusal(*refused, PostingField::Lines);

    const bool numberNeeded = !isNew || options.numberPolicy != NumberPolicy::AlwaysNext;
    const QString givenNumber = request.number.trimmed();
    if (!request.date.isValid())
        return refusal(kBlankDate, PostingField::Date);
    if (numberNeeded && givenNumber.isEmpty())
        return refusal(kBlankNumber, PostingField::Number);
    if (request.batch.trimmed().isEmpty())
        return refusal(kBlankBatch, PostingField::Batch);
    if (numberNeeded && givenNumber.size() > 3)
        return refusal(kNumberTooLong, PostingField::Number);
    if (request.lines.isEmpty())
        return refusal(kNoLines, PostingField::Lines);

    PostingResult result;
    result.plan = request.plan;
    result.number = givenNumber;
    if (isNew) {
        if (options.checkPeriod) {
            const PeriodCheck period = CheckPostingPeriod(c, request.company, request.date);
            if (!period.ok())
                return refusal(period.message, PostingField::Date);
            result.plan = period.plan;
        }
        try {
            const auto next = [&] {
                return options.numberScope == NumberScope::AllBranches
                    ? NextDocumentNumberAllBranches(c, request.company, year, month)
                    : NextDocumentNumber(c, request.company, request.branch, year, month);
            };
            switch (options.numberPolicy) {
            case NumberPolicy::RefuseTaken:
                if (documentExists(c, request.company, request.branch, year, month, givenNumber))
                    return refusal(options.takenMessage, PostingField::Number);
                break;
            case NumberPolicy::ReplaceTaken:
                if (documentExists(c, request.company, request.branch, year, month, givenNumber))
                    result.number = next();
                break;
            case NumberPolicy::AlwaysNext:
                result.number = next();
                break;
            case NumberPolicy::AsGiven:
                break;
            }
        } catch (const JournalError& e) {
            return refusal(e.message(), PostingField::Number);
        }
    }

    // Every account and its parents are read before the transaction, one read a line (two when the
    // line does not know its classifier), and nothing of it outlives this posting: an account added
    // to the chart meanwhile is found by the next one.
    QList<QStringList> balanceCodes(request.lines.size());
    for (int i = 0; i < request.lines.size(); ++i) {
        const PostingLine& line = request.lines[i];
        if (line.stored)
            continue;
        const QString account = line.account.trimmed();
        QString classifier = line.classifier;
        if (classifier.isEmpty() && !options.validateAccounts) {
            balanceCodes[i] = QStringList {account}; // no classifier, no parents to find
            continue;
        }
        if (classifier.isEmpty()) {
            const PostingAccount found = ValidatePostingAccount(c, result.plan, account);
            if (!found.ok())
                return refusal(found.message, PostingField::Lines, i);
            classifier = found.classifier;
        }
        const LineAccounts accounts = ReadLineAccounts(c, result.plan, account, classifier, request.classifierMask);
        if (options.validateAccounts && !accounts.found)
            return refusal(kAccountNotFound, PostingField::Lines, i);
        if (options.validateAccounts && !accounts.analytic)
            return refusal(kAccountSynthetic, PostingField::Lines, i);
        balanceCodes[i] = accounts.parentCodes;
        balanceCodes[i].append(account);
    }

    Transaction transaction(c);
    if (isNew) {
        if (options.writeLastNumber)
            c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?"),
                   {result.number.toInt(), request.company});
        c.exec(QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {request.company,
                year,
                month,
                sqlDate(request.date),
                result.number,
                request.batch,
                QStringLiteral(""),
                request.branch});
    }

    // Read inside the transaction: a line added meanwhile by another user is counted.
    int lastSequence = 0;
    if (!isNew)
        lastSequence = c.scalar(QStringLiteral("SELECT MAX(L_SEQ) FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? AND "
                                               "L_ANO = ? AND L_MES = ? AND L_DOC = ?"),
                                {request.company, request.branch, year, month, result.number})
                           .toInt();

    for (int i = 0; i < request.lines.size(); ++i) {
        const PostingLine& line = request.lines[i];
        if (line.stored)
            continue;
        int sequence = line.sequence;
        if (sequence <= 0)
            sequence = isNew ? i + 1 : ++lastSequence;
        const HistoryParts history = splitHistory(line.history, options.historyLayout);
        c.exec(QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {request.company,
                year,
                month,
                sqlDate(request.date),
                result.number,
                request.batch,
                line.account.trimmed(),
                QStringLiteral("0"),
                line.side == Side::Debit ? QStringLiteral("1") : QStringLiteral("2"),
                sqlMoney(amounts[i]),
                history.first,
                line.costCentre,
                sequence,
                history.second,
                history.third,
                line.counterpart,
                request.branch});
        UpdateBalanceRows(
            c, request.company, request.branch, year, month, balanceCodes[i], line.side, amounts[i], Direction::Add);
        result.sequences.append(sequence);
        if (options.afterLine)
            options.afterLine(c, {i, sequence, result.number});
    }
    transaction.commit();

    result.stored = true;
    result.message = kStored + result.number;
    return result;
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
