#pragma once
// Shared by the launcher's in-process tests: the program's real registry key in the test
// prefix, emptied before and after each test, and typed access to its options.
#include "support/TestSupport.h"
#include "win/Form.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TPopupMenu;

namespace launchertest {

extern const wchar_t* const ProgramKey;  // Software\Corvalin\Orbelle\1.0
extern const wchar_t* const OptionsKey;  // ...\Options

void DeleteProgramKey();
void SetDword(const wchar_t* key, const wchar_t* name, DWORD value);
void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& value);
// The value's registry type and 32-bit data; false when it does not exist.
bool GetDword(const wchar_t* key, const wchar_t* name, DWORD& type, DWORD& value);

}  // namespace launchertest

namespace launchertest {

// The current user's Start menu Programs folder of the test prefix (no trailing backslash).
std::wstring UserProgramsFolder();
// Creates a shortcut file pointing at target; false on failure.
using orbtest::CreateShortcut;

}  // namespace launchertest

namespace launchertest {

// Shows the launcher (MainForm) modally and runs action 100 ms into its run. A run still going
// after timeoutMs is ended with mrAbort, and timedOut says so, so that a test whose action
// never ended the run fails instead of hanging.
TModalResult RunLauncherModal(std::function<void()> action, bool& timedOut, unsigned timeoutMs = 15000);
// Whether the launcher's modal run is still going.
bool LauncherStillRunning();

// A popup menu as it was seen open: where, each item's check mark and enabled state, and the
// component it was opened for.
struct SeenMenu {
    bool Shown = false;
    RECT Rect{};
    std::vector<std::pair<bool, bool>> Items;
    TComponent* Component = nullptr;
};
// Runs the keys (or mouse messages) that open the menu, looks at the menu and closes it.
SeenMenu OpenMenu(TPopupMenu* menu, const std::function<void()>& open);

}  // namespace launchertest
