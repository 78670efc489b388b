/*
 * Fills a database with one month of made-up fiscal books and, on top of them, a month of stock
 * entries with the accounts for the contributions. generateFiscalBooks commits the company, the
 * CFOP register, suppliers and clients first and then the documents in batches; generateStockMonth
 * takes its result for the company and the month. Codes such as "A-0007" are rebuilt from their
 * numbers wherever they are needed, so the format must be the same in both functions. Each
 * function draws from one generator seeded from its options, so an added, removed or moved draw
 * changes the data that follows it.
 */
#include "support/FiscalBooks.h"

#include "support/Builders.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace bench {

namespace {

// Draws n decimal digits one by one. The result is text because leading zeros are possible and
// must be kept.
QString digits(QRandomGenerator& random, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(QChar(u'0' + char16_t(random.bounded(10))));
    return s;
}

// Twelve digits cut by position plus two more: 123456780001 and 95 give 12.345.678/0001-95. The
// last two are drawn like the others, not computed from them as check digits.
QString formattedCnpj(QRandomGenerator& random)
{
    const QString d = digits(random, 12);
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), digits(random, 2));
}

// The same scheme with nine digits and two: 123456789 and 09 give 123.456.789-09, the last two
// again drawn and not computed.
QString formattedCpf(QRandomGenerator& random)
{
    const QString d = digits(random, 9);
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), digits(random, 2));
}

// A state with a municipality code that belongs to it, so that an address taking both from one row
// agrees with itself. The texts are read as Latin-1.
struct State
{
    const char* uf;
    const char* municipality;
    const char* city;
};

// The order counts. Index 0 is the company's own state, given to the odd suppliers, and the
// entries reach the others through the index 1 + s % 6, so the table needs at least seven rows.
const State States[] = {
    {"RJ", "3304557", "RIO DE JANEIRO"},
    {"SP", "3550308", "SAO PAULO"},
    {"MG", "3106200", "BELO HORIZONTE"},
    {"ES", "3205309", "VITORIA"},
    {"PR", "4106902", "CURITIBA"},
    {"SC", "4205407", "FLORIANOPOLIS"},
    {"BA", "2927408", "SALVADOR"},
};

// These hold accented letters, so they are read with fromUtf8, unlike the texts of States.
const char* const Streets[] = {"RUA DA CONCEIÇÃO",
                               "AVENIDA BRASIL",
                               "RUA DO OUVIDOR",
                               "AVENIDA PAULISTA",
                               "RUA SÃO JOSÉ",
                               "ESTRADA DO GALEÃO",
                               "RUA DAS LARANJEIRAS"};
const char* const Districts[] = {"CENTRO", "BOTAFOGO", "SAÚDE", "JARDIM AMÉRICA", "CAMPO GRANDE"};

// N is deduced from the array, so a row added to a table takes part without any other change. One
// call makes one draw.
template <typename T, std::size_t N> const T& pick(QRandomGenerator& random, const T (&list)[N])
{
    return list[random.bounded(int(N))];
}

Currency cents(qint64 n)
{
    return Currency::fromCents(n);
}

// A document's value split over its items, whole cents each, the last taking what is left.
QList<Currency> splitValue(QRandomGenerator& random, qint64 totalCents, int items)
{
    // With 1000 cents over three items the first share is 1 to 333 (1000 / 3). A share never
    // exceeds what is left divided by the items still to fill, so left cannot go negative. Once
    // left is no larger than items the shares are 0, which also keeps the bound of the draw above
    // zero. The list has one part per item and adds up to the total; a single item takes it all.
    QList<Currency> parts;
    qint64 left = totalCents;
    for (int i = 0; i < items - 1; ++i) {
        const qint64 share = left > items ? 1 + random.bounded(qint64(left / (items - i))) : 0;
        parts.append(cents(share));
        left -= share;
    }
    parts.append(cents(left));
    return parts;
}

// The ICMS of a base at a rate as the exits book keeps it: to the cent, halves away from zero.
Currency icmsOf(Currency base, int ratePercent)
{
    // Raw values carry four decimals, so a base in whole cents times the percentage divides by 100
    // without a remainder, and the only rounding is the one to the cent. 123.45 at 18 is 1234500 *
    // 18 / 100 = 222210, or 22.2210, kept as 22.22.
    return Currency::fromRaw(roundRawToDecimals(base.raw() * ratePercent / 100, 2));
}

} // namespace

// Works in two phases: the registers in one transaction, then the documents that refer to them.
// Documents need at least one supplier and one client, because codes are drawn from 1 upwards and
// an entry's key reads the supplier's CNPJ from a list filled in the first phase.
GeneratedFiscalBooks generateFiscalBooks(Connection& c, const FiscalBooksOptions& o)
{
    QRandomGenerator random(o.seed);
    GeneratedFiscalBooks g;
    g.company = o.company;
    // Any day of the month will do in the options; it is brought back to the first, and the end is
    // the day before the next month's first, so February 2024 ends on the 29th.
    g.start = QDate(o.month.year(), o.month.month(), 1);
    g.end = g.start.addMonths(1).addDays(-1);
    g.suppliers = o.suppliers;
    g.clients = o.clients;
    QStringList supplierCnpj; // digits, by supplier number from 1

    {
        // The enclosing braces end this transaction before the document loop opens its own on the
        // same connection.
        Transaction t(c);
        testsupport::insertCompany(c, {.code = o.company, .name = QStringLiteral("DISTRIBUIDORA DE MEDIÇÃO LTDA")});
        // The CNPJ given here is written out again, as bare digits, in the keys of the exits
        // below, and the municipality is that of States[0]. Change them together.
        testsupport::setCompanyIdentity(c,
                                        o.company,
                                        {QStringLiteral("DISTRIBUIDORA DE MEDIÇÃO LTDA"),
                                         QStringLiteral("12.345.678/0001-95"),
                                         QStringLiteral("84123456"),
                                         QStringLiteral("RIO DE JANEIRO"),
                                         QStringLiteral("3304557"),
                                         QStringLiteral("20040020"),
                                         QStringLiteral("RUA DA ASSEMBLÉIA"),
                                         10,
                                         QStringLiteral("CENTRO"),
                                         QStringLiteral("21"),
                                         QStringLiteral("22223333"),
                                         QStringLiteral("fiscal@medicao.com.br")});
        testsupport::setCompanyAccountant(c,
                                          o.company,
                                          {QStringLiteral("JOÃO CONTADOR"),
                                           QStringLiteral("123.456.789-09"),
                                           QStringLiteral("RJ-123456/O"),
                                           QStringLiteral("11.222.333/0001-81"),
                                           QStringLiteral("20011000"),
                                           QStringLiteral("AVENIDA RIO BRANCO"),
                                           QStringLiteral("100"),
                                           QStringLiteral("CENTRO"),
                                           QStringLiteral("21"),
                                           QStringLiteral("33334444"),
                                           QStringLiteral("contador@escritorio.com.br")});
        // These eight codes are the ones the document loop can write, so a new code there needs a
        // row here. The out-of-state purchases also name their in-state counterpart, 2102 naming
        // 1102.
        const QList<testsupport::CfopRow> cfops = {
            {QStringLiteral("1102"),
             QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"),
             QStringLiteral("E"),
             QStringLiteral("S")},
            {QStringLiteral("2102"),
             QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO - FORA DO ESTADO"),
             QStringLiteral("E"),
             QStringLiteral("S"),
             QStringLiteral("1102")},
            {QStringLiteral("1556"), QStringLiteral("COMPRA DE MATERIAL PARA USO OU CONSUMO"), QStringLiteral("E")},
            {QStringLiteral("2556"),
             QStringLiteral("COMPRA DE MATERIAL PARA USO OU CONSUMO - FORA DO ESTADO"),
             QStringLiteral("E"),
             QStringLiteral("N"),
             QStringLiteral("1556")},
            {QStringLiteral("5102"),
             QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA"),
             QStringLiteral("S"),
             QStringLiteral("S")},
            {QStringLiteral("6102"),
             QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA - FORA DO ESTADO"),
             QStringLiteral("S"),
             QStringLiteral("S")},
            {QStringLiteral("5405"), QStringLiteral("VENDA DE MERCADORIA COM ICMS-ST"), QStringLiteral("S")},
            {QStringLiteral("5353"),
             QStringLiteral("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE"),
             QStringLiteral("S"),
             QStringLiteral("S")},
        };
        // Remembers the codes inserted by hand so that the filler loop does not insert them a
        // second time.
        QSet<QString> codes;
        for (const testsupport::CfopRow& cfop : cfops) {
            testsupport::insertCfop(c, cfop);
            codes.insert(cfop.code);
        }
        // The rest of a register as long as a real one, which every entry's CFOP is looked up in.
        for (const int group : {1, 2, 3, 5, 6, 7}) {
            // Steps of 7 from 101 give 122 codes per group, up to 948. They meet three of the rows
            // above, 1556, 2556 and 5353, which the check below skips.
            for (int rest = 101; rest <= 949; rest += 7) {
                const QString code = QString::number(group * 1000 + rest);
                if (codes.contains(code))
                    continue;
                // Groups 1 to 3 are marked "E" and groups 5 to 7 "S". Rows of groups 2 and 6 also
                // name the code 1000 lower, so 2108 names 1108; that row is already there because
                // the lower group runs first.
                const bool entry = group < 5;
                testsupport::insertCfop(
                    c,
                    {code,
                     QStringLiteral("OPERAÇÃO %1").arg(code),
                     entry ? QStringLiteral("E") : QStringLiteral("S"),
                     QStringLiteral("S"),
                     group == 2 || group == 6 ? QString::number((group - 1) * 1000 + rest) : QString()});
            }
        }

        // Odd suppliers are placed in States[0] without a draw, and even ones in any state of the
        // table. Both generators later tell an in-state supplier by this parity alone, without
        // reading the row.
        for (int s = 1; s <= o.suppliers; ++s) {
            const State& state = s % 2 ? States[0] : pick(random, States);
            const QString cnpj = formattedCnpj(random);
            // Appended in order of s, so supplier s is found at index s - 1 when its NF-e key is
            // built.
            supplierCnpj.append(QString(cnpj).remove(QRegularExpression(QStringLiteral("[^0-9]"))));
            // Supplier 7 becomes "A-0007". One supplier in twenty, such as number 20, gets "N" in
            // F_SPED instead of "S".
            c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF, F_MUN, F_EN, F_NUM, F_BA, "
                                  "F_SPED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("A-%1").arg(s, 4, 10, QLatin1Char('0')),
                    QStringLiteral("FORNECEDOR %1 INDÚSTRIA E COMÉRCIO LTDA").arg(s),
                    cnpj,
                    QStringLiteral("%1.%2-%3").arg(digits(random, 3), digits(random, 3), digits(random, 2)),
                    QString::fromLatin1(state.uf),
                    QString::fromLatin1(state.municipality),
                    QString::fromUtf8(pick(random, Streets)),
                    QString::number(1 + random.bounded(2000)),
                    QString::fromUtf8(pick(random, Districts)),
                    s % 20 == 0 ? QStringLiteral("N") : QStringLiteral("S")});
        }
        for (int k = 1; k <= o.clients; ++k) {
            const QString code = QStringLiteral("C%1").arg(k, 5, 10, QLatin1Char('0'));
            // Remainders 0 to 6 make seven clients in ten companies; the other three are persons.
            // The flag decides the name, the type letter, which of the two document numbers is
            // filled while the other stays empty, and whether a registration is drawn or "ISENTO"
            // is written.
            const bool company = k % 10 < 7;
            c.exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_PES, C_CPF, C_CNP, C_EST) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?)"),
                   {o.company,
                    code,
                    company ? QStringLiteral("CLIENTE %1 COMÉRCIO LTDA").arg(k)
                            : QStringLiteral("JOSÉ DA SILVA %1").arg(k),
                    company ? QStringLiteral("J") : QStringLiteral("F"),
                    company ? QString() : formattedCpf(random),
                    company ? formattedCnpj(random) : QString(),
                    company ? QStringLiteral("%1.%2.%3-%4")
                                  .arg(digits(random, 2), digits(random, 3), digits(random, 2), digits(random, 1))
                            : QStringLiteral("ISENTO")});
            // Odd clients get two addresses and even ones a single address, numbered from 1 in
            // E_NUM. Both are of type "A", and each draws its own state.
            for (int a = 1; a <= 1 + k % 2; ++a) {
                const State& state = pick(random, States);
                c.exec(QStringLiteral("INSERT INTO PROENDER (E_EMP, E_CLI, E_NUM, E_TIP, E_MUN, E_LOG, E_END_NUM, "
                                      "E_BAI, E_EST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {o.company,
                        code,
                        a,
                        QStringLiteral("A"),
                        QString::fromLatin1(state.municipality),
                        QString::fromUtf8(pick(random, Streets)),
                        QString::number(1 + random.bounded(3000)),
                        QString::fromUtf8(pick(random, Districts)),
                        QString::fromLatin1(state.uf)});
            }
        }
        t.commit();
    }

    // Keeps any one transaction bounded however many documents are asked for: 5000 documents make
    // batches of 2000, 2000 and 1000.
    const int perTransaction = 2000;
    const int days = g.start.daysInMonth();
    // A count of zero or less still gives one item, because splitValue returns at least one part
    // and the total of items is counted from this value.
    const int items = std::max(1, o.itemsPerDocument);
    for (int first = 0; first < o.documents; first += perTransaction) {
        Transaction t(c);
        for (int i = first; i < std::min(o.documents, first + perTransaction); ++i) {
            // The draw runs from 0 to days - 1, so the date stays within the month.
            const QDate date = g.start.addDays(random.bounded(days));
            const bool cancelled = random.bounded(50) == 0;
            // Between 10.00 and 50,009.99. A cancelled document, about one in fifty, keeps its
            // full value and its items and differs only in its status letter.
            const qint64 valueCents = 1000 + random.bounded(qint64(5000000));
            const Currency value = cents(valueCents);
            const QList<Currency> parts = splitValue(random, valueCents, items);
            // Entry and exit of a pair share a number, documents 6 and 7 both getting 100003.
            // Within either book the number is unique, because i runs on across the batches.
            const QString number = QString::number(100000 + i / 2);
            g.items += items;
            g.cancelled += cancelled ? 1 : 0;
            // Even positions are entries and odd ones exits, so an odd number of documents leaves
            // one entry more: five give three entries and two exits.
            if (i % 2 == 0) {
                // An entry: a supplier from any state, with the origin's rate.
                const int s = 1 + random.bounded(o.suppliers);
                const QString supplier = QStringLiteral("A-%1").arg(s, 4, 10, QLatin1Char('0'));
                // Must follow the parity used when the suppliers were inserted.
                const bool inState = s % 2 == 1;
                // Worked out from the supplier's number, so the same supplier has the same state
                // on all its entries: supplier 4 takes index 1 + 4 = 5, "SC".
                const State& state = inState ? States[0] : States[1 + s % 6];
                static const int OutOfState[] = {4, 7, 12};
                static const int InState[] = {12, 18};
                const int rate = inState ? pick(random, InState) : pick(random, OutOfState);
                const bool consumption = random.bounded(5) == 0;
                // The first digit tells in-state from out-of-state and the rest the purpose: an
                // in-state purchase for consumption is 1556, an out-of-state one for resale 2102.
                // About one entry in five is for consumption.
                const QString cfop = QStringLiteral("%1%2").arg(inState ? 1 : 2).arg(consumption ? 556 : 102);
                const Currency base = value;
                // Values are bound by position and must follow the column list. E_ANO and E_MES
                // repeat the year and month of E_DAT, so they come from the same date.
                c.exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, "
                                      "E_CON, E_FIS, E_BDC, E_ALI, E_IMC, E_ION, E_OUT, E_OBS, E_ANO, E_MES, E_DOC, "
                                      "E_SIT, E_FIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?)"),
                       {o.company,
                        date,
                        QStringLiteral("55"),
                        QStringLiteral("1"),
                        number,
                        supplier,
                        QString::fromLatin1(state.uf),
                        sqlMoney(value),
                        QStringLiteral("1101"),
                        cfop,
                        sqlMoney(base),
                        rate,
                        sqlMoney(icmsOf(base, rate)),
                        0,
                        0,
                        QString(),
                        date.year(),
                        date.month(),
                        QStringLiteral("000"),
                        cancelled ? QStringLiteral("S") : QStringLiteral("N"),
                        QStringLiteral("000")});
                // Items carry the company, date, supplier and number of their entry, and a
                // sequence from 1. The quantity is 1, so unit price and value are the same part,
                // and the parts add up to the entry's value.
                for (int x = 0; x < items; ++x)
                    c.exec(QStringLiteral("INSERT INTO CTBENTRA_ITEM (X_EMP, X_DAT, X_FOR, X_NUM, X_SEQ, X_CST, X_COD, "
                                          "X_QTD, X_UNI, X_VAL, X_DES, X_BIC, X_BIS, X_IPI, X_ICM) VALUES (?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {o.company,
                            date,
                            supplier,
                            number,
                            x + 1,
                            0,
                            QStringLiteral("P%1").arg(1 + random.bounded(5000), 5, 10, QLatin1Char('0')),
                            1,
                            sqlMoney(parts[x]),
                            sqlMoney(parts[x]),
                            0,
                            sqlMoney(parts[x]),
                            0,
                            0,
                            rate});
                // Its NF-e imported from the supplier's XML, where the file takes its key from; one in
                // fifty was never imported and is written without it.
                if (random.bounded(50) != 0) {
                    // Padded to nine digits: 100003 becomes 000100003.
                    const QString sequence = number.rightJustified(9, QLatin1Char('0'));
                    // Makes the 44 digits of an NF-e key: 2 + 4 for year and month + 14 for the
                    // supplier's CNPJ + 5 + 9 + 1 + 8 + 1. Dropping the first digit of the
                    // sequence gives the eight-digit part. The last digit is a constant, not a
                    // computed check digit. Keys differ because the entries' numbers do.
                    const QString key = QStringLiteral("35") + g.start.toString(QStringLiteral("yyMM")) +
                        supplierCnpj.at(s - 1) + QStringLiteral("55001") + sequence + QStringLiteral("1") +
                        sequence.mid(1) + QStringLiteral("0");
                    // NF_ACESSO repeats the eight digits used inside the key, while number, date,
                    // supplier's CNPJ and total repeat those of the entry, the number without its
                    // padding.
                    c.exec(QStringLiteral("INSERT INTO CTBNF (NF_EMP, NF_CHAVE, NF_TIPDOC, NF_UF, NF_ACESSO, NF_NAT, "
                                          "NF_MODEL, NF_SERIE, NF_NUM, NF_EMISSAO, NF_CNPJ, NF_TOTAL) VALUES (?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {o.company,
                            key,
                            QStringLiteral("NFE"),
                            QString::fromLatin1(state.uf),
                            sequence.mid(1),
                            QStringLiteral("VENDA"),
                            QStringLiteral("55"),
                            QStringLiteral("001"),
                            number,
                            date,
                            supplierCnpj.at(s - 1),
                            sqlMoney(value)});
                    // Counted apart from the entries, so entries less imported is how many have no
                    // NF-e row.
                    ++g.imported;
                }
                ++g.entries;
                continue;
            }
            // An exit: a sale at the destination's rate, some on a reduced base, some transport.
            const QString client = QStringLiteral("C%1").arg(1 + random.bounded(o.clients), 5, 10, QLatin1Char('0'));
            // About one exit in twelve. The flag sets the CFOP, the rate, the document model in
            // both the row and its key, and which counter goes up.
            const bool transport = random.bounded(12) == 0;
            static const int InState[] = {12, 18, 20};
            static const int OutOfState[] = {4, 7, 12};
            QString cfop;
            int rate = 0;
            if (transport) {
                cfop = QStringLiteral("5353");
                rate = 12;
            } else {
                // One draw in five gives 5405, which leaves the rate at 0; two give 6102 with an
                // out-of-state rate and two give 5102 with an in-state one.
                switch (random.bounded(5)) {
                case 0:
                    cfop = QStringLiteral("5405");
                    break;
                case 1:
                case 2:
                    cfop = QStringLiteral("6102");
                    rate = pick(random, OutOfState);
                    break;
                default:
                    cfop = QStringLiteral("5102");
                    rate = pick(random, InState);
                }
            }
            // A zero rate means a zero base, and then no draw is made. Otherwise one exit in four
            // is taxed on 60 percent of its value, cut to whole cents: 1001 cents give 600.
            const Currency base = rate == 0 ? Currency() : random.bounded(4) == 0 ? cents(valueCents * 6 / 10) : value;
            // Counts the exits from 1, so no two exits of a run share a key.
            const QString sequence = QStringLiteral("%1").arg(i / 2 + 1, 9, 10, QLatin1Char('0'));
            // Again 44 digits, here with the company's own CNPJ and with model 67 for transport or
            // 55 for the rest, which must agree with S_ESP in the row.
            const QString key = QStringLiteral("33") + g.start.toString(QStringLiteral("yyMM")) +
                QStringLiteral("12345678000195") + (transport ? QStringLiteral("67") : QStringLiteral("55")) +
                QStringLiteral("001") + sequence + QStringLiteral("1") + sequence.mid(1) + QStringLiteral("0");
            // An exit holds its key in its own row, in S_CHA, while an entry's key is in a
            // separate CTBNF row.
            c.exec(
                QStringLiteral("INSERT INTO CTBSAIDA (S_EMP, S_DAT, S_ESP, S_SER, S_NUM, S_VAL, S_CON, S_FIS, S_BDC, "
                               "S_ALI, S_IMD, S_ION, S_OUT, S_OBS, S_FOR, S_SIT, S_FIL, S_CHA) VALUES (?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {o.company,
                 date,
                 transport ? QStringLiteral("67") : QStringLiteral("55"),
                 QStringLiteral("1"),
                 number,
                 sqlMoney(value),
                 QStringLiteral("3101"),
                 cfop,
                 sqlMoney(base),
                 rate,
                 sqlMoney(icmsOf(base, rate)),
                 0,
                 0,
                 QString(),
                 client,
                 cancelled ? QStringLiteral("S") : QStringLiteral("N"),
                 QStringLiteral("000"),
                 key});
            // Exit items have no client column and belong to their exit by company, date and
            // number. With a zero rate their base is zero, like that of the exit.
            for (int x = 0; x < items; ++x)
                c.exec(
                    QStringLiteral("INSERT INTO CTBSAIDA_ITEM (X_EMP, X_DAT, X_NUM, X_SEQ, X_CST, X_COD, X_QTD, "
                                   "X_UNI, X_VAL, X_DES, X_BIC, X_BIS, X_IPI, X_ICM, X_ITE) VALUES (?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {o.company,
                     date,
                     number,
                     x + 1,
                     0,
                     QStringLiteral("P%1").arg(1 + random.bounded(5000), 5, 10, QLatin1Char('0')),
                     1,
                     sqlMoney(parts[x]),
                     sqlMoney(parts[x]),
                     0,
                     sqlMoney(rate == 0 ? Currency() : parts[x]),
                     0,
                     0,
                     rate,
                     QStringLiteral("MERCADORIA %1").arg(x + 1)});
            // Transport is not included in exits, so entries, exits and transport together make
            // the number of documents.
            ++(transport ? g.transport : g.exits);
        }
        // Commits batch by batch, so a failure in a later batch leaves the earlier ones stored.
        t.commit();
    }
    return g;
}

namespace {

// One account to insert, as generateStockMonth collects them. The lists below fill it by position
// and leave trailing fields to their defaults, so a field added in the middle would shift the
// values after it.
struct ContribAccount
{
    QString code;
    QString description;
    QString nature;
    int operation; // C_NA3
    int pisCst;    // C_NA4
    int cofinsCst; // C_NA5
    // Rates are kept as text and turned into amounts by amountOf when the account is inserted.
    const char* pisRate;
    const char* cofinsRate;
    int cumulative = 0; // C_NA2
    int assetKind = 0;  // C_ID_BENS
    int creditType = 0; // C_ID_TIPO
    // Goes to C_SPED_EFD. The revenue accounts keep the default; the other groups pass "N".
    QString marked = QStringLiteral("S");
};

// The outcome of the parse is not looked at, so the literals passed in must be plain decimals such
// as "1.65".
Currency amountOf(const char* text)
{
    Currency value;
    Currency::fromText(QString::fromLatin1(text), value);
    return value;
}

} // namespace

// Call it after generateFiscalBooks on the same database, with that call's result: the company,
// the year and the month come from there, and the invoices name its suppliers. Invoices also need
// at least one material. The accounts are first collected in a list, 72 in four groups, and then
// inserted with their balances by one loop.
GeneratedStockMonth generateStockMonth(Connection& c, const GeneratedFiscalBooks& books, const StockMonthOptions& o)
{
    QRandomGenerator random(o.seed);
    GeneratedStockMonth g;
    g.plan = QStringLiteral("000");
    const int month = books.start.month();
    QList<ContribAccount> accounts;
    for (int i = 1; i <= 40; ++i) {
        // Most revenue taxed under CST "01"; some of the cumulative regime under "02"; a few of
        // CST "05" and a few exempt at the zero rate ("06").
        const int kind = i % 10;
        // Codes run from 3101 to 3140, and 3101 is the account the exits carry in S_CON. The CST
        // fields hold a value one below the code, so 0 means "01".
        ContribAccount a {QStringLiteral("3%1").arg(100 + i),
                          QStringLiteral("RECEITA DE VENDAS %1").arg(i),
                          QStringLiteral("2"),
                          1,
                          0,
                          0,
                          "1.65",
                          "7.60"};
        // Remainders 3 and 7 take eight of the forty accounts, 5 and 9 four each, and the other 24
        // keep the values above.
        if (kind == 3 || kind == 7) {
            a.pisCst = a.cofinsCst = 1;
            a.pisRate = "0.65";
            a.cofinsRate = "3.00";
            a.cumulative = 3;
        } else if (kind == 5) {
            // The one group where the two CST fields differ, so they cannot be filled from a
            // single value.
            a.pisCst = 4;
            a.cofinsCst = 10;
            a.pisRate = "1.00";
            a.cofinsRate = "3.00";
            a.operation = 2;
        } else if (kind == 9) {
            a.pisCst = a.cofinsCst = 5;
            a.pisRate = a.cofinsRate = "0";
        }
        accounts.append(a);
    }
    // Accounts 4201 to 4207, one for each asset kind from 1 to 7, which k also supplies.
    for (int k = 1; k <= 7; ++k)
        accounts.append({QStringLiteral("42%1").arg(k, 2, 10, QLatin1Char('0')),
                         QStringLiteral("DEPRECIAÇÃO DE BENS %1").arg(k),
                         QStringLiteral("3"),
                         0,
                         10,
                         10,
                         "1.65",
                         "7.60",
                         0,
                         k,
                         0,
                         QStringLiteral("N")});
    // Accounts 1301 to 1305 with credit type 1. The fifth has zero rates, so both cases occur.
    for (int k = 1; k <= 5; ++k)
        accounts.append({QStringLiteral("13%1").arg(k, 2, 10, QLatin1Char('0')),
                         QStringLiteral("IMOBILIZADO %1").arg(k),
                         QStringLiteral("0"),
                         0,
                         0,
                         0,
                         k == 5 ? "0" : "1.65",
                         k == 5 ? "0" : "7.60",
                         0,
                         0,
                         1,
                         QStringLiteral("N")});
    // Codes of the stock accounts, kept because each invoice draws one of them below. They run
    // from 1401 to 1420 with credit type 2, and every fourth has zero rates.
    QStringList stock;
    for (int k = 1; k <= 20; ++k) {
        const QString code = QStringLiteral("14%1").arg(k, 2, 10, QLatin1Char('0'));
        stock.append(code);
        accounts.append({code,
                         QStringLiteral("ESTOQUE DE MERCADORIAS %1").arg(k),
                         QStringLiteral("0"),
                         0,
                         0,
                         0,
                         k % 4 == 0 ? "0" : "1.65",
                         k % 4 == 0 ? "0" : "7.60",
                         0,
                         0,
                         2,
                         QStringLiteral("N")});
    }

    {
        Transaction t(c);
        // Gives the company's year the plan under which the accounts below are inserted.
        testsupport::insertYear(c, {books.company, books.start.year(), g.plan});
        for (const ContribAccount& a : accounts) {
            // Cuts the four-digit code by position: 3101 becomes 3.1.01.01.0001 and 1420 becomes
            // 1.4.01.20.0001. Different codes therefore get different classifiers.
            const QString classifier = a.code.left(1) + QLatin1Char('.') + a.code.mid(1, 1) + QStringLiteral(".01.") +
                a.code.mid(2, 2) + QStringLiteral(".0001");
            c.exec(QStringLiteral("INSERT INTO CTBCONTA (C_PC, C_CO, C_CL, C_DE, C_NA, C_LA, C_CC, C_NA2, C_NA3, "
                                  "C_NA4, C_NA5, C_AL1, C_AL2, C_TIPO, C_ID_BENS, C_ID_TIPO, C_SPED_EFD, C_CPRB) "
                                  "VALUES (?, ?, ?, ?, ?, '0', '1', ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 'N')"),
                   {g.plan,
                    a.code,
                    classifier,
                    a.description,
                    a.nature,
                    a.cumulative,
                    a.operation,
                    a.pisCst,
                    a.cofinsCst,
                    sqlMoney(amountOf(a.pisRate)),
                    sqlMoney(amountOf(a.cofinsRate)),
                    a.assetKind,
                    a.creditType,
                    a.marked});
            // The month's movement: revenue credited, the rest debited, with a little of the other side.
            const Currency main = cents(100000 + random.bounded(qint64(50000000)));
            // At most 999.99, while the main side is at least 1,000.00, so the net movement falls
            // on the expected side for every account.
            const Currency other = cents(random.bounded(qint64(100000)));
            const bool revenue = a.nature == QLatin1String("2");
            testsupport::insertBalance(c,
                                       {books.company,
                                        QStringLiteral("000"),
                                        books.start.year(),
                                        a.code,
                                        {},
                                        {{month, revenue ? other : main}},
                                        {{month, revenue ? main : other}}});
            ++g.accounts;
        }
        // The invoices below draw from these same numbers, so the five-digit format must match.
        for (int m = 1; m <= o.materials; ++m)
            c.exec(QStringLiteral("INSERT INTO ESTMATER (M_CO, M_DE) VALUES (?, ?)"),
                   {QStringLiteral("MAT-%1").arg(m, 5, 10, QLatin1Char('0')),
                    QStringLiteral("MATERIAL DE REVENDA Nº %1").arg(m)});
        t.commit();
    }

    const int perTransaction = 2000;
    const int days = books.start.daysInMonth();
    const int items = std::max(1, o.movementsPerInvoice);
    for (int first = 0; first < o.invoices; first += perTransaction) {
        Transaction t(c);
        for (int i = first; i < std::min(o.invoices, first + perTransaction); ++i) {
            // Suppliers are drawn from the first 400, so the books need at least that many for the
            // codes to be found in ESTFORNE. Odd numbers are in-state, as there.
            const int s = 1 + random.bounded(400);
            const QString supplier = QStringLiteral("A-%1").arg(s, 4, 10, QLatin1Char('0'));
            const bool inState = s % 2 == 1;
            const QDate issued = books.start.addDays(random.bounded(days));
            // Goods enter up to three days after issue, so an invoice issued on the last days of
            // the month can enter in the next one.
            const QDate entered = issued.addDays(random.bounded(4));
            const QString document = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            Currency total;
            Currency discounts;
            for (int x = 0; x < items; ++x) {
                // A whole quantity from 1 to 40 with a half added in one case out of four; raw
                // 55000 is 5.5.
                const Currency quantity =
                    Currency::fromRaw((1 + random.bounded(40)) * 10000 + (random.bounded(4) == 0 ? 5000 : 0));
                // From 1.0000 to 5,000.9999, with all four decimals in use, so the products need
                // rounding.
                const Currency unit = Currency::fromRaw(10000 + random.bounded(qint64(50000000)));
                // One movement in six has a discount, between 1.00 and 50.99.
                const Currency discount = random.bounded(6) == 0 ? cents(100 + random.bounded(5000)) : Currency();
                const bool consumption = random.bounded(5) == 0;
                const QString cfop = QStringLiteral("%1%2").arg(inState ? 1 : 2).arg(consumption ? 556 : 102);
                // The fixed '001' and '0', the supplier, the document and the entry date are given
                // again to insertStockEntry below, so that the movements and their invoice agree.
                c.exec(QStringLiteral("INSERT INTO ESTMOVIM (M_EMP, M_ALM, M_DAT, M_TIP, M_FOR, M_DOC, M_MAT, M_QTD, "
                                      "M_VAL, M_DES, M_CFOP) VALUES (?, '001', ?, '0', ?, ?, ?, ?, ?, ?, ?)"),
                       {books.company,
                        sqlDate(entered),
                        supplier,
                        document,
                        QStringLiteral("MAT-%1").arg(1 + random.bounded(o.materials), 5, 10, QLatin1Char('0')),
                        sqlMoney(quantity, 4),
                        sqlMoney(unit, 4),
                        sqlMoney(discount),
                        cfop});
                // The sum keeps four decimals and is rounded to cents once, when the invoice is
                // written. Two products of 2.0048 make 4.0096, stored as 4.01; rounding each first
                // would give 4.00. Discounts are summed separately and not taken from the total.
                total += MultiplyRounded(quantity, unit);
                discounts += discount;
                ++g.movements;
            }
            const bool keyless = random.bounded(50) == 0;
            const QString sequence = document;
            // Left empty for about one invoice in fifty, which withoutKey counts. Otherwise 44
            // digits with the same issuer throughout, so the document number tells the keys apart.
            // The month in it is that of the issue, which lies within the books' month.
            const QString key = keyless ? QString()
                                        : QStringLiteral("33") + books.start.toString(QStringLiteral("yyMM")) +
                    QStringLiteral("98765432000198") + QStringLiteral("55001") + sequence + QStringLiteral("1") +
                    sequence.mid(1) + QStringLiteral("0");
            // Written after its movements because the total and the discounts are known only then.
            testsupport::insertStockEntry(c,
                                          {books.company,
                                           QStringLiteral("001"),
                                           QStringLiteral("0"),
                                           supplier,
                                           document,
                                           issued,
                                           entered,
                                           stock.at(random.bounded(int(stock.size()))),
                                           Currency::fromRaw(roundRawToDecimals(total.raw(), 2)),
                                           discounts,
                                           key});
            ++g.invoices;
            g.withoutKey += keyless ? 1 : 0;
        }
        t.commit();
    }
    return g;
}

} // namespace bench
