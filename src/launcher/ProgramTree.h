#pragma once
// The program tree: the shell tree of the Start menu's Programs folder, made to behave like a
// menu. The highlight follows the pointer while no button is held, and a single click opens or
// closes the folder under the pointer.
#include "win/ShellTreeView.h"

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

private:
    TLauncherIcons* FIcons = nullptr;
};
