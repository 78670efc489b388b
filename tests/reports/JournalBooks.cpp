/*
 * Fills a test database with small, fixed ledgers for the journal tests and reads printed files
 * back for comparison. The builders describe each entry as a JournalFixtureLine, mostly through
 * the line() helper, and pass it to insertJournalLine, which does the database writes. Accounts
 * come separately from insertJournalAccounts, and no builder adds them or an accounting year. The
 * figures and texts are constants or computed from a counter, so a printed book can be compared
 * byte for byte with a stored one.
 */
#include "JournalBooks.h"

#include "support/Builders.h"

#include <QFile>

#include <utility>

namespace testsupport {

namespace {

// Amounts are given as text so that cents stay exact; a double cannot hold 0.99 precisely.
Currency money(const char* text)
{
    Currency out;
    Currency::fromText(QString::fromLatin1(text), out);
    return out;
}

// Leaves branch, second and third history and counterpart at the struct's defaults; a caller
// needing others sets them on the result before inserting it.
JournalFixtureLine
line(QDate date, const char* doc, int seq, const char* account, bool debit, const char* amount, const char* history)
{
    JournalFixtureLine l;
    l.date = date;
    l.document = QString::fromLatin1(doc);
    l.sequence = seq;
    l.account = QString::fromLatin1(account);
    l.debit = debit;
    l.amount = money(amount);
    l.history = QString::fromLatin1(history);
    return l;
}

} // namespace

void insertJournalLine(Connection& c, const JournalFixtureLine& l)
{
    EntryLineRow row;
    row.document = {JournalCompany, l.branch, l.date, l.document};
    row.account = l.account;
    row.debit = l.debit;
    row.amount = l.amount;
    row.sequence = l.sequence;
    row.history = l.history;
    row.counterpart = l.counterpart;
    insertEntryLine(c, row);
    // EntryLineRow is given only the first history, so the other two are written by an update. It
    // has to follow the insert, because it finds the row by company, branch, date, document and
    // sequence.
    if (!l.history2.isEmpty() || !l.history3.isEmpty())
        c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_HIS2=?, L_HIS3=? WHERE L_EMP=? AND L_FIL=? AND L_DAT=? AND "
                              "L_DOC=? AND L_SEQ=?"),
               {l.history2, l.history3, JournalCompany, l.branch, l.date, l.document, l.sequence});
}

void insertJournalAccounts(Connection& c)
{
    // Both plans share classifiers such as 1.1.01.01.0001 under different codes, 1101 and 11010,
    // so an account is only identified together with its plan.
    const struct
    {
        const char *plan, *code, *classifier, *description;
    } accounts[] = {
        {"000", "1101", "1.1.01.01.0001", "CAIXA GERAL"},
        {"000", "1102", "1.1.01.01.0002", "BANCO CONTA MOVIMENTO"},
        {"000", "2101", "2.1.01.01.0001", "FORNECEDORES"},
        {"000", "3101", "3.1.01.01.0001", "RECEITA DE SERVICOS PRESTADOS A TERCEIRO"},
        {"005", "11010", "1.1.01.01.0001", "CAIXA"},
        {"005", "21010", "2.1.01.01.0001", "FORNECEDORES"},
    };
    for (const auto& a : accounts)
        insertAccount(c,
                      {QString::fromLatin1(a.plan),
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromLatin1(a.description)});
}

// The stored golden journal is compared with a print of these lines, so changing an amount or a
// text here also changes the expected file.
void buildTwoMonthsJournal(Connection& c)
{
    const QDate feb5(2024, 2, 5), feb10(2024, 2, 10), feb15(2024, 2, 15), feb20(2024, 2, 20);
    const QDate apr2(2024, 4, 2), apr10(2024, 4, 10);
    // Written out of order: the journal sorts by date, document and line.
    insertJournalLine(c, line(feb10, "002", 2, "1102", false, "250.50", "PAGAMENTO FORNECEDOR NF 123"));
    insertJournalLine(c, line(feb10, "002", 1, "2101", true, "250.50", "PAGAMENTO FORNECEDOR NF 123"));
    insertJournalLine(c, line(feb5, "001", 1, "1101", true, "1500.00", "RECEBIMENTO DE CLIENTES"));
    insertJournalLine(c, line(feb5, "001", 2, "3101", false, "1500.00", "RECEBIMENTO DE CLIENTES"));
    // This history is exactly 60 characters long; a shorter text would lose the full-column case.
    insertJournalLine(
        c,
        line(
            feb15, "003", 1, "1101", true, "12345.67", "HISTORICO QUE OCUPA OS SESSENTA CARACTERES DA COLUNA INTEIRA"));
    insertJournalLine(c, line(feb15, "003", 2, "3101", false, "12345.67", "VENDA A VISTA"));
    // Has no opposite entry, so February's debits of 14097.16 exceed its credits of 14096.17 by
    // 0.99.
    insertJournalLine(c, line(feb20, "004", 1, "1102", true, "0.99", "TARIFA"));
    // Document numbers start again in April; the date keeps this "001" apart from February's.
    JournalFixtureLine rent = line(apr2, "001", 1, "1101", true, "300.00", "ALUGUEL DO MES DE ABRIL");
    rent.history2 = QStringLiteral("REFERENTE AO CONTRATO 45/2023");
    rent.history3 = QStringLiteral("PARCELA 4 DE 12");
    insertJournalLine(c, rent);
    insertJournalLine(c, line(apr2, "001", 2, "2101", false, "300.00", "ALUGUEL DO MES DE ABRIL"));
    insertJournalLine(c, line(apr10, "002", 1, "1102", true, "1000000.00", "APORTE DE CAPITAL"));
    insertJournalLine(c, line(apr10, "002", 2, "3101", false, "1000000.00", "APORTE DE CAPITAL"));
    // Outside the journal of branch "000", months 01 to 04.
    JournalFixtureLine other = line(QDate(2024, 2, 6), "001", 1, "1101", true, "77.00", "OUTRA FILIAL");
    other.branch = QStringLiteral("001");
    insertJournalLine(c, other);
    insertJournalLine(c, line(QDate(2024, 5, 3), "001", 1, "1101", true, "10.00", "MAIO"));
}

// June alone does not balance, with debits of 35.25 against credits of 30.00; July's credit of
// 5.25 evens out the two months together.
void buildOverflowAndMonthJournal(Connection& c)
{
    insertJournalLine(c, line(QDate(2024, 6, 3), "001", 1, "1101", true, "10.00", "VENDA"));
    insertJournalLine(c, line(QDate(2024, 6, 3), "001", 2, "3101", false, "10.00", "VENDA"));
    insertJournalLine(c, line(QDate(2024, 6, 4), "001", 1, "1101", true, "20.00", "VENDA"));
    insertJournalLine(c, line(QDate(2024, 6, 4), "001", 2, "3101", false, "20.00", "VENDA"));
    insertJournalLine(c, line(QDate(2024, 6, 5), "001", 1, "1102", true, "5.25", "JUROS"));
    insertJournalLine(c, line(QDate(2024, 7, 1), "001", 1, "2101", false, "5.25", "AJUSTE"));
}

void buildFiveDigitJournal(Connection& c)
{
    insertJournalLine(c, line(QDate(2025, 3, 10), "001", 1, "11010", true, "99.90", "COMPRA A VISTA"));
    insertJournalLine(c, line(QDate(2025, 3, 10), "001", 2, "21010", false, "99.90", "COMPRA A VISTA"));
}

void buildLongJournal(Connection& c)
{
    const char* const accounts[] = {"1101", "1102", "2101", "3101"};
    // Runs from 0 to 89 across both months, while i restarts. Document numbers therefore begin
    // again at "001" in May, but amounts and history numbers carry on.
    int n = 0;
    for (const auto& [month, count] : {std::pair {2, 40}, std::pair {5, 50}}) {
        for (int i = 0; i < count; ++i, ++n) {
            JournalFixtureLine l;
            // Days wrap after 28, which is valid in any month: i = 28 falls on day 1 again, with
            // document "015", so its key differs from that of i = 0.
            l.date = QDate(2024, month, 1 + i % 28);
            l.document = QString::number(1 + i / 2).rightJustified(3, QLatin1Char('0'));
            l.sequence = 1 + i % 2;
            l.account = QString::fromLatin1(accounts[n % 4]);
            l.debit = i % 2 == 0;
            // The remainder varies the amounts yet keeps them below 98765.43: n = 0 gives
            // 12345.67, n = 7 gives 98765.36 and n = 8 wraps to 12345.60.
            l.amount = Currency::fromCents(qint64(n + 1) * 1234567 % 9876543);
            l.history = QStringLiteral("LANCAMENTO %1 DO LIVRO LONGO").arg(n + 1);
            if (n % 7 == 0)
                l.history2 = QStringLiteral("SEGUNDA LINHA DO HISTORICO %1").arg(n + 1);
            // Comes after the test for 7 and replaces its text when both apply, at n = 0 and n =
            // 77.
            if (n % 11 == 0) {
                l.history2 = QStringLiteral("SEGUNDA LINHA %1").arg(n + 1);
                l.history3 = QStringLiteral("TERCEIRA LINHA %1").arg(n + 1);
            }
            insertJournalLine(c, l);
        }
    }
}

// Opened without text translation, so line ends such as "\r\n" are compared as written. An
// existing but empty file gives the same result as an unreadable one.
QByteArray spoolBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testsupport
