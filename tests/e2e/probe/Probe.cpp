// A small program for the end-to-end tests. Started through the shell from a Start menu entry,
// it records that it was started; it also makes and removes that entry.
//   probe.exe --add-menu-entry FOLDER NAME   shortcut Programs\FOLDER\NAME.lnk to this program
//   probe.exe --remove-menu-entry FOLDER     removes Programs\FOLDER with its content
//   probe.exe --programs-folder              makes the user's Programs folder where it is missing
//   probe.exe --started                      appends a line to probe-started.txt beside the program
//   probe.exe                                the same (started by a path alone, as the run dialog does)
//   probe.exe --record-args ...              appends "args " and what follows the program's name
//                                            on its command line, as it came (UTF-8), to the same file
//   probe.exe --wait-window CLASS SECONDS    waits for a window of the class, hidden or not: 0 once
//                                            there, 1 when it did not come
//   probe.exe --wait-window-gone CLASS SECONDS   the same for no window of the class
//   probe.exe --window-texts CAPTION FILE     the texts of the shown window whose caption begins
//                                            with CAPTION, into FILE
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::wstring SelfPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring ProgramsFolder()
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// A new prefix has the folder's name but not always the folder until a program asks for it.
int MakeProgramsFolder()
{
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))
               ? 0
               : 1;
}

int AddMenuEntry(const std::wstring& folder, const std::wstring& name)
{
    std::wstring dir = ProgramsFolder() + L"\\" + folder;
    CreateDirectoryW(dir.c_str(), nullptr);
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return 1;
    link->SetPath(SelfPath().c_str());
    link->SetArguments(L"--started");
    IPersistFile* file = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) {
        hr = file->Save((dir + L"\\" + name + L".lnk").c_str(), TRUE);
        file->Release();
    }
    link->Release();
    return SUCCEEDED(hr) ? 0 : 1;
}

int RemoveMenuEntry(const std::wstring& folder)
{
    std::wstring dir = ProgramsFolder() + L"\\" + folder;
    dir.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = dir.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&op) == 0 ? 0 : 1;
}

int RecordStart()
{
    std::wstring log = SelfPath();
    log.erase(log.find_last_of(L'\\') + 1);
    log += L"probe-started.txt";
    HANDLE h = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(h, "started\r\n", 9, &written, nullptr);
    CloseHandle(h);
    return 0;
}

// What follows the program's name on the command line, the blanks after the name left out.
std::wstring ArgumentsAsGiven()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

int RecordArguments()
{
    if (RecordStart() != 0) return 1;
    std::wstring log = SelfPath();
    log.erase(log.find_last_of(L'\\') + 1);
    log += L"probe-started.txt";
    const std::wstring line = L"args " + ArgumentsAsGiven() + L"\r\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
    HANDLE h = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return 0;
}

int WaitWindow(const std::wstring& windowClass, int seconds, bool there)
{
    for (int waited = 0; waited <= seconds * 1000; waited += 50) {
        if ((FindWindowW(windowClass.c_str(), nullptr) != nullptr) == there) return 0;
        Sleep(50);
    }
    return 1;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Asked with WM_GETTEXT, as a screen reader asks a window of another process: the control's
// own answer, not a copy kept elsewhere.
std::wstring TextOf(HWND window)
{
    std::vector<wchar_t> buffer(1024, L'\0');
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 5000, &length))
        return std::wstring();
    return std::wstring(buffer.data(), length < buffer.size() ? length : buffer.size() - 1);
}

struct WindowSearch {
    std::wstring CaptionStart;
    HWND Found = nullptr;
};

// A caption is read without a message: a window of a busy program must not hold the search up.
std::wstring CaptionOf(HWND window)
{
    wchar_t caption[512] = {};
    GetWindowTextW(window, caption, 512);
    return caption;
}

BOOL CALLBACK FindShownWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    if (!IsWindowVisible(window) || CaptionOf(window).compare(0, search->CaptionStart.size(), search->CaptionStart) != 0)
        return TRUE;
    search->Found = window;
    return FALSE;
}

BOOL CALLBACK AddChildText(HWND child, LPARAM param)
{
    wchar_t className[256] = {};
    GetClassNameW(child, className, 256);
    *reinterpret_cast<std::string*>(param) += Utf8(className) + "\t" + Utf8(TextOf(child)) + "\n";
    return TRUE;
}

// One "caption<TAB>text" line for the window, then one "class<TAB>text" line for each of its
// child windows, in UTF-8: what a dialog of another program shows, for a case to read.
int WriteWindowTexts(const std::wstring& captionStart, const std::wstring& file)
{
    WindowSearch search{captionStart};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) return 1;
    std::string lines = "caption\t" + Utf8(CaptionOf(search.Found)) + "\n";
    EnumChildWindows(search.Found, AddChildText, reinterpret_cast<LPARAM>(&lines));
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == lines.size() ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--add-menu-entry" && argc == 4) return AddMenuEntry(argv[2], argv[3]);
    if (mode == L"--remove-menu-entry" && argc == 3) return RemoveMenuEntry(argv[2]);
    if (mode == L"--programs-folder" && argc == 2) return MakeProgramsFolder();
    if (mode == L"--wait-window" && argc == 4) return WaitWindow(argv[2], _wtoi(argv[3]), true);
    if (mode == L"--wait-window-gone" && argc == 4) return WaitWindow(argv[2], _wtoi(argv[3]), false);
    if (mode == L"--window-texts" && argc == 4) return WriteWindowTexts(argv[2], argv[3]);
    if (mode == L"--record-args") return RecordArguments();
    if (mode == L"--started" || argc <= 1) return RecordStart();
    return 2;
}
