/*
 * Turns the review grids into the PIS and Cofins contribution figures and writes blocks I, M, P, 1
 * and 9 of the file from them. ComputeContrib condenses the F100 rows and the M100 totals into one
 * ContribComputation; the record builders then turn that, or a single grid row, into a list of
 * field texts without writing anything. WriteContribBlockM decides which records apply, appends
 * them in file order and hands the computation back to its caller. A SpedBlock is created before
 * the records of its block and closed after them. No figures are kept between calls; the one
 * static is the constant list of block 9 entries.
 */
#include "statutory/ContribTaxBlocks.h"

#include <algorithm>
#include <iterator>

namespace statutory {

namespace {

// The comma selects the unsigned file format in FormatContribAmount; any other separator would
// give signed grid text with a point.
const QString Comma = QStringLiteral(",");

QString amount(Currency value)
{
    return FormatContribAmount(Comma, value);
}

bool blank(const QString& text)
{
    // Text of spaces alone counts as blank too. Callers test this before parsing, because
    // ContribGridAmount throws on a text that is no number.
    return text.trimmed().isEmpty();
}

bool positive(Currency value)
{
    // Strictly above zero: a zero amount writes no record wherever this test guards one.
    return value > Currency();
}

void show(const StatutoryProgress& progress, const char* caption)
{
    // The captions hold accented letters such as "Consolidação", so they must be decoded as UTF-8,
    // not Latin-1.
    progress.showGuide(QString::fromUtf8(caption));
}

// A credit cell of M105 and M505: a blank cell reads 0.
Currency creditCell(const QStringList& row, int column)
{
    // QStringList::value gives an empty text for a column the row lacks, so a short row also reads
    // 0. Text that is neither blank nor a number still throws ContribAmountError.
    const QString text = row.value(column);
    return blank(text) ? Currency() : ContribGridAmount(text);
}

// The nature of an M100 grid row's credit by its label: "09" fixed assets, "02" stock; empty for
// any other label.
QString creditNature(const QStringList& row)
{
    // Only the first character counts: "1 - Imobilizado" gives "09" and "2 -Estoque/Consumo" gives
    // "02". The grid labels must keep their leading digit.
    const QString label = row.value(0);
    if (label.startsWith(QLatin1Char('1')))
        return QStringLiteral("09");
    if (label.startsWith(QLatin1Char('2')))
        return QStringLiteral("02");
    // writeCredits takes the empty nature as the sign to leave the row out.
    return {};
}

// M105 and M505: the nature, "50", the total, the total less the base, the base twice, an empty
// quantity, "0" and an empty description.
QStringList creditDetail(const char* type, const QStringList& row, int baseColumn)
{
    // Column 1 is the total shared by both taxes; baseColumn picks the tax. A total of 100.00 with
    // a base of 40.00 gives the amounts 100.00, 60.00, 40.00 and 40.00.
    const Currency total = creditCell(row, 1);
    const Currency base = creditCell(row, baseColumn);
    return {QString::fromLatin1(type),
            creditNature(row),
            QStringLiteral("50"),
            amount(total),
            amount(total - base),
            amount(base),
            amount(base),
            QString(),
            QStringLiteral("0"),
            QString()};
}

QStringList contributionDetail(const char* type, const QString& code, const ContribCstSums& s)
{
    // The fields between the amounts are fixed, so the base appears three times and the
    // contribution twice, unchanged. Base 200.00 at 1.65 gives 200.00 three times, 1.65 once and
    // 3.30 twice.
    const QString zero = QStringLiteral("0");
    return {QString::fromLatin1(type),
            code,
            amount(s.base),
            amount(s.base),
            zero,
            zero,
            amount(s.base),
            amount(s.rate),
            zero,
            QString(),
            amount(s.value),
            zero,
            zero,
            zero,
            zero,
            amount(s.value)};
}

QStringList exemptRevenue(const char* type, const QString& code, const QStringList& row)
{
    // Column 2 is parsed and formatted again because the grid writes a decimal point and the file
    // a comma. Unlike a credit cell, a blank amount here throws.
    return {QString::fromLatin1(type), code, amount(ContribGridAmount(row.value(2))), row.value(1), QString()};
}

void add(ContribCstSums& s, Currency base, Currency value, Currency rate)
{
    // Base and value accumulate, while the rate is replaced by the one passed last.
    s.base += base;
    s.value += value;
    s.rate = rate;
}

// The M800/M810 CSTs: the revenue without contribution, suspension aside.
bool exemptCst(const QString& cst)
{
    return cst == QLatin1String("04") || cst == QLatin1String("05") || cst == QLatin1String("06") ||
        cst == QLatin1String("07") || cst == QLatin1String("09");
}

// The M400 grid rows that give an M400/M410 pair (regime 0) and those that give an M800/M810 pair.
bool writesM400(const QStringList& row)
{
    // The test is on the account in column 1, whatever the CST; writesM800 looks at the CST,
    // whatever the account. One row may therefore pass both tests, one or neither.
    return !blank(row.value(1));
}

bool writesM800(const QStringList& row)
{
    return exemptCst(row.value(0));
}

enum class Credit { Pis, Cofins };

// M100 and its M105 lines (PIS), or M500 and its M505 lines (Cofins): only when the credit base,
// rate and credit are all above 0; one detail line for each M100 grid row with a credit.
void writeCredits(const ContribReviewGrids& g,
                  const ContribComputation& k,
                  Credit credit,
                  StatutoryFileWriter& writer,
                  const StatutoryProgress& progress)
{
    const bool pis = credit == Credit::Pis;
    // Base, rate and credit, in that order. Returning before the first caption and record also
    // ensures that no detail line is written without its M100 or M500 parent.
    const Currency totals[] = {pis ? k.rec4 : k.rec7, pis ? k.rec5 : k.rec8, pis ? k.rec6 : k.rec9};
    if (!std::all_of(std::begin(totals), std::end(totals), positive))
        return;
    show(progress, pis ? "REGISTRO TIPO M100 " : "REGISTRO TIPO M500 ");
    writer.appendRecord(pis ? ContribRecordM100(k) : ContribRecordM500(k));
    show(progress, pis ? "REGISTRO TIPO M105 " : "REGISTRO TIPO M505 ");
    // The row's own credit is in column 5 for PIS and 8 for Cofins; the detail builders take the
    // matching bases from columns 3 and 6.
    const int creditColumn = pis ? 5 : 8;
    for (const QStringList& row : g.m100.rows) {
        if (positive(creditCell(row, creditColumn)) && !creditNature(row).isEmpty())
            writer.appendRecord(pis ? ContribRecordM105(row) : ContribRecordM505(row));
    }
}

} // namespace

// Works in two passes: the F100 rows are first grouped by CST, regime and rate with only their
// bases summed, then each group is multiplied once. The credit figures are copied from the grid
// totals, not recomputed. Throws ContribAmountError when an amount cell of a row in use is no
// number.
ContribComputation ComputeContrib(const ContribReviewGrids& g)
{
    // The contribution of each CST, regime and rate is its base times the rate, rounded once: the
    // sum of the rows' rounded values may be a cent away from what a validator recomputes.
    struct Bucket
    {
        QString cst;
        bool cumulative = false;
        Currency rate;
        Currency base;
    };
    // Two rows of 10.00 at 1.65 show why bases are grouped: each alone rounds 0.165 to 0.17,
    // together 0.34, while the joint base of 20.00 gives 0.33. PIS and Cofins need separate lists
    // because a row carries its own CST, base and rate for each.
    QList<Bucket> pisBuckets;
    QList<Bucket> cofinsBuckets;
    auto addTo = [](QList<Bucket>& buckets, const QString& cst, bool cumulative, Currency rate, Currency base) {
        // CST, regime and rate must all match; a difference in any one starts a new bucket, since
        // the product is rounded per combination.
        for (Bucket& b : buckets) {
            if (b.cst == cst && b.cumulative == cumulative && b.rate == rate) {
                b.base += base;
                return;
            }
        }
        buckets.append({cst, cumulative, rate, base});
    };
    ContribComputation k;
    ContribCstSums pis01;
    ContribCstSums pis02;
    const QString first = QStringLiteral("01");
    const QString second = QStringLiteral("02");
    for (const QStringList& row : g.f100.rows) {
        // Skipped before any amount is parsed, so the blank cells of such a row cannot throw.
        if (blank(row.value(1)))
            continue;
        const bool cumulative = row.value(12) == QLatin1String("3");
        // A rate not above 0 gives no contribution, as on the grid.
        const Currency pisRate = std::max(ContribGridAmount(row.value(5)), Currency());
        const Currency cofinsRate = std::max(ContribGridAmount(row.value(9)), Currency());
        addTo(pisBuckets, row.value(3), cumulative, pisRate, ContribGridAmount(row.value(4)));
        addTo(cofinsBuckets, row.value(7), cumulative, cofinsRate, ContribGridAmount(row.value(8)));
        // Only base and rate are gathered here; the value is passed as zero because it comes from
        // the rounded buckets below. Adding a row value here would count the contribution twice.
        if (row.value(3) == first)
            add(pis01, ContribGridAmount(row.value(4)), {}, ContribGridAmount(row.value(5)));
        else if (row.value(3) == second)
            add(pis02, ContribGridAmount(row.value(4)), {}, ContribGridAmount(row.value(5)));
        if (row.value(7) == first)
            add(k.cofins01, ContribGridAmount(row.value(8)), {}, ContribGridAmount(row.value(9)));
        else if (row.value(7) == second)
            add(k.cofins02, ContribGridAmount(row.value(8)), {}, ContribGridAmount(row.value(9)));
    }
    // W sums the buckets of CST 01 and 02 whatever their regime; V sums the cumulative ones
    // whatever their CST.
    for (const Bucket& b : pisBuckets) {
        const Currency value = ContribContribution(b.base, b.rate);
        if (b.cst == first || b.cst == second)
            k.W += value;
        if (b.cumulative)
            k.V += value;
        if (b.cst == first)
            pis01.value += value;
        else if (b.cst == second)
            pis02.value += value;
    }
    for (const Bucket& b : cofinsBuckets) {
        const Currency value = ContribContribution(b.base, b.rate);
        (b.cumulative ? k.A : k.Z) += value;
        if (b.cst == first)
            k.cofins01.value += value;
        else if (b.cst == second)
            k.cofins02.value += value;
    }
    k.B1 = pis01.base;
    k.P1 = pis01.value;
    k.R1 = pis01.rate;
    k.B2 = pis02.base;
    k.P2 = pis02.value;
    k.R2 = pis02.rate;
    const ContribM100Totals& t = g.totals;
    k.rec4 = t.rec4;
    k.rec5 = t.rec5;
    k.rec6 = t.rec6;
    k.rec7 = t.rec7;
    k.rec8 = t.rec8;
    k.rec9 = t.rec9;
    return k;
}

QStringList ContribRecordM100(const ContribComputation& k)
{
    const QString zero = QStringLiteral("0,00");
    // The credit appears three times, as found, as available and as used, because all of it is
    // used in the period; the adjustments and the remaining balance are therefore "0,00".
    return {QStringLiteral("M100"),
            QStringLiteral("101"),
            QStringLiteral("0"),
            amount(k.rec4),
            amount(k.rec5),
            QStringLiteral("0"),
            QString(),
            amount(k.rec6),
            zero,
            zero,
            zero,
            amount(k.rec6),
            QStringLiteral("0"),
            amount(k.rec6),
            zero};
}

QStringList ContribRecordM500(const ContribComputation& k)
{
    const QString zero = QStringLiteral("0,00");
    return {QStringLiteral("M500"),
            QStringLiteral("101"),
            QStringLiteral("0"),
            amount(k.rec7),
            amount(k.rec8),
            QString(),
            QString(),
            amount(k.rec9),
            zero,
            zero,
            zero,
            amount(k.rec9),
            QStringLiteral("0"),
            amount(k.rec9),
            zero};
}

QStringList ContribRecordM105(const QStringList& row)
{
    // Column 3 holds the row's PIS credit base.
    return creditDetail("M105", row, 3);
}

QStringList ContribRecordM505(const QStringList& row)
{
    // Column 6 holds the row's Cofins credit base.
    return creditDetail("M505", row, 6);
}

QStringList ContribRecordM200(const ContribComputation& k, int regime)
{
    const QString zero = QStringLiteral("0");
    const QString v = amount(k.V);
    if (regime != 0)
        return {QStringLiteral("M200"), zero, amount(k.rec6), zero, zero, zero, zero, zero, v, zero, zero, v, v};
    // In regime 0 the credit is deducted from W alone and V is added afterwards. With W 100.00,
    // credit 30.00 and V 20.00, the due amount is 70.00 and the last field 90.00.
    const QString due = amount(k.W - k.rec6);
    return {QStringLiteral("M200"),
            amount(k.W),
            amount(k.rec6),
            zero,
            due,
            zero,
            zero,
            due,
            v,
            zero,
            zero,
            v,
            amount(k.W + k.V - k.rec6)};
}

QStringList ContribRecordM205(const ContribComputation& k)
{
    // Repeats the due amount that M200 carries in its eighth field in regime 0, so both must keep
    // the same formula.
    return {QStringLiteral("M205"), QStringLiteral("08"), QStringLiteral("691201"), amount(k.W - k.rec6)};
}

QStringList ContribRecordM210(const QString& code, const ContribCstSums& sums)
{
    return contributionDetail("M210", code, sums);
}

QStringList ContribRecordM610(const QString& code, const ContribCstSums& sums)
{
    return contributionDetail("M610", code, sums);
}

QStringList ContribRecordM600(const ContribComputation& k)
{
    const QString zero = QStringLiteral("0");
    // Mirrors the regime 0 form of M200, with Z, A and rec9 in the places of W, V and rec6.
    const QString due = amount(k.Z - k.rec9);
    const QString a = amount(k.A);
    return {QStringLiteral("M600"),
            amount(k.Z),
            amount(k.rec9),
            zero,
            due,
            zero,
            zero,
            due,
            a,
            zero,
            zero,
            a,
            amount(k.Z + k.A - k.rec9)};
}

QStringList ContribRecordM605(const ContribComputation& k, int regime)
{
    if (regime != 0)
        return {QStringLiteral("M605"), QStringLiteral("12"), QStringLiteral("585601"), amount(k.Z + k.A - k.rec9)};
    return {QStringLiteral("M605"), QStringLiteral("08"), QStringLiteral("585601"), amount(k.Z - k.rec9)};
}

QStringList ContribRecordM400(const QStringList& row)
{
    return exemptRevenue("M400", QStringLiteral("06"), row);
}

QStringList ContribRecordM410(const QStringList& row)
{
    return exemptRevenue("M410", QStringLiteral("999"), row);
}

QStringList ContribRecordM800(const QStringList& row)
{
    // Uses the row's own CST; writesM800 has already limited it to the five exempt codes.
    return exemptRevenue("M800", row.value(0), row);
}

QStringList ContribRecordM810(const QStringList& row)
{
    return exemptRevenue("M810", QStringLiteral("999"), row);
}

QString ContribContributionCodeOf(const QString& cst, int regime)
{
    // Outside regime 0 the last digit is kept behind a 5: "01" becomes "51" and "02" becomes "52".
    // Regime 0 keeps the CST as it is.
    return regime != 0 ? QLatin1Char('5') + cst.right(1) : cst;
}

QStringList ContribBlockMAccounts(const ContribReviewGrids& g, int regime)
{
    QStringList accounts;
    for (const QStringList& row : g.m400.rows) {
        // Must apply the same tests as the M400 and M800 loops of WriteContribBlockM, or the
        // accounts returned would differ from those in the block. A row passing both tests is
        // listed once, but an account found on two rows is listed twice.
        if ((regime == 0 && writesM400(row)) || writesM800(row))
            accounts.append(row.value(1));
    }
    return accounts;
}

void WriteContribBlockI(int regime, StatutoryFileWriter& writer)
{
    // Only regime 1 gets a block I, opened and closed without data; for any other regime nothing
    // is written.
    if (regime != 1)
        return;
    SpedBlock block(writer, QStringLiteral("I"), false);
    block.close();
}

ContribComputation WriteContribBlockM(const ContribReviewGrids& g,
                                      int regime,
                                      StatutoryFileWriter& writer,
                                      const StatutoryProgress& progress)
{
    // Computed before the block is opened, so an unreadable F100 amount throws before anything of
    // block M is started.
    const ContribComputation k = ComputeContrib(g);
    const QString first = QStringLiteral("01");
    const QString second = QStringLiteral("02");
    show(progress, "REGISTRO TIPO M001 (Abertura do Bloco M)");
    // The flag says whether the block holds data; it is false only when the grids declare nothing.
    SpedBlock block(writer, QStringLiteral("M"), !g.declaresNothing());

    writeCredits(g, k, Credit::Pis, writer, progress);

    show(progress, "REGISTRO TIPO M200 (Consolidação da Contribuição PIS)");
    if (positive(k.W)) {
        writer.appendRecord(ContribRecordM200(k, regime));
        writer.appendRecord(ContribRecordM205(k));
    }

    show(progress, "REGISTRO TIPO M210 (Detalhamento da Contribuição PIS)");
    // The test is on the base, not the contribution, so revenue at a zero rate still gets its
    // detail record.
    if (positive(k.B1))
        writer.appendRecord(ContribRecordM210(ContribContributionCodeOf(first, regime), {k.B1, k.P1, k.R1}));
    if (positive(k.B2))
        writer.appendRecord(ContribRecordM210(ContribContributionCodeOf(second, regime), {k.B2, k.P2, k.R2}));

    // The exempt PIS revenue and the Cofins credits belong to regime 0 alone. Their place between
    // M210 and M600 keeps the records in ascending order.
    if (regime == 0) {
        show(progress, "REGISTRO TIPO M400 (Receitas Isentas - PIS)");
        for (const QStringList& row : g.m400.rows) {
            if (!writesM400(row))
                continue;
            writer.appendRecord(ContribRecordM400(row));
            writer.appendRecord(ContribRecordM410(row));
        }
        writeCredits(g, k, Credit::Cofins, writer, progress);
    }

    show(progress, "REGISTRO TIPO M600 (Consolidação da Contribuição COFINS)");
    // Tests the whole contribution before credits, so a credit that covers it fully still leaves
    // M600 and M605 in the file.
    if (positive(k.Z + k.A)) {
        writer.appendRecord(ContribRecordM600(k));
        writer.appendRecord(ContribRecordM605(k, regime));
    }

    show(progress, "REGISTRO TIPO M610 (Detalhamento da Contribuição COFINS)");
    if (positive(k.cofins01.base))
        writer.appendRecord(ContribRecordM610(ContribContributionCodeOf(first, regime), k.cofins01));
    if (positive(k.cofins02.base))
        writer.appendRecord(ContribRecordM610(ContribContributionCodeOf(second, regime), k.cofins02));

    show(progress, "REGISTRO TIPO M800 (Receitas Isentas - COFINS)");
    // Runs for every regime, unlike the M400 loop. Each M810 must directly follow its M800,
    // because a detail line belongs to the parent record before it.
    for (const QStringList& row : g.m400.rows) {
        if (!writesM800(row))
            continue;
        writer.appendRecord(ContribRecordM800(row));
        writer.appendRecord(ContribRecordM810(row));
    }

    show(progress, "REGISTRO TIPO M990 (Encerramento do Bloco M)");
    // Closed only after the last record, since nothing may follow the block's closing line.
    block.close();
    return k;
}

void WriteContribBlockP(StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    // The block opens with P001 like every other block, though it never holds data.
    show(progress, "REGISTRO TIPO P990 (Encerramento do Bloco M)");
    SpedBlock block(writer, QStringLiteral("P"), false);
    block.close();
}

void WriteContribBlock1(StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    show(progress, "REGISTRO TIPO 1001 (Abertura do Bloco 1)");
    SpedBlock block(writer, QStringLiteral("1"), false);
    show(progress, "REGISTRO TIPO 1990 (Encerramento do Bloco 1)");
    block.close();
}

const QList<Block9Entry>& ContribBlock9Entries()
{
    // Built once, on the first call, and then shared; the returned reference stays valid for the
    // rest of the program.
    static const QList<Block9Entry> entries = [] {
        QList<Block9Entry> list;
        // Also names types that a given run may not write, such as M100 without credits or I001
        // outside regime 1.
        for (const char* type :
             {"0000", "0001", "0100", "0110", "0111", "0120", "0140", "0150", "0200", "0500", "0990", "1001", "1990",
              "9001", "9990", "9999", "A001", "A010", "A990", "C001", "C010", "C100", "C170", "C990", "D001", "D990",
              "F001", "F010", "F100", "F120", "F990", "I001", "I990", "M001", "M100", "M105", "M200", "M205", "M210",
              "M400", "M410", "M500", "M505", "M600", "M605", "M610", "M800", "M810", "M990", "P001", "P990", "9900"})
            list.append({QString::fromLatin1(type), false});
        return list;
    }();
    return entries;
}

void WriteContribBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    // Only the opening and register captions are replaced; any others keep the defaults of
    // Block9Captions.
    Block9Captions captions;
    captions.opening = QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)");
    captions.registers = QStringLiteral("REGISTRO TIPO 9900 (Registros do Arquivo)");
    WriteSpedBlock9(writer, ContribBlock9Entries(), progress, captions);
}

} // namespace statutory
