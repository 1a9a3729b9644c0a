#pragma once
// The Control Panel's items, as the system lists them: the items of the shell's Control Panel
// folder (all of them, not by category), each by its name, kept with its item ID list so that it
// opens as the Control Panel opens it. Listing them loads the Control Panel's modules, which
// takes long: the launcher does it when it is idle, and keeps what it found. What the folder
// lists comes from the modules of the system folder and the keys that register more; their
// stamps and the user's language tell when to list it again.
#include "launcher/ProgramEntries.h"
#include "util/FileStamp.h"
#include "util/RecordFile.h"
#include "win/KeyWatch.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The word that the rows of Control Panel items show where a program's folder stands.
extern const wchar_t* const ControlPanelLocation;

class TControlPanelItems {
public:
    // Lists the folder anew; true when its items differ from before.
    bool Read();
    // Whether the items were listed (or taken from the cache) at all.
    bool Known() const { return FRead; }
    // Whether what the listing depends on is as it was when listed.
    bool Current() const;
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    // What the listing depends on, to be watched: the system folder, the registering keys.
    static std::wstring SystemFolder();
    static std::vector<TWatchedKey> WatchedKeys();

    // What the cache keeps of it, and taking it back: false, and nothing taken, when the records
    // are not what Save made; true, and nothing taken, when they hold nothing of it.
    void Save(std::vector<TTextRecord>& records) const;
    bool Load(const std::vector<TTextRecord>& records);

private:
    // What the listing depends on: the system folder's stamp, the registering keys' stamps and
    // the user's language, as texts.
    static std::vector<std::wstring> Dependencies();

    bool FRead = false;
    std::vector<std::wstring> FDependencies;
    std::vector<TProgramEntry> FEntries;
};

// The items' key among the entries: the Control Panel's and the item's name as the shell parses it.
std::wstring ControlPanelItemPath(const std::wstring& parsingName);
