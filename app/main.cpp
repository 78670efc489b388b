#include "ProgramForms.h"

#include "frame/Startup.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv)
{
    ContabilApplication app(argc, argv);
    dialogs::installFromEnvironment();
    registerProgramForms();
    return frame::RunProgram(app);
}
