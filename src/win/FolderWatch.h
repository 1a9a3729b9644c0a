#pragma once
// Watches folders for entries created, removed or renamed in them and for files written there:
// a change shows as a signalled handle that a message loop can wait on, so that whoever shows
// the folders reads them again only when something changed. Only the folders' own entries are
// watched: what lies below is the business of whoever lists it (Wine reports no change in a
// subfolder that existed when the watch began).
#include "win/Handles.h"

#include <string>
#include <vector>

class TFolderWatch {
public:
    explicit TFolderWatch(const std::vector<std::wstring>& folders);

    // One handle per folder that is watched, to wait on; signalled after a change. Asked anew
    // after each Changed: the set changes as watches end and begin.
    const std::vector<HANDLE>& Handles() const { return FWaitable; }
    // Whether anything changed since the last call, and watches on. A folder that is not
    // watched (missing, no folder, or a watch that the system would not arm again) counts as
    // changed at every call, and its watch is begun anew at each: the folder may have come, the
    // system may take it now.
    bool Changed();
    // Whether a folder is not watched now.
    bool Blind() const { return FWaitable.size() < FWatches.size(); }

private:
    void Watch(size_t folder);
    void ListWaitable();

    std::vector<std::wstring> FFolders;
    std::vector<UniqueChangeNotification> FWatches;  // one per folder; invalid where none runs
    std::vector<HANDLE> FWaitable;
};

// The system's calls that the watch makes; a test puts failing ones in their place.
struct TFolderWatchCalls {
    HANDLE(WINAPI* First)(LPCWSTR folder, BOOL subtree, DWORD filter);
    BOOL(WINAPI* Next)(HANDLE watch);
};
extern TFolderWatchCalls FolderWatchCalls;
