#include "win/FolderWatch.h"

TFolderWatchCalls FolderWatchCalls = {FindFirstChangeNotificationW, FindNextChangeNotification};

namespace {
// A shortcut written anew (its target or icon changed) shows differently; a name change is
// what a creation, removal or renaming is to the watch.
constexpr DWORD WatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                 FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES;
}  // namespace

TFolderWatch::TFolderWatch(const std::vector<std::wstring>& folders) : FFolders(folders), FWatches(folders.size())
{
    for (size_t i = 0; i < FFolders.size(); ++i) Watch(i);
    ListWaitable();
}

void TFolderWatch::Watch(size_t folder)
{
    FWatches[folder].reset();
    if (!FFolders[folder].empty())
        FWatches[folder].reset(FolderWatchCalls.First(FFolders[folder].c_str(), FALSE, WatchedChanges));
}

void TFolderWatch::ListWaitable()
{
    FWaitable.clear();
    for (const UniqueChangeNotification& watch : FWatches)
        if (watch) FWaitable.push_back(watch.get());
}

bool TFolderWatch::Changed()
{
    bool changed = false;
    for (size_t i = 0; i < FWatches.size(); ++i) {
        if (!FWatches[i]) {
            changed = true;
            Watch(i);
            continue;
        }
        if (WaitForSingleObject(FWatches[i].get(), 0) != WAIT_OBJECT_0) continue;
        changed = true;
        // A watch that is not armed again stays signalled: it would wake its waiter for ever
        // and tell of no change again. A new one takes its place, or none while that fails.
        if (!FolderWatchCalls.Next(FWatches[i].get())) Watch(i);
    }
    ListWaitable();
    return changed;
}
