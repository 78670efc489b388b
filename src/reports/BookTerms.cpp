/*
 * Composes the opening or closing term of a bound book as fixed-width text and sends it through a
 * TextReportWriter to a spool file. writeTermText sets up the layout, then passes on each line
 * that termTextLines builds, with termBookName and termDatePhrase supplying two of the phrases.
 * Nothing is kept between calls: what is printed comes from the parameters and the literals here.
 * Both kinds of term come to 40 lines, so a line added to one branch needs its match in the other.
 */
#include "reports/BookTerms.h"

#include "frame/Generic.h"

namespace reports {

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString repeated(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

} // namespace

// Both names are padded to the same width, so the text after the name starts in the same column
// for either book.
QString termBookName(TermBook book)
{
    return book == TermBook::Journal ? QStringLiteral("DIARIO  GERAL") : QStringLiteral("   RAZAO     ");
}

// The pieces are cut by position, so any other date form gives wrong parts: 05/03/2024 yields 05,
// then 03 for MonthName, then 2024.
QString termDatePhrase(const QString& city, const QString& date)
{
    return city + QStringLiteral(", ") + date.mid(0, 2) + QStringLiteral(" de ") + MonthName(date.mid(3, 2)) +
        QStringLiteral(" de ") + date.mid(6, 4);
}

QStringList termTextLines(const TermParams& p, const QString& printerCodes)
{
    const bool closing = p.kind == TermKind::Closing;
    const TermCompany& e = p.company;
    const QString margin = blanks(28);
    const QString blank = QStringLiteral(" ");
    QStringList lines;
    lines << printerCodes;
    // The opening term counts as the first sheet and the closing term as the last, whose number is
    // the sheet count.
    lines << blanks(98) + QStringLiteral("Pag: ") + (closing ? p.sheets : QStringLiteral("0001"));
    for (int i = 0; i < 10; ++i)
        lines << blank;
    if (closing) {
        // An indent of 44 before 43 characters and one of 48 before 35 have the same middle, 65.5,
        // so both titles are centred alike.
        lines << blanks(44) + QStringLiteral("T E R M O    D E    E N C E R R A M E N T O");
        lines << blanks(44) + repeated('-', 43);
    } else {
        lines << blanks(48) + QStringLiteral("T E R M O    D E    A B E R T U R A");
        lines << blanks(48) + repeated('-', 35);
    }
    lines << blank << blank;
    const int bookIndent = closing ? 55 : 57;
    lines << blanks(bookIndent) + QStringLiteral("LIVRO NUMERO ") + p.bookNumber;
    lines << blanks(bookIndent) + repeated('-', 17);
    lines << blank << blank;
    lines << margin + QStringLiteral("Contem  este  livro  ") + p.sheets +
            QStringLiteral("  folhas,  numeradas  seguidamente  do No. 0001 a ") + p.sheets;
    // "serviu" with four blanks and "servira" with three both fill ten columns, which keeps the
    // rest of the line in place.
    lines << margin +
            (closing ? QStringLiteral("e     que     serviu    de    LIVRO  ")
                     : QStringLiteral("e     que     servira   de    LIVRO  ")) +
            termBookName(p.book) + QStringLiteral("    No.   ") + p.bookNumber + QStringLiteral("    da    firma");
    lines << margin + PadRightCut(e.name, 40) + blanks(16) + QStringLiteral("estabelecida         na");
    lines << margin + PadRightCut(e.street, 40) + blanks(5) + QStringLiteral("registrada     sob     o    numero");
    lines << margin + PadRightCut(e.registration, 20) + QStringLiteral(" em  ") + e.registrationDate +
            QStringLiteral(" na  JUNTA  COMERCIAL  DO  ESTADO  DO  RIO  DE");
    lines << margin + QStringLiteral("JANEIRO, CNPJ ") + e.cnpj + QStringLiteral(".");
    lines << blank;
    lines << margin + QStringLiteral("Declaramos, sob  pena  de  responsabilidade  que  foram  escrituradas as folhas");
    lines << margin + QStringLiteral("No.  0001  a  ") + p.sheets +
            QStringLiteral("  de  acordo  com  a Portaria No. 14 de 13/12/72,baixada pelo");
    lines << margin + QStringLiteral("Diretor  Nacional  do  Registro  do  Comercio,  que   autoriza  a  escrituracao");
    lines << margin + QStringLiteral("mercantil pelo Sistema de Processamento por Computador.");
    lines << blank << blank;
    lines << blanks(54) + termDatePhrase(e.city, p.date);
    lines << blank << blank;
    // 39 underscores and 2 blanks put the right-hand signature 41 characters after the margin,
    // where the 40-wide field and single blank below also put the representative.
    lines << margin + repeated('_', 39) + blanks(2) + repeated('_', 38);
    lines << margin + PadRightCut(e.accountant, 40) + QStringLiteral(" ") + PadRightCut(e.representative, 40);
    // In the opening term the label "CRC: " is part of the 40-wide field, leaving 35 characters
    // for the number.
    if (closing)
        lines << margin + PadRightCut(e.accountantCrc, 40) + QStringLiteral(" ") + e.representativeCpf;
    else
        lines << margin + PadRightCut(QStringLiteral("CRC: ") + e.accountantCrc, 40) + QStringLiteral(" CPF: ") +
                e.representativeCpf;
    lines << blank;
    return lines;
}

QString writeTermText(const TextReportParams& report, const TermParams& params)
{
    TextReportLayout layout;
    layout.extension = params.kind == TermKind::Opening ? QStringLiteral(".020") : QStringLiteral(".021");
    // The term is one page of its own layout: no page header and no page breaks.
    layout.header = [](int) { return QStringList(); };
    layout.linesBeforeDetail = 0;
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    TextReportWriter writer(report, layout);
    writer.begin();
    for (const QString& line : termTextLines(params, report.printerCodes))
        writer.writeLine(line);
    writer.finish();
    return writer.path();
}

} // namespace reports
