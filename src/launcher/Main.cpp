// orbelle.exe: the start menu program.
#include "launcher/Startup.h"
#include "win/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return TApplication::RunGuarded([] {
        TApplication app;
        return TApplication::RunGuarded(RunLauncherProgram);
    });
}
