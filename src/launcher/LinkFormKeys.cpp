// The link manager within reach of the keyboard and of screen readers. The speed buttons
// never take the focus; their commands have keys in the lists instead: Ins (or Enter on a
// file of the file list) adds the selected file, Del removes the selected link, Alt+Up and
// Alt+Down move it, F2 renames it. The focus goes round tree, file list, link list, check box
// and "Schließen", the order in which the window holds them.
#include "launcher/LinkForm.h"

#include "controls/DirFileListView.h"
#include "win/ExtCtrls.h"
#include "win/ToolTips.h"

void TLinkForm::SetUpKeyboardAccess()
{
    const struct {
        TSpeedButton* Button;
        const wchar_t* Name;
    } names[] = {
        {SpeedButton1, L"Hinzufügen"},
        {SpeedButton2, L"Entfernen"},
        {SpeedButton3, L"Nach oben"},
        {SpeedButton4, L"Nach unten"},
    };
    auto tips = new TToolTips(this);
    for (const auto& n : names) {
        n.Button->SetHint(n.Name);
        tips->Add(n.Button);
    }
    DirFileListView1->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) {
        FileListKeyDown(s, key, shift);
    };
    ListView1->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { LinkListKeyDown(s, key, shift); };
}

void TLinkForm::FileListKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Enter on a folder goes into it, as the file list has it.
    if (Shift != 0) return;
    if (Key != VK_INSERT && !(Key == VK_RETURN && !SelectedFile().empty())) return;
    Key = 0;
    SpeedButton1Click(SpeedButton1);
}

void TLinkForm::LinkListKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Alt with an arrow goes on to the default handling, which the list leaves alone: it must
    // see that another key came with Alt, or the release of Alt opens the window menu.
    if (Shift == ssAlt && (Key == VK_UP || Key == VK_DOWN)) {
        if (Key == VK_UP) SpeedButton3Click(SpeedButton3);
        else SpeedButton4Click(SpeedButton4);
        return;
    }
    if (Shift == 0 && Key == VK_INSERT) {
        SpeedButton1Click(SpeedButton1);
    } else if (Shift == 0 && Key == VK_DELETE) {
        SpeedButton2Click(SpeedButton2);
    } else if (Shift == 0 && Key == VK_F2) {
        if (TListItem* row = ListView1->Selected()) row->EditCaption();
    } else {
        return;
    }
    Key = 0;
}
