/*
 * Builds the small set of books that the critique tests read. One static list holds the entry
 * lines and is the source for the database writes, so expected results can be worked out from it
 * by hand. The builder writes company, plans, accounts and year first and the lines last, adding
 * the second and third history parts of a line by an update.
 */
#include "CritiqueBooks.h"

#include "support/Builders.h"

namespace testsupport {

const QList<CritiqueBooksLine>& critiqueBooksLines()
{
    const QString head = QStringLiteral("000");
    const QString other = QStringLiteral("001");
    const QDate d5(2024, 3, 5);
    const QDate d12(2024, 3, 12);
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Each document balances within its branch: 1,500.00 against 1,000.00 + 500.00 in 001, and
    // 320.45 + 700.00 against 1,020.45 in 002. Branch "001" reuses a document and batch number of
    // the head office and continues the sequence with 4 and 5, which lets a test see whether the
    // branch is respected.
    static const QList<CritiqueBooksLine> lines = {
        {head, d5, s("001"), s("01"), 1, s("1101"), true, 150000, s("VENDA A VISTA CONFORME CUPOM"), {}, {}, s("3101")},
        {head, d5, s("001"), s("01"), 2, s("3101"), false, 100000, s("VENDA A VISTA"), {}, {}, s("1101")},
        {head, d5, s("001"), s("01"), 3, s("3101"), false, 50000, s("VENDA A VISTA - SERVICOS"), {}, {}, s("1101")},
        {head, d5, s("002"), s("02"), 1, s("2101"), true, 32045, s("PAGAMENTO FORNECEDOR NF 123"), {}, {}, s("1102")},
        {head, d5, s("002"), s("02"), 2, s("2101"), true, 70000, s("PAGAMENTO FORNECEDOR NF 124"), {}, {}, s("1102")},
        {head, d5, s("002"), s("02"), 3, s("1102"), false, 102045, s("PAGAMENTO FORNECEDORES"), {}, {}, s("2101")},
        {head,
         d12,
         s("003"),
         s("01"),
         1,
         s("1102"),
         true,
         123456789,
         s("TRANSFERENCIA ENTRE CONTAS REF. APLICACAO FINANCEIRA DE MARC"),
         s("COMPLEMENTO DO HISTORICO SEGUNDA PARTE"),
         s("TERCEIRA PARTE DO HISTORICO"),
         s("1101")},
        {head, d12, s("003"), s("01"), 2, s("1101"), false, 123456789, s("TRANSFERENCIA"), {}, s("   "), s("1102")},
        {other, d5, s("001"), s("01"), 4, s("1101"), true, 7500, s("VENDA FILIAL"), {}, {}, s("3101")},
        {other, d5, s("001"), s("01"), 5, s("3101"), false, 7500, s("VENDA FILIAL"), {}, {}, s("1101")},
        {head, QDate(2024, 4, 2), s("004"), s("01"), 1, s("1101"), true, 99900, s("ABRIL"), {}, {}, {}},
        {head, QDate(2024, 4, 2), s("004"), s("01"), 2, s("3101"), false, 99900, s("ABRIL"), {}, {}, {}},
    };
    return lines;
}

void buildCritiqueBooks(Connection& c, bool withCompany)
{
    if (withCompany) {
        insertCompany(c, {CritiqueCompany, QStringLiteral("EMPRESA TESTE")});
        insertBranch(c, {CritiqueCompany, QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c, {CritiqueCompany, QStringLiteral("001"), QStringLiteral("FILIAL")});
    }
    insertPlan(c, {CritiquePlan, QStringLiteral("PLANO PADRAO")});
    insertPlan(c, {QStringLiteral("002"), QStringLiteral("OUTRO PLANO")});
    const struct
    {
        const char *code, *classifier, *description;
    } accounts[] = {
        {"1101", "1.1.01.01.0001", "CAIXA GERAL"},
        {"1102", "1.1.01.02.0001", "BANCO DO BRASIL CONTA MOVIMENTO"},
        {"2101", "2.1.01.01.0001", "FORNECEDORES"},
        {"3101", "3.1.01.01.0001", "VENDAS"},
    };
    for (const auto& a : accounts)
        insertAccount(c,
                      {CritiquePlan,
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromLatin1(a.description)});
    // Same code and classifier as the cash account of the main plan but another description, so a
    // lookup by code alone would show up in the results.
    insertAccount(c,
                  {QStringLiteral("002"),
                   QStringLiteral("1101"),
                   QStringLiteral("1.1.01.01.0001"),
                   QStringLiteral("OUTRO PLANO")});
    insertYear(c, {CritiqueCompany, 2024, CritiquePlan});

    for (const CritiqueBooksLine& l : critiqueBooksLines()) {
        EntryLineRow row;
        row.document = {CritiqueCompany, l.branch, l.date, l.document, l.batch};
        row.account = l.account;
        row.debit = l.debit;
        row.amount = Currency::fromCents(l.cents);
        row.sequence = l.sequence;
        row.history = l.history;
        row.counterpart = l.counterpart;
        insertEntryLine(c, row);
        if (!l.history2.isEmpty() || !l.history3.isEmpty())
            c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_HIS2=?, L_HIS3=? WHERE L_EMP=? AND L_FIL=? AND L_DOC=? "
                                  "AND L_SEQ=? AND L_MES=?"),
                   {l.history2, l.history3, CritiqueCompany, l.branch, l.document, l.sequence, l.date.month()});
    }
}

} // namespace testsupport
