/*
 * Shows drives and folders as a tree whose levels are read from disk when they are opened.
 * LoadDrives builds the top; later an expansion passes through CanExpand to NodeExpanding, which
 * fills a node that is marked as having children but holds none yet. Folder captions are the names
 * on disk and GetPath joins them into a path, so opening, renaming and the Directory value depend
 * on exact captions. Loading the drives clears the whole tree, so a place in it is carried across
 * as a path, not as a node pointer. LoadDrives and LoadSubfolders do nothing without a window or
 * during form loading.
 */
#include "controls/DirectoryTreeView.h"

#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/Handles.h"
#include "win/UpdateScope.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

wchar_t UpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - (L'a' - L'A')) : c; }

// The cast is unchecked and relies on CreateNode making every node a TDirectoryNode; null stays
// null.
TDirectoryNode* AsDirectoryNode(TTreeNode* node) { return static_cast<TDirectoryNode*>(node); }

// The folder part of a path, up to and including the last "\" or ":".
std::wstring FolderPart(const std::wstring& path)
{
    // For "C:\a\b" the last separator is at index 4, so the first five characters, "C:\a\", are
    // kept.
    size_t p = path.find_last_of(L"\\:");
    return p == std::wstring::npos ? std::wstring() : path.substr(0, p + 1);
}

// A node lies within itself, and a null node within nothing.
bool IsWithin(const TTreeNode* node, const TTreeNode* ancestor)
{
    for (; node; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

TCustomDirectoryTreeView::TCustomDirectoryTreeView(TComponent* AOwner) : TTreeView(AOwner), FImageList(nullptr)
{
    BindImageList();
    FImageList.SetShareImages(true);
    FImageList.SetBlendColor(clHighlight);
    SetImages(&FImageList);
    // Renaming on disk is itself the starting handler, so a form that assigns its own OnEdited
    // must call NodeEdited to keep it.
    OnEdited = [this](TObject* sender, TTreeNode* node, std::wstring& s) { NodeEdited(sender, node, s); };
    FWidth = 65;
    FHeight = 65;
}

// FImageList is a member and so dies before the TTreeView part; teardown left to the base class
// would come too late.
TCustomDirectoryTreeView::~TCustomDirectoryTreeView()
{
    // The window and the nodes go before the image list they show.
    DestroyHandle();
    Items().Clear();
}

std::unique_ptr<TTreeNode> TCustomDirectoryTreeView::CreateNode() { return std::make_unique<TDirectoryNode>(this); }

UINT TCustomDirectoryTreeView::IconFlags() const { return FIconStyle == isSmall ? SHGFI_SMALLICON : 0; }

void TCustomDirectoryTreeView::BindImageList()
{
    // The system image list of the wanted size, shared and never destroyed.
    FImageList.SetShareImages(true);
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the call returns the system image list itself. The Windows folder
    // only serves as a path to ask about; its icon index is not used.
    auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(WindowsFolder().c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | IconFlags()));
    FImageList.SetHandle(list);
}

void TCustomDirectoryTreeView::CreateParams(TCreateParams& params)
{
    TTreeView::CreateParams(params);
    if (!FReadOnly) params.Style |= TVS_EDITLABELS;
}

void TCustomDirectoryTreeView::CreateWnd()
{
    // Every window starts from the drives: the nodes of an earlier window are not kept.
    if (!Loading()) Items().Clear();
    TTreeView::CreateWnd();
    // During form loading this does nothing, and Loaded repeats the two steps once the properties
    // are set.
    LoadDrives();
    if (TTreeNode* computer = ComputerNode()) computer->Expand(false);
}

void TCustomDirectoryTreeView::Loaded()
{
    TTreeView::Loaded();
    if (!HandleAllocated()) return;
    LoadDrives();
    if (TTreeNode* computer = ComputerNode()) computer->Expand(false);
}

void TCustomDirectoryTreeView::RecreateWnd()
{
    if (!HandleAllocated()) return;
    DestroyHandle();
    HandleNeeded();
}

TDirectoryNode* TCustomDirectoryTreeView::ComputerNode() const
{
    auto first = AsDirectoryNode(Items().GetFirstNode());
    // The kind is tested because without a computer node the first node is a drive.
    return first && first->Kind() == dnComputer ? first : nullptr;
}

int TCustomDirectoryTreeView::LoadDrives()
{
    if (Loading() || Destroying() || !HandleAllocated()) return 0;
    TUpdateScope<TTreeNodes> update(Items());
    TDirectoryNode* computer = AddComputerNode();
    // A null computer puts the drives at the top level, where they are the only nodes after the
    // clear, so the total count below is again the number of drives.
    AddDriveNodes(computer);
    return computer ? computer->Count() : Items().Count();
}

TDirectoryNode* TCustomDirectoryTreeView::AddComputerNode()
{
    Items().Clear();
    PIDLIST_ABSOLUTE id = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(HandleIfAllocated(), CSIDL_DRIVES, &id)) || !id) return nullptr;
    SHFILEINFOW info{};
    // SHGFI_PIDL makes the shell read the first argument as an item id list instead of a path.
    DWORD_PTR ok = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(id), 0, &info, sizeof(info),
                                  SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_PIDL | IconFlags());
    // The id list belongs to the caller and is freed before the result is tested, so both ways out
    // release it.
    CoTaskMemFree(id);
    if (!ok) return nullptr;
    auto node = AsDirectoryNode(Items().AddChild(nullptr, info.szDisplayName));
    node->FKind = dnComputer;
    node->SetImageIndex(info.iIcon);
    node->SetSelectedIndex(info.iIcon);
    node->SetHasChildren(true);
    return node;
}

void TCustomDirectoryTreeView::AddDriveNodes(TTreeNode* parent)
{
    const DWORD drives = GetLogicalDrives();
    // Bit 0 stands for A, bit 1 for B and so on: a mask of 12 (bits 2 and 3) gives C and D.
    for (int bit = 0; bit < 26; ++bit) {
        if (!(drives & (1u << bit))) continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + bit);
        const std::wstring root = std::wstring(1, letter) + L":\\";
        // Zeroed so that a failed query leaves an empty name, which the caption choice below tests
        // for.
        SHFILEINFOW info{};
        SHGetFileInfoW(root.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
        // A drive that the shell cannot name shows its root.
        std::wstring caption = info.szDisplayName[0] ? std::wstring(info.szDisplayName) : root;
        auto node = AsDirectoryNode(Items().AddChild(parent, caption));
        node->FKind = dnDrive;
        node->FDriveLetter = letter;
        // Set without reading the drive; NodeExpanding clears it if the drive turns out to hold no
        // folders.
        node->SetHasChildren(true);
        node->SetImageIndex(SysIconIndex(root, IconFlags()));
        node->SetSelectedIndex(SysOpenIconIndex(root, IconFlags()));
    }
    SortChildren(parent);
}

void TCustomDirectoryTreeView::SortChildren(TTreeNode* parent)
{
    auto compare = [this](TTreeNode* a, TTreeNode* b) { return static_cast<int>(CompareNodes(a, b)); };
    if (parent) parent->CustomSort(compare);
    else Items().CustomSort(compare);
}

// Children already below the node are not removed, so a second call would list them twice;
// NodeExpanding calls this only for a node without children.
int TCustomDirectoryTreeView::LoadSubfolders(TTreeNode* node, const std::wstring& path)
{
    if (Loading() || Destroying() || !HandleAllocated()) return 0;
    const std::wstring folder = AddBackslash(path);
    TUpdateScope<TTreeNodes> update(Items());
    int count = 0;
    WIN32_FIND_DATAW entry;
    // The basic level leaves out the short 8.3 names, which are not needed here. If the search
    // cannot start, the loop is skipped and the result is 0.
    UniqueFind find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (find) {
        // In this loop "continue" jumps to the FindNextFileW test, so a skipped entry still moves
        // the search on.
        do {
            // Hidden and system folders are listed too; "." and ".." and dot names are not.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == L'.') continue;
            // Counted before the shell is asked, so a folder whose query fails has no node but is
            // part of the result.
            ++count;
            const std::wstring full = folder + entry.cFileName;
            SHFILEINFOW info{};
            if (!SHGetFileInfoW(full.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | IconFlags()))
                continue;
            // The caption is the name on disk, not the shell's display name, because GetPath
            // builds paths from captions.
            auto child = AsDirectoryNode(Items().AddChild(node, entry.cFileName));
            child->FKind = dnFolder;
            child->SetHasChildren(HasSubfolders(full));
            child->SetImageIndex(info.iIcon);
            child->SetSelectedIndex(info.iIcon);
        } while (FindNextFileW(find.get(), &entry));
    }
    find.reset();
    SortChildren(node);
    return count;
}

std::int32_t TCustomDirectoryTreeView::CompareNodes(TTreeNode* node1, TTreeNode* node2)
{
    // The handler's answer replaces the built-in order entirely; if it sets nothing, the two nodes
    // compare as equal.
    if (OnSort) {
        std::int32_t compare = 0;
        OnSort(this, node1, node2, compare);
        return compare;
    }
    auto a = AsDirectoryNode(node1), b = AsDirectoryNode(node2);
    // Drive captions are shell names, which could put "Data (D:)" before "System (C:)"; by letter,
    // C against D gives 67 - 68 = -1, so C comes first.
    if (a->Kind() == dnDrive && b->Kind() == dnDrive)
        return static_cast<std::int32_t>(UpperAscii(a->DriveLetter())) - static_cast<std::int32_t>(UpperAscii(b->DriveLetter()));
    return NaturalCompare(a->Text(), b->Text());
}

bool TCustomDirectoryTreeView::CanExpand(TTreeNode* node)
{
    // The children are loaded first so that the base class decides on the corrected children flag.
    NodeExpanding(node);
    return TTreeView::CanExpand(node);
}

void TCustomDirectoryTreeView::NodeExpanding(TTreeNode* node)
{
    // Existing children mean the level was already read. UpdatePath deletes them and sets the flag
    // again to force a new reading.
    if (!node->HasChildren() || node->Count() > 0) return;
    if (AsDirectoryNode(node)->Kind() == dnComputer) {
        // The computer's children are the drives, not a folder's.
        TUpdateScope<TTreeNodes> update(Items());
        AddDriveNodes(node);
        node->SetHasChildren(node->Count() > 0);
        return;
    }
    // A folder that yields nothing, or cannot be listed, loses its children mark.
    node->SetHasChildren(LoadSubfolders(node, GetPath(node)) > 0);
}

std::wstring TCustomDirectoryTreeView::GetPath(TTreeNode* node) const
{
    std::vector<const std::wstring*> folders;
    for (auto n = AsDirectoryNode(node); n; n = AsDirectoryNode(n->Parent())) {
        if (n->Kind() == dnComputer) break;
        if (n->Kind() == dnDrive) {
            std::wstring path = std::wstring(1, n->DriveLetter()) + L":\\";
            // Captions were collected from the bottom up, so they are joined backwards: for b in a
            // on drive C the list is {b, a}, and "C:\" grows to "C:\a\" and then "C:\a\b". The
            // last part gets no backslash.
            for (size_t i = folders.size(); i-- > 0;) {
                path += *folders[i];
                if (i > 0) path += L'\\';
            }
            return path;
        }
        folders.push_back(&n->Text());
    }
    return L"";
}

void TCustomDirectoryTreeView::Change(TTreeNode* node)
{
    // Stored before the base class acts, so whatever it runs on the change already finds the new
    // path; a null node makes it empty.
    FDirectory = GetPath(node);
    TTreeView::Change(node);
}

void TCustomDirectoryTreeView::SetDirectory(const std::wstring& value)
{
    if (SameTextAscii(RemoveBackslash(value), FDirectory) || !FolderExists(value)) return;
    // Stored before the walk, so the value stays as given when OpenPath finds no node for some
    // part.
    FDirectory = value;
    OpenPath(value);
    if (TTreeNode* selected = Selected(); selected && selected->ItemId() && HandleAllocated())
        SendMessageW(HandleIfAllocated(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected->ItemId()));
}

bool TCustomDirectoryTreeView::OpenPath(const std::wstring& path)
{
    if (path.empty()) return false;
    TUpdateScope<TTreeNodes> update(Items());
    TStringList parts;
    SplitText(RemoveBackslash(path), L"\\", parts);
    TTreeNode* computer = ComputerNode();
    // Without a computer node both pointers start null, so the first round searches the top level
    // and still counts as the drive level.
    TTreeNode* current = computer;
    TTreeNode* reached = nullptr;
    for (int i = 0; i < parts.Count(); ++i) {
        const std::wstring& part = parts[i];
        // Below the computer (or at the top without one) the drives match by letter.
        const bool atDrives = current == computer;
        // Expanding is what reads a level from disk, so it has to come before the search among the
        // children.
        if (current && !current->Expanded()) current->Expand(false);
        TTreeNode* match = nullptr;
        for (TTreeNode* child = current ? current->GetFirstChild() : Items().GetFirstNode(); child && !match;
             child = child->GetNextSibling()) {
            auto node = AsDirectoryNode(child);
            // "C:\a" splits into "C:" and "a". The first part is compared with the letter and a
            // colon, as a drive's caption is the shell's name for it; the second is compared with
            // the caption.
            bool same = atDrives && node->Kind() == dnDrive
                            ? SameTextAscii(std::wstring(1, node->DriveLetter()) + L":", part)
                            : SameTextAscii(node->Text(), part);
            if (same) match = child;
        }
        if (!match) return false;
        current = reached = match;
    }
    if (!reached) return false;
    SetSelected(reached);
    return true;
}

std::int32_t TCustomDirectoryTreeView::UpdatePath(TTreeNode* node)
{
    if (!node) return 0;
    {
        TUpdateScope<TTreeNodes> update(Items());
        // Collapsing, emptying and marking the node together make the Expand below read the level
        // again, even for a node that had no subfolders before.
        node->Collapse(false);
        node->DeleteChildren();
        node->SetHasChildren(true);
    }
    node->Expand(false);
    return 0;
}

void TCustomDirectoryTreeView::RefreshPath()
{
    // Taken as text first, because LoadDrives destroys the selected node. With no selection it is
    // empty and OpenPath does nothing.
    const std::wstring path = GetPath(Selected());
    LoadDrives();
    OpenPath(path);
}

void TCustomDirectoryTreeView::NewDirectory(TTreeNode* node, const std::wstring& directoryName)
{
    // Only a drive or a folder holds folders: the computer's path would name the current drive.
    if (!node || AsDirectoryNode(node)->Kind() == dnComputer) return;
    const std::wstring path = AddBackslash(GetPath(node)) + directoryName;
    CreateDirectoryW(path.c_str(), nullptr);
    // The level must be read again before OpenPath, which finds only nodes in the tree. A folder
    // that already existed is selected as well.
    UpdatePath(node);
    OpenPath(path);
}

void TCustomDirectoryTreeView::NodeEdited(TObject*, TTreeNode* Node, std::wstring& S)
{
    S = RemoveInvalidChars(S);
    if (!Node || AsDirectoryNode(Node)->Kind() != dnFolder || S == Node->Text()) return;
    const std::wstring oldPath = GetPath(Node);
    // Renaming "C:\a\b" to "c" joins "C:\a\" and "c" into "C:\a\c".
    const std::wstring newPath = AddBackslash(FolderPart(oldPath)) + S;
    // The empty name is tested first, so no move to the bare parent path is attempted.
    if (S.empty() || !MoveFileW(oldPath.c_str(), newPath.c_str())) {
        // The folder keeps its name, and so does the node.
        S = Node->Text();
        return;
    }
    // The selected folder may lie in the renamed one: Directory names it by its new path.
    TTreeNode* selected = Selected();
    if (IsWithin(selected, Node)) {
        // The caller sets the caption only after this handler returns, but GetPath needs it now:
        // with "C:\a\b\c" selected and b renamed to x, Directory becomes "C:\a\x\c".
        Node->SetText(S);
        FDirectory = GetPath(selected);
    }
}

void TCustomDirectoryTreeView::SetReadOnly(bool value)
{
    FReadOnly = value;
    // Without a window the flag is enough, since CreateParams reads it when one is made.
    if (!HandleAllocated()) return;
    HWND wnd = HandleIfAllocated();
    LONG_PTR style = GetWindowLongPtrW(wnd, GWL_STYLE);
    style = value ? (style & ~static_cast<LONG_PTR>(TVS_EDITLABELS)) : (style | TVS_EDITLABELS);
    SetWindowLongPtrW(wnd, GWL_STYLE, style);
}

void TCustomDirectoryTreeView::SetIconStyle(TIconStyle value)
{
    if (value == FIconStyle) return;
    // Must precede BindImageList, which takes the icon size from this field through IconFlags.
    FIconStyle = value;
    BindImageList();
    SetImages(&FImageList);
    SetIndent(value == isSmall ? 16 : 32);
    RecreateWnd();
}

bool TCustomDirectoryTreeView::CanEdit(TTreeNode* node)
{
    // Drives and the computer show the shell's names, not names on disk.
    bool allow = !FReadOnly && node && AsDirectoryNode(node)->Kind() == dnFolder;
    // The handler can refuse an edit but cannot allow one that the rules above rule out.
    if (allow && OnEditing) OnEditing(this, node, allow);
    return allow;
}

bool TCustomDirectoryTreeView::EditNode(TTreeNode* node)
{
    // CanEdit runs here and again when the control announces the edit, so OnEditing may be called
    // twice for one edit.
    if (!node || !node->ItemId() || !HandleAllocated() || !CanEdit(node)) return false;
    // The control needs the focus before it accepts TVM_EDITLABEL.
    SetFocus();
    return SendMessageW(HandleIfAllocated(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(node->ItemId())) != 0;
}

bool TCustomDirectoryTreeView::IsEditing() const
{
    return HandleAllocated() && SendMessageW(HandleIfAllocated(), TVM_GETEDITCONTROL, 0, 0) != 0;
}

bool TCustomDirectoryTreeView::WantsKey(WORD key) const
{
    // Enter and Esc end an edit in place rather than pressing the form's buttons.
    return (key == VK_RETURN || key == VK_ESCAPE) && IsEditing();
}

void TCustomDirectoryTreeView::KeyDown(WORD& key, TShiftState shift)
{
    TTreeView::KeyDown(key, shift);
    // The key is consumed only when an edit really began.
    if (key == VK_F2 && shift == 0 && EditNode(Selected())) key = 0;
}

bool TCustomDirectoryTreeView::NotifyReflect(TMessage& m)
{
    if (m.Msg != WM_NOTIFY) return TTreeView::NotifyReflect(m);
    auto hdr = reinterpret_cast<NMHDR*>(m.LParam);
    // Only the two label cases may read this structure; other notifications carry different data
    // after the header.
    auto& info = *reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
    switch (hdr->code) {
    // A nonzero result cancels the edit, so an unknown item is refused too.
    case TVN_BEGINLABELEDITW: {
        TTreeNode* node = NodeFromItem(info.item.hItem);
        // The control may start an edit itself (a click on the selected label): same rules.
        m.Result = node && CanEdit(node) ? FALSE : TRUE;
        return true;
    }
    case TVN_ENDLABELEDITW: {
        TTreeNode* node = NodeFromItem(info.item.hItem);
        // No text: the edit was cancelled.
        if (node && info.item.pszText) {
            std::wstring S = info.item.pszText;
            if (OnEdited) OnEdited(this, node, S);
            // S is now the handler's final name, cleaned or put back to the old one. The FALSE
            // result keeps the control from storing the typed text itself.
            node->SetText(S);
        }
        m.Result = FALSE;
        return true;
    }
    default:
        return TTreeView::NotifyReflect(m);
    }
}

void TCustomDirectoryTreeView::WndProc(TMessage& m)
{
    if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && FClickExpand && HandleAllocated()) {
        TVHITTESTINFO hit{};
        // The casts keep the sign: a word of 0xFFFF becomes -1, not 65535.
        hit.pt = POINT{static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
        auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(HandleIfAllocated(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // The expand button is left out: opening the node here would let the control's own
        // handling of the same press close it again.
        if (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))
            if (TTreeNode* node = NodeFromItem(item); node && !node->Expanded()) node->Expand(false);
    }
    TTreeView::WndProc(m);
}
