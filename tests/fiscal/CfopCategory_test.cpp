/*
 * Runs CheckCfopCategory against four inserted CFOP rows and compares its messages, description
 * and passed() with a table of expected results. The rows combine both directions, E and S, with
 * both ICMS flags, so the cases can isolate one rule or combine two.
 */
#include "fiscal/FiscalBookChecks.h"

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

TEST(CfopCategory, CodeDirectionAndIcmsFlag)
{
    TestDatabase db;
    Connection& c = db.connection();
    insertCfop(c, {QStringLiteral("1102"), QStringLiteral("COMPRA PARA COMERCIALIZACAO"), "E", "S"});
    insertCfop(c, {QStringLiteral("1949"), QStringLiteral("OUTRA ENTRADA"), "E", "N"});
    insertCfop(c, {QStringLiteral("5102"), QStringLiteral("VENDA DE MERCADORIA"), "S", "S"});
    insertCfop(c, {QStringLiteral("5949"), QStringLiteral("OUTRA SAIDA"), "S", "N"});
    // A code of four blanks passes with no message and no description, while 1234, which was not
    // inserted, gives a message.
    const struct
    {
        const char* code;
        Book book;
        // Order matters, because list equality compares position by position: the direction
        // message comes before the unused-code one. 1949 under Exits breaks both rules and yields
        // both messages in that order, with an empty description.
        QStringList messages;
        const char* description;
    } cases[] = {
        {"1102", Book::Entries, {}, "COMPRA PARA COMERCIALIZACAO"},
        {"5102", Book::Exits, {}, "VENDA DE MERCADORIA"},
        {"    ", Book::Entries, {}, ""},
        {"1234", Book::Entries, {QStringLiteral("Código do CFOP não existe.")}, ""},
        {"5102", Book::Entries, {QStringLiteral("Categoria do CFOP não é de Entrada.")}, ""},
        {"1102", Book::Exits, {QStringLiteral("Categoria do CFOP não é de Saída.")}, ""},
        {"1949", Book::Entries, {QStringLiteral("Código do CFOP não utilizado.")}, ""},
        {"1949",
         Book::Exits,
         {QStringLiteral("Categoria do CFOP não é de Saída."), QStringLiteral("Código do CFOP não utilizado.")},
         ""},
        {"5949",
         Book::Entries,
         {QStringLiteral("Categoria do CFOP não é de Entrada."), QStringLiteral("Código do CFOP não utilizado.")},
         ""},
    };
    for (const auto& k : cases) {
        const CfopCategoryCheck check = CheckCfopCategory(c, QString::fromLatin1(k.code), k.book);
        EXPECT_EQ(check.messages, k.messages) << k.code;
        EXPECT_EQ(check.description.toStdString(), k.description) << k.code;
        EXPECT_EQ(check.passed(), k.messages.isEmpty()) << k.code;
    }
}
