#include "ProgramForms.h"

#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"

#include <QStringList>

#include <gtest/gtest.h>

// With the forms registered by the program's own registration, each form item of the main menu
// names a form that opens: none stays greyed out for want of its form.
TEST(MenuForms, EveryFormItemOfTheMenuHasItsForm)
{
    registerProgramForms();
    QStringList missing;
    int forms = 0;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        if (e.kind != frame::MenuKind::Form)
            continue;
        ++forms;
        if (!frame::isFormRegistered(e.formClass))
            missing << e.name + QStringLiteral(" (") + e.caption + QStringLiteral("): ") + e.formClass;
    }
    EXPECT_GT(forms, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
