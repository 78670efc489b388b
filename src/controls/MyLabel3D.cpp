#include "controls/MyLabel3D.h"

#include <QMouseEvent>
#include <QPainter>

std::vector<ShadePass> shadePasses(
    T3DEffect style, const QColor& shadeLeftTop, const QColor& shadeRightBottom, int hShadeOffset, int vShadeOffset)
{
    switch (style) {
    case T3DEffect::Normal3d:
        return {};
    case T3DEffect::Resit3d:
        // Light below right, shade above left: the caption looks pressed in.
        return {{QPoint(1, 1), shadeLeftTop}, {QPoint(-1, -1), shadeRightBottom}};
    case T3DEffect::Raised3d:
        return {{QPoint(1, 1), shadeRightBottom}, {QPoint(-1, -1), shadeLeftTop}};
    case T3DEffect::Shadowed3d:
        return {{QPoint(hShadeOffset, vShadeOffset), shadeRightBottom}};
    }
    return {};
}

TMyLabel3D::TMyLabel3D(QWidget* parent)
    : QLabel(parent)
{
    // Painted by paintEvent alone, which fills the background itself when the label is not transparent.
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    // Moves without a button pressed are needed to notice the pointer leaving.
    setMouseTracking(true);
}

TMyLabel3D::~TMyLabel3D() = default;

void TMyLabel3D::setAStyle3D(T3DEffect value)
{
    if (value == m_style)
        return;
    m_style = value;
    update();
}

void TMyLabel3D::setAShadeRightBottom(const QColor& value)
{
    if (value == m_shadeRightBottom)
        return;
    m_shadeRightBottom = value;
    update();
}

void TMyLabel3D::setAShadeLeftTop(const QColor& value)
{
    // The light colour is held at white while AShadeLTSet is on.
    if (m_shadeLTSet || value == m_shadeLeftTop)
        return;
    m_shadeLeftTop = value;
    update();
}

void TMyLabel3D::setAHShadeOffSet(int value)
{
    if (value == m_hShadeOffset)
        return;
    m_hShadeOffset = value;
    update();
}

void TMyLabel3D::setAVShadeOffSet(int value)
{
    if (value == m_vShadeOffset)
        return;
    m_vShadeOffset = value;
    update();
}

void TMyLabel3D::setAShadeLTSet(bool value)
{
    if (value != m_shadeLTSet) {
        m_shadeLTSet = value;
        if (value) {
            m_savedShadeLeftTop = m_shadeLeftTop;
            m_shadeLeftTop = Qt::white;
        } else {
            m_shadeLeftTop = m_savedShadeLeftTop;
        }
    }
    update();
}

void TMyLabel3D::setTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    update();
}

void TMyLabel3D::setShowAccelChar(bool value)
{
    if (value == m_showAccelChar)
        return;
    m_showAccelChar = value;
    update();
}

std::vector<ShadePass> TMyLabel3D::shadePasses() const
{
    return ::shadePasses(m_style, m_shadeLeftTop, m_shadeRightBottom, m_hShadeOffset, m_vShadeOffset);
}

void TMyLabel3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().color(backgroundRole()));
    drawFrame(&painter);

    const QRect area = contentsRect();
    int flags =
        int(alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    painter.setFont(font());

    for (const ShadePass& pass : shadePasses()) {
        painter.setPen(pass.color);
        painter.drawText(area.translated(pass.offset), flags, text());
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, flags, text());
}

void TMyLabel3D::enterEvent(QEnterEvent* event)
{
    m_outReported = false;
    QLabel::enterEvent(event);
}

void TMyLabel3D::leaveEvent(QEvent* event)
{
    reportMouseOut();
    QLabel::leaveEvent(event);
}

void TMyLabel3D::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the label keeps getting moves outside it and Qt delays Leave until the release;
    // report the exit as soon as the pointer crosses the edge. The edges themselves still count as inside.
    const QPoint p = event->position().toPoint();
    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height())
        reportMouseOut();
    else
        m_outReported = false;
    // Moves are not passed on.
    event->accept();
}

void TMyLabel3D::reportMouseOut()
{
    if (m_outReported)
        return;
    m_outReported = true;
    emit OnMouseOut();
}
