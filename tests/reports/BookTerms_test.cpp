/*
 * Checks the opening and closing terms of account books in both their forms. The text form is
 * tested through its lines and through the file it is written to, which must match a golden file
 * byte for byte. The graphic form is laid out into a page model whose elements are read by name.
 * Two parameter sets, a journal's closing and a ledger's opening with long names, feed both forms,
 * but the graphic test hands each set to the form of the opposite kind.
 */
#include "reports/BookTerms.h"
#include "reports/uqr_abertura.h"
#include "reports/uqr_encerra.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;

namespace {

const QString NormalCodes = QStringLiteral("\x1bP");
const QString CondensedCodes = QStringLiteral("\x0f");

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so a caller must
// check for emptiness before it compares two results.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray golden(const char* name)
{
    // REPORTS_GOLDEN_DIR must be defined by the build as a string literal, since it is joined to
    // the slash at compile time.
    return readFile(QStringLiteral(REPORTS_GOLDEN_DIR "/") + QString::fromLatin1(name));
}

TermCompany company()
{
    TermCompany e;
    e.name = QStringLiteral("EMPRESA TESTE LTDA");
    // Differs from name so that a test can tell which of the two is printed: element a6 of the
    // closing form must show this one.
    e.name2 = QStringLiteral("EMPRESA TESTE LIMITADA");
    e.street = QStringLiteral("RUA DAS FLORES, 100");
    e.registration = QStringLiteral("33201234567");
    e.registrationDate = QStringLiteral("10/02/2001");
    e.cnpj = QStringLiteral("12.345.678/0001-95");
    e.city = QStringLiteral("RIO DE JANEIRO");
    e.accountant = QStringLiteral("JOAO DA SILVA");
    e.accountantCrc = QStringLiteral("RJ-012345/O-6");
    e.representative = QStringLiteral("MARIA SOUZA");
    e.representativeCpf = QStringLiteral("123.456.789-09");
    return e;
}

// The closing term of a journal of 150 sheets.
TermParams closingJournal()
{
    TermParams p;
    p.kind = TermKind::Closing;
    p.book = TermBook::Journal;
    p.date = QStringLiteral("15/06/2024");
    p.sheets = QStringLiteral("0150");
    p.bookNumber = QStringLiteral("0002");
    p.company = company();
    return p;
}

// The opening term of a ledger whose names are longer than the text term's 40 characters.
TermParams openingLedgerWithLongNames()
{
    TermParams p;
    p.kind = TermKind::Opening;
    p.book = TermBook::Ledger;
    p.date = QStringLiteral("03/01/2025");
    p.sheets = QStringLiteral("0150");
    p.bookNumber = QStringLiteral("0003");
    p.company = company();
    p.company.name = QStringLiteral("COMPANHIA DE TRANSPORTES RODOVIARIOS DO LESTE");
    // 44 characters, of which the text term keeps 40. The cut falls just after a blank, so the
    // last word disappears whole.
    p.company.accountant = QStringLiteral("ANTONIO CARLOS DE ALBUQUERQUE MAGALHAES NETO");
    p.company.representative = QStringLiteral("BEATRIZ HELENA DE VASCONCELOS CAVALCANTI LIMA");
    p.company.city = QStringLiteral("NITEROI");
    return p;
}

class BookTermsTest : public ::testing::Test
{
protected:
    TextReportParams report(const QString& codes, const QString& mode) const
    {
        TextReportParams r;
        r.exeDir = dir.path();
        r.currentUser = QStringLiteral("TESTE");
        r.companyName = QStringLiteral("EMPRESA TESTE");
        r.printerCodes = codes;
        r.pageLength = 56;
        r.pageBreakMarker = QStringLiteral("\f");
        r.printerMode = mode;
        r.today = QDate(2024, 6, 15);
        return r;
    }

    QTemporaryDir dir;
};

// Every element of the term's one band by name, on the page model.
QHash<QString, report::PlacedElement> termLabels(TermReport& form)
{
    // Anything but a single page gives an empty hash, which the tests take as a failure before
    // they look up names. If two elements shared a name, the later would replace the earlier.
    const report::PageModel model = form.report().layout();
    QHash<QString, report::PlacedElement> out;
    if (model.pages.size() != 1)
        return out;
    for (const report::PlacedBand& b : model.pages.first().bandsNamed(QStringLiteral("QRBand1")))
        for (const report::PlacedElement& e : b.elements)
            out.insert(e.name, e);
    return out;
}

} // namespace

TEST_F(BookTermsTest, TextTermsMatchTheirLineTables)
{
    const struct
    {
        TermParams params;
        const char* mode;
        const char* file;
        const char* golden;
    } cases[] = {
        {closingJournal(), "1", "CTB_TESTE.021", "closing_diario_150.021"},
        {openingLedgerWithLongNames(), "0", "CTB_TESTE.020", "opening_razao_long_names.020"},
    };
    for (const auto& c : cases) {
        const QString path = writeTermText(report(NormalCodes, QString::fromLatin1(c.mode)), c.params);
        EXPECT_EQ(path, dir.filePath(QString::fromLatin1(c.file)));
        const QByteArray expected = golden(c.golden);
        // Without this check a golden file that cannot be read would equal an output that cannot
        // be read, both being empty.
        ASSERT_FALSE(expected.isEmpty()) << c.golden;
        EXPECT_EQ(readFile(path), expected) << c.golden;
    }
}

TEST_F(BookTermsTest, TextTermLinesOfTheEdgeCases)
{
    const QStringList closing = termTextLines(closingJournal(), NormalCodes);
    ASSERT_EQ(closing.size(), 40);
    // The closing term takes the number of sheets as its page number; the opening one below takes
    // 0001.
    EXPECT_TRUE(closing[1].endsWith(QStringLiteral("Pag: 0150")));
    EXPECT_TRUE(closing[20].endsWith(QStringLiteral("do No. 0001 a 0150")));
    EXPECT_TRUE(closing[21].contains(QStringLiteral("LIVRO  DIARIO  GERAL    No.   0002")));
    // The closing term prints the registrations bare.
    EXPECT_EQ(closing[38],
              QString(28, QLatin1Char(' ')) + QStringLiteral("RJ-012345/O-6") + QString(27, QLatin1Char(' ')) +
                  QStringLiteral(" 123.456.789-09"));

    const QStringList opening = termTextLines(openingLedgerWithLongNames(), NormalCodes);
    ASSERT_EQ(opening.size(), 40);
    EXPECT_EQ(opening[1], QString(98, QLatin1Char(' ')) + QStringLiteral("Pag: 0001"));
    EXPECT_TRUE(opening[21].contains(QStringLiteral("LIVRO     RAZAO         No.")));
    EXPECT_TRUE(opening[37].startsWith(QString(28, QLatin1Char(' ')) +
                                       QStringLiteral("ANTONIO CARLOS DE ALBUQUERQUE MAGALHAES ")));
    EXPECT_FALSE(opening[37].contains(QStringLiteral("NETO")));
    EXPECT_TRUE(opening[38].contains(QStringLiteral("CRC: RJ-012345/O-6")));
    EXPECT_TRUE(opening[38].endsWith(QStringLiteral(" CPF: 123.456.789-09")));
    // Padded to 13 characters, the width of "DIARIO  GERAL", which keeps "No." in the same column
    // for both books.
    EXPECT_EQ(termBookName(TermBook::Ledger), QStringLiteral("   RAZAO     "));
}

TEST_F(BookTermsTest, CondensedPrintChangesOnlyTheFirstLine)
{
    for (const TermParams& p : {closingJournal(), openingLedgerWithLongNames()}) {
        const QStringList normal = termTextLines(p, NormalCodes);
        const QStringList condensed = termTextLines(p, CondensedCodes);
        ASSERT_EQ(normal.size(), condensed.size());
        EXPECT_EQ(normal.first(), NormalCodes);
        EXPECT_EQ(condensed.first(), CondensedCodes);
        EXPECT_EQ(normal.mid(1), condensed.mid(1));
    }
}

TEST_F(BookTermsTest, GraphicTermsShowTheirLabels)
{
    // The parameters say Opening, yet the closing form prints its own title and wording: the class
    // decides these, not the kind.
    Tqr_encerra closing(openingLedgerWithLongNames());
    const QHash<QString, report::PlacedElement> c = termLabels(closing);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(closing.report().title, QStringLiteral("Termo de Encerramento"));
    EXPECT_EQ(c.value(QStringLiteral("titulo")).text, QStringLiteral("TERMO  DE  ENCERRAMENTO"));
    EXPECT_EQ(c.value(QStringLiteral("a1")).text, QStringLiteral("LIVRO NÚMERO 0003"));
    EXPECT_EQ(c.value(QStringLiteral("t4")).text, QStringLiteral("e que serviu de"));
    EXPECT_EQ(c.value(QStringLiteral("livros")).text, QStringLiteral("de  LIVRO  RAZÃO  Nº"));
    // Names print whole, and both registrations with their prefixes.
    EXPECT_EQ(c.value(QStringLiteral("a14")).text, QStringLiteral("ANTONIO CARLOS DE ALBUQUERQUE MAGALHAES NETO"));
    EXPECT_EQ(c.value(QStringLiteral("a16")).text, QStringLiteral("BEATRIZ HELENA DE VASCONCELOS CAVALCANTI LIMA"));
    EXPECT_EQ(c.value(QStringLiteral("a15")).text, QStringLiteral("CRC: RJ-012345/O-6"));
    EXPECT_EQ(c.value(QStringLiteral("a17")).text, QStringLiteral("CPF: 123.456.789-09"));
    // The month name is padded to nine positions before the blank that follows it: "Janeiro" gets
    // two more, "Junho" in the opening form four.
    EXPECT_EQ(c.value(QStringLiteral("a13")).text, QStringLiteral("NITEROI, 03 de Janeiro   de 2025"));
    EXPECT_TRUE(c.value(QStringLiteral("a14")).bold);
    EXPECT_EQ(c.value(QStringLiteral("a6")).text, QStringLiteral("EMPRESA TESTE LIMITADA"));
    // The alignment is a set of flags, so the one in question is tested with a mask instead of
    // comparing the whole value.
    EXPECT_TRUE(c.value(QStringLiteral("a6")).alignment & Qt::AlignRight);
    EXPECT_EQ(c.value(QStringLiteral("moldura")).kind, report::ElementKind::Frame);

    Tqr_abertura opening(closingJournal());
    const QHash<QString, report::PlacedElement> o = termLabels(opening);
    ASSERT_FALSE(o.isEmpty());
    EXPECT_EQ(o.value(QStringLiteral("titulo")).text, QStringLiteral("TERMO  DE  ABERTURA"));
    EXPECT_EQ(o.value(QStringLiteral("t4")).text, QStringLiteral("e que servirá de"));
    // Single blanks here, double ones in the closing form: the spacing belongs to each form's
    // wording.
    EXPECT_EQ(o.value(QStringLiteral("livros")).text, QStringLiteral("de LIVRO DIÁRIO GERAL Nº"));
    for (const char* sheets : {"a2", "a4", "a12"})
        EXPECT_EQ(o.value(QString::fromLatin1(sheets)).text, QStringLiteral("0150")) << sheets;
    EXPECT_EQ(o.value(QStringLiteral("a13")).text, QStringLiteral("RIO DE JANEIRO, 15 de Junho     de 2024"));
    EXPECT_EQ(o.value(QStringLiteral("a15")).text, QStringLiteral("CRC: RJ-012345/O-6"));
}
