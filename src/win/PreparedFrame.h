#pragma once
// The first frame of a showing, drawn while the window is hidden and put on it at once as it
// shows: the window's client area and its child windows' client areas, each drawn as its own
// paint draws it (WM_PRINT) into one bitmap. As the window shows, the bitmap goes on it in one
// copy and nothing inside it is left to paint, so that the screen gets the whole frame at once
// instead of each control's paint in turn. The frames of child windows (scroll bars, edges)
// are left to the system, which draws them as the window shows.
//
// A frame is only ever put on a window while nothing that the program's windows show can have
// changed since it was drawn: the program counts every message to a control's window that may
// change what the control shows (anything but questions, painting and notifications), and every
// invalidation of a control of ours (LookGeneration). A frame drawn before the last such change
// is not used, and the window paints as usual.
#include "win/Graphics.h"
#include "win/LookChanges.h"

#include <windows.h>

#include <cstdint>

class TPreparedFrame {
public:
    // Draws the window's frame now, unless the frame drawn last is still current or was drawn
    // at the same count of changes and did not come out current (something changed while it was
    // drawn: trying again at once would only do the same). The window must be hidden.
    void Prepare(HWND wnd);
    // Drawn, and nothing changed since.
    bool Current() const;
    // Puts the frame on the window and everything inside it and leaves them nothing to paint or
    // erase (the frames of child windows aside); false, and nothing done, when the frame is not
    // current or no longer of the window's size.
    bool PutOn(HWND wnd);

private:
    TBitmap FFrame;
    bool FDrawn = false;
    std::uint64_t FGeneration = 0;  // when the frame was drawn
    std::uint64_t FTriedAt = 0;     // when the last drawing ended
};
