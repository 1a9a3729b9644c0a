// The launcher window between runs, for a launcher that stays (TResident), and the items of
// the resident mode in its context menu.
#include "launcher/MainForm.h"

#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/ResidentMode.h"
#include "launcher/SystemInfo.h"
#include "win/Exceptions.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <commctrl.h>

void TMainForm::CreateResidentItems()
{
    N6 = CreateNamed<TMenuItem>(this, L"N6");
    N6->SetCaption(L"-");
    WindowsKey1 = CreateNamed<TMenuItem>(this, L"WindowsKey1");
    WindowsKey1->SetCaption(L"Mit Windows-Taste öffnen");
    Quit1 = CreateNamed<TMenuItem>(this, L"Quit1");
    Quit1->SetCaption(L"Beenden");
    Quit1->SetVisible(false);
    for (TMenuItem* item : {N6, WindowsKey1, Quit1}) PopupMenu1->Items()->Add(item);
    WindowsKey1->OnClick = [this](TObject* s) { WindowsKey1Click(s); };
    Quit1->OnClick = [this](TObject* s) { Quit1Click(s); };
}

void TMainForm::UpdateResidentItems()
{
    // The check says that the launcher stays; a launcher that stays while the system gives it
    // no keyboard hook says that the key does not reach it now.
    const bool runs = ResidentLauncherRuns();
    WindowsKey1->SetChecked(runs);
    WindowsKey1->SetCaption(runs && !ResidentKeyWorks() ? L"Mit Windows-Taste öffnen (Taste zurzeit nicht erreichbar)"
                                                        : L"Mit Windows-Taste öffnen");
    Quit1->SetVisible(InResidentLauncher());
}

void TMainForm::WindowsKey1Click(TObject*)
{
    if (ResidentLauncherRuns()) TurnResidentModeOff();
    else TurnResidentModeOn(HandleIfAllocated());
}

void TMainForm::Quit1Click(TObject*) { EndResidentLauncher(); }

void TMainForm::ShowUserNames() { UserLabel->SetCaption(WindowsUserName() + L"\r\n\r\n" + WindowsComputerName()); }

void TMainForm::ResetForNextRun()
{
    if (FSearch && FSearch->Active()) {
        // As Esc ends it: the list goes and the tree shows again.
        WORD escape = VK_ESCAPE;
        FSearch->KeyDown(escape, 0);
    }
    if (TTreeNode* root = ShellTreeView1->Items().GetFirstNode()) {
        // A start lists a folder when it is first opened: what the run listed below the top
        // is dropped, to be listed anew when opened again (the launcher that stays watches only
        // the top of the Programs folders). A tree left as it was is not touched: closing and
        // opening the root would make the next showing lay out and draw every row anew.
        for (TTreeNode* node = root->GetFirstChild(); node;) {
            TTreeNode* next = node->GetNextSibling();
            if (node->Expanded()) node->Collapse(true);
            if (static_cast<TShellTreeNode*>(node)->ChildrenLoaded()) ShellTreeView1->Refresh(node);
            node = next;
        }
        if (!root->Expanded()) root->Expand(false);
        if (ShellTreeView1->Selected() != root) ShellTreeView1->SetSelected(root);
        if (root->ItemId() && ShellTreeView1->HandleAllocated())
            SendMessageW(ShellTreeView1->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(root->ItemId()));
    }
    SetActiveControl(ShellTreeView1);
}

void TMainForm::ReadTreeAgain()
{
    const std::wstring root = TreeRoot();
    ShellTreeView1->SetRoot(L"");
    // A Programs folder that is gone leaves the tree empty, as at a start; the next run tries
    // again.
    try {
        ShellTreeView1->SetRoot(root);
    } catch (const Exception&) {
    }
}
