/*
 * Writes the SPED contributions file (EFD-Contribuições) block by block from review grids, stock
 * movements and registers. The record functions each turn prepared values into one list of fields,
 * where position is meaning, so empty fields must stay. Block 0 comes first in the file but lists
 * the participants, items and accounts named later; its section is opened first, left while the
 * other blocks are written and gather those codes, and completed afterwards. Block C walks
 * invoices and stock movements side by side in one shared order, so neither is held whole in
 * memory. All reads of a generation go through one snapshot of the database.
 */
#include "statutory/ContribBlocks.h"

#include "platform/ReadSnapshot.h"

#include "platform/DateText.h"
#include "statutory/ContribTaxBlocks.h"
#include "statutory/SpedAccounts.h"
#include "statutory/SpedBlocks.h"

#include <QSet>

#include <algorithm>
#include <compare>
#include <optional>
#include <tuple>

namespace statutory {

namespace {

// Goes to the formatter as its decimal mark; the fixed "0,00" fields in the records below are
// written with the same mark and must change together with it.
const QString Comma = QStringLiteral(",");

QString amount(Currency value)
{
    return FormatContribAmount(Comma, value);
}

// A grid cell written as an amount.
QString amountOf(const QString& cell)
{
    return amount(ContribGridAmount(cell));
}

// A grid cell written as an amount when above zero, else "0".
QString positiveOrZero(const QString& cell)
{
    const Currency value = ContribGridAmount(cell);
    // Gives a bare "0" without decimals for zero and for negative values, unlike amountOf, which
    // formats whatever it gets. The F100 and F120 records use it for their cells 6 and 10.
    return value > Currency() ? amount(value) : QStringLiteral("0");
}

// A null string counts as blank too, so a cell that QStringList::value does not find in a short
// row is treated like an empty one.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The captions carry accented letters, so their bytes are decoded as UTF-8 and not as Latin-1.
void show(const StatutoryProgress& progress, const char* caption)
{
    progress.showGuide(QString::fromUtf8(caption));
}

} // namespace

// Looks up the one PRONATUR row of the code and kind and gives its N_DEPARA. The code comes back
// unchanged when there is no such row or when N_DEPARA is blank, so the caller gets a usable code
// either way.
QString TranslateNature(Connection& c, const QString& code, const QString& kind)
{
    Query q = c.query(QStringLiteral("SELECT N_COD, N_DEPARA FROM PRONATUR NOHOLDLOCK WHERE N_COD=? AND N_COM=?"),
                      {code, kind});
    if (q.next() && !q.text(0).isEmpty() && !blank(q.text(1)))
        return ContribCharText(q, 1);
    return code;
}

// Remembers each answer, including a code that came back unchanged, so that the many items sharing
// a CFOP cost one query. The kind is part of the key because one code may translate differently
// per kind: "E" and "1102" are kept as "E|1102".
QString ContribNatures::translate(const QString& code, const QString& kind)
{
    const QString key = kind + QLatin1Char('|') + code;
    const auto it = m_known.constFind(key);
    if (it != m_known.cend())
        return *it;
    const QString result = TranslateNature(m_c, code, kind);
    m_known.insert(key, result);
    return result;
}

// The layout is an index held to 0 to 5 and written one higher after "00": index 2 gives "003",
// and 9 is cut to 5 and gives "006". Filing and activity are choices whose first character is the
// code; an empty choice leaves its field empty.
QStringList ContribRecord0000(const ContribParams& p)
{
    return {QStringLiteral("0000"),
            QStringLiteral("00") + QString::number(qBound(0, p.layout, 5) + 1),
            p.filing.left(1),
            QStringLiteral("0"),
            p.previousReceipt.trimmed(),
            SpedDate(p.grid.start),
            SpedDate(p.grid.end),
            p.companyName.trimmed(),
            p.identity.ContribCnpj,
            p.identity.ContribUf,
            p.municipality,
            QString(),
            QStringLiteral("00"),
            p.activity.left(1)};
}

// Five filled fields and nine empty ones make the fourteen of this record; the empty ones keep the
// later positions present.
QStringList ContribRecord0100(const EfdAccountant& a)
{
    QStringList fields {QStringLiteral("0100"), a.name, a.cpf, a.crc, a.cnpj};
    for (int i = 0; i < 9; ++i)
        fields.append(QString());
    return fields;
}

// A ContribProfitRegime other than 0 fixes the second field at "2", whatever regime the grid
// parameters carry; only with 0 does the first character of grid.regime decide.
QStringList ContribRecord0110(const ContribParams& p)
{
    return {QStringLiteral("0110"),
            p.identity.ContribProfitRegime != 0 ? QStringLiteral("2") : p.grid.regime.left(1),
            p.method.left(1),
            p.contributionType.left(1),
            QString()};
}

// Splits the F100 revenue in two by whether cell 5 or cell 9 of the row is above zero. A row of
// 1000 with 1,65 in cell 5 and a row of 200 with neither give 1000 taxable, 200 other and 1200 as
// the total, which is summed here and so always agrees with its parts.
QStringList ContribRecord0111(const ContribGrid& f100)
{
    Currency taxable;
    Currency other;
    // The cell function takes the column first and counts rows from 1, hence the loop up to and
    // including the size.
    for (int row = 1; row <= f100.rows.size(); ++row) {
        if (blank(f100.cell(0, row)))
            continue;
        const Currency value = ContribGridAmount(f100.cell(2, row));
        if (ContribGridAmount(f100.cell(5, row)) > Currency() || ContribGridAmount(f100.cell(9, row)) > Currency())
            taxable += value;
        else
            other += value;
    }
    const QString zero = QStringLiteral("0,00");
    return {QStringLiteral("0111"), amount(taxable), zero, zero, amount(other), amount(taxable + other)};
}

// Writes the month of the period's start, so 1 March 2024 gives "032024". The caller adds this
// record only when the grids declare nothing.
QStringList ContribRecord0120(const ContribParams& p)
{
    return {QStringLiteral("0120"), p.grid.start.toString(QStringLiteral("MMyyyy")), QStringLiteral("04")};
}

QStringList ContribRecord0140(const ContribParams& p)
{
    return {QStringLiteral("0140"),
            QString(),
            p.companyName.trimmed(),
            p.identity.ContribCnpj,
            p.identity.ContribUf,
            p.identity.ContribIe,
            p.municipality,
            p.identity.ContribIm,
            QString()};
}

namespace {

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar ch : text) {
        if (ch.isDigit())
            digits += ch;
    }
    return digits;
}

} // namespace

// Decides by the number of digits alone, so "111.222.333-44" and the same digits without marks
// both count as a CPF. Check digits are not tested, and a document with any other number of
// digits, even none, is handled as a company's.
bool ContribIsCpf(const QString& document)
{
    return digitsOf(document).size() == 11;
}

QStringList
ContribRecord0150(const QString& code, const QString& name, const QString& document, const QString& municipality)
{
    // The register keeps a person's CPF in the same column as a company's CNPJ, formatted either way.
    const bool person = ContribIsCpf(document);
    // At most one of the two document fields is filled, chosen by person. The code is written as
    // given, because it has to equal the participant code in the C100 lines.
    QStringList fields {QStringLiteral("0150"),
                        code,
                        name.trimmed(),
                        QStringLiteral("01058"),
                        person ? QString() : CnpjDigits(document),
                        person ? digitsOf(document) : QString(),
                        QString(),
                        municipality.trimmed()};
    for (int i = 0; i < 5; ++i)
        fields.append(QString());
    return fields;
}

// The material is trimmed as in the C170 line and in the gathered item codes, so that the three
// spellings meet.
QStringList ContribRecord0200(const QString& material, const QString& description)
{
    return {QStringLiteral("0200"),
            material.trimmed(),
            description.trimmed(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("07"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString()};
}

// The second field is 1 January of the given year, "01012024" for 2024. The caller derives
// analytic from C_LA, where "0" gives "A" and any other value "S".
QStringList
ContribRecord0500(const QString& account, const QString& description, const QString& nature, bool analytic, int year)
{
    return {QStringLiteral("0500"),
            QStringLiteral("0101") + QString::number(year),
            SpedNatureCode(nature.trimmed()),
            analytic ? QStringLiteral("A") : QStringLiteral("S"),
            QStringLiteral("5"),
            account,
            description.trimmed(),
            QString(),
            QString()};
}

// Takes the goods value, PIS and COFINS from the items when there are any, else from the invoice
// row n; the discount comes from the row in both cases. Goods of 1000 with a discount of 50 are
// written as 950 in the twelfth field and 1000 in the sixteenth.
QStringList ContribRecordC100(const QStringList& n, const ContribItemTotals& items)
{
    const QString zero = QStringLiteral("0,00");
    const bool itemised = items.lines > 0;
    const Currency goods = itemised ? items.value : ContribGridAmount(n.value(2));
    const Currency discount = ContribGridAmount(n.value(7));
    return {QStringLiteral("C100"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            n.value(3),
            QStringLiteral("55"),
            QStringLiteral("00"),
            QStringLiteral("1"),
            n.value(0).trimmed(),
            n.value(4),
            SpedDateFromText(n.value(5)),
            SpedDateFromText(n.value(6)),
            amount(goods - discount),
            QStringLiteral("1"),
            amount(discount),
            QString(),
            amount(goods),
            QStringLiteral("9"),
            zero,
            QString(),
            QString(),
            zero,
            zero,
            QString(),
            zero,
            zero,
            itemised ? amount(items.pis) : amountOf(n.value(8)),
            itemised ? amount(items.cofins) : amountOf(n.value(9)),
            QString(),
            QString()};
}

// Both the C170 line and the C100 totals take their figures from here, which keeps an invoice
// equal to the sum of its lines. The rates belong to the invoice row, cells 10 and 11, and apply
// to each of its items. A contribution is worked out only when value and rate are both above zero.
ContribItemFigures ContribItemFiguresOf(const ContribMovement& m, const QStringList& n)
{
    ContribItemFigures f;
    // Brought to cents per item, before rates and sums: 4 units at 12,50 give 50,00, and the
    // totals add these figures and not raw products.
    f.value = ContribCents(ContribTimes(m.quantity, m.unitValue));
    f.pisRate = ContribGridAmount(n.value(10));
    f.cofinsRate = ContribGridAmount(n.value(11));
    const bool positive = f.value > Currency();
    if (positive && f.pisRate > Currency())
        f.pis = ContribContribution(f.value, f.pisRate);
    if (positive && f.cofinsRate > Currency())
        f.cofins = ContribContribution(f.value, f.cofinsRate);
    return f;
}

// An item of value zero still raises lines, so C100 then takes its amounts from the items and not
// from the invoice row. Item discounts are not summed, since C100 uses the row's.
void ContribItemTotals::add(const ContribItemFigures& f)
{
    ++lines;
    value += f.value;
    pis += f.pis;
    cofins += f.cofins;
}

// The value stands in four fields of the line and is gross: the item's discount has its own field
// and is not taken off. The CFOP in m must be translated already. The last field, cell 1 of the
// invoice row, is an account that block 0 has to list.
QStringList ContribRecordC170(int item, const ContribMovement& m, const QStringList& n)
{
    const ContribItemFigures f = ContribItemFiguresOf(m, n);
    const Currency pisRate = f.pisRate;
    const Currency cofinsRate = f.cofinsRate;
    const Currency pis = f.pis;
    const Currency cofins = f.cofins;
    const QString v = amount(f.value);
    const QString none;
    const QString zero = QStringLiteral("0,00");
    const QString cst = QStringLiteral("50");
    return {QStringLiteral("C170"),
            QString::number(item),
            m.material.trimmed(),
            none,
            amount(m.quantity),
            none,
            v,
            amount(m.discount),
            none,
            none,
            m.cfop,
            none,
            none,
            none,
            none,
            v,
            zero,
            zero,
            none,
            none,
            none,
            none,
            none,
            none,
            cst,
            v,
            amount(pisRate),
            none,
            none,
            amount(pis),
            cst,
            v,
            amount(cofinsRate),
            none,
            none,
            amount(cofins),
            n.value(1)};
}

// Each line is dated with the period's last day, not with a date of its row. Cells 2, 5 and 9 are
// the ones record 0111 splits and sums, so both records must keep reading the same columns.
QStringList ContribRecordF100(const QStringList& r, const QDate& end)
{
    return {QStringLiteral("F100"),
            r.value(0),
            QString(),
            QString(),
            SpedDate(end),
            amountOf(r.value(2)),
            r.value(3),
            amountOf(r.value(4)),
            amountOf(r.value(5)),
            positiveOrZero(r.value(6)),
            r.value(7),
            amountOf(r.value(8)),
            amountOf(r.value(9)),
            positiveOrZero(r.value(10)),
            QString(),
            QString(),
            r.value(1),
            QString(),
            QString()};
}

// Amounts sit in the same cells as in an F100 row, but cells 3 and 7 are not read here, as a fixed
// code fills those fields, and the third field comes from cell 15.
QStringList ContribRecordF120(const QStringList& r)
{
    const QString cst = QStringLiteral("50");
    return {QStringLiteral("F120"),
            QStringLiteral("09"),
            r.value(15),
            QStringLiteral("0"),
            QStringLiteral("2"),
            amountOf(r.value(2)),
            QString(),
            cst,
            amountOf(r.value(4)),
            amountOf(r.value(5)),
            positiveOrZero(r.value(6)),
            cst,
            amountOf(r.value(8)),
            amountOf(r.value(9)),
            positiveOrZero(r.value(10)),
            r.value(1),
            QString(),
            QString()};
}

namespace {

// What ties a stock movement to its invoice: the entry date, the supplier and the document number's
// first 10 characters, the CHAR texts without trailing blanks (a value stored padded or not is the
// same value, as the servers compare them).
struct MovementKey
{
    QDate date;
    QString supplier;
    QString document;

    // Compares date, supplier and document in the order of the ORDER BY in MovementRead.
    // StockItems walks forward by this comparison, so a change here without the same change in the
    // query would make it pass over rows. An invalid date sorts before each valid one.
    std::weak_ordering operator<=>(const MovementKey& o) const
    {
        if (date != o.date)
            return date < o.date ? std::weak_ordering::less : std::weak_ordering::greater;
        if (const int s = supplier.compare(o.supplier); s != 0)
            return s < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
        const int d = document.compare(o.document);
        return d < 0 ? std::weak_ordering::less : d > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }
    // A hand-written <=> does not bring == with it; deriving it here keeps equality and order in
    // agreement.
    bool operator==(const MovementKey& o) const { return (*this <=> o) == 0; }
};

// Cuts spaces at the end only; leading ones are part of the value. It prepares the invoice's side
// of the key, while the movement's side comes from ContribCharText, and both must cut alike for
// keys to match.
QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// One row of ESTMOVIM without its key. The CFOP stays untranslated here so that sorting follows
// the stored codes; writeBlockC translates it afterwards.
struct StockItem
{
    QString material;
    Currency quantity;
    Currency unitValue;
    Currency discount;
    QString cfop; // as stored
};

// The items of an invoice in the file's order: by material, CFOP, quantity, unit value, discount.
bool itemBefore(const StockItem& a, const StockItem& b)
{
    if (const int m = a.material.compare(b.material); m != 0)
        return m < 0;
    if (const int n = a.cfop.compare(b.cfop); n != 0)
        return n < 0;
    // Quantity decides before unit value: 2 units at 9,00 come before 3 units at 1,00. Items equal
    // in all five values are interchangeable in the file.
    return std::tie(a.quantity, a.unitValue, a.discount) < std::tie(b.quantity, b.unitValue, b.discount);
}

// The movements of the invoices' entry dates in the invoices' order, for block C's one read. The
// invoices' read beside it sorts nothing (ContribInvoiceRows), so this is the one sort open.
class MovementRead
{
public:
    // Fixes the date range from the earliest to the latest entry date of the invoices. Without
    // invoices m_any stays false and no query is sent.
    MovementRead(Connection& c, const ContribParams& p, const ContribInvoiceRows& invoices)
        : m_connection(c)
    {
        const std::optional<std::pair<QDate, QDate>> dates = invoices.entryDates();
        if (!dates)
            return;
        // The order follows the question marks of the query: company, first date, last date.
        m_values = {p.grid.company, sqlDate(dates->first), sqlDate(dates->second)};
        m_any = true;
    }

    // The read of the movements in order; none when no invoice of the period is in the plan.
    std::optional<Query> read() const
    {
        if (!m_any)
            return std::nullopt;
        // The range can also bring movements of days, suppliers or documents that no invoice has;
        // StockItems steps over them. The first three sort columns are those of MovementKey, the
        // rest follow itemBefore.
        return m_connection.query(
            QStringLiteral("SELECT M_DAT, M_FOR, M_DOC, M_MAT, M_QTD, M_VAL, M_DES, M_CFOP FROM ESTMOVIM WHERE "
                           "M_EMP=? AND M_ALM='001' AND M_TIP='0' AND M_DAT>=? AND M_DAT<=? ORDER BY M_DAT, M_FOR, "
                           "M_DOC, M_MAT, M_CFOP, M_QTD, M_VAL, M_DES"),
            m_values);
    }

private:
    Connection& m_connection;
    QVariantList m_values;
    bool m_any = false;
};

// One read of the movements, one invoice's items at a time: nothing of the month is held but the
// items of the invoice being written.
class StockItems
{
public:
    // Loads the first row at once, since of compares against m_key before it moves on. This
    // happens in the body, after the member initialisers, which would otherwise reset what advance
    // has set.
    explicit StockItems(const MovementRead& movements)
        : m_query(movements.read())
    {
        advance();
    }

    // The items of the invoice with this key; the invoices come in the order of the read, and
    // several invoices of one key get the same items.
    const QList<StockItem>& of(const MovementKey& key)
    {
        // The cursor already stands behind this group, so a repeated key has to be answered from
        // the list kept. The reference returned is good only until a call with another key refills
        // that list.
        if (m_groupKey && *m_groupKey == key)
            return m_group;
        m_group.clear();
        m_groupKey = key;
        // Moves forward only. With movements A, A, B, C and invoices A, A, C, the first A collects
        // two rows, the second gets the same two, and C steps over B and collects one. A key lower
        // than the current row gets an empty list, which is how an invoice without movements
        // shows.
        while (m_has && m_key < key)
            advance();
        while (m_has && m_key == key) {
            m_group.append(m_item);
            advance();
        }
        // Rows stored padded and unpadded meet here; the items keep one order whatever the storage.
        std::stable_sort(m_group.begin(), m_group.end(), itemBefore);
        return m_group;
    }

private:
    void advance()
    {
        // Without a query the flag is false from the start. After the last row the old m_key and
        // m_item remain, so m_has must be tested before either is used, as both loops in of do.
        m_has = m_query && m_query->next();
        if (!m_has)
            return;
        const Query& q = *m_query;
        m_key = {q.date(0), ContribCharText(q, 1), ContribCharText(q, 2)};
        m_item = {q.text(3), q.money(4), q.money(5), q.money(6), ContribCharText(q, 7)};
    }

    std::optional<Query> m_query;
    bool m_has = false;
    MovementKey m_key;
    StockItem m_item;
    std::optional<MovementKey> m_groupKey;
    QList<StockItem> m_group;
};

// Block C holds the invoices unless the company skips its partners; block F the revenue when
// the F100 grid has some (and then also the fixed assets).
bool writesBlockC(const ContribParams& p, const ContribReviewGrids& g)
{
    // Looks at the first invoice only, as the fill left it in the grids; no extra read is needed
    // to choose the opening record.
    return !p.skipPartners && !blank(g.firstInvoice.value(0));
}

bool writesBlockF(const ContribReviewGrids& g)
{
    // Column 1 of row 1 decides for the whole block, so F120 rows alone do not open it.
    return !blank(g.f100.cell(1, 1));
}

// Each invoice of block C with its items, in the file's order: the same ordered read as the fill's,
// so the C100 lines follow the NFs grid row by row.
void forEachInvoice(const ContribInvoiceRows& invoices,
                    const MovementRead& movements,
                    const std::function<void(const QStringList& invoice, const QList<StockItem>& items)>& visit)
{
    // One reader serves the whole loop, because its cursor has to move along with the invoices; a
    // new one per invoice would start the query again.
    StockItems items(movements);
    invoices.read([&](const QStringList& n) {
        if (blank(n.value(0)))
            return;
        // The document is cut to 10 characters before its blanks are removed, so "000123456789" is
        // looked up as "0001234567". Cells 6, 3 and 0 are the entry date, supplier and number.
        const MovementKey key {DayMonthYearDate(n.value(6)),
                               withoutTrailingBlanks(n.value(3)),
                               withoutTrailingBlanks(n.value(0).left(10))};
        visit(n, items.of(key));
    });
}

// What the records after block 0 name: the participants of C100, the items of C170 and the
// accounts of C170, F100, F120 and block M. Block 0 lists exactly these.
struct References
{
    // Sets, so a code named many times is listed once. Codes are stored in the form the records
    // write, items trimmed, because the registers are matched by exact text.
    QSet<QString> participants;
    QSet<QString> items;
    QSet<QString> accounts;
};

// What blocks F and M name: read from the grids, which the run holds anyway.
References referencesOutsideBlockC(const ContribParams& p, const ContribReviewGrids& g)
{
    References r;
    // The same test that opens block F, and below it the same blank test on cell 1 that lets a row
    // be written. If they parted, block 0 would list accounts no line names or lack some that are
    // named.
    if (writesBlockF(g)) {
        for (const ContribGrid* grid : {&g.f100, &g.f120}) {
            for (const QStringList& row : grid->rows) {
                if (!blank(row.value(1)))
                    r.accounts.insert(row.value(1));
            }
        }
    }
    for (const QString& account : ContribBlockMAccounts(g, p.identity.ContribProfitRegime))
        r.accounts.insert(account);
    return r;
}

// A code a record names that block 0 could not list, one line each, in code order.
void listMissing(const QSet<QString>& codes, const char* message, QStringList* problems)
{
    // A QSet has no fixed order, so sorting is what makes two runs report the same list alike.
    // Nothing is added for an empty set.
    QStringList sorted(codes.cbegin(), codes.cend());
    sorted.sort();
    for (const QString& code : sorted)
        problems->append(QString::fromUtf8(message).arg(code));
}

// Block 0 up to 0140, with the grids it fills; its block is left open for the rest.
ContribReviewGrids writeBlock0Head(Connection& c,
                                   const ContribParams& p,
                                   const ContribInvoiceRows& invoices,
                                   StatutoryFileWriter& writer,
                                   const StatutoryProgress& progress,
                                   const ContribRunHooks& hooks,
                                   std::optional<SpedBlock>& block)
{
    const ContribGridParams& gp = p.grid;
    // Taken before 0000 is written, since the block object is created only after that record; this
    // start makes 0000 count among the lines of block 0.
    const int firstLine = writer.streamLineCount();
    show(progress, "REGISTRO TIPO 0000 (abertura do arquivo digital)");
    writer.appendRecord(ContribRecord0000(p));
    show(progress, "REGISTRO TIPO 0001 (Abertura do Bloco 0)");
    block.emplace(writer, QStringLiteral("0"), true, firstLine);
    show(progress, "REGISTRO TIPO 0100 (Dados do Contabilista)");
    writer.appendRecord(ContribRecord0100(LoadEfdAccountant(c, gp.company)));
    show(progress, "REGISTRO TIPO 0110 (Regimes de apuração da contr social e de apropriação de credito)");
    writer.appendRecord(ContribRecord0110(p));

    // Filled at this point because the next two records depend on it: 0111 sums the F100 grid, and
    // 0120 is written only when the grids declare nothing. The same grids later decide which
    // blocks carry data.
    const ContribReviewGrids g = FillContribReviewGrids(c, gp, invoices, progress, hooks.invoice);
    // The hook is optional and gets the grids before any record built from them is written.
    if (hooks.filled)
        hooks.filled(g);

    show(progress, "REGISTRO TIPO 0111  Tabela de Receita Bruta Mensal Para Fins de Rateio de Créditos Comuns)");
    if (p.method.startsWith(QLatin1Char('2')))
        writer.appendRecord(ContribRecord0111(g.f100));
    if (g.declaresNothing())
        writer.appendRecord(ContribRecord0120(p));
    show(progress, "REGISTRO TIPO 0140 (Tabela de Cadastro de Estabelecimento)");
    writer.appendRecord(ContribRecord0140(p));
    return g;
}

// The rest of block 0: the participants, items and accounts the later blocks named, and 0990.
void writeBlock0Tail(Connection& c,
                     const ContribParams& p,
                     const ContribReviewGrids& g,
                     const References& refs,
                     StatutoryFileWriter& writer,
                     const StatutoryProgress& progress,
                     SpedBlock& block)
{
    // Each register below is read in code order and checked against a copy of the gathered codes.
    // What is found is removed and written, and what is left over becomes a problem message, so a
    // missing register entry does not stop the file.
    QStringList* problems = writer.problemSink();
    // With partners skipped, block C is written without invoices and has named neither
    // participants nor items, so there is nothing to list.
    if (!p.skipPartners) {
        show(progress, "REGISTRO TIPO 0150 (Tabela de Cadastro do Participante)");
        // Read whole and matched here: a code stored padded or not is the same code on both servers.
        QSet<QString> participants = refs.participants;
        Query suppliers = c.query(QStringLiteral("SELECT F_CO, F_NO, F_MUN, F_CG FROM ESTFORNE ORDER BY F_CO"));
        while (suppliers.next()) {
            const QString code = ContribCharText(suppliers, 0);
            // remove is true only the first time, so a code that occurs twice in the register,
            // once padded and once not, still gives one record.
            if (participants.remove(code))
                writer.appendRecord(ContribRecord0150(code, suppliers.text(1), suppliers.text(3), suppliers.text(2)));
        }
        listMissing(participants, "Registro 0150: fornecedor %1 não encontrado no cadastro de fornecedores", problems);

        show(progress, "REGISTRO TIPO 0200 ( Tabela de Identificação do Item)");
        QSet<QString> materials = refs.items;
        Query items = c.query(QStringLiteral("SELECT M_CO, M_DE FROM ESTMATER ORDER BY M_CO"));
        while (items.next()) {
            const QString code = items.text(0).trimmed();
            if (materials.remove(code))
                writer.appendRecord(ContribRecord0200(code, items.text(1)));
        }
        listMissing(materials, "Registro 0200: material %1 não encontrado no cadastro de materiais", problems);
    }

    show(progress, "REGISTRO TIPO 0500 (Plano de Contas Contábeis)");
    QSet<QString> used = refs.accounts;
    // Limited to the plan that the fill put into the grids; an account used but absent from that
    // plan ends up among the problems.
    Query accounts = c.query(
        QStringLiteral("SELECT C_CO, C_DE, C_NA, C_LA FROM CTBCONTA NOHOLDLOCK WHERE C_PC=? ORDER BY C_CO"), {g.plan});
    while (accounts.next()) {
        const QString code = ContribCharText(accounts, 0);
        if (used.remove(code))
            writer.appendRecord(ContribRecord0500(code,
                                                  accounts.text(1),
                                                  accounts.text(2),
                                                  accounts.text(3).trimmed() == QLatin1String("0"),
                                                  p.grid.start.year()));
    }
    listMissing(used, "Registro 0500: conta %1 não encontrada no plano de contas", problems);

    show(progress, "REGISTRO TIPO 0990 (Encerramento do Bloco 0)");
    // Closing comes last and while the writer still points at block 0's section, so that the
    // closing record lands there.
    block.close();
}

} // namespace

void WriteContribBlockA(const ContribParams& p,
                        const ContribReviewGrids& g,
                        StatutoryFileWriter& writer,
                        const StatutoryProgress& progress)
{
    // Follows the invoices of block C, but the establishment is the one record written between
    // opening and closing; no documents are listed here.
    const bool data = !g.firstInvoice.value(0).isEmpty() && !p.skipPartners;
    show(progress, "REGISTRO TIPO A001 (Abertura do Bloco A)");
    SpedBlock block(writer, QStringLiteral("A"), data);
    if (data) {
        show(progress, "REGISTRO TIPO A010 (Identificação do Estabelecimento)");
        writer.appendRecord({QStringLiteral("A010"), p.identity.ContribCnpj});
    }
    show(progress, "REGISTRO TIPO A990 (Encerramento do Bloco A)");
    block.close();
}

namespace {

// Gathers into refs the participants, items and accounts its lines name.
void writeBlockC(Connection& c,
                 const ContribParams& p,
                 const ContribReviewGrids& g,
                 const ContribInvoiceRows& invoices,
                 StatutoryFileWriter& writer,
                 const StatutoryProgress& progress,
                 References& refs)
{
    const bool data = writesBlockC(p, g);
    show(progress, "REGISTRO TIPO C001 (Abertura do Bloco C)");
    SpedBlock block(writer, QStringLiteral("C"), data);
    if (data) {
        show(progress, "REGISTRO TIPO C010 (Identificação do Estabelecimento)");
        writer.appendRecord({QStringLiteral("C010"), p.identity.ContribCnpj, QStringLiteral("2")});
        show(progress, "REGISTRO TIPO C100 ()");
        // Lives as long as this block, so a changed PRONATUR is read afresh by the next
        // generation.
        ContribNatures natures(c);
        const QString entry = QStringLiteral("E");
        QList<ContribMovement> movements;
        const MovementRead stock(c, p, invoices);
        forEachInvoice(invoices, stock, [&](const QStringList& n, const QList<StockItem>& items) {
            refs.participants.insert(n.value(3));
            // Only the C170 lines name the invoice's account; an invoice without items writes C100
            // alone, and its account must then not be listed for it.
            if (!items.isEmpty())
                refs.accounts.insert(n.value(1));
            for (const StockItem& s : items)
                refs.items.insert(s.material.trimmed());
            // The invoice's totals are its items' as the C170 lines write them.
            movements.clear();
            // Items are translated and summed before anything is written, since C100 comes ahead
            // of its C170 lines and already carries their totals.
            ContribItemTotals totals;
            for (const StockItem& s : items) {
                movements.append({s.material, s.quantity, s.unitValue, s.discount, natures.translate(s.cfop, entry)});
                totals.add(ContribItemFiguresOf(movements.last(), n));
            }
            writer.appendRecord(ContribRecordC100(n, totals));
            // The item number starts again at 1 for each invoice.
            int item = 0;
            for (const ContribMovement& m : movements)
                writer.appendRecord(ContribRecordC170(++item, m, n));
        });
    }
    show(progress, "REGISTRO TIPO C990 (Encerramento do Bloco C)");
    block.close();
}

} // namespace

// Opened with the flag for no data and closed straight away, so the block is present in the file
// but empty.
void WriteContribBlockD(StatutoryFileWriter& writer, const StatutoryProgress& progress)
{
    show(progress, "REGISTRO TIPO D001 (Abertura do Bloco D)");
    SpedBlock block(writer, QStringLiteral("D"), false);
    show(progress, "REGISTRO TIPO D990 (Encerramento do Bloco D)");
    block.close();
}

void WriteContribBlockF(const ContribParams& p,
                        const ContribReviewGrids& g,
                        StatutoryFileWriter& writer,
                        const StatutoryProgress& progress)
{
    // Covers both grids: the F120 lines are written only when the F100 grid has revenue in its
    // first row.
    const bool data = writesBlockF(g);
    show(progress, "REGISTRO TIPO F001 (Abertura do Bloco F)");
    SpedBlock block(writer, QStringLiteral("F"), data);
    if (data) {
        show(progress, "REGISTRO TIPO F010 (Identificação do Estabelecimento)");
        writer.appendRecord({QStringLiteral("F010"), p.identity.ContribCnpj});
        show(progress, "REGISTRO TIPO F100 ()");
        for (const QStringList& row : g.f100.rows) {
            if (!blank(row.value(1)))
                writer.appendRecord(ContribRecordF100(row, p.grid.end));
        }
        show(progress, "REGISTRO TIPO F120 ()");
        for (const QStringList& row : g.f120.rows) {
            if (!blank(row.value(1)))
                writer.appendRecord(ContribRecordF120(row));
        }
    }
    show(progress, "REGISTRO TIPO F990 (Encerramento do Bloco F)");
    block.close();
}

ContribReviewGrids WriteContribBlocks(Connection& c,
                                      const ContribParams& p,
                                      StatutoryFileWriter& writer,
                                      const StatutoryProgress& progress,
                                      const ContribRunHooks& hooks)
{
    // Block 0 lists what the later blocks name: its end is made after them, in a section placed
    // first in the file, so the invoices and movements are read once.
    const int block0 = writer.newSection();
    writer.placeSection(block0);
    writer.writeInto(block0);
    // Empty until writeBlock0Head creates the block, and still open while the others are written;
    // writeBlock0Tail closes it.
    std::optional<SpedBlock> zero;
    // The fill and block C read the same NFs rows, the books once.
    const ContribInvoiceRows invoices(c, p.grid, ContribPlanOf(c, p.grid));
    ContribReviewGrids g = writeBlock0Head(c, p, invoices, writer, progress, hooks, zero);
    // Back to the main stream. Blocks A to 1 must not go into block 0's section, or they would
    // stand between its records.
    writer.writeInto(-1);
    // Collected from the grids here and extended by writeBlockC; both must be done before the tail
    // reads the set.
    References refs = referencesOutsideBlockC(p, g);
    WriteContribBlockA(p, g, writer, progress);
    writeBlockC(c, p, g, invoices, writer, progress, refs);
    WriteContribBlockD(writer, progress);
    WriteContribBlockF(p, g, writer, progress);
    const int regime = p.identity.ContribProfitRegime;
    WriteContribBlockI(regime, writer);
    WriteContribBlockM(g, regime, writer, progress);
    WriteContribBlockP(writer, progress);
    WriteContribBlock1(writer, progress);
    writer.writeInto(block0);
    writeBlock0Tail(c, p, g, refs, writer, progress, *zero);
    writer.writeInto(-1);
    // Written after block 0 is closed because block 9 totals the records of the whole file,
    // including those added by the tail.
    WriteContribBlock9(writer, progress);
    return g;
}

// Runs one whole generation into the given folder and file. Codes that a register lacks do not end
// it; they come back as the list of messages, which is empty when all were found.
QStringList RunContribGeneration(Connection& c,
                                 const ContribParams& p,
                                 const QString& folder,
                                 const QString& fileName,
                                 const StatutoryProgress& progress,
                                 const ContribRunHooks& hooks,
                                 StatutoryFileWriter::DeviceWrapper wrapper)
{
    // The invoices, movements and balances of one state of the database, whatever the other desks
    // post: on SQLite the invoices' temporary table is kept on the snapshot's own connection.
    ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    writer.open();
    // Takes the snapshot's connection and not c: a read through c could see movements posted in
    // the meantime, and totals would no longer fit their lines.
    WriteContribBlocks(snapshot.connection(), p, writer, progress, hooks);
    writer.finish();
    return writer.problems();
}

} // namespace statutory
