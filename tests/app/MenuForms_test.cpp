#include "fiscal/FiscalForms.h"
#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"
#include "frame/Startup.h"
#include "integration/IntegrationForms.h"
#include "journal/JournalForms.h"
#include "registers/RegisterForms.h"
#include "reports/ReportForms.h"
#include "statutory/StatutoryForms.h"

#include <QStringList>

#include <gtest/gtest.h>

// With every module's forms registered as the program registers them, each form item of the main
// menu names a form that opens: none stays greyed out for want of its form.
TEST(MenuForms, EveryFormItemOfTheMenuHasItsForm)
{
    frame::registerFrameForms();
    registers::registerRegisterForms();
    journal::registerJournalForms();
    reports::registerReportForms();
    fiscal::registerFiscalForms();
    statutory::registerStatutoryForms();
    integration::registerIntegrationForms();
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
