#include "win/LookChanges.h"

#include <commctrl.h>

namespace {
std::uint64_t Generation = 1;
std::uint64_t SystemGeneration = 1;
std::uint64_t FocusMoves = 1;

bool IsChild(HWND wnd) { return (GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD) != 0; }
}  // namespace

std::uint64_t LookGeneration() { return Generation; }

std::uint64_t SystemLookGeneration() { return SystemGeneration; }

std::uint64_t FocusGeneration() { return FocusMoves; }

void NoteLookChange() { ++Generation; }

void NoteControlMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!MessageKeepsLook(wnd, msg, wParam, lParam)) NoteLookChange();
    switch (msg) {
    case WM_THEMECHANGED: case WM_SYSCOLORCHANGE: case WM_SETTINGCHANGE: case WM_DISPLAYCHANGE:
    case WM_DPICHANGED: case WM_STYLECHANGED: case WM_ENABLE:
        ++SystemGeneration;
        break;
    case WM_SETFOCUS: case WM_KILLFOCUS:
        ++FocusMoves;
        break;
    default:
        break;
    }
}

bool MessageKeepsLook(HWND wnd, UINT msg, WPARAM, LPARAM lParam)
{
    switch (msg) {
    // Drawing what is there.
    case WM_PAINT: case WM_NCPAINT: case WM_ERASEBKGND: case WM_PRINT: case WM_PRINTCLIENT: case WM_SYNCPAINT:
    case WM_DRAWITEM: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    // Questions.
    case WM_NULL: case WM_GETTEXT: case WM_GETTEXTLENGTH: case WM_GETFONT: case WM_GETICON: case WM_GETOBJECT:
    case WM_GETDLGCODE: case WM_NCHITTEST: case WM_GETMINMAXINFO: case WM_QUERYUISTATE: case WM_NOTIFYFORMAT:
    case WM_SETCURSOR: case WM_NCCALCSIZE: case WM_WINDOWPOSCHANGING:
    // Activation as such: the caption (outside the client area) shows it; the focus that moves
    // with it comes as messages of its own.
    case WM_ACTIVATE: case WM_ACTIVATEAPP: case WM_NCACTIVATE: case WM_QUERYNEWPALETTE: case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case TVM_GETITEMRECT: case TVM_GETCOUNT: case TVM_GETINDENT: case TVM_GETIMAGELIST: case TVM_GETNEXTITEM:
    case TVM_GETITEMA: case TVM_GETITEMW: case TVM_GETEDITCONTROL: case TVM_GETVISIBLECOUNT: case TVM_HITTEST:
    case TVM_GETTOOLTIPS: case TVM_GETITEMHEIGHT: case TVM_GETBKCOLOR: case TVM_GETTEXTCOLOR: case TVM_GETSCROLLTIME:
    case TVM_GETITEMSTATE: case TVM_GETLINECOLOR: case TVM_GETEXTENDEDSTYLE:
    case LB_GETCOUNT: case LB_GETTOPINDEX: case LB_GETITEMRECT: case LB_GETCURSEL: case LB_GETITEMHEIGHT:
    // What a window is told of others: a change it makes because of it reaches it as one.
    case WM_NOTIFY: case WM_COMMAND: case WM_PARENTNOTIFY:
        return true;
    // A window that shows or hides itself, moves or keeps its size: the same inside. A child
    // window shown, hidden or moved changes its parent's look.
    case WM_SHOWWINDOW: case WM_MOVE:
        return !IsChild(wnd);
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE)) return false;
        return !IsChild(wnd) || ((pos->flags & SWP_NOMOVE) && !(pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)));
    }
    default:
        return false;
    }
}

