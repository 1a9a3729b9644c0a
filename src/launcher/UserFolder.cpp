#include "launcher/UserFolder.h"

#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "util/IconCache.h"
#include "util/LineListFile.h"
#include "util/SearchHistory.h"
#include "util/ShellUtils.h"
#include "win/Component.h"
#include "win/Handles.h"
#include "win/ShellIcons.h"

#include <shlobj.h>

const wchar_t* const SearchHistoryFileName = L"suchverlauf.dat";
const wchar_t* const IconCacheFileName = L"icons.dat";

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether this user may remove the file: opened for deletion, sharing everything, so that a
// reader of it does not count.
bool MayRemove(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(file);
}

// The old file where the new folder lacks it: moved, as a copy when the folders lie on two
// drives. False when it must be merged, or waits for the next start.
bool MoveWhereMissing(const std::wstring& from, const std::wstring& to)
{
    if (Exists(to)) return false;
    MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
    return true;
}

void TakeOverSearchHistory(const std::wstring& from, const std::wstring& to)
{
    if (MoveWhereMissing(from, to)) return;
    // Only a whole file is merged and removed: the rest of one cut short would be lost.
    TStringList theirLines, lines;
    LineListFileState theirState, state;
    if (LoadLineListFile(from, theirLines, theirState) != LineListResult::Ok) return;
    if (LoadLineListFile(to, lines, state) != LineListResult::Ok) return;
    TSearchHistory theirs, merged;
    theirs.Parse(theirLines);
    merged.Parse(lines);
    merged.Add(theirs);
    merged.Format(lines);
    if (SaveLineListFile(to, lines, state, SearchHistoryLineKey) == LineListResult::Ok) DeleteFileW(from.c_str());
}

void TakeOverIconCache(const std::wstring& from, const std::wstring& to)
{
    if (MoveWhereMissing(from, to)) return;
    // Pictures of the size the launcher draws; a cache of another size is of no use.
    const SIZE size = SystemSmallIconSize();
    TIconCache theirs(size.cx, size.cy), cache(size.cx, size.cy);
    switch (ReadIconCacheFile(from, theirs)) {
    case IconCacheRead::ReadFailed:
        return;
    case IconCacheRead::Ok: {
        // A cache of the user's that cannot be read now is not written over.
        const IconCacheRead read = ReadIconCacheFile(to, cache);
        if (read == IconCacheRead::ReadFailed) return;
        cache.TakeMissing(theirs);
        if (cache.Changed() && !WriteIconCacheFile(to, cache, IconCacheToday())) return;
        break;
    }
    default:
        break;  // pictures of no use: nothing to take
    }
    DeleteFileW(from.c_str());
}

}  // namespace

std::wstring LocalAppDataFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::wstring();
    return path;
}

std::wstring ResolveUserFolder(const std::wstring& base)
{
    UserFolder.clear();
    if (base.empty() || !FolderExists(base)) return std::wstring();
    const std::wstring folder = MakeDataFolder(base);
    if (!FolderExists(folder)) return std::wstring();
    if (!DataFolder.empty() && !SameText(AddBackslash(DataFolder), folder)) TakeOverUserFiles(AddBackslash(DataFolder), folder);
    UserFolder = folder;
    return folder;
}

std::wstring UserFilePath(const std::wstring& name) { return UserFolder.empty() ? std::wstring() : UserFolder + name; }

void TakeOverUserFiles(const std::wstring& oldFolder, const std::wstring& newFolder)
{
    const std::wstring history = oldFolder + SearchHistoryFileName, icons = oldFolder + IconCacheFileName;
    if (Exists(history) && MayRemove(history)) TakeOverSearchHistory(history, newFolder + SearchHistoryFileName);
    if (Exists(icons) && MayRemove(icons)) TakeOverIconCache(icons, newFolder + IconCacheFileName);
}
