#include "frame/Apres.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

ProducerLogo::ProducerLogo(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(289, 130);
}

void ProducerLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect().adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor(40, 70, 120), 3));
    p.setBrush(QColor(225, 232, 242));
    p.drawRoundedRect(r, 14, 14);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 70, 120));
    p.drawText(r.adjusted(0, 8, 0, -40), Qt::AlignCenter, QStringLiteral("VALMORA"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(r.adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("Software"));
}

TApres::TApres(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) // not kept on top: start-up messages must show above it
{
    setObjectName(QStringLiteral("Apres"));
    setFixedSize(553, 356);
    setStyleSheet(QStringLiteral("background-color: silver;"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Contabilidade"), this);
    QFont tf(QStringLiteral("Impact"));
    tf.setPixelSize(48);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Versão 1.09.000"), this);
    QFont vf(QStringLiteral("Arial"));
    vf.setPixelSize(11);
    vf.setBold(true);
    version->setFont(vf);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(new ProducerLogo(this), 0, Qt::AlignCenter);
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}
