#include "frame/FormRegistry.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FormRegistry, LongLivedFormsAreCreatedOnceInTheirOrder)
{
    QStringList created;
    auto factory = [&created](const QString& name) {
        return [&created, name](QWidget* parent) {
            created << name;
            return new QWidget(parent);
        };
    };
    // Registered out of order; TT_Emp comes before TT_Plano1 in the start-up order.
    frame::registerForm(QStringLiteral("TT_Plano1"), factory(QStringLiteral("TT_Plano1")));
    frame::registerForm(QStringLiteral("TT_Emp"), factory(QStringLiteral("TT_Emp")));
    frame::registerForm(QStringLiteral("Tctb_balanc"), factory(QStringLiteral("Tctb_balanc")));

    QWidget main;
    frame::createLongLivedForms(&main);
    frame::createLongLivedForms(&main);
    EXPECT_EQ(created, (QStringList {QStringLiteral("TT_Emp"), QStringLiteral("TT_Plano1")}));
    QWidget* emp = frame::formInstance(QStringLiteral("TT_Emp"));
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(emp->parent(), &main);
    EXPECT_TRUE(emp->isWindow());
    EXPECT_EQ(emp->objectName(), QStringLiteral("TT_Emp"));
    // Forms that are not built yet have no instance, and nothing is made up for them.
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Digl")), nullptr);
    EXPECT_EQ(frame::createForm(QStringLiteral("TT_Digl"), &main), nullptr);
    // Forms opened on demand are not long-lived.
    EXPECT_EQ(frame::formInstance(QStringLiteral("Tctb_balanc")), nullptr);
    frame::clearFormInstances();
}
