#include "frame/Startup.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv)
{
    ContabilApplication app(argc, argv);
    dialogs::installFromEnvironment();
    return frame::RunProgram(app);
}
