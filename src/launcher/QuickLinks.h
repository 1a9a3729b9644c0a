#pragma once
// The quick links: the system image list that draws their icons, the in-memory link list with
// its file links.dat, and the quick-link menu built from it.
#include "win/Component.h"

#include <string>

class TPopupMenu;
class TMenuItem;

// Binds SystemImageList to the system's small-icon list (shared, never destroyed).
void CreateSystemImageList();
void FreeSystemImageList();

// The file of the quick links: links.dat in DataFolder.
std::wstring LinkFilePath();
// Creates LinkList and fills it from links.dat when that file exists, remembering the file's
// encoding and how the read went for the save. A file that exists but cannot be read (too
// large, locked, no access) leaves the list empty.
void LoadLinkList();
// Writes LinkList back to links.dat, merged with the file as it is now: links that another
// launcher added, removed, renamed or moved since this one read the file stay so, and this
// run's changes are applied to them (entries matched by LinkKey). Written in the file's
// encoding (ANSI for a new file, UTF-8 once a link does not fit the ANSI code page), replacing
// it atomically; afterwards LinkList holds what was written. A damaged file (cut, too large,
// or with bytes that its code page cannot give back) is set aside under a free name beside it
// and this run's list is written; one that could not be opened at start is read now and keeps
// its links, this run's added to them; nothing is written when start-up was abandoned
// (StartupOk false): the folder is one that failed its write test. A failed write leaves the
// old file whole and is not reported; the list keeps the changes for the next save (a launcher
// that stays) or the program ends. See SaveLineListFile.
void SaveLinkList();
void FreeLinkList();
// Reads links.dat again into LinkList, as a start would read it: for a launcher that stays
// between runs, after its own save (what another program wrote meanwhile is taken in) and when
// the file changed on disk or could not be read before. Changes of LinkList that the last save
// could not write are saved first; while they still cannot be, the list stays as it is.
void ReloadLinkList();
// Whether the last reading of links.dat failed (another program held the file): the list lacks
// what the file holds, and the next reading should come soon.
bool LinkFileUnread();

// The two halves of an entry "name TAB path": the text before the first TAB, and the text
// after it (which may hold further TABs). An entry without a TAB is all name, with no path.
std::wstring LinkName(const std::wstring& entry);
std::wstring LinkPath(const std::wstring& entry);
// Which link an entry is, when links.dat is merged: its path, with the ASCII letters in one case
// and a trailing backslash added, as RecordLaunchedProgram tells links apart; entries with the
// same path and another name are the same link renamed. An entry without a TAB (a separator) is
// its whole text.
std::wstring LinkKey(const std::wstring& entry);

// Replaces the menu's items with one item per entry of LinkList, in list order: the entry's name
// as caption (a name of "-" shows as a separator), the small shell icon of its path as image
// (none where the shell has no icon for it) and onClick as click handler.
void FillQuickLinkMenu(TPopupMenu& menu, const TNotifyEvent& onClick);
// The path of the entry that a quick-link menu item was built from: the entry of LinkList at
// the item's position in the menu. False when the item is not one of the menu's.
bool QuickLinkPathOfItem(const TPopupMenu& menu, const TMenuItem* item, std::wstring& path);

// Called with the full path of a program just started from the tree: appends "name TAB path"
// to LinkList when AddMenuSelection is on and no link has that path (ASCII letter case
// ignored, a trailing backslash ignored). The name is the file name without its extension.
void RecordLaunchedProgram(const std::wstring& path);
