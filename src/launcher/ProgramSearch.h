#pragma once
// Finding a program by typing in the launcher. A printable character typed while the launcher
// is active (whichever of its controls has the focus) starts a search; the typed text and the
// entries it finds show in a result list that covers the program tree until the text is empty
// again or Esc clears it, and the tree then comes back as it was. The list for the whole text
// typed so far is computed while each key is handled, so Enter always acts on exactly what was
// typed. Choosing an entry starts it as the tree starts its entries; choosing a folder shows it
// in the tree, opened and selected. Ctrl+Shift+Enter (or Ctrl+Shift and a click) starts a row
// with administrator rights; a right click, the menu key or Shift+F10 opens a menu of what can
// be done with the row.
//
// Beside the Start menu and the quick links the search finds what its other sources list
// (SearchSources: programs on the search path and registered by name, the Control Panel's
// items); a program on the search path that a Start menu entry starts is one row, the entry's,
// and so is a quick link to an entry. When the text is a command (TypedCommand) that no row
// starts as typed, the list ends with a row "Ausführen: <text>" that runs it; a text that finds
// nothing and is no command shows "Keine Treffer".
//
// The search learns: an entry started or a folder shown from the list is recorded with the text
// typed (TSearchLearning, through the host), and the next searches put what was chosen for a
// related text first (TSearchIndex, TLearntRanking).
//
// Nothing is read before the first character, unless the launcher reads ahead (ReadAhead) while
// it is idle: the entries of both Programs folders and the other sources are read then, and at
// every new search they are read again unless the stamps of what was read show it unchanged;
// the quick links are taken at every new search, what was learnt at the first one (unless a
// start read it before), and an entry's icon once its row has been drawn. What takes long (the
// Control Panel's items, the shortcuts' targets) is read while nothing else waits: a search open
// meanwhile gets its rows then, and Enter reads what is missing before it acts.
#include "launcher/ProgramEntries.h"
#include "launcher/SearchSources.h"
#include "util/SearchHistory.h"
#include "util/SearchMatch.h"
#include "util/TypedCommand.h"
#include "win/Control.h"
#include "win/Timer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSearchHost;
class TSearchResultList;
class TPopupMenu;
class TMenuItem;
struct TResultRow;

class TProgramSearch {
public:
    explicit TProgramSearch(TSearchHost& host);
    ~TProgramSearch();
    TProgramSearch(const TProgramSearch&) = delete;
    TProgramSearch& operator=(const TProgramSearch&) = delete;

    // The launcher's preview of what is typed, before the control with the focus sees it: a
    // key or character that the search takes is set to 0. While a search is open every typed
    // key is the search's (the blank included); a search never starts with a blank. A key
    // that closes the search acts no more while it is held, and after the Backspace that
    // emptied the text further presses of it are the search's too, until another key comes.
    void KeyDown(WORD& key, TShiftState shift);
    void KeyPress(wchar_t& key);

    // Whether the result list shows (a search is open).
    bool Active() const { return FActive; }
    const std::wstring& Text() const { return FText; }
    // Lays the list over the tree again, with the tree's bounds, colour and font: after the
    // launcher's size or the tree's font has changed.
    void FollowTree();

    // The result list and its rows' menu; null before the first search.
    TSearchResultList* List() const { return FList; }
    TPopupMenu* RowMenu() const { return FRowMenu; }
    // The rows' menu items: "Öffnen", "Als Administrator ausführen", "Dateispeicherort öffnen",
    // "Eigenschaften".
    TMenuItem* RowMenuItem(int index) const;
    // The entries that the text finds, best first, and the command row last when there is one.
    int ResultCount() const { return static_cast<int>(FResults.size()); }
    const TProgramEntry& Result(int row) const { return FEntries.at(FResults.at(static_cast<size_t>(row))); }
    // Everything the search can find, read at its first character; and how many of those have
    // had their icon asked for.
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    size_t IconsAsked() const;
    // The icons' pictures changed: each row asks for its icon anew when it is next drawn.
    void IconsChanged();
    // Reads the Programs folders and the other sources now, while no search is open, and makes
    // the index of them, so that the next search finds them read (and only checks that they are
    // unchanged); nothing when they are read already and unchanged. What takes long goes on
    // while idle (IdleWorkPending).
    void ReadAhead();
    // How many times the Programs folders have been listed.
    int FolderReadings() const { return FFolderReadings; }
    // Whether the other sources take part (programs on the search path and registered, the
    // Control Panel's items, the command row); they do unless switched off, as a benchmark does
    // to compare.
    void SetMoreSources(bool on) { FMoreSources = on; }
    // What is read while idle: whether something still waits (the Control Panel's items, the
    // shortcuts' targets), and one turn of reading it.
    bool IdleWorkPending() const;
    void DoIdleWork();
    // Writes the sources' cache when it changed (at the end of a run).
    void SaveSources() { FSources.Save(); }

private:
    // Whether typing may start a search now: the launcher is the active window and showing, and
    // no dialog, drag or other command of it is under way.
    bool MayStart() const;
    void ReadEntries();
    // Makes the Programs folders' entries the first of FEntries, reading the folders unless
    // those read last are the ones searched and unchanged; true when they were read.
    bool ReadFolders();
    // FEntries anew from the Programs folders' entries, the other sources' and the quick links
    // (those to an entry left out), and the index of them; nothing when none of them changed.
    void AssembleEntries(bool changed);
    // For each program of the other sources, the Start menu entry that starts it (or -1).
    void MatchTwins();
    // The rows for the text: the entries found (a program and the entry that starts it as one
    // row), and the command row.
    void FindRows();
    std::vector<size_t> MergeTwins(const std::vector<size_t>& found) const;
    bool StartsAsTyped(const std::vector<size_t>& rows, const TTypedCommand& command) const;
    // Reads what waits now and finds the rows again, keeping the row chosen where the user moved
    // the highlight: before Enter acts, and when the idle reading brought more.
    int CompleteRows(int row);
    void RefreshRows(bool reassemble);
    void StartIdleWork();
    // Shows the list over the tree with the entries that text finds.
    void Open(const std::wstring& text);
    void Close();
    void SetText(const std::wstring& text);
    void Type(wchar_t ch);
    void Backspace();
    // After a key closed the search: the tree that came back must not take it as its own.
    void ClosedByKey(WORD key);
    // A Backspace while the user is still deleting (see KeyDown) does nothing.
    void SwallowExtraBackspace(WORD& key);
    void Choose(int row, bool elevated = false);
    // The rows' menu: made with the list, its items enabled for the row it opens on.
    void CreateRowMenu(TComponent* owner);
    void RowMenuPopup();
    // Whether the row names a file or folder on disk that its menu's items can act on.
    bool RowHasFile(int row) const;
    // Opens the tree down to the folder at the path, and opens and selects that folder.
    void ShowFolder(const std::wstring& path);
    // What was learnt: matched to the entries once they are read, asked for each text typed,
    // and recorded when an entry is chosen.
    void MatchLearnt();
    std::vector<TLearntRank> Learnt(const std::wstring& text);
    void LearnChoice(const TProgramEntry& entry);
    void GetRow(int row, TResultRow& content);
    bool FetchIcon(int row);
    int IconOf(size_t entry);

    TSearchHost& FHost;
    TSearchResultList* FList = nullptr;  // owned by the host's window
    TPopupMenu* FRowMenu = nullptr;      // the same
    std::vector<TProgramEntry> FEntries;
    // The Programs folders' entries come first in FEntries, the other sources' after them, then
    // the quick links (FIndexedCount in all), and last the command row's entry when there is
    // one; the folders read for them and the stamps that tell whether those changed since.
    size_t FFolderEntries = 0;
    size_t FIndexedCount = 0;
    bool FMoreSources = true;
    TSearchSources FSources;
    std::vector<std::wstring> FIndexedLinks;  // the quick links as the index holds them
    std::vector<int> FTwins;                  // per entry: the Start menu entry that starts it
    size_t FTargetsRead = 0;                  // where the reading of the shortcuts' targets goes on
    TTimer FIdleTimer;
    TTypedCommand FCommand;
    bool FFoldersRead = false;
    int FFolderReadings = 0;
    std::uint64_t FReadAt = 0;
    std::vector<std::wstring> FReadFolders;
    std::vector<std::pair<std::wstring, TFileStamp>> FReadStamps;
    std::vector<int> FIcons;  // per entry; NotAsked until its row is drawn
    int FPlainFolderIcon;
    TSearchIndex FIndex;
    TLearntRanking FLearnt;
    std::vector<size_t> FResults;
    std::wstring FText;
    bool FActive = false;
    // Backspace emptied the text and closed the search, and no other key came since.
    bool FDeleting = false;
    HWND FFocusBefore = nullptr;
};
