#include "support/TestSupport.h"

#include "win/Application.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace orbtest {

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        Application->ProcessMessages();
        if (condition()) return true;
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(int ms)
{
    DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < ms) {
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

namespace {
std::map<UINT_PTR, std::function<void()>>& LaterActions()
{
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}

void CALLBACK LaterProc(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto it = LaterActions().find(id);
    if (it == LaterActions().end()) return;
    std::function<void()> action = std::move(it->second);
    LaterActions().erase(it);
    // Nothing may unwind through the system's message dispatch.
    try {
        action();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "exception in a deferred test action: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "exception in a deferred test action";
    }
}
}  // namespace

UINT_PTR Later(int ms, std::function<void()> action)
{
    UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ms > 0 ? ms : 1), LaterProc);
    LaterActions()[id] = std::move(action);
    return id;
}

void CancelLater(UINT_PTR id)
{
    auto it = LaterActions().find(id);
    if (it == LaterActions().end()) return;
    KillTimer(nullptr, id);
    LaterActions().erase(it);
}

UINT_PTR LaterScope::operator()(int ms, std::function<void()> action)
{
    UINT_PTR id = Later(ms, std::move(action));
    FIds.push_back(id);
    return id;
}

void LaterScope::CancelAll()
{
    for (UINT_PTR id : FIds) CancelLater(id);
    FIds.clear();
}

void SideEffectLog::Reset()
{
    *this = SideEffectLog{};
    InstallRecorders();
}

SideEffectLog& Recorded()
{
    static SideEffectLog log;
    return log;
}

void InstallRecorders()
{
    TSideEffects& s = SideEffects();
    s.ShellExecuteFn = [](HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCmd) {
        Recorded().ShellExecutes.push_back(ShellExecuteCall{
            owner, operation ? operation : L"", file ? file : L"", parameters ? parameters : L"",
            directory ? directory : L"", showCmd, parameters == nullptr, directory == nullptr});
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    };
    s.MessageBoxFn = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        Recorded().MessageBoxes.push_back(MessageBoxCall{owner, text ? text : L"", caption ? caption : L"", type});
        return IDOK;
    };
    s.FileOperationFn = [](SHFILEOPSTRUCTW* op) {
        auto multi = [](LPCWSTR p) {
            std::wstring out;
            if (!p) return out;
            while (*p) {
                std::wstring part(p);
                out += part + L'|';
                p += part.size() + 1;
            }
            return out;
        };
        Recorded().FileOperations.push_back(FileOperationCall{op->wFunc, multi(op->pFrom), multi(op->pTo), op->fFlags});
        return 0;
    };
    s.ExitWindowsFn = [](UINT flags, DWORD reason) {
        Recorded().ExitWindows.push_back(ExitWindowsCall{flags, reason});
        return TRUE;
    };
    s.BrowseForFolderFn = [](BROWSEINFOW*) -> PIDLIST_ABSOLUTE {
        ++Recorded().BrowseForFolderCalls;
        return nullptr;
    };
    s.GetOpenFileNameFn = [](OPENFILENAMEW* info) -> BOOL {
        std::wstring filter;
        for (LPCWSTR p = info->lpstrFilter; p && *p; p += wcslen(p) + 1) filter += std::wstring(p) + L'|';
        Recorded().OpenDialogs.push_back(OpenDialogCall{
            info->hwndOwner, filter, info->nFilterIndex, info->lpstrInitialDir ? info->lpstrInitialDir : L"",
            info->lpstrFile ? info->lpstrFile : L"", info->Flags, info->lpstrInitialDir == nullptr});
        const std::wstring& answer = Recorded().OpenDialogAnswer;
        if (answer.empty() || answer.size() >= info->nMaxFile) return FALSE;
        answer.copy(info->lpstrFile, answer.size());
        info->lpstrFile[answer.size()] = L'\0';
        return TRUE;
    };
}

namespace {
std::wstring UniqueSuffix()
{
    static int counter = 0;
    return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"-" +
           std::to_wstring(GetTickCount());
}
}  // namespace

ScratchKey::ScratchKey() : FPath(L"Software\\OrbelleTests\\" + UniqueSuffix())
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

ScratchKey::~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str()); RegDeleteKeyW(HKEY_CURRENT_USER, FPath.c_str()); }

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    FPath = std::wstring(temp) + L"orbelle-test-" + UniqueSuffix() + L"\\";
    CreateDirectoryW(FPath.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { DeleteTree(FPath); }

void DeleteTree(const std::wstring& folder)
{
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((base + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = base + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(base.c_str());
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return out;
}

void PostMouse(HWND wnd, UINT msg, int x, int y, WPARAM keys)
{
    PostMessageW(wnd, msg, keys, MAKELPARAM(x, y));
}

void ClickAt(HWND wnd, int x, int y)
{
    PostMouse(wnd, WM_MOUSEMOVE, x, y, 0);
    PostMouse(wnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, x, y, 0);
    Application->ProcessMessages();
}

void PressKey(HWND wnd, WORD key, bool alt)
{
    UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = alt ? WM_SYSKEYUP : WM_KEYUP;
    LPARAM flags = alt ? (1 << 29) : 0;
    PostMessageW(wnd, down, key, 1 | flags);
    PostMessageW(wnd, up, key, 1 | flags | (1u << 30) | (1u << 31));
    Application->ProcessMessages();
}

void CaptureWindow(HWND wnd, TBitmap& bitmap)
{
    RECT r;
    GetWindowRect(wnd, &r);
    bitmap.SetSize(r.right - r.left, r.bottom - r.top);
    PrintWindow(wnd, bitmap.Canvas().Handle(), 0);
    GdiFlush();
}

}  // namespace orbtest
