#include "util/AtomicFile.h"

#include "win/Handles.h"

#include <windows.h>

#include <memory>

bool (*AtomicFileBeforeReplace)(const std::wstring& temporaryPath) = nullptr;

namespace {

constexpr size_t ReadChunk = 64 * 1024;

bool WriteAll(HANDLE file, const std::string& bytes)
{
    const size_t chunk = 1u << 20;
    for (size_t at = 0; at < bytes.size();) {
        DWORD part = static_cast<DWORD>(bytes.size() - at < chunk ? bytes.size() - at : chunk);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, part, &written, nullptr) || written != part) return false;
        at += part;
    }
    return true;
}

// A new file beside the target, never one that exists already (another writer's).
UniqueFile CreateTemporaryBeside(const std::wstring& path, std::wstring& temporaryPath)
{
    wchar_t pid[16];
    wsprintfW(pid, L"%lx", GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = path + L"." + pid + L"-" + std::to_wstring(attempt) + L".tmp";
        UniqueFile file(
            CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    temporaryPath.clear();
    return UniqueFile();
}

// Whether the name is "<file name>.<hex digits>-<digits>.tmp", one of CreateTemporaryBeside.
bool IsTemporaryName(const std::wstring& name, const std::wstring& fileName)
{
    const std::wstring head = fileName + L".", tail = L".tmp";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::wstring middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const size_t dash = middle.find(L'-');
    return dash != 0 && dash != std::wstring::npos && dash + 1 < middle.size() &&
           middle.find_first_not_of(L"0123456789abcdef") == dash &&
           middle.find_first_not_of(L"0123456789", dash + 1) == std::wstring::npos;
}

}  // namespace

WholeFileResult ReadWholeFile(const std::wstring& path, std::uint64_t maxSize, std::string& bytes)
{
    bytes.clear();
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? WholeFileResult::NotFound
                                                                                : WholeFileResult::ReadFailed;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return WholeFileResult::ReadFailed;
    if (static_cast<std::uint64_t>(size.QuadPart) > maxSize) return WholeFileResult::TooLarge;
    // No more than the size seen: a file that grows meanwhile cannot pass the limit. Read
    // through a small buffer into room reserved at once: filling the room with zeros first
    // would touch every new page of a large file twice, and new pages are what reading it
    // costs most.
    const size_t total = static_cast<size_t>(size.QuadPart);
    const size_t chunk = total < ReadChunk ? total : ReadChunk;
    bytes.reserve(total);
    std::unique_ptr<char[]> buffer(new char[chunk ? chunk : 1]);
    while (bytes.size() < total) {
        DWORD part = 0;
        const size_t want = total - bytes.size() < chunk ? total - bytes.size() : chunk;
        if (!ReadFile(file.get(), buffer.get(), static_cast<DWORD>(want), &part, nullptr)) {
            bytes.clear();
            return WholeFileResult::ReadFailed;
        }
        if (part == 0) break;  // the file shrank meanwhile: what is left tells (a check fails)
        bytes.append(buffer.get(), part);
    }
    return WholeFileResult::Ok;
}

std::wstring WriteTemporaryFileBeside(const std::wstring& path, const std::string& bytes)
{
    std::wstring temporaryPath;
    UniqueFile file = CreateTemporaryBeside(path, temporaryPath);
    if (!file) return std::wstring();
    if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
        file.reset();
        DeleteFileW(temporaryPath.c_str());
        return std::wstring();
    }
    return temporaryPath;  // closed on the way out: an open file cannot be renamed
}

bool MoveOverTarget(const std::wstring& temporaryPath, const std::wstring& path)
{
    const int retries = 10, pause = 25;  // milliseconds
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporaryPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Held by a reader for a moment; anything else (no folder, no right to write there)
        // does not pass by waiting.
        const DWORD error = GetLastError();
        if (attempt >= retries || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return false;
        Sleep(pause);
    }
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes)
{
    // Windows refuses to move a file over a write-protected one, Wine does not: asking first
    // keeps the protection on both.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    const std::wstring temporaryPath = WriteTemporaryFileBeside(path, bytes);
    if (temporaryPath.empty()) return false;
    const bool replaced =
        (!AtomicFileBeforeReplace || AtomicFileBeforeReplace(temporaryPath)) && MoveOverTarget(temporaryPath, path);
    if (!replaced) DeleteFileW(temporaryPath.c_str());
    return replaced;
}

void RemoveStaleTemporaryFiles(const std::wstring& path, std::uint64_t now)
{
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return;
    const std::wstring folder = path.substr(0, separator + 1), fileName = path.substr(separator + 1);
    const std::uint64_t day = 24ull * 60 * 60 * 10000000;
    WIN32_FIND_DATAW found;
    UniqueFind find(FindFirstFileW((path + L".*.tmp").c_str(), &found));
    if (!find) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::uint64_t written =
            (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        if (written + day < now && IsTemporaryName(found.cFileName, fileName))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find.get(), &found));
}
