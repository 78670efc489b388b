#include "fiscal/NFeImport.h"

#include "fiscal/FiscalValues.h"
#include "fiscal/ReadAhead.h"
#include "platform/Connection.h"
#include "platform/Digits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fiscal {

namespace {

const QString NFe = QStringLiteral("NFe");
const QString CTe = QStringLiteral("CTe");

// The text of each listed child of every element of that tag; later elements overwrite earlier ones.
// A child that is absent stays out of the map; one without text maps to an empty text.
using Values = QHash<QString, QString>;

Values readChildren(const QList<XmlDocument::Element>& elements, const QStringList& names)
{
    Values values;
    for (const XmlDocument::Element& e : elements) {
        const QList<XmlDocument::Element> children = e.children();
        for (const XmlDocument::Element& child : children) {
            if (names.contains(child.name()))
                values.insert(child.name(), child.text().isNull() ? QStringLiteral("") : child.text());
        }
    }
    return values;
}

Values readChildren(const XmlDocument& doc, const QString& tag, const QStringList& names)
{
    return readChildren(doc.elementsByTagName(tag), names);
}

// Turns working values into column values and remembers the first element no column takes.
class ColumnValues
{
public:
    QVariant text(const Values& values, const QString& name, int width) const
    {
        return columnText(values.value(name), width);
    }

    // A code the layout writes in digits (state, model, series, number, CFOP, CPF ...): ASCII
    // digits only; an absent or empty one stays empty.
    QVariant digits(const Values& values, const QString& name, int width)
    {
        if (!allAsciiDigits(QStringView(values.value(name)).trimmed()))
            refuse(name);
        return text(values, name, width);
    }

    // A CNPJ: ASCII digits, and upper-case ASCII letters where an alphanumeric CNPJ has them.
    QVariant cnpj(const Values& values, const QString& name, int width)
    {
        const QString t = values.value(name).trimmed();
        const bool plain = std::all_of(t.cbegin(), t.cend(), [](QChar c) {
            return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        });
        if (!plain || !allAsciiDigits(QStringView(t).right(2)))
            refuse(name);
        return text(values, name, width);
    }

    QVariant number(const Values& values, const QString& name, int precision, int scale)
    {
        const auto it = values.constFind(name);
        if (it == values.constEnd())
            return sqlMoney(Currency(), scale);
        if (const std::optional<QVariant> v = decimalFor(ConvertNFeValue(QStringLiteral("V"), *it), precision, scale))
            return *v;
        refuse(name);
        return sqlMoney(Currency(), scale);
    }

    void refuse(const QString& name)
    {
        if (m_refused.isEmpty())
            m_refused = name;
    }
    const QString& refused() const { return m_refused; }

private:
    QString m_refused;
};

QVariant amount(ColumnValues& cv, const Values& values, const QString& name)
{
    return cv.number(values, name, 12, 2);
}

// The key of the document's own authorisation protocol, or empty.
QString protocolKey(const XmlDocument& doc, const QString& kind)
{
    const QString protocol = kind == NFe ? QStringLiteral("protNFe") : QStringLiteral("protCTe");
    const QString keyTag = kind == NFe ? QStringLiteral("chNFe") : QStringLiteral("chCTe");
    const QString infoTag = kind == NFe ? QStringLiteral("infNFe") : QStringLiteral("infCte");
    QString key;
    for (const XmlDocument::Element& e : doc.elementsByTagName(keyTag, protocol)) {
        if (e.hasChildNodes())
            key = e.text().trimmed();
    }
    if (key.size() != 44 || !allAsciiDigits(key))
        return {};
    for (const XmlDocument::Element& info : doc.elementsByTagName(infoTag)) {
        if (info.attribute(QStringLiteral("Id")) == kind + key)
            return key;
    }
    return {};
}

QStringList partyCnpjs(const XmlDocument& doc, const QStringList& parties)
{
    QStringList cnpjs;
    for (const QString& party : parties) {
        for (const XmlDocument::Element& e : doc.elementsByTagName(party)) {
            const XmlDocument::Element cnpj = e.child(QStringLiteral("CNPJ"));
            if (cnpj.isValid() && !cnpj.text().trimmed().isEmpty())
                cnpjs.append(cnpj.text().trimmed());
        }
    }
    return cnpjs;
}

// ide/cNF or ide/cCT as eight zero-filled digits; an absent or empty code reads 0.
std::optional<QString> accessCode(const Values& ide, const QString& name)
{
    const QString code = ide.value(name).trimmed();
    if (code.size() > 8 || !allAsciiDigits(code))
        return std::nullopt;
    return code.rightJustified(8, QLatin1Char('0'));
}

} // namespace

const QStringList& NFeHeaderColumns()
{
    static const QStringList columns = {
        QStringLiteral("NF_EMP"),      QStringLiteral("NF_CHAVE"),    QStringLiteral("NF_TIPDOC"),
        QStringLiteral("NF_UF"),       QStringLiteral("NF_ACESSO"),   QStringLiteral("NF_NAT"),
        QStringLiteral("NF_MODEL"),    QStringLiteral("NF_SERIE"),    QStringLiteral("NF_NUM"),
        QStringLiteral("NF_EMISSAO"),  QStringLiteral("NF_CFOP"),     QStringLiteral("NF_TPOPE"),
        QStringLiteral("NF_IDDEST"),   QStringLiteral("NF_MUNICIP"),  QStringLiteral("NF_DIGITO"),
        QStringLiteral("NF_FINALID"),  QStringLiteral("NF_CNPJ"),     QStringLiteral("NF_CPF"),
        QStringLiteral("NF_NOME"),     QStringLiteral("NF_IE"),       QStringLiteral("NF_CRT"),
        QStringLiteral("NF_ICMS_BAS"), QStringLiteral("NF_ICMS_VAL"), QStringLiteral("NF_ICMS_DES"),
        QStringLiteral("NF_ICMS_BST"), QStringLiteral("NF_ICMS_VST"), QStringLiteral("NF_TOTAL"),
        QStringLiteral("NF_FRETE"),    QStringLiteral("NF_SEGURO"),   QStringLiteral("NF_DESCONTO"),
        QStringLiteral("NF_TOT_II"),   QStringLiteral("NF_TOT_IPI"),  QStringLiteral("NF_TOT_PIS"),
        QStringLiteral("NF_TOT_COFI"), QStringLiteral("NF_TOT_OUT"),  QStringLiteral("NF_TOT_NF"),
        QStringLiteral("NF_TOT_TRIB"),
    };
    return columns;
}

QVariant NFeRecord::headerValue(const QString& column) const
{
    const qsizetype index = NFeHeaderColumns().indexOf(column) - 1;
    return index >= 0 && index < header.size() ? header[index] : QVariant();
}

QString LoadFailureSuffix(XmlDocument::LoadResult result)
{
    switch (result) {
    case XmlDocument::LoadResult::TooLarge:
        return TooLargeSuffix;
    case XmlDocument::LoadResult::TooDeep:
        return TooDeepSuffix;
    default:
        return NotRecognisedSuffix;
    }
}

QString ConvertNFeValue(const QString& kind, const QString& text)
{
    if (kind == QLatin1String("D"))
        return text.mid(8, 2) + QLatin1Char('/') + text.mid(5, 2) + QLatin1Char('/') + text.mid(0, 4);
    if (kind == QLatin1String("V"))
        return QString(text).remove(QLatin1Char(','));
    return text;
}

NFeParseResult ParseNFeDocument(const XmlDocument& doc)
{
    NFeParseResult result;
    QString kind = NFe;
    QString key = protocolKey(doc, NFe);
    if (key.isEmpty()) {
        kind = CTe;
        key = protocolKey(doc, CTe);
    }
    if (key.isEmpty())
        return result;

    NFeRecord& r = result.record;
    r.key = key;
    r.kind = kind;
    const bool nfe = kind == NFe;
    ColumnValues cv;

    const Values ide = nfe ? readChildren(doc,
                                          QStringLiteral("ide"),
                                          {QStringLiteral("cUF"),
                                           QStringLiteral("nNF"),
                                           QStringLiteral("natOp"),
                                           QStringLiteral("mod"),
                                           QStringLiteral("serie"),
                                           QStringLiteral("cNF"),
                                           QStringLiteral("dhEmi"),
                                           QStringLiteral("tpNF"),
                                           QStringLiteral("idDest"),
                                           QStringLiteral("cMunFG"),
                                           QStringLiteral("cDV"),
                                           QStringLiteral("finNFe")})
                           : readChildren(doc,
                                          QStringLiteral("ide"),
                                          {QStringLiteral("cUF"),
                                           QStringLiteral("cCT"),
                                           QStringLiteral("CFOP"),
                                           QStringLiteral("natOp"),
                                           QStringLiteral("mod"),
                                           QStringLiteral("serie"),
                                           QStringLiteral("nCT"),
                                           QStringLiteral("dhEmi"),
                                           QStringLiteral("tpCTe"),
                                           QStringLiteral("idDest"),
                                           QStringLiteral("cMunEnv"),
                                           QStringLiteral("tpServ")});
    const Values issuer = readChildren(doc,
                                       QStringLiteral("emit"),
                                       {QStringLiteral("CNPJ"),
                                        QStringLiteral("CPF"),
                                        QStringLiteral("xNome"),
                                        QStringLiteral("IE"),
                                        QStringLiteral("CRT")});

    const QString codeTag = nfe ? QStringLiteral("cNF") : QStringLiteral("cCT");
    const std::optional<QString> access = accessCode(ide, codeTag);
    if (!access)
        cv.refuse(codeTag);
    const QDate emission = xmlDate(ide.value(QStringLiteral("dhEmi")));
    if (!emission.isValid())
        cv.refuse(QStringLiteral("dhEmi"));

    QVariantList& h = r.header;
    h << key << kind << cv.digits(ide, QStringLiteral("cUF"), 2) << access.value_or(QStringLiteral("00000000"))
      << cv.text(ide, QStringLiteral("natOp"), 60) << cv.digits(ide, QStringLiteral("mod"), 2)
      << cv.digits(ide, QStringLiteral("serie"), 3)
      << cv.digits(ide, nfe ? QStringLiteral("nNF") : QStringLiteral("nCT"), 9) << sqlDate(emission)
      << (nfe ? QVariant(QStringLiteral("")) : cv.digits(ide, QStringLiteral("CFOP"), 4))
      << cv.digits(ide, nfe ? QStringLiteral("tpNF") : QStringLiteral("tpCTe"), 1)
      << cv.digits(ide, QStringLiteral("idDest"), 1)
      << cv.digits(ide, nfe ? QStringLiteral("cMunFG") : QStringLiteral("cMunEnv"), 7)
      << (nfe ? cv.digits(ide, QStringLiteral("cDV"), 1) : QVariant(QStringLiteral("")))
      << cv.digits(ide, nfe ? QStringLiteral("finNFe") : QStringLiteral("tpServ"), 1)
      << cv.cnpj(issuer, QStringLiteral("CNPJ"), 14) << cv.digits(issuer, QStringLiteral("CPF"), 11)
      << cv.text(issuer, QStringLiteral("xNome"), 60) << cv.text(issuer, QStringLiteral("IE"), 14)
      << cv.digits(issuer, QStringLiteral("CRT"), 1);

    const QVariant zero = sqlMoney(Currency(), 2);
    if (nfe) {
        const QStringList totals = {QStringLiteral("vBC"),
                                    QStringLiteral("vICMS"),
                                    QStringLiteral("vICMSDeson"),
                                    QStringLiteral("vBCST"),
                                    QStringLiteral("vST"),
                                    QStringLiteral("vProd"),
                                    QStringLiteral("vFrete"),
                                    QStringLiteral("vSeg"),
                                    QStringLiteral("vDesc"),
                                    QStringLiteral("vII"),
                                    QStringLiteral("vIPI"),
                                    QStringLiteral("vPIS"),
                                    QStringLiteral("vCOFINS"),
                                    QStringLiteral("vOutro"),
                                    QStringLiteral("vNF"),
                                    QStringLiteral("vTotTrib")};
        const Values tot = readChildren(doc, QStringLiteral("ICMSTot"), totals);
        for (const QString& name : totals)
            h << amount(cv, tot, name);
        r.partyCnpjs = partyCnpjs(doc, {QStringLiteral("emit"), QStringLiteral("dest")});
    } else {
        const Values prest =
            readChildren(doc, QStringLiteral("vPrest"), {QStringLiteral("vRec"), QStringLiteral("vTPrest")});
        const Values imp = readChildren(doc, QStringLiteral("imp"), {QStringLiteral("vTotTrib")});
        QString cst;
        for (const XmlDocument::Element& e : doc.elementsByTagName(QStringLiteral("imp"))) {
            const XmlDocument::Element sn = e.child(QStringLiteral("ICMS")).child(QStringLiteral("ICMSSN"));
            if (sn.isValid())
                cst = sn.child(QStringLiteral("CST")).text();
        }
        if (!allAsciiDigits(QStringView(cst).trimmed()))
            cv.refuse(QStringLiteral("CST"));
        const QVariant rec = amount(cv, prest, QStringLiteral("vRec"));
        const QVariant total = amount(cv, prest, QStringLiteral("vTPrest"));
        const QVariant taxes = amount(cv, imp, QStringLiteral("vTotTrib"));
        h << rec << taxes << zero << zero << zero << total << zero << zero << zero << zero << zero << zero << zero
          << zero << total << taxes;
        r.icms.append({key, 1, QStringLiteral(""), columnText(cst, 2), rec, sqlMoney(Currency(), 4), taxes});
        r.partyCnpjs = partyCnpjs(doc,
                                  {QStringLiteral("emit"),
                                   QStringLiteral("rem"),
                                   QStringLiteral("exped"),
                                   QStringLiteral("receb"),
                                   QStringLiteral("dest"),
                                   QStringLiteral("toma4"),
                                   QStringLiteral("toma")}); // the service taker of a CT-e OS
    }

    if (nfe) {
        const QList<XmlDocument::Element> items = doc.elementsByTagName(QStringLiteral("det"));
        // NFP_SEQ holds three digits.
        if (items.size() > 999)
            cv.refuse(QStringLiteral("det"));
        int seq = 0;
        for (const XmlDocument::Element& det : items) {
            if (++seq > 999)
                break;
            const QList<XmlDocument::Element> parts = det.children();
            for (const XmlDocument::Element& part : parts) {
                if (part.name() == QLatin1String("prod") && part.hasChildNodes()) {
                    const Values p = readChildren({part},
                                                  {QStringLiteral("cProd"),
                                                   QStringLiteral("xProd"),
                                                   QStringLiteral("CFOP"),
                                                   QStringLiteral("uCom"),
                                                   QStringLiteral("qCom"),
                                                   QStringLiteral("vUnCom"),
                                                   QStringLiteral("vProd"),
                                                   QStringLiteral("uTrib"),
                                                   QStringLiteral("qTrib"),
                                                   QStringLiteral("vUnTrib"),
                                                   QStringLiteral("indTot")});
                    r.products.append({key,
                                       seq,
                                       cv.text(p, QStringLiteral("cProd"), 60),
                                       cv.text(p, QStringLiteral("xProd"), 120),
                                       cv.digits(p, QStringLiteral("CFOP"), 4),
                                       cv.text(p, QStringLiteral("uCom"), 6),
                                       cv.number(p, QStringLiteral("qCom"), 12, 4),
                                       amount(cv, p, QStringLiteral("vUnCom")),
                                       amount(cv, p, QStringLiteral("vProd")),
                                       cv.text(p, QStringLiteral("uTrib"), 6),
                                       cv.number(p, QStringLiteral("qTrib"), 12, 4),
                                       amount(cv, p, QStringLiteral("vUnTrib")),
                                       cv.digits(p, QStringLiteral("indTot"), 1)});
                } else if (part.name() == QLatin1String("imposto")) {
                    const QList<XmlDocument::Element> taxes = part.children();
                    for (const XmlDocument::Element& icms : taxes) {
                        if (icms.name() != QLatin1String("ICMS"))
                            continue;
                        const QList<XmlDocument::Element> groups = icms.children();
                        for (const XmlDocument::Element& group : groups) {
                            if (!group.name().startsWith(QLatin1String("ICMS")) || !group.hasChildNodes())
                                continue;
                            const Values g = readChildren({group},
                                                          {QStringLiteral("orig"),
                                                           QStringLiteral("CST"),
                                                           QStringLiteral("vBC"),
                                                           QStringLiteral("pICMS"),
                                                           QStringLiteral("vICMS")});
                            r.icms.append({key,
                                           seq,
                                           cv.digits(g, QStringLiteral("orig"), 1),
                                           cv.digits(g, QStringLiteral("CST"), 2),
                                           amount(cv, g, QStringLiteral("vBC")),
                                           cv.number(g, QStringLiteral("pICMS"), 12, 4),
                                           amount(cv, g, QStringLiteral("vICMS"))});
                        }
                    }
                }
            }
        }
    }

    if (!cv.refused().isEmpty()) {
        result.status = NFeParseResult::Status::Refused;
        result.refusedElement = cv.refused();
    } else {
        result.status = NFeParseResult::Status::Parsed;
    }
    return result;
}

bool NFeStored(Connection& connection, const QString& company, const QString& key)
{
    return connection.scalar(QStringLiteral("SELECT NF_EMP FROM CTBNF WHERE NF_EMP=? AND NF_CHAVE=?"), {company, key})
        .isValid();
}

namespace {

// The INSERT of a table's row: the company and `values` placeholders.
QString insertSql(const char* table, qsizetype values)
{
    QString placeholders = QStringLiteral("?");
    for (qsizetype i = 0; i < values; ++i)
        placeholders += QStringLiteral(",?");
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QLatin1String(table), placeholders);
}

// The document's rows, in the transaction open on the connection. A failing statement throws.
void insertNFeRows(Connection& connection, const QString& company, const NFeRecord& record)
{
    static const QString header = insertSql("CTBNF", NFeHeaderColumns().size() - 1);
    static const QString product = insertSql("CTBNF_PRODUTOS", 13);
    static const QString icms = insertSql("CTBNF_ICMS", 7);
    QVariantList params;
    auto insert = [&](const QString& sql, const QVariantList& values) {
        params.clear();
        params.reserve(values.size() + 1);
        params << company << values;
        connection.exec(sql, params);
    };
    insert(header, record.header);
    for (const QVariantList& p : record.products)
        insert(product, p);
    for (const QVariantList& i : record.icms)
        insert(icms, i);
}

// Stores a document in a transaction of its own: false, and nothing written, when the company
// already holds it. A failing statement throws and leaves nothing of it.
bool storeNFe(Connection& connection, const QString& company, const NFeRecord& record)
{
    Transaction transaction(connection);
    if (NFeStored(connection, company, record.key))
        return false;
    insertNFeRows(connection, company, record);
    transaction.commit(UnconfirmedNFeCheck(1));
    return true;
}

// What reading a file gives, before anything of it is looked up in the database.
struct ReadFile
{
    QString fileName;
    XmlDocument::LoadResult loaded = XmlDocument::LoadResult::Unreadable;
    NFeParseResult parsed;
};

// Loads and parses one file: no database, so any thread may read.
ReadFile readFile(const QString& path)
{
    ReadFile r;
    r.fileName = QFileInfo(path).fileName();
    XmlDocument doc;
    r.loaded = doc.load(path);
    if (r.loaded == XmlDocument::LoadResult::Loaded)
        r.parsed = ParseNFeDocument(doc);
    return r;
}

// A file read and checked before anything is stored: its outcome, and whether its document (the
// one read, which stays where the reading left it) is to be stored.
struct CheckedFile
{
    NFeFileResult result;
    bool store = false;
};

// Checks what was read; nothing is written, and no transaction is needed.
CheckedFile checkRead(Connection& connection, const QString& company, const QStringList& roots, const ReadFile& read)
{
    using Outcome = NFeFileResult::Outcome;
    const NFeParseResult& parsed = read.parsed;
    if (read.loaded != XmlDocument::LoadResult::Loaded)
        return {{Outcome::NotRecognised, read.fileName + LoadFailureSuffix(read.loaded)}};
    if (parsed.status == NFeParseResult::Status::NotRecognised)
        return {{Outcome::NotRecognised, read.fileName + NotRecognisedSuffix}};
    const QString& key = parsed.record.key;
    if (parsed.status == NFeParseResult::Status::Refused) {
        if (NFeStored(connection, company, key))
            return {{Outcome::AlreadyStored, {}}};
        return {{Outcome::Problem, key + InsertErrorText + parsed.refusedElement}};
    }
    if (!belongsToCompany(parsed.record.partyCnpjs, roots))
        return {{Outcome::Problem, read.fileName + OtherCompanySuffix}};
    return {{Outcome::Imported, {}}, true};
}

// How a run takes the files from its reader. A batch is stored every BatchFiles files or second of
// reading, whichever comes first, in one transaction: the database's write lock is held only while
// parsed rows are written, and the durable commit is paid once a batch instead of once a file.
constexpr int BatchFiles = 200;
constexpr qint64 BatchMilliseconds = 1000;
// More than a batch, so that the reading never waits for a batch being stored; few enough to keep
// the memory small.
constexpr std::size_t ReadAheadFiles = 2 * BatchFiles + 64;
// While the next file is still being read, the files checked so far are stored rather than waited
// with: when reading is the slower side, the run then ends a few files after the last one read, not
// a whole batch after it. A side that waits for the other is woken once as many files (or free
// slots) are there.
constexpr std::size_t IdleBatchFiles = 32;
// Two, so that a processor slower than the others for a while does not set the run's pace.
constexpr std::size_t ReadingThreads = 2;

// The reader of a run's files, as the import and the reading alone both take them.
ReadAhead<ReadFile> readerOf(const QString& folder, const QStringList& files)
{
    return ReadAhead<ReadFile>(
        std::size_t(files.size()),
        [dir = QDir(folder), files](std::size_t i) { return readFile(dir.filePath(files[qsizetype(i)])); },
        ReadAheadFiles,
        IdleBatchFiles,
        ReadingThreads);
}

// Takes every file of the reader in list order (`take` with its index, which calls next()) and
// ends a batch (`endBatch`, which gives the batch's files back) where the run stores one, and once
// after the last file.
template <typename Take, typename EndBatch>
void takeInBatches(ReadAhead<ReadFile>& reader, qsizetype files, const Take& take, const EndBatch& endBatch)
{
    QElapsedTimer readClock;
    std::size_t inBatch = 0;
    auto end = [&] {
        endBatch();
        inBatch = 0;
    };
    for (qsizetype i = 0; i < files; ++i) {
        if (inBatch >= IdleBatchFiles && !reader.ready())
            end();
        if (inBatch == 0)
            readClock.start();
        take(int(i));
        ++inBatch;
        if (inBatch >= std::size_t(BatchFiles) || readClock.elapsed() >= BatchMilliseconds)
            end();
    }
    endBatch();
}

// Stores a checked file's document, in a transaction of its own.
NFeFileResult
storeChecked(Connection& connection, const QString& company, const CheckedFile& checked, const NFeRecord& record)
{
    using Outcome = NFeFileResult::Outcome;
    if (!checked.store)
        return checked.result;
    try {
        if (!storeNFe(connection, company, record))
            return {Outcome::AlreadyStored, {}};
    } catch (const EZSQLException& e) {
        if (connectionWentAway(e))
            throw;
        return {Outcome::Problem, record.key + InsertErrorText};
    }
    return {Outcome::Imported, {}};
}

} // namespace

bool StoreNFeRecord(Connection& connection, const QString& company, const NFeRecord& record)
{
    return storeNFe(connection, company, record);
}

NFeFileResult
ImportNFeFile(Connection& connection, const QString& company, const QStringList& roots, const QString& path)
{
    const ReadFile read = readFile(path);
    return storeChecked(connection, company, checkRead(connection, company, roots, read), read.parsed.record);
}

QString UnconfirmedNFeCheck(int documents)
{
    return documents == 1
        ? QStringLiteral("Importe os arquivos novamente: se o documento do último lote foi gravado, será contado "
                         "como já incluído.")
        : QStringLiteral("Importe os arquivos novamente: dos %1 documentos do último lote, os que foram gravados serão "
                         "contados como já incluídos.")
              .arg(documents);
}

bool CheckNFeFileImported(Connection& connection, const QString& company, const QString& fileName)
{
    if (fileName.size() < 47)
        return true;
    return !NFeStored(connection, company, fileName.mid(3, 44));
}

} // namespace fiscal

namespace fiscal {

void NFeRunTotals::add(const NFeFileResult& result)
{
    switch (result.outcome) {
    case NFeFileResult::Outcome::Imported:
        ++imported;
        break;
    case NFeFileResult::Outcome::AlreadyStored:
        ++alreadyStored;
        break;
    case NFeFileResult::Outcome::Problem:
        ++problems;
        break;
    case NFeFileResult::Outcome::NotRecognised:
        break;
    }
    if (!result.line.isEmpty())
        lines.append(result.line);
}

NFeRunTotals ImportNFeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             const QString& folder,
                             const std::function<void(int index)>& beforeFile,
                             const std::function<void(const NFeRunTotals&)>& afterFile)
{
    return ImportNFeFolder(connection, company, roots, folder, ListXmlFiles(folder), beforeFile, afterFile);
}

NFeRunTotals ImportNFeFolder(Connection& connection,
                             const QString& company,
                             const QStringList& roots,
                             const QString& folder,
                             const QStringList& fileNames,
                             const std::function<void(int index)>& beforeFile,
                             const std::function<void(const NFeRunTotals&)>& afterFile)
{
    NFeRunTotals totals;
    auto report = [&] { HandOverRunTotals(totals, afterFile); };
    if (roots.isEmpty()) {
        totals.lines.append(CompanyWithoutCnpjLine);
        report();
        return totals;
    }
    // The run's own copy of the list shares the caller's names: the caller may list the folder
    // anew while the run goes on.
    const QStringList files = fileNames;

    // Files are read and parsed on threads of their own, ahead of the run, and checked by the run
    // outside any transaction, a batch at a time; then the batch is stored in one transaction while
    // the next files are read (takeInBatches). A statement that fails gives the whole batch up and
    // stores its files again, each in a transaction of its own, so that the failing file leaves
    // nothing of itself and does not touch the others. Nothing counts before its batch is committed.
    struct Pending
    {
        ReadFile read;
        CheckedFile checked;
        NFeFileResult result;
    };
    std::vector<Pending> pending;
    // Nothing of the batch's transaction was kept: its files are stored again one by one.
    auto storeAlone = [&] {
        connection.rollback();
        for (Pending& p : pending)
            p.result = storeChecked(connection, company, p.checked, p.read.parsed.record);
    };
    auto storeTogether = [&] {
        QSet<QString> stored; // by this batch: the same document twice in a folder
        for (Pending& p : pending) {
            if (!p.checked.store) {
                p.result = p.checked.result;
                continue;
            }
            const NFeRecord& record = p.read.parsed.record;
            if (stored.contains(record.key) || NFeStored(connection, company, record.key)) {
                p.result = {NFeFileResult::Outcome::AlreadyStored, {}};
                continue;
            }
            insertNFeRows(connection, company, record);
            stored.insert(record.key);
            p.result = {NFeFileResult::Outcome::Imported, {}};
        }
    };
    auto storeBatch = [&](ReadAhead<ReadFile>& reader) {
        const bool anyRows =
            std::any_of(pending.begin(), pending.end(), [](const Pending& p) { return p.checked.store; });
        if (anyRows) {
            connection.startTransaction();
            bool stored = true;
            try {
                storeTogether();
            } catch (const EZSQLException& e) {
                if (connectionWentAway(e))
                    throw;
                stored = false;
            }
            if (stored) {
                const auto inserted = std::count_if(pending.begin(), pending.end(), [](const Pending& p) {
                    return p.result.outcome == NFeFileResult::Outcome::Imported;
                });
                try {
                    connection.commit(UnconfirmedNFeCheck(int(inserted)));
                } catch (const std::exception& e) {
                    // Lost at the commit, the batch may be stored: it is not stored again here.
                    if (databaseErrorKind(e) == DatabaseErrorKind::ConnectionLostAtCommit)
                        throw;
                    stored = false;
                }
            }
            if (!stored)
                storeAlone();
        } else {
            for (Pending& p : pending)
                p.result = p.checked.result;
        }
        std::vector<ReadFile> done;
        done.reserve(pending.size());
        for (Pending& p : pending) {
            totals.add(p.result);
            done.push_back(std::move(p.read));
        }
        pending.clear();
        reader.giveBack(std::move(done));
        report();
    };

    try {
        ReadAhead<ReadFile> reader = readerOf(folder, files);
        takeInBatches(
            reader,
            files.size(),
            [&](int i) {
                if (beforeFile)
                    beforeFile(i);
                Pending& p = pending.emplace_back(Pending {reader.next(), {}, {}});
                p.checked = checkRead(connection, company, roots, p.read);
            },
            [&] { storeBatch(reader); });
    } catch (...) {
        try {
            connection.rollback();
        } catch (const std::exception&) {
            // The connection is gone: what ended the run is what the user must see.
        }
        throw;
    }
    return totals;
}

void ReadNFeFilesAsImported(const QString& folder,
                            const QStringList& files,
                            const std::function<void(XmlDocument::LoadResult, NFeParseResult&)>& take)
{
    ReadAhead<ReadFile> reader = readerOf(folder, files);
    std::vector<ReadFile> batch;
    takeInBatches(
        reader,
        files.size(),
        [&](int) {
            ReadFile& read = batch.emplace_back(reader.next());
            take(read.loaded, read.parsed);
        },
        [&] { reader.giveBack(std::move(batch)); });
}

} // namespace fiscal
