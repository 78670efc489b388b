#pragma once

#include "fiscal/FiscalBookReport.h"

class Connection;

// "REGISTRO  DE  SAÍDAS": the exits book of a company and period, one line per document, five
// carried totals and the totals by CFOP; the last page's footer is the book's "TOTAL".
class Tlivro_saida : public fiscal::FiscalBookReport
{
public:
    Tlivro_saida(Connection& connection, fiscal::BookPrintParams params);

protected:
    void load() override;
    int lineCount() const override { return int(m_lines.size()); }
    QStringList cells(int line) const override;
    QList<Currency> values(int line) const override;
    QList<fiscal::CfopTotals> cfopTotals() const override;

private:
    Connection& m_connection;
    QList<fiscal::ExitBookLine> m_lines;
};
