/*
 * Turns ticket XML files into rows of the table BIL_RJWS, one row for a sale and another for its
 * registered cancellation. A folder run hands its files one by one to ImportBPeFile, which tells
 * the kind of file by the key it can prove, gathers the values, then looks up and inserts inside
 * one transaction. The outcome goes back to the run, which counts it and collects the lines to
 * report. A cancellation takes most of its values from the stored sale, so the sale has to be in
 * the table first; within a run the order of the file list decides this.
 */
#include "fiscal/BPeImport.h"

#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "platform/Connection.h"
#include "platform/Digits.h"

#include <QDir>
#include <QFileInfo>

namespace fiscal {

namespace {

// Stored in RJ_codigoVenda. A sale and its cancellation share company and key, so this code is
// what tells their two rows apart in a lookup.
const QString Sale = QStringLiteral("V");
const QString Cancellation = QStringLiteral("C");

// Plain decimal text without trailing zeros ("50.25", "100", "0").
QString shortestText(Currency amount)
{
    // Four decimals come first: "50.2500" loses two zeros, "100.0000" loses four and then its
    // point. The point stops the loop, so the zeros of the 100 itself stay.
    QString t = amount.toText(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// A position past the last element gives an empty text. The position must not be negative, which
// component() checks before it calls.
QString textAt(const XmlDocument& doc, const QString& tag, qsizetype position)
{
    const QList<XmlDocument::Element> elements = doc.elementsByTagName(tag);
    return position < elements.size() ? elements[position].text() : QString();
}

// The vComp beside the last tpComp of that type; "0" when there is none.
QString component(const XmlDocument& doc, const QString& type)
{
    // Type and value are paired by their place in the whole document: with tpComp 01, 03, 01 the
    // type 01 gives position 2 and so the third vComp. If there are fewer vComp than that, the
    // result is empty, not "0".
    const QList<XmlDocument::Element> types = doc.elementsByTagName(QStringLiteral("tpComp"));
    qsizetype position = -1;
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (types[i].text() == type)
            position = i;
    }
    return position < 0 ? QStringLiteral("0") : textAt(doc, QStringLiteral("vComp"), position);
}

bool isKey(const QString& key)
{
    // The length is exact, so callers trim the text before they ask.
    return key.size() == 44 && allAsciiDigits(key);
}

// The sale's key from its QR-code text, when the authorisation protocol and the ticket name it too.
QString saleKey(const XmlDocument& doc)
{
    QString key;
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("qrCodBPe"))) {
        const QString text = e.text();
        const qsizetype start = text.indexOf(QLatin1String("chBPe="));
        // The end mark is sought only from the start mark onwards, so an earlier "&tpAmb" cannot
        // give a negative length. Without a start mark the text is skipped and a key found before
        // is kept.
        const qsizetype end = start < 0 ? -1 : text.indexOf(QLatin1String("&tpAmb"), start);
        // The 6 is the length of "chBPe=": with start 10 and end 60 the key is the 44 characters
        // from position 16.
        if (end >= 0)
            key = text.mid(start + 6, end - start - 6).trimmed();
    }
    if (!isKey(key))
        return {};
    bool authorised = false;
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("chBPe"), QStringLiteral("protBPe"))) {
        if (e.text().trimmed() == key)
            authorised = true;
    }
    // The Id has to match exactly, prefix included; unlike the protocol's key it is not trimmed.
    bool own = false;
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("infBPe"))) {
        if (e.attribute(QStringLiteral("Id")) == QStringLiteral("BPe") + key)
            own = true;
    }
    // An empty result does not reject the file yet: ImportBPeFile then tries it as a cancellation.
    return authorised && own ? key : QString();
}

// The key of a cancellation event that the authority registered; empty for any other file.
QString cancellationKey(const XmlDocument& doc)
{
    bool cancellation = false;
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("tpEvento"))) {
        if (e.text().trimmed() == QLatin1String("110111"))
            cancellation = true;
    }
    // The last chBPe of the document is the candidate; the checks below tie it to both the
    // registration answer and the event.
    const QList<XmlDocument::Element> keys = doc.elementsByTagName(QStringLiteral("chBPe"));
    if (!cancellation || keys.isEmpty())
        return {};
    const QString key = keys.last().text().trimmed();
    if (!isKey(key))
        return {};
    // The elements themselves are compared here, not their texts: the document's last chBPe must
    // equal the last one of the authority's answer. A file holding just the event has no such
    // answer and yields no key.
    const QList<XmlDocument::Element> registered =
        doc.elementsByTagName(QStringLiteral("chBPe"), QStringLiteral("retEventoBPe"));
    if (registered.isEmpty() || !(registered.last() == keys.last()))
        return {};
    // The event must name the same key as the answer; here the text decides, and one match is
    // enough.
    for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("chBPe"), QStringLiteral("eventoBPe"))) {
        if (e.text().trimmed() == key)
            return key;
    }
    return {};
}

// Column values of a sale, checked against their columns; the first element no column takes is
// remembered.
class SaleValues
{
public:
    explicit SaleValues(const XmlDocument& doc)
        : m_doc(doc)
    {
    }

    // A whole number cut to its width, as the ticketing module keeps its codes.
    QVariant whole(const QString& kind, const QString& tag, int width, int precision)
    {
        // The cut keeps the leftmost characters: with width 5, "1234567" is stored as 12345.
        // Trimming comes first so that leading blanks do not use up the width.
        const std::optional<QString> text = ReadBPeValue(m_doc, kind, tag);
        const std::optional<QVariant> v = text ? decimalFor(text->trimmed().left(width), precision, 0) : std::nullopt;
        // A refused value still returns a filler, so the row keeps its length and the later
        // columns their places. The caller must look at refused() before writing the row.
        if (!v) {
            refuse(tag);
            return 0;
        }
        // The raw value counts ten-thousandths, so 12345 is held as 123450000 and the division
        // brings back the whole number.
        return qlonglong(v->value<Currency>().raw() / 10000);
    }

    // The element name is passed apart from the tag because kinds such as "tarifa" need no tag,
    // yet a refusal must name the XML element at fault.
    QVariant amount(const QString& kind, const QString& tag, const QString& element)
    {
        const std::optional<QString> text = ReadBPeValue(m_doc, kind, tag);
        const std::optional<QVariant> v = text ? decimalFor(text->trimmed(), 14, 2) : std::nullopt;
        if (!v) {
            refuse(element);
            return sqlMoney(Currency());
        }
        return *v;
    }

    // A code the layout writes in digits (the form of payment): ASCII digits only.
    QString code(const QString& kind, const QString& element, int width)
    {
        // A value that cannot be read becomes an empty text. Blanks are ignored for the digit test
        // only; the text goes to columnText as it was read, even after a refusal.
        const QString t = ReadBPeValue(m_doc, kind).value_or(QString());
        if (!allAsciiDigits(QStringView(t).trimmed()))
            refuse(element);
        return columnText(t, width);
    }

    QDate date(const QString& tag)
    {
        // An invalid date is returned as it is; the refusal is what keeps the row from being
        // inserted.
        const QDate d = xmlDate(m_doc.firstText(tag));
        if (!d.isValid())
            refuse(tag);
        return d;
    }

    void refuse(const QString& element)
    {
        // Later refusals are dropped, so the reported element is the first in the order of
        // reading.
        if (m_refused.isEmpty())
            m_refused = element;
    }
    const QString& refused() const { return m_refused; }

private:
    // Held by reference, so the document must outlive this object and stay loaded while values are
    // read.
    const XmlDocument& m_doc;
    QString m_refused;
};

QVariantList saleRow(const XmlDocument& doc, const BPeImportOptions& o, const QString& key, QString& refused)
{
    SaleValues v(doc);
    const QString emitted = doc.firstText(QStringLiteral("dhEmi"));
    const QString travel = doc.firstText(QStringLiteral("dhViagem"));
    // Dates, fare and fee are read ahead of the list, so their refusals come before those of the
    // other columns. Fare and fee are also needed twice: in their own columns and in the gross
    // value.
    const QDate saleDate = v.date(QStringLiteral("dhEmi"));
    const QDate travelDate = v.date(QStringLiteral("dhViagem"));
    const QVariant fare = v.amount(QStringLiteral("tarifa"), {}, QStringLiteral("vComp"));
    const QVariant fee = v.amount(QStringLiteral("taxa"), {}, QStringLiteral("vComp"));
    const QString S = QStringLiteral("S");
    const QString V = QStringLiteral("V");
    // The place in this list decides the column, and cancellationRow must keep the same order of
    // 35 values. The braces evaluate from left to right, which fixes which refusal is first. The
    // gross value is fare plus fee, 50.25 + 4.10 = 54.35, and vDesconto fills both discount
    // columns.
    QVariantList row {
        o.company,
        sqlDate(saleDate),
        o.ordinal,
        v.whole(S, QStringLiteral("nro"), 5, 5),
        QStringLiteral(""),
        columnText(xmlTime(emitted), 5),
        v.whole(S, QStringLiteral("nBP"), 7, 7),
        Sale,
        key,
        QStringLiteral(""),
        QStringLiteral(""),
        sqlDate(travelDate),
        columnText(xmlTime(travel), 5),
        QStringLiteral(""),
        v.whole(V, QStringLiteral("cPercurso"), 3, 3),
        v.whole(V, QStringLiteral("cLocOrig"), 4, 4),
        v.whole(V, QStringLiteral("cLocDest"), 4, 4),
        v.whole(V, QStringLiteral("poltrona"), 2, 2),
        v.whole(V, QStringLiteral("tpServ"), 6, 6),
        fare,
        fee,
        sqlMoney(Currency()),
        sqlMoney(fare.value<Currency>() + fee.value<Currency>()),
        QStringLiteral(""),
        v.amount(V, QStringLiteral("vDesconto"), QStringLiteral("vDesconto")),
        v.amount(V, QStringLiteral("vDesconto"), QStringLiteral("vDesconto")),
        v.amount(V, QStringLiteral("vICMS"), QStringLiteral("vICMS")),
        v.amount(QStringLiteral("pago"), {}, QStringLiteral("vPag")),
        v.code(QStringLiteral("formaPagto0"), QStringLiteral("tPag"), 2),
        v.code(QStringLiteral("formaPagto1"), QStringLiteral("tPag"), 2),
        v.code(QStringLiteral("formaPagto2"), QStringLiteral("tPag"), 2),
        v.amount(QStringLiteral("vlrFormaPagto0"), {}, QStringLiteral("vPag")),
        v.amount(QStringLiteral("vlrFormaPagto1"), {}, QStringLiteral("vPag")),
        v.amount(QStringLiteral("vlrFormaPagto2"), {}, QStringLiteral("vPag")),
        QStringLiteral("0"),
    };
    // Taken after the list is complete, since building it can still refuse values.
    refused = v.refused();
    return row;
}

// The cancellation's row: the sale row with the event's date and time, its code and its ordinal.
QVariantList cancellationRow(Query& sale, const BPeImportOptions& o, const QString& key, const QString& eventTime)
{
    // These helpers read the current row of the query, so the caller must have moved it onto the
    // stored sale with next().
    auto whole = [&sale](const char* column) { return QVariant(sale.integer(QString::fromLatin1(column))); };
    auto text = [&sale](const char* column) {
        return QVariant(columnText(sale.text(QString::fromLatin1(column)), 44));
    };
    auto money = [&sale](const char* column) { return sqlMoney(sale.money(QString::fromLatin1(column))); };
    // Values are read by column name but written by position, in the order saleRow uses. Amounts
    // are copied with the sale's sign; the row is marked as a cancellation by its code, not by
    // negative values.
    return {
        o.company,
        sqlDate(xmlDate(eventTime)),
        o.ordinal,
        whole("RJ_agencia"),
        text("RJ_bilheteiro"),
        columnText(xmlTime(eventTime), 5),
        whole("RJ_numBpe"),
        Cancellation,
        key,
        text("RJ_codigoAnulacao"),
        QStringLiteral(""),
        sqlDate(sale.date(QStringLiteral("RJ_dataViagem"))),
        text("RJ_horaViagem"),
        text("RJ_codigoCST"),
        whole("RJ_linha"),
        whole("RJ_origem"),
        whole("RJ_destino"),
        whole("RJ_poltrona"),
        whole("RJ_servico"),
        money("RJ_tarifa"),
        money("RJ_taxaEmbarque"),
        money("RJ_valorBCICMS"),
        money("RJ_valorBruto"),
        text("RJ_tipoDesconto"),
        money("RJ_desconto"),
        money("RJ_valorDesconto"),
        money("RJ_valorICMS"),
        money("RJ_valorPago"),
        text("RJ_formaPagto0"),
        text("RJ_formaPagto1"),
        text("RJ_formaPagto2"),
        money("RJ_vlrFormaPagto0"),
        money("RJ_vlrFormaPagto1"),
        money("RJ_vlrFormaPagto2"),
        QStringLiteral("0"),
    };
}

// The parameters are company, key and code, in this order. The same text finds the sale and checks
// for an earlier cancellation.
const QString SelectTicket =
    QStringLiteral("SELECT * FROM BIL_RJWS WHERE RJ_empresa=? AND RJ_chave=? AND RJ_codigoVenda=?");

void insertTicket(Connection& connection, const QVariantList& row)
{
    // Three values give "?,?,?". The statement names no columns, so the row needs one value for
    // each table column in table order; a change to the table means changing both row builders.
    QString placeholders = QStringLiteral("?");
    for (qsizetype i = 1; i < row.size(); ++i)
        placeholders += QStringLiteral(",?");
    connection.exec(QStringLiteral("INSERT INTO BIL_RJWS VALUES (%1)").arg(placeholders), row);
}

} // namespace

// The kind selects the source and the form of the value; the tag counts only for D, H, S and V. No
// value at all is returned for an unknown kind or an unreadable payment.
std::optional<QString> ReadBPeValue(const XmlDocument& doc, const QString& kind, const QString& tag)
{
    if (kind == QLatin1String("D")) {
        // An invalid date gives an empty text, which callers see as a value and not as a failure.
        const QDate d = xmlDate(doc.firstText(tag));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (kind == QLatin1String("H"))
        return xmlTime(doc.firstText(tag));
    if (kind == QLatin1String("S"))
        return doc.firstText(tag);
    if (kind == QLatin1String("V")) {
        // An absent element reads as "0" here, so optional numbers such as the discount are
        // accepted when the ticket leaves them out.
        const QList<XmlDocument::Element> elements = doc.elementsByTagName(tag);
        return elements.isEmpty() ? QStringLiteral("0") : elements.first().text();
    }
    // Component type 01 ends up in RJ_tarifa and type 03 in RJ_taxaEmbarque.
    if (kind == QLatin1String("tarifa"))
        return component(doc, QStringLiteral("01"));
    if (kind == QLatin1String("taxa"))
        return component(doc, QStringLiteral("03"));
    if (kind == QLatin1String("pago")) {
        // Payments beyond the three with columns of their own are counted too: 30.00 and 20.25
        // give "50.25". One unreadable amount voids the whole sum, since a partial total would
        // pass for the real one.
        Currency sum;
        for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("vPag"))) {
            Currency paid;
            if (!Currency::fromText(e.text().left(30), paid))
                return std::nullopt;
            sum += paid;
        }
        return shortestText(sum);
    }
    // With a single payment, formaPagto1 is empty while vlrFormaPagto1 is "0": the missing code
    // stays blank and the missing amount becomes a number.
    for (int i = 0; i < 3; ++i) {
        if (kind == QStringLiteral("formaPagto%1").arg(i))
            return textAt(doc, QStringLiteral("tPag"), i);
        if (kind == QStringLiteral("vlrFormaPagto%1").arg(i)) {
            const QList<XmlDocument::Element> paid = doc.elementsByTagName(QStringLiteral("vPag"));
            return i < paid.size() ? paid[i].text() : QStringLiteral("0");
        }
    }
    return std::nullopt;
}

BPeFileResult ImportBPeFile(Connection& connection, const BPeImportOptions& o, const QString& path)
{
    using Outcome = BPeFileResult::Outcome;
    const QString fileName = QFileInfo(path).fileName();
    XmlDocument doc;
    if (const XmlDocument::LoadResult loaded = doc.load(path); loaded != XmlDocument::LoadResult::Loaded)
        return {Outcome::NotRecognised, fileName + LoadFailureSuffix(loaded)};

    // The sale is tried first, so a file that would pass both tests is taken as a sale. The CNPJs
    // to check come from the issuer of a sale or from the event of a cancellation.
    QString code = Sale;
    QString key = saleKey(doc);
    QStringList parties;
    if (key.isEmpty()) {
        code = Cancellation;
        key = cancellationKey(doc);
        for (const XmlDocument::Element& e :
             doc.elementsByTagName(QStringLiteral("infEvento"), QStringLiteral("eventoBPe"))) {
            if (e.child(QStringLiteral("CNPJ")).isValid())
                parties.append(e.child(QStringLiteral("CNPJ")).text().trimmed());
        }
    } else {
        for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("emit")))
            parties.append(e.child(QStringLiteral("CNPJ")).text().trimmed());
    }
    if (key.isEmpty())
        return {Outcome::NotRecognised, fileName + NotRecognisedSuffix};
    // Tested before the company, so in such a run another company's sale is passed over silently
    // instead of being reported.
    if (o.onlyCancellations && code != Cancellation)
        return {Outcome::PassedOver, {}};
    if (!belongsToCompany(parties, o.roots))
        return {Outcome::Problem, fileName + OtherCompanySuffix};

    // Everything the file says is read before the transaction, which then only looks up and writes.
    QString refused;
    // Refused values are only noted here. Whether they matter depends on the lookup below.
    const QVariantList saleValues = code == Sale ? saleRow(doc, o, key, refused) : QVariantList();
    const QString eventTime = doc.firstText(QStringLiteral("dhEvento"));
    // The values and the event time are held apart by now, and nothing below reads the document.
    doc.clear();
    try {
        // The returns inside this block leave before the insert, so they have written nothing and
        // need no commit.
        Transaction transaction(connection);
        Query sale = connection.query(SelectTicket, {o.company, key, Sale});
        const bool saleStored = sale.next();
        QVariantList row;
        if (code == Sale) {
            // This test precedes the one for refused values, so a sale already in the table counts
            // as stored even if the file now has a value that no column takes.
            if (saleStored)
                return {Outcome::AlreadyStored, {}};
            if (!refused.isEmpty())
                return {Outcome::Problem, key + InsertErrorText + refused};
            row = saleValues;
        } else {
            // Without the sale there is nothing to copy the columns from. The file can be imported
            // again once its sale is stored.
            if (!saleStored)
                return {Outcome::CancellationWithoutSale, {}};
            if (!xmlDate(eventTime).isValid())
                return {Outcome::Problem, key + InsertErrorText + QStringLiteral("dhEvento")};
            row = cancellationRow(sale, o, key, eventTime);
            // The sale's lookup cannot show this, because it asks for the code of a sale only.
            if (connection.scalar(SelectTicket, {o.company, key, Cancellation}).isValid())
                return {Outcome::AlreadyStored, {}};
        }
        insertTicket(connection, row);
        // The advice in this message relies on the lookup above: if the row did get written, a
        // second import finds it by company, key and code and inserts nothing.
        transaction.commit(QStringLiteral("Importe o arquivo %1 novamente: se o bilhete foi gravado, será contado "
                                          "como já incluído.")
                               .arg(fileName));
    } catch (const EZSQLException& e) {
        // A lost connection would fail the following files as well, so it is passed on and ends
        // the run. Other database errors cost this file alone and are reported under its key.
        if (connectionWentAway(e))
            throw;
        return {Outcome::Problem, key};
    }
    return {code == Sale ? Outcome::NewSale : Outcome::NewCancellation, {}};
}

bool CheckBPeFileImported(Connection& connection, const QString& company, const QString& fileName, QString& previousKey)
{
    // The key is expected after 15 leading characters of the name, at positions 15 to 58. It is
    // not checked, so a shorter name gives a shorter or empty key.
    const QString key = fileName.mid(15, 44);
    // Only the key of the preceding call is remembered, so repeats are skipped without a query
    // when files of one ticket follow each other.
    if (key == previousKey)
        return false;
    previousKey = key;
    // True means that the company has no row with this key. The code is not part of the query, so
    // a sale or a cancellation counts alike.
    return !connection
                .scalar(QStringLiteral("SELECT RJ_empresa FROM BIL_RJWS WHERE RJ_empresa=? AND RJ_chave=?"),
                        {company, key})
                .isValid();
}

} // namespace fiscal

namespace fiscal {

void BPeRunTotals::add(const BPeFileResult& result)
{
    using Outcome = BPeFileResult::Outcome;
    switch (result.outcome) {
    case Outcome::NewSale:
        ++newSales;
        break;
    case Outcome::NewCancellation:
        ++newCancellations;
        break;
    case Outcome::CancellationWithoutSale:
        ++cancellationsWithoutSale;
        break;
    case Outcome::AlreadyStored:
        ++alreadyStored;
        break;
    case Outcome::Problem:
        ++problems;
        break;
    // These two have no counter, so the counts can add up to less than the number of files. An
    // unrecognised file still leaves its line below.
    case Outcome::NotRecognised:
    case Outcome::PassedOver:
        break;
    }
    if (!result.line.isEmpty())
        lines.append(result.line);
}

BPeRunTotals ImportBPeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             bool onlyCancellations,
                             const QString& folder,
                             const std::function<void(int index)>& beforeFile,
                             const std::function<void(const BPeRunTotals&)>& afterFile)
{
    // The folder is listed once, before the first file; files that arrive during the run are not
    // taken in.
    return ImportBPeFolder(
        connection, company, roots, onlyCancellations, folder, ListXmlFiles(folder), beforeFile, afterFile);
}

BPeRunTotals ImportBPeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             bool onlyCancellations,
                             const QString& folder,
                             const QStringList& fileNames,
                             const std::function<void(int index)>& beforeFile,
                             const std::function<void(const BPeRunTotals&)>& afterFile)
{
    BPeRunTotals totals;
    // With no CNPJ root no file could be matched to the company, so the run ends with one line.
    // The totals are still handed over once, and beforeFile is not called.
    if (roots.isEmpty()) {
        totals.lines.append(CompanyWithoutCnpjLine);
        HandOverRunTotals(totals, afterFile);
        return totals;
    }
    // The run's own copy of the list shares the caller's names: the caller may list the folder
    // anew while the run goes on.
    const QStringList files = fileNames;
    const QDir dir(folder);
    // The ordinal starts at 1 and is stored with each new row.
    BPeImportOptions options {company, roots, 1, onlyCancellations};
    for (int i = 0; i < files.size(); ++i) {
        if (beforeFile)
            beforeFile(i);
        totals.add(ImportBPeFile(connection, options, dir.filePath(files[i])));
        // Counts files, not rows: if the second of three files is passed over, the stored ordinals
        // are 1 and 3.
        ++options.ordinal;
        // Handed over after each file, so when a lost connection ends the run by an exception, the
        // caller still has the totals up to the file before.
        HandOverRunTotals(totals, afterFile);
    }
    return totals;
}

} // namespace fiscal
