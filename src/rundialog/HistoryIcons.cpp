/*
 * Keeps the shell's answer by path, refusals included: a miss in Known starts the timer, whose
 * turns ask for visible rows and invalidate them, so that the repaint finds the answer.
 */
#include "rundialog/HistoryIcons.h"

#include "util/Clock.h"
#include "win/ListBox.h"

THistoryIcons::THistoryIcons(TListBox& list) : FList(list), FTimer(nullptr)
{
    FTimer.SetEnabled(false);
    // A timer's turn comes only when no other message waits: after the paint, before nothing.
    FTimer.SetInterval(USER_TIMER_MINIMUM);
    FTimer.OnTimer = [this](TObject*) { FetchSome(8); };
}

bool THistoryIcons::Known(const std::wstring& path, int& index)
{
    auto it = FIcons.find(path);
    if (it != FIcons.end()) {
        index = it->second;
        return true;
    }
    FPending = true;
    FTimer.SetEnabled(true);
    return false;
}

void THistoryIcons::FetchSome(double ms)
{
    const double start = MillisecondsNow();
    const int count = FList.Count();
    const int height = FList.ClientHeight();
    for (int row = FList.TopIndex(); row < count; ++row) {
        const RECT rect = FList.ItemRect(row);
        if (rect.top >= height || rect.bottom <= rect.top) break;
        const std::wstring& path = FList.Items()[row];
        if (FIcons.count(path)) continue;
        int index = -1;
        if (!AskShell || !AskShell(path, index)) index = -1;
        FIcons.emplace(path, index);
        if (FList.HandleAllocated()) InvalidateRect(FList.HandleIfAllocated(), &rect, FALSE);
        // Checked only after a question, so a turn settles at least one open row even when the
        // shell is slow; the timer stays on.
        if (MillisecondsNow() - start > ms) return;  // the rest at the next turn
    }
    // Reached once no visible row lacks an answer; a row scrolled in later starts the timer again
    // through Known.
    FPending = false;
    FTimer.SetEnabled(false);
}
