#pragma once
// A millisecond clock for time budgets within one process: how long a step has taken so far.
#include <windows.h>

inline double MillisecondsNow()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
