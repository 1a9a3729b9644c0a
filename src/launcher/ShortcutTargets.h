#pragma once
// What the Start menu's entries start, so that a program on the search path that an entry
// starts is listed once, as the entry. A shortcut's target is read from its file (a few hundred
// bytes each, a few thousand shortcuts on a large menu): a little at a time while the launcher is
// idle, and kept with the size and write time of the shortcut, so that a later start reads only
// the shortcuts that changed. Any other file of the Start menu starts itself.
#include "launcher/ProgramEntries.h"
#include "util/RecordFile.h"

#include <string>
#include <unordered_map>
#include <vector>

class TShortcutTargets {
public:
    // The target of an entry of the Start menu, in upper case for comparing; empty while a
    // shortcut's has not been read, or for an entry that starts no file.
    std::wstring TargetOf(const TProgramEntry& entry) const;
    // Reads the targets of the entries' shortcuts not read yet (or changed since), from next on,
    // for at most about ms milliseconds; next is where to go on. True when all are read.
    bool ReadSome(const std::vector<TProgramEntry>& entries, size_t& next, double ms);
    // Forgets the targets of shortcuts that the entries no longer hold.
    void KeepOnly(const std::vector<TProgramEntry>& entries);
    // Whether a target was read or forgotten since the last Save.
    bool Changed() const { return FChanged; }

    // What the cache keeps of it, and taking it back (false, and nothing taken, when the records
    // are not what Save made).
    void Save(std::vector<TTextRecord>& records);
    bool Load(const std::vector<TTextRecord>& records);

private:
    struct TKnown {
        TFileStamp Stamp;
        std::wstring Target;
    };
    std::unordered_map<std::wstring, TKnown> FKnown;  // by the shortcut's path in upper case
    bool FChanged = false;
};

// The target that a shortcut file names, its variables expanded or its item ID list asked of
// the shell; empty when it names none.
std::wstring ReadShortcutFileTarget(const std::wstring& path);
