#include "launcher/EntryActions.h"

#include "launcher/Globals.h"
#include "launcher/ShortcutTargets.h"
#include "util/ShellUtils.h"
#include "util/StartFailure.h"
#include "win/SideEffects.h"

#include <shlobj.h>

namespace {
bool IsShortcut(const std::wstring& path)
{
    return path.size() > 4 && CompareStringOrdinal(path.c_str() + path.size() - 4, 4, L".lnk", 4, TRUE) == CSTR_EQUAL;
}
}  // namespace

DWORD StartQuoted(HWND owner, const wchar_t* verb, const std::wstring& path, const std::wstring& parameters,
                  const std::wstring& directory)
{
    const std::wstring quoted = L"\"" + path + L"\"";
    HINSTANCE result = SideEffects().ShellExecuteFn(owner, verb, quoted.c_str(),
                                                     parameters.empty() ? nullptr : parameters.c_str(),
                                                     directory.empty() ? nullptr : directory.c_str(), SW_SHOW);
    return ErrorOfShellExecute(reinterpret_cast<INT_PTR>(result));
}

DWORD RunCommand(HWND owner, bool elevated, const std::wstring& file, bool address, const std::wstring& parameters)
{
    if (!address) return StartQuoted(owner, elevated ? L"runas" : L"open", file, parameters, UserProfileFolder());
    // An address opens in its program, which takes no other rights for it.
    HINSTANCE result = SideEffects().ShellExecuteFn(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOW);
    return ErrorOfShellExecute(reinterpret_cast<INT_PTR>(result));
}

DWORD OpenShellItem(HWND owner, const std::string& itemIdList)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpIDList = const_cast<char*>(itemIdList.data());
    info.nShow = SW_SHOW;
    if (SideEffects().ShellExecuteExFn(&info)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error ? error : ErrorOfShellExecute(reinterpret_cast<INT_PTR>(info.hInstApp));
}

void OpenFileLocation(HWND owner, const std::wstring& path)
{
    std::wstring target = IsShortcut(path) ? ReadShortcutFileTarget(path) : std::wstring();
    if (target.empty()) target = path;
    const std::wstring explorer = L"\"" + AddBackslash(WindowsFolder()) + L"explorer.exe\"";
    const std::wstring select = L"/select,\"" + target + L"\"";
    SideEffects().ShellExecuteFn(owner, L"open", explorer.c_str(), select.c_str(), nullptr, SW_SHOW);
}

void ShowFileProperties(HWND owner, const std::wstring& path)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = owner;
    info.lpVerb = L"properties";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOW;
    SideEffects().ShellExecuteExFn(&info);
}

void ShowStartFailure(HWND owner, const std::wstring& path, DWORD error)
{
    SideEffects().MessageBoxFn(owner, StartFailureText(path, error).c_str(), AppName.c_str(), MB_OK | MB_ICONERROR);
}

std::wstring UserProfileFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return folder;
}
