/*
 * Turns one fiscal year of a company's ledger into a finished file, reading accounts and balances
 * from the database and writing them as field lists in a fixed order. RunFcontGeneration drives
 * it: it fixes the snapshot and the plan, then calls the block writers one after another on a
 * single StatutoryFileWriter. The Load functions query and return plain structs, the FcontRecord
 * functions turn a struct into fields without touching the database, and the WriteFcontBlock
 * functions join the two. Block 9 has to come last, since it reports on the lines already written.
 */
#include "statutory/FcontFile.h"

#include "platform/ReadSnapshot.h"

#include "journal/AccountHierarchy.h"
#include "statutory/EcdSettings.h"
#include "statutory/SpedAccounts.h"
#include "statutory/SpedBlocks.h"

namespace statutory {

namespace {

// The C_LA value that marks an analytic account. The chart compares it with the trimmed column,
// while the balance query binds it as a parameter.
const QString Analytic = QStringLiteral("0");

// Dates go out as ddmmyyyy with no separators, so 2010 gives "01012010". The records that use it
// cover the whole calendar year, even when the form's start date falls later.
QString firstDay(int year)
{
    return QStringLiteral("0101") + QString::number(year);
}

QString lastDay(int year)
{
    return QStringLiteral("3112") + QString::number(year);
}

// "?, ?, ?" for n values.
QString marks(qsizetype n)
{
    // With n = 0 the result is empty and the SQL around it would read "IN ()", so callers must
    // pass at least one value.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QStringLiteral(", "));
}

// The captions are narrow literals with accented letters, so they must be decoded as UTF-8.
void show(const StatutoryProgress& progress, const char* caption)
{
    progress.showGuide(QString::fromUtf8(caption));
}

} // namespace

// Relies on the fixed "dd/mm/yyyy" layout: "31/12/2010" gives 2010. Text that is too short or not
// numeric gives 0, and the year filters of the queries then receive 0.
int FcontYear(const FcontParams& p)
{
    return p.end.mid(6, 4).toInt();
}

QString FcontNatureCode(const QString& nature)
{
    const QString n = nature.trimmed();
    if (n == QLatin1String("0"))
        return QStringLiteral("01");
    if (n == QLatin1String("1"))
        return QStringLiteral("02");
    if (n == QLatin1String("2") || n == QLatin1String("3") || n == QLatin1String("4"))
        return QStringLiteral("04");
    return {};
}

// The join with CTBSALD2 restricts the plan to accounts that have a balance row for the year; an
// account without one never reaches I050. There is no filter on C_LA, so synthetic accounts come
// back too.
QList<FcontAccount>
LoadFcontChart(Connection& c, const QString& company, const QString& branch, int year, const QString& plan)
{
    QList<FcontAccount> accounts;
    Query q = c.query(QStringLiteral("SELECT C_CO, C_CL, C_DE, C_NA, C_LA, C_SPED_CONTA FROM CTBCONTA, CTBSALD2 "
                                     "WHERE C_PC=? AND S_EMP=? AND S_FIL=? AND S_ANO=? AND S_CON=C_CO "
                                     "ORDER BY C_PC, C_CO"),
                      {plan, company, branch, year});
    while (q.next()) {
        FcontAccount a;
        a.access = q.text(0);
        a.classifier = q.text(1);
        a.description = q.text(2);
        a.nature = q.text(3).trimmed();
        a.analytic = q.text(4).trimmed() == Analytic;
        a.spedAccount = q.text(5).trimmed();
        accounts.append(a);
    }
    return accounts;
}

// The twenty-four month columns are added to the SELECT by name and read back through the same
// journal::monthColumn calls, so the two loops cannot drift apart. Only analytic accounts are
// read; adding synthetic ones would count the same amounts again at each level.
QList<FcontBalance> LoadFcontBalances(Connection& c,
                                      const QString& company,
                                      const QString& branch,
                                      int year,
                                      const QString& plan,
                                      const QStringList& natures)
{
    QString columns = QStringLiteral("C_CO, C_CL, C_SPED_CONTA, S_SANT");
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(", ") + journal::monthColumn(journal::Side::Debit, m);
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(", ") + journal::monthColumn(journal::Side::Credit, m);
    // Values bind by position: plan, company, branch, year and the analytic mark, then one per
    // nature. A change in the order of the WHERE conditions needs the same change here.
    QVariantList values {plan, company, branch, year, Analytic};
    for (const QString& n : natures)
        values.append(n);
    Query q = c.query(QStringLiteral("SELECT ") + columns +
                          QStringLiteral(" FROM CTBSALD2, CTBCONTA WHERE C_PC=? AND S_EMP=? AND S_FIL=? AND "
                                         "S_ANO=? AND S_CON=C_CO AND C_LA=? AND C_NA IN (") +
                          marks(natures.size()) + QStringLiteral(") ORDER BY C_PC, C_CO"),
                      values);
    QList<FcontBalance> balances;
    while (q.next()) {
        FcontBalance b;
        b.access = q.text(QStringLiteral("C_CO"));
        b.classifier = q.text(QStringLiteral("C_CL"));
        b.spedAccount = q.text(QStringLiteral("C_SPED_CONTA")).trimmed();
        b.opening = q.money(QStringLiteral("S_SANT"));
        for (int m = 1; m <= 12; ++m) {
            b.debits += q.money(journal::monthColumn(journal::Side::Debit, m));
            b.credits += q.money(journal::monthColumn(journal::Side::Credit, m));
        }
        balances.append(b);
    }
    return balances;
}

QHash<QString, FcontClosingSums> LoadFcontClosingLines(
    Connection& c, const QString& company, const QString& branch, int year, const QStringList& documents)
{
    QHash<QString, FcontClosingSums> sums;
    // No closing documents means nothing to take back out. Returning early also avoids an empty IN
    // list.
    if (documents.isEmpty())
        return sums;
    // The document numbers travel as text: "010" is a CHAR value, not the number 10.
    QVariantList values {company, branch, year, 12};
    for (const QString& d : documents)
        values.append(d);
    Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL FROM CTBLANC2 WHERE L_EMP=? AND L_FIL=? AND "
                                     "L_ANO=? AND L_MES=? AND L_DOC IN (") +
                          marks(documents.size()) + QLatin1Char(')'),
                      values);
    while (q.next()) {
        const QString side = q.text(1).trimmed();
        // L_D_C "1" is a debit and "2" a credit; a line with another value is left out of both
        // sums. The hash creates an account's entry at its first matching line.
        if (side == QLatin1String("1"))
            sums[q.text(0)].debits += q.money(2);
        else if (side == QLatin1String("2"))
            sums[q.text(0)].credits += q.money(2);
    }
    return sums;
}

// Both signatories are prepared with their fixed qualification and code before the query, so the
// list has two entries even when the company has no row. The registration from E_CRC belongs to
// the accountant; the director's stays empty.
QList<FcontSignatory> LoadFcontSignatories(Connection& c, const QString& company)
{
    FcontSignatory accountant {{}, {}, QStringLiteral("Contador"), QStringLiteral("900"), {}};
    FcontSignatory director {{}, {}, QStringLiteral("Diretor"), QStringLiteral("203"), {}};
    Query q = c.query(QStringLiteral("SELECT E_NOC, E_CIC, E_CRC, E_RNO, E_RCI FROM CTBEMPR2 WHERE E_CO=?"), {company});
    if (q.next()) {
        accountant.name = q.text(QStringLiteral("E_NOC")).trimmed();
        accountant.cpf = CpfDigits(q.text(QStringLiteral("E_CIC"))).trimmed();
        accountant.registration = q.text(QStringLiteral("E_CRC")).trimmed();
        director.name = q.text(QStringLiteral("E_RNO")).trimmed();
        director.cpf = CpfDigits(q.text(QStringLiteral("E_RCI"))).trimmed();
    }
    return {accountant, director};
}

// The position of each field is its meaning to the reader of the file, so the empty strings are
// placeholders and must stay. Form and session texts are trimmed here, apart from the state, which
// is written as stored.
QStringList FcontRecord0000(const FcontParams& p)
{
    return {QStringLiteral("0000"),
            QStringLiteral("LALU"),
            SpedDateFromText(p.start),
            SpedDateFromText(p.end),
            p.companyName.trimmed(),
            p.identity.cnpjDigits.trimmed(),
            p.identity.storedUf,
            p.identity.storedStateRegistration.trimmed(),
            p.municipality.trimmed(),
            QString(),
            QString(),
            p.startIndicator.left(1)};
}

// The level and parent come from the caller, since they depend on the chart format and, for the
// parent, on the database. The date is the first day of the file's year, not the date the account
// was created.
QStringList FcontRecordI050(const FcontAccount& a, int year, int level, const QString& parent)
{
    return {QStringLiteral("I050"),
            firstDay(year),
            FcontNatureCode(a.nature),
            a.analytic ? QStringLiteral("A") : QStringLiteral("S"),
            QString::number(level),
            a.classifier,
            parent,
            a.description};
}

// The referential account is cut to 19 characters. An empty one still produces the line, with its
// last field blank.
QStringList FcontRecordI051(const FcontAccount& a)
{
    return {QStringLiteral("I051"), QStringLiteral("10"), QString(), a.spedAccount.left(19)};
}

QStringList FcontRecordI150(int year)
{
    return {QStringLiteral("I150"), firstDay(year), lastDay(year)};
}

// Each balance is passed to both the amount and the indicator function, so the pair describes one
// value. An opening of 100 with debits of 50 and credits of 180 closes at 100 + 50 - 180 = -30,
// and both closing fields are derived from that -30.
QStringList FcontRecordI155(const FcontBalance& b)
{
    return {QStringLiteral("I155"),
            b.classifier,
            QString(),
            FormatSpedAmount(b.opening),
            SpedIndicator(b.opening),
            FormatSpedAmount(b.debits),
            FormatSpedAmount(b.credits),
            FormatSpedAmount(b.closing()),
            SpedIndicator(b.closing())};
}

QStringList FcontRecordI350(int year)
{
    return {QStringLiteral("I350"), lastDay(year)};
}

QStringList FcontRecordI355(const FcontBalance& b)
{
    return {QStringLiteral("I355"), b.classifier, QString(), FormatSpedAmount(b.closing()), SpedIndicator(b.closing())};
}

QStringList FcontRecordJ930(const FcontSignatory& s)
{
    return {QStringLiteral("J930"), s.name, s.cpf, s.qualification, s.code, s.registration};
}

// The receipt of the previous file goes out only when the declaration type starts with "1". For
// other types the field stays blank even if the form still holds a receipt.
QStringList FcontRecordM020(const FcontParams& p)
{
    const bool rectifying = p.declarationType.left(1) == QLatin1String("1");
    return {QStringLiteral("M020"),
            QStringLiteral("10"),
            p.declarationType.left(1),
            rectifying ? p.previousReceipt : QString(),
            QString(),
            QString(),
            QString(),
            p.assessmentForm.left(1),
            p.taxationForm.left(1),
            QString(),
            QString()};
}

// The opening balance fills both amount and indicator pairs, so the two always agree.
QStringList FcontRecordM025(const FcontBalance& b)
{
    return {QStringLiteral("M025"),
            b.classifier,
            QString(),
            b.spedAccount,
            FormatSpedAmount(b.opening),
            SpedIndicator(b.opening),
            FormatSpedAmount(b.opening),
            SpedIndicator(b.opening)};
}

// The profit or loss indicator is the one chosen on the form; it is not derived from the sign of
// the result.
QStringList FcontRecordM030(const FcontParams& p)
{
    return {QStringLiteral("M030"), QStringLiteral("A00"), FormatSpedAmount(p.result), p.resultIndicator.left(1)};
}

// Needs no connection, because the whole line comes from the parameters.
void WriteFcontBlock0(const FcontParams& p, StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    show(progress, "REGISTRO TIPO 0000 (abertura do arquivo digital)");
    writer.appendRecord(FcontRecord0000(p));
}

// Writes three passes in file order: the chart, the balance-sheet accounts and the result
// accounts. p.plan must already be the plan of the file's year, as each query here filters on it.
void WriteFcontBlockI(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      QStringList& errors,
                      const StatutoryProgress& progress)
{
    const int year = FcontYear(p);
    show(progress, "REGISTRO TIPO I001 (abertura do bloco I)");
    // I150 and I350 are always written: the block holds data.
    SpedBlock block(writer, QStringLiteral("I"), true);

    show(progress, "REGISTRO TIPO I050 (Plano de Contas)");
    const QList<FcontAccount> chart = LoadFcontChart(c, p.company, p.branch, year, p.plan);
    progress.start(int(chart.size()));
    for (const FcontAccount& a : chart) {
        // Accounts of nature "5" are left out, but the progress still advances for them because
        // its total is the size of the whole chart.
        if (a.nature != QLatin1String("5")) {
            const QString parent = FindParentAccount(c, p.plan, a.classifier, p.chartFormat).chopped(1);
            writer.appendRecord(FcontRecordI050(a, year, ManadAccountLevel(a.classifier, p.chartFormat), parent));
            if (a.analytic) {
                // A missing referential account only adds a line to the error list; generation
                // goes on and I051 is still written.
                if (a.spedAccount.isEmpty())
                    errors.append(QStringLiteral("Verifique Conta: ") + a.access);
                writer.appendRecord(FcontRecordI051(a));
            }
        }
        progress.next();
    }

    show(progress, "REGISTRO TIPO I155 (Saldos Mensais)");
    writer.appendRecord(FcontRecordI150(year));
    const QList<FcontBalance> balances =
        LoadFcontBalances(c, p.company, p.branch, year, p.plan, {QStringLiteral("0"), QStringLiteral("1")});
    progress.start(int(balances.size()));
    for (const FcontBalance& b : balances) {
        writer.appendRecord(FcontRecordI155(b));
        progress.next();
    }

    show(progress, "REGISTRO TIPO I350 (Identificação da Data)");
    writer.appendRecord(FcontRecordI350(year));

    show(progress, "REGISTRO TIPO I355 (Saldos Mensais)");
    // Not const, unlike the balances above, because the loop below adjusts each row before writing
    // it.
    QList<FcontBalance> results = LoadFcontBalances(
        c, p.company, p.branch, year, p.plan, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // The closing entries of December taken back out, so each account shows its balance before them.
    const QHash<QString, FcontClosingSums> closing =
        LoadFcontClosingLines(c, p.company, p.branch, year, ClosingDocumentList(p.doc1, p.doc2, p.doc3));
    progress.start(int(results.size()));
    for (FcontBalance& b : results) {
        // An account without closing lines gets zero sums and keeps its balance. For a revenue
        // account with credits of 1000 and a closing debit of 1000, the ledger closes at 0; taking
        // the debit back out leaves -1000, the year's actual result.
        const FcontClosingSums s = closing.value(b.access);
        b.debits -= s.debits;
        b.credits -= s.credits;
        writer.appendRecord(FcontRecordI355(b));
        progress.next();
    }

    show(progress, "REGISTRO TIPO I990 (Encerramento do Bloco I)");
    // Closed after the last record of the block, since the count in I990 comes from the lines the
    // writer has taken.
    block.close();
}

// The signatories are read once the block is open, and a company without a row still yields two
// J930 lines.
void WriteFcontBlockJ(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress)
{
    show(progress, "REGISTRO TIPO J001 (abertura do bloco J)");
    SpedBlock block(writer, QStringLiteral("J"), true);
    show(progress, "REGISTRO TIPO J930 (Identificação dos signatários da escrituração)");
    for (const FcontSignatory& s : LoadFcontSignatories(c, p.company))
        writer.appendRecord(FcontRecordJ930(s));
    show(progress, "REGISTRO TIPO J990 (Encerramento do bloco J)");
    block.close();
}

// Runs the same balance query as the I155 pass, with natures "0" and "1". Both therefore list the
// same accounts in the same order, provided they read through the same snapshot.
void WriteFcontBlockM(Connection& c,
                      const FcontParams& p,
                      StatutoryFileWriter& writer,
                      const StatutoryProgress& progress)
{
    show(progress, "REGISTRO TIPO M001 (abertura do bloco M)");
    SpedBlock block(writer, QStringLiteral("M"), true);
    show(progress, "REGISTRO TIPO M020 (Qualificação da pessoa jurídica)");
    writer.appendRecord(FcontRecordM020(p));

    show(progress, "REGISTRO TIPO M025 (Saldos Iniciais das Contas Patrimoniais Recuperados/Preenchidos)");
    const QList<FcontBalance> balances =
        LoadFcontBalances(c, p.company, p.branch, FcontYear(p), p.plan, {QStringLiteral("0"), QStringLiteral("1")});
    progress.start(int(balances.size()));
    for (const FcontBalance& b : balances) {
        writer.appendRecord(FcontRecordM025(b));
        progress.next();
    }

    show(progress, "REGISTRO TIPO M030 (Identificação do Periodo de Apuração do Lucro Real)");
    writer.appendRecord(FcontRecordM030(p));
    show(progress, "REGISTRO TIPO M990 (Encerramento do Bloco M)");
    block.close();
}

void WriteFcontBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    // Every type is listed only when the file holds it; the fixed records always have their line.
    QList<Block9Entry> entries;
    // The list must follow the records the blocks write: a type added to a block also has to be
    // added here, in its place in the order. Block 9's own types and the final 9999 belong to it
    // as well.
    for (const char* type : {"0000", "I001", "I050", "I051", "I150", "I155", "I350", "I355", "I990", "J001", "J930",
                             "J990", "M001", "M020", "M025", "M030", "M990", "9001", "9900", "9990", "9999"})
        entries.append({QString::fromLatin1(type), false});
    WriteSpedBlock9(writer,
                    entries,
                    progress,
                    {QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"),
                     QStringLiteral("REGISTRO TIPO 9900 (Registro dos Blocos)"),
                     QStringLiteral("REGISTRO TIPO 9990 (Encerramento do Bloco 9)"),
                     QStringLiteral("REGISTRO TIPO 9999 (Encerramento do Arquivo Digital)")});
}

QStringList RunFcontGeneration(Connection& c,
                               const FcontParams& params,
                               const QString& folder,
                               const QString& fileName,
                               const StatutoryProgress& progress,
                               StatutoryFileWriter::DeviceWrapper wrapper)
{
    // The plan, balances and lines of one state of the database, whatever the other desks post.
    ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
    // Every read of the run goes through this connection. Using c for one of them would let a
    // posting made meanwhile show up in one block and not in another.
    Connection& reads = snapshot.connection();
    FcontParams p = params;
    // Replaces the session's plan in a copy, as the caller's parameters are const. It has to
    // happen before any block is written, or the chart and balances would be read from the wrong
    // plan. It also comes before the writer opens, so a failed lookup leaves no output started.
    p.plan = ManadPlanOfYear(reads, p.company, FcontYear(p), p.plan);
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    writer.open();
    QStringList errors;
    WriteFcontBlock0(p, writer, progress);
    WriteFcontBlockI(reads, p, writer, errors, progress);
    WriteFcontBlockJ(reads, p, writer, progress);
    WriteFcontBlockM(reads, p, writer, progress);
    WriteFcontBlock9(writer, progress);
    // Reached only when no block has thrown; an exception skips it and the file is never
    // completed.
    writer.finish();
    return errors + writer.problems();
}

} // namespace statutory
