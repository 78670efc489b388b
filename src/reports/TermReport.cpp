#include "reports/TermReport.h"

#include "reports/ReportStyles.h"

#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double Width = 680;
constexpr double Left = 30;
constexpr double Right = Width - 30;
constexpr double Line = 18;
constexpr double TermPoints = 10;

} // namespace

TermReport::TermReport(TermParams params)
    : m_params(std::move(params))
{
    const bool closing = m_params.kind == TermKind::Closing;
    const TermCompany& e = m_params.company;
    Report& r = m_report;
    r.title = closing ? QStringLiteral("Termo de Encerramento") : QStringLiteral("Termo de Abertura");
    r.page = {Orientation::Portrait, QMarginsF(15, 15, 15, 15)};

    Band& b = r.addBand(BandKind::Title, QStringLiteral("QRBand1"), 620);
    b.addFrame(QStringLiteral("moldura"), QRectF(0, 0, Width, 620));
    b.addText(QStringLiteral("titulo"),
              QRectF(Left, 40, Right - Left, 24),
              closing ? QStringLiteral("TERMO  DE  ENCERRAMENTO") : QStringLiteral("TERMO  DE  ABERTURA"),
              styled(true, Qt::AlignHCenter, 16));
    b.addText(QStringLiteral("a1"),
              QRectF(Left, 90, Right - Left, Line),
              QStringLiteral("LIVRO NÚMERO ") + m_params.bookNumber,
              styled(true, Qt::AlignHCenter, 12));

    // The text runs as labels and values across its lines, as the printed form has it.
    struct Piece
    {
        const char* name;
        double x;
        double width;
        QString text;
        bool bold;
        Qt::Alignment alignment;
    };
    const auto row = [&b](double y, std::initializer_list<Piece> pieces) {
        for (const Piece& p : pieces)
            b.addText(QString::fromLatin1(p.name),
                      QRectF(p.x, y, p.width, Line),
                      p.text,
                      styled(p.bold, p.alignment, TermPoints));
    };
    const Qt::Alignment left = Qt::AlignLeft;
    double y = 150;
    row(y,
        {{"t1", Left, 110, QStringLiteral("Contem este livro"), false, left},
         {"a2", Left + 110, 40, m_params.sheets, true, left},
         {"t2", Left + 150, 230, QStringLiteral("folhas, numeradas seguidamente do Nº"), false, left},
         {"a3", Left + 380, 20, QStringLiteral("1"), true, left},
         {"t3", Left + 400, 14, QStringLiteral("a"), false, left},
         {"a4", Left + 414, 40, m_params.sheets, true, left},
         {"t4",
          Left + 456,
          Right - Left - 456,
          closing ? QStringLiteral("e que serviu de") : QStringLiteral("e que servirá de"),
          false,
          left}});
    y += 2 * Line;
    row(y,
        {{"livros",
          Left,
          160,
          m_params.book == TermBook::Journal ? QStringLiteral("de LIVRO DIÁRIO GERAL Nº")
                                             : QStringLiteral("de  LIVRO  RAZÃO  Nº"),
          false,
          left},
         {"a5", Left + 160, 40, m_params.bookNumber, true, left},
         {"t5", Left + 200, 70, QStringLiteral("da empresa"), false, left},
         {"a6", Left + 270, Right - Left - 270, e.name2, true, Qt::AlignRight}});
    y += 2 * Line;
    row(y,
        {{"t6", Left, 100, QStringLiteral("estabelecida na "), false, left},
         {"a7", Left + 100, Right - Left - 100, e.street, true, Qt::AlignRight}});
    y += 2 * Line;
    row(y,
        {{"t7", Left, 120, QStringLiteral("registrada sob o Nº"), false, left},
         {"a8", Left + 120, 140, e.registration, true, left},
         {"t8", Left + 260, 24, QStringLiteral("em"), false, left},
         {"a9", Left + 284, 90, e.registrationDate, true, left},
         {"t9", Left + 374, Right - Left - 374, QStringLiteral("na JUNTA COMERCIAL DO"), false, left}});
    y += 2 * Line;
    row(y,
        {{"t10", Left, 230, QStringLiteral("ESTADO DO RIO DE JANEIRO,  CNPJ:"), false, left},
         {"a10", Left + 230, 160, e.cnpj, true, left}});
    y += 2 * Line;
    row(y,
        {{"t11",
          Left,
          Right - Left,
          QStringLiteral("Declaramos, sob pena de responsabilidade que foram escrituradas as"),
          false,
          left}});
    y += 2 * Line;
    row(y,
        {{"t12", Left, 64, QStringLiteral("folhas Nº"), false, left},
         {"a11", Left + 64, 20, QStringLiteral("1"), true, left},
         {"t13", Left + 84, 14, QStringLiteral("a"), false, left},
         {"a12", Left + 98, 40, m_params.sheets, true, left},
         {"t14",
          Left + 140,
          Right - Left - 140,
          QStringLiteral("de acordo com a Portaria Nº 14 de 13/12/1972, baixada pelo Diretor"),
          false,
          left}});
    y += 2 * Line;
    row(y,
        {{"t15",
          Left,
          Right - Left,
          closing
              ? QStringLiteral("Nacional   do   Registro   do   Comércio,      que    autoriza    a   escrituração   "
                               "mercantil   pelo  Sistema     de")
              : QStringLiteral("Nacional   do   Registro   do   Comércio,    que   autoriza   a   escrituração   "
                               "mercantil   pelo   Sistema    de"),
          false,
          left}});
    y += 2 * Line;
    row(y, {{"t16", Left, Right - Left, QStringLiteral("Processamento por Computador."), false, left}});

    b.addText(QStringLiteral("a13"),
              QRectF(Left, 440, Right - Left, Line),
              termDatePhrase(e.city, m_params.date),
              styled(false, Qt::AlignHCenter, TermPoints));

    const double half = (Right - Left) / 2;
    const QString rule(37, QLatin1Char('_'));
    b.addText(QStringLiteral("r1"), QRectF(Left, 520, half, Line), rule, styled(false, Qt::AlignHCenter, TermPoints));
    b.addText(
        QStringLiteral("r2"), QRectF(Left + half, 520, half, Line), rule, styled(false, Qt::AlignHCenter, TermPoints));
    b.addText(
        QStringLiteral("a14"), QRectF(Left, 540, half, Line), e.accountant, styled(true, Qt::AlignHCenter, TermPoints));
    b.addText(QStringLiteral("a15"),
              QRectF(Left, 558, half, Line),
              QStringLiteral("CRC: ") + e.accountantCrc,
              styled(true, Qt::AlignHCenter, TermPoints));
    b.addText(QStringLiteral("a16"),
              QRectF(Left + half, 540, half, Line),
              e.representative,
              styled(true, Qt::AlignHCenter, TermPoints));
    b.addText(QStringLiteral("a17"),
              QRectF(Left + half, 558, half, Line),
              QStringLiteral("CPF: ") + e.representativeCpf,
              styled(true, Qt::AlignHCenter, TermPoints));
}

TermParams withKind(TermParams params, TermKind kind)
{
    params.kind = kind;
    return params;
}

} // namespace reports
