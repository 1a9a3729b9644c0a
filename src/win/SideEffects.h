#pragma once
// The calls that leave the process or change the machine. Each program uses this one table;
// it starts with the real Win32 functions and tests swap in recorders. (The members carry an
// "Fn" suffix because the Windows headers define ShellExecute and MessageBox as macros.)
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commdlg.h>
#include <functional>

struct TSideEffects {
    std::function<HINSTANCE(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                            LPCWSTR directory, INT showCmd)>
        ShellExecuteFn;
    // The shell's start with everything it can be given: a verb that needs the item's own menu
    // (the properties), a shell item by its item ID list.
    std::function<BOOL(SHELLEXECUTEINFOW* info)> ShellExecuteExFn;
    std::function<int(SHFILEOPSTRUCTW* operation)> FileOperationFn;
    std::function<BOOL(UINT flags, DWORD reason)> ExitWindowsFn;
    std::function<PIDLIST_ABSOLUTE(BROWSEINFOW* info)> BrowseForFolderFn;
    std::function<int(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)> MessageBoxFn;
    std::function<BOOL(OPENFILENAMEW* info)> GetOpenFileNameFn;

    // The table with the real functions.
    static TSideEffects Real();
};

// The program's table.
TSideEffects& SideEffects();
