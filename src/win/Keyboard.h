#pragma once
// Conventions of the keyboard that every window of the programs follows: the focus cue shows
// only while the keyboard is in use (the system's keyboard-cue rule), and the menu key and
// Shift+F10 open the context menu of the focused control, at its selected row.
#include "win/Control.h"

#include <windows.h>

// Whether a window shows its focus cue now: the system keeps the cue state of a top-level
// window and its children (WM_QUERYUISTATE), hidden while the mouse is in use unless the user
// asked to see the cues always.
bool FocusCuesShown(HWND wnd);
// The system's dotted focus rectangle, inset from the client rectangle. It inverts every other
// pixel below it, so it shows on any face, whatever colours the context holds.
void DrawFocusCue(HDC dc, const RECT& client, int inset);
// Sets the cues of a form and its controls by the input that came last: a form opened from the
// keyboard shows them, one opened with the mouse hides them.
void InitializeFocusCues(HWND form);
// The keyboard moves the focus: the cues of the window's top-level window and its controls
// show from now on.
void ShowFocusCues(HWND wnd);

// What a key message means for the context menu. The system turns the release of the menu key
// into a WM_CONTEXTMENU for the focused window itself; Shift+F10 becomes one only where a
// control passes the key on to the default handling (Wine's tree view does not). So the press
// of Shift+F10 opens the menu and its repeats are swallowed.
enum class TMenuKey { None, Open, Swallow };
TMenuKey ContextMenuKey(const MSG& msg, TShiftState shift);

// For a WM_CONTEXTMENU from the keyboard (no pointer position): sets the message's position to
// the bottom left of the client rectangle, the row the menu is for, if the row lies in the
// control's client area; a menu then opens below the row, not in the middle of the control.
void PlaceKeyboardMenu(TWinControl& control, TMessage& message, const RECT& row);
// Whether the WM_CONTEXTMENU message came from the keyboard.
inline bool IsKeyboardMenu(const TMessage& message)
{
    return static_cast<DWORD>(message.LParam) == 0xFFFFFFFF;
}
