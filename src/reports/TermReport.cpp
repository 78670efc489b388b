/*
 * Lays out the term of opening or closing as a single framed title band, placed completely while
 * the constructor runs. Under the heading and the book number comes the running text, set line by
 * line from label and value pieces, where the measured width of one piece decides where the next
 * begins. The date phrase and two signature columns close the page at fixed heights. The kind
 * changes the title, the heading, one phrase and the spacing of one line; the rest comes from the
 * parameters.
 */
#include "reports/TermReport.h"

#include "reports/ReportStyles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double Width = 700;
constexpr double Left = 20;
// Text stays 20 units clear of the frame on both sides, which leaves 680 - 20 = 660 for a line.
constexpr double Right = Width - 20;
constexpr double Line = 18;
constexpr double TermPoints = 9;
constexpr double Gap = 4; // between two pieces of a line

// The width of a text in report units (1/96 inch), measured as a 96-dpi device sets it.
double textWidth(const QString& text, const TextStyle& style)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre times 0.0254 is 96 dpi. Without this device the widths would follow
        // the screen's resolution, and the pieces would shift from one machine to another.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    // Family, size and weight must be those the piece is drawn with: a bold value measured as
    // regular would get too little room.
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return QFontMetricsF(font, &device).horizontalAdvance(text);
}

} // namespace

TermReport::TermReport(TermParams params)
    : m_params(std::move(params))
{
    // The member is read from here on, because the argument was already moved from in the
    // initialiser list.
    const bool closing = m_params.kind == TermKind::Closing;
    const TermCompany& e = m_params.company;
    Report& r = m_report;
    r.title = closing ? QStringLiteral("Termo de Encerramento") : QStringLiteral("Termo de Abertura");
    r.page = {Orientation::Portrait, QMarginsF(12, 15, 12, 15)};

    // The band is as high as the frame; the lowest text starts at 598 and ends at 616, inside the
    // 650.
    Band& b = r.addBand(BandKind::Title, QStringLiteral("QRBand1"), 650);
    b.addFrame(QStringLiteral("moldura"), QRectF(0, 0, Width, 650));
    b.addText(QStringLiteral("titulo"),
              QRectF(Left, 40, Right - Left, 24),
              closing ? QStringLiteral("TERMO  DE  ENCERRAMENTO") : QStringLiteral("TERMO  DE  ABERTURA"),
              styled(true, Qt::AlignHCenter, 16));
    b.addText(QStringLiteral("a1"),
              QRectF(Left, 90, Right - Left, Line),
              QStringLiteral("LIVRO NÚMERO ") + m_params.bookNumber,
              styled(true, Qt::AlignHCenter, 12));

    // The text runs as labels and values across its lines, as the printed form has it: each piece
    // follows the one before it, a right-aligned value takes what is left up to the right edge.
    struct Piece
    {
        const char* name;
        QString text;
        bool bold = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // From x = 20, a left-aligned piece measured at 100 takes 104 with the gap, so the next begins
    // at 124; a right-aligned one there is given 680 - 124 = 556. It leaves x at the right edge,
    // so it has to be the last of its line.
    const auto row = [&b](double y, std::initializer_list<Piece> pieces) {
        double x = Left;
        for (const Piece& p : pieces) {
            const TextStyle style = styled(p.bold, p.alignment, TermPoints);
            const double width = p.alignment & Qt::AlignRight ? Right - x : textWidth(p.text, style) + Gap;
            b.addText(QString::fromLatin1(p.name), QRectF(x, y, width, Line), p.text, style);
            x += width;
        }
    };
    // Nine lines follow, 36 units apart, from 150 down to 438. The last ends at 456, clear of the
    // date at 480; another line would run into it.
    double y = 150;
    row(y,
        {{"t1", QStringLiteral("Contem este livro")},
         {"a2", m_params.sheets, true},
         {"t2", QStringLiteral("folhas, numeradas seguidamente do Nº")},
         {"a3", QStringLiteral("1"), true},
         {"t3", QStringLiteral("a")},
         {"a4", m_params.sheets, true},
         {"t4", closing ? QStringLiteral("e que serviu de") : QStringLiteral("e que servirá de")}});
    y += 2 * Line;
    row(y,
        {{"livros",
          m_params.book == TermBook::Journal ? QStringLiteral("de LIVRO DIÁRIO GERAL Nº")
                                             : QStringLiteral("de  LIVRO  RAZÃO  Nº")},
         {"a5", m_params.bookNumber, true},
         {"t5", QStringLiteral("da empresa")},
         {"a6", e.name2, true, Qt::AlignRight}});
    y += 2 * Line;
    row(y, {{"t6", QStringLiteral("estabelecida na ")}, {"a7", e.street, true, Qt::AlignRight}});
    y += 2 * Line;
    row(y,
        {{"t7", QStringLiteral("registrada sob o Nº")},
         {"a8", e.registration, true},
         {"t8", QStringLiteral("em")},
         {"a9", e.registrationDate, true},
         {"t9", QStringLiteral("na JUNTA COMERCIAL DO")}});
    y += 2 * Line;
    row(y, {{"t10", QStringLiteral("ESTADO DO RIO DE JANEIRO,  CNPJ:")}, {"a10", e.cnpj, true}});
    y += 2 * Line;
    row(y, {{"t11", QStringLiteral("Declaramos, sob pena de responsabilidade que foram escrituradas as")}});
    y += 2 * Line;
    row(y,
        {{"t12", QStringLiteral("folhas Nº")},
         {"a11", QStringLiteral("1"), true},
         {"t13", QStringLiteral("a")},
         {"a12", m_params.sheets, true},
         {"t14", QStringLiteral("de acordo com a Portaria Nº 14 de 13/12/1972, baixada pelo Diretor")}});
    y += 2 * Line;
    // The runs of blanks stretch this one piece across the line. Each kind has its own spacing, so
    // a change of wording has to be made in both texts.
    row(y,
        {{"t15",
          closing
              ? QStringLiteral("Nacional   do   Registro   do   Comércio,      que    autoriza    a   escrituração   "
                               "mercantil   pelo  Sistema     de")
              : QStringLiteral("Nacional   do   Registro   do   Comércio,    que   autoriza   a   escrituração   "
                               "mercantil   pelo   Sistema    de")}});
    y += 2 * Line;
    row(y, {{"t16", QStringLiteral("Processamento por Computador.")}});

    b.addText(QStringLiteral("a13"),
              QRectF(Left, 480, Right - Left, Line),
              termDatePhrase(e.city, m_params.date),
              styled(false, Qt::AlignHCenter, TermPoints));

    // Two signature columns of 330 units, from 20 to 350 and from 350 to 680, each with its rule,
    // name and number centred one below the other.
    const double half = (Right - Left) / 2;
    const QString rule(37, QLatin1Char('_'));
    b.addText(QStringLiteral("r1"), QRectF(Left, 560, half, Line), rule, styled(false, Qt::AlignHCenter, TermPoints));
    b.addText(
        QStringLiteral("r2"), QRectF(Left + half, 560, half, Line), rule, styled(false, Qt::AlignHCenter, TermPoints));
    b.addText(
        QStringLiteral("a14"), QRectF(Left, 580, half, Line), e.accountant, styled(true, Qt::AlignHCenter, TermPoints));
    // The label stands even when the number is empty, and so does the one for the CPF.
    b.addText(QStringLiteral("a15"),
              QRectF(Left, 598, half, Line),
              QStringLiteral("CRC: ") + e.accountantCrc,
              styled(true, Qt::AlignHCenter, TermPoints));
    b.addText(QStringLiteral("a16"),
              QRectF(Left + half, 580, half, Line),
              e.representative,
              styled(true, Qt::AlignHCenter, TermPoints));
    b.addText(QStringLiteral("a17"),
              QRectF(Left + half, 598, half, Line),
              QStringLiteral("CPF: ") + e.representativeCpf,
              styled(true, Qt::AlignHCenter, TermPoints));
}

// Works on its own copy, so the caller's parameters keep their kind. As an expression it also fits
// an initialiser list, where the kind must be settled before the TermReport constructor reads it.
TermParams withKind(TermParams params, TermKind kind)
{
    params.kind = kind;
    return params;
}

} // namespace reports
