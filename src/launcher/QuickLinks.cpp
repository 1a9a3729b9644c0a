#include "launcher/QuickLinks.h"

#include "launcher/Globals.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/ImageList.h"
#include "win/Menus.h"
#include "win/StringList.h"

#include <shellapi.h>

void CreateSystemImageList() { SystemImageList = NewSystemSmallImageList(); }

void FreeSystemImageList()
{
    TComponent::Free(SystemImageList);
    SystemImageList = nullptr;
}

namespace {
// What start-up learnt about links.dat, for the save: its encoding, how the read went (a file
// not read, or not whole, holds links that the list lacks, and the save keeps them), and the
// links as read, against which the save finds this run's changes.
LineListFileState LinkFile;
// The last save could not write the run's changes (the file held by another program): they are
// still in LinkList, and no reading may replace them.
bool LinkChangesUnsaved = false;
}  // namespace

std::wstring LinkFilePath() { return AddBackslash(DataFolder) + L"links.dat"; }

void LoadLinkList()
{
    LinkList = new TStringList();
    ReloadLinkList();
}

void ReloadLinkList()
{
    if (!LinkList) return;
    // Changes not written yet go to the file first, merged with what it holds now.
    if (LinkChangesUnsaved) SaveLinkList();
    if (LinkChangesUnsaved) return;
    LoadLineListFile(LinkFilePath(), *LinkList, LinkFile);
}

bool LinkFileUnread() { return LinkList && LinkFile.Read == LineListResult::ReadFailed; }

void SaveLinkList()
{
    if (!LinkList || !StartupOk) return;
    LinkChangesUnsaved = SaveLineListFile(LinkFilePath(), *LinkList, LinkFile, LinkKey) != LineListResult::Ok;
}

void FreeLinkList()
{
    delete LinkList;
    LinkList = nullptr;
    LinkFile = LineListFileState{};
    LinkChangesUnsaved = false;
}

std::wstring LinkName(const std::wstring& entry) { return TextBeforeChar(entry, L'\t'); }

std::wstring LinkPath(const std::wstring& entry) { return TextAfterChar(entry, L'\t'); }

std::wstring LinkKey(const std::wstring& entry)
{
    const size_t tab = entry.find(L'\t');
    if (tab == std::wstring::npos) return entry;
    // The same link, as RecordLaunchedProgram counts it: the path with the ASCII letters in one
    // case and a trailing backslash. The TAB in front keeps it apart from any line without one.
    std::wstring key = L"\t" + AddBackslash(entry.substr(tab + 1));
    for (wchar_t& c : key)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    return key;
}

void FillQuickLinkMenu(TPopupMenu& menu, const TNotifyEvent& onClick)
{
    TMenuItem* items = menu.Items();
    items->Clear();
    if (!LinkList) return;
    for (int i = 0; i < LinkList->Count(); ++i) {
        const std::wstring& entry = (*LinkList)[i];
        auto* item = new TMenuItem(&menu);
        item->SetCaption(LinkName(entry));
        item->SetImageIndex(SmallIconIndex(LinkPath(entry)));
        item->OnClick = onClick;
        items->Add(item);
    }
}

bool QuickLinkPathOfItem(const TPopupMenu& menu, const TMenuItem* item, std::wstring& path)
{
    int index = menu.Items()->IndexOf(item);
    if (index < 0 || !LinkList || index >= LinkList->Count()) return false;
    path = LinkPath((*LinkList)[index]);
    return true;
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
        if (SameTextAscii(AddBackslash(LinkPath((*LinkList)[i])), wanted)) return;
    if (!AddMenuSelection) return;
    LinkList->Add(LinkNameFromPath(path) + L"\t" + path);
}
