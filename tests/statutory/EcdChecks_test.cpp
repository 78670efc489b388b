/*
 * Checks that CheckEcdParameters reports a single failure, the first in a fixed order, with its
 * field and message. Each case spoils a fresh copy of the valid fixture set-up.
 */
#include "statutory/EcdSettings.h"

#include "EcdFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;
using namespace testsupport;

TEST(EcdChecks, FirstFailureInOrder)
{
    const EcdParams good = ecdFixtureParams();
    // The set-up must pass untouched, or the failures below would prove nothing.
    EXPECT_FALSE(CheckEcdParameters(good).has_value());
    // All but the last case break two things, the expected one and one checked later. Blank book
    // plus a start on the 2nd, for example, must report the book. Swapping two checks therefore
    // fails a case.
    struct Case
    {
        std::function<void(EcdParams&)> change;
        EcdCheckField field;
        const char* message;
    } cases[] = {
        {[](EcdParams& p) {
             p.bookForm = QStringLiteral("R");
             p.book.clear();
         },
         EcdCheckField::BookForm,
         "Formas de Escrituração disponível:\r\nG - Livro Diário  (Completo sem escrituração auxiliar)\r\nB - Livro "
         "Balancetes Diários e Balanços"},
        {[](EcdParams& p) {
             p.book = QStringLiteral("  ");
             p.start = QStringLiteral("02/01/2021");
         },
         EcdCheckField::Book,
         "Indique o número de ordem do instrumento de escrituração."},
        {[](EcdParams& p) {
             p.start = QStringLiteral("02/01/2021");
             p.boardNumber.clear();
         },
         EcdCheckField::Period,
         "Data Inicial deverá ser o primeiro dia do mês"},
        {[](EcdParams& p) {
             p.boardNumber = QStringLiteral(" ");
             p.boardDate.clear();
         },
         EcdCheckField::BoardNumber,
         "Registro na Junta Comercial não informado."},
        {[](EcdParams& p) {
             // An empty date mask, which has to count as no date.
             p.boardDate = QStringLiteral("  /  /    ");
             p.entity = QStringLiteral("RJ");
         },
         EcdCheckField::BoardDate,
         "Data do registro na Junta Comercial não informada."},
        {[](EcdParams& p) { p.entity = QStringLiteral("RJ"); },
         EcdCheckField::EntityCode,
         "Código da instituição responsável pelo cadastramento da empresa não informado"},
    };
    for (const Case& k : cases) {
        EcdParams p = good;
        k.change(p);
        const auto failure = CheckEcdParameters(p);
        // Fatal, because the next lines dereference the result.
        ASSERT_TRUE(failure.has_value()) << k.message;
        EXPECT_EQ(failure->field, k.field) << k.message;
        EXPECT_EQ(failure->message, QString::fromUtf8(k.message));
    }
    // Another entity is accepted once its code is filled in.
    EcdParams registered = good;
    registered.entity = QStringLiteral("RJ");
    registered.entityCode = QStringLiteral("123");
    EXPECT_FALSE(CheckEcdParameters(registered).has_value());
}
