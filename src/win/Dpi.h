#pragma once
// Pixel density of the screen and of windows, through functions that newer Windows versions
// have, looked up at run time so that the programs still start on older ones.
#include <windows.h>

UINT SystemDpi();
// Makes SystemDpi report this density instead of the system's (0 gives the system's back):
// for tests, which cannot change the density of a running session.
void OverrideSystemDpi(UINT dpi);
UINT DpiForWindow(HWND wnd);
// The density of the monitor that the window is on (or nearest to) as it is now: a window that
// is hidden while the density changes is told nothing of it. As overridden above, for tests.
UINT MonitorDpi(HWND wnd);
