#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

// A month of fiscal books for the benchmarks of the files written from them (EFD ICMS/IPI, and the
// EFD-Contribuições after it): a company with its identity and accountant, suppliers of the stock
// module and clients of the commercial module with their addresses, the CFOP register, and the
// month's entries and exits books with their items.
namespace bench {

struct FiscalBooksOptions
{
    QString company = QStringLiteral("001");
    QDate month = QDate(2024, 3, 1); // the documents' month
    int documents = 20000;           // over both books, half each
    int itemsPerDocument = 5;        // rows of CTBENTRA_ITEM / CTBSAIDA_ITEM per document
    // The registers do not grow with the documents: a bigger month is more documents of the same
    // suppliers and clients.
    int suppliers = 400;
    int clients = 1500;
    quint32 seed = 20240301;
};

// What the books hold, for the benchmark's report.
struct GeneratedFiscalBooks
{
    QString company;
    QDate start;
    QDate end;
    int entries = 0;
    int exits = 0;     // block C exits, model "67" left out
    int transport = 0; // model "67"
    int cancelled = 0; // of both books
    int imported = 0;  // entries with the NF-e's XML imported (CTBNF), which give the file its key
    qint64 items = 0;
    int suppliers = 0;
    int clients = 0;
};

// Writes the books into a database with the complete schema (benchmark databases are fresh).
// Entries: most from marked suppliers (F_SPED "S"), about half from other states at 4, 7 or 12
// percent (the rate-difference adjustment) and the rest at 12 or 18 within the state. Exits: CFOP
// 5102 at 12, 18 or 20 percent, 6102 at 4, 7 or 12, 5405 without ICMS, some on a reduced base;
// about one in twelve a transport document of model "67", one document in fifty cancelled. Every
// client has a row and one or two addresses.
GeneratedFiscalBooks generateFiscalBooks(Connection& connection, const FiscalBooksOptions& options = {});

// The stock module's month of the same company for the EFD-Contribuições file, over the suppliers
// and the CFOP register of generateFiscalBooks.
struct StockMonthOptions
{
    int invoices = 20000;        // incoming invoices of warehouse "001", type "0"
    int movementsPerInvoice = 5; // ESTMOVIM rows of each
    int materials = 3000;
    quint32 seed = 20240302;
};

struct GeneratedStockMonth
{
    QString plan;       // the plan of the year, with the accounts below
    int invoices = 0;   // in ESTENTRA
    int withoutKey = 0; // of them, with a blank access key (no NFs row)
    qint64 movements = 0;
    int accounts = 0; // with a balance row
};

// Writes the year of the month with its plan, the accounts the grids read with their CST indexes,
// rates and March balances (revenue of CST "01", "02" with the cumulative mark, "05" and the zero
// rate "06", fixed-asset depreciation of each kind, fixed-asset and stock credit accounts), the
// materials, and the invoices with access keys (one in fifty blank), each entered up to three days
// after its issue on a stock account and carrying its movements: in-state purchases at CFOP 1102
// and 1556, out-of-state ones at 2102 and 2556 (written by their PRONATUR equivalents), some
// quantities with fractions, some discounts.
GeneratedStockMonth
generateStockMonth(Connection& connection, const GeneratedFiscalBooks& books, const StockMonthOptions& options = {});

} // namespace bench
