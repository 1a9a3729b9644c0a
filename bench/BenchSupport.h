#pragma once
// What the benchmark programs share: the median of a run's figures, and whether a window still
// waits to be painted (the mark the start-up, resident and tree-load benchmarks call painted).
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The median; 0 for no figures.
inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline BOOL CALLBACK FindPendingChild(HWND wnd, LPARAM pending)
{
    if (IsWindowVisible(wnd) && GetUpdateRect(wnd, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(pending) = true;
        return FALSE;
    }
    return TRUE;
}

// Whether the window or a visible window inside it still has a region to paint.
inline bool PaintPending(HWND wnd)
{
    if (GetUpdateRect(wnd, nullptr, FALSE)) return true;
    bool pending = false;
    EnumChildWindows(wnd, FindPendingChild, reinterpret_cast<LPARAM>(&pending));
    return pending;
}
