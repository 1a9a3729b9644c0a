// orbelle.exe: the start menu program. "/resident" starts the launcher that stays while the
// user is logged on; any other start shows the resident launcher when one runs, or runs once
// itself.
#include "framework/FormFramework.h"
#include "launcher/Resident.h"
#include "launcher/ResidentMode.h"
#include "launcher/Startup.h"
#include "util/CommandLine.h"
#include "win/Application.h"

#include <optional>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const bool resident = HasSwitch(GetCommandLineW(), L"resident");
    // Decided before anything is set up: a second resident start, and a start that hands
    // over, end at once.
    std::optional<TResidentLock> lock;
    if (resident) {
        lock.emplace();
        if (!lock->First()) return 0;
    } else if (HandOverToResident()) {
        return 0;
    }
    return TApplication::RunGuarded([resident] {
        // The framework outlives the application object and every form.
        TFormFrameworkScope framework;
        TApplication app;
        return TApplication::RunGuarded(resident ? RunResidentProgram : RunLauncherProgram);
    });
}
