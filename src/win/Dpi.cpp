#include "win/Dpi.h"

#include <string>

namespace {
struct DpiFunctions {
    UINT(WINAPI* GetDpiForSystem)() = nullptr;
    UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;
    DpiFunctions()
    {
        if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
            GetDpiForSystem = reinterpret_cast<UINT(WINAPI*)()>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem")));
            GetDpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
        }
    }
};

const DpiFunctions& Functions()
{
    static DpiFunctions f;
    return f;
}

UINT ScreenDeviceDpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT SystemDpiOverride = 0;
}  // namespace

void OverrideSystemDpi(UINT dpi) { SystemDpiOverride = dpi; }

UINT SystemDpi()
{
    if (SystemDpiOverride) return SystemDpiOverride;
    if (Functions().GetDpiForSystem) {
        UINT dpi = Functions().GetDpiForSystem();
        if (dpi) return dpi;
    }
    return ScreenDeviceDpi();
}

UINT DpiForWindow(HWND wnd)
{
    if (wnd && Functions().GetDpiForWindow) {
        UINT dpi = Functions().GetDpiForWindow(wnd);
        if (dpi) return dpi;
    }
    return SystemDpi();
}

namespace {
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// From the shell's scaling library, from the system folder, loaded when first asked for: only a
// launcher that stays asks, at a showing.
GetDpiForMonitorFn MonitorDpiFunction()
{
    static const GetDpiForMonitorFn function = []() -> GetDpiForMonitorFn {
        wchar_t system[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryW(system, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return nullptr;
        HMODULE library = LoadLibraryW((std::wstring(system, n) + L"\\shcore.dll").c_str());
        if (!library) return nullptr;
        return reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetDpiForMonitor")));
    }();
    return function;
}
}  // namespace

UINT MonitorDpi(HWND wnd)
{
    if (SystemDpiOverride) return SystemDpiOverride;
    const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    const GetDpiForMonitorFn function = MonitorDpiFunction();
    HMONITOR monitor = MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST);
    UINT x = 0, y = 0;
    if (function && monitor && SUCCEEDED(function(monitor, effectiveDpi, &x, &y)) && y) return y;
    return DpiForWindow(wnd);
}
