#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>

#include <vector>

enum class T3DEffect { Normal3d, Resit3d, Raised3d, Shadowed3d };

// One copy of the caption drawn before the caption itself: shifted by `offset`, in `color`.
struct ShadePass
{
    QPoint offset;
    QColor color;

    bool operator==(const ShadePass&) const = default;
};

// The copies of the caption that make the effect, in painting order. The caption itself is drawn after them.
std::vector<ShadePass> shadePasses(
    T3DEffect style, const QColor& shadeLeftTop, const QColor& shadeRightBottom, int hShadeOffset, int vShadeOffset);

// A label whose caption is drawn sunken, raised or with a drop shadow, and which reports the pointer leaving it.
class TMyLabel3D : public QLabel
{
    Q_OBJECT

public:
    explicit TMyLabel3D(QWidget* parent = nullptr);
    ~TMyLabel3D() override;

    T3DEffect AStyle3D() const { return m_style; }
    void setAStyle3D(T3DEffect value);

    QColor AShadeRightBottom() const { return m_shadeRightBottom; }
    void setAShadeRightBottom(const QColor& value);

    QColor AShadeLeftTop() const { return m_shadeLeftTop; }
    void setAShadeLeftTop(const QColor& value);

    int AHShadeOffSet() const { return m_hShadeOffset; }
    void setAHShadeOffSet(int value);

    int AVShadeOffSet() const { return m_vShadeOffset; }
    void setAVShadeOffSet(int value);

    bool AShadeLTSet() const { return m_shadeLTSet; }
    void setAShadeLTSet(bool value);

    // When off the background is filled with the label's own colour before painting.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value);

    // When on, '&' marks an accelerator character ("&&" shows one '&'); when off '&' is shown as itself.
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool value);

    // The effect as the label would paint it now.
    std::vector<ShadePass> shadePasses() const;

signals:
    void OnMouseOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void reportMouseOut();

    T3DEffect m_style = T3DEffect::Normal3d;
    QColor m_shadeRightBottom {0x80, 0x80, 0x80};
    QColor m_shadeLeftTop {Qt::white};
    QColor m_savedShadeLeftTop {Qt::white};
    int m_hShadeOffset = 5;
    int m_vShadeOffset = -5;
    bool m_shadeLTSet = false;
    bool m_transparent = true;
    bool m_showAccelChar = true;
    // Set once OnMouseOut has fired, so that a move outside and the following Leave report one exit.
    bool m_outReported = false;
};
