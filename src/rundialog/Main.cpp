// run.exe: the run dialog program.
#include "rundialog/RunForm.h"
#include "win/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return TApplication::RunGuarded([] {
        TApplication app;
        TRunForm* form = new TRunForm(&app);
        app.SetMainForm(form);
        form->Show();
        app.Run();
        return 0;
    });
}
