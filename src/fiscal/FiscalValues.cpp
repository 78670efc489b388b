/*
 * Turns text from XML files into values a column can hold and decides which files and documents an
 * import may take. Text that does not fit is reported by an empty result (no value, an invalid
 * date, an empty root) and not by an exception, so callers have to test for it. For the company
 * check, CompanyCnpjRoots is read once from the database and its list is then passed to
 * belongsToCompany for each document; both sides go through cnpjRoot, which makes differently
 * punctuated numbers comparable.
 */
#include "fiscal/FiscalValues.h"

#include "platform/Connection.h"
#include "platform/Digits.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace fiscal {

namespace {

// At least one digit is required, so an empty text, "-" and "." fail, while "5." and ".5" pass. A
// plus sign, a space or a comma also fails.
bool isDecimalText(const QString& t)
{
    int i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return false;
            point = true;
        } else if (isAsciiDigit(c)) {
            digits = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Letters count as well as digits and are raised to upper case, so "12.abc.678/0001" gives
// "12ABC678". Fewer than eight usable characters give an empty root, which both callers skip.
QString cnpjRoot(const QString& cnpj)
{
    QString plain;
    for (QChar c : cnpj) {
        if (isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            plain.append(c);
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            plain.append(c.toUpper());
    }
    return plain.size() >= 8 ? plain.left(8) : QString();
}

} // namespace

std::optional<QVariant> decimalFor(const QString& text, int precision, int scale)
{
    if (!isDecimalText(text))
        return std::nullopt;
    // Leading zeros do not count against the column, but a text too long for any column does.
    QString t = text;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    // Stops before a zero that stands in front of the point: "007.5" becomes "7.5", but "0.5"
    // keeps its zero and "00" becomes "0".
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')) && t[1] != QLatin1Char('.'))
        t.remove(0, 1);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype intDigits = point < 0 ? t.size() : point;
    if (intDigits > precision - scale)
        return std::nullopt;
    Currency value;
    if (!Currency::fromText((negative ? QStringLiteral("-") : QString()) +
                                (t.startsWith(QLatin1Char('.')) ? QStringLiteral("0") : QString()) + t,
                            value))
        return std::nullopt;
    const std::int64_t rounded = roundRawToDecimals(value.raw(), scale);
    // Raw values count ten-thousandths, so the limit is 10 to the power (precision - scale), times
    // 10000. The digit count above is not enough, because rounding can add a digit: for
    // NUMBER(3,1), "99.96" has two integer digits but rounds to 100.0, raw 1000000, which reaches
    // the limit and is refused.
    std::int64_t limit = 10000;
    for (int i = 0; i < precision - scale; ++i)
        limit *= 10;
    if (rounded >= limit || rounded <= -limit)
        return std::nullopt;
    return sqlMoney(Currency::fromRaw(rounded), scale);
}

QDate xmlDate(const QString& dateTime)
{
    if (dateTime.size() < 10 || dateTime[4] != QLatin1Char('-') || dateTime[7] != QLatin1Char('-'))
        return {};
    // Checked digit by digit because toInt would also accept a sign, as in "+1". A day that does
    // not exist, such as 2023-02-30, passes here and comes out as an invalid QDate.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isAsciiDigit(dateTime[i]))
            return {};
    }
    return QDate(dateTime.mid(0, 4).toInt(), dateTime.mid(5, 2).toInt(), dateTime.mid(8, 2).toInt());
}

QString xmlTime(const QString& dateTime)
{
    return dateTime.mid(11, 5);
}

QString columnText(const QString& text, int width)
{
    return text.isNull() ? QStringLiteral("") : text.left(width);
}

QStringList CompanyCnpjRoots(Connection& connection, const QString& company)
{
    QStringList roots;
    // Branches often share the company's root, so each root is kept once. Numbers without a usable
    // root add nothing, and the list can end up empty.
    auto add = [&roots](const QString& cnpj) {
        const QString root = cnpjRoot(cnpj);
        if (!root.isEmpty() && !roots.contains(root))
            roots.append(root);
    };
    Query c = connection.query(QStringLiteral("SELECT E_CGC FROM CTBEMPR2 WHERE E_CO=?"), {company});
    while (c.next())
        add(c.text(0));
    Query b = connection.query(QStringLiteral("SELECT F_CGC FROM CTBFILIAL WHERE F_EMP=?"), {company});
    while (b.next())
        add(b.text(0));
    return roots;
}

bool belongsToCompany(const QStringList& partyCnpjs, const QStringList& roots)
{
    for (const QString& cnpj : partyCnpjs) {
        const QString root = cnpjRoot(cnpj);
        if (!root.isEmpty() && roots.contains(root))
            return true;
    }
    return false;
}

QStringList ListXmlFiles(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    // One entry at a time, names alone kept: a list of every entry's file information, for a folder
    // of tens of thousands of files, would take many times the names' memory and leave it scattered
    // between them. Sorted by name as QDir::Name sorts (case-sensitive).
    QDirIterator entries(folder, {QStringLiteral("*.xml")}, QDir::Files | QDir::Readable | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // The suffix is what follows the last dot, compared without regard to case: "a.XML" is
        // taken, "a.xml.bak" is not.
        if (info.isFile() && info.isReadable() && info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            files.append(info.fileName());
    }
    files.sort(Qt::CaseSensitive);
    return files;
}

} // namespace fiscal
