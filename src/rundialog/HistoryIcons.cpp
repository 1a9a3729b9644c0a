#include "rundialog/HistoryIcons.h"

#include "win/ListBox.h"

namespace {
double NowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
}  // namespace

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
    const double start = NowMs();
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
        if (NowMs() - start > ms) return;  // the rest at the next turn
    }
    FPending = false;
    FTimer.SetEnabled(false);
}
