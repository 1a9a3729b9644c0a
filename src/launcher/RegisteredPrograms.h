#pragma once
// The programs registered by name (App Paths): the subkeys "<name>.exe" of
// Software\Microsoft\Windows\CurrentVersion\App Paths of the current user and of the machine
// (both of its views, where 32-bit and 64-bit programs register apart), each naming its program
// in its default value; by the registered name, which may differ from the file's. The user's
// registration of a name goes before the machine's.
#include "launcher/ProgramEntries.h"
#include "util/FileStamp.h"
#include "util/RecordFile.h"
#include "win/KeyWatch.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

class TRegisteredPrograms {
public:
    // Reads the registrations anew where a key's stamp changed (thorough: also where a subkey
    // was written since, which its parent's stamp does not tell); true when anything differs.
    bool Read(bool thorough);
    // Whether the three keys' stamps are those read.
    bool Current() const;
    // The keys read, to be watched (each with its subkeys).
    static std::vector<TWatchedKey> WatchedKeys();
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    // The program of a registered name, given with or without ".exe"; empty when none.
    std::wstring Find(const std::wstring& name) const;

    // What the cache keeps of it, and taking it back: false, and nothing taken, when the records
    // are not what Save made; true, and nothing taken, when they hold nothing of it.
    void Save(std::vector<TTextRecord>& records) const;
    bool Load(const std::vector<TTextRecord>& records);

private:
    struct TRegistration {
        std::wstring Name, Program;
        std::uint64_t Written = 0;
    };
    struct TView {
        TFileStamp Stamp;
        std::vector<TRegistration> Registrations;
    };
    // The view's registrations as they are now; those whose subkey was not written since are
    // taken from before without opening them.
    void ReadView(size_t view, TView& now) const;
    void MakeEntries();

    bool FRead = false;
    std::vector<TView> FViews;
    std::vector<TProgramEntry> FEntries;
    std::unordered_map<std::wstring, size_t> FByName;
};
