#pragma once

#include "platform/Currency.h"

#include <QString>

#include <functional>

class TextReportWriter;

namespace reports {

// The carried-forward totals of a text report: a debit and a credit running total of the lines
// printed so far in a run. When a page is full before a line, the page ends with "A Transportar"
// and the next one begins, below its header, with "Transporte", both with the same totals; the run
// ends with its own total line, and the totals start again at zero.
class CarryOverTotals
{
public:
    // How a report lays out one totals line from its label and the two totals.
    using LineFormat = std::function<QString(const QString& label, Currency debit, Currency credit)>;

    struct Labels
    {
        QString carried = QStringLiteral("A Transportar");
        QString transport = QStringLiteral("Transporte");
        QString runTotal;
    };

    // The writer must keep the page breaks to the report (TextReportLayout::PageBreaks::Report).
    CarryOverTotals(TextReportWriter& writer, LineFormat format, Labels labels);

    void add(bool debit, Currency amount);
    Currency debit() const { return m_debit; }
    Currency credit() const { return m_credit; }
    bool anyAboveZero() const { return m_debit > Currency() || m_credit > Currency(); }

    // Before a line of the run: when the page is full, the carried line, a new page and the
    // transport line (which counts as one line below the header). Says whether the page broke.
    bool carryIfFull();
    // The run's total line; the totals start again at zero.
    void endRun();

private:
    TextReportWriter& m_writer;
    LineFormat m_format;
    Labels m_labels;
    Currency m_debit;
    Currency m_credit;
};

} // namespace reports
