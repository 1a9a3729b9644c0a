#include "support/TestSupport.h"

#include "util/LineListFile.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/Menus.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <psapi.h>
#include <objbase.h>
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

const wchar_t* const BrowserCaption = L"Test folder browser";
const wchar_t* const ComputerItem = L"<computer>";

namespace {

LRESULT CALLBACK BrowserStandInProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* messages = reinterpret_cast<std::vector<BrowserMessage>*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (messages && msg >= WM_USER + 100 && msg <= WM_USER + 110) {
        BrowserMessage m{msg, wParam, L""};
        const bool textArgument = msg == BFFM_SETSTATUSTEXTW || (msg == BFFM_SETSELECTIONW && wParam);
        if (textArgument && lParam) m.Text = reinterpret_cast<const wchar_t*>(lParam);
        messages->push_back(m);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// A window that stands in for the shell's browser and records the BFFM_* messages it gets.
class BrowserStandIn {
public:
    explicit BrowserStandIn(std::vector<BrowserMessage>& messages)
    {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = BrowserStandInProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"OrbelleTestFolderBrowser";
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        FWnd = CreateWindowExW(0, L"OrbelleTestFolderBrowser", BrowserCaption, WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(FWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&messages));
    }
    ~BrowserStandIn() { DestroyWindow(FWnd); }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;
    HWND Handle() const { return FWnd; }

private:
    HWND FWnd = nullptr;
};

// A shell item for a path or for ComputerItem, from the shell's allocator; null on failure.
PIDLIST_ABSOLUTE ItemFor(const std::wstring& path)
{
    if (path == ComputerItem) {
        PIDLIST_ABSOLUTE item = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &item);
        return item;
    }
    return ILCreateFromPathW(path.c_str());
}

}  // namespace

PIDLIST_ABSOLUTE AnswerFolderBrowser(BROWSEINFOW* info)
{
    SideEffectLog& log = Recorded();
    ++log.BrowseForFolderCalls;
    FolderBrowserAnswer answer;
    if (!log.FolderBrowserAnswers.empty()) {
        answer = log.FolderBrowserAnswers.front();
        log.FolderBrowserAnswers.pop_front();
    }
    BrowseForFolderCall call{info->hwndOwner, info->lpszTitle ? info->lpszTitle : L"", info->ulFlags,
                             info->pidlRoot == nullptr, info->pszDisplayName != nullptr, info->lpfn != nullptr,
                             L"", {}};
    if (info->lpfn) {
        BrowserStandIn browser(call.Messages);
        info->lpfn(browser.Handle(), BFFM_INITIALIZED, 0, info->lParam);
        for (const std::wstring& selection : answer.Selections) {
            PIDLIST_ABSOLUTE item = ItemFor(selection);
            EXPECT_NE(item, nullptr) << "no shell item for " << std::string(selection.begin(), selection.end());
            info->lpfn(browser.Handle(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), info->lParam);
            CoTaskMemFree(item);
        }
        wchar_t caption[256] = {};
        GetWindowTextW(browser.Handle(), caption, 256);
        call.Caption = caption;
    }
    log.BrowseForFolders.push_back(call);
    if (!answer.Choice) return nullptr;
    PIDLIST_ABSOLUTE chosen = ItemFor(*answer.Choice);
    EXPECT_NE(chosen, nullptr) << "no shell item for the choice";
    return chosen;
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
            directory ? directory : L"", showCmd, parameters == nullptr, directory == nullptr, operation == nullptr});
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    };
    s.ShellExecuteExFn = [](SHELLEXECUTEINFOW* info) {
        std::string idList;
        if ((info->fMask & SEE_MASK_IDLIST) && info->lpIDList)
            idList.assign(static_cast<const char*>(info->lpIDList),
                          ILGetSize(static_cast<PCIDLIST_ABSOLUTE>(info->lpIDList)));
        Recorded().ShellExecuteExs.push_back(ShellExecuteExCall{
            info->hwnd, info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"",
            info->lpParameters ? info->lpParameters : L"", info->lpDirectory ? info->lpDirectory : L"", info->fMask,
            info->nShow, idList, info->lpVerb == nullptr, info->lpParameters == nullptr});
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
        return TRUE;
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
    s.BrowseForFolderFn = [](BROWSEINFOW* info) { return AnswerFolderBrowser(info); };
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

bool CreateShortcut(const std::wstring& linkPath, const std::wstring& target)
{
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return ok;
}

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

std::vector<std::wstring> ItemsOf(const TStrings& list)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
}

TSearchHistory SearchHistoryIn(const std::wstring& path)
{
    TStringList lines;
    TextEncoding encoding;
    ReadLineListFile(path, lines, encoding);
    TSearchHistory history;
    history.Parse(lines);
    return history;
}

std::string Ansi(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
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

namespace {
INPUT KeyInput(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    if (!down) input.ki.dwFlags = KEYEVENTF_KEYUP;
    switch (key) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_APPS:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    }
    return input;
}
}  // namespace

void SendKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back(KeyInput(key, true));
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) inputs.push_back(KeyInput(*it, false));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpFor(50);
}

void SendKey(WORD key, bool down)
{
    INPUT input = KeyInput(key, down);
    SendInput(1, &input, sizeof(INPUT));
    PumpFor(50);
}

AccessibleInfo ReadAccessible(HWND wnd)
{
    AccessibleInfo result;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return result;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name) result.Name = name;
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) result.Role = role.lVal;
    object->Release();
    return result;
}

void CaptureWindow(HWND wnd, TBitmap& bitmap)
{
    RECT r;
    GetWindowRect(wnd, &r);
    bitmap.SetSize(r.right - r.left, r.bottom - r.top);
    PrintWindow(wnd, bitmap.Canvas().Handle(), 0);
    GdiFlush();
}

void CaptureClient(HWND wnd, TBitmap& bitmap)
{
    Application->ProcessMessages();
    RECT r;
    GetClientRect(wnd, &r);
    bitmap.SetSize(r.right, r.bottom);
    HDC dc = GetDC(wnd);
    BitBlt(bitmap.Canvas().Handle(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(wnd, dc);
    GdiFlush();
}

std::vector<std::wstring> FormSnapshot(TForm* form)
{
    std::vector<std::wstring> lines{L"form: " + form->Caption() + L" | " + (form->Enabled() ? L"on" : L"off")};
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        std::wstring line = c->Name();
        if (auto* control = dynamic_cast<TControl*>(c))
            line += L": " + control->Caption() + L" | " + control->Hint() + L" | " + (control->Enabled() ? L"on" : L"off");
        else if (auto* item = dynamic_cast<TMenuItem*>(c))
            line += L": " + item->Caption() + L" | " + (item->Enabled() ? L"on" : L"off");
        lines.push_back(line);
    }
    return lines;
}

}  // namespace orbtest

namespace orbtest {

namespace {
BOOL CALLBACK CountOne(HWND, LPARAM count)
{
    ++*reinterpret_cast<unsigned*>(count);
    return TRUE;
}
// The window and everything below it (EnumChildWindows walks every descendant).
unsigned CountWindows(HWND wnd)
{
    unsigned count = 1;
    EnumChildWindows(wnd, CountOne, reinterpret_cast<LPARAM>(&count));
    return count;
}
BOOL CALLBACK CountTopLevel(HWND wnd, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    if (process == GetCurrentProcessId()) *reinterpret_cast<unsigned*>(count) += CountWindows(wnd);
    return TRUE;
}
}  // namespace

GuiObjectCounts CountGuiObjects()
{
    GuiObjectCounts counts;
    counts.Gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counts.User = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counts.Gdi && counts.User) return counts;
    // A GDI handle's low word indexes the process's handle table, and a lookup without the
    // high word takes any entry in use; a menu handle likewise.
    for (unsigned index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(index)))) ++counts.Gdi;
    for (unsigned index = 0x20; index < 0x10000; index += 2)
        if (IsMenu(reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(index)))) ++counts.User;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&counts.User));
    HWND message = nullptr;
    while ((message = FindWindowExW(HWND_MESSAGE, message, nullptr, nullptr)))
        CountTopLevel(message, reinterpret_cast<LPARAM>(&counts.User));
    return counts;
}

MemoryUse ProcessMemory()
{
    MemoryUse use;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) use.WorkingSet = counters.WorkingSetSize;
    // The committed pages of the process's own, added up region by region (the system's
    // private-usage counter is 0 under Wine).
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) use.Private += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return use;
}

}  // namespace orbtest
