// The program tree's icons from the launcher's pictures: a row drawn from the icon cache costs
// no question to the shell at the first paint.
#include "launcher/LauncherIcons.h"
#include "launcher/ProgramTree.h"
#include "util/ShellUtils.h"
#include "win/ShellNames.h"

void TShellTreeView::SetIcons(TLauncherIcons* icons)
{
    if (!icons) return;
    FIcons = icons;
    SetImages(icons->Images());
}

void TShellTreeView::RedrawIcons()
{
    for (TTreeNode* node = Items().GetFirstNode(); node; node = node->GetNext()) node->SetImagesOnDemand();
    // The control draws nothing anew for an index that it is to ask for.
    Invalidate();
}

void TShellTreeView::GetImageIndex(TTreeNode* node)
{
    const TShellFolder* item = static_cast<TShellTreeNode*>(node)->Folder();
    if (!FIcons || !item) {
        TCustomShellTreeView::GetImageIndex(node);
        return;
    }
    const std::wstring& listed = item->ListedPath();
    const std::wstring path = listed.empty() ? item->PathName() : listed;
    const PCIDLIST_ABSOLUTE id = item->AbsoluteID();
    // Every folder without a desktop.ini shows the shell's one folder icon, as the platform's
    // tree knows; an item without a path is asked of the shell each time and kept nowhere.
    TIconSubject subject{L"", L"", L"", id};
    if (!path.empty())
        subject = item->IsFolder() && !listed.empty() && !MayHaveDesktopIni(listed) ? TIconSubject::OfPlainFolder(path, id)
                                                                                     : TIconSubject::OfPath(path, id);
    const int icon = FIcons->IconOf(subject);
    node->SetImageIndex(icon >= 0 ? icon : I_IMAGENONE);
    node->SetSelectedIndex(icon >= 0 ? icon : I_IMAGENONE);
    TTreeView::GetImageIndex(node);
}
