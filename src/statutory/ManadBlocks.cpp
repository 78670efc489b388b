/*
 * Builds the digital file as pipe-separated lines in blocks 0, I, K and 9, reading accounting and
 * payroll tables. RunManadGeneration drives it: it takes a read snapshot, settles the chart of
 * accounts for the year, opens the writer and calls the block writers in file order. Each record
 * passes through write(), which hands the line to the StatutoryFileWriter under its record type.
 * The closing records of blocks I, K and 9 are computed from the writer's counts per type, so they
 * must come after the records they count. Dates in the parameters are dd/mm/yyyy text cut by
 * position.
 */
#include "statutory/ManadBlocks.h"

#include "platform/ReadSnapshot.h"

#include "journal/JournalHistory.h"

#include <QDate>
#include <QHash>

#include <array>

namespace statutory {

namespace {

// Cuts by position, so the text must be dd/mm/yyyy: "05/03/2011" gives 3. Text that is too short
// or not numeric gives 0.
int monthOf(const QString& date)
{
    return date.mid(3, 2).toInt();
}

// Pads to two digits, so 3 becomes "03". The result serves in file fields, in balance column names
// such as S_DEB03 and in text comparisons against F_MES, where the leading zero keeps "09" before
// "10".
QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The year comes from the end date while the first month comes from the start date, so a period
// has to lie within one calendar year. From November to February, first would be 11 and last 2,
// and no month would match.
int yearOf(const ManadParams& p)
{
    return p.end.mid(6, 4).toInt();
}

QString startField(const ManadParams& p)
{
    return SpedDateFromText(p.start);
}

// The first field is both the start of the line and the type the line is counted under. Records
// should go through here, because the closing counts rely on w.count(type). Fields are fitted by
// the writer before ManadLine cleans and joins them.
void write(StatutoryFileWriter& w, const QStringList& fields)
{
    w.appendLine(fields.value(0), ManadLine(w.fitFields(fields)));
}

// Takes the same FROM and WHERE text and the same values as the query that follows, so the
// progress total equals the number of rows the loop will step through.
int countOf(Connection& c, const QString& fromWhere, const QVariantList& values)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere, values).toInt();
}

// The record types of the file in the order block 9 lists them.
const QStringList& ManadRecordTypes()
{
    // Block 9's own types are absent because WriteManadBlock9 adds their lines itself. A new
    // record type must be added here, or its lines are written without a 9900 entry.
    static const QStringList types = {
        QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0050"), QStringLiteral("0100"),
        QStringLiteral("0990"), QStringLiteral("I001"), QStringLiteral("I005"), QStringLiteral("I050"),
        QStringLiteral("I150"), QStringLiteral("I200"), QStringLiteral("I990"), QStringLiteral("K001"),
        QStringLiteral("K050"), QStringLiteral("K100"), QStringLiteral("K150"), QStringLiteral("K200"),
        QStringLiteral("K250"), QStringLiteral("K300"), QStringLiteral("K990"),
    };
    return types;
}

// Sums what has been written so far under the given types, so call it only after the last record
// of those types.
int countOfTypes(const StatutoryFileWriter& w, std::initializer_list<const char*> types)
{
    int n = 0;
    for (const char* t : types)
        n += w.count(QString::fromLatin1(t));
    return n;
}

} // namespace

// A zero amount is written as "0" instead of "0,00"; other amounts keep the FormatSpedAmount text.
// The comparison is made on the formatted text, so it depends on that exact form of zero.
QString ManadAmount(Currency amount)
{
    const QString text = FormatSpedAmount(amount);
    return text == QLatin1String("0,00") ? QStringLiteral("0") : text;
}

// The separator stands only between fields, with none at either end: {"0001", "0"} becomes
// "0001|0". Empty fields still take their place, so the number of fields in a record is kept.
QString ManadLine(const QStringList& fields)
{
    QStringList texts;
    texts.reserve(fields.size());
    for (const QString& f : fields)
        texts.append(SpedText(f));
    return texts.join(QLatin1Char('|'));
}

// Natures "3" and "4" share the code "4". The value is trimmed before the lookup, and a nature
// outside the table gives an empty field, not an error.
QString ManadNatureCode(const QString& nature)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("2"), QStringLiteral("5")},
        {QStringLiteral("3"), QStringLiteral("4")},
        {QStringLiteral("4"), QStringLiteral("4")},
        {QStringLiteral("5"), QStringLiteral("9")},
    };
    return codes.value(nature.trimmed());
}

QString ClassifierOfAccount(Connection& c, const QString& plan, const QString& account)
{
    return Query::asText(
        c.scalar(QStringLiteral("SELECT C_CL FROM CTBCONTA WHERE C_PC=? AND C_CO=?"), {plan, account}));
}

// A category outside the table is returned unchanged. The text is not trimmed, so a padded code
// would pass through as it is. The selection of block K yields only 101, 701, 105 and 103, which
// become 01, 13, 04 and 07.
QString MapPayrollCategory(const QString& category)
{
    static const QHash<QString, QString> written = {
        {QStringLiteral("101"), QStringLiteral("01")},
        {QStringLiteral("103"), QStringLiteral("07")},
        {QStringLiteral("105"), QStringLiteral("04")},
        {QStringLiteral("202"), QStringLiteral("02")},
        {QStringLiteral("721"), QStringLiteral("05")},
        {QStringLiteral("104"), QStringLiteral("06")},
        {QStringLiteral("722"), QStringLiteral("11")},
        {QStringLiteral("701"), QStringLiteral("13")},
    };
    return written.value(category, category);
}

// Packs each event into one fixed-position line that ManadK300Indicators later reads: code in 0-2,
// a space, four flags in 4-7 and the class from 8 on, counting from zero. Event "001" with flags
// S, S, empty, S and class 11 becomes "001 SS S11". Both functions must change together. The code
// is padded but not cut, so the layout holds for codes of up to three characters.
QStringList LoadManadEvents(Connection& c)
{
    QStringList lines;
    Query q = c.query(
        QStringLiteral("SELECT E_COD, E_INS, E_IRR, E_IRRF_FERIAS, E_FGT, E_CLASS1 FROM FOLEVENT ORDER BY E_COD"));
    // Each flag keeps its character position even when it is empty, so the class stays at 9-11.
    auto flag = [&](int index) { return q.text(index).left(1).leftJustified(1); };
    while (q.next()) {
        lines.append(q.text(0).leftJustified(3) + QLatin1Char(' ') + flag(1) + flag(2) + flag(3) + flag(4) +
                     QString::number(q.value(5).toLongLong()));
    }
    return lines;
}

// Finds the event's line by its three-character code and derives the two indicators from the flags
// and class. An event that is not in the list keeps the defaults "3" and "8". For "001 SS S11" the
// result is income tax "1" and social security "4": the flag first sets "1", then class 11
// replaces it.
K300Indicators ManadK300Indicators(const QStringList& events, const QString& eventCode, bool thirteenth)
{
    K300Indicators r {QStringLiteral("3"), QStringLiteral("8")};
    // This is a text comparison, which orders three-digit codes the way their numbers would.
    const bool discount = eventCode >= QLatin1String("500");
    const QString key = eventCode.leftJustified(3).left(3);
    for (const QString& line : events) {
        if (line.left(3) != key)
            continue;
        // Padding to 11 characters keeps the reads at 4, 5 and 6 inside the string when a line is
        // short.
        const QString padded = line.leftJustified(11);
        const bool ins = padded.at(4) == QLatin1Char('S');
        // Either of the two income tax flags is enough, the plain one at 5 or the one from
        // E_IRRF_FERIAS at 6.
        const bool irr = padded.at(5) == QLatin1Char('S') || padded.at(6) == QLatin1Char('S');
        const int cls = padded.mid(8, 3).trimmed().toInt();
        if (irr)
            r.incomeTax = QStringLiteral("1");
        // Tested after the flags, so class 15 gives "2" whether or not income tax is flagged.
        if (cls == 15)
            r.incomeTax = QStringLiteral("2");
        if (discount) {
            r.socialSecurity = ins ? QStringLiteral("7") : QStringLiteral("8");
        } else {
            // The flag only sets a starting value. The classes below replace it and also apply
            // when the flag is off; any other class leaves "1" or the default "8".
            if (ins)
                r.socialSecurity = QStringLiteral("1");
            if (cls == 4 || cls == 5)
                r.socialSecurity = QStringLiteral("3");
            else if (cls == 11)
                r.socialSecurity = QStringLiteral("4");
            else if (cls == 12)
                r.socialSecurity = QStringLiteral("5");
            else if (cls == 15)
                r.socialSecurity = QStringLiteral("2");
        }
        // The first line with the code decides; later lines with the same code are not looked at.
        break;
    }
    // Runs after the lookup because it changes only a plain "1". Values set by a class, such as
    // "3" or "4", and those of discounts stay the same on the thirteenth salary.
    if (thirteenth && r.socialSecurity == QLatin1String("1"))
        r.socialSecurity = QStringLiteral("2");
    return r;
}

// Writes exactly five records, one of each type, whatever the database holds. The fixed total in
// 0990 depends on that, so a record added here must also raise that number.
void WriteManadBlock0(Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    const QString start = startField(p);
    progress.showStep(QStringLiteral("1"));
    progress.showGuide(QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"));
    // The company name is padded and also cut to 40 characters, because the last argument of
    // leftJustified turns on truncation. Fields without a value are passed as empty strings to
    // hold their positions.
    write(w,
          {QStringLiteral("0000"),
           p.companyName.leftJustified(40, QLatin1Char(' '), true),
           p.cnpjDigits,
           QString(),
           QString(),
           QString(),
           p.uf,
           QString(),
           p.municipality,
           QString(),
           QString(),
           QStringLiteral("0"),
           start,
           SpedDateFromText(p.end),
           QStringLiteral("003"),
           p.purpose.left(2),
           QStringLiteral("2")});
    progress.showStep(QStringLiteral("2"));

    progress.showGuide(QStringLiteral("REGISTRO TIPO 0001 (abertura do bloco)"));
    write(w, {QStringLiteral("0001"), QStringLiteral("0")});
    progress.showStep(QStringLiteral("3"));

    progress.showGuide(QStringLiteral("REGISTRO TIPO 0050 (dados do contabilista)"));
    // All 18 positions start empty, and the index is the field's position in the record. Without a
    // row for the company, 0050 is still written with only its type filled in. Positions 9, 13 and
    // 14 have no source column and stay empty.
    QStringList accountant(18);
    accountant[0] = QStringLiteral("0050");
    Query q = c.query(QStringLiteral("SELECT E_NOC, E_CONT_CNPJ, E_CIC, E_CRC, E_CONT_DAT1, E_CONT_DAT2, E_CONT_LOG, "
                                     "E_CONT_NUM, E_CONT_BAI, E_CONT_CEP, E_CONT_EST, E_CONT_DDD1, E_CONT_TEL1, "
                                     "E_CONT_DDD2, E_CONT_TEL2, E_CONT_EMAIL FROM CTBEMPR2 WHERE E_CO=?"),
                      {p.company});
    if (q.next()) {
        accountant[1] = q.text(QStringLiteral("E_NOC")).trimmed();
        accountant[2] = CnpjDigits(q.text(QStringLiteral("E_CONT_CNPJ"))).trimmed();
        accountant[3] = CpfDigits(q.text(QStringLiteral("E_CIC")));
        accountant[4] = q.text(QStringLiteral("E_CRC")).trimmed();
        accountant[5] = SpedDate(q.date(QStringLiteral("E_CONT_DAT1")));
        accountant[6] = SpedDate(q.date(QStringLiteral("E_CONT_DAT2")));
        accountant[7] = q.text(QStringLiteral("E_CONT_LOG")).trimmed();
        accountant[8] = q.text(QStringLiteral("E_CONT_NUM")).trimmed();
        accountant[10] = q.text(QStringLiteral("E_CONT_BAI")).trimmed();
        accountant[11] = q.text(QStringLiteral("E_CONT_CEP")).trimmed();
        accountant[12] = q.text(QStringLiteral("E_CONT_EST")).trimmed();
        // Area code and number are joined by a space and trimmed as a whole, so a missing part
        // leaves no stray space and two missing parts give an empty field.
        accountant[15] =
            (q.text(QStringLiteral("E_CONT_DDD1")) + QLatin1Char(' ') + q.text(QStringLiteral("E_CONT_TEL1")))
                .trimmed();
        accountant[16] =
            (q.text(QStringLiteral("E_CONT_DDD2")) + QLatin1Char(' ') + q.text(QStringLiteral("E_CONT_TEL2")))
                .trimmed();
        accountant[17] = q.text(QStringLiteral("E_CONT_EMAIL")).trimmed();
    }
    write(w, accountant);
    progress.showStep(QStringLiteral("4"));

    progress.showGuide(QStringLiteral("REGISTRO TIPO 0100 (dados do técnico/empresa responsavel pela geracao)"));
    write(w,
          {QStringLiteral("0100"),
           p.producer.legalName,
           QString(),
           start,
           QString(),
           p.producer.cnpj,
           QString(),
           p.producer.phone,
           QString(),
           p.producer.email});
    progress.showStep(QStringLiteral("5"));

    progress.showGuide(QStringLiteral("REGISTRO TIPO 0990 (Encerramento do bloco 0)"));
    // The 5 counts 0000, 0001, 0050, 0100 and this record itself.
    write(w, {QStringLiteral("0990"), QStringLiteral("5")});
    progress.showStep(QStringLiteral("6"));
}

// Writes the chart of accounts, the monthly balances and the journal entries, then closes with a
// count of them. Each section counts its rows for the progress display before reading them with
// the same condition.
void WriteManadBlockI(Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    const int year = yearOf(p);
    const int first = monthOf(p.start);
    const int last = monthOf(p.end);

    progress.showGuide(QStringLiteral("REGISTRO TIPO I001 (abertura do bloco I)"));
    write(w, {QStringLiteral("I001"), QStringLiteral("0")});
    progress.showGuide(QStringLiteral("REGISTRO TIPO I005 (Identificação da escrituração contabil)"));
    write(w, {QStringLiteral("I005"), QStringLiteral("G"), QString()});

    progress.showGuide(QStringLiteral("REGISTRO TIPO I050 (Plano de Contas)"));
    {
        const QVariantList values {p.plan};
        progress.start(countOf(c, QStringLiteral("CTBCONTA WHERE C_PC=?"), values));
        // The chart is dated 1 January of the start date's year, whatever month the period begins
        // in: a start of 01/03/2011 gives "01012011".
        const QString chartYear = QStringLiteral("0101") + p.start.mid(6, 4);
        Query q = c.query(
            QStringLiteral("SELECT C_CL, C_DE, C_NA, C_LA FROM CTBCONTA WHERE C_PC=? ORDER BY C_PC, C_CL"), values);
        while (q.next()) {
            const QString cl = q.text(0);
            // Accounts with C_LA "0" are written as A and the rest as S; the balances below select
            // the same C_LA='0' accounts, so only A accounts get I150 records. FindParentAccount
            // is called on the same connection while this query is still being read, and the last
            // character of its result is dropped.
            write(w,
                  {QStringLiteral("I050"),
                   chartYear,
                   ManadNatureCode(q.text(2)),
                   q.text(3) == QLatin1String("0") ? QStringLiteral("A") : QStringLiteral("S"),
                   QString::number(ManadAccountLevel(cl, p.chartFormat)),
                   cl,
                   FindParentAccount(c, p.plan, cl, p.chartFormat).chopped(1),
                   q.text(1)});
            progress.next();
        }
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO I150 (Saldos Mensais)"));
    {
        // The column order fixes the indexes used below: 0 is the classifier, 1 the opening
        // balance, 2-13 the debits of months 1-12 and 14-25 the credits. Inserting a column means
        // changing those offsets.
        QString columns = QStringLiteral("C_CL, S_SANT");
        for (const char* side : {"DEB", "CRE"}) {
            for (int m = 1; m <= 12; ++m)
                columns += QStringLiteral(", S_%1%2").arg(QLatin1String(side), twoDigits(m));
        }
        const QVariantList values {p.plan, p.company, p.branch, year};
        const QString from = QStringLiteral("CTBCONTA, CTBSALD2 WHERE C_PC=? AND S_EMP=? AND S_FIL=? AND S_ANO=? "
                                            "AND S_CON=C_CO AND C_LA='0'");
        progress.start(countOf(c, from, values));
        Query q = c.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from +
                              QStringLiteral(" ORDER BY C_PC, C_CO"),
                          values);
        while (q.next()) {
            Currency opening = q.money(1);
            // Starts at January even when the period begins later, because S_SANT is the balance
            // before the first month and each month opens with the previous closing. With an
            // opening of 100 and January debits of 50 and credits of 20, February opens at 130.
            // Months before the first are carried forward but not written.
            for (int m = 1; m <= 12 && m <= last; ++m) {
                // For March, m is 3, so debits come from index 4 and credits from index 16.
                const Currency debits = q.money(1 + m);
                const Currency credits = q.money(13 + m);
                const Currency closing = opening + debits - credits;
                if (m >= first) {
                    write(w,
                          {QStringLiteral("I150"),
                           q.text(0),
                           twoDigits(m) + QString::number(year),
                           ManadAmount(opening),
                           SpedIndicator(opening),
                           ManadAmount(debits),
                           ManadAmount(credits),
                           ManadAmount(closing),
                           SpedIndicator(closing)});
                }
                // Must run for unwritten months as well, or the first written month would open
                // with the wrong balance.
                opening = closing;
            }
            progress.next();
        }
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO I200 (Lançamento Contábil)"));
    {
        // The values follow the order of the placeholders in the condition below, with the plan
        // last.
        const QVariantList values {p.company, p.branch, year, first, last, p.plan};
        const QString from = QStringLiteral("CTBLANC2, CTBCONTA WHERE L_EMP=? AND L_FIL=? AND L_ANO=? AND L_MES>=? "
                                            "AND L_MES<=? AND C_PC=? AND C_CO=L_CON");
        progress.start(countOf(c, from, values));
        // The line number makes the order of a document's lines the same on every server.
        Query q = c.query(QStringLiteral("SELECT L_DAT, C_CL, L_CON, L_PAR, L_VAL, L_D_C, L_LOT, L_DOC, L_HIS, L_HIS2, "
                                         "L_HIS3 FROM ") +
                              from + QStringLiteral(" ORDER BY L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_SEQ"),
                          values);
        // Remembers the classifier of each counterpart account already looked up, so that an
        // account repeated across many entries costs one query. An empty result is remembered too.
        QHash<QString, QString> counterparts;
        while (q.next()) {
            const QString account = q.text(2);
            const QString counterpart = q.text(3);
            QString counterpartClassifier;
            // The counterpart field stays empty when the entry names no counterpart or names its
            // own account.
            if (counterpart != account && !counterpart.trimmed().isEmpty()) {
                auto it = counterparts.find(counterpart);
                if (it == counterparts.end())
                    it = counterparts.insert(counterpart, ClassifierOfAccount(c, p.plan, counterpart));
                counterpartClassifier = *it;
            }
            write(w,
                  {QStringLiteral("I200"),
                   SpedDate(q.date(0)),
                   q.text(1),
                   QString(),
                   counterpartClassifier,
                   ManadAmount(q.money(4)),
                   q.text(5) == QLatin1String("1") ? QStringLiteral("D") : QStringLiteral("C"),
                   q.text(6),
                   q.text(7),
                   QStringLiteral("N"),
                   journal::JoinedHistory(q.text(8), q.text(9), q.text(10))});
            progress.next();
        }
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO I990 (Encerramento do Bloco I)"));
    // The added 3 stands for I001, I005 and I990 itself, each written once. With 10 I050, 24 I150
    // and 50 I200 records the total is 87.
    write(w, {QStringLiteral("I990"), QString::number(countOfTypes(w, {"I050", "I150", "I200"}) + 3)});
}

namespace {

// The pay date of a payroll month: the fifth of the next month.
QString payDate(const QString& year, const QString& month)
{
    // Month arithmetic carries over the year end: month 12 of 2011 gives 5 January 2012. Month
    // "13" would not form a valid date, so the thirteenth-salary pass sets its own date.
    const QDate first(year.toInt(), month.trimmed().toInt(), 1);
    return SpedDate(first.addMonths(1).addDays(4));
}

// The employees' selection of block K over the monthly or the thirteenth-salary payroll; the
// categories are the code's own list.
struct PayrollSelection
{
    // Holds the tables together with the WHERE condition. Each placeholder added here needs its
    // value appended to the list in the same order.
    QString from;
    QVariantList values;
};

// The rows of the company's payroll in the period (the thirteenth salary: month "13" of the year).
PayrollSelection payrollRows(const ManadParams& p, bool thirteenth, const QString& tables)
{
    // Months are bound as two-digit text, so a range such as "02" to "11" compares in calendar
    // order.
    PayrollSelection s;
    s.from = tables + QStringLiteral(" WHERE F_EMP=? AND F_ANO=?");
    s.values = {p.company, QString::number(yearOf(p))};
    if (thirteenth) {
        s.from += QStringLiteral(" AND F_MES=?");
        s.values.append(QStringLiteral("13"));
    } else {
        s.from += QStringLiteral(" AND F_MES>=? AND F_MES<=?");
        s.values.append(twoDigits(monthOf(p.start)));
        s.values.append(twoDigits(monthOf(p.end)));
    }
    return s;
}

QString payrollTable(bool thirteenth)
{
    return thirteenth ? QStringLiteral("FOLDECIM") : QStringLiteral("FOLMOVIM");
}

// Narrows the payroll rows to employees of the four listed categories. The joins are inner ones,
// so a payroll row without a matching employee, or without a matching function when withFunction
// is set, is left out.
PayrollSelection employees(const ManadParams& p, bool thirteenth, bool withFunction)
{
    PayrollSelection s =
        payrollRows(p,
                    thirteenth,
                    payrollTable(thirteenth) +
                        (withFunction ? QStringLiteral(", FOLFUNCI, FOLFUNCA") : QStringLiteral(", FOLFUNCI")));
    s.from += QStringLiteral(" AND FP_EMP=F_EMP AND FP_COD=F_COD AND (FP_CAT=? OR FP_CAT=? OR FP_CAT=? OR FP_CAT=?)");
    s.values += {QStringLiteral("101"), QStringLiteral("701"), QStringLiteral("105"), QStringLiteral("103")};
    if (withFunction)
        s.from += QStringLiteral(" AND F_CO=FP_FUN");
    return s;
}

// Reads F_COD and F_TPR by name, so the column list of each pass that uses it must contain both.
bool skipped(const Query& q)
{
    return q.text(QStringLiteral("F_COD")) == QLatin1String("AAAAAA") || q.money(QStringLiteral("F_TPR")).isZero();
}

// Each employee row of a pass that is not skipped; the monthly passes move the row progress.
template <typename Each>
void forEachEmployeeRow(Connection& c,
                        const ManadParams& p,
                        const StatutoryProgress& progress,
                        bool thirteenth,
                        bool withFunction,
                        const QString& columns,
                        const QString& order,
                        Each each)
{
    // One selection serves both the count and the query. Thirteenth-salary passes neither start
    // nor move the progress.
    const PayrollSelection s = employees(p, thirteenth, withFunction);
    if (!thirteenth)
        progress.start(countOf(c, s.from, s.values));
    Query q = c.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + s.from +
                          QStringLiteral(" ORDER BY ") + order,
                      s.values);
    while (q.next()) {
        // Moves before the skip test because the total also counts the skipped rows; otherwise the
        // display would stop short of its end.
        if (!thirteenth)
            progress.next();
        if (!skipped(q))
            each(q);
    }
}

// Writes one K050 per payroll row, so an employee paid in three months of the period appears three
// times. A monthly row for March 2011 is dated "01032011". The thirteenth-salary row is dated 31
// December and leaves the FP_DDE date empty.
void writeEmployees(
    Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress, bool thirteenth)
{
    forEachEmployeeRow(
        c,
        p,
        progress,
        thirteenth,
        false,
        QStringLiteral("F_COD, F_ANO, F_MES, F_TPR, FP_CIC, FP_PIS, FP_CAT, FP_NOM, FP_D13, FP_D11, FP_DDE"),
        QStringLiteral("F_EMP, F_COD, F_ANO, F_MES"),
        [&](const Query& q) {
            const QString year = q.text(QStringLiteral("F_ANO"));
            write(w,
                  {QStringLiteral("K050"),
                   p.cnpjDigits,
                   thirteenth ? QStringLiteral("3112") + year
                              : QStringLiteral("01") + q.text(QStringLiteral("F_MES")) + year,
                   q.text(QStringLiteral("F_COD")),
                   q.text(QStringLiteral("FP_CIC")),
                   q.text(QStringLiteral("FP_PIS")),
                   MapPayrollCategory(q.text(QStringLiteral("FP_CAT"))),
                   q.text(QStringLiteral("FP_NOM")),
                   SpedDate(q.date(QStringLiteral("FP_D13"))),
                   SpedDate(q.date(QStringLiteral("FP_D11"))),
                   thirteenth ? QString() : SpedDate(q.date(QStringLiteral("FP_DDE"))),
                   QStringLiteral("1"),
                   QString(),
                   QString(),
                   QString()});
        });
}

// Everything but the payment date and the company number is constant, so records of different
// months differ only in the date.
QStringList k200(const ManadParams& p, const QString& date)
{
    return {QStringLiteral("K200"),
            date,
            p.cnpjDigits,
            QStringLiteral("0001"),
            QStringLiteral("001"),
            QString(),
            QStringLiteral("1000000"),
            QString()};
}

// Writes the K200 header when the first usable row of a month arrives, then one K250 for each row.
// Skipped rows never reach the callback, so a month with nothing but skipped rows gets no header.
void writePayrollMaster(
    Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress, bool thirteenth)
{
    QString previousMonth;
    bool headed = false;
    // By month first, so that each pay month has one K200 followed by its K250 lines.
    forEachEmployeeRow(c,
                       p,
                       progress,
                       thirteenth,
                       true,
                       QStringLiteral("F_COD, F_ANO, F_MES, F_CCU, F_TPR, F_BIR, F_BIN, F_BIA, FP_CBO, FP_OCO, F_DE"),
                       QStringLiteral("F_ANO, F_MES, F_COD"),
                       [&](const Query& q) {
                           const QString year = q.text(QStringLiteral("F_ANO"));
                           const QString month = q.text(QStringLiteral("F_MES")).trimmed();
                           // For the thirteenth salary "2012" is day and month, 20 December,
                           // followed by the year: 2011 gives "20122011".
                           const QString date = thirteenth ? QStringLiteral("2012") + year : payDate(year, month);
                           // The thirteenth salary takes a single header. Monthly rows take one
                           // whenever the month changes, which relies on the ordering by F_MES
                           // before F_COD; ordered by employee, the headers would repeat.
                           if (thirteenth ? !headed : (!headed || month != previousMonth))
                               write(w, k200(p, date));
                           headed = true;
                           previousMonth = month;
                           // Thirteenth-salary rows are stored as month 13 but written as month
                           // 12, so the "2" or "1" in the third field is what tells them from the
                           // December payroll. The last amount is the sum of F_BIN and F_BIA.
                           write(w,
                                 {QStringLiteral("K250"),
                                  p.cnpjDigits,
                                  thirteenth ? QStringLiteral("2") : QStringLiteral("1"),
                                  q.text(QStringLiteral("F_CCU")),
                                  q.text(QStringLiteral("F_COD")),
                                  (thirteenth ? QStringLiteral("12") : q.text(QStringLiteral("F_MES"))) + year,
                                  date,
                                  q.text(QStringLiteral("FP_CBO")),
                                  q.text(QStringLiteral("FP_OCO")),
                                  q.text(QStringLiteral("F_DE")),
                                  QStringLiteral("0"),
                                  QStringLiteral("0"),
                                  ManadAmount(q.money(QStringLiteral("F_BIR"))),
                                  ManadAmount(q.money(QStringLiteral("F_BIN")) + q.money(QStringLiteral("F_BIA")))});
                       });
}

// Turns the repeated slots of each payroll row into one K300 per non-zero slot. It reads the
// payroll table alone, so the category filter and the F_TPR test of the employee passes do not
// apply here; only the "AAAAAA" rows are left out.
void writePayrollItems(
    Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress, bool thirteenth)
{
    const PayrollSelection s = payrollRows(p, thirteenth, payrollTable(thirteenth));
    if (!thirteenth)
        progress.start(countOf(c, s.from, s.values));
    // The slots are found by the names of their code columns; the thirteenth-salary scan stops at
    // position 60, which with the shared layout covers its first 15 slots.
    const int lastPosition = thirteenth ? 60 : 136;
    Query q = c.query(
        QStringLiteral("SELECT * FROM ") + s.from + QStringLiteral(" ORDER BY F_EMP, F_COD, F_ANO, F_MES"), s.values);
    const int columns = q.fieldCount();
    QList<int> slotPositions;
    // A slot's code is at pos and its amount at pos + 2, so the second limit keeps the amount
    // inside the row: with 100 columns the last position tried is 97. SELECT * makes this depend
    // on the column order of the table. The positions are the same for all rows and are therefore
    // found once.
    for (int pos = 1; pos <= lastPosition && pos + 2 < columns; ++pos) {
        if (q.fieldName(pos).startsWith(QLatin1String("F_CV"), Qt::CaseInsensitive))
            slotPositions.append(pos);
    }
    while (q.next()) {
        if (!thirteenth)
            progress.next();
        if (q.text(QStringLiteral("F_COD")) == QLatin1String("AAAAAA"))
            continue;
        const QString rowYear = q.text(QStringLiteral("F_ANO"));
        const QString month = thirteenth ? QStringLiteral("12") : q.text(QStringLiteral("F_MES"));
        for (int pos : slotPositions) {
            const Currency amount = q.money(pos + 2);
            // A slot with a zero amount produces no record, and leaving early also saves the
            // search through the event list.
            if (amount.isZero())
                continue;
            const QString code = q.text(pos);
            // The indicators depend on p.events holding lines in the layout of LoadManadEvents.
            // With an empty list every item would get the defaults.
            const K300Indicators ind = ManadK300Indicators(p.events, code, thirteenth);
            write(w,
                  {QStringLiteral("K300"),
                   p.cnpjDigits,
                   thirteenth ? QStringLiteral("2") : QStringLiteral("1"),
                   q.text(QStringLiteral("F_CCU")),
                   q.text(QStringLiteral("F_COD")),
                   month + rowYear,
                   code,
                   ManadAmount(amount),
                   code > QLatin1String("500") ? QStringLiteral("D") : QStringLiteral("P"),
                   ind.incomeTax,
                   ind.socialSecurity});
        }
    }
}

} // namespace

// Writes the payroll block, with each monthly pass followed by its thirteenth-salary pass when the
// period ends in December. Cost centres and events are written in full, whether or not the payroll
// of the period uses them.
void WriteManadBlockK(Connection& c, const ManadParams& p, StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    const bool december = monthOf(p.end) == 12;
    const QString start = startField(p);

    progress.showGuide(QStringLiteral("REGISTRO TIPO K001 (abertura do bloco K)"));
    write(w, {QStringLiteral("K001"), QStringLiteral("0")});

    progress.showGuide(QStringLiteral("REGISTRO TIPO K050 (Cadastro de Funcionários)"));
    writeEmployees(c, p, w, progress, false);
    if (december)
        writeEmployees(c, p, w, progress, true);

    progress.showGuide(QStringLiteral("REGISTRO TIPO K100 (Lotação)"));
    {
        Query q = c.query(QStringLiteral("SELECT C_CO, C_DE FROM FOLCCUST ORDER BY C_CO"));
        while (q.next())
            write(w, {QStringLiteral("K100"), start, q.text(0), p.cnpjDigits, q.text(1), QString()});
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO K150 (Rubricas)"));
    {
        Query q = c.query(QStringLiteral("SELECT E_COD, E_DES FROM FOLEVENT ORDER BY E_COD"));
        while (q.next())
            write(w, {QStringLiteral("K150"), p.cnpjDigits, start, q.text(0), q.text(1)});
    }

    progress.showGuide(QStringLiteral("REGISTRO TIPO K250 (Mestre de Folha de Pagamento)"));
    // K200 records are produced inside this pass, between the K250 lines, so they have no section
    // of their own.
    writePayrollMaster(c, p, w, progress, false);
    if (december)
        writePayrollMaster(c, p, w, progress, true);

    progress.showGuide(QStringLiteral("REGISTRO TIPO K300 (Itens de Folha de Pagamento)"));
    writePayrollItems(c, p, w, progress, false);
    if (december)
        writePayrollItems(c, p, w, progress, true);

    progress.showGuide(QStringLiteral("REGISTRO TIPO K990 (Encerramento do Bloco K)"));
    // The added 2 stands for K001 and K990 itself. Thirteenth-salary records are already in the
    // counts because those passes ran before this point.
    write(w,
          {QStringLiteral("K990"),
           QString::number(countOfTypes(w, {"K050", "K100", "K150", "K200", "K250", "K300"}) + 2)});
}

// Lists how many lines of each type the file has, then closes the block and the file. It must run
// after all other blocks, since it reads the writer's counts and total.
void WriteManadBlock9(StatutoryFileWriter& w, const StatutoryProgress& progress)
{
    progress.showGuide(QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"));
    write(w, {QStringLiteral("9001"), QStringLiteral("0")});
    progress.showGuide(QStringLiteral("REGISTRO TIPO 9900 (Registro dos Blocos)"));
    QStringList present;
    for (const QString& type : ManadRecordTypes()) {
        if (w.count(type) > 0)
            present.append(type);
    }
    // Fixed before any 9900 line is written, because the record about 9900 must state the final
    // number while the lines are still being added. The 4 covers the entries for 9001, 9900, 9990
    // and 9999. With all 19 listed types present there are 23 lines.
    const int lines9900 = int(present.size()) + 4;
    for (const QString& type : present)
        write(w, {QStringLiteral("9900"), type, QString::number(w.count(type))});
    write(w, {QStringLiteral("9900"), QStringLiteral("9001"), QStringLiteral("1")});
    write(w, {QStringLiteral("9900"), QStringLiteral("9900"), QString::number(lines9900)});
    write(w, {QStringLiteral("9900"), QStringLiteral("9990"), QStringLiteral("1")});
    write(w, {QStringLiteral("9900"), QStringLiteral("9999"), QStringLiteral("1")});
    progress.showGuide(QStringLiteral("REGISTRO TIPO 9990 (Encerramento do Bloco 9)"));
    // Adds 9001, 9990 and 9999 to the 9900 lines: 23 of them give 26.
    write(w, {QStringLiteral("9990"), QString::number(lines9900 + 3)});
    progress.showGuide(QStringLiteral("REGISTRO TIPO 9999 (Encerramento do Arquivo Digital)"));
    // The added 1 is this last line, not yet in lineCount. A file with only blocks 0 and 9 has 5 +
    // 12 = 17 lines, and 16 are written at this point.
    write(w, {QStringLiteral("9999"), QString::number(w.lineCount() + 1)});
}

QStringList RunManadGeneration(Connection& c,
                               const ManadParams& params,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress,
                               StatutoryFileWriter::DeviceWrapper wrapper)
{
    // The books and the payroll of one state of the database, whatever the other desks post.
    ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
    // All later reads go through this connection, so the row counts, the queries and the lookups
    // see the same data. The reference belongs to the snapshot, which therefore has to live until
    // the last block is written.
    Connection& reads = snapshot.connection();
    // A copy, because the plan is replaced below while the caller's parameters stay as they were.
    // This must happen before block I, whose queries all depend on the plan.
    ManadParams p = params;
    // The books of the year are kept on the year's own plan, whatever another form left current.
    p.plan = ManadPlanOfYear(reads, p.company, yearOf(p), p.plan);
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    writer.open();
    WriteManadBlock0(reads, p, writer, progress);
    if (p.blockI)
        WriteManadBlockI(reads, p, writer, progress);
    progress.showStep(QStringLiteral("7"));
    if (p.blockK)
        WriteManadBlockK(reads, p, writer, progress);
    progress.showStep(QStringLiteral("8"));
    WriteManadBlock9(writer, progress);
    // Comes after the last record and before problems() is read, so that the returned list can
    // include what closing the file brings up.
    writer.finish();
    return writer.problems();
}

} // namespace statutory
