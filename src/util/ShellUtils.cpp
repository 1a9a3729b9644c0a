#include "util/ShellUtils.h"

#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Handles.h"
#include "win/ImageList.h"

#include <shellapi.h>

const wchar_t InvalidFileNameChars[10] = L"\\/:*?\"<>|";

void Delay(uint32_t ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction: correct across the wrap of the tick count after 49.7 days.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed > ms) return;
        if (Application) Application->ProcessMessages();
        // Sleep until a message comes or a little time has passed, instead of spinning a core
        // for the whole pause; the short cap keeps the end of the pause close to the tick.
        const DWORD remaining = ms - elapsed;
        MsgWaitForMultipleObjectsEx(0, nullptr, remaining < 10 ? remaining + 1 : 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

std::wstring AddBackslash(const std::wstring& path)
{
    if (!path.empty() && path.back() == L'\\') return path;
    return path + L'\\';
}

std::wstring RemoveBackslash(const std::wstring& path)
{
    if (path.size() == 3 && path[1] == L':' && path[2] == L'\\') return path;
    if (path == L"\\\\") return path;
    if (!path.empty() && path.back() == L'\\') return path.substr(0, path.size() - 1);
    return path;
}

std::wstring ExtendedPath(const std::wstring& path)
{
    if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() > 2 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}

namespace {
// The attributes of what the path leads to; INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD TargetAttributes(const std::wstring& path)
{
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    const std::wstring name = ExtendedPath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
    // The attributes of a symbolic link or junction are the link's own. Opening it follows it,
    // so the handle tells what it leads to; a dangling link cannot be opened.
    UniqueFile target(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return INVALID_FILE_ATTRIBUTES;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(target.get(), &info)) return INVALID_FILE_ATTRIBUTES;
    return info.dwFileAttributes;
}
}  // namespace

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = TargetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = TargetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsValidFileName(const std::wstring& name) { return name.find_first_of(InvalidFileNameChars) == std::wstring::npos; }

std::wstring RemoveInvalidChars(const std::wstring& name)
{
    std::wstring result;
    result.reserve(name.size());
    for (wchar_t c : name)
        if (std::wstring::traits_type::find(InvalidFileNameChars, 9, c) == nullptr) result += c;
    return result;
}

namespace {

// The shell's answer alone tells a failure: index 0 is a real image (Wine gives it to every
// shortcut, for one). An empty path names nothing on disk, though the shell may answer with
// the icon of some folder for it.
int ShellIconIndex(const std::wstring& path, UINT flags)
{
    SHFILEINFOW info = {};
    if (path.empty()) return NoIconIndex;
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | flags)) return NoIconIndex;
    return info.iIcon;
}

}  // namespace

int SysIconIndex(const std::wstring& path, UINT extraFlags) { return ShellIconIndex(path, extraFlags); }

int SysOpenIconIndex(const std::wstring& path, UINT extraFlags) { return ShellIconIndex(path, SHGFI_OPENICON | extraFlags); }

int SmallIconIndex(const std::wstring& path) { return ShellIconIndex(path, SHGFI_SMALLICON); }

bool HasSubfolders(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW((AddBackslash(folder) + L"*.*").c_str(), &entry));
    if (!find) return false;
    do {
        // Hidden and system entries are not listed at all, folders or not.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry.cFileName[0] != L'.') return true;
    } while (FindNextFileW(find.get(), &entry));
    return false;
}

std::wstring ExpandedText(const std::wstring& text)
{
    if (text.find(L'%') == std::wstring::npos) return text;
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring expanded(size, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (n == 0 || n > size) return text;
    expanded.resize(n - 1);
    return expanded;
}

std::wstring WindowsFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0) RaiseLastOSError();
    if (length <= MAX_PATH) return std::wstring(buffer, length);
    // Too long for the usual buffer: the call returned the size it needs, terminator included.
    std::wstring longPath(length, L'\0');
    length = GetWindowsDirectoryW(&longPath[0], static_cast<UINT>(longPath.size()));
    if (length == 0) RaiseLastOSError();
    longPath.resize(length < longPath.size() ? length : longPath.size());
    return longPath;
}

TImageList* NewSystemSmallImageList()
{
    SHFILEINFOW info{};
    auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(WindowsFolder().c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    auto* images = new TImageList(nullptr);
    images->SetShareImages(true);
    images->SetHandle(list);
    images->SetBkColor(clNone);
    images->SetBlendColor(clNone);
    return images;
}
