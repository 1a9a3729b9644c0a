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
//   probe.exe --hold-file FILE SECONDS        opens FILE (made where missing) without sharing and
//                                            keeps it so, then ends; FILE.held says it has it
//   probe.exe --text-arrives CAPTION TEXT CLASS SECONDS
//                                            waits for the edit field of the shown window whose
//                                            caption begins with CAPTION to hold TEXT: 0 when it
//                                            did while the window of CLASS was busy (answered no
//                                            message within 200 ms), 3 when that one was free by
//                                            then, 1 when the text never came
//   probe.exe --file-version PATH FILE        the version resource of a program file, into FILE
//   probe.exe --shortcut-target LNK FILE      the program that a shortcut starts, into FILE
//   probe.exe --window-process CLASS FILE     the process id of the window of the class, into FILE
//   probe.exe --count-processes NAME FILE     how many processes run the program NAME, into FILE
//   probe.exe --exit-code CLASS SECONDS FILE  waits up to SECONDS for the process of the window of
//                                            the class to end ("waiting" in FILE meanwhile), and
//                                            writes its exit code into FILE
//   probe.exe --hung-resident SECONDS         a window of the resident launcher's class that
//                                            answers none of its messages, for SECONDS
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>
#include <tlhelp32.h>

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

int WriteTextFile(const std::wstring& file, const std::string& text)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == text.size() ? 0 : 1;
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
    return WriteTextFile(file, lines);
}

// One "fixed<TAB>a.b.c.d" line from the fixed file information, then one line for each string
// value of the first translation: the version resource as Windows reads it.
int WriteFileVersion(const std::wstring& path, const std::wstring& file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return 1;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return 1;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) return 1;
    std::wstring lines = L"fixed\t" + std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
                         std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
                         std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
                         std::to_wstring(LOWORD(info->dwFileVersionLS)) + L"\n";
    WORD* translation = nullptr;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4)
        return 1;
    wchar_t block[64] = {};
    wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    for (const wchar_t* name : {L"ProductName", L"CompanyName", L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        if (VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(), reinterpret_cast<void**>(&value), &length) &&
            value)
            lines += std::wstring(name) + L"\t" + value + L"\n";
    }
    return WriteTextFile(file, Utf8(lines));
}

int WriteShortcutTarget(const std::wstring& shortcut, const std::wstring& file)
{
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return 1;
    wchar_t target[MAX_PATH] = {};
    IPersistFile* persist = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
        hr = persist->Load(shortcut.c_str(), STGM_READ);
        persist->Release();
    }
    if (SUCCEEDED(hr)) hr = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->Release();
    return SUCCEEDED(hr) ? WriteTextFile(file, Utf8(target) + "\n") : 1;
}

int WriteWindowProcess(const std::wstring& windowClass, const std::wstring& file)
{
    HWND window = FindWindowW(windowClass.c_str(), nullptr);
    DWORD process = 0;
    if (!window || !GetWindowThreadProcessId(window, &process)) return 1;
    return WriteTextFile(file, std::to_string(process) + "\n");
}

int WriteProcessCount(const std::wstring& program, const std::wstring& file)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 1;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szExeFile, program.c_str()) == 0) ++count;
    CloseHandle(snapshot);
    return WriteTextFile(file, std::to_string(count) + "\n");
}

int WriteExitCode(const std::wstring& windowClass, int seconds, const std::wstring& file)
{
    HWND window = FindWindowW(windowClass.c_str(), nullptr);
    DWORD id = 0;
    if (!window || !GetWindowThreadProcessId(window, &id)) return 1;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return 1;
    // The caller waits for this line before it asks the process to end.
    if (WriteTextFile(file, "waiting\n") != 0) return 1;
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(seconds) * 1000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended ? WriteTextFile(file, std::to_string(code) + "\n") : 1;
}

// A resident launcher that has stopped answering: its window is there, and nothing it is sent
// or posted ends it.
int HungResident(int seconds)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OrbelleResident";
    if (!RegisterClassW(&windowClass)) return 1;
    if (!CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         windowClass.hInstance, nullptr))
        return 1;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}

// Holds a file as another program does that reads it (or a save of another launcher that
// holds its lock): opened without sharing, so that nobody else opens it meanwhile.
int HoldFile(const std::wstring& file, int seconds)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    HANDLE mark = CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(h);
    DeleteFileW((file + L".held").c_str());
    return 0;
}

BOOL CALLBACK FindEdit(HWND child, LPARAM param)
{
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    if (lstrcmpiW(className, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
}

// Read in one process, at once after the text came: the other program's state at the moment
// the keys arrived, not a program start later.
int TextArrives(const std::wstring& captionStart, const std::wstring& text, const std::wstring& busyClass, int seconds)
{
    WindowSearch search{captionStart};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    HWND edit = nullptr;
    if (search.Found) EnumChildWindows(search.Found, FindEdit, reinterpret_cast<LPARAM>(&edit));
    if (!edit) return 1;
    const DWORD start = GetTickCount();
    while (TextOf(edit) != text) {
        if (GetTickCount() - start > static_cast<DWORD>(seconds) * 1000) return 1;
        Sleep(10);
    }
    HWND busy = FindWindowW(busyClass.c_str(), nullptr);
    DWORD_PTR result = 0;
    return busy && !SendMessageTimeoutW(busy, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &result) ? 0 : 3;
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
    if (mode == L"--hold-file" && argc == 4) return HoldFile(argv[2], _wtoi(argv[3]));
    if (mode == L"--text-arrives" && argc == 6) return TextArrives(argv[2], argv[3], argv[4], _wtoi(argv[5]));
    if (mode == L"--file-version" && argc == 4) return WriteFileVersion(argv[2], argv[3]);
    if (mode == L"--shortcut-target" && argc == 4) return WriteShortcutTarget(argv[2], argv[3]);
    if (mode == L"--window-process" && argc == 4) return WriteWindowProcess(argv[2], argv[3]);
    if (mode == L"--count-processes" && argc == 4) return WriteProcessCount(argv[2], argv[3]);
    if (mode == L"--exit-code" && argc == 5) return WriteExitCode(argv[2], _wtoi(argv[3]), argv[4]);
    if (mode == L"--hung-resident" && argc == 3) return HungResident(_wtoi(argv[2]));
    if (mode == L"--record-args") return RecordArguments();
    if (mode == L"--started" || argc <= 1) return RecordStart();
    return 2;
}
