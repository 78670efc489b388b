/*
 * Checks a 3D-effect label from its shade rule down to its painted pixels. The tests first fix the
 * defaults, then the list of shade passes each style yields, and how a held light colour masks the
 * configured one. Later tests feed the label synthetic events or an event filter to see when it
 * repaints and when it signals that the mouse has left. The last one renders into an image and
 * measures where the shadow lands. Each table-driven case builds its own label, so no state
 * carries over between cases.
 */
#include "controls/MyLabel3D.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// GoogleTest finds this printer by argument-dependent lookup on ShadePass, so it has to stay
// outside the unnamed namespace below; otherwise a failed comparison would not use it. A pass
// prints as, for example, (1,1 #1020f0); alpha is not shown.
void PrintTo(const ShadePass& pass, std::ostream* os)
{
    *os << "(" << pass.offset.x() << "," << pass.offset.y() << " " << pass.color.name().toStdString() << ")";
}

namespace {

// Light, shade and white all differ, so a wrong colour in a pass cannot be mistaken for the
// expected one.
const QColor kLight(0x10, 0x20, 0xF0);
const QColor kShade(0xF0, 0x10, 0x20);
const QColor kWhite(Qt::white);

// Remembers whether the watched widget was painted.
class PaintWatcher : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // Returning false lets the event go on to the label, so watching does not suppress the
        // painting being watched.
        return false;
    }
};

void sendEnter(QWidget* w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers synchronously, so the event can live on the stack and the label need not
    // be visible.
    QCoreApplication::sendEvent(w, &enter);
}

void sendLeave(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}

void sendMove(QWidget* w, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

} // namespace

TEST(MyLabel3D, ConstructionDefaults)
{
    // Other tests lean on these values: the "same ..." repaint cases set them again, and the
    // painted shadow is expected at 5 and -5.
    TMyLabel3D label;
    EXPECT_EQ(label.AStyle3D(), T3DEffect::Normal3d);
    EXPECT_EQ(label.AShadeRightBottom(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(label.AShadeLeftTop(), kWhite);
    EXPECT_EQ(label.AHShadeOffSet(), 5);
    EXPECT_EQ(label.AVShadeOffSet(), -5);
    EXPECT_FALSE(label.AShadeLTSet());
    EXPECT_TRUE(label.transparent());
}

TEST(MyLabel3D, ShadeRuleByStyleAndLightHold)
{
    struct Case
    {
        T3DEffect style;
        bool ltSet;
        std::vector<ShadePass> expected;
    };
    // Vectors compare in order, so the sequence of passes is part of the rule. Resit3d puts light
    // at (1,1) and shade at (-1,-1); Raised3d swaps the colours. The hold turns only the light
    // pass white, so Shadowed3d, which has a single shade pass at the configured offsets (7,-3),
    // is the same with and without it.
    const Case cases[] = {
        {T3DEffect::Normal3d, false, {}},
        {T3DEffect::Normal3d, true, {}},
        {T3DEffect::Resit3d, false, {{QPoint(1, 1), kLight}, {QPoint(-1, -1), kShade}}},
        {T3DEffect::Resit3d, true, {{QPoint(1, 1), kWhite}, {QPoint(-1, -1), kShade}}},
        {T3DEffect::Raised3d, false, {{QPoint(1, 1), kShade}, {QPoint(-1, -1), kLight}}},
        {T3DEffect::Raised3d, true, {{QPoint(1, 1), kShade}, {QPoint(-1, -1), kWhite}}},
        {T3DEffect::Shadowed3d, false, {{QPoint(7, -3), kShade}}},
        {T3DEffect::Shadowed3d, true, {{QPoint(7, -3), kShade}}},
    };
    for (const Case& c : cases) {
        TMyLabel3D label;
        label.setAShadeLeftTop(kLight);
        label.setAShadeRightBottom(kShade);
        label.setAHShadeOffSet(7);
        label.setAVShadeOffSet(-3);
        label.setAShadeLTSet(c.ltSet);
        label.setAStyle3D(c.style);
        EXPECT_EQ(label.shadePasses(), c.expected) << "style " << int(c.style) << " ltSet " << c.ltSet;
        // The free function takes no hold flag: the getter already returns white during a hold, so
        // passing its result gives the same passes.
        EXPECT_EQ(shadePasses(c.style, label.AShadeLeftTop(), kShade, 7, -3), c.expected);
    }
}

TEST(MyLabel3D, LightHoldIgnoresNewLightAndGivesBackTheSavedOne)
{
    TMyLabel3D label;
    label.setAShadeLeftTop(kLight);
    label.setAShadeLTSet(true);
    EXPECT_EQ(label.AShadeLeftTop(), kWhite);
    // A light set during the hold is dropped, not kept for later: releasing the hold brings back
    // kLight, not green.
    label.setAShadeLeftTop(QColor(Qt::green));
    EXPECT_EQ(label.AShadeLeftTop(), kWhite);
    label.setAShadeLTSet(false);
    EXPECT_EQ(label.AShadeLeftTop(), kLight);
    label.setAShadeLeftTop(QColor(Qt::green));
    EXPECT_EQ(label.AShadeLeftTop(), QColor(Qt::green));
}

TEST(MyLabel3D, PropertyChangeRepaintsAndKeepsCaption)
{
    struct Case
    {
        const char* name;
        std::function<void(TMyLabel3D&)> change;
        bool repaints;
    };
    // Each case starts from the defaults, so setting a default again must not repaint. The light
    // hold is the exception: setting it to false when it is already false still repaints.
    const Case cases[] = {
        {"style", [](TMyLabel3D& l) { l.setAStyle3D(T3DEffect::Raised3d); }, true},
        {"same style", [](TMyLabel3D& l) { l.setAStyle3D(T3DEffect::Normal3d); }, false},
        {"shade", [](TMyLabel3D& l) { l.setAShadeRightBottom(kShade); }, true},
        {"same shade", [](TMyLabel3D& l) { l.setAShadeRightBottom(QColor(0x80, 0x80, 0x80)); }, false},
        {"light", [](TMyLabel3D& l) { l.setAShadeLeftTop(kLight); }, true},
        {"same light", [](TMyLabel3D& l) { l.setAShadeLeftTop(kWhite); }, false},
        {"h offset", [](TMyLabel3D& l) { l.setAHShadeOffSet(2); }, true},
        {"same h offset", [](TMyLabel3D& l) { l.setAHShadeOffSet(5); }, false},
        {"v offset", [](TMyLabel3D& l) { l.setAVShadeOffSet(2); }, true},
        {"same v offset", [](TMyLabel3D& l) { l.setAVShadeOffSet(-5); }, false},
        {"light hold on", [](TMyLabel3D& l) { l.setAShadeLTSet(true); }, true},
        {"light hold unchanged", [](TMyLabel3D& l) { l.setAShadeLTSet(false); }, true},
    };
    const QString caption = QStringLiteral("Protocolo");
    for (const Case& c : cases) {
        TMyLabel3D label;
        label.setText(caption);
        label.resize(120, 30);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        // Drains the paints caused by showing the label before the watcher is installed; a late
        // one would be taken for the effect of the change.
        QCoreApplication::processEvents();

        PaintWatcher watcher;
        label.installEventFilter(&watcher);
        c.change(label);
        // The repaint may arrive through the event loop, so this waits up to 2000 ms and stops as
        // soon as a paint is seen.
        if (c.repaints)
            EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.painted; }, 2000)) << c.name;
        else {
            // The absence of a paint has nothing to wait for, so the loop is run twice, the second
            // time for anything the first pass may have posted.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_FALSE(watcher.painted) << c.name;
        }
        EXPECT_EQ(label.text(), caption) << c.name;
    }
}

TEST(MyLabel3D, OnMouseOutOncePerExitEdgesCountAsInside)
{
    constexpr int W = 100;
    constexpr int H = 20;
    struct Step
    {
        enum Kind { Enter, Leave, Move } kind;
        QPoint at;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int expected;
    };
    // Inside means 0 to W and 0 to H with both ends included, so (100,20) is still in although the
    // last pixel is (99,19), while x = 101 is out. Going out signals once, and the Leave that
    // follows adds nothing. Moving back in starts a new visit without an Enter, hence 2 for out,
    // in, out.
    const Case cases[] = {
        {"enter then leave", {{Step::Enter, {}}, {Step::Leave, {}}}, 1},
        {"right and bottom edges", {{Step::Enter, {}}, {Step::Move, {W, H}}, {Step::Move, {0, 0}}}, 0},
        {"past the right edge, then Leave", {{Step::Enter, {}}, {Step::Move, {W + 1, 5}}, {Step::Leave, {}}}, 1},
        {"past the bottom edge", {{Step::Enter, {}}, {Step::Move, {5, H + 1}}}, 1},
        {"left of 0", {{Step::Enter, {}}, {Step::Move, {-1, 5}}}, 1},
        {"above 0", {{Step::Enter, {}}, {Step::Move, {5, -1}}}, 1},
        {"out, back in by moving, out again",
         {{Step::Enter, {}}, {Step::Move, {-1, 5}}, {Step::Move, {5, 5}}, {Step::Move, {5, -1}}},
         2},
        {"two visits", {{Step::Enter, {}}, {Step::Leave, {}}, {Step::Enter, {}}, {Step::Leave, {}}}, 2},
    };
    for (const Case& c : cases) {
        TMyLabel3D label;
        label.resize(W, H);
        // The label is never shown here, so the count comes from the scripted steps alone.
        QSignalSpy spy(&label, &TMyLabel3D::OnMouseOut);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Enter:
                sendEnter(&label);
                break;
            case Step::Leave:
                sendLeave(&label);
                break;
            case Step::Move:
                sendMove(&label, s.at);
                break;
            }
        }
        EXPECT_EQ(spy.count(), c.expected) << c.name;
    }
}

// The rule reaches the painting: the drop shadow lies right of and above the caption by the offsets,
// also when the label is disabled.
TEST(MyLabel3D, ShadowIsPaintedAtTheOffsetsInTheShadeColour)
{
    for (bool enabled : {true, false}) {
        TMyLabel3D label;
        QFont font = label.font();
        font.setPixelSize(24);
        // Without antialiasing there are no blended edge pixels, so glyph pixels can be matched by
        // exact colour.
        font.setStyleStrategy(QFont::NoAntialias);
        label.setFont(font);
        label.setText(QStringLiteral("MMM"));
        label.setAlignment(Qt::AlignCenter);
        label.resize(160, 60);
        label.setAStyle3D(T3DEffect::Shadowed3d);
        label.setAShadeRightBottom(kShade);
        label.setEnabled(enabled);
        QPalette pal = label.palette();
        // Only the Active and Inactive groups are set; a disabled label keeps its own Disabled
        // text colour, which is why captionColour is read from the group in use.
        pal.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
        label.setPalette(pal);
        const QColor captionColour =
            label.palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        // Equal colours would make the pixel sorting below meaningless.
        ASSERT_NE(captionColour, kShade);

        QImage image(label.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, so the white fill stays behind the
        // text.
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        // Both boxes start null and grow by one pixel at a time into the bounds of their colour.
        QRect captionBox;
        QRect shadowBox;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                if (px == captionColour)
                    captionBox |= QRect(x, y, 1, 1);
                else if (px == kShade)
                    shadowBox |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(captionBox.isEmpty()) << enabled;
        ASSERT_FALSE(shadowBox.isEmpty()) << enabled;
        // The right and top edges are compared because the caption can cover the shadow's left and
        // bottom ones. With y growing downwards, a caption ending at x = 110 and starting at y =
        // 20 needs a shadow ending at 115 and starting at 15.
        EXPECT_EQ(shadowBox.right(), captionBox.right() + 5) << enabled;
        EXPECT_EQ(shadowBox.top(), captionBox.top() - 5) << enabled;
    }
}
