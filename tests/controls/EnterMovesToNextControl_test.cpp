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
