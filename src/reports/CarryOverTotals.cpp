/*
 * Keeps a report's running debit and credit totals and prints them at page breaks. The report
 * calls carryIfFull before each line, add for its amount and endRun once the run is over.
 */
#include "reports/CarryOverTotals.h"

#include "frame/TextReportWriter.h"

namespace reports {

CarryOverTotals::CarryOverTotals(TextReportWriter& writer, LineFormat format, Labels labels)
    : m_writer(writer)
    , m_format(std::move(format))
    , m_labels(std::move(labels))
{
}

void CarryOverTotals::add(bool debit, Currency amount)
{
    (debit ? m_debit : m_credit) += amount;
}

bool CarryOverTotals::carryIfFull()
{
    if (!m_writer.pageIsFull())
        return false;
    // The carried line closes the full page and is not part of its count.
    m_writer.writeLine(m_format(m_labels.carried, m_debit, m_credit), 0);
    m_writer.newPage();
    // The totals are not reset here: 100.00 carried from one page opens the next.
    m_writer.writeLine(m_format(m_labels.transport, m_debit, m_credit));
    return true;
}

void CarryOverTotals::endRun()
{
    m_writer.writeLine(m_format(m_labels.runTotal, m_debit, m_credit));
    m_debit = Currency();
    m_credit = Currency();
}

} // namespace reports
