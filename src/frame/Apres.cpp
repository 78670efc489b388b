#include "frame/Apres.h"

#include "controls/MyLabel3D.h"
#include "platform/WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kInk(40, 70, 120);

// Title, version line and logo, as the splash window and the about box show them.
void addTitleBlock(QWidget* owner, QVBoxLayout* layout)
{
    auto* title = new TMyLabel3D(owner);
    title->setObjectName(QStringLiteral("titulo"));
    title->setText(QStringLiteral("Contabilidade"));
    QFont tf(QStringLiteral("Impact"));
    tf.setPixelSize(48);
    tf.setBold(true);
    title->setFont(tf);
    // Silver on silver: the raised effect is what makes the title readable.
    title->setAStyle3D(T3DEffect::Raised3d);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    title->setPalette(pal);
    title->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(QStringLiteral("Versão 1.09.000"), owner);
    version->setObjectName(QStringLiteral("versao"));
    QFont vf(QStringLiteral("Arial"));
    vf.setPixelSize(11);
    vf.setBold(true);
    version->setFont(vf);
    version->setAlignment(Qt::AlignCenter);

    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(new ProducerLogo(owner), 0, Qt::AlignCenter);
}

} // namespace

ProducerLogo::ProducerLogo(QWidget* parent, QSize size)
    : QWidget(parent)
{
    setFixedSize(size);
}

void ProducerLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = width() / 289.0;
    p.scale(scale, height() / 130.0);
    const QRectF r = QRectF(0, 0, 289, 130).adjusted(4, 4, -4, -4);
    p.setPen(QPen(kInk, 3));
    p.setBrush(QColor(225, 232, 242));
    p.drawRoundedRect(r, 14, 14);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(r.adjusted(0, 8, 0, -40), Qt::AlignCenter, QStringLiteral("VALMORA"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(r.adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("Software"));
}

CaptionPicture::CaptionPicture(QWidget* parent, QSize size)
    : QWidget(parent)
{
    setFixedSize(size);
}

void CaptionPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(height() * 3 / 4);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Contabilidade"));
}

TApres::TApres(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) // not kept on top: start-up messages must show above it
{
    setObjectName(QStringLiteral("Apres"));
    setFixedSize(553, 356);
    setStyleSheet(QStringLiteral("background-color: silver;"));
    addTitleBlock(this, new QVBoxLayout(this));
    placement::centreOnScreen(this);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setFixedSize(555, 355);
    setStyleSheet(QStringLiteral("QDialog, QFrame#Panel1 { background-color: silver; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    outer->addWidget(panel);
    addTitleBlock(panel, new QVBoxLayout(panel));
    placement::centreWhenShown(this);
}
