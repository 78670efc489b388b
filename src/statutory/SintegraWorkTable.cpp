/*
 * Turns the entries and exits books of a company and period into the stored rows from which the
 * SINTEGRA records are written. Reading comes first: each book becomes a list of documents, whose
 * flags for records 50, 51 and 70 are set from the model and, for 50 and 51, from the amounts too.
 * Those flags then decide which rows are collected in memory, with item rows only under a record
 * 50. Storing comes second, in a single transaction that appends one fresh run key to every row.
 * That key is what the caller later hands back to have the run's rows deleted.
 */
#include "statutory/SintegraWorkTable.h"

#include "frame/Generic.h"
#include "platform/ReadSnapshot.h"

#include <QList>
#include <QUuid>

#include <array>

namespace statutory {

QString SintegraDocumentNumber(const QString& number)
{
    // Trimming comes first so that blanks don't count towards the length. "12345678" has eight
    // characters and gives "345678", "42" gives "000042", and an eleven-character "12345678901"
    // falls outside the range and gives its first six, "123456".
    const QString n = number.trimmed();
    if (n.size() >= 6 && n.size() <= 10)
        return n.right(6);
    return StripAndZeroPad(n.left(6), 6);
}

QString StripCnpjSeparators(const QString& text)
{
    // 18 is the length of "99.999.999/9999-99", which leaves 14 digits once its separators are
    // gone. The cut is made before the removal, so leading blanks use up places: callers that may
    // hold padded text trim it first.
    QString s = text.left(18);
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    return s;
}

namespace {

using Amounts = std::array<Currency, 6>;

// One document of either book as the rows of its records need it.
struct BookDocument
{
    QDate date;
    QVariant storedNumber;   // as stored: the items are found by it
    QVariant storedSupplier; // entries only
    QString cnpj;
    QString registration;
    QString uf;
    QString model;
    QString series;
    QString number;
    QString cfop;
    QString situation;
    Amounts icms; // the document's amounts of records 50 and 70
    Amounts ipi;  // of record 51
    // Set while the book is read. A document may yield both a 50 and a 51, but never a 70 beside
    // them, because the model lists share no code; a model in no list yields no row at all.
    bool type50 = false;
    bool type51 = false;
    bool type70 = false;
};

// Returns the three-character series, in which "SU" is replaced by series 1.
QString seriesCode(const QString& series)
{
    if (series.trimmed() == QLatin1String("SU"))
        return QStringLiteral("1  ");
    return PadRightCut(series, 3);
}

// The values every row of a document shares.
void fillCommon(BookDocument& d, const Query& q, const QString& prefix)
{
    d.date = q.date(prefix + QStringLiteral("_DAT"));
    // Kept untouched next to the fitted number: a stored "12345678" becomes "345678" in the
    // record, and that value would no longer find the document's items.
    d.storedNumber = q.value(prefix + QStringLiteral("_NUM"));
    d.number = SintegraDocumentNumber(q.text(prefix + QStringLiteral("_NUM")));
    // Fitted to exactly two characters, which the comparisons with the two-character model lists
    // rely on.
    d.model = PadRightCut(q.text(prefix + QStringLiteral("_ESP")).left(2), 2);
    d.series = seriesCode(q.text(prefix + QStringLiteral("_SER")));
    d.cfop = StripAndZeroPad(q.text(prefix + QStringLiteral("_FIS")), 4);
    d.situation = q.text(prefix + QStringLiteral("_SIT"));
}

// Reads the named money columns into an array by position. Callers name exactly six, the array's
// size, and their order decides which column of the work row each amount lands in: value, base,
// tax, exempt, other, rate for the documents.
Amounts amounts(const Query& q, std::initializer_list<const char*> columns)
{
    Amounts a;
    size_t i = 0;
    for (const char* column : columns)
        a[i++] = q.money(QString::fromLatin1(column));
    return a;
}

bool isOneOf(const QString& model, std::initializer_list<const char*> models)
{
    for (const char* m : models) {
        if (model == QLatin1String(m))
            return true;
    }
    return false;
}

// X_CST is a one-digit number column; some servers hand it back as a decimal.
QString situationDigit(const QVariant& v)
{
    // A null stays an empty text, so a missing digit remains distinct from a real 0.
    return v.isNull() ? QString() : QString::number(v.toInt());
}

// One item line of a document. Its six amounts go into the same work columns as a document's but
// hold other things, in the order of the X_ columns read in buildBook; a reader of the work table
// must go by the record type.
struct BookItemRow
{
    int sequence = 0;
    QString cst;
    QString code;
    Currency quantity;
    Amounts amounts;
};

// CT-e (57) is a transport document like the paper ones; NF-e (55) an invoice like model 01. An
// NFC-e (65), which the file does not declare, is in neither list.
const std::initializer_list<const char*> TransportModels = {"08", "09", "10", "11", "57"};

// Loads the whole period into memory, so the number of documents is known before the first is
// processed. The join on the supplier provides CNPJ, registration and state, and it also means
// that an entry whose supplier has no ESTFORNE row is not returned.
QList<BookDocument> entryDocuments(Connection& c, const SintegraBuildParams& p)
{
    QList<BookDocument> docs;
    Query q = c.query(QStringLiteral("Select * from CTBENTRA,ESTFORNE NOHOLDLOCK WHERE E_EMP=? AND E_DAT>=? AND "
                                     "E_DAT<=? AND F_CO=E_FOR ORDER BY E_EMP,E_DAT,E_FOR,E_NUM"),
                      {p.company, sqlDate(p.start), sqlDate(p.end)});
    while (q.next()) {
        BookDocument d;
        fillCommon(d, q, QStringLiteral("E"));
        d.storedSupplier = q.value(QStringLiteral("E_FOR"));
        // Trimmed before the separators are removed, since that step keeps only 18 characters. A
        // CPF such as "999.999.999-99" leaves 11 digits and is zero-filled to 14.
        d.cnpj = StripAndZeroPad(StripCnpjSeparators(q.text(QStringLiteral("F_CG")).trimmed()), 14);
        // Separators out first, then fitted: "635.123.456.110" keeps its twelve digits.
        d.registration = PadRightCut(StripCnpjSeparators(q.text(QStringLiteral("F_IE")).trimmed()), 14);
        d.uf = PadRightCut(q.text(QStringLiteral("F_UF")).left(2), 2);
        d.icms = amounts(q, {"E_VAL", "E_BDC", "E_IMC", "E_ION", "E_OUT", "E_ALI"});
        d.ipi = amounts(q, {"E_VAL", "I_BDC", "I_IMC", "I_ION", "I_OUT", "I_ALI"});
        // For entries the document value alone decides both records 50 and 51; a zero or negative
        // value gives neither, and therefore no items.
        const bool positive = d.icms[0] > Currency();
        if (isOneOf(d.model, {"01", "02", "03", "04", "05", "07", "21", "22", "55"}))
            d.type50 = d.type51 = positive;
        d.type70 = isOneOf(d.model, TransportModels);
        docs.append(d);
    }
    return docs;
}

// Same result as for entries, but the customer's data stand in the exits row itself, so no join is
// needed and storedSupplier stays unset.
QList<BookDocument> exitDocuments(Connection& c, const SintegraBuildParams& p)
{
    QList<BookDocument> docs;
    Query q = c.query(QStringLiteral("Select * from CTBSAIDA NOHOLDLOCK WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? "
                                     "ORDER BY S_EMP,S_DAT,S_NUM"),
                      {p.company, sqlDate(p.start), sqlDate(p.end)});
    while (q.next()) {
        BookDocument d;
        fillCommon(d, q, QStringLiteral("S"));
        d.cnpj = StripAndZeroPad(StripCnpjSeparators(q.text(QStringLiteral("S_DOC1"))), 14);
        d.registration = PadRightCut(StripCnpjSeparators(q.text(QStringLiteral("S_DOC2"))), 14);
        d.uf = PadRightCut(q.text(QStringLiteral("S_EST")).left(2), 2);
        // The tax comes from S_IMD here, where the entries read E_IMC.
        d.icms = amounts(q, {"S_VAL", "S_BDC", "S_IMD", "S_ION", "S_OUT", "S_ALI"});
        d.ipi = amounts(q, {"S_VAL", "I_BDC", "I_IMC", "I_ION", "I_OUT", "I_ALI"});
        if (isOneOf(d.model, {"01", "02", "03", "04", "06", "07", "21", "22", "55"})) {
            // Positions 1 and 4 are the base and the other amount. Base 0 with other 100 gives a
            // record 50; an exit with only an exempt amount gives none. Record 51 is decided
            // apart, from the IPI pair, so either may exist without the other.
            d.type50 = d.icms[1] + d.icms[4] > Currency();
            d.type51 = d.ipi[1] + d.ipi[4] > Currency();
        }
        d.type70 = isOneOf(d.model, TransportModels);
        docs.append(d);
    }
    return docs;
}

// Collects the rows as they will be stored, each without its run key.
class RowWriter
{
public:
    // Keeps a reference to the caller's list, which must outlive the writer; every row is appended
    // there.
    RowWriter(QString company, SintegraWorkValues& rows)
        : m_company(std::move(company))
        , m_rows(rows)
    {
    }

    // Adds a document-level row: sequence 0, no item code or CST, and a zero quantity.
    void document(const QString& type, const BookDocument& d, const QString& issuer, const Amounts& a)
    {
        insert(type, d, 0, d.uf, issuer, a, QString(), QString(), Currency());
    }

    void item(const BookDocument& d, const BookItemRow& item)
    {
        insert(QStringLiteral("54"),
               d,
               item.sequence,
               d.uf,
               QStringLiteral("T"),
               item.amounts,
               item.cst,
               item.code,
               item.quantity);
    }

private:
    void insert(const QString& type,
                const BookDocument& d,
                int sequence,
                const QString& uf,
                const QString& issuer,
                const Amounts& a,
                const QString& cst,
                const QString& code,
                Currency quantity)
    {
        // The order is the column order of CTBSINTEGRA, because the insert names no columns.
        // Twelve values here, six amounts and five closing ones make 23; the run key added on
        // storing is the 24th. A value added or moved here needs the same change in the table and
        // the placeholders.
        QVariantList v {m_company,
                        type,
                        sqlDate(d.date),
                        d.cnpj,
                        d.registration,
                        d.number,
                        sequence,
                        uf,
                        d.model,
                        d.series,
                        d.cfop,
                        issuer};
        for (Currency amount : a)
            v.append(sqlMoney(amount, 4));
        v += {d.situation, cst, code, sqlMoney(quantity, 4), QString()};
        m_rows.append(std::move(v));
    }

    QString m_company;
    SintegraWorkValues& m_rows;
};

// Walks the documents of one book in order and emits each one's 50, 51 and 70 rows, then its
// items. The entries flag selects the issuer code and the item query, whose parameters must match
// the key built for each document.
void buildBook(Connection& c,
               RowWriter& rows,
               const QList<BookDocument>& docs,
               bool entries,
               const QString& company,
               const StatutoryProgress& progress)
{
    progress.start(int(docs.size()));
    const QString issuer = entries ? QStringLiteral("T") : QStringLiteral("P");
    const QString itemSql = entries
        ? QStringLiteral("SELECT * FROM CTBENTRA_ITEM NOHOLDLOCK WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND "
                         "X_NUM=? ORDER BY X_EMP,X_DAT,X_FOR,X_NUM,X_SEQ")
        : QStringLiteral("SELECT * FROM CTBSAIDA_ITEM NOHOLDLOCK WHERE X_EMP=? AND X_DAT=? AND X_NUM=? "
                         "ORDER BY X_EMP,X_DAT,X_NUM,X_SEQ");
    for (const BookDocument& d : docs) {
        progress.next();
        // In a situation other than "N" the row is still written, but with all six amounts zero.
        if (d.type50)
            rows.document(QStringLiteral("50"), d, issuer, d.situation == QLatin1String("N") ? d.icms : Amounts {});
        if (d.type51)
            rows.document(QStringLiteral("51"), d, issuer, d.ipi);
        if (d.type70)
            rows.document(QStringLiteral("70"), d, QString(), d.icms);
        // The items belong to a document record 50: without it the validator refuses them.
        if (!d.type50)
            continue;
        // Uses the number and supplier as stored, in the order of the query's placeholders; the
        // entries need the supplier because two of them may issue the same number on the same day.
        const QVariantList key = entries ? QVariantList {company, sqlDate(d.date), d.storedSupplier, d.storedNumber}
                                         : QVariantList {company, sqlDate(d.date), d.storedNumber};
        QList<BookItemRow> items;
        Query q = c.query(itemSql, key);
        while (q.next()) {
            items.append({int(q.integer(QStringLiteral("X_SEQ"))),
                          situationDigit(q.value(QStringLiteral("X_CST"))),
                          q.text(QStringLiteral("X_COD")),
                          q.money(QStringLiteral("X_QTD")),
                          amounts(q, {"X_VAL", "X_DES", "X_BIC", "X_BIS", "X_IPI", "X_ICM"})});
        }
        for (const BookItemRow& item : items)
            rows.item(d, item);
    }
}

} // namespace

SintegraWorkValues
ReadSintegraWorkRows(Connection& reads, const SintegraBuildParams& params, const StatutoryProgress& progress)
{
    // The entries' rows come before the exits'. With both books switched off the list stays empty,
    // and storing it still yields a run key.
    SintegraWorkValues values;
    RowWriter rows(params.company, values);
    if (params.entries) {
        progress.showStep(QStringLiteral("Gerando registros de Entrada"));
        buildBook(reads, rows, entryDocuments(reads, params), true, params.company, progress);
    }
    if (params.exits) {
        progress.showStep(QStringLiteral("Gerando registros de Saída"));
        buildBook(reads, rows, exitDocuments(reads, params), false, params.company, progress);
    }
    return values;
}

QString StoreSintegraWorkRows(Connection& c, const SintegraWorkValues& rows)
{
    const QString runKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString sql =
        QStringLiteral("INSERT INTO CTBSINTEGRA VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The commit is reached only after every insert has succeeded; an exception on the way leaves
    // the transaction uncommitted and the key unreturned.
    Transaction t(c);
    for (const QVariantList& row : rows)
        c.exec(sql, row + QVariantList {runKey});
    t.commit();
    return runKey;
}

QString BuildSintegraWorkTable(Connection& c, const SintegraBuildParams& params, const StatutoryProgress& progress)
{
    // Declared outside the block so that the rows outlive the snapshot, which ends before the
    // first insert: the books are not held open while the work table is written.
    SintegraWorkValues rows;
    {
        ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
        rows = ReadSintegraWorkRows(snapshot.connection(), params, progress);
    }
    return StoreSintegraWorkRows(c, rows);
}

void RemoveSintegraRun(Connection& c, const QString& runKey)
{
    Transaction t(c);
    // The run key alone selects the rows, so other runs of the same company stay untouched.
    c.exec(QStringLiteral("Delete from CTBSINTEGRA WHERE S_RUN=?"), {runKey});
    t.commit();
}

} // namespace statutory
