#include "win/ShellTreeView.h"

#include "win/ComPtr.h"
#include "win/Exceptions.h"
#include "win/ShellIcons.h"
#include "win/ShellNames.h"
#include "win/UpdateScope.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

namespace {
const ULONG AskedAttributes = SFGAO_FOLDER | SFGAO_STREAM | SFGAO_LINK | SFGAO_FILESYSTEM;
// Hidden and system items stay out, as the shell's own views show them by default.
const SHCONTF ListedItems = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;

bool EndsWithText(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() &&
           CompareStringOrdinal(text.c_str() + (text.size() - end.size()), static_cast<int>(end.size()), end.c_str(),
                                static_cast<int>(end.size()), TRUE) == CSTR_EQUAL;
}

// The file-system path of the item; empty for an item without one.
std::wstring PathOf(PCIDLIST_ABSOLUTE id)
{
    wchar_t path[MAX_PATH] = {};
    // A path that fills the buffer may have been cut short (Wine cuts, Windows fails).
    if (SHGetPathFromIDListW(id, path) && wcslen(path) < MAX_PATH - 1) return path;
    // A longer path: the path of the folder that holds the item, and the item's own name in it.
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (ILIsEmpty(id) || FAILED(SHBindToParent(id, IID_IShellFolder, parent.put_void(), &last)) || !parent) return L"";
    ULONG attributes = SFGAO_FILESYSTEM;
    if (FAILED(parent->GetAttributesOf(1, &last, &attributes)) || !(attributes & SFGAO_FILESYSTEM)) return L"";
    STRRET ret{};
    wchar_t* text = nullptr;
    if (FAILED(parent->GetDisplayNameOf(last, SHGDN_INFOLDER | SHGDN_FORPARSING, &ret)) ||
        FAILED(StrRetToStrW(&ret, last, &text)) || !text)
        return L"";
    const std::wstring name = text;
    CoTaskMemFree(text);
    AbsoluteID folder(ILClone(id));
    if (!folder || !ILRemoveLastID(folder.get())) return L"";
    std::wstring folderPath = PathOf(folder.get());
    if (folderPath.empty() || name.empty()) return L"";
    if (folderPath.back() != L'\\') folderPath += L'\\';
    return folderPath + name;
}

// The item of a display name. A shortcut never shows its extension, whatever the shell's
// setting for other types. The path tells; it is asked for only when the name shows that
// extension, which the shell hides as a rule.
std::unique_ptr<TShellFolder> MakeItem(AbsoluteID id, std::wstring name, ULONG attributes)
{
    if (EndsWithText(name, L".lnk") && name.size() > 4) {
        std::wstring path = PathOf(id.get());
        return std::make_unique<TShellFolder>(id.release(), ShortcutDisplayName(name, path), std::move(path), attributes);
    }
    return std::make_unique<TShellFolder>(id.release(), std::move(name), attributes);
}

// The item as the folder that holds it shows it: its display name and the attributes that
// order it. Its path is left to the first reader, and so is its icon.
std::unique_ptr<TShellFolder> Describe(IShellFolder* parent, PCUITEMID_CHILD child, AbsoluteID id)
{
    ULONG attributes = AskedAttributes;
    if (FAILED(parent->GetAttributesOf(1, &child, &attributes))) attributes = 0;
    return MakeItem(std::move(id), ShellDisplayName(parent, child, SHGDN_INFOLDER), attributes);
}

// The same for an item of a folder listing, named with what the listing learnt of the shell.
std::unique_ptr<TShellFolder> DescribeListed(IShellFolder* parent, PCUITEMID_CHILD child, AbsoluteID id,
                                             TFolderNames& names)
{
    ULONG attributes = AskedAttributes;
    if (FAILED(parent->GetAttributesOf(1, &child, &attributes))) attributes = 0;
    const std::wstring file = names.FileNameOf(parent, child, attributes);
    std::unique_ptr<TShellFolder> item = MakeItem(std::move(id), names.NameOf(parent, child, attributes, file), attributes);
    item->SetListedPath(names.PathOf(file));
    return item;
}

// The item of an absolute identifier, described by its parent folder.
std::unique_ptr<TShellFolder> DescribeAbsolute(AbsoluteID id)
{
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(id.get(), IID_IShellFolder, parent.put_void(), &last)) || !parent) return nullptr;
    return Describe(parent.get(), last, std::move(id));
}

std::unique_ptr<TShellFolder> DescribePath(const std::wstring& path)
{
    PIDLIST_ABSOLUTE raw = nullptr;
    SFGAOF unused = 0;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &raw, 0, &unused)) || !raw) return nullptr;
    return DescribeAbsolute(AbsoluteID(raw));
}

bool BindFolder(PCIDLIST_ABSOLUTE id, ComPtr<IShellFolder>& folder)
{
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.put())) || !desktop) return false;
    if (ILIsEmpty(id)) return SUCCEEDED(desktop->QueryInterface(IID_IShellFolder, folder.put_void()));
    return SUCCEEDED(desktop->BindToObject(id, nullptr, IID_IShellFolder, folder.put_void())) && folder;
}

// Each item of the folder that the shell lists, described; at most limit of them.
std::vector<std::unique_ptr<TShellFolder>> ListShellFolder(PCIDLIST_ABSOLUTE id, size_t limit)
{
    std::vector<std::unique_ptr<TShellFolder>> items;
    ComPtr<IShellFolder> folder;
    if (!BindFolder(id, folder)) return items;
    ComPtr<IEnumIDList> list;
    // S_FALSE and no list for a folder that cannot be listed.
    if (folder->EnumObjects(nullptr, ListedItems, list.put()) != S_OK || !list) return items;
    TFolderNames names(PathOf(id));
    while (items.size() < limit) {
        PITEMID_CHILD raw = nullptr;
        if (list->Next(1, &raw, nullptr) != S_OK || !raw) break;
        ChildID child(raw);
        AbsoluteID absolute(ILCombine(id, child.get()));
        if (!absolute) continue;
        items.push_back(DescribeListed(folder.get(), child.get(), std::move(absolute), names));
    }
    return items;
}

// The shell's order in a folder view: folders first, then the other items, each by display
// name with numbers by value and letter case ignored.
bool ShellOrder(const std::unique_ptr<TShellFolder>& a, const std::unique_ptr<TShellFolder>& b)
{
    if (a->IsFolder() != b->IsFolder()) return a->IsFolder();
    return StrCmpLogicalW(a->DisplayName().c_str(), b->DisplayName().c_str()) < 0;
}

bool IsWithin(const TTreeNode* node, const TTreeNode* ancestor)
{
    for (; node; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

// The next node after node in tree order that still lies below top; null at the end.
TTreeNode* NextWithin(const TTreeNode* node, const TTreeNode* top)
{
    TTreeNode* next = node->GetNext();
    return IsWithin(next, top) && next != top ? next : nullptr;
}
}  // namespace

// ---- TShellFolder ----

TShellFolder::TShellFolder(PIDLIST_ABSOLUTE id, std::wstring displayName, std::wstring pathName, ULONG attributes)
    : FID(id), FDisplayName(std::move(displayName)), FPathName(std::move(pathName)), FPathKnown(true),
      FAttributes(attributes)
{
}

TShellFolder::TShellFolder(PIDLIST_ABSOLUTE id, std::wstring displayName, ULONG attributes)
    : FID(id), FDisplayName(std::move(displayName)), FPathKnown(false), FAttributes(attributes)
{
}

TShellFolder::~TShellFolder() { CoTaskMemFree(FID); }

const std::wstring& TShellFolder::PathName() const
{
    if (!FPathKnown) {
        FPathName = PathOf(FID);
        FPathKnown = true;
    }
    return FPathName;
}

bool TShellFolder::IsFolder() const
{
    return (FAttributes & SFGAO_FOLDER) && !(FAttributes & (SFGAO_STREAM | SFGAO_LINK));
}

// ---- TCustomShellTreeView ----

TCustomShellTreeView::TCustomShellTreeView(TComponent* AOwner) : TTreeView(AOwner), FSystemImages(nullptr)
{
    // The shell's folders want COM on this thread; balanced in the destructor. A thread that
    // runs another apartment model already keeps its own.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    FComInitialized = SUCCEEDED(hr);
    FSystemImages.SetShareImages(true);
    FSystemImages.SetHandle(SystemSmallImages());
    SetImages(&FSystemImages);
}

TCustomShellTreeView::~TCustomShellTreeView()
{
    DestroyHandle();
    Items().Clear();
    if (FComInitialized) CoUninitialize();
}

std::unique_ptr<TTreeNode> TCustomShellTreeView::CreateNode() { return std::make_unique<TShellTreeNode>(this); }

std::wstring TCustomShellTreeView::RootFolderPath(const std::wstring& root)
{
    int csidl = -1;
    if (SameText(root, L"rfPrograms")) csidl = CSIDL_PROGRAMS;
    else if (SameText(root, L"rfCommonPrograms")) csidl = CSIDL_COMMON_PROGRAMS;
    if (csidl >= 0) {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
        return path;
    }
    DWORD attributes = root.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(root.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return L"";
    return root;
}

void TCustomShellTreeView::SetRoot(const std::wstring& root)
{
    if (SameText(root, FRoot)) return;
    std::wstring folder = RootFolderPath(root);
    if (!root.empty() && folder.empty())
        throw EInvalidOperation(FormatText(L"'%ls' ist kein gültiger Stammordner", root.c_str()));
    FRoot = root;
    Reload(folder);
}

void TCustomShellTreeView::Reload(const std::wstring& folder)
{
    TUpdateScope<TTreeNodes> update(Items());
    Items().Clear();
    FPlainFolderIcon = -1;
    if (folder.empty()) return;
    std::unique_ptr<TShellFolder> item = DescribePath(folder);
    if (!item) return;
    TShellTreeNode* root = AddItem(nullptr, std::move(item));
    root->Expand(false);
    SetSelected(root);
}

TShellTreeNode* TCustomShellTreeView::AddItem(TShellTreeNode* parent, std::unique_ptr<TShellFolder> item)
{
    std::wstring name = item->DisplayName();
    // InitNode takes the item over; should adding fail, no later node may take it.
    struct Handover {
        std::unique_ptr<TShellFolder>& Slot;
        ~Handover() { Slot.reset(); }
    } handover{FAddedItem};
    FAddedItem = std::move(item);
    return static_cast<TShellTreeNode*>(Items().AddChild(parent, name));
}

void TCustomShellTreeView::InitNode(TTreeNode* node)
{
    auto shellNode = static_cast<TShellTreeNode*>(node);
    if (!FAddedItem) return;  // a node of the tree's user
    shellNode->FFolder = std::move(FAddedItem);
    // The icon and a folder's look inside are asked of the shell when the tree needs them.
    node->SetImagesOnDemand();
    if (shellNode->FFolder->IsFolder()) node->SetChildrenOnDemand();
}

void TCustomShellTreeView::ShowItem(TShellTreeNode* node)
{
    // The node's item was read anew: what the node showed of the old one is asked for again.
    node->SetText(node->FFolder->DisplayName());
    node->SetImagesOnDemand();
    if (node->FLoaded) return;
    if (node->FFolder->IsFolder()) node->SetChildrenOnDemand();
    else node->SetHasChildren(false);
}

void TCustomShellTreeView::GetImageIndex(TTreeNode* node)
{
    auto shellNode = static_cast<TShellTreeNode*>(node);
    if (!shellNode->FFolder) return;
    int icon = IconOf(*shellNode->FFolder);
    node->SetImageIndex(icon);
    node->SetSelectedIndex(icon);
    TTreeView::GetImageIndex(node);
}

int TCustomShellTreeView::IconOf(const TShellFolder& item)
{
    // Every folder without a desktop.ini shows the shell's one folder icon, which each lookup
    // would find again at the cost of reading the folder's settings: it is asked once.
    bool plainFolder = item.IsFolder() && !item.ListedPath().empty() && !MayHaveDesktopIni(item.ListedPath());
    if (plainFolder && FPlainFolderIcon >= 0) return FPlainFolderIcon;
    int icon = SmallIconIndex(item.AbsoluteID());
    if (plainFolder) FPlainFolderIcon = icon;
    return icon;
}

void TCustomShellTreeView::GetHasChildren(TTreeNode* node)
{
    auto shellNode = static_cast<TShellTreeNode*>(node);
    if (shellNode->FLoaded || !shellNode->FFolder) {
        TTreeView::GetHasChildren(node);
        return;
    }
    const TShellFolder& item = *shellNode->FFolder;
    node->SetHasChildren(item.IsFolder() && !ListFolder(item.AbsoluteID(), 1).empty());
}

std::vector<std::unique_ptr<TShellFolder>> TCustomShellTreeView::ListFolder(PCIDLIST_ABSOLUTE folder, size_t limit)
{
    return ListShellFolder(folder, limit);
}

void TCustomShellTreeView::LoadChildren(TShellTreeNode* node)
{
    node->FLoaded = true;
    if (!node->FFolder || !node->FFolder->IsFolder()) {
        node->SetHasChildren(false);
        return;
    }
    std::vector<std::unique_ptr<TShellFolder>> items = ListFolder(node->FFolder->AbsoluteID(), SIZE_MAX);
    std::stable_sort(items.begin(), items.end(), ShellOrder);
    TUpdateScope<TTreeNodes> update(Items());
    for (auto& item : items) AddItem(node, std::move(item));
    node->SetHasChildren(node->Count() > 0);
}

bool TCustomShellTreeView::CanExpand(TTreeNode* node)
{
    auto shellNode = static_cast<TShellTreeNode*>(node);
    if (!shellNode->FLoaded) LoadChildren(shellNode);
    return TTreeView::CanExpand(node);
}

std::wstring TCustomShellTreeView::Path() const
{
    auto node = static_cast<TShellTreeNode*>(Selected());
    return node && node->FFolder ? node->FFolder->PathName() : std::wstring();
}

TShellFolder* TCustomShellTreeView::Folders(int absoluteIndex) const
{
    return static_cast<TShellTreeNode*>(Items().Item(absoluteIndex))->Folder();
}

void TCustomShellTreeView::Refresh(TTreeNode* node)
{
    auto top = static_cast<TShellTreeNode*>(node);
    if (!top || !top->FFolder) return;
    TUpdateScope<TTreeNodes> update(Items());

    // What to restore: the open folders below and the selection, by path.
    std::vector<std::wstring> openPaths;
    for (TTreeNode* n = top; n; n = NextWithin(n, top))
        if (n->Expanded()) openPaths.push_back(static_cast<TShellTreeNode*>(n)->FFolder->PathName());
    TTreeNode* selected = Selected();
    bool selectionBelow = IsWithin(selected, top);
    std::wstring selectedPath = selectionBelow ? static_cast<TShellTreeNode*>(selected)->FFolder->PathName() : L"";

    // The item itself: read again from its path; an item without a path keeps its identity.
    const std::wstring path = top->FFolder->PathName();
    if (!path.empty()) {
        std::unique_ptr<TShellFolder> fresh = DescribePath(path);
        if (!fresh) {
            top->Delete();
            return;
        }
        top->FFolder = std::move(fresh);
    }
    bool wasOpen = top->Expanded();
    FPlainFolderIcon = -1;
    top->DeleteChildren();
    top->FLoaded = false;
    ShowItem(top);

    auto wasOpenPath = [&openPaths](const TTreeNode* n) {
        const std::wstring& p = static_cast<const TShellTreeNode*>(n)->FFolder->PathName();
        return !p.empty() && std::any_of(openPaths.begin(), openPaths.end(),
                                         [&p](const std::wstring& open) { return SameText(open, p); });
    };
    if (wasOpen) {
        top->Expand(false);
        // Opening a node reads its children, which the walk then visits in turn.
        for (TTreeNode* n = top->GetFirstChild(); n; n = NextWithin(n, top))
            if (wasOpenPath(n) && n->HasChildren()) n->Expand(false);
    }

    if (selectionBelow) {
        TTreeNode* again = nullptr;
        for (TTreeNode* n = top; n && !again && !selectedPath.empty(); n = NextWithin(n, top))
            if (SameText(static_cast<TShellTreeNode*>(n)->FFolder->PathName(), selectedPath)) again = n;
        SetSelected(again ? again : top);
    }
}
