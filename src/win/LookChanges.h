#pragma once
// Whether what the program's windows show may have changed: a count that goes up at every
// message to a control's window that may change what the control (or its parent) shows, and at
// every invalidation of a control of ours. Questions, painting and notifications leave it; a
// message not known to leave the look as it was counts as a change. A picture of a window
// drawn at one count is still what the window shows while the count stays (TPreparedFrame).
#include <windows.h>

#include <cstdint>

std::uint64_t LookGeneration();
// A count that goes up at every change of how the system draws (its theme, colours, metrics,
// the display), as a control's window is told of it: what the system drew at one count it
// draws the same while the count stays and nothing else of the control changed.
std::uint64_t SystemLookGeneration();
// A count of the focus's moves (a control's window gaining or losing it), which LookGeneration
// counts too: what changed between two looks at both counts was only the focus when both went
// up by the same.
std::uint64_t FocusGeneration();
void NoteLookChange();
// Every message that a control's window gets passes here first.
void NoteControlMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether the message leaves what the window (and its parent) shows as it was.
bool MessageKeepsLook(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
