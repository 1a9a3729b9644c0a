#include "win/ToolTips.h"

#include <commctrl.h>

TToolTips::TToolTips(TComponent* AOwner) : TComponent(AOwner) {}

TToolTips::~TToolTips()
{
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    for (TTool& tool : FTools)
        if (!tool.Watch.Freed() && tool.Control->HandleIfAllocated() == tool.Wnd)
            RemoveWindowSubclass(tool.Wnd, WatchPointer, id);
    if (FWindow) DestroyWindow(FWindow);
}

void TToolTips::Add(TWinControl* control)
{
    HWND wnd = control->Handle();
    FTools.push_back(TTool{control, TFreeWatch(control), wnd});
    SetWindowSubclass(wnd, WatchPointer, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    if (FWindow) RegisterTool(FTools.back());
}

void TToolTips::RegisterTool(const TTool& tool)
{
    if (tool.Watch.Freed() || tool.Control->HandleIfAllocated() != tool.Wnd) return;
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = GetParent(tool.Wnd);
    info.uId = reinterpret_cast<UINT_PTR>(tool.Wnd);
    std::wstring hint = tool.Control->Hint();
    info.lpszText = hint.data();
    SendMessageW(FWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

LRESULT CALLBACK TToolTips::WatchPointer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR refData)
{
    if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK)
        reinterpret_cast<TToolTips*>(refData)->Relay(wnd, msg, wParam, lParam);
    else if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(wnd, WatchPointer, id);
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

void TToolTips::Relay(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!FWindow) {
        if (msg != WM_MOUSEMOVE) return;
        CreateTipWindow();
        if (!FWindow) return;
    }
    MSG message{wnd, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&message.pt);
    SendMessageW(FWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void TToolTips::CreateTipWindow()
{
    // No owner: Wine keeps a window that owns a topmost popup (a tip window is one) from being
    // made topmost itself, and the launcher makes itself topmost after it is shown.
    FWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!FWindow) return;
    for (const TTool& tool : FTools) RegisterTool(tool);
}
