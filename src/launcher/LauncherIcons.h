#pragma once
// The pictures of the launcher's small icons, for the program tree and the search's result
// list: the shell's icons copied into an image list of the launcher's own, and the icon cache
// file (icons.dat in the user's own folder, UserFolder.h; rules in util/IconCache) that lets a
// start draw the rows it shows without asking the shell.
//
// A picture that the shell gives is kept in the cache with the size and write time of its
// file. Whatever the cache holds for a path is drawn at once; once the program is idle (after
// the first paint, when no key or click waits) the shell is asked for each picture served from
// the cache, those of files that changed since first: where the shell gives another picture
// now, the cache takes it and OnChanged tells the windows to draw their icons anew. Only a path
// that the cache does not know is asked of the shell while it is drawn.
#include "util/IconCache.h"
#include "win/Component.h"
#include "win/Handles.h"
#include "win/ImageList.h"
#include "win/Timer.h"

#include <shlobj.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// What an icon is asked for.
struct TIconSubject {
    // The cache's key.
    std::wstring Key;
    // The file whose size and write time tell whether a cached picture still holds; empty for a
    // picture that no file's change makes stale.
    std::wstring StampPath;
    // What the shell is asked about: the item when the caller has it (faster), else the path.
    std::wstring ShellPath;
    PCIDLIST_ABSOLUTE ShellItem = nullptr;

    // A file, or a folder that a desktop.ini may give an icon of its own: its own picture.
    static TIconSubject OfPath(const std::wstring& path, PCIDLIST_ABSOLUTE item = nullptr);
    // A folder without a desktop.ini: the shell's one folder picture, which all such folders
    // share (one entry of the cache, asked of the shell for the first of them).
    static TIconSubject OfPlainFolder(const std::wstring& path, PCIDLIST_ABSOLUTE item = nullptr);
};

// The file of the launcher's icon cache: icons.dat in the user's own folder; empty while there
// is none.
std::wstring IconCacheFilePath();

class TLauncherIcons : public TComponent {
public:
    // file: the cache file; empty keeps the cache in memory only.
    TLauncherIcons(TComponent* AOwner, std::wstring file);
    ~TLauncherIcons() override;

    // The pictures that the indexes below name (32-bit, the system's small icon size).
    TImageList* Images() { return &FImages; }

    // The cache's picture of the subject (checked with the shell later, as said above);
    // NoIconIndex when the cache has none. The shell is not asked.
    int Cached(const TIconSubject& subject);
    // The cache's picture, else the shell's, which the cache then keeps; NoIconIndex when the
    // shell has none.
    int IconOf(const TIconSubject& subject);
    // The shell's answer already had (an index of the system's small icons) as a picture of
    // ours, kept in the cache; NoIconIndex for none.
    int FromShell(const TIconSubject& subject, int systemIndex);

    // The shell's small icon of the item, or of the path when there is no item: its index in
    // the system's small icons, NoIconIndex when the shell has none. Every question that these
    // pictures cost goes through here.
    std::function<int(const std::wstring& path, PCIDLIST_ABSOLUTE item)> AskShell;
    // A check found that the shell gives a picture other than the cache's: the cache holds the
    // shell's now; whoever shows icons asks for them anew.
    TNotifyEvent OnChanged;

    // Whether pictures served from the cache wait to be checked; one turn of checking them,
    // at most about ms long (the timer's turn, when nothing else waits).
    bool CheckPending() const { return !FUnchecked.empty(); }
    void CheckSome(double ms);

    // For a launcher that stays between runs: a new run begins, on the day given (days since
    // 1601, IconCacheToday). Every picture served from the cache is checked with the shell again,
    // once in the run, and what is drawn counts as drawn that day: an icon that changed is found
    // at the next showing, and entries age as they do between one-shot runs. Whoever shows
    // icons is told to ask for them anew (OnChanged).
    void BeginRun(std::uint32_t today);
    // The run goes on into another day: what is drawn from now on counts for that one.
    void SetToday(std::uint32_t today) { FToday = today; }

    // Writes the cache file when anything in it changed (or it was not a whole cache file);
    // nothing for a cache without a file or one that was never used. A file that could not be
    // read (another program held it) is read first, and its entries that the cache lacks are
    // kept; so it is at the next run's beginning.
    void Save();

    // The picture of one of our indexes, and of an index of the system's small icons (empty
    // when there is none).
    TIconPixels Pixels(int index) const;
    TIconPixels SystemPixels(int systemIndex) const;

private:
    void Load();
    void ReadAgainIfFailed();
    int Slot(const TIconPixels& pixels);

    std::wstring FFile;
    bool FLoaded = false;
    bool FReadFailed = false;
    HIMAGELIST FSystem;
    int FWidth = 16, FHeight = 16;
    TImageList FImages;
    TIconCache FCache;
    std::uint32_t FToday;
    // Our pictures, one per look, and where to find them.
    std::vector<TIconPixels> FSlots;
    std::unordered_multimap<std::uint64_t, int> FSlotsByHash;
    std::unordered_map<int, int> FSlotOfSystem;
    // The keys whose picture in this run is the shell's; those served from the cache and not
    // checked yet, in the order served, with the picture served.
    std::set<std::wstring> FChecked;
    std::deque<TIconSubject> FUnchecked;
    std::unordered_map<std::wstring, int> FServed;
    TTimer FCheckTimer;
};
