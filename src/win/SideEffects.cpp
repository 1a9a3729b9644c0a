#include "win/SideEffects.h"

#include <string>

namespace {
// The common dialog library brings the print spooler's libraries with it; loaded when the
// open dialog is first needed, from the system folder only, it costs no start-up.
BOOL ShowOpenDialog(OPENFILENAMEW* info)
{
    using OpenFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    // Runs once, and its result is kept even when null: after a failed lookup each later call
    // returns FALSE, just as a cancelled dialog does.
    static OpenFn open = []() -> OpenFn {
        wchar_t system[MAX_PATH] = {};
        UINT n = GetSystemDirectoryW(system, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return nullptr;
        HMODULE library = LoadLibraryW((std::wstring(system, n) + L"\\comdlg32.dll").c_str());
        if (!library) return nullptr;
        return reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")));
    }();
    if (!open) return FALSE;
    return open(info);
}
}  // namespace

TSideEffects TSideEffects::Real()
{
    TSideEffects s;
    s.ShellExecuteFn = [](HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCmd) { return ShellExecuteW(owner, operation, file, parameters, directory, showCmd); };
    s.ShellExecuteExFn = [](SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); };
    s.FileOperationFn = [](SHFILEOPSTRUCTW* operation) { return SHFileOperationW(operation); };
    s.ExitWindowsFn = [](UINT flags, DWORD reason) { return ExitWindowsEx(flags, reason); };
    s.BrowseForFolderFn = [](BROWSEINFOW* info) { return SHBrowseForFolderW(info); };
    s.MessageBoxFn = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        return MessageBoxW(owner, text, caption, type);
    };
    s.GetOpenFileNameFn = ShowOpenDialog;
    return s;
}

TSideEffects& SideEffects()
{
    static TSideEffects table = TSideEffects::Real();
    return table;
}
