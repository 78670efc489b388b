#include "registers/WriterLocks.h"

namespace registers {

void HoldCompanyWrites(Connection& c, const QString& company)
{
    static const QString kHold = QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD = ?");
    constexpr int kMostRestarts = 1000;
    for (int restart = 0;; ++restart) {
        try {
            c.exec(kHold, {company});
            return;
        } catch (const EZSQLException& e) {
            if (e.kind() != DatabaseErrorKind::Conflict || restart >= kMostRestarts)
                throw;
        }
    }
}

int HoldAccounts(Connection& c, const QString& plan, const QStringList& codes)
{
    QStringList sorted = codes;
    sorted.sort();
    sorted.removeDuplicates();
    if (sorted.isEmpty())
        return 0;
    // Filled up with NULLs, which name no row, to a multiple of a few codes, so that documents of
    // different sizes share a handful of prepared statements.
    constexpr qsizetype kStep = 8;
    const qsizetype count = (sorted.size() + kStep - 1) / kStep * kStep;
    QString list;
    QVariantList values {plan};
    for (qsizetype i = 0; i < count; ++i) {
        list += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        values.append(i < sorted.size() ? QVariant(sorted[i]) : QVariant(QMetaType::fromType<QString>()));
    }
    return c.exec(QStringLiteral("UPDATE CTBCONTA SET C_DE = C_DE WHERE C_PC = ? AND C_CO IN (%1)").arg(list), values);
}

} // namespace registers
