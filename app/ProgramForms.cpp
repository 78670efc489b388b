#include "ProgramForms.h"

#include "fiscal/FiscalForms.h"
#include "frame/Startup.h"
#include "integration/IntegrationForms.h"
#include "journal/JournalForms.h"
#include "registers/RegisterForms.h"
#include "reports/ReportForms.h"
#include "statutory/StatutoryForms.h"

void registerProgramForms()
{
    frame::registerFrameForms();
    registers::registerRegisterForms();
    journal::registerJournalForms();
    reports::registerReportForms();
    fiscal::registerFiscalForms();
    statutory::registerStatutoryForms();
    integration::registerIntegrationForms();
}
