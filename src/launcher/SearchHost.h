#pragma once
// What finding a program by typing (TProgramSearch) needs of the window it searches for: the
// tree that its result list covers, whether typing may start a search now, where the entries
// come from, how an entry found is started and what else can be done with it, and what was
// learnt of earlier choices. The window implements it; the search knows no more of the window
// than this.
#include "launcher/ProgramEntries.h"

#include <string>

// What starting an entry found asks of the window.
struct TFoundStart {
    enum TKind {
        File,       // a program or file: started as a click on a tree entry starts it
        QuickLink,  // started as the quick-link menu starts it
        ShellItem,  // a shell item by its item ID list (a Control Panel item)
        Command,    // the typed text, run as the run box runs it
    };
    TKind Kind = File;
    // The file, quick link or address; for an item, the key that what was learnt knows it by.
    std::wstring Path;
    // A command's arguments, as typed.
    std::wstring Parameters;
    // An item's absolute item ID list.
    std::string Item;
    // A command's path is an address, handed to the shell without quotes.
    bool Address = false;
    // Started with administrator rights (the shell's "runas").
    bool Elevated = false;
};

enum class TStartResult {
    NotStarted,  // nothing is there to start (a file gone since it was found): the search stays
    Failed,      // the shell reported that the start failed; the run ended and the user was told
    Started,
};

class TWinControl;
class TCustomShellTreeView;
class TImageList;
class TStrings;
class TSearchLearning;

class TSearchHost {
public:
    // The window itself: owner and parent of the result list, and the window that the focus,
    // given back when a search closes, must stay in.
    virtual TWinControl& Window() = 0;
    // The program tree: the list lies over it while a search is open; a folder found opens in it.
    virtual TCustomShellTreeView& Tree() = 0;
    // The tree's root ("rfPrograms" or "rfCommonPrograms"): which Programs folder it shows.
    virtual const std::wstring& TreeRoot() const = 0;
    // The quick links (name, TAB, path); null when there are none.
    virtual const TStrings* QuickLinks() const = 0;
    // The small icons that the rows name.
    virtual TImageList* Images() const = 0;
    // The index in Images() of the small icon of an entry found (a file or folder, a plain
    // folder without a desktop.ini, a shell item): the icon cache's picture while it holds for
    // the file, else the shell's; -1 when there is none.
    virtual int IconOf(const TProgramEntry& entry) = 0;
    // The same from the icon cache alone, without asking the shell: -1 when it has none.
    virtual int CachedIconOf(const TProgramEntry& entry) = 0;
    // Whether the window is shown, enabled and the active window: only then does typing start
    // a search.
    virtual bool ActiveAndShown() const = 0;
    // Whether a command of the window is under way (a dialog it opened, a drag): typing starts
    // no search then, and choosing an entry starts nothing.
    virtual bool CommandUnderWay() const = 0;
    // Starts what was found and ends the run (unless nothing was there to start); a failed
    // start is shown and not recorded.
    virtual TStartResult Launch(const TFoundStart& start) = 0;
    // Opens the folder that holds the file (a shortcut's target's) with the file selected, and
    // ends the run.
    virtual void OpenFileLocation(const std::wstring& path) = 0;
    // Shows the system's properties of the file or folder; the window stays meanwhile.
    virtual void ShowProperties(const std::wstring& path) = 0;
    // What the search learnt of the user's choices, kept by the window for its run.
    virtual TSearchLearning& Learning() = 0;

protected:
    TSearchHost() = default;
    TSearchHost(const TSearchHost&) = default;
    TSearchHost& operator=(const TSearchHost&) = default;
    // Never deleted through the interface: the window's lifetime is its own.
    ~TSearchHost() = default;
};
