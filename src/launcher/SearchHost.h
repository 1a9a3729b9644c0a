#pragma once
// What finding a program by typing (TProgramSearch) needs of the window it searches for: the
// tree that its result list covers, whether typing may start a search now, where the entries
// come from, the two ways an entry found is started, and what was learnt of earlier choices.
// The window implements it; the search knows no more of the window than this.
#include <string>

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
    // The index in Images() of the small icon of a file or folder found (plainFolder: a folder
    // without a desktop.ini): the icon cache's picture while it holds for the file, else the
    // shell's; -1 when there is none.
    virtual int IconOf(const std::wstring& path, bool plainFolder) = 0;
    // The same from the icon cache alone, without asking the shell: -1 when it has none.
    virtual int CachedIconOf(const std::wstring& path, bool plainFolder) = 0;
    // Whether the window is shown, enabled and the active window: only then does typing start
    // a search.
    virtual bool ActiveAndShown() const = 0;
    // Whether a command of the window is under way (a dialog it opened, a drag): typing starts
    // no search then, and choosing an entry starts nothing.
    virtual bool CommandUnderWay() const = 0;
    // Starts a file as a click on a tree entry does, and ends the run; false when no file is
    // there (the search then stays open).
    virtual bool LaunchFile(const std::wstring& path) = 0;
    // Starts a quick link as the quick-link menu starts it, and ends the run the same way.
    virtual void LaunchQuickLink(const std::wstring& path) = 0;
    // What the search learnt of the user's choices, kept by the window for its run.
    virtual TSearchLearning& Learning() = 0;

protected:
    TSearchHost() = default;
    TSearchHost(const TSearchHost&) = default;
    TSearchHost& operator=(const TSearchHost&) = default;
    // Never deleted through the interface: the window's lifetime is its own.
    ~TSearchHost() = default;
};
