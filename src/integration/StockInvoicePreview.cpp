/*
 * Finds the pending stock invoices of a warehouse and period and turns each into preview lines:
 * debits, a supplier credit and, where ICMS is recovered, a debit and a credit for the tax. The
 * invoices are read completely first; a builder then adds the lines one invoice at a time, summing
 * the totals as it goes, and expands the history templates last, when accounts and descriptions
 * are known. Grouping is a separate later step that works on a copy of the finished rows and
 * merges those with equal accounts and sides. Merged rows gather the source keys of the rows they
 * absorb, so each invoice can still be traced from them.
 */
#include "integration/StockInvoicePreview.h"

#include "frame/Generic.h"
#include "schema/EntriesBookRows.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace integration {

namespace {

// Shown as the description of a group debit whose account is blank or absent from the plan.
const QString kNotInPlan = QStringLiteral("????????");
const QString kIcmsHistory = QStringLiteral("ICMS a Recuperar NF ");

// One invoice of the search, with its supplier and the supplier's account.
struct Invoice
{
    QString supplier;
    QString number; // D_DOC as stored, without its trailing blanks
    QString series;
    QDate entered;
    QString financialAccount;
    QString cfop;
    Currency rate;
    // Decides two things: type 1 invoices are listed only if they have stock movements, and the
    // value is shown in the material-or-service cell of the supplier and ICMS lines.
    int type = 0; // D_TIPO
    Currency value, ipi, freight, insurance, other, discount;
    Currency icms, icms2;
    QString icmsRecovered; // D_ICMS3
    QString supplierName;
    QString supplierState;
    // Filled from the chart of accounts by the search itself, so the supplier line needs no lookup
    // of its own.
    QString account, classifier, description;

    // T: the invoice's total, four decimals.
    Currency total() const { return value + ipi + freight + insurance + other - discount; }
};

// The amount an amount cell shows, read back as the grouping reads it.
Currency cellAmount(const PreviewRow& row)
{
    // A text in the cell takes precedence over the numeric amount. Without one the amount is
    // rounded to cents; a text that cannot be read counts as zero.
    if (row.amountText.isEmpty())
        return row.amount.roundedToCents();
    return ReadAmountCell(row.amountText).value_or(Currency());
}

// The shortest text of an amount: 150.5 rather than 150.50, 150 rather than 150.00.
QString shortestAmountText(Currency amount)
{
    QString text = amount.toText(4);
    // The test for a point protects whole numbers, which would otherwise lose real zeros. With
    // four decimals, 150.5000 becomes 150.5, and 150.0000 first becomes "150." and then 150.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// Reads the invoices with supplier and account in one query, all joined by equality: an invoice
// whose supplier has no association with the origin company, or whose associated account is not in
// the plan, does not appear. Only rows still flagged "N" are taken, so a posted invoice drops out
// of the next search.
QList<Invoice> readInvoices(Connection& c, const StockInvoiceSearch& s)
{
    Query q = c.query(QStringLiteral("SELECT D_FOR, D_DOC, D_SER, D_ENT, D_CON, D_CFOP, D_ICM, D_TIPO, D_VAL, D_IPI, "
                                     "V_FRE, V_SEG, V_OUT, D_DES, V_ICM, D_ICMS2, D_ICMS3, F_NO, F_UF, C_CO, C_CL, "
                                     "C_DE FROM ESTENTRA, ESTFORNE, ESTFORNE_ASSOC, CTBCONTA WHERE D_EMP = ? AND "
                                     "D_ALM = ? AND D_ENT >= ? AND D_ENT <= ? AND D_TIP = '0' AND D_TIPO IN (0, 1) "
                                     "AND D_INTEG = 'N' AND F_CO = D_FOR AND FA_EMP = ? AND FA_FOR = F_CO AND "
                                     "C_PC = ? AND C_CO = FA_CCO ORDER BY D_EMP, D_ALM, D_TIP, D_FOR, D_ENT, D_DOC"),
                      {s.originCompany, s.warehouse, sqlDate(s.from), sqlDate(s.to), s.originCompany, s.plan});
    QList<Invoice> invoices;
    // A supplier associated more than once with the company would bring its invoices twice.
    QSet<QString> seen;
    while (q.next()) {
        Invoice i;
        i.supplier = q.text(QStringLiteral("D_FOR"));
        i.number = q.text(QStringLiteral("D_DOC"));
        // The separator keeps joined pairs distinct: supplier "1" with number "23" and supplier
        // "12" with number "3" would otherwise both read "123".
        const QString key = i.supplier + QChar(0x1f) + i.number;
        // The first row of an invoice wins, and with it the account of that association.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        i.series = q.text(QStringLiteral("D_SER"));
        i.entered = q.date(QStringLiteral("D_ENT"));
        i.financialAccount = q.text(QStringLiteral("D_CON"));
        i.cfop = q.text(QStringLiteral("D_CFOP"));
        i.rate = q.money(QStringLiteral("D_ICM"));
        i.type = static_cast<int>(q.integer(QStringLiteral("D_TIPO")));
        i.value = q.money(QStringLiteral("D_VAL"));
        i.ipi = q.money(QStringLiteral("D_IPI"));
        i.freight = q.money(QStringLiteral("V_FRE"));
        i.insurance = q.money(QStringLiteral("V_SEG"));
        i.other = q.money(QStringLiteral("V_OUT"));
        i.discount = q.money(QStringLiteral("D_DES"));
        i.icms = q.money(QStringLiteral("V_ICM"));
        i.icms2 = q.money(QStringLiteral("D_ICMS2"));
        i.icmsRecovered = q.text(QStringLiteral("D_ICMS3"));
        i.supplierName = q.text(QStringLiteral("F_NO"));
        i.supplierState = q.text(QStringLiteral("F_UF")).left(2);
        i.account = q.text(QStringLiteral("C_CO"));
        i.classifier = q.text(QStringLiteral("C_CL"));
        i.description = q.text(QStringLiteral("C_DE"));
        invoices.append(i);
    }
    return invoices;
}

// The stock movements of an invoice: those of the origin company, on its entry date, of its
// supplier and number, of the entry type.
const QString kInvoiceItems = QStringLiteral("FROM ESTMOVIM WHERE M_EMP = ? AND M_DAT = ? AND M_FOR = ? AND M_DOC = ? "
                                             "AND M_TIP = '0'");

// The values must stay in the order of the placeholders in kInvoiceItems, since both queries on
// the movements use this list. The number is padded to ten characters here because readInvoices
// delivers it without its trailing blanks.
QVariantList itemKey(const StockInvoiceSearch& s, const Invoice& i)
{
    return {s.originCompany, sqlDate(i.entered), i.supplier, PadRightCut(i.number, 10)};
}

// Counts the movements in the database without reading them; the builder asks this only for type 1
// invoices.
bool hasStockMovements(Connection& c, const StockInvoiceSearch& s, const Invoice& i)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) ") + kInvoiceItems, itemKey(s, i)).toLongLong() > 0;
}

// Initialised by position with the classifier before the description, the same order in which
// planAccount selects the columns.
struct PlanAccount
{
    QString code, classifier, description;
};

// The code is compared exactly as given, so callers trim it beforehand.
std::optional<PlanAccount> planAccount(Connection& c, const QString& plan, const QString& code)
{
    Query q =
        c.query(QStringLiteral("SELECT C_CO, C_CL, C_DE FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"), {plan, code});
    if (!q.next())
        return std::nullopt;
    return PlanAccount {q.text(0), q.text(1), q.text(2)};
}

// Collects rows, totals and counters in m_out while it walks through the invoices. Made for a
// single build: nothing resets m_out, so a second call would add the same lines again.
class Builder
{
public:
    Builder(Connection& c, const StockInvoiceSearch& s)
        : m_c(c)
        , m_s(s)
    {
    }

    StockInvoicePreview build()
    {
        for (const Invoice& i : readInvoices(m_c, m_s)) {
            // Type 1 invoices without movements are skipped whole; type 0 invoices are listed
            // without this check.
            if (i.type == 1 && !hasStockMovements(m_c, m_s, i))
                continue;
            // The parameter chooses where the debits come from: the stock groups of the items when
            // it is "1", otherwise the single account tied to the invoice's financial account. The
            // supplier credit is the same either way.
            if (m_s.parameters.livroe == QLatin1String("1"))
                addGroupDebits(i);
            else
                addFinancialDebit(i);
            addSupplierCredit(i);
            if (i.icmsRecovered == QLatin1String("S"))
                addIcmsLines(i);
        }
        // Done after all lines exist because the templates may name the account and description,
        // which are set after line() returns. Rows without an account keep the simple history
        // given by line(); the ICMS rows that have one get the template like the others.
        for (PreviewRow& row : m_out.preview.rows) {
            if (!row.account.trimmed().isEmpty())
                row.history = ExpandStockHistoryTemplate(
                    row.side == QLatin1String("D") ? m_s.debitTemplate : m_s.creditTemplate, row);
        }
        PreviewTotals& t = m_out.preview.totals;
        t.dif = t.deb - t.cre;
        return m_out;
    }

private:
    // Makes the part that all lines of an invoice share; mark and account are left to the caller.
    // The history is provisional: a debit template "Compra" and number 123 give "Compra 123".
    PreviewRow line(const Invoice& i, StockLineKind kind, const QString& side, Currency amount)
    {
        PreviewRow r;
        r.kind = kind;
        r.side = side;
        r.amount = amount;
        r.history = kind == StockIcmsLine ? kIcmsHistory + i.number.trimmed()
                                          : m_s.debitTemplate.trimmed() + QLatin1Char(' ') + i.number.trimmed();
        r.cells.insert(stockcol::Supplier, i.supplier);
        r.cells.insert(stockcol::Number, i.number.trimmed());
        // An invoice without its own CFOP takes the one given in the search.
        r.cells.insert(stockcol::Cfop, i.cfop.trimmed().isEmpty() ? m_s.cfop : i.cfop);
        r.cells.insert(stockcol::SupplierName, i.supplierName);
        // Series, state and type are left blank on debit lines; they are there for the supplier
        // line, from which the entries-book row is later written.
        if (kind != StockDebitLine) {
            r.cells.insert(stockcol::Series, i.series);
            r.cells.insert(stockcol::State, i.supplierState);
            r.cells.insert(stockcol::MaterialOrService, QString::number(i.type));
        }
        // Every line of the invoice carries the same key. Its parts are the ones MarkStockInvoice
        // uses to find the row again, and type "0" repeats the filter of the search.
        SourceKey key;
        key.table = QStringLiteral("ESTENTRA");
        key.company = m_s.originCompany;
        key.warehouse = m_s.warehouse;
        key.type = QStringLiteral("0");
        key.supplier = i.supplier;
        key.document = i.number.trimmed();
        r.sources = {key};
        return r;
    }

    // Setting the account also marks the row for posting, so this must be called only with an
    // account that has been found.
    static void setAccount(PreviewRow& r, const PlanAccount& a)
    {
        r.mark = kMarkPosted;
        r.account = a.code;
        r.classifier = a.classifier;
        r.description = a.description;
    }

    // One debit on the account associated with the invoice's financial account in the year's plan.
    void addFinancialDebit(const Invoice& i)
    {
        PreviewRow r = line(i, StockDebitLine, QStringLiteral("D"), i.total());
        // The row starts as "?" and becomes "*" only if an account is found. When the financial
        // account has no association, the line is still shown but stays out of the debit total.
        r.mark = kMarkNoAccount;
        std::optional<QString> associated;
        {
            // The association is looked up in the year's plan, while the resulting code, cut to
            // five characters, is then looked up in the plan of the search. The block ends the
            // query before that second lookup starts.
            Query q = m_c.query(QStringLiteral("SELECT CA_CON1 FROM CPGCONTA, CPGCONTA_ASSOC WHERE C_EM = ? AND "
                                               "C_CO = ? AND CA_CON = C_CO AND CA_PCO = ?"),
                                {m_s.financeCompany, i.financialAccount, m_s.yearPlan});
            if (q.next())
                associated = q.text(0).left(5).trimmed();
        }
        if (associated) {
            if (const std::optional<PlanAccount> a = planAccount(m_c, m_s.plan, *associated))
                setAccount(r, *a);
            m_out.preview.totals.deb += r.amount;
        }
        m_out.preview.rows.append(r);
    }

    // One debit per stock-group account of the invoice's items, in the order the groups first
    // appear; the discount is taken from the first group whose amount exceeds it.
    void addGroupDebits(const Invoice& i)
    {
        // A vector instead of a map, so that the groups keep the order in which they first appear.
        std::vector<std::pair<QString, Currency>> groups;
        // "E" takes the first account of the stock group, GC_C1; any other value takes the second,
        // GC_C2.
        const bool first = m_s.parameters.grupo == QLatin1String("E");
        QList<std::pair<QString, Currency>> items;
        {
            // The items are read to the end before the group of each is queried, so the two
            // queries are not open together. An item's amount is quantity times value: 3 at 2.50
            // gives 7.50.
            Query q = m_c.query(QStringLiteral("SELECT M_MAT, M_QTD, M_VAL ") + kInvoiceItems, itemKey(m_s, i));
            while (q.next())
                items.append({q.text(0), MultiplyRounded(q.money(1), q.money(2))});
        }
        for (const auto& [material, amount] : items) {
            // A material with no matching group returns no row, so its amount enters none of the
            // debits.
            Query g =
                m_c.query(QStringLiteral("SELECT GC_C1, GC_C2 FROM ESTMATER, ESTGCONT WHERE M_CO = ? AND GC_CO = M_GC"),
                          {material});
            while (g.next()) {
                // A blank account also forms a group of its own, which is later shown as a "?"
                // row.
                const QString account = g.text(first ? 0 : 1).left(5).trimmed();
                auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == account; });
                if (it == groups.end())
                    it = groups.insert(groups.end(), {account, Currency()});
                // The running amount is kept to the cent after every item.
                it->second = (it->second + amount).roundedToCents();
            }
        }
        // Replaced at each invoice, so after the build it holds the groups of the last invoice
        // handled here, while groupRows keeps the largest number of groups seen on one invoice.
        m_out.lastGroups.clear();
        for (const auto& [account, amount] : groups)
            m_out.lastGroups.append({account, amount});
        m_out.groupRows = std::max(m_out.groupRows, int(groups.size()));
        // With a discount of 30 and groups of 20, 100 and 50, the first is too small and stays 20,
        // the second becomes 70 and uses the discount up, and the third stays 50. The comparison
        // is strict, so a group equal to the discount is not reduced.
        Currency remaining = i.discount;
        for (const auto& [account, amount] : groups) {
            PreviewRow r = line(i, StockDebitLine, QStringLiteral("D"), amount);
            r.account = account;
            const std::optional<PlanAccount> a = account.isEmpty() ? std::nullopt : planAccount(m_c, m_s.plan, account);
            if (!a) {
                // Shown for the user to reclassify; never posted on an account the plan lacks.
                r.mark = kMarkNoAccount;
                r.description = kNotInPlan;
                m_out.preview.rows.append(r);
                // Leaves before the discount and the total are touched, so a group without an
                // account neither uses up the discount nor counts as a debit.
                continue;
            }
            setAccount(r, *a);
            if (remaining > Currency() && remaining < amount) {
                r.amount = amount - remaining;
                remaining = Currency();
            }
            m_out.preview.totals.deb += r.amount;
            m_out.preview.rows.append(r);
        }
    }

    // Credits the invoice's whole total to the supplier's account. This is the only line that
    // shows the invoice's own ICMS rate, which the entries-book row reads back from the cell.
    void addSupplierCredit(const Invoice& i)
    {
        PreviewRow r = line(i, StockSupplierLine, QStringLiteral("C"), i.total());
        setAccount(r, PlanAccount {i.account, i.classifier, i.description});
        r.cells.insert(stockcol::Rate, AmountCellText(i.rate));
        m_out.preview.totals.cre += r.amount;
        ++m_out.lines;
        m_out.preview.rows.append(r);
    }

    void addIcmsLines(const Invoice& i)
    {
        // Both ICMS amounts are added and written once on each side: 100.00 and 20.00 give a debit
        // and a credit of 120.00, so these lines leave the difference between debits and credits
        // unchanged.
        const Currency amount = i.icms + i.icms2;
        // The debit comes first, so the two lines keep the debit-then-credit order that level 1
        // grouping works with.
        const std::pair<const StockIcmsAccount*, QString> sides[] = {{&m_s.icmsDebit, QStringLiteral("D")},
                                                                     {&m_s.icmsCredit, QStringLiteral("C")}};
        for (const auto& [account, side] : sides) {
            PreviewRow r = line(i, StockIcmsLine, side, amount);
            r.account = account->code;
            r.classifier = account->classifier;
            r.description = account->description;
            // Without an account the line stays in the preview but is not posted.
            r.mark = account->code.trimmed().isEmpty() ? kMarkNoAccount : kMarkPosted;
            r.cells.insert(stockcol::Rate, QStringLiteral("0.00"));
            (side == QLatin1String("D") ? m_out.preview.totals.deb : m_out.preview.totals.cre) += amount;
            ++m_out.lines;
            m_out.preview.rows.append(r);
        }
    }

    Connection& m_c;
    // Held by reference, so the search must outlive the builder; BuildStockInvoicePreview meets
    // this by using it within one expression.
    const StockInvoiceSearch& m_s;
    StockInvoicePreview m_out;
};

QString trimmedCell(const PreviewRow& r, int column)
{
    return r.cells.value(column).trimmed();
}

// Both rows marked "*" on the same trimmed accounts and sides.
bool sameLine(const PreviewRow& a, const PreviewRow& b)
{
    // Both marks must be "*", so "?" rows are never merged, even when their accounts are equal.
    return a.mark.trimmed() == kMarkPosted && b.mark.trimmed() == kMarkPosted &&
        a.account.trimmed() == b.account.trimmed() && a.side.trimmed() == b.side.trimmed();
}

// Adds the absorbed row into the row that stays: its amount, its invoices, the merged history.
void absorb(PreviewRow& into, const PreviewRow& from, const QString& history, bool shortestText)
{
    // The amounts are added as the cells show them, rounded or read back from text, so a merged
    // row equals the sum of what was displayed before.
    const Currency sum = cellAmount(into) + cellAmount(from);
    into.amount = sum;
    // An empty text makes cellAmount fall back to the number, which matters when the same row
    // absorbs another one later in the loop.
    into.amountText = shortestText ? shortestAmountText(sum) : QString();
    into.history = history;
    // A key is added only if it is not there yet, because two lines of the same invoice may be
    // merged and the invoice should be listed once.
    for (const SourceKey& key : from.sources) {
        if (!into.sources.contains(key))
            into.sources.append(key);
    }
}

} // namespace

const QList<journal::GridColumn>& StockGridColumns()
{
    // Built on the first call and kept for the life of the program; callers share the same list
    // through the reference.
    static const QList<journal::GridColumn> columns = {{"", 11},
                                                       {"CONTA", 44},
                                                       {"CLASSIFICADOR", 89},
                                                       {"DESCRIÇÃO", 313},
                                                       {"VALOR", 83},
                                                       {"D/C", 20},
                                                       {"FORNEC", 49},
                                                       {"Nº", 78},
                                                       {"CFOP", 45},
                                                       {"C/C", 40},
                                                       {"SÉRIE", 31},
                                                       {"UF", 23},
                                                       {"ICMS", 60},
                                                       {"HISTÓRICO", 386},
                                                       {"MAT/SER", 53},
                                                       {"FORNECEDOR", 326}};
    return columns;
}

PreviewColumns StockPreviewColumns()
{
    // Tells the common preview code which grid column plays each role. Columns special to stock
    // invoices, such as supplier, series and state, are not mapped here and travel in the cells of
    // each row.
    PreviewColumns c;
    c.mark = stockcol::Mark;
    c.account = stockcol::Account;
    c.description = stockcol::Description;
    c.amount = stockcol::Amount;
    c.side = stockcol::Side;
    c.history = stockcol::History;
    c.costCentre = stockcol::CostCentre;
    c.classifier = stockcol::Classifier;
    c.count = stockcol::Count;
    return c;
}

const QStringList& StockInvoiceModels()
{
    return schema::StockInvoiceModels();
}

std::optional<StockInvoiceParameters> ReadStockInvoiceParameters(Connection& c, const QString& company)
{
    Query q = c.query(QStringLiteral("SELECT C_COD, C_INTL, C_LIVROE, C_GRUPO, C_ICMS FROM CTBPARA2 WHERE C_COD = ?"),
                      {company});
    // A row with an empty company code is treated like no row at all. Each parameter is then cut
    // to its first character, since the builder compares single letters or digits.
    if (!q.next() || q.text(0).isEmpty())
        return std::nullopt;
    return StockInvoiceParameters {q.text(1).left(1), q.text(2).left(1), q.text(3).left(1), q.text(4).left(1)};
}

std::optional<StockHistoryTemplates> ReadStockDefaultHistories(Connection& c, const QString& company)
{
    // Finds nothing both when the company has no parameter row and when its history code does not
    // exist in CTBHISTO, as the join needs the two.
    Query q =
        c.query(QStringLiteral("SELECT H_DE, H_DE2 FROM CTBPARA2, CTBHISTO WHERE C_COD = ? AND H_CO = C_HIS_INT_NFS"),
                {company});
    if (!q.next())
        return std::nullopt;
    return StockHistoryTemplates {q.text(0), q.text(1)};
}

QStringList StockWarehouseItems(Connection& c, const QString& originCompany)
{
    // Warehouses stored under company '000' are offered to every origin company along with its
    // own, sorted together by code.
    Query q = c.query(QStringLiteral("SELECT A_CO, A_NO FROM ESTALMOX WHERE A_EMP = '000' OR A_EMP = ? ORDER BY A_CO"),
                      {originCompany});
    QStringList items;
    while (q.next())
        items << q.text(0) + QLatin1Char(' ') + q.text(1);
    return items;
}

StockInvoicePreview BuildStockInvoicePreview(Connection& c, const StockInvoiceSearch& search)
{
    return Builder(c, search).build();
}

// Replaces the placeholders whatever their case, one after another: "NF [doc]/[FOR]" with number
// 123 and supplier 0045 becomes "NF 123/0045". Because the replacements run in sequence, a later
// one also searches the text that an earlier one put in.
QString ExpandStockHistoryTemplate(const QString& templateText, const PreviewRow& row)
{
    QString text = templateText;
    text.replace(QStringLiteral("[DOC]"), trimmedCell(row, stockcol::Number), Qt::CaseInsensitive);
    text.replace(QStringLiteral("[FOR]"), row.cells.value(stockcol::Supplier), Qt::CaseInsensitive);
    text.replace(QStringLiteral("[NOM]"), row.cells.value(stockcol::SupplierName), Qt::CaseInsensitive);
    text.replace(QStringLiteral("[CON]"), row.account, Qt::CaseInsensitive);
    text.replace(QStringLiteral("[DES]"), row.description, Qt::CaseInsensitive);
    return text;
}

// Copies the rows into a grid counted from 1, merges equal rows into their first occurrence,
// closes the gaps and returns the remaining rows. The input list is left unchanged.
QList<PreviewRow>
GroupStockPreview(const QList<PreviewRow>& rows, int gridRows, StockGrouping level, const QString& mergedHistory)
{
    // Grid rows by index; 0 is the title row.
    const int count = std::max<int>(gridRows, int(rows.size()) + 1);
    // There is room for every row plus the title even when gridRows is smaller; a larger gridRows
    // leaves blank rows at the end, which are cut off below.
    std::vector<PreviewRow> g(static_cast<size_t>(count));
    for (int i = 0; i < rows.size(); ++i)
        g[size_t(i + 1)] = rows[i];
    const auto at = [&g](int row) -> PreviewRow& { return g[size_t(row)]; };

    if (level == StockGrouping::Level1) {
        // Level 1 treats rows 1-2, 3-4 and so on as pairs and merges only whole pairs. The limits
        // leave room for a second pair: with four rows the count is 5, so i takes only 1 and j
        // only 3.
        for (int i = 1; i <= count - 3; i += 2) {
            if (at(i).mark.trimmed() != kMarkPosted || at(i + 1).mark.trimmed() != kMarkPosted)
                continue;
            for (int j = i + 2; j <= count - 2; j += 2) {
                // Both halves must match. Two invoices with the same debit account but different
                // supplier accounts stay separate at this level.
                if (!sameLine(at(i), at(j)) || !sameLine(at(i + 1), at(j + 1)))
                    continue;
                absorb(at(i), at(j), mergedHistory, false);
                // The second row of the pair gets its sum in the shortest form, such as 150.5,
                // while the first is left with the number alone.
                absorb(at(i + 1), at(j + 1), mergedHistory, true);
                // The absorbed rows are blanked, not removed, so the positions of the pairs still
                // to be compared do not shift.
                at(j) = PreviewRow();
                at(j + 1) = PreviewRow();
            }
        }
    } else {
        // Here each row is compared by itself with all later ones: debits of 10.00 and 5.00 on one
        // account merge into 15.00 even if their credits are on different accounts.
        for (int i = 1; i <= count - 2; ++i) {
            if (at(i).mark.trimmed() != kMarkPosted)
                continue;
            for (int j = i + 1; j < count; ++j) {
                if (!sameLine(at(i), at(j)))
                    continue;
                absorb(at(i), at(j), mergedHistory, false);
                at(j) = PreviewRow();
            }
        }
    }

    // Rows without an account close up; a row that has just moved up is not looked at again in the
    // same pass, so of two blank rows in a row one may stay.
    for (int i = 1; i <= count - 2; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (!at(j).account.trimmed().isEmpty())
                continue;
            for (int k = j; k < count - 1; ++k)
                at(k) = at(k + 1);
            // After the shift the last two slots hold the same row, so the last one is cleared;
            // otherwise that row would appear twice.
            at(count - 1) = PreviewRow();
        }
    }

    int last = count - 1;
    // Drops free rows from the end only, so a blank row left between others is returned with them.
    // Stopping at 0 gives an empty list when nothing remains.
    while (last > 0 && at(last).isFree() && at(last).account.isEmpty())
        --last;
    QList<PreviewRow> out;
    for (int i = 1; i <= last; ++i)
        out.append(at(i));
    return out;
}

QString StockGroupingMessage(StockGrouping level)
{
    return QStringLiteral("Agrupamento Nível %1 Realizado com Sucesso !").arg(int(level));
}

} // namespace integration
