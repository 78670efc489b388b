#include "frame/c_visual.h"

#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/TextPrinting.h"
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QFile>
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

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    bar->addWidget(menos);
    bar->addWidget(mais);
    bar->addWidget(Imprimir);
    bar->addWidget(Sair);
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

    placement::centreWhenShown(this);
}

void TT_Visualizar::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TT_Visualizar::FormActivate()
{
    QFile file(arquivo->text());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    Visual->setPlainText(splitSpoolLines(decodeSpoolText(bytes)).join(QLatin1Char('\n')));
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
