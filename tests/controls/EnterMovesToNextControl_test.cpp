#include "controls/EnterMovesToNextControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(EnterMovesToNextControl, MovesForwardOverTabStopsAndWraps)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* a = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* noTab = new QPushButton(QStringLiteral("x"), &form);
    auto* b = new QLineEdit(&form);
    auto* hidden = new QLineEdit(&form);
    auto* c = new QLineEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(a),
                       static_cast<QWidget*>(disabled),
                       static_cast<QWidget*>(noTab),
                       static_cast<QWidget*>(b),
                       static_cast<QWidget*>(hidden),
                       static_cast<QWidget*>(c)}) {
        layout->addWidget(w);
        w->installEventFilter(enterMovesToNextControlFilter());
    }
    disabled->setEnabled(false);
    noTab->setFocusPolicy(Qt::ClickFocus);
    hidden->hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();

    int returns = 0;
    QObject::connect(a, &QLineEdit::returnPressed, [&] { ++returns; });
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(returns, 0); // swallowed
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    // Other keys pass.
    QTest::keyClick(a, Qt::Key_5);
    EXPECT_EQ(a->text(), QStringLiteral("5"));
    EXPECT_TRUE(a->hasFocus());
}

// Leaving the last field arms the action that follows it: Enter lands on the action, not on the
// button after it; an edit after a disarmed control is never passed over, as leaving it would run
// its own exit.
TEST(EnterMovesToNextControl, LandsOnTheControlThatLeavingTheFieldArmed)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* field = new QLineEdit(&form);
    auto* action = new QPushButton(QStringLiteral("&Excluir"), &form);
    auto* clear = new QPushButton(QStringLiteral("&Limpar"), &form);
    auto* second = new QLineEdit(&form);
    auto* optional = new QLineEdit(&form);
    auto* third = new QLineEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(field),
                       static_cast<QWidget*>(action),
                       static_cast<QWidget*>(clear),
                       static_cast<QWidget*>(second),
                       static_cast<QWidget*>(optional),
                       static_cast<QWidget*>(third)})
        layout->addWidget(w);
    field->installEventFilter(enterMovesToNextControlFilter());
    second->installEventFilter(enterMovesToNextControlFilter());
    action->setEnabled(false);
    optional->setEnabled(false);
    QObject::connect(field, &QLineEdit::editingFinished, [&] { action->setEnabled(!field->text().isEmpty()); });
    QObject::connect(second, &QLineEdit::editingFinished, [&] { optional->setEnabled(true); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(clear->hasFocus()); // nothing armed
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("001"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(action->hasFocus());

    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("x"));
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_TRUE(optional->isEnabled());
}
