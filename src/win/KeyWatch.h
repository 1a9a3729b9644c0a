#pragma once
// Watches registry keys (each with its subkeys, or alone) for changes: a key written, a value of
// it set, a subkey added or removed. A change shows as a signalled event that can be waited on
// with others, so that whoever keeps what the keys hold reads them again only when something
// changed. A key that does not exist is watched through the nearest key above it that does, for
// a key added there: it may come.
#include "win/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

struct TWatchedKey {
    HKEY Root;
    std::wstring Path;
    REGSAM View = 0;  // 0, KEY_WOW64_64KEY or KEY_WOW64_32KEY
    bool Subkeys = true;
};

class TKeyWatch {
public:
    explicit TKeyWatch(std::vector<TWatchedKey> keys);

    // One event per key watched, to wait on; signalled after a change. The watches end with the
    // object: look again with a new one after a change.
    const std::vector<HANDLE>& Handles() const { return FWaitable; }
    // Whether a key could not be watched at all (nor anything above it).
    bool Blind() const { return FBlind; }
    // Whether anything changed since the watch began.
    bool Changed() const;

private:
    struct TWatch {
        UniqueRegKey Opened;
        UniqueKernelHandle Event;
    };
    std::vector<TWatch> FWatches;
    std::vector<HANDLE> FWaitable;
    bool FBlind = false;
};
