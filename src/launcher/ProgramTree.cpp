/*
 * Turns mouse events into menu-like selection and folder toggling, using two pieces of state.
 * MouseClick, set by a press and cleared by a release or the end of a drag, holds the selection
 * still; FPointer, the last screen position seen, filters out moves that went nowhere. Every
 * override also passes its event to the base class.
 */
#include "launcher/ProgramTree.h"

#include "win/Keyboard.h"

TShellTreeView::TShellTreeView(TComponent* AOwner) : TCustomShellTreeView(AOwner) {}

POINT TShellTreeView::PointerPosition()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    if (HWND wnd = Handle()) ::ScreenToClient(wnd, &p);
    return p;
}

void TShellTreeView::Click()
{
    POINT p = PointerPosition();
    if (TTreeNode* node = GetNodeAt(p.x, p.y)) {
        if (node->Expanded()) node->Collapse(false);
        else node->Expand(false);
    }
    TCustomShellTreeView::Click();
}

void TShellTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    MouseClick = true;
    TCustomShellTreeView::MouseDown(button, shift, x, y);
}

void TShellTreeView::MouseMove(TShiftState shift, int x, int y)
{
    // While a button is held the selection stays where the press happened: that is the item a
    // drag takes along.
    const bool moved = PointerMoved(x, y);
    // PointerMoved has already run, so FPointer keeps up even during a press: after a drag to
    // (140, 100), a move reported there on release selects nothing.
    if (moved && !MouseClick)
        if (TTreeNode* node = GetNodeAt(x, y)) SetSelected(node);
    TCustomShellTreeView::MouseMove(shift, x, y);
}

void TShellTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    MouseClick = false;
    TCustomShellTreeView::MouseUp(button, shift, x, y);
}

bool TShellTreeView::PointerMoved(int x, int y)
{
    // Compared in screen coordinates, so a window shifting under a resting pointer is no move.
    const POINT now = ClientToScreen(POINT{x, y});
    if (now.x == FPointer.x && now.y == FPointer.y) return false;
    FPointer = now;
    return true;
}

void TShellTreeView::VisibleChanged()
{
    TCustomShellTreeView::VisibleChanged();
    if (Visible()) GetCursorPos(&FPointer);
}

void TShellTreeView::DoEndDrag(TObject* Target, int X, int Y)
{
    MouseClick = false;
    TCustomShellTreeView::DoEndDrag(Target, X, Y);
}

void TShellTreeView::WndProc(TMessage& m)
{
    if (m.Msg == WM_CONTEXTMENU && IsKeyboardMenu(m))
        if (TTreeNode* node = Selected()) PlaceKeyboardMenu(*this, m, node->DisplayRect(true));
    TCustomShellTreeView::WndProc(m);
}
