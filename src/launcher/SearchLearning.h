#pragma once
// What the launcher's search learns in a run and keeps across runs: the entries chosen from the
// result list for the text typed, and how often each entry was started (from the tree, the quick
// links or the search). Kept in "suchverlauf.dat" in the user's own folder (UserFolder.h), in
// the format of TSearchHistory. The file is read when the search or a start first needs it, and
// written at the end of the run, when anything was learnt or forgotten, as links.dat is: the
// records of entries that are gone are dropped then.
#include "util/LineListFile.h"
#include "util/SearchHistory.h"

#include <cstdint>
#include <string>

// The file of what the search learnt: suchverlauf.dat in the user's folder; empty while there
// is none.
std::wstring SearchHistoryFilePath();

// The time now as a stamp of TSearchHistory: the digits YYYYMMDDHHMMSS of the UTC time.
std::uint64_t SearchHistoryStamp();

class TSearchLearning {
public:
    // The file at path; an empty path keeps nothing.
    explicit TSearchLearning(std::wstring path);

    // What is kept; the file is read at the first call, and at later ones as long as it could
    // not be read (another program holding it): what the run learnt meanwhile is added to it.
    const TSearchHistory& History();
    // The entry at path was chosen from the result list after text (as TSearchIndex::LearntKey
    // gives it) was typed; started from anywhere.
    void RecordChoice(const std::wstring& text, const std::wstring& path);
    void RecordStart(const std::wstring& path);
    // Forgets every choice and start: the next save writes the file empty, also when the file
    // could not be read before.
    void Forget();
    // Writes the file when anything was learnt or forgotten since the last save, merged with
    // what another launcher wrote meanwhile (SaveLineListFile); what is kept is then the file.
    // A file never read is read first; one that cannot be read or replaced is left as it is
    // (WriteFailed), and what is held waits for the next save. A new file is UTF-8 with its mark.
    LineListResult Save();
    // For a launcher that stays between runs: the file is read again when next needed, so that
    // what another launcher wrote since is taken in. Changes not yet saved keep what is held.
    void ReadAgainWhenNeeded();

private:
    void Load();

    std::wstring FPath;
    TSearchHistory FHistory;
    bool FLoaded = false;     // what is held is the file's, and needs no reading now
    bool FRead = false;       // the file was read (or found missing) once: FFile is its base
    bool FChanged = false;    // learnt or forgotten since the file was last read or written
    bool FForgotten = false;  // forgotten since the file was last written
    LineListFileState FFile;
};
