#include "frame/Startup.h"
#include "journal/JournalForms.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "registers/RegisterForms.h"
#include "statutory/StatutoryForms.h"

int main(int argc, char** argv)
{
    ContabilApplication app(argc, argv);
    dialogs::installFromEnvironment();
    registers::registerRegisterForms();
    journal::registerJournalForms();
    statutory::registerStatutoryForms();
    return frame::RunProgram(app);
}
