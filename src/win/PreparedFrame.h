#pragma once
// The first frame of a showing, drawn while the window is hidden and put on it at once as it
// shows: the window's client area and its child windows' client areas, each drawn as its own
// paint draws it (WM_PRINT) into one bitmap, a tree of ours with its selected row as it looks
// once the focus that comes with the showing is on it. As the window shows, the bitmap goes on
// it in one copy and nothing inside it is left to paint, so that the screen gets the whole frame
// at once instead of each control's paint in turn. The frames of child windows (scroll bars, edges)
// cannot be printed as the system draws them (a themed scroll bar prints as a plain one): those
// of the tree controls are kept as they were on the window at the last showing and put on again
// while the tree's frame would be drawn the same (its size, style, scroll bars and the system's
// look as they were); any other frame is left to the system, which draws it as the window shows.
//
// A frame is only ever put on a window while nothing that the program's windows show can have
// changed since it was drawn: the program counts every message to a control's window that may
// change what the control shows (anything but questions, painting and notifications), and every
// invalidation of a control of ours (LookGeneration). A frame drawn before the last such change
// is not used, and the window paints as usual.
#include "win/Graphics.h"
#include "win/LookChanges.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <vector>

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
    // After the frame went on and the focus moved as the window showed: the rows drawn as
    // focused are left as they are where their tree has the focus on them now and nothing
    // else changed; drawn anew by their tree otherwise.
    void FocusGiven();
    // While the window shows, with nothing left to paint: keeps the frames of its tree controls
    // as they are on the window now, for the next showing. Nothing kept while the pointer is
    // over one (a scroll bar under it may be drawn lit) or the window is not in front: false.
    bool KeepChildFrames(HWND wnd);
    bool ChildFramesKept() const { return !FKept.empty(); }

    // A tree's selected row, drawn in the frame as the focus draws it.
    struct FocusRow {
        HWND Tree = nullptr;
        HTREEITEM Item = nullptr;
        RECT Row{};  // in the tree's client coordinates
    };

private:
    // What a child window's frame looks like, as far as the system's drawing of it goes.
    struct FrameLook {
        RECT Window{};  // its window, in its parent's client coordinates
        RECT Client{};  // its client area, in its window's coordinates
        LONG Style = 0, ExStyle = 0;
        bool Enabled = false;
        SCROLLINFO Vertical{}, Horizontal{};
        std::uint64_t System = 0;  // the system's look (SystemLookGeneration)
        bool operator==(const FrameLook& other) const;
    };
    static FrameLook LookOf(HWND child);
    // A piece of a child's frame (its top, bottom, left or right), in its window's coordinates.
    struct FramePiece {
        RECT Place{};
        std::unique_ptr<TBitmap> Picture;
    };
    struct KeptFrame {
        HWND Wnd = nullptr;
        FrameLook Look;
        std::vector<FramePiece> Pieces;
    };
    // Puts the kept frame on the child and leaves it none to paint; false when none is kept
    // for it or it would not be drawn the same now.
    bool PutKeptFrameOn(HWND child);
    // Reads the child's frame as it is on the screen into the frame's pieces.
    static bool ReadFrame(HWND child, KeptFrame& frame);
    void LeaveChildFramesToPaint(HWND wnd);

    std::vector<KeptFrame> FKept;
    std::vector<FocusRow> FRows;
    bool FRowsPending = false;    // put on, the focus not yet given
    std::uint64_t FPutAt = 0;     // LookGeneration as the frame went on
    std::uint64_t FFocusAt = 0;   // FocusGeneration then
    TBitmap FFrame;
    bool FDrawn = false;
    std::uint64_t FGeneration = 0;  // when the frame was drawn
    std::uint64_t FTriedAt = 0;     // when the last drawing ended
};
