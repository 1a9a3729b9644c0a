// orbelle.exe: the start menu program.
#include "framework/FormFramework.h"
#include "launcher/Startup.h"
#include "win/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return TApplication::RunGuarded([] {
        // The framework outlives the application object and every form.
        TFormFrameworkScope framework;
        TApplication app;
        return TApplication::RunGuarded(RunLauncherProgram);
    });
}
