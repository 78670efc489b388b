/*
 * Tells rows of the entries book that still stand as an integration left them from rows that a
 * user typed or changed, and maintains the claims and signatures behind that verdict. A row is
 * read back, reduced to one text per column and hashed; listing the rows of an invoice or document
 * hashes them again and compares. A claim must be stored before its row can be signed, and a key
 * locked before its rows are judged and deleted. Claims from older databases are signed only if
 * the row can be rebuilt from its stock invoice. The caller owns the transaction.
 */
#include "schema/EntriesBookRows.h"

#include "platform/Currency.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

#include <optional>

namespace schema {

namespace {

// The order of this list and of kNumberColumns is part of the signature. Moving, adding or
// removing a name changes every hash, so signatures already stored would stop matching and their
// rows would count as the user's.
const QStringList kTextColumns = {QStringLiteral("E_EMP"),
                                  QStringLiteral("E_ESP"),
                                  QStringLiteral("E_SER"),
                                  QStringLiteral("E_NUM"),
                                  QStringLiteral("E_FOR"),
                                  QStringLiteral("E_EST"),
                                  QStringLiteral("E_CON"),
                                  QStringLiteral("E_FIS"),
                                  QStringLiteral("E_OBS"),
                                  QStringLiteral("E_DOC"),
                                  QStringLiteral("E_SIT"),
                                  QStringLiteral("E_FIL")};
// With the 12 texts and E_DAT these 15 make up the book's 28 columns. Year and month are read as
// money like the amounts, so anything compared with them has to be rendered the same way.
const QStringList kNumberColumns = {QStringLiteral("E_VAL"),
                                    QStringLiteral("E_BDC"),
                                    QStringLiteral("E_ALI"),
                                    QStringLiteral("E_IMC"),
                                    QStringLiteral("E_ION"),
                                    QStringLiteral("E_OUT"),
                                    QStringLiteral("E_ANO"),
                                    QStringLiteral("E_MES"),
                                    QStringLiteral("E_REB"),
                                    QStringLiteral("I_BDC"),
                                    QStringLiteral("I_ALI"),
                                    QStringLiteral("I_IMC"),
                                    QStringLiteral("I_ION"),
                                    QStringLiteral("I_OUT"),
                                    QStringLiteral("I_REB")};

// The placeholders are bound by position, in the order that keyValues returns: company, date,
// supplier, number. The column names carry no table alias, so a joined query needs a condition of
// its own.
const QString kKeyCondition = QStringLiteral("E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?");

// Also fits the CTBENTRA_ITEM delete, whose X_ columns come in the same order. Statements that put
// the date last build their own list.
QVariantList keyValues(const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    return {company, sqlDate(date), supplier, number};
}

// Every column of a row as the signature reads it: texts without their padding, the date in ISO
// form, amounts in Currency units.
QMap<QString, QString> heldColumns(const Query& row)
{
    // Holds texts only, so a row read from the database and one rebuilt from an invoice can be
    // compared with a plain map comparison.
    QMap<QString, QString> held;
    for (const QString& column : kTextColumns)
        held.insert(column, row.text(column).trimmed());
    held.insert(QStringLiteral("E_DAT"), row.date(QStringLiteral("E_DAT")).toString(Qt::ISODate));
    for (const QString& column : kNumberColumns)
        held.insert(column, QString::number(row.money(column).raw()));
    return held;
}

// Walks the column lists and not the map, whose own order is alphabetical. The result is 40
// hexadecimal digits.
QString signatureOf(const QMap<QString, QString>& held)
{
    QStringList parts;
    for (const QString& column : kTextColumns)
        parts << held.value(column);
    parts << held.value(QStringLiteral("E_DAT"));
    for (const QString& column : kNumberColumns)
        parts << held.value(column);
    // The separator keeps neighbouring columns apart: without it "AB" followed by "C" would hash
    // like "A" followed by "BC".
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The rows of the condition over CTBENTRA B with their claim, its signature, their key's row count
// and item count. The condition is one of this file's fixed texts.
QList<EntriesBookRow> rowsWhere(Connection& c, const QString& condition, const QVariantList& values)
{
    // The claim is joined by invoice without the date, so a row can meet a claim that belongs to
    // another date; the loop sorts that out. The signature is joined through the claim, so a row
    // without one has no signature either. Claim and signature columns get aliases because B.*
    // already brings E_DAT, E_DOC and E_FIL, which the hash reads by name. For the same reason the
    // condition must prefix its columns with B.
    Query q =
        c.query(QStringLiteral(
                    "SELECT B.*, C.E_DAT AS C_DAT, C.E_DOC AS C_DOC, C.E_FIL AS C_FIL, S.E_DAT AS S_DAT, S.E_DOC AS "
                    "S_DOC, S.E_FIL AS S_FIL, S.E_SIG AS S_SIG, (SELECT COUNT(*) FROM CTBENTRA O WHERE "
                    "O.E_EMP=B.E_EMP AND O.E_DAT=B.E_DAT AND O.E_FOR=B.E_FOR AND O.E_NUM=B.E_NUM) AS N_ROWS, (SELECT "
                    "COUNT(*) FROM CTBENTRA_ITEM X WHERE X.X_EMP=B.E_EMP AND X.X_DAT=B.E_DAT AND X.X_FOR=B.E_FOR AND "
                    "X.X_NUM=B.E_NUM) AS N_ITEMS FROM CTBENTRA B LEFT JOIN CTBENTRA_INTEGRADAS C ON C.E_EMP=B.E_EMP "
                    "AND C.E_FOR=B.E_FOR AND C.E_NUM=B.E_NUM LEFT JOIN CTBENTRA_ASSINATURAS S ON S.E_EMP=C.E_EMP "
                    "AND S.E_FOR=C.E_FOR AND S.E_NUM=C.E_NUM WHERE ") +
                    condition,
                values);
    QList<EntriesBookRow> rows;
    while (q.next()) {
        EntriesBookRow r;
        r.date = q.date(QStringLiteral("E_DAT"));
        r.supplier = q.text(QStringLiteral("E_FOR"));
        r.number = q.text(QStringLiteral("E_NUM"));
        r.journalNumber = q.text(QStringLiteral("E_DOC")).trimmed();
        r.branch = q.text(QStringLiteral("E_FIL")).trimmed();
        // With an invoice booked on both 5 and 9 March and its claim dated 9 March, only the
        // second row is claimed. Document and branch are trimmed on both sides so that padding
        // cannot make them differ.
        r.claimed = !q.isNull(QStringLiteral("C_DAT")) && q.date(QStringLiteral("C_DAT")) == r.date &&
            q.text(QStringLiteral("C_DOC")).trimmed() == r.journalNumber &&
            q.text(QStringLiteral("C_FIL")).trimmed() == r.branch;
        // A signature counts for the claim that it names, not for one an older desk made since.
        const bool signsTheClaim = !q.isNull(QStringLiteral("S_DAT")) && q.date(QStringLiteral("S_DAT")) == r.date &&
            q.text(QStringLiteral("S_DOC")).trimmed() == r.journalNumber &&
            q.text(QStringLiteral("S_FIL")).trimmed() == r.branch;
        const QString signature = q.text(QStringLiteral("S_SIG")).trimmed();
        r.items = static_cast<int>(q.integer(QStringLiteral("N_ITEMS")));
        // All of these must hold. The empty signature that ReleaseIntegratedEntry leaves fails
        // here, and so does a second row under the same key, even one with another journal number.
        r.own = r.claimed && signsTheClaim && !signature.isEmpty() && signature == EntriesBookRowSignature(q) &&
            q.integer(QStringLiteral("N_ROWS")) == 1 && r.items == 0;
        rows.append(r);
    }
    return rows;
}

// Replaces whatever signature the invoice had. The delete ignores the date, so an earlier
// signature for another date goes too and the invoice ends with one.
void insertSignature(Connection& c,
                     const QString& company,
                     const QString& supplier,
                     const QString& number,
                     const QDate& date,
                     const QString& journalNumber,
                     const QString& branch,
                     const QString& signature)
{
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=?"),
           {company, supplier, number});
    c.exec(QStringLiteral("INSERT INTO CTBENTRA_ASSINATURAS (E_EMP, E_FOR, E_NUM, E_DAT, E_DOC, E_FIL, E_SIG) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {company, supplier, number, sqlDate(date), journalNumber, branch, signature});
}

} // namespace

// Built on the first call and kept, so the reference stays valid. AsTheStockPostingWritesIt takes
// the first two characters of each entry as the code, so a new entry must begin with its two
// digits.
const QStringList& StockInvoiceModels()
{
    static const QStringList models = {
        QStringLiteral("24 Autorização de Carregamento e Transporte, modelo 24"),
        QStringLiteral("14 Bilhete de Passagem Aquaviário, modelo 14"),
        QStringLiteral("15 Bilhete de Passagem e Nota de Bagagem, modelo 15"),
        QStringLiteral("16 Bilhete de Passagem Ferroviário, modelo 16"),
        QStringLiteral("13 Bilhete de Passagem Rodoviário, modelo 13"),
        QStringLiteral("10 Conhecimento Aéreo, modelo 10"),
        QStringLiteral("11 Conhecimento de Transporte Ferroviário de Cargas, modelo 11"),
        QStringLiteral("09 Conhecimento de Transporte Aquaviário de Cargas, modelo 09"),
        QStringLiteral("08 Conhecimento de Transporte Rodoviário de Cargas, modelo 08"),
        QStringLiteral("17 Despacho de Transporte, modelo 17"),
        QStringLiteral("25 Manifesto de Carga, modelo 25"),
        QStringLiteral("01 Nota Fiscal, modelo 1"),
        QStringLiteral("06 Nota Fiscal/Conta de Energia Elétrica, modelo 6"),
        QStringLiteral("03 Nota Fiscal de Entrada, modelo 03"),
        QStringLiteral("21 Nota Fiscal de serviço de Comunicação, modelo 21"),
        QStringLiteral("04 Nota Fiscal de Produtor, modelo 04"),
        QStringLiteral("22 Nota Fiscal de Serviço de Telecomunicações, modelo 22"),
        QStringLiteral("07 Nota Fiscal de Serviço de Transporte, modelo 07"),
        QStringLiteral("02 Nota Fiscal de Venda ao Consumidor, modelo 02"),
        QStringLiteral("20 Ordem de Coleta de Carga, modelo 20"),
        QStringLiteral("18 Resumo Movimento Diário, modelo 18"),
    };
    return models;
}

// The query must stand on a row and carry all the book's columns under their own names, as SELECT
// * or B.* gives them.
QString EntriesBookRowSignature(const Query& row)
{
    return signatureOf(heldColumns(row));
}

// Hashes the row as the database returns it and not the values that were sent, so any padding or
// rounding by the server is already in the signature.
void SignIntegratedEntry(Connection& c,
                         const QString& company,
                         const QDate& date,
                         const QString& supplier,
                         const QString& number,
                         const QString& journalNumber)
{
    // Only rows with this journal number are counted. Another row under the key with a different
    // number does not stop the signing, but rowsWhere will not call either of them the writer's
    // own.
    Query q = c.query(QStringLiteral("SELECT * FROM CTBENTRA WHERE ") + kKeyCondition + QStringLiteral(" AND E_DOC=?"),
                      keyValues(company, date, supplier, number) + QVariantList {journalNumber});
    QString signature;
    QString branch;
    int rows = 0;
    while (q.next()) {
        signature = EntriesBookRowSignature(q);
        branch = q.text(QStringLiteral("E_FIL")).trimmed();
        ++rows;
    }
    // With no row or several there is no single row to sign, and the signature table is left
    // untouched.
    if (rows != 1)
        return;
    // The claim must already name this date and journal number. If it was not stored before this
    // call, or names another posting, nothing is signed.
    const bool claimed =
        c.query(QStringLiteral("SELECT 1 FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=? "
                               "AND E_DOC=?"),
                {company, supplier, number, sqlDate(date), journalNumber})
            .next();
    if (claimed)
        insertSignature(c, company, supplier, number, date, journalNumber, branch, signature);
}

// The claim itself stays. What changes is its signature record, which afterwards names the claim
// but holds no hash, so rowsWhere reports the row as claimed but not own.
void ReleaseIntegratedEntry(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    const QVariantList claimKey = {company, supplier, number, sqlDate(date)};
    QString journalNumber;
    QString branch;
    {
        Query q = c.query(QStringLiteral("SELECT E_DOC, E_FIL FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_FOR=? AND "
                                         "E_NUM=? AND E_DAT=?"),
                          claimKey);
        // Without a claim of this date only a signature of the same date is removed. A claim that
        // the invoice has under another date keeps its signature.
        if (!q.next()) {
            c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=?"),
                   claimKey);
            return;
        }
        journalNumber = q.text(0).trimmed();
        branch = q.text(1).trimmed();
    }
    // An empty signature naming the claim, rather than none: the upgrade copies a signature from
    // E_SIG, which desks of the first release with signatures keep, only to a claim this table does
    // not name yet.
    DropInvoiceSignature(c, company, supplier, number);
    // E_SIG is left out of the column list, so no hash is stored. The drop just before went by
    // invoice alone, which makes this the invoice's only signature record.
    c.exec(QStringLiteral("INSERT INTO CTBENTRA_ASSINATURAS (E_EMP, E_FOR, E_NUM, E_DAT, E_DOC, E_FIL) VALUES (?, ?, "
                          "?, ?, ?, ?)"),
           claimKey + QVariantList {journalNumber, branch});
}

void DropInvoiceSignature(Connection& c, const QString& company, const QString& supplier, const QString& number)
{
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=?"),
           {company, supplier, number});
}

// Both deletes include the date: if the invoice is claimed on 9 March, a call for 5 March removes
// nothing. The two statements list their columns in different orders, hence the two value lists.
void DeleteClaimsOfKey(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=?"),
           {company, supplier, number, sqlDate(date)});
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?"),
           keyValues(company, date, supplier, number));
}

void DeleteClaimsOfDocument(
    Connection& c, const QString& company, int year, int month, const QString& journalNumber, const QString& branch)
{
    const QVariantList values = {company, year, month, journalNumber, branch};
    // Signatures have to go first. They are found through the claims, which hold the year and
    // month, so once the claims were deleted this subquery would match nothing and the signatures
    // would stay behind.
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE EXISTS (SELECT 1 FROM CTBENTRA_INTEGRADAS C WHERE "
                          "C.E_EMP=CTBENTRA_ASSINATURAS.E_EMP AND C.E_FOR=CTBENTRA_ASSINATURAS.E_FOR AND "
                          "C.E_NUM=CTBENTRA_ASSINATURAS.E_NUM AND C.E_EMP=? AND C.E_ANO=? AND C.E_MES=? AND C.E_DOC=? "
                          "AND C.E_FIL=?)"),
           values);
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_ANO=? AND E_MES=? AND E_DOC=? AND "
                          "E_FIL=?"),
           values);
}

QList<EntriesBookRow>
EntriesBookRowsOfInvoice(Connection& c, const QString& company, const QString& supplier, const QString& number)
{
    // The number is brought to the stored width of 10: "123" gets seven trailing blanks, and
    // anything longer is cut to its first 10 characters.
    return rowsWhere(c,
                     QStringLiteral("B.E_EMP=? AND B.E_FOR=? AND B.E_NUM=?"),
                     {company, supplier, number.leftJustified(10, QLatin1Char(' '), true)});
}

// Goes by the year and month columns of the row, not by its date. Rows without a claim are
// returned too, with claimed and own false.
QList<EntriesBookRow> EntriesBookRowsOfDocument(
    Connection& c, const QString& company, int year, int month, const QString& journalNumber, const QString& branch)
{
    return rowsWhere(c,
                     QStringLiteral("B.E_EMP=? AND B.E_ANO=? AND B.E_MES=? AND B.E_DOC=? AND B.E_FIL=?"),
                     {company, year, month, journalNumber, branch});
}

void LockEntriesBookKey(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number)
{
    // Setting E_DOC to itself changes no value but makes the server treat the rows as written,
    // which holds their locks until the transaction ends. A key without rows has none to lock.
    c.exec(QStringLiteral("UPDATE CTBENTRA SET E_DOC=E_DOC WHERE ") + kKeyCondition,
           keyValues(company, date, supplier, number));
}

// Does not look at row.own, so the caller must have tested it, with the key locked first. The
// journal number in the condition spares a row that has taken another number since it was listed;
// the result is then 0.
int DeleteOwnEntriesBookRow(Connection& c, const QString& company, const EntriesBookRow& row)
{
    const QVariantList key = keyValues(company, row.date, row.supplier, row.number);
    const int deleted =
        c.exec(QStringLiteral("DELETE FROM CTBENTRA WHERE ") + kKeyCondition + QStringLiteral(" AND E_DOC=?"),
               key + QVariantList {row.journalNumber});
    // Items are found by the key alone. A row judged own had none when it was listed.
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?"), key);
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ASSINATURAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=? AND "
                          "E_DOC=?"),
           {company, row.supplier, row.number, sqlDate(row.date), row.journalNumber});
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=? AND "
                          "E_DOC=?"),
           {company, row.supplier, row.number, sqlDate(row.date), row.journalNumber});
    return deleted;
}

// Rebuilds the row from the stock invoice and compares the result with the stored one. Several
// invoices may be linked to the document, and one that gives an equal row is enough. The query
// must stand on a complete book row.
bool AsTheStockPostingWritesIt(Connection& c, const Query& row)
{
    const QMap<QString, QString> held = heldColumns(row);
    const QString company = row.text(QStringLiteral("E_EMP"));
    const QString supplier = row.text(QStringLiteral("E_FOR"));
    const QString journalNumber = held.value(QStringLiteral("E_DOC"));
    const QString branch = held.value(QStringLiteral("E_FIL"));
    const QDate date = row.date(QStringLiteral("E_DAT"));
    if (journalNumber == QLatin1String("000") || !date.isValid())
        return false;
    {
        // The document is looked up by the year and month of the row's date and must then carry
        // that very day: a row of 5 March fails against a document of 7 March.
        Query header = c.query(QStringLiteral("SELECT D_DAT FROM CTBDOCUM WHERE D_EMP=? AND D_FIL=? AND D_ANO=? AND "
                                              "D_MES=? AND D_DOC=?"),
                               {company, branch, date.year(), date.month(), journalNumber});
        if (!header.next() || header.date(0) != date)
            return false;
    }
    struct Link
    {
        QString company, warehouse, type, document;
    };
    QList<Link> links;
    {
        Query q = c.query(QStringLiteral("SELECT T_EMP, T_ALM, T_TIP, T_DOC FROM CTBDOCUM_INTEGRADOS WHERE CTB_EMP=? "
                                         "AND CTB_FIL=? AND CTB_ANO=? AND CTB_MES=? AND CTB_DOC=? AND "
                                         "TABELAS='ESTENTRA' AND T_FOR=?"),
                          {company, branch, date.year(), date.month(), journalNumber, supplier});
        while (q.next()) {
            // Numbers are compared trimmed, then padded back to 10 characters for the invoice
            // lookup below.
            if (q.text(3).trimmed() == held.value(QStringLiteral("E_NUM")))
                links.append({q.text(0), q.text(1), q.text(2), q.text(3).trimmed().leftJustified(10, u' ', true)});
        }
    }
    // Renders amounts exactly as heldColumns does; any other format would make equal amounts look
    // different.
    const auto money = [](Currency v) { return QString::number(v.raw()); };
    const QString zero = money(Currency());
    QString otherAmounts;
    {
        // If the company has no parameter row, the text stays empty and E_OUT is expected to be
        // zero.
        Query q = c.query(QStringLiteral("SELECT C_ICMS FROM CTBPARA2 WHERE C_COD=?"), {company});
        if (q.next())
            otherAmounts = q.text(0).trimmed();
    }
    for (const Link& link : links) {
        Query invoice =
            c.query(QStringLiteral("SELECT D_SER, D_CFOP, D_ICM, D_TIPO, D_VAL, D_IPI, V_FRE, V_SEG, V_OUT, D_DES, "
                                   "F_UF FROM ESTENTRA, ESTFORNE WHERE D_EMP=? AND D_ALM=? AND D_TIP=? AND D_FOR=? AND "
                                   "D_DOC=? AND F_CO=D_FOR"),
                    {link.company, link.warehouse, link.type, supplier, link.document});
        // A link whose invoice or supplier record is missing, or whose type is not 0, is passed
        // over and the next one tried.
        if (!invoice.next() || invoice.integer(QStringLiteral("D_TIPO")) != 0)
            continue;
        const QString cfop = invoice.text(QStringLiteral("D_CFOP")).trimmed();
        if (cfop.isEmpty())
            continue;
        // The sum is rounded once, at the end. For example 1000.00 + 50.00 + 20.00 + 5.00 + 0.00 -
        // 75.00 gives 1000.00.
        const Currency amount = (invoice.money(QStringLiteral("D_VAL")) + invoice.money(QStringLiteral("D_IPI")) +
                                 invoice.money(QStringLiteral("V_FRE")) + invoice.money(QStringLiteral("V_SEG")) +
                                 invoice.money(QStringLiteral("V_OUT")) - invoice.money(QStringLiteral("D_DES")))
                                    .roundedToCents();
        // Rounded before both uses, so E_ALI and the credit rest on the same rate.
        const Currency rate = invoice.money(QStringLiteral("D_ICM")).roundedToCents();
        QStringList accounts;
        {
            // Two companies take part: the associations belong to the invoice's company, while the
            // plan of accounts is that of the row's company in the row's year.
            Query q = c.query(QStringLiteral("SELECT FA_CCO FROM ESTFORNE_ASSOC, CTBEXERC, CTBCONTA WHERE FA_EMP=? AND "
                                             "FA_FOR=? AND E_EMP=? AND E_ANO=? AND C_PC=E_PCO AND C_CO=FA_CCO"),
                              {link.company, supplier, company, date.year()});
            while (q.next())
                accounts << q.text(0).trimmed();
        }
        QStringList models;
        for (const QString& model : StockInvoiceModels())
            models << model.left(2);
        // Starts as a copy, so a column not overwritten below always compares equal. Those are
        // E_EMP, E_ESP, E_CON, E_DOC and E_FIL, which the lookups and the test that follows check
        // instead. A column added to the lists needs either an insert or a check here.
        QMap<QString, QString> written = held;
        // The model and the account the posting took from its form and the supplier's associations.
        if (!models.contains(held.value(QStringLiteral("E_ESP"))) ||
            !accounts.contains(held.value(QStringLiteral("E_CON"))))
            continue;
        written.insert(QStringLiteral("E_DAT"), date.toString(Qt::ISODate));
        written.insert(QStringLiteral("E_SER"), invoice.text(QStringLiteral("D_SER")).trimmed());
        written.insert(QStringLiteral("E_NUM"), link.document.trimmed());
        written.insert(QStringLiteral("E_FOR"), supplier.trimmed());
        written.insert(QStringLiteral("E_EST"), invoice.text(QStringLiteral("F_UF")).left(2).trimmed());
        written.insert(QStringLiteral("E_VAL"), money(amount));
        written.insert(QStringLiteral("E_FIS"), cfop);
        written.insert(QStringLiteral("E_BDC"), zero);
        written.insert(QStringLiteral("E_ALI"), money(rate));
        // An amount of 1000.00 at a rate of 18 gives a credit of 180.00. If either is zero or
        // negative, the credit is zero.
        written.insert(QStringLiteral("E_IMC"),
                       // The credit as the book's column holds it, to the cent.
                       money(amount > Currency() && rate > Currency()
                                 ? MultiplyRounded(amount, rate, 100).roundedToCents()
                                 : Currency()));
        written.insert(QStringLiteral("E_ION"), zero);
        written.insert(QStringLiteral("E_OUT"), otherAmounts == QLatin1String("S") ? money(amount) : zero);
        // A null QString equals an empty one, so a stored E_OBS of nothing but blanks passes.
        written.insert(QStringLiteral("E_OBS"), QString());
        // heldColumns reads year and month through money, so 2024 has to become a Currency of 2024
        // units before the texts can match.
        written.insert(QStringLiteral("E_ANO"), money(Currency::fromUnits(date.year())));
        written.insert(QStringLiteral("E_MES"), money(Currency::fromUnits(date.month())));
        written.insert(QStringLiteral("E_SIT"), QStringLiteral("N"));
        for (const char* column : {"E_REB", "I_BDC", "I_ALI", "I_IMC", "I_ION", "I_OUT", "I_REB"})
            written.insert(QLatin1String(column), zero);
        if (written == held)
            return true;
    }
    return false;
}

// Works in two passes: collect the unsigned claims, then judge the book rows of each. A claim that
// fails is left as it was.
void SignPostingClaimsOfOldDatabase(Connection& c)
{
    struct Claim
    {
        QString company, supplier, number, journalNumber, branch;
        QDate date;
    };
    QList<Claim> claims;
    {
        // NOT EXISTS also skips claims whose signature record is empty, so a row released to the
        // user is not signed again.
        Query q = c.query(QStringLiteral(
            "SELECT C.E_EMP, C.E_FOR, C.E_NUM, C.E_DAT, C.E_DOC, C.E_FIL FROM CTBENTRA_INTEGRADAS C WHERE "
            "C.E_DOC <> '000' AND NOT EXISTS (SELECT 1 FROM CTBENTRA_ASSINATURAS S WHERE S.E_EMP=C.E_EMP AND "
            "S.E_FOR=C.E_FOR AND S.E_NUM=C.E_NUM) AND NOT EXISTS (SELECT 1 FROM CTBENTRA_ITEM X WHERE "
            "X.X_EMP=C.E_EMP AND X.X_DAT=C.E_DAT AND X.X_FOR=C.E_FOR AND X.X_NUM=C.E_NUM)"));
        while (q.next())
            claims.append({q.text(0), q.text(1), q.text(2), q.text(4).trimmed(), q.text(5).trimmed(), q.date(3)});
    }
    for (const Claim& claim : claims) {
        // The journal number is not in the condition, so that other rows under the same key are
        // counted as well.
        Query q = c.query(QStringLiteral("SELECT * FROM CTBENTRA WHERE ") + kKeyCondition,
                          keyValues(claim.company, claim.date, claim.supplier, claim.number));
        int rows = 0;
        std::optional<QString> signature;
        while (q.next()) {
            ++rows;
            // The plain comparisons come first and spare the many lookups of
            // AsTheStockPostingWritesIt for rows that cannot qualify.
            if (q.text(QStringLiteral("E_DOC")).trimmed() == claim.journalNumber &&
                q.text(QStringLiteral("E_FIL")).trimmed() == claim.branch && AsTheStockPostingWritesIt(c, q))
                signature = EntriesBookRowSignature(q);
        }
        // Of two rows under the key one may well have passed, yet the claim stays unsigned because
        // the row is not alone.
        if (rows == 1 && signature)
            insertSignature(c,
                            claim.company,
                            claim.supplier,
                            claim.number,
                            claim.date,
                            claim.journalNumber,
                            claim.branch,
                            *signature);
    }
}

} // namespace schema
