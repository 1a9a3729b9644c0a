#include "win/ToolTips.h"

#include "win/Application.h"

#include <commctrl.h>

#include <algorithm>

TToolTips::TToolTips(TComponent* AOwner) : TComponent(AOwner) {}

TToolTips::~TToolTips()
{
    if (Application) Application->RemoveMouseWatchers(this);
    if (FWindow) DestroyWindow(FWindow);
}

void TToolTips::Add(TWinControl* control)
{
    HWND wnd = control->Handle();
    if (FTools.empty() && Application)
        Application->AddMouseWatcher(this, [this](const MSG& msg) { WatchPointer(msg); });
    FTools.push_back(TTool{control, TFreeWatch(control), wnd});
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

void TToolTips::WatchPointer(const MSG& msg)
{
    if (msg.message > WM_MBUTTONDBLCLK) return;
    // A tool's window only while it is still the control's: a window handle can be reused.
    const bool tool = std::any_of(FTools.begin(), FTools.end(), [&](const TTool& t) {
        return t.Wnd == msg.hwnd && !t.Watch.Freed() && t.Control->HandleIfAllocated() == t.Wnd;
    });
    if (!tool) return;
    if (!FWindow) {
        if (msg.message != WM_MOUSEMOVE) return;
        CreateTipWindow();
        if (!FWindow) return;
    }
    MSG message = msg;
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
