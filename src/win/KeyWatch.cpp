/*
 * Opens each key, or the nearest existing one above it, and has the registry signal an event when
 * it changes. The constructor does all the registering; Changed only looks at the events, without
 * waiting. One key that cannot be watched makes Changed answer true throughout, so the caller errs
 * towards reading again.
 */
#include "win/KeyWatch.h"

namespace {

HKEY OpenToWatch(HKEY root, const std::wstring& path, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_NOTIFY | view, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

}  // namespace

TKeyWatch::TKeyWatch(std::vector<TWatchedKey> keys)
{
    for (const TWatchedKey& key : keys) {
        std::wstring path = key.Path;
        bool subkeys = key.Subkeys;
        DWORD changes = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        HKEY opened = OpenToWatch(key.Root, path, key.View);
        // A key that is not there: the nearest one above it, for a subkey coming.
        while (!opened && !path.empty()) {
            // For Software\A\B the tries are Software\A, Software, then the empty path, which
            // means the root itself.
            const size_t slash = path.find_last_of(L'\\');
            path = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
            opened = OpenToWatch(key.Root, path, key.View);
            subkeys = false;
            changes = REG_NOTIFY_CHANGE_NAME;
        }
        TWatch watch;
        watch.Opened.reset(opened);
        // Manual reset: the event stays signalled after a look at it, so Changed keeps answering
        // true.
        watch.Event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!watch.Opened || !watch.Event ||
            RegNotifyChangeKeyValue(watch.Opened.get(), subkeys ? TRUE : FALSE, changes, watch.Event.get(), TRUE) !=
                ERROR_SUCCESS) {
            FBlind = true;
            continue;
        }
        FWaitable.push_back(watch.Event.get());
        FWatches.push_back(std::move(watch));
    }
}

bool TKeyWatch::Changed() const
{
    if (FBlind) return true;
    if (FWaitable.empty()) return false;
    // A failed wait counts as a change too.
    return WaitForMultipleObjects(static_cast<DWORD>(FWaitable.size()), FWaitable.data(), FALSE, 0) != WAIT_TIMEOUT;
}
