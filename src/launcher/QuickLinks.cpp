#include "launcher/QuickLinks.h"

#include "launcher/Globals.h"
#include "util/ShellUtils.h"
#include "util/TextUtils.h"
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

namespace {
// The name of a link made from a path: the last part after "\" or ":", without its extension.
std::wstring LinkNameFromPath(const std::wstring& path)
{
    size_t separator = path.find_last_of(L"\\:");
    size_t start = separator == std::wstring::npos ? 0 : separator + 1;
    std::wstring name = path.substr(start);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}
}  // namespace

void RecordLaunchedProgram(const std::wstring& path)
{
    if (!LinkList) return;
    std::wstring wanted = AddBackslash(path);
    for (int i = 0; i < LinkList->Count(); ++i)
        if (SameTextAscii(AddBackslash(TextAfterChar((*LinkList)[i], L'\t')), wanted)) return;
    if (!AddMenuSelection) return;
    LinkList->Add(LinkNameFromPath(path) + L"\t" + path);
}
