#include "win/Dpi.h"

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
