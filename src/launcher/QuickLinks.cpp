#include "launcher/QuickLinks.h"

#include "launcher/Globals.h"
#include "util/ShellUtils.h"
#include "win/ImageList.h"
#include "win/StringList.h"

#include <shellapi.h>

void CreateSystemImageList()
{
    SHFILEINFOW info{};
    auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(WindowsFolder().c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    SystemImageList = new TImageList(nullptr);
    SystemImageList->SetShareImages(true);
    SystemImageList->SetHandle(list);
    SystemImageList->SetBkColor(clNone);
    SystemImageList->SetBlendColor(clNone);
}

void FreeSystemImageList()
{
    TComponent::Free(SystemImageList);
    SystemImageList = nullptr;
}

void LoadLinkList() { LinkList = new TStringList(); }

void SaveLinkList() {}

void FreeLinkList()
{
    delete LinkList;
    LinkList = nullptr;
}
