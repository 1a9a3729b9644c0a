#pragma once
// Pixel density of the screen and of windows, through functions that newer Windows versions
// have, looked up at run time so that the programs still start on older ones.
#include <windows.h>

UINT SystemDpi();
UINT DpiForWindow(HWND wnd);
