/*
 * Checks the lines of a SPED file against each other and returns each contradiction as text, so an
 * empty list means that these checks found none. EfdIcmsCrossProblems joins the count, reference,
 * debit, cancellation and model checks, while EcdTotalsProblems compares bookkeeping totals and
 * adds the count check. Lines must come in file order, since a child is tied to its parent only by
 * following it. Split fields are indexed from 0 with the record type first, so field n of a layout
 * is value(n - 1).
 */
#include "SpedCrossChecks.h"

#include "SpedLayoutChecker.h"

#include "frame/Generic.h"
#include "platform/Currency.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace testsupport {

// Types are counted in a first pass because a 9900 line can speak of records below it, such as
// 9999. A missing or non-numeric count reads as 0.
QStringList SpedCountProblems(const QStringList& lines)
{
    QStringList problems;
    QHash<QString, int> byType;
    for (const QString& l : lines)
        ++byType[spedFields(l).value(0)];
    QString block;
    int blockStart = 0;
    QSet<QString> listed;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = spedFields(lines[i]);
        const QString type = f.value(0);
        if (type.endsWith(QLatin1String("001"))) {
            block = type.left(1);
            // Block 0 starts at the 0000 line above its 0001, hence index 0: with 0000, 0001 and
            // 0990 at indexes 0 to 2, 0990 must say 3. Other blocks start at their own opening
            // line.
            blockStart = type == QLatin1String("0001") ? 0 : i;
        }
        if (type.endsWith(QLatin1String("990")) && type != QLatin1String("9990") && type.left(1) == block &&
            f.value(1).toInt() != i - blockStart + 1)
            problems.append(
                QStringLiteral("%1 says %2, the block has %3").arg(type, f.value(1)).arg(i - blockStart + 1));
        if (type == QLatin1String("9900")) {
            listed.insert(f.value(1));
            if (f.value(2).toInt() != byType.value(f.value(1)))
                problems.append(QStringLiteral("9900 of %1 says %2, the file has %3")
                                    .arg(f.value(1), f.value(2))
                                    .arg(byType.value(f.value(1))));
            // A zero is reported even when it agrees with the count, so a file that lists absent
            // types at zero does not pass.
            if (f.value(2).toInt() == 0)
                problems.append(QStringLiteral("9900 of %1 lists a register the file does not hold").arg(f.value(1)));
        }
        // The 2 stands for the 9990 and 9999 lines: one 9001 and seven 9900 lines give 1 + 7 + 2 =
        // 10.
        if (type == QLatin1String("9990") &&
            f.value(1).toInt() != byType.value(QStringLiteral("9001")) + byType.value(QStringLiteral("9900")) + 2)
            problems.append(QStringLiteral("9990 says %1").arg(f.value(1)));
        if (type == QLatin1String("9999") && f.value(1).toInt() != lines.size())
            problems.append(QStringLiteral("9999 says %1, the file has %2").arg(f.value(1)).arg(lines.size()));
    }
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        if (!listed.contains(it.key()))
            problems.append(QStringLiteral("no 9900 for %1").arg(it.key()));
    }
    if (lines.isEmpty() || spedFields(lines.last()).value(0) != QLatin1String("9999"))
        problems.append(QStringLiteral("the file does not end with 9999"));
    return problems;
}

// Reports a code declared more than once, declared but not named, or named but not declared.
// References that share a declaring record pool their codes, so a 0190 code counts as used whether
// C170 or 0200 names it.
QStringList SpedReferenceProblems(const QStringList& lines, const QList<SpedReference>& references)
{
    // The field that declares the codes of each declaring record.
    QHash<QString, int> declaringField;
    // The first reference to a declaring record sets its code field, so all references to one
    // record must give the same declaredField.
    for (const SpedReference& r : references) {
        if (!declaringField.contains(r.declaring))
            declaringField.insert(r.declaring, r.declaredField);
    }
    // declaring record -> code -> lines declaring it; and the codes named, by declaring record.
    QHash<QString, QHash<QString, int>> declared;
    QHash<QString, QSet<QString>> named;
    QStringList problems;
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        const QString type = f.value(0);
        if (declaringField.contains(type))
            ++declared[type][f.value(declaringField.value(type) - 1)];
        for (const SpedReference& r : references) {
            // An empty field names nothing, so a reference left blank is no problem.
            const QString code = r.record == type ? f.value(r.field - 1) : QString();
            if (!code.isEmpty())
                named[r.declaring].insert(code);
        }
    }
    // Runs over the configured records rather than those found, so named codes are still reported
    // when the file has no line of the declaring record at all.
    for (const QString& record : declaringField.keys()) {
        const QHash<QString, int> codes = declared.value(record);
        const QSet<QString> used = named.value(record);
        for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
            if (it.value() > 1)
                problems.append(QStringLiteral("%1 declares %2 %3 times").arg(record, it.key()).arg(it.value()));
            if (!used.contains(it.key()))
                problems.append(QStringLiteral("%1 declares %2, which no record names").arg(record, it.key()));
        }
        for (const QString& code : used) {
            if (!codes.contains(code))
                problems.append(QStringLiteral("%1 is named but no %2 declares it").arg(code, record));
        }
    }
    // Hash order can change between runs; sorting gives the caller a repeatable list.
    problems.sort();
    return problems;
}

// Each row is a naming record, its field, the declaring record and its code field, counted from 1
// with the record type as field 1. A naming field left out of the list makes codes used only there
// look unused.
const QList<SpedReference>& EfdIcmsReferences()
{
    static const QList<SpedReference> references = {
        {QStringLiteral("C100"), 4, QStringLiteral("0150"), 2},
        {QStringLiteral("D100"), 4, QStringLiteral("0150"), 2},
        {QStringLiteral("C170"), 3, QStringLiteral("0200"), 2},
        {QStringLiteral("C197"), 4, QStringLiteral("0200"), 2},
        {QStringLiteral("C170"), 6, QStringLiteral("0190"), 2},
        {QStringLiteral("0200"), 6, QStringLiteral("0190"), 2},
        {QStringLiteral("C170"), 12, QStringLiteral("0400"), 2},
        {QStringLiteral("C190"), 12, QStringLiteral("0460"), 2},
        {QStringLiteral("C195"), 2, QStringLiteral("0460"), 2},
        {QStringLiteral("D190"), 9, QStringLiteral("0460"), 2},
    };
    return references;
}

namespace {

// An amount of the file ("1234,5") in cents; the layouts' amounts have no thousands separator.
qint64 cents(const QString& amount)
{
    const QStringList parts = amount.split(QLatin1Char(','));
    const qint64 units = parts.value(0).toLongLong();
    // Padding before the cut accepts zero, one or two decimals: "1234,5" gives "50" and 123450
    // cents, "7" gives "00" and 700. A third decimal is dropped, not rounded.
    const QString decimals = (parts.value(1) + QStringLiteral("00")).left(2);
    return units * 100 + decimals.toLongLong();
}

QString money(qint64 c)
{
    return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

bool cancelledSituation(const QString& situation)
{
    static const QSet<QString> cancelled {
        QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")};
    return cancelled.contains(situation);
}

// The document record of a child line of blocks C and D: C100 for C1xx, D100 for D1xx.
QString documentOf(const QString& type)
{
    if (type.startsWith(QLatin1String("C1")))
        return QStringLiteral("C100");
    if (type.startsWith(QLatin1String("D1")))
        return QStringLiteral("D100");
    return QString();
}

} // namespace

// Rebuilds the amounts of E110 from exit documents, from its own fields and from the E116 lines.
// Sums are whole cents, so comparisons are exact, and all lines are read before any test because
// E116 may follow E110.
QStringList EfdIcmsDebitProblems(const QStringList& lines)
{
    QStringList problems;
    qint64 exitsIcms = 0;
    qint64 obligations = 0;
    QString operation;
    QStringList e110;
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        const QString type = f.value(0);
        // C190 and D190 are not asked for their direction; it is kept from the document line above
        // them.
        if (type == QLatin1String("C100") || type == QLatin1String("D100"))
            operation = f.value(1);
        if ((type == QLatin1String("C190") || type == QLatin1String("D190")) && operation == QLatin1String("1"))
            exitsIcms += cents(f.value(6));
        if (type == QLatin1String("E110"))
            e110 = f;
        if (type == QLatin1String("E116"))
            obligations += cents(f.value(2));
    }
    if (e110.isEmpty())
        return {QStringLiteral("no E110")};
    const auto field = [&](int n) { return cents(e110.value(n - 1)); };
    if (field(2) != exitsIcms)
        problems.append(QStringLiteral("E110 VL_TOT_DEBITOS is %1, the exits' C190 and D190 hold %2")
                            .arg(e110.value(1), money(exitsIcms)));
    // One signed balance decides two fields, of which at most one is above zero. If fields 2 to 5
    // add up to 1000,00 and fields 6 to 10 to 1200,00, it is -200,00: field 11 must be 0 and field
    // 14 must be 200,00.
    const qint64 balance =
        field(2) + field(3) + field(4) + field(5) - field(6) - field(7) - field(8) - field(9) - field(10);
    if (field(11) != qMax<qint64>(balance, 0))
        problems.append(QStringLiteral("E110 VL_SLD_APURADO is %1, its fields give %2")
                            .arg(e110.value(10), money(qMax<qint64>(balance, 0))));
    if (field(13) != field(11) - field(12))
        problems.append(QStringLiteral("E110 VL_ICMS_RECOLHER is %1, VL_SLD_APURADO less VL_TOT_DED is %2")
                            .arg(e110.value(12), money(field(11) - field(12))));
    if (field(14) != qMax<qint64>(-balance, 0))
        problems.append(QStringLiteral("E110 VL_SLD_CREDOR_TRANSPORTAR is %1").arg(e110.value(13)));
    // Field 15 is owed on top of the net amount in field 13, so the E116 lines must cover both.
    if (obligations != field(13) + field(15))
        problems.append(QStringLiteral("the E116 obligations add up to %1, E110 owes %2")
                            .arg(money(obligations), money(field(13) + field(15))));
    return problems;
}

// A cancelled document may fill only the allowed fields and have no child lines. cancelledDocument
// stays set while children follow, so each one is reported, until a line that is not a child
// clears it.
QStringList EfdIcmsCancelledProblems(const QStringList& lines)
{
    QStringList problems;
    QString cancelledDocument; // the cancelled C100 or D100 whose children would follow, or empty
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        const QString type = f.value(0);
        if (type == QLatin1String("C100") || type == QLatin1String("D100")) {
            cancelledDocument.clear();
            if (!cancelledSituation(f.value(5)))
                continue;
            cancelledDocument = type;
            // 1-based: REG, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE (C100); REG,
            // IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, CHV_CTE (D100).
            const QSet<int> allowed = type == QLatin1String("C100") ? QSet<int> {1, 2, 3, 5, 6, 7, 8, 9}
                                                                    : QSet<int> {1, 2, 3, 5, 6, 7, 8, 9, 10};
            // Field 4, the participant, is in neither set, so a cancelled document that names one
            // is reported.
            for (int i = 0; i < f.size(); ++i) {
                if (!allowed.contains(i + 1) && !f[i].isEmpty())
                    problems.append(QStringLiteral("cancelled %1 %2 fills field %3 with \"%4\"")
                                        .arg(type, f.value(type == QLatin1String("C100") ? 7 : 8))
                                        .arg(i + 1)
                                        .arg(f[i]));
            }
            continue;
        }
        if (!cancelledDocument.isEmpty() && documentOf(type) == cancelledDocument)
            problems.append(QStringLiteral("%1 under a cancelled %2").arg(type, cancelledDocument));
        else
            cancelledDocument.clear();
    }
    return problems;
}

// The tests do not exclude each other, so one document can give several problems. Number and key
// sit one position further in D100 than in C100.
QStringList EfdIcmsModelProblems(const QStringList& lines)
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
    static const QSet<QString> keyed {
        QStringLiteral("55"), QStringLiteral("65"), QStringLiteral("57"), QStringLiteral("67")};
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}$"));
    static const QRegularExpression key(QStringLiteral("^\\d{44}$"));
    QStringList problems;
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        const QString type = f.value(0);
        const bool c100 = type == QLatin1String("C100");
        if (!c100 && type != QLatin1String("D100"))
            continue;
        const QString model = f.value(4);
        const QString num = f.value(c100 ? 7 : 8);
        const QString access = f.value(c100 ? 8 : 9);
        const QString document = QStringLiteral("%1 %2 of model %3").arg(type, num, model);
        if (!(c100 ? invoices : transport).contains(model))
            problems.append(QStringLiteral("%1: the model does not go in %2").arg(document, type));
        // The pattern admits a number made of zeros, so zero is tested apart.
        if (!number.match(num).hasMatch() || num.toLongLong() == 0)
            problems.append(QStringLiteral("%1: NUM_DOC is not a number").arg(document));
        if (keyed.contains(model) && !key.match(access).hasMatch())
            problems.append(QStringLiteral("%1: the key \"%2\" is not one of 44 digits").arg(document, access));
        if (!keyed.contains(model) && !access.isEmpty())
            problems.append(QStringLiteral("%1: a key for a model that has none").arg(document));
        if (model == QLatin1String("65") && !f.value(3).isEmpty())
            problems.append(QStringLiteral("%1: an NFC-e names the participant %2").arg(document, f.value(3)));
    }
    return problems;
}

QStringList EfdIcmsCrossProblems(const QStringList& lines)
{
    QStringList problems = SpedCountProblems(lines);
    problems.append(SpedReferenceProblems(lines, EfdIcmsReferences()));
    problems.append(EfdIcmsDebitProblems(lines));
    problems.append(EfdIcmsCancelledProblems(lines));
    problems.append(EfdIcmsModelProblems(lines));
    return problems;
}

namespace {

Currency amountOf(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    Currency c;
    Currency::fromText(plain, c);
    return c;
}

// Credits are negative and everything else positive, so that balances of different accounts can be
// summed: 100,00 with C is -100.
Currency signedAmount(const QString& amount, const QString& indicator)
{
    const Currency a = amountOf(amount);
    return indicator == QLatin1String("C") ? Currency() - a : a;
}

QString shown(Currency c)
{
    return FormatMoneyPlain(c, 0);
}

} // namespace

// Compares the I250 lines of each I200 entry with its value, the I250 sums by month and account
// with I155, and J100 balances with December's closing balances. Month and entry come from the
// I150 and I200 lines above, so their order matters.
QStringList EcdTotalsProblems(const QStringList& lines)
{
    QStringList problems;
    QString month;                                     // I150 start, ddmmyyyy
    QMap<QString, std::pair<Currency, Currency>> i155; // month|account -> debits, credits
    QMap<QString, std::pair<Currency, Currency>> i250;
    QMap<QString, Currency> december; // account -> signed closing
    QString entryMonth;
    QString entry;
    Currency entryValue;
    Currency entryDebits;
    Currency entryCredits;
    // Debits and credits must each equal the entry's value; being equal to each other is not
    // enough. Clearing the entry makes further calls do nothing until the next I200.
    const auto closeEntry = [&] {
        if (entry.isEmpty())
            return;
        if (entryDebits != entryValue || entryCredits != entryValue)
            problems << QStringLiteral("I200 %1: %2, I250 D %3 C %4")
                            .arg(entry, shown(entryValue), shown(entryDebits), shown(entryCredits));
        entry.clear();
    };
    QList<QStringList> j100;
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        const QString type = f.value(0);
        // Runs before the new line is handled, so an I200 closes the previous entry before its own
        // number and value replace them.
        if (type != QLatin1String("I250"))
            closeEntry();
        if (type == QLatin1String("I150")) {
            // Drops the day, so 01032024 gives 032024, the form that entryMonth takes from the
            // I200 date; the keys of the two maps must match.
            month = f.value(1).mid(2, 6);
        } else if (type == QLatin1String("I155")) {
            i155[month + QLatin1Char('|') + f.value(1)] = {amountOf(f.value(5)), amountOf(f.value(6))};
            if (month.startsWith(QLatin1String("12")))
                december[f.value(1)] = signedAmount(f.value(7), f.value(8));
        } else if (type == QLatin1String("I200")) {
            entry = f.value(1);
            entryMonth = f.value(2).mid(2, 6);
            entryValue = amountOf(f.value(3));
            entryDebits = entryCredits = Currency();
        } else if (type == QLatin1String("I250")) {
            auto& sums = i250[entryMonth + QLatin1Char('|') + f.value(1)];
            const bool debit = f.value(4) == QLatin1String("D");
            (debit ? sums.first : sums.second) += amountOf(f.value(3));
            (debit ? entryDebits : entryCredits) += amountOf(f.value(3));
        } else if (type == QLatin1String("J100")) {
            j100.append(f);
        }
    }
    // Closes an entry whose I250 lines are the last of the file, as no other line follows to do
    // it.
    closeEntry();
    // Keys of both maps are joined so that a month and account found on one side only is compared
    // with zero on the other.
    QStringList keys = i155.keys() + i250.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys)) {
        if (i155.value(key) != i250.value(key))
            problems << QStringLiteral("I155 %1: D %2 C %3, I250 D %4 C %5")
                            .arg(key,
                                 shown(i155.value(key).first),
                                 shown(i155.value(key).second),
                                 shown(i250.value(key).first),
                                 shown(i250.value(key).second));
    }
    // J100 lines wait until here because December's balances are complete only after the whole
    // file is read.
    for (const QStringList& f : std::as_const(j100)) {
        const QString code = f.value(1);
        Currency under;
        for (auto it = december.cbegin(); it != december.cend(); ++it) {
            // The point keeps the match to whole levels: 1.1 takes in 1.1.01 but not 1.10.
            if (it.key() == code || it.key().startsWith(code + QLatin1Char('.')))
                under += it.value();
        }
        if (signedAmount(f.value(9), f.value(10)) != under)
            problems << QStringLiteral("J100 %1: %2 %3, I155 %4").arg(code, f.value(9), f.value(10), shown(under));
    }
    return problems + SpedCountProblems(lines);
}

} // namespace testsupport
