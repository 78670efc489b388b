#include "statutory/EfdBlocks.h"

#include "platform/ReadSnapshot.h"

#include "frame/Generic.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace statutory {

namespace {

const QString Zero0 = QStringLiteral("0");
const QString Zero1 = QStringLiteral("0,0");
const QString Zero2 = QStringLiteral("0,00");
const QString Observation = QStringLiteral("1");

QString item()
{
    return QString::fromLatin1(EfdGenericItem);
}

void appendTimes(QStringList& fields, int n, const QString& value)
{
    fields.insert(fields.size(), n, value);
}

// C100 up to the freight indicator: the document as a whole, with its date as document and entry or
// exit date and its value as document and goods value. A cancelled document: its identification
// and empty fields to the end.
QStringList c100Head(const QString& operation,
                     const QString& issuer,
                     const QString& participant,
                     const QString& model,
                     bool cancelled,
                     const QString& series,
                     const QString& number,
                     const QString& key,
                     const QDate& date,
                     Currency value)
{
    const QString writtenKey = EfdModelHasKey(model) ? key : QString();
    if (cancelled) {
        QStringList f {QStringLiteral("C100"),
                       operation,
                       issuer,
                       QString(),
                       model,
                       EfdSituationCode(cancelled),
                       series,
                       number,
                       writtenKey};
        appendTimes(f, 20, QString());
        return f;
    }
    const QString amount = FormatSpedAmount(value);
    const QString day = SpedDate(date);
    return {QStringLiteral("C100"),
            operation,
            issuer,
            participant,
            model,
            EfdSituationCode(cancelled),
            series,
            number,
            writtenKey,
            day,
            day,
            amount,
            Zero0,
            Zero1,
            Zero1,
            amount,
            Zero0};
}

} // namespace

EfdRegister EfdRegisterOf(const QString& model)
{
    static const QSet<QString> invoices {
        QStringLiteral("01"), QStringLiteral("1B"), QStringLiteral("04"), QStringLiteral("55"), QStringLiteral("65")};
    static const QSet<QString> transport {QStringLiteral("07"),
                                          QStringLiteral("08"),
                                          QStringLiteral("8B"),
                                          QStringLiteral("09"),
                                          QStringLiteral("10"),
                                          QStringLiteral("11"),
                                          QStringLiteral("26"),
                                          QStringLiteral("27"),
                                          QStringLiteral("57"),
                                          QStringLiteral("63"),
                                          QStringLiteral("67")};
    const QString m = model.trimmed().toUpper();
    if (invoices.contains(m))
        return EfdRegister::C;
    if (transport.contains(m))
        return EfdRegister::D;
    return EfdRegister::None;
}

bool EfdModelHasKey(const QString& model)
{
    const QString m = model.trimmed();
    return m == QLatin1String("55") || m == QLatin1String("65") || m == QLatin1String("57") || m == QLatin1String("67");
}

QString EfdDocumentNumber(const QString& stored)
{
    QString number = stored.trimmed();
    if (number.size() == 10)
        number = number.mid(1);
    return DigitsOnly(number, 9);
}

QString EfdSituationCode(bool cancelled)
{
    return cancelled ? QStringLiteral("02") : QStringLiteral("00");
}

std::optional<EfdRateDifference> EfdRateDifferenceOf(const EfdEntry& entry, const QString& companyUf)
{
    const Currency eighteen = Currency::fromUnits(18);
    if (entry.cancelled || entry.state.trimmed() == companyUf.trimmed() || entry.rate <= Currency() ||
        eighteen - entry.rate <= Currency() || entry.value <= Currency())
        return std::nullopt;
    EfdRateDifference d;
    d.rate = eighteen - entry.rate + Currency::fromUnits(2);
    d.amount = percentOf(entry.value, d.rate);
    return d;
}

Currency EfdExitIcms(Currency base, Currency rate)
{
    if (base <= Currency() || rate <= Currency())
        return {};
    const Currency exact = percentOf(base, rate);
    return Currency::fromRaw(exact.raw() - exact.raw() % 100);
}

QStringList EfdRecordC100(const EfdEntry& e)
{
    QStringList f = c100Head(QStringLiteral("0"),
                             QStringLiteral("1"),
                             e.supplier,
                             e.model,
                             e.cancelled,
                             e.series,
                             EfdDocumentNumber(e.number),
                             e.key,
                             e.date,
                             e.value);
    if (!e.cancelled)
        appendTimes(f, 12, Zero1);
    return f;
}

QStringList EfdRecordC170(const EfdEntry& e, const QString& cfop, const QString& nature)
{
    QStringList f {QStringLiteral("C170"),
                   QStringLiteral("1"),
                   item(),
                   QString(),
                   QStringLiteral("1,00000"),
                   QStringLiteral("U"),
                   FormatSpedAmount(e.value),
                   Zero2,
                   Zero0,
                   QStringLiteral("000"),
                   cfop,
                   nature};
    appendTimes(f, 6, Zero2);
    appendTimes(f, 3, QString());
    appendTimes(f, 3, Zero2);
    appendTimes(f, 14, QString());
    return f;
}

QStringList EfdRecordC190(const EfdEntry& e, const QString& cfop)
{
    QStringList f {QStringLiteral("C190"), QStringLiteral("000"), cfop, Zero2, FormatSpedAmount(e.value)};
    appendTimes(f, 6, Zero2);
    f.append(QString());
    return f;
}

QStringList EfdRecordC195()
{
    return {QStringLiteral("C195"), Observation, QString()};
}

QStringList EfdRecordC197(const EfdEntry& e, const EfdRateDifference& adjustment)
{
    return {QStringLiteral("C197"),
            QStringLiteral("RJ70000002"),
            QStringLiteral("DIFERENCIAL DE ALIQUOTA"),
            item(),
            FormatSpedAmount(e.value),
            FormatSpedAmount(adjustment.rate),
            FormatSpedAmount(adjustment.amount),
            Zero2};
}

QStringList EfdRecordC100(const EfdExit& e, Currency icms)
{
    const bool consumer = e.model == QLatin1String("65");
    QStringList f = c100Head(QStringLiteral("1"),
                             QStringLiteral("0"),
                             consumer ? QString() : e.client,
                             e.model,
                             e.cancelled,
                             e.series,
                             EfdDocumentNumber(e.number),
                             e.key,
                             e.date,
                             e.value);
    if (e.cancelled)
        return f;
    appendTimes(f, 3, Zero1);
    f.append(FormatSpedAmount(e.base));
    f.append(FormatSpedAmount(icms));
    // The NFC-e carries no ICMS-ST, IPI, PIS or COFINS fields.
    appendTimes(f, 7, consumer ? QString() : Zero1);
    return f;
}

QStringList EfdRecordC190(const EfdExit& e, Currency icms)
{
    QStringList f {QStringLiteral("C190"),
                   QStringLiteral("020"),
                   e.cfop.trimmed(),
                   FormatSpedAmount(e.rate),
                   FormatSpedAmount(e.value),
                   FormatSpedAmount(e.base),
                   FormatSpedAmount(icms)};
    appendTimes(f, 4, Zero2);
    f.append(Observation);
    return f;
}

namespace {

// A transport document's D100 from what both books give it.
struct TransportDocument
{
    const char* operation;
    const char* issuer;
    QString participant;
    QString model;
    bool cancelled;
    QString series;
    QString number;
    QString key;
    QDate date;
    Currency value;
    const char* freight; // IND_FRT
    Currency base;
    Currency icms;
    Currency untaxed;
};

QStringList d100(const TransportDocument& d)
{
    const QString model = d.model;
    const QString key = EfdModelHasKey(model) ? d.key : QString();
    if (d.cancelled) {
        QStringList f {QStringLiteral("D100"),
                       QString::fromLatin1(d.operation),
                       QString::fromLatin1(d.issuer),
                       QString(),
                       model,
                       EfdSituationCode(true),
                       d.series,
                       QString(),
                       d.number,
                       key};
        appendTimes(f, 15, QString());
        return f;
    }
    // The CT-e type belongs to the electronic transport documents only.
    const bool electronic =
        model == QLatin1String("57") || model == QLatin1String("63") || model == QLatin1String("67");
    const QString value = FormatSpedAmount(d.value);
    const QString date = SpedDate(d.date);
    const QString municipality = QStringLiteral("3304904");
    return {QStringLiteral("D100"),
            QString::fromLatin1(d.operation),
            QString::fromLatin1(d.issuer),
            d.participant,
            model,
            EfdSituationCode(false),
            d.series,
            QString(),
            d.number,
            key,
            date,
            date,
            electronic ? QStringLiteral("0") : QString(),
            QString(),
            value,
            Zero1,
            QString::fromLatin1(d.freight),
            value,
            FormatSpedAmount(d.base),
            FormatSpedAmount(d.icms),
            FormatSpedAmount(d.untaxed),
            QString(),
            QString(),
            municipality,
            municipality};
}

} // namespace

QStringList EfdRecordD100(const EfdEntry& e)
{
    // Freight bought is paid by this company as the recipient ("1"); its ICMS credit is written as
    // zero, as the entries' invoices are.
    return d100({"0",
                 "1",
                 e.supplier,
                 e.model,
                 e.cancelled,
                 e.series,
                 EfdDocumentNumber(e.number),
                 e.key,
                 e.date,
                 e.value,
                 "1",
                 {},
                 {},
                 {}});
}

QStringList EfdRecordD190(const EfdEntry& e, const QString& cfop)
{
    QStringList f {QStringLiteral("D190"), QStringLiteral("000"), cfop, Zero2, FormatSpedAmount(e.value)};
    appendTimes(f, 3, Zero2);
    f.append(QString());
    return f;
}

QStringList EfdRecordD100(const EfdExit& e)
{
    return d100({"1",
                 "0",
                 e.client,
                 e.model,
                 e.cancelled,
                 e.series,
                 EfdDocumentNumber(e.number),
                 e.key,
                 e.date,
                 e.value,
                 "9",
                 e.base,
                 e.icms,
                 e.value - e.base});
}

QStringList EfdRecordD190(const EfdExit& e)
{
    return {QStringLiteral("D190"),
            QStringLiteral("020"),
            e.cfop.trimmed(),
            FormatSpedAmount(e.rate),
            FormatSpedAmount(e.value),
            FormatSpedAmount(e.base),
            FormatSpedAmount(e.icms),
            Zero2,
            Observation};
}

QStringList EfdRecordE100(const QDate& start, const QDate& end)
{
    return {QStringLiteral("E100"), SpedDate(start), SpedDate(end)};
}

QStringList EfdRecordE110(const EfdTotals& t)
{
    const QString debits = FormatSpedAmount(t.exitsIcms);
    QStringList f {QStringLiteral("E110"), debits};
    appendTimes(f, 8, Zero0);
    f << debits << Zero0 << debits << Zero0 << FormatSpedAmount(t.rateDifferenceAmount);
    return f;
}

QStringList EfdRecordE116(Currency value, const QDate& due, const QString& revenueCode, const QDate& start)
{
    return {QStringLiteral("E116"),
            QStringLiteral("000"),
            FormatSpedAmount(value),
            SpedDate(due),
            revenueCode,
            QString(),
            QString(),
            QString(),
            QString(),
            start.isValid() ? start.toString(QStringLiteral("MMyyyy")) : QString()};
}

QStringList EfdRecordH005(const QDate& end)
{
    return {QStringLiteral("H005"), SpedDate(end), Zero2, QStringLiteral("01")};
}

QStringList EfdRecord1010()
{
    QStringList f {QStringLiteral("1010")};
    appendTimes(f, 13, QStringLiteral("N"));
    return f;
}

const QList<Block9Entry>& EfdBlock9Entries()
{
    static const QList<Block9Entry> entries = [] {
        QList<Block9Entry> list;
        for (const char* type : {"9001", "0000", "0001", "0005", "0100", "0150", "0190", "0200", "0400", "0460", "0990",
                                 "1001", "1010", "1990", "B001", "B990", "C001", "C100", "C170", "C190", "C195", "C197",
                                 "C990", "D001", "D100", "D190", "D990", "E001", "E100", "E110", "E116", "E990", "G001",
                                 "G990", "H001", "H005", "H990", "K001", "K990", "9900", "9990", "9999"}) {
            list.append({QString::fromLatin1(type), false});
        }
        return list;
    }();
    return entries;
}

namespace {

QString dayOf(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString entryName(const EfdEntry& e)
{
    return QStringLiteral("Entrada %1 de %2 do fornecedor %3").arg(e.number.trimmed(), dayOf(e.date), e.supplier);
}

QString exitName(const EfdExit& e)
{
    return QStringLiteral("Saída %1 de %2").arg(e.number.trimmed(), dayOf(e.date));
}

// Why a document cannot be written at all: a model without a register, a number without a digit.
std::optional<QString> leftOutReason(const QString& model, const QString& number)
{
    if (EfdRegisterOf(model) == EfdRegister::None)
        return QStringLiteral("o modelo %1 não é escriturado nos registros C100 e D100").arg(model);
    if (EfdDocumentNumber(number).isEmpty())
        return QStringLiteral("o número do documento não tem algarismos");
    return std::nullopt;
}

QString leftOut(const QString& document, const QString& reason)
{
    return document + QStringLiteral(": ") + reason + QStringLiteral("; o documento não foi gravado no arquivo.");
}

} // namespace

QString EfdMissingClientError(const EfdExit& exit)
{
    return leftOut(exitName(exit), QStringLiteral("o cliente %1 não tem cadastro na empresa").arg(exit.client));
}

// An entry's access key is read with the entry: the company's imported XML (CTBNF) of the entry's
// model, number, series and issuer, which the import stores as the XML gives them, digits only and
// the number without leading zeros. The server strips the book's number and the register's CNPJ to
// match, and zero-fills the book's series to the three digits the key carries at 23-25, in one
// subquery a row through the number's index (the key is trimmed, or SQLite would take its lowest
// from the primary key's order instead): neither the company's imported files nor the period's keys
// are held. A blank issuer names no document: the import leaves the CPF of every CNPJ issuer empty.
QString EfdEntryKeyColumn(Dialect dialect)
{
    const bool sqlite = dialect == Dialect::Sqlite;
    const QString number =
        sqlite ? QStringLiteral("LTRIM(TRIM(E_NUM), '0')") : QStringLiteral("TRIM(LEADING '0' FROM TRIM(E_NUM))");
    const QString keySeries =
        sqlite ? QStringLiteral("SUBSTR(NF_CHAVE, 23, 3)") : QStringLiteral("SUBSTRING(NF_CHAVE FROM 23 FOR 3)");
    const QString series = sqlite ? QStringLiteral("SUBSTR('000' || TRIM(COALESCE(E_SER, '')), -3)")
                                  : QStringLiteral("RIGHT('000' || TRIM(COALESCE(E_SER, '')), 3)");
    const QString issuer =
        QStringLiteral("REPLACE(REPLACE(REPLACE(REPLACE(F_CG, '.', ''), '/', ''), '-', ''), ' ', '')");
    return QStringLiteral("(SELECT MIN(TRIM(NF_CHAVE)) FROM CTBNF WHERE NF_EMP=E_EMP AND NF_NUM=%1 AND "
                          "NF_MODEL=E_ESP AND %3=%4 AND %2<>'' AND (NF_CNPJ=%2 OR NF_CPF=%2))")
        .arg(number, issuer, keySeries, series);
}

namespace {

QString withoutLeadingZeros(const QString& number)
{
    qsizetype i = 0;
    while (i < number.size() - 1 && number.at(i) == QLatin1Char('0'))
        ++i;
    return number.mid(i);
}

// Trimmed of blanks only, as the server's TRIM does.
QString blankTrimmed(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

bool allDigits(QStringView text)
{
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

// A series or a number as the number it is ("1", "001" and " 1" are one series; a blank series is
// series 0, as the NF-e writes a single series), or nothing when it is not one. A view into the
// text, so that comparing each entry of the period with its key copies nothing.
std::optional<QStringView> numberOf(QStringView text)
{
    QStringView t = text.trimmed();
    if (!allDigits(t))
        return std::nullopt;
    while (t.size() > 1 && t.front() == QLatin1Char('0'))
        t = t.sliced(1);
    return t.isEmpty() ? QStringView(u"0") : t;
}

// Whether an access key is the entry's own: the key carries the model (positions 21-22), the series
// (23-25) and the number (26-34) of its document, which must be the entry's.
bool keyIsOfEntry(const QString& key, const EfdEntry& e)
{
    const QStringView k(key);
    if (k.size() != 44 || k.sliced(20, 2) != QStringView(e.model).trimmed())
        return false;
    const std::optional<QStringView> series = numberOf(e.series);
    if (!series || numberOf(k.sliced(22, 3)) != series)
        return false;
    const QString number = EfdDocumentNumber(e.number);
    return numberOf(k.sliced(25, 9)) == numberOf(number);
}

// Whether the server's stripping gave the number, series and issuer the file compares: a number,
// series or CNPJ typed with other characters is looked up again on its own.
bool keyReadExactly(const QString& storedNumber, const QString& storedSeries, const QString& registerCnpj)
{
    QString number = blankTrimmed(storedNumber);
    while (number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    // A series that is no number can have no key, so it needs no second look.
    const QString series = blankTrimmed(storedSeries);
    const bool seriesExact = series == QStringView(storedSeries).trimmed() || !numberOf(storedSeries);
    QString issuer = registerCnpj;
    issuer.remove(QRegularExpression(QStringLiteral("[./\\- ]")));
    return number == withoutLeadingZeros(EfdDocumentNumber(storedNumber)) && seriesExact &&
        issuer == DigitsOnly(registerCnpj);
}

// The same key looked up for one entry, matched in the program by the file's own reading of number,
// series and issuer.
QString importedKey(Connection& c, const QString& company, const EfdEntry& e, const QString& issuer)
{
    if (issuer.isEmpty())
        return {};
    Query q = c.query(QStringLiteral("SELECT NF_CHAVE, NF_CNPJ, NF_CPF FROM CTBNF WHERE NF_EMP=? AND NF_NUM=? AND "
                                     "NF_MODEL=? ORDER BY NF_CHAVE"),
                      {company, withoutLeadingZeros(EfdDocumentNumber(e.number)), e.model});
    while (q.next()) {
        const QString key = q.text(0).trimmed();
        if ((DigitsOnly(q.text(1)) == issuer || DigitsOnly(q.text(2)) == issuer) && keyIsOfEntry(key, e))
            return key;
    }
    return {};
}

QString missingKey(const QString& document, const QString& model)
{
    return QStringLiteral("%1 (modelo %2): a chave de acesso não consta dos livros nem dos XML importados; o documento "
                          "foi gravado sem ela. Informe a chave para completar o arquivo.")
        .arg(document, model);
}

} // namespace

void ReadEfdEntries(Connection& c, const EfdParams& p, QStringList& errors, const EfdEntryVisitor& visit)
{
    Query q = c.query(QStringLiteral("SELECT E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, E_SIT, "
                                     "F_CG, ") +
                          EfdEntryKeyColumn(c.dialect()) +
                          QStringLiteral(" FROM CTBENTRA, ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? AND "
                                         "F_CO=E_FOR AND F_SPED=? ORDER BY E_EMP, E_DAT, E_FOR, E_NUM"),
                      {p.company, p.start, p.end, QStringLiteral("S")});
    EfdEntry e;
    while (q.next()) {
        e.date = q.date(0);
        e.model = q.text(1).left(2);
        e.series = q.text(2).trimmed();
        e.number = q.text(3);
        e.supplier = q.text(4).trimmed();
        e.state = q.text(5).trimmed();
        e.value = q.money(6);
        e.cfop = q.text(7).trimmed();
        e.rate = q.money(8);
        e.cancelled = q.text(9).trimmed() == QLatin1String("S");
        e.key.clear();
        if (const std::optional<QString> reason = leftOutReason(e.model, e.number)) {
            errors.append(leftOut(entryName(e), *reason));
            continue;
        }
        if (EfdModelHasKey(e.model)) {
            const QString found = q.text(11).trimmed();
            // The server's choice is checked against the key itself; one that is not the entry's, or
            // none where the server read the entry otherwise than the file does, is looked up again.
            if (keyIsOfEntry(found, e))
                e.key = found;
            else if (!found.isEmpty() || !keyReadExactly(e.number, q.text(2), q.text(10)))
                e.key = importedKey(c, p.company, e, DigitsOnly(q.text(10)));
            if (e.key.isEmpty())
                errors.append(missingKey(entryName(e), e.model));
        }
        visit(e);
    }
}

void ReadEfdExits(Connection& c, const EfdParams& p, QStringList& errors, const EfdExitVisitor& visit)
{
    Query q = c.query(QStringLiteral("SELECT S_DAT, S_ESP, S_SER, S_NUM, S_FOR, S_VAL, S_FIS, S_BDC, S_ALI, S_IMD, "
                                     "S_SIT, S_CHA, C_COD FROM CTBSAIDA LEFT JOIN PROCLIEN ON C_EMP=S_EMP AND "
                                     "C_COD=S_FOR WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? ORDER BY S_EMP, S_DAT, "
                                     "S_FOR, S_NUM"),
                      {p.company, p.start, p.end});
    EfdExit e;
    while (q.next()) {
        e.date = q.date(0);
        e.model = q.text(1).left(2);
        e.series = q.text(2).trimmed();
        e.number = q.text(3);
        e.client = q.text(4).trimmed();
        e.value = q.money(5);
        e.cfop = q.text(6).trimmed();
        e.base = q.money(7);
        e.rate = q.money(8);
        e.icms = q.money(9);
        e.cancelled = q.text(10).trimmed() == QLatin1String("S");
        e.key = q.text(11).trimmed();
        // A consumer's NFC-e names no participant, so it needs no client row.
        if (q.value(12).isNull() && e.model != QLatin1String("65")) {
            errors.append(EfdMissingClientError(e));
            continue;
        }
        if (const std::optional<QString> reason = leftOutReason(e.model, e.number)) {
            errors.append(leftOut(exitName(e), *reason));
            continue;
        }
        if (EfdModelHasKey(e.model) && e.key.isEmpty())
            errors.append(missingKey(exitName(e), e.model));
        visit(e);
    }
}

void AddEfdReferences(EfdReferences& r, const EfdEntry& e, const QString& companyUf)
{
    // A cancelled document names no participant and has no lines under it.
    if (e.cancelled)
        return;
    r.participants.insert(e.supplier);
    if (EfdRegisterOf(e.model) == EfdRegister::C) {
        r.item = true;
        r.natures.insert(e.cfop);
        // C195 names the observation.
        r.observation = r.observation || EfdRateDifferenceOf(e, companyUf).has_value();
    }
}

void AddEfdReferences(EfdReferences& r, const EfdExit& e)
{
    if (e.cancelled)
        return;
    if (e.model != QLatin1String("65"))
        r.participants.insert(e.client);
    r.observation = true;
}

namespace {

// Blocks C and D from one reading of each book: block C's lines go to the file as they are made,
// block D's (a transport document's entries come with the invoices) into a section of their own,
// placed after block C.
void writeBlocksCAndD(Connection& c,
                      const EfdParams& p,
                      StatutoryFileWriter& writer,
                      EfdReferences& references,
                      EfdTotals& totals,
                      QStringList& errors,
                      const StatutoryProgress& progress)
{
    const QStringList equivalence = LoadCfopEquivalence(c);
    // The natures block 0 can declare in 0400: the register's codes.
    QSet<QString> registered;
    for (const QString& line : equivalence)
        registered.insert(line.left(4).trimmed());
    // A CFOP is looked up in the register's equivalence once, not once a line.
    QHash<QString, QString> translated;
    const auto cfopOf = [&](const QString& cfop) {
        auto it = translated.find(cfop);
        if (it == translated.end())
            it = translated.insert(cfop, TranslateCfop(equivalence, cfop));
        return *it;
    };
    const int blockD = writer.newSection();
    bool blockCHasData = false;
    // Listed after what the reading of the books found.
    QStringList natureErrors;
    std::optional<SpedBlock> block;
    EfdStep(progress, "REGISTRO TIPO C001 (Abertura do Bloco C)", [&] {
        block.emplace(writer, QStringLiteral("C"), SpedBlock::DataToldAtClose {});
    });
    EfdStep(progress, "REGISTRO TIPO C100 (Nota Fiscal) - Livro de Entrada", [&] {
        ReadEfdEntries(c, p, errors, [&](const EfdEntry& entry) {
            AddEfdReferences(references, entry, p.companyUf);
            // What the reading hands on has a register, C or D.
            if (EfdRegisterOf(entry.model) == EfdRegister::D) {
                writer.writeInto(blockD);
                writer.appendRecord(EfdRecordD100(entry));
                if (!entry.cancelled)
                    writer.appendRecord(EfdRecordD190(entry, cfopOf(entry.cfop)));
                writer.writeInto(-1);
                return;
            }
            blockCHasData = true;
            writer.appendRecord(EfdRecordC100(entry));
            if (entry.cancelled)
                return;
            const QString cfop = cfopOf(entry.cfop);
            // A nature the register lacks is not declared in 0400, so the line names none.
            const bool declared = registered.contains(entry.cfop);
            if (!declared)
                natureErrors.append(QStringLiteral("%1: o CFOP %2 não está cadastrado; a natureza da operação não foi "
                                                   "informada no registro C170.")
                                        .arg(entryName(entry), entry.cfop));
            writer.appendRecord(EfdRecordC170(entry, cfop, declared ? entry.cfop : QString()));
            writer.appendRecord(EfdRecordC190(entry, cfop));
            if (const std::optional<EfdRateDifference> adjustment = EfdRateDifferenceOf(entry, p.companyUf)) {
                writer.appendRecord(EfdRecordC195());
                writer.appendRecord(EfdRecordC197(entry, *adjustment));
                totals.rateDifferenceBase += entry.value;
                totals.rateDifferenceAmount += adjustment->amount;
            }
        });
    });
    // The transport documents of the exits follow those of the entries in block D.
    EfdStep(progress, "REGISTRO TIPO C100 (Nota Fiscal) - Livro de Saída", [&] {
        ReadEfdExits(c, p, errors, [&](const EfdExit& exit) {
            AddEfdReferences(references, exit);
            // What the reading hands on has a register, C or D.
            if (EfdRegisterOf(exit.model) == EfdRegister::D) {
                writer.writeInto(blockD);
                writer.appendRecord(EfdRecordD100(exit));
                if (!exit.cancelled) {
                    writer.appendRecord(EfdRecordD190(exit));
                    totals.exitsBase += exit.base;
                    totals.exitsIcms += exit.icms;
                }
                writer.writeInto(-1);
                return;
            }
            blockCHasData = true;
            const Currency icms = EfdExitIcms(exit.base, exit.rate);
            writer.appendRecord(EfdRecordC100(exit, icms));
            if (exit.cancelled)
                return;
            writer.appendRecord(EfdRecordC190(exit, icms));
            totals.exitsBase += exit.base;
            totals.exitsIcms += icms;
        });
    });
    errors.append(natureErrors);
    EfdStep(progress, "REGISTRO TIPO C990 (Encerramento do Bloco C)", [&] { block->close(blockCHasData); });
    const int blockDLines = writer.sectionLines(blockD);
    EfdStep(progress, "REGISTRO TIPO D001 (Abertura do Bloco D)", [&] {
        block.emplace(writer, QStringLiteral("D"), blockDLines > 0);
    });
    EfdStep(progress, "REGISTRO TIPO D100 (CT-e) - Livro de Saída", [&] { writer.placeSection(blockD); });
    EfdStep(progress, "REGISTRO TIPO D990 (Encerramento do Bloco D)", [&] { block->close(); });
}

void writeBlockE(const EfdParams& p,
                 StatutoryFileWriter& writer,
                 const EfdTotals& totals,
                 const StatutoryProgress& progress)
{
    std::optional<SpedBlock> block;
    EfdStep(progress, "REGISTRO TIPO E001 (Abertura do Bloco E)", [&] {
        block.emplace(writer, QStringLiteral("E"), true);
    });
    EfdStep(progress, "REGISTRO TIPO E100 (Periodo de Apuração do ICMS)", [&] {
        writer.appendRecord(EfdRecordE100(p.start, p.end));
    });
    EfdStep(progress, "REGISTRO TIPO E100 (Apuração do ICMS - Operações Proprias)", [&] {
        writer.appendRecord(EfdRecordE110(totals));
        if (totals.rateDifferenceAmount > Currency())
            writer.appendRecord(EfdRecordE116(
                totals.rateDifferenceAmount, p.due, QString::fromLatin1(EfdRateDifferenceRevenue), p.start));
        if (totals.exitsIcms > Currency())
            writer.appendRecord(
                EfdRecordE116(totals.exitsIcms, p.due, QString::fromLatin1(EfdOwnOperationsRevenue), p.start));
    });
    EfdStep(progress, "REGISTRO TIPO E990 (Encerramento do Bloco E)", [&] { block->close(); });
}

// A block with one fixed record or none: its opening, its records, its closing, a step each.
void writeFixedBlock(StatutoryFileWriter& writer,
                     const StatutoryProgress& progress,
                     const char* letter,
                     const char* opening,
                     const QList<QPair<const char*, QStringList>>& records,
                     const char* closing)
{
    std::optional<SpedBlock> block;
    EfdStep(progress, opening, [&] { block.emplace(writer, QString::fromLatin1(letter), !records.isEmpty()); });
    for (const auto& [caption, fields] : records)
        EfdStep(progress, caption, [&] { writer.appendRecord(fields); });
    EfdStep(progress, closing, [&] { block->close(); });
}

} // namespace

void WriteEfdDocumentBlocks(Connection& c,
                            const EfdParams& p,
                            StatutoryFileWriter& writer,
                            EfdReferences& references,
                            EfdTotals& totals,
                            QStringList& errors,
                            const StatutoryProgress& progress)
{
    writeFixedBlock(writer,
                    progress,
                    "B",
                    "REGISTRO TIPO B001 (Abertura do Bloco B)",
                    {},
                    "REGISTRO TIPO B990 (Encerramento do Bloco B)");
    writeBlocksCAndD(c, p, writer, references, totals, errors, progress);
    writeBlockE(p, writer, totals, progress);
    writeFixedBlock(writer,
                    progress,
                    "G",
                    "REGISTRO TIPO G001 (Abertura do Bloco G)",
                    {},
                    "REGISTRO TIPO G990 (Encerramento do Bloco G)");
    writeFixedBlock(writer,
                    progress,
                    "H",
                    "REGISTRO TIPO H001 (Abertura do Bloco H)",
                    {{"REGISTRO TIPO H005 (Totais do Inventário)", EfdRecordH005(p.end)}},
                    "REGISTRO TIPO H990 (Encerramento do Bloco H)");
    writeFixedBlock(writer,
                    progress,
                    "K",
                    "REGISTRO TIPO K001 (Abertura do Bloco K)",
                    {},
                    "REGISTRO TIPO K990 (Encerramento do Bloco K)");
    writeFixedBlock(writer,
                    progress,
                    "1",
                    "REGISTRO TIPO 1001 (Abertura do Bloco 1)",
                    {{"REGISTRO TIPO 1010 (Obrigatoriedade de Registros do Bloco 1)", EfdRecord1010()}},
                    "REGISTRO TIPO 1990 (Encerramento do Bloco 1)");
}

EfdRunResult RunEfdGeneration(Connection& c,
                              const EfdParams& p,
                              const QString& folder,
                              const QString& fileName,
                              const StatutoryProgress& progress,
                              StatutoryFileWriter::DeviceWrapper wrapper)
{
    EfdRunResult result;
    // The documents and the registers block 0 declares, of one state of the database.
    ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
    Connection& reads = snapshot.connection();
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    writer.open();
    // Block 0 declares what the documents' lines name: it is made after them and goes first.
    const int block0 = writer.newSection();
    writer.placeSection(block0);
    EfdReferences references;
    QStringList errors;
    WriteEfdDocumentBlocks(reads, p, writer, references, result.totals, errors, progress);
    writer.writeInto(block0);
    result.block0 = WriteEfdBlock0(reads, p, references, writer, progress);
    writer.writeInto(-1);
    EfdStep(progress, "REGISTRO TIPO 9001 (Abertura do Bloco 9)", [&] { WriteSpedBlock9(writer, EfdBlock9Entries()); });
    result.lines = writer.lineCount();
    writer.finish();
    result.errors = errors;
    result.errors.append(result.block0.errors);
    result.errors.append(writer.problems());
    return result;
}

} // namespace statutory
