// The application object's owner window and the libraries the programs load only on demand.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/SideEffects.h"

#include <cderr.h>
#include <gtest/gtest.h>

namespace {

// The owner window carries the taskbar entry: it appears with the first form shown, not when the
// application object is made (a program that changes its style first never maps it twice). Once
// made a tool window before that, it has no entry to show and stays hidden.
TEST(ApplicationOwner, IsHiddenUntilTheFirstFormShowsUnlessItIsAToolWindow)
{
    TApplication* outer = Application;
    for (DWORD exStyle : {DWORD{0}, DWORD{WS_EX_TOOLWINDOW}}) {
        SCOPED_TRACE(exStyle);
        TApplication app;
        SetWindowLongW(app.Handle(), GWL_EXSTYLE, GetWindowLongW(app.Handle(), GWL_EXSTYLE) | exStyle);
        ASSERT_EQ(Application, &app);
        EXPECT_FALSE(IsWindowVisible(app.Handle()));
        TForm* form = new TForm(nullptr);
        form->SetClientSize(200, 100);
        form->FinishCreate();
        EXPECT_FALSE(IsWindowVisible(app.Handle())) << "a form made but not shown";
        form->Show();
        EXPECT_EQ(IsWindowVisible(app.Handle()) != FALSE, exStyle == 0);
        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), app.Handle());
        TComponent::Free(form);
    }
    Application = outer;
}

// The common dialog library is not loaded at start; the open dialog loads it from the system
// folder the first time it is needed, and reaches the real dialog function (which refuses a
// description of size 0 at once).
TEST(OpenDialogLibrary, IsLoadedWhenTheDialogIsFirstNeeded)
{
    EXPECT_EQ(GetModuleHandleW(L"comdlg32.dll"), nullptr);
    OPENFILENAMEW info{};
    EXPECT_FALSE(TSideEffects::Real().GetOpenFileNameFn(&info));
    HMODULE library = GetModuleHandleW(L"comdlg32.dll");
    ASSERT_NE(library, nullptr);
    wchar_t path[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetModuleFileNameW(library, path, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(CompareStringOrdinal(path, static_cast<int>(wcslen(system)), system, -1, TRUE), CSTR_EQUAL) << path;
    using ErrorFn = DWORD(WINAPI*)();
    auto error = reinterpret_cast<ErrorFn>(reinterpret_cast<void*>(GetProcAddress(library, "CommDlgExtendedError")));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

}  // namespace
