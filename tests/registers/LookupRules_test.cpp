#include "registers/Conta2.h"
#include "registers/LookupQueries.h"

#include "support/RefData.h"

#include <gtest/gtest.h>

using namespace registers;

TEST(AccountLookupDrawing, BoldHeadingsAndIndentedAccountsByTheLastGroup)
{
    struct Case
    {
        const char* classifier;
        const char* mask;
        AccountDescriptionStyle style;
    };
    const Case cases[] = {
        {"1.1.01.01.0000", "9.9.99.99.9999", {true, true, 2}},
        {"1.1.01.01.0003", "9.9.99.99.9999", {true, false, 20}},
        {"1.0.00.00.0000", "9.9.99.99.9999", {true, true, 2}},
        {"1.1.1.01.01.000", "9.9.9.99.99.999", {true, true, 2}},
        {"1.1.1.01.01.010", "9.9.9.99.99.999", {true, false, 20}},
        // Under another mask nothing is drawn.
        {"1.1.01.01.0000", "99.999", {}},
        {"1.1.01.01.0000", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountDescriptionStyleFor(QString::fromLatin1(c.classifier), QString::fromLatin1(c.mask)), c.style)
            << c.classifier << " " << c.mask;
}

TEST(LookupStatements, ClientFiltersTakeOneAtMostByPrecedence)
{
    const QString noCnpj = QStringLiteral("  .   .   /    -  ");
    const QString noCpf = QStringLiteral("   .   .   -  ");
    struct Case
    {
        QString name, cnpj, cpf;
        QVariantList params;
    };
    const Case cases[] = {
        {QString(), noCnpj, noCpf, {QStringLiteral("001")}},
        // The name as typed, blanks included, overrides both numbers.
        {QStringLiteral(" SILVA "),
         QStringLiteral("12.3  .   /    -  "),
         QStringLiteral("123.   .   -  "),
         {QStringLiteral("001"), QStringLiteral("% SILVA %")}},
        {QStringLiteral("  "),
         QStringLiteral("12.3  .   /    -  "),
         QStringLiteral("123.   .   -  "),
         {QStringLiteral("001"), QStringLiteral("12.3%")}},
        {QString(), noCnpj, QStringLiteral("123.456.   -  "), {QStringLiteral("001"), QStringLiteral("123.456.%")}},
        // A CNPJ typed from its second position has no prefix: no filter, and the CPF is not read.
        {QString(), QStringLiteral(" 2.   .   /    -  "), QStringLiteral("123.   .   -  "), {QStringLiteral("001")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientLookupStatement(QStringLiteral("001"), c.name, c.cnpj, c.cpf, 1).params, c.params)
            << c.name.toStdString() << "|" << c.cnpj.toStdString();
}

TEST(LookupStatements, DocumentTypePostingTexts)
{
    EXPECT_EQ(DocumentTypePostingText(QStringLiteral("0")), QStringLiteral("Inclusão"));
    EXPECT_EQ(DocumentTypePostingText(QStringLiteral("1")), QStringLiteral("Baixa"));
    EXPECT_EQ(DocumentTypePostingText(QStringLiteral("2")), QStringLiteral("Ambas"));
    EXPECT_EQ(DocumentTypePostingText(QStringLiteral("3")), QStringLiteral("Nenhuma"));
    EXPECT_EQ(DocumentTypePostingText(QStringLiteral("4")), QString());
    EXPECT_EQ(DocumentTypePostingText(QString()), QString());
}
