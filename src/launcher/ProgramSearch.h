#pragma once
// Finding a program by typing in the launcher. A printable character typed while the launcher
// is active (whichever of its controls has the focus) starts a search; the typed text and the
// entries it finds show in a result list that covers the program tree until the text is empty
// again or Esc clears it, and the tree then comes back as it was. The list for the whole text
// typed so far is computed while each key is handled, so Enter always acts on exactly what was
// typed. Choosing an entry starts it as the tree starts its entries; choosing a folder shows it
// in the tree, opened and selected.
//
// The search learns: an entry started or a folder shown from the list is recorded with the text
// typed (TSearchLearning, through the host), and the next searches put what was chosen for a
// related text first (TSearchIndex, TLearntRanking).
//
// Nothing is read before the first character, unless the launcher reads ahead (ReadAhead) while
// it is idle: the entries of both Programs folders are read then (ProgramEntries), and at every
// new search they are read again unless the stamps of the folders listed show them unchanged;
// the quick links are taken at every new search, what was learnt at the first one (unless a
// start read it before), and an entry's icon once its row has been drawn.
#include "launcher/ProgramEntries.h"
#include "util/SearchHistory.h"
#include "util/SearchMatch.h"
#include "win/Control.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSearchHost;
class TSearchResultList;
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

    // The result list; null before the first search.
    TSearchResultList* List() const { return FList; }
    // The entries that the text finds, best first.
    int ResultCount() const { return static_cast<int>(FResults.size()); }
    const TProgramEntry& Result(int row) const { return FEntries.at(FResults.at(static_cast<size_t>(row))); }
    // Everything the search can find, read at its first character; and how many of those have
    // had their icon asked for.
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    size_t IconsAsked() const;
    // The icons' pictures changed: each row asks for its icon anew when it is next drawn.
    void IconsChanged();
    // Reads the Programs folders now, while no search is open, so that the next search finds
    // them read (and only checks that they are unchanged); nothing when they are read already
    // and unchanged.
    void ReadAhead();
    // How many times the Programs folders have been listed.
    int FolderReadings() const { return FFolderReadings; }

private:
    // Whether typing may start a search now: the launcher is the active window and showing, and
    // no dialog, drag or other command of it is under way.
    bool MayStart() const;
    void ReadEntries();
    // Makes FEntries the Programs folders' entries alone, reading the folders unless those read
    // last are the ones searched and unchanged.
    void ReadFolders();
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
    void Choose(int row);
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
    std::vector<TProgramEntry> FEntries;
    // The Programs folders' entries come first in FEntries, the quick links after them; the
    // folders read for them and the stamps that tell whether those changed since.
    size_t FFolderEntries = 0;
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
