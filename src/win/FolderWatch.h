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

    // One handle per folder that could be watched, to wait on; signalled after a change.
    const std::vector<HANDLE>& Handles() const { return FWaitable; }
    // Whether anything changed since the last call, and watches on. A folder that could not be
    // watched (missing, or no folder) counts as changed at every call: it may have come.
    bool Changed();
    // Whether a folder could not be watched.
    bool Blind() const { return FBlind; }

private:
    std::vector<UniqueChangeNotification> FWatches;
    std::vector<HANDLE> FWaitable;
    bool FBlind = false;
};
