// run.exe: the run dialog program.
#include "framework/FormFramework.h"
#include "rundialog/Program.h"
#include "win/Application.h"

#include <ole2.h>

namespace {
// The shell's path completion and its file dialog want the thread in a single-threaded COM
// apartment.
struct OleScope {
    HRESULT Result = OleInitialize(nullptr);
    ~OleScope()
    {
        if (SUCCEEDED(Result)) OleUninitialize();
    }
};
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return TApplication::RunGuarded([] {
        // The framework outlives the application object and every form.
        TFormFrameworkScope framework;
        OleScope ole;
        TApplication app;
        return TApplication::RunGuarded(RunDialogProgram);
    });
}
