/*
 * Checks the text of a SPED file across its records and returns messages in Portuguese, with
 * nothing kept between calls. A check cuts the lines into fields with parsed, asks the
 * ContribFieldIndex where a named field sits and compares what it finds there. Load the index
 * first and test isEmpty: with an empty one each amount reads as zero, so the totals and
 * contribution checks have nothing to report. The reference and account checks share checkListed;
 * the two amount checks share amountOf and written.
 */
#include "ContribCrossChecks.h"

#include "SpedLayoutChecker.h"
#include "frame/Generic.h"
#include "platform/Currency.h"
#include "support/RefData.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace testsupport {

namespace {

// A field of the file as an amount: "1234,56", "0" or empty (zero).
Currency amountOf(const QString& text)
{
    Currency value;
    // QString::replace edits in place, so the comma is changed in a copy and the caller's field
    // stays as read.
    if (!text.isEmpty())
        Currency::fromText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), value);
    return value;
}

QString written(Currency value)
{
    return FormatMoneyPlain(value, 0);
}

// base × rate / 100 rounded once to the cent.
Currency contribution(Currency base, Currency rate)
{
    // The product of two 64-bit raw values may not fit in 64 bits, so it is formed in 128.
    const __int128 product = static_cast<__int128>(base.raw()) * rate.raw();
    // The divisor takes both raw values as having four decimals: base times percent rate, without
    // those eight decimals, is already a count of cents. 123.45 at 1.65 is 203.69 cents, so 2.04.
    const __int128 divisor = 100'000'000;
    // Integer division cuts toward zero, so the half is added with the sign of the product. 10.00
    // at 0.65 is 6.5 cents and gives 0.07; -10.00 gives -0.07, where adding the half would give
    // -0.06.
    const __int128 cents = product >= 0 ? (product + divisor / 2) / divisor : (product - divisor / 2) / divisor;
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

// True for empty text as well, so the callers test the length beside it.
bool allDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// A line as it came, kept for the messages, and its fields, with the record code at position 0.
struct Line
{
    QString text;
    QStringList fields;
};

QList<Line> parsed(const QStringList& lines)
{
    QList<Line> out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.append({line, spedFields(line)});
    return out;
}

// The codes of one register (0150, 0200 or 0500) against the codes the other records name in the
// field; what is listed twice, named but not listed, or listed but not named.
QStringList checkListed(const QList<Line>& lines,
                        const ContribFieldIndex& index,
                        const QString& listing,
                        const QString& field,
                        const QString& listingField,
                        QHash<QString, QStringList>* listed = nullptr)
{
    QStringList problems;
    const int listedAt = index.of(listing, listingField);
    // A record counts as naming the code if its layout has a field of exactly this name.
    const QHash<QString, int> naming = index.recordsWith(field);
    QMap<QString, QString> named; // code -> the first record naming it
    QHash<QString, QStringList> listedLines;
    for (const Line& l : lines) {
        const QString record = l.fields.value(0);
        if (record == listing) {
            const QString code = l.fields.value(listedAt);
            if (listedLines.contains(code))
                problems.append(QStringLiteral("%1 %2 listado mais de uma vez").arg(listing, code));
            // A repeated code is reported above and then replaces the earlier one, so the caller
            // gets the fields of the last. The continue below keeps a listing record from counting
            // as a reference to itself. With A, A and B listed and A and C named, the problems are
            // A twice, C not listed and B not named.
            listedLines[code] = l.fields;
            continue;
        }
        const auto at = naming.constFind(record);
        if (at == naming.cend())
            continue;
        const QString code = l.fields.value(*at);
        if (!code.isEmpty() && !named.contains(code))
            named.insert(code, l.text);
    }
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (!listedLines.contains(it.key()))
            problems.append(QStringLiteral("%1 %2 sem %3: %4").arg(field, it.key(), listing, it.value()));
    }
    QStringList unnamed;
    for (auto it = listedLines.cbegin(); it != listedLines.cend(); ++it) {
        if (!named.contains(it.key()))
            unnamed.append(it.key());
    }
    // QHash has no fixed order; sorting keeps the messages the same from run to run.
    unnamed.sort();
    for (const QString& code : unnamed)
        problems.append(QStringLiteral("%1 %2 não referido por nenhum registro").arg(listing, code));
    if (listed)
        *listed = listedLines;
    return problems;
}

} // namespace

ContribFieldIndex ContribFieldIndex::load(const QString& layoutsFolder)
{
    // The layout of version 006, and the guide for the records it lacks (F120 among them).
    ContribFieldIndex index;
    const QDir folder(layoutsFolder);
    for (const char* name : {"EFD_CONTRIB_v006_nfephp.csv", "EFD_CONTRIB.csv"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList header = splitCsvLine(QString::fromUtf8(file.readLine()).trimmed());
        const int reg = int(header.indexOf(QStringLiteral("register")));
        const int number = int(header.indexOf(QStringLiteral("field_no")));
        const int field = int(header.indexOf(QStringLiteral("field_name")));
        // Gathered per file, so that a record comes whole from one layout. Inserting straight into
        // the index would mix the guide's positions into records that the first file already
        // describes.
        QHash<QString, QHash<QString, int>> read;
        while (!file.atEnd()) {
            const QStringList f = splitCsvLine(QString::fromUtf8(file.readLine()).trimmed());
            if (f.size() <= qMax(reg, qMax(number, field)))
                continue;
            bool ok = false;
            // Field numbers start at 1 and positions at 0, so field 1, the record code, lands at
            // 0. A number that is not an integer, or is below 1, drops the row.
            const int position = f[number].toInt(&ok) - 1;
            if (ok && position >= 0)
                read[f[reg]].insert(f[field], position);
        }
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            if (!index.m_fields.contains(it.key()))
                index.m_fields.insert(it.key(), it.value());
        }
    }
    return index;
}

int ContribFieldIndex::of(const QString& record, const QString& field) const
{
    // QStringList::value accepts the -1 and returns empty text, so the checks read an unknown
    // field as empty or zero without testing for it.
    return m_fields.value(record).value(field, -1);
}

QHash<QString, int> ContribFieldIndex::recordsWith(const QString& field) const
{
    QHash<QString, int> records;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const auto at = it->constFind(field);
        if (at != it->cend())
            records.insert(it.key(), *at);
    }
    return records;
}

QStringList ContribCheckParticipantDocuments(const QStringList& lines, const ContribFieldIndex& index)
{
    const QString record = QStringLiteral("0150");
    const int country = index.of(record, QStringLiteral("COD_PAIS"));
    const int cnpj = index.of(record, QStringLiteral("CNPJ"));
    const int cpf = index.of(record, QStringLiteral("CPF"));
    QStringList problems;
    for (const Line& l : parsed(lines)) {
        if (l.fields.value(0) != record)
            continue;
        const QString c = l.fields.value(cnpj);
        const QString p = l.fields.value(cpf);
        // The two are exclusive: a record with both documents filled is neither company nor person
        // and is reported.
        const bool company = c.size() == 14 && allDigits(c) && p.isEmpty();
        const bool person = p.size() == 11 && allDigits(p) && c.isEmpty();
        if (!company && !person)
            problems.append(QStringLiteral("0150 sem CNPJ de 14 dígitos nem CPF de 11: ") + l.text);
        // Tested apart from the documents, so one 0150 can give two problems.
        const QString code = l.fields.value(country);
        if (code.size() != 5 || !allDigits(code))
            problems.append(QStringLiteral("0150 com COD_PAIS fora da tabela de 5 dígitos: ") + l.text);
    }
    return problems;
}

QStringList ContribCheckReferences(const QStringList& lines, const ContribFieldIndex& index)
{
    const QList<Line> all = parsed(lines);
    return checkListed(all, index, QStringLiteral("0150"), QStringLiteral("COD_PART"), QStringLiteral("COD_PART")) +
        checkListed(all, index, QStringLiteral("0200"), QStringLiteral("COD_ITEM"), QStringLiteral("COD_ITEM"));
}

QStringList
ContribCheckAccounts(const QStringList& lines, const ContribFieldIndex& index, const QHash<QString, QString>& natures)
{
    QHash<QString, QStringList> listed;
    QStringList problems = checkListed(
        parsed(lines), index, QStringLiteral("0500"), QStringLiteral("COD_CTA"), QStringLiteral("COD_CTA"), &listed);
    const int nature = index.of(QStringLiteral("0500"), QStringLiteral("COD_NAT_CC"));
    QStringList codes = listed.keys();
    codes.sort();
    for (const QString& code : codes) {
        // An account absent from natures has an empty expected nature, so any nature found on it
        // is reported.
        const QString found = listed.value(code).value(nature);
        const QString expected = natures.value(code);
        if (found != expected)
            problems.append(QStringLiteral("0500 %1 com natureza %2 em vez de %3").arg(code, found, expected));
    }
    return problems;
}

QStringList ContribCheckInvoiceTotals(const QStringList& lines, const ContribFieldIndex& index)
{
    const QString c100 = QStringLiteral("C100");
    const QString c170 = QStringLiteral("C170");
    auto at = [&](const QString& record, const char* field) { return index.of(record, QString::fromLatin1(field)); };
    QStringList problems;
    // One invoice at a time: its C100 and the C170 lines that follow it.
    const Line* invoice = nullptr;
    int items = 0;
    Currency goods, pis, cofins;
    // Judges the invoice gathered so far. A C100 with no C170 after it is skipped, since there are
    // no items to add up.
    auto close = [&] {
        if (!invoice || items == 0)
            return;
        const QStringList& f = invoice->fields;
        auto value = [&](const char* field) { return amountOf(f.value(at(c100, field))); };
        // Built from the C100's own VL_MERC, not from the items, so a wrong VL_MERC is reported
        // without also upsetting VL_DOC. Goods of 600.00 less a discount of 5.00 plus freight of
        // 20.00 make 615.00.
        const Currency doc = value("VL_MERC") - value("VL_DESC") - value("VL_ABAT_NT") + value("VL_FRT") +
            value("VL_SEG") + value("VL_OUT_DA") + value("VL_IPI") + value("VL_ICMS_ST");
        const struct
        {
            const char* field;
            Currency expected;
        } checks[] = {{"VL_MERC", goods}, {"VL_DOC", doc}, {"VL_PIS", pis}, {"VL_COFINS", cofins}};
        for (const auto& k : checks) {
            if (value(k.field) != k.expected)
                problems.append(
                    QStringLiteral("C100 com %1 %2 em vez de %3: %4")
                        .arg(
                            QString::fromLatin1(k.field), written(value(k.field)), written(k.expected), invoice->text));
        }
    };
    const QList<Line> all = parsed(lines);
    for (const Line& l : all) {
        const QString record = l.fields.value(0);
        if (record == c170) {
            ++items;
            goods += amountOf(l.fields.value(at(c170, "VL_ITEM")));
            pis += amountOf(l.fields.value(at(c170, "VL_PIS")));
            cofins += amountOf(l.fields.value(at(c170, "VL_COFINS")));
            continue;
        }
        // The next C100 or a block's closing record ends an invoice; other records between the
        // C170 lines leave it open.
        if (record == c100 || record.endsWith(QLatin1String("990"))) {
            close();
            // Points into the list all, which is held in a named variable so that it outlives the
            // loop and the last close.
            invoice = record == c100 ? &l : nullptr;
            items = 0;
            goods = pis = cofins = Currency();
        }
    }
    // Judges an invoice that the lines end on without a closing record.
    close();
    return problems;
}

QStringList ContribCheckContributions(const QStringList& lines, const ContribFieldIndex& index)
{
    struct Rule
    {
        const char* record;
        const char* base;
        const char* rate;
        const char* value;
    };
    const Rule rules[] = {
        {"C170", "VL_BC_PIS", "ALIQ_PIS", "VL_PIS"},
        {"C170", "VL_BC_COFINS", "ALIQ_COFINS", "VL_COFINS"},
        {"F100", "VL_BC_PIS", "ALIQ_PIS", "VL_PIS"},
        {"F100", "VL_BC_COFINS", "ALIQ_COFINS", "VL_COFINS"},
        {"F120", "VL_BC_PIS", "ALIQ_PIS", "VL_PIS"},
        {"F120", "VL_BC_COFINS", "ALIQ_COFINS", "VL_COFINS"},
        {"M210", "VL_BC_CONT_AJUS", "ALIQ_PIS", "VL_CONT_APUR"},
        {"M610", "VL_BC_CONT_AJUS", "ALIQ_COFINS", "VL_CONT_APUR"},
    };
    QStringList problems;
    for (const Line& l : parsed(lines)) {
        const QString record = l.fields.value(0);
        for (const Rule& r : rules) {
            if (record != QLatin1String(r.record))
                continue;
            auto value = [&](const char* field) {
                return amountOf(l.fields.value(index.of(record, QString::fromLatin1(field))));
            };
            // The expected value comes from the record's own base and rate: 9,502.00 at 1.65 is
            // 156.783, so 156.78. A record with all three fields empty passes as zero.
            const Currency expected = contribution(value(r.base), value(r.rate));
            // One arg call with all the values replaces the markers in a single pass, so a "%1"
            // inside the record's text is left alone.
            if (value(r.value) != expected)
                problems.append(QStringLiteral("%1 com %2 %3 em vez de %4 × %5 = %6: %7")
                                    .arg(record,
                                         QString::fromLatin1(r.value),
                                         written(value(r.value)),
                                         QString::fromLatin1(r.base),
                                         QString::fromLatin1(r.rate),
                                         written(expected),
                                         l.text));
        }
    }
    return problems;
}

} // namespace testsupport
