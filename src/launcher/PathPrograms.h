#pragma once
// The programs on the search path, as the search finds them: the files of each folder of the
// process's PATH whose extension is one of its PATHEXT, each by its file name, the first of a
// name where several folders hold one. The folders are listed once and listed again only when
// the search path changed or a folder's stamp did (a file added, removed or renamed changes
// its folder's).
#include "launcher/ProgramEntries.h"
#include "util/FileStamp.h"
#include "util/RecordFile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TPathPrograms {
public:
    // Takes the process's search path as it is now and lists each of its folders not listed
    // yet or whose stamp changed; true when anything differs from before.
    bool Read();
    // Whether the process's search path is the one read and every folder's stamp is that of its
    // listing (as StampsCurrent tells): nothing would be read.
    bool Current() const;
    // Whether the process's search path is still the one read (its folders aside).
    bool SamePath() const;
    // One entry per program (Kind PathProgram), in the order of the folders.
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    // The full path of the program that a bare name starts (with or without its extension: the
    // first folder that holds the name with one of the extensions, in their order); empty when
    // none does.
    std::wstring Find(const std::wstring& name) const;
    const std::vector<std::wstring>& Extensions() const { return FExtensions; }

    // What the cache keeps of it, and taking it back: false, and nothing taken, when the records
    // are not what Save made; true, and nothing taken, when they hold nothing of it.
    void Save(std::vector<TTextRecord>& records) const;
    bool Load(const std::vector<TTextRecord>& records);

private:
    struct TFolder {
        std::wstring Path;
        TFileStamp Stamp;
        std::uint64_t ListedAt = 0;
        // On a network drive or share: listed once, its server may not answer at once.
        bool Network = false;
        std::vector<std::wstring> Names;
    };
    void List(TFolder& folder) const;
    void MakeEntries();

    bool FRead = false;
    std::wstring FPathText, FExtensionsText;
    std::vector<std::wstring> FExtensions;
    std::vector<TFolder> FFolders;
    std::vector<TProgramEntry> FEntries;
    // Each name in upper case, with and without its extension: the entry it starts.
    std::unordered_map<std::wstring, size_t> FByName;
};

// The process's PATH as it is now.
std::wstring CurrentSearchPath();

// The process's PATH and PATHEXT taken anew from the registry, as the system composes them for
// a new logon (the machine's, then the user's, environment variables expanded): after the
// system announced a changed environment. The programs the launcher starts get them too.
void TakeSearchPathFromRegistry();
