/*
 * Checks the functions that build single SINCO records from plain values, with no database or file
 * involved. Each record is taken apart by position with at, so a field that shifts or changes
 * width fails where it stands. Amounts too large for their field must throw SincoValueError, whose
 * text refusal hands back for inspection. Characters the code page lacks do not throw: they are
 * replaced and reported in a list the caller may pass.
 */
#include "statutory/SincoFile.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace statutory;

namespace {

Currency money(const char* text)
{
    // A text that does not parse marks the test as failed but does not stop it; the value is
    // returned regardless.
    Currency c;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), c)) << text;
    return c;
}

// Gives the message of the SincoValueError that call throws. If nothing is thrown the failure is
// recorded and the empty result makes the caller's contains checks fail too; an exception of
// another type passes through.
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SincoValueError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no refusal";
    return {};
}

// Positions count from 1, as the layout tables give them.
QString at(const QString& record, int position, int width)
{
    // Position 93 of the layout is index 92 of the string.
    return record.mid(position - 1, width);
}

const QString Blanks28 = QString(28, QLatin1Char(' '));

} // namespace

// Fractions of a cent are dropped, not rounded: 1234.567 becomes 123456. The sign is dropped as
// well, since the records carry it in a separate D or C or by the choice of column. Although the
// field has 17 digits, 15 are the most accepted, and the cut comes before that check:
// 9999999999999.9999 still fits, 10000000000000 does not.
TEST(SincoAmount, CentsOfTheAbsoluteValueInSeventeenDigits)
{
    const struct
    {
        const char* amount;
        const char* text; // nullptr: refused
    } cases[] = {
        {"-1234.567", "00000000000123456"},
        {"1234.567", "00000000000123456"},
        {"0", "00000000000000000"},
        {"0.009", "00000000000000000"},
        {"-0.009", "00000000000000000"},
        {"0.01", "00000000000000001"},
        {"1500", "00000000000150000"},
        {"9999999999999.99", "00999999999999999"},
        {"-9999999999999.9999", "00999999999999999"},
        {"10000000000000", nullptr}, // 10^15 cents
        {"-10000000000000", nullptr},
        {"123456789012345.67", nullptr},
    };
    for (const auto& k : cases) {
        const auto text = FormatSincoAmount(money(k.amount));
        if (k.text)
            EXPECT_EQ(text, std::optional<QString>(QString::fromLatin1(k.text))) << k.amount;
        else
            EXPECT_EQ(text, std::nullopt) << k.amount;
    }
}

TEST(SincoRecords, ChartRecordPositionByPosition)
{
    // The false flag gives type "S", and the empty parent gives 28 blanks. The widths 8, 28, 1, 28
    // and 45 add up to the 110 of the record.
    const QString synthetic = SincoChartRecord(
        {QDate(2024, 3, 1), QStringLiteral("1.1.01.01.0000"), false, QString(), QStringLiteral("CAIXA E BANCOS")});
    ASSERT_EQ(synthetic.size(), 110);
    EXPECT_EQ(at(synthetic, 1, 8), QStringLiteral("01032024"));
    EXPECT_EQ(at(synthetic, 9, 28), QStringLiteral("1.1.01.01.0000").leftJustified(28));
    EXPECT_EQ(at(synthetic, 37, 1), QStringLiteral("S"));
    EXPECT_EQ(at(synthetic, 38, 28), Blanks28);
    EXPECT_EQ(at(synthetic, 66, 45), QStringLiteral("CAIXA E BANCOS").leftJustified(45));

    // A description longer than its field is cut; a line break in it is a blank.
    const QString analytic =
        SincoChartRecord({QDate(2024, 3, 1),
                          QStringLiteral("1.1.01.01.0001"),
                          true,
                          QStringLiteral("1.1.01.01.0000").leftJustified(28),
                          QStringLiteral("CAIXA\nGERAL DA MATRIZ E DAS FILIAIS DO INTERIOR DO ESTADO")});
    ASSERT_EQ(analytic.size(), 110);
    EXPECT_EQ(at(analytic, 37, 1), QStringLiteral("A"));
    EXPECT_EQ(at(analytic, 38, 28), QStringLiteral("1.1.01.01.0000").leftJustified(28));
    // The line break counts as one position, so the 45 end after "INTERI".
    EXPECT_EQ(at(analytic, 66, 45), QStringLiteral("CAIXA GERAL DA MATRIZ E DAS FILIAIS DO INTERI"));
}

TEST(SincoRecords, JournalRecordPositionByPosition)
{
    // The blanks around the three history parts and the line break inside the second are
    // deliberate: they show which ones survive in the record.
    SincoJournalRow row {QDate(2024, 3, 15),
                         QStringLiteral("3.1.01.01.0001"),
                         money("1500"),
                         false,
                         QStringLiteral("007"),
                         QStringLiteral("  VENDA "),
                         QStringLiteral("A VISTA\r\nNF "),
                         QStringLiteral("123  ")};
    const QString record = SincoJournalRecord(row);
    // 8 for the date, three fields of 28, 17 for the amount, 1 for the mark, two of 12 and 150 for
    // the history make 284.
    ASSERT_EQ(record.size(), 284);
    EXPECT_EQ(at(record, 1, 8), QStringLiteral("15032024"));
    EXPECT_EQ(at(record, 9, 28), QStringLiteral("3.1.01.01.0001").leftJustified(28));
    // Both 28-position fields after the account are left blank.
    EXPECT_EQ(at(record, 37, 28), Blanks28);
    EXPECT_EQ(at(record, 65, 28), Blanks28);
    EXPECT_EQ(at(record, 93, 17), QStringLiteral("00000000000150000"));
    EXPECT_EQ(at(record, 110, 1), QStringLiteral("C"));
    // Day, month and document run together and are filled with zeros on the left: 15/03 and 007
    // give 1503007, then 000001503007. The same number stands in both fields.
    EXPECT_EQ(at(record, 111, 12), QStringLiteral("000001503007"));
    EXPECT_EQ(at(record, 123, 12), QStringLiteral("000001503007"));
    // Joined as the other files join them, each of the first two parts at its 60 positions, the line
    // break written as blanks, trimmed at the end.
    EXPECT_EQ(at(record, 135, 150),
              (QStringLiteral("  VENDA").leftJustified(60) + QStringLiteral("A VISTA  NF").leftJustified(60) +
               QStringLiteral("123"))
                  .leftJustified(150));

    row.debit = true;
    // The blank is trimmed before the number is put together, so 1503 and 12 give 150312. A blank
    // left in would end up in the middle of the digits.
    row.document = QStringLiteral(" 12");
    const QString debit = SincoJournalRecord(row);
    EXPECT_EQ(at(debit, 110, 1), QStringLiteral("D"));
    EXPECT_EQ(at(debit, 111, 12), QStringLiteral("000000150312"));

    // Joined and trimmed, a history over 150 characters is cut at 150.
    row.history = QString(60, QLatin1Char('A'));
    // Three full parts make 180 characters; the cut at 150 takes the last 30 from the third and
    // leaves the first two whole.
    row.history2 = QString(60, QLatin1Char('B'));
    row.history3 = QString(60, QLatin1Char('C'));
    const QString cut = SincoJournalRecord(row);
    ASSERT_EQ(cut.size(), 284);
    EXPECT_EQ(at(cut, 135, 150),
              QString(60, QLatin1Char('A')) + QString(60, QLatin1Char('B')) + QString(30, QLatin1Char('C')));
}

TEST(SincoRecords, BalanceRecordPositionByPosition)
{
    // The closing is worked out by the function, not passed in: 2400.00 plus 0.50 of debits less
    // 250.50 of credits is 2150.00, written as 215000 cents. Debits and credits have no mark of
    // their own; the opening and the closing do.
    const QString record = SincoBalanceRecord(
        {QDate(2024, 4, 1), QStringLiteral("1.1.01.01.0001"), money("2400"), money("0.5"), money("250.50")});
    ASSERT_EQ(record.size(), 106);
    EXPECT_EQ(at(record, 1, 8), QStringLiteral("01042024"));
    EXPECT_EQ(at(record, 9, 28), QStringLiteral("1.1.01.01.0001").leftJustified(28));
    EXPECT_EQ(at(record, 37, 17), QStringLiteral("00000000000240000"));
    EXPECT_EQ(at(record, 54, 1), QStringLiteral("D"));
    EXPECT_EQ(at(record, 55, 17), QStringLiteral("00000000000000050"));
    EXPECT_EQ(at(record, 72, 17), QStringLiteral("00000000000025050"));
    EXPECT_EQ(at(record, 89, 17), QStringLiteral("00000000000215000"));
    EXPECT_EQ(at(record, 106, 1), QStringLiteral("D"));

    // An opening of -500.00 without movement: 50000 cents, "C", on both sides.
    const QString credit =
        SincoBalanceRecord({QDate(2024, 3, 1), QStringLiteral("2.1.01.01.0001"), money("-500"), {}, {}});
    // The 34 zeros are the debits and credits, 17 digits each.
    EXPECT_EQ(credit,
              QStringLiteral("01032024") + QStringLiteral("2.1.01.01.0001").leftJustified(28) +
                  QStringLiteral("00000000000050000C") + QString(34, QLatin1Char('0')) +
                  QStringLiteral("00000000000050000C"));
    // Zero is marked "D"; a closing that turns negative "C".
    const QString turning =
        SincoBalanceRecord({QDate(2024, 5, 1), QStringLiteral("1.1.01.01.0002"), {}, {}, money("100")});
    // Opening and debits are zero, so 100.00 of credits brings the closing to -100.00, written
    // without its sign and marked "C".
    EXPECT_EQ(at(turning, 54, 1), QStringLiteral("D"));
    EXPECT_EQ(at(turning, 89, 18), QStringLiteral("00000000000010000C"));
}

TEST(SincoRecords, AnAmountTooLargeNamesItsPlaceAndField)
{
    // 10^15 cents, the first amount beyond the limit; one cent less is accepted.
    const Currency tooLarge = Currency::fromCents(1'000'000'000'000'000);
    const QString line = refusal([&] {
        SincoJournalRecord(
            {QDate(2024, 3, 15), QStringLiteral("1.1.01.01.0001"), tooLarge, true, QStringLiteral("007"), {}, {}, {}});
    });
    // The message must let a user find the entry, so it names date and document besides the field.
    EXPECT_TRUE(line.contains(QStringLiteral("lançamento de 15/03/2024, documento 007")) &&
                line.contains(QStringLiteral("Valor")))
        << line.toStdString();

    // The fields are checked in record order and the first that does not fit is named. Debits and
    // credits both too large cancel out in the closing, and the debits are reported. Credits alone
    // would also make the closing too large, yet the credits are named. In the last case each
    // given amount fits: -9999999999999.99 less 0.01 reaches the limit, so only the closing is
    // refused.
    const struct
    {
        Currency opening;
        Currency debits;
        Currency credits;
        const char* field;
    } cases[] = {
        {tooLarge, {}, {}, "campo Saldo Inicial"},
        {{}, tooLarge, tooLarge, "campo Débitos"},
        {{}, {}, tooLarge, "campo Créditos"},
        {-Currency::fromCents(999'999'999'999'999), {}, Currency::fromCents(1), "campo Saldo Final"},
    };
    for (const auto& k : cases) {
        const QString message = refusal([&] {
            SincoBalanceRecord({QDate(2024, 4, 1), QStringLiteral("1.1.01.01.0001"), k.opening, k.debits, k.credits});
        });
        EXPECT_TRUE(message.contains(QStringLiteral("conta 1.1.01.01.0001, mês 04/2024")) &&
                    message.contains(QString::fromUtf8(k.field)))
            << message.toStdString();
    }
}

// A character the code page lacks is written "?" before the field is cut: one outside the basic
// multilingual plane takes one position, so the record keeps its width, and each is listed.
TEST(SincoRecords, TextsAreFittedToTheCodePageBeforeTheyAreCut)
{
    // One character to the reader but two UTF-16 units in a QString, so leaving it or replacing it
    // unit by unit would change the width.
    const QString emoji = QStringLiteral("😀");
    // Shared by the three calls below, which append to it; the final comparison therefore depends
    // on their order.
    QStringList problems;
    const QString chart = SincoChartRecord(
        {QDate(2024, 3, 1), QStringLiteral("1.1.01.01.0001"), true, {}, QStringLiteral("CAIXA ") + emoji}, &problems);
    ASSERT_EQ(chart.size(), SincoChartRecordLength);
    EXPECT_EQ(at(chart, 66, 45), QStringLiteral("CAIXA ?").leftJustified(45));

    // Two units and 199 letters. Replaced first, it is "?" and 199 letters, and the cut at 150
    // leaves 149 of them; cut first, only 148 would remain. A first part over 60 positions is not
    // shortened to 60.
    const QString history = emoji + QString(199, QLatin1Char('H'));
    SincoJournalRow row {
        QDate(2024, 3, 15), QStringLiteral("1.1.01.01.0001"), money("1"), true, QStringLiteral("1"), history, {}, {}};
    const QString journal = SincoJournalRecord(row, &problems);
    ASSERT_EQ(journal.size(), SincoJournalRecordLength);
    EXPECT_EQ(at(journal, 135, 150), QLatin1Char('?') + QString(149, QLatin1Char('H')));
    // Two lacking characters in one text, one inside the basic plane and one outside it, each
    // written as a single "?".
    row.history = QStringLiteral("PAGTO ≤ ") + emoji;
    EXPECT_EQ(at(SincoJournalRecord(row, &problems), 135, 150), QStringLiteral("PAGTO ? ?").leftJustified(150));
    // One entry for each record, even where two characters were replaced; the wording then turns
    // to the plural. The text quoted is the original before replacement and cut, so the long
    // history appears whole.
    EXPECT_EQ(problems,
              (QStringList {QStringLiteral("Registro PLANO, campo Descrição: caractere \"😀\" gravado como \"?\" em "
                                           "\"CAIXA 😀\""),
                            QStringLiteral("Registro DIARIO, campo Histórico: caractere \"😀\" gravado como \"?\" em "
                                           "\"") +
                                history + QLatin1Char('"'),
                            QStringLiteral("Registro DIARIO, campo Histórico: caracteres \"≤\", \"😀\" gravados "
                                           "como \"?\" em \"PAGTO ≤ 😀\"")}));
}
