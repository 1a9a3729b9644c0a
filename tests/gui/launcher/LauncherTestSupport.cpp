#include "LauncherTestSupport.h"

#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "support/TestSupport.h"
#include "win/Menus.h"

namespace launchertest {

const wchar_t* const ProgramKey = L"Software\\Corvalin\\Orbelle\\1.0";
const wchar_t* const OptionsKey = L"Software\\Corvalin\\Orbelle\\1.0\\Options";

void DeleteProgramKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Corvalin"); }

void SetDword(const wchar_t* key, const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value));
}

void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

bool GetDword(const wchar_t* key, const wchar_t* name, DWORD& type, DWORD& value)
{
    DWORD size = sizeof(value);
    value = 0;
    return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, &value, &size) ==
           ERROR_SUCCESS;
}

}  // namespace launchertest

#include <objbase.h>
#include <shlobj.h>

namespace launchertest {

std::wstring UserProgramsFolder()
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

}  // namespace launchertest

namespace launchertest {

TModalResult RunLauncherModal(std::function<void()> action, bool& timedOut, unsigned timeoutMs)
{
    timedOut = false;
    orbtest::LaterScope later;
    later(100, std::move(action));
    later(static_cast<int>(timeoutMs), [&timedOut] {
        if (LauncherStillRunning()) {
            timedOut = true;
            MainForm->SetModalResult(mrAbort);
        }
    });
    return MainForm->ShowModal();
}

bool LauncherStillRunning() { return MainForm && MainForm->Modal() && MainForm->ModalResult() == mrNone; }

SeenMenu OpenMenu(TPopupMenu* menu, const std::function<void()>& open)
{
    SeenMenu seen;
    orbtest::LaterScope later;
    later(300, [&seen, menu] {
        if (HWND wnd = FindWindowW(L"#32768", nullptr); wnd && IsWindowVisible(wnd)) {
            seen.Shown = true;
            GetWindowRect(wnd, &seen.Rect);
        }
        for (int i = 0; i < menu->Items()->Count(); ++i)
            seen.Items.emplace_back(menu->Items()->Items(i)->Checked(), menu->Items()->Items(i)->Enabled());
        seen.Component = menu->PopupComponent();
        EndMenu();
    });
    open();
    orbtest::PumpFor(400);
    return seen;
}

}  // namespace launchertest
