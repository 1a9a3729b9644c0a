// orbelle.exe: the start menu program.
#include "launcher/MainForm.h"
#include "win/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return TApplication::RunGuarded([] {
        TApplication app;
        TMainForm* form = new TMainForm(nullptr);
        form->ShowModal();
        TComponent::Free(form);
        return 0;
    });
}
