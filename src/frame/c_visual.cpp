#include "frame/c_visual.h"

#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/TextPrinting.h"
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int SmallestPointSize = 2;
constexpr int LargestPointSize = 24;

const QString ViewerClass = QStringLiteral("TT_Visualizar");

QPushButton* barButton(const QString& name, const QString& caption, int width, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedSize(width, 25);
    b->setAutoDefault(false);
    return b;
}

QPushButton* pageButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    QPushButton* b = barButton(name, caption, 25, parent);
    b->setToolTip(tip);
    return b;
}

} // namespace

TT_Visualizar::TT_Visualizar(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(ViewerClass);
    setWindowTitle(QStringLiteral("Visualização de Relatório"));
    setFixedSize(630, 420);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(30);
    menos = barButton(QStringLiteral("menos"), QStringLiteral("-"), 25, Panel1);
    mais = barButton(QStringLiteral("mais"), QStringLiteral("+"), 25, Panel1);
    Imprimir = barButton(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), 75, Panel1);
    Sair = barButton(QStringLiteral("Sair"), QStringLiteral("&Fechar"), 75, Panel1);

    arquivo = new QLabel(Panel1);
    arquivo->setObjectName(QStringLiteral("arquivo"));
    arquivo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setBold(true);
    arquivo->setFont(labelFont);
    QPalette labelPalette = arquivo->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    arquivo->setPalette(labelPalette);

    primeira = pageButton(QStringLiteral("primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"), Panel1);
    anterior = pageButton(QStringLiteral("anterior"), QStringLiteral("<"), QStringLiteral("Página anterior"), Panel1);
    proxima = pageButton(QStringLiteral("proxima"), QStringLiteral(">"), QStringLiteral("Próxima página"), Panel1);
    ultima = pageButton(QStringLiteral("ultima"), QStringLiteral(">|"), QStringLiteral("Última página"), Panel1);
    pagina = new QSpinBox(Panel1);
    pagina->setObjectName(QStringLiteral("pagina"));
    pagina->setFixedSize(64, 25);
    pagina->setRange(1, 1);
    // A typed number is taken when Enter is pressed or the box is left, not digit by digit.
    pagina->setKeyboardTracking(false);
    pagina->setToolTip(QStringLiteral("Página"));
    paginas = new QLabel(Panel1);
    paginas->setObjectName(QStringLiteral("paginas"));

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    bar->addWidget(menos);
    bar->addWidget(mais);
    bar->addWidget(Imprimir);
    bar->addWidget(Sair);
    bar->addWidget(primeira);
    bar->addWidget(anterior);
    bar->addWidget(pagina);
    bar->addWidget(paginas);
    bar->addWidget(proxima);
    bar->addWidget(ultima);
    bar->addWidget(arquivo, 1);

    Visual = new QPlainTextEdit(this);
    Visual->setObjectName(QStringLiteral("Visual"));
    Visual->setReadOnly(true);
    Visual->setLineWrapMode(QPlainTextEdit::NoWrap);
    Visual->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Visual->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont textFont(QStringLiteral("Courier New"), 10);
    // Where Courier New is missing, another fixed-pitch face keeps the report's columns.
    textFont.setStyleHint(QFont::TypeWriter);
    textFont.setFixedPitch(true);
    Visual->setFont(textFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Visual, 1);

    connect(menos, &QPushButton::clicked, this, [this] { menosClick(menos); });
    connect(mais, &QPushButton::clicked, this, [this] { menosClick(mais); });
    connect(Imprimir, &QPushButton::clicked, this, &TT_Visualizar::ImprimirClick);
    connect(Sair, &QPushButton::clicked, this, &TT_Visualizar::SairClick);
    connect(primeira, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(anterior, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(proxima, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(ultima, &QPushButton::clicked, this, [this] { showPage(pageCount()); });
    connect(pagina, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    showPage(1);

    placement::centreWhenShown(this);
}

void TT_Visualizar::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TT_Visualizar::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The next report opens at its first page; coming back to the window keeps the page.
    m_page = 0;
}

void TT_Visualizar::FormActivate()
{
    SpoolPages pages;
    if (!pages.open(arquivo->text(), session().PageBreakMarker))
        return;
    m_pages = std::move(pages);
    const int page = currentPage();
    m_page = -1; // read again even when it is the same page
    showPage(page);
}

void TT_Visualizar::showPage(int page)
{
    const int count = qMax(1, pageCount());
    const int index = qBound(1, page, count) - 1;
    if (index != m_page) {
        m_page = index;
        Visual->setPlainText(m_pages.text(m_page));
    }
    const QSignalBlocker blocker(pagina);
    pagina->setRange(1, count);
    pagina->setValue(m_page + 1);
    paginas->setText(QStringLiteral("de %1").arg(count));
    primeira->setEnabled(m_page > 0);
    anterior->setEnabled(m_page > 0);
    proxima->setEnabled(m_page + 1 < count);
    ultima->setEnabled(m_page + 1 < count);
}

void TT_Visualizar::menosClick(QObject* Sender)
{
    QFont font = Visual->font();
    const int size = font.pointSize();
    if (Sender == menos && size >= SmallestPointSize + 1)
        font.setPointSize(size - 1);
    else if (Sender == mais && size <= LargestPointSize - 1)
        font.setPointSize(size + 1);
    else
        return;
    Visual->setFont(font);
}

void TT_Visualizar::ImprimirClick()
{
    // A failed print leaves the viewer open under the error message.
    PrintTextFile(arquivo->text(), windowTitle());
    close();
}

void TT_Visualizar::SairClick()
{
    close();
}

TT_Visualizar* textReportViewer(const QString& path, const QString& caption)
{
    auto* viewer = frame::instanceOf<TT_Visualizar>(ViewerClass);
    if (!viewer) {
        viewer = new TT_Visualizar(MenuPrinc());
        frame::setFormInstance(ViewerClass, viewer);
    }
    viewer->arquivo->setText(path);
    viewer->setWindowTitle(caption);
    return viewer;
}

void showTextReport(const QString& path, const QString& caption)
{
    TT_Visualizar* viewer = textReportViewer(path, caption);
    placement::stackOver(viewer, placement::askingWindow());
    viewer->exec();
}
