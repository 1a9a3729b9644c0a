#pragma once
// The program tree: the shell tree of the Start menu's Programs folder, made to behave like a
// menu. The highlight follows the pointer while no button is held, and a single click opens or
// closes the folder under the pointer. Only a pointer that really moved takes the highlight:
// the system also reports a move where the pointer rests, when the tree appears under it.
#include "win/ShellTreeView.h"

#include <climits>

class TLauncherIcons;

class TShellTreeView : public TCustomShellTreeView {
public:
    explicit TShellTreeView(TComponent* AOwner);

    // True from a button press on the tree until its release.
    bool MouseClick = false;

    void Click() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // The pointer's position in client coordinates now.
    POINT PointerPosition();

    // The rows' icons come from the launcher's pictures (the icon cache first, then the shell)
    // instead of the system's icons. Given once, before the tree is drawn; the pictures must
    // outlive the tree.
    void SetIcons(TLauncherIcons* icons);
    // Every row's icon is asked for anew when the row is next drawn (the pictures changed).
    void RedrawIcons();

protected:
    void GetImageIndex(TTreeNode* node) override;
    // A menu asked for from the keyboard opens at the selected row.
    void WndProc(TMessage& message) override;
    // A drag ends the press it began with, whether or not its release reaches the tree (a
    // drag cancelled with Esc or by the launcher closing): the highlight follows the pointer
    // again.
    void DoEndDrag(TObject* Target, int X, int Y) override;
    // Shown again (after a search covered it), the tree takes the pointer where it rests as
    // seen: the pointer may have moved over what covered it.
    void VisibleChanged() override;

private:
    // Whether a move to the client point is somewhere else than the last one seen.
    bool PointerMoved(int x, int y);

    POINT FPointer{INT_MIN, INT_MIN};  // screen coordinates; none seen yet at first
    TLauncherIcons* FIcons = nullptr;
};
