// The launcher window within reach of the keyboard and of screen readers. Tab and Shift+Tab
// go round the tree and the six buttons (the buttons come first among the window's controls,
// so the round from the tree is tree, the four command buttons, arrow, dots); Enter and the
// blank press a focused button; the menu key and Shift+F10 open the context menu at the
// selected row of the tree or below a focused button, the quick-link menu on the arrow button.
#include "launcher/MainForm.h"

#include "controls/GraphicButton.h"
#include "launcher/ProgramTree.h"
#include "win/Menus.h"
#include "win/ToolTips.h"

namespace {
// The screen point below the control's left edge, where a menu for it opens.
POINT Below(const TControl& control) { return control.ClientToScreen(POINT{0, control.Height()}); }
}  // namespace

void TMainForm::SetUpKeyboardAccess()
{
    SetActiveControl(ShellTreeView1);
    // The picture buttons' names: their tips, and what a screen reader reads for them.
    GraphicButton5->SetHint(L"Schnelllinks");
    GraphicButton6->SetHint(L"Dateilinks verwalten");
    auto tips = new TToolTips(this);
    tips->Add(GraphicButton5);
    tips->Add(GraphicButton6);
}

bool TMainForm::OpenKeyboardMenu()
{
    // The tree places its menu itself; elsewhere the window's menu opens in its middle.
    auto button = dynamic_cast<TGraphicButton*>(FindControl(GetFocus()));
    if (!button || button->Parent() != this) return false;
    if (button == GraphicButton5) {
        PopupQuickLinks(Below(*button));
        return true;
    }
    const POINT at = Below(*button);
    PopupMenu1->SetPopupComponent(button);
    PopupMenu1->Popup(at.x, at.y);
    return true;
}

POINT TMainForm::QuickLinkMenuPoint() const
{
    POINT pointer{};
    GetCursorPos(&pointer);
    const POINT p = GraphicButton5->ScreenToClient(pointer);
    const bool onButton = p.x >= 0 && p.y >= 0 && p.x < GraphicButton5->Width() && p.y < GraphicButton5->Height();
    return onButton ? pointer : Below(*GraphicButton5);
}
