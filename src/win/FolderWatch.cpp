#include "win/FolderWatch.h"

namespace {
// A shortcut written anew (its target or icon changed) shows differently; a name change is
// what a creation, removal or renaming is to the watch.
constexpr DWORD WatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                 FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES;
}  // namespace

TFolderWatch::TFolderWatch(const std::vector<std::wstring>& folders)
{
    for (const std::wstring& folder : folders) {
        UniqueChangeNotification watch(
            folder.empty() ? INVALID_HANDLE_VALUE : FindFirstChangeNotificationW(folder.c_str(), FALSE, WatchedChanges));
        if (!watch) {
            FBlind = true;
            continue;
        }
        FWaitable.push_back(watch.get());
        FWatches.push_back(std::move(watch));
    }
}

bool TFolderWatch::Changed()
{
    bool changed = FBlind;
    for (const UniqueChangeNotification& watch : FWatches) {
        if (WaitForSingleObject(watch.get(), 0) != WAIT_OBJECT_0) continue;
        changed = true;
        FindNextChangeNotification(watch.get());
    }
    return changed;
}
