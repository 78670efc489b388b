#include "fiscal/FiscalForms.h"
#include "frame/Startup.h"
#include "integration/IntegrationForms.h"
#include "journal/JournalForms.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "registers/RegisterForms.h"
#include "reports/ReportForms.h"
#include "statutory/StatutoryForms.h"

int main(int argc, char** argv)
{
    ContabilApplication app(argc, argv);
    dialogs::installFromEnvironment();
    registers::registerRegisterForms();
    journal::registerJournalForms();
    reports::registerReportForms();
    fiscal::registerFiscalForms();
    statutory::registerStatutoryForms();
    integration::registerIntegrationForms();
    return frame::RunProgram(app);
}
