#pragma once

#include "fiscal/FiscalBookReport.h"

#include <functional>

class Connection;

// "REGISTRO  DE  ENTRADAS": the entries book of a company and period, one line per document, nine
// carried totals and the totals by CFOP. When the report ends it hands the table of the ICMS rate
// difference of its documents from other states to whoever asked for it.
class Tlivro_entrada : public fiscal::FiscalBookReport
{
public:
    using DifferencesShown = std::function<void(const QList<fiscal::AliquotDifferenceRow>&)>;
    Tlivro_entrada(Connection& connection, fiscal::BookPrintParams params, DifferencesShown differences = {});

protected:
    void load() override;
    int lineCount() const override { return int(m_lines.size()); }
    QStringList cells(int line) const override;
    QList<Currency> values(int line) const override;
    QList<fiscal::CfopTotals> cfopTotals() const override;

private:
    Connection& m_connection;
    DifferencesShown m_differences;
    QList<fiscal::EntryBookLine> m_lines;
};
