#include "win/SideEffects.h"

TSideEffects TSideEffects::Real()
{
    TSideEffects s;
    s.ShellExecuteFn = [](HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCmd) { return ShellExecuteW(owner, operation, file, parameters, directory, showCmd); };
    s.FileOperationFn = [](SHFILEOPSTRUCTW* operation) { return SHFileOperationW(operation); };
    s.ExitWindowsFn = [](UINT flags, DWORD reason) { return ExitWindowsEx(flags, reason); };
    s.BrowseForFolderFn = [](BROWSEINFOW* info) { return SHBrowseForFolderW(info); };
    s.MessageBoxFn = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        return MessageBoxW(owner, text, caption, type);
    };
    s.GetOpenFileNameFn = [](OPENFILENAMEW* info) { return GetOpenFileNameW(info); };
    return s;
}

TSideEffects& SideEffects()
{
    static TSideEffects table = TSideEffects::Real();
    return table;
}
