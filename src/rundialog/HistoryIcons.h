#pragma once
// The shell's icons of the history rows. Asking the shell for a program's icon costs about as
// much as drawing a whole row, so a row is drawn at once with the icon that the shell gave its
// path before; a path not asked yet is asked when the dialog is idle (no key, click or paint
// waits), for the rows on screen only, and its row is drawn again. Each path is asked once.
#include "win/Timer.h"

#include <functional>
#include <string>
#include <unordered_map>

class TListBox;

class THistoryIcons {
public:
    explicit THistoryIcons(TListBox& list);
    THistoryIcons(const THistoryIcons&) = delete;
    THistoryIcons& operator=(const THistoryIcons&) = delete;

    // The icon to draw for the path: true with its index in the system's small icons once
    // the shell has been asked (-1 when it gave none); false while it is still to be asked.
    bool Known(const std::wstring& path, int& index);
    // Whether a row drawn waits for its icon.
    bool Pending() const { return FPending; }
    // One turn of asking for the rows on screen, at most about ms long (the timer's turn).
    void FetchSome(double ms);

    // The shell's small icon of a path: false when it gives none. Every question goes here.
    std::function<bool(const std::wstring& path, int& index)> AskShell;

private:
    TListBox& FList;
    std::unordered_map<std::wstring, int> FIcons;
    bool FPending = false;
    TTimer FTimer;
};
