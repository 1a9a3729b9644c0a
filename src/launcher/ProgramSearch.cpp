#include "launcher/ProgramSearch.h"

#include "controls/SearchResultList.h"
#include "launcher/SearchHost.h"
#include "launcher/SearchLearning.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/ShellTreeView.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int NotAsked = TResultRow::IconNotAsked;
// No name is typed this long; the cap bounds what a held-down key costs each search.
constexpr size_t MaxTextLength = 256;
// What the idle reading waits between its turns.
constexpr unsigned IdleTurnInterval = 30;

bool IsControlChar(wchar_t ch) { return ch < 0x20 || ch == 0x7F; }

bool IsLowSurrogate(wchar_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

std::wstring NodePath(TTreeNode* node)
{
    const TShellFolder* item = static_cast<TShellTreeNode*>(node)->Folder();
    if (!item) return {};
    return item->ListedPath().empty() ? item->PathName() : item->ListedPath();
}

}  // namespace

TProgramSearch::TProgramSearch(TSearchHost& host)
    : FHost(host), FSources(SearchSourcesFilePath()), FIdleTimer(nullptr), FPlainFolderIcon(NotAsked)
{
    FIdleTimer.SetEnabled(false);
    FIdleTimer.SetInterval(IdleTurnInterval);
    FIdleTimer.OnTimer = [this](TObject*) { DoIdleWork(); };
}

TProgramSearch::~TProgramSearch() = default;

size_t TProgramSearch::IconsAsked() const
{
    return static_cast<size_t>(std::count_if(FIcons.begin(), FIcons.end(), [](int icon) { return icon != NotAsked; }));
}

bool TProgramSearch::MayStart() const
{
    TCustomShellTreeView& tree = FHost.Tree();
    return FHost.ActiveAndShown() && !FHost.CommandUnderWay() && !tree.Dragging() &&
           !(tree.HandleAllocated() && TreeView_GetEditControl(tree.Handle()));
}

void TProgramSearch::KeyPress(wchar_t& key)
{
    if (!FActive) {
        if (IsControlChar(key) || key == L' ' || !MayStart()) return;
        // Read anew for every search: the launcher's own commands may have changed the folders,
        // or which of them the tree shows.
        ReadEntries();
        Open(std::wstring(1, key));
    } else if (!IsControlChar(key)) {
        Type(key);
    }
    key = 0;
}

void TProgramSearch::KeyDown(WORD& key, TShiftState shift)
{
    if (!FActive) {
        SwallowExtraBackspace(key);
        return;
    }
    const WORD pressed = key;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        FList->MoveSelection(key);
        break;
    case VK_RETURN:
        Choose(FList->Selected(), (shift & ssCtrl) && (shift & ssShift));
        break;
    case VK_BACK:
        Backspace();
        break;
    case VK_ESCAPE:
        Close();
        break;
    case VK_SPACE:
        // The blank is typed here: on its way to the focused control it would press a button.
        if (shift & (ssCtrl | ssAlt)) return;
        Type(L' ');
        break;
    default:
        return;
    }
    key = 0;
    if (!FActive) ClosedByKey(pressed);
}

void TProgramSearch::ClosedByKey(WORD key)
{
    // Held, its repeats would close the launcher (Esc), open or close the folder found (Enter)
    // or move the tree's selection to the parent folder (Backspace).
    if (Application) Application->IgnoreHeldKeys();
    FDeleting = key == VK_BACK;
}

void TProgramSearch::SwallowExtraBackspace(WORD& key)
{
    if (!FDeleting) return;
    // One Backspace too many, pressed anew, would move the tree's selection just the same.
    if (key == VK_BACK) key = 0;
    else FDeleting = false;
}

void TProgramSearch::Type(wchar_t ch)
{
    if (FText.size() >= MaxTextLength) return;
    SetText(FText + ch);
}

void TProgramSearch::Backspace()
{
    std::wstring text = FText;
    if (!text.empty()) text.pop_back();
    if (!text.empty() && IsLowSurrogate(FText.back()) && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back();
    if (text.empty()) Close();
    else SetText(text);
}

void TProgramSearch::SetText(const std::wstring& text)
{
    FText = text;
    FindRows();
    FList->SetText(FText);
    FList->SetRowCount(ResultCount());
}

void TProgramSearch::FollowTree()
{
    if (!FList) return;
    const TCustomShellTreeView& tree = FHost.Tree();
    FList->SetBounds(tree.Left(), tree.Top(), tree.Width(), tree.Height());
    FList->SetColor(tree.Color());
    FList->Font().Assign(tree.Font());
}

void TProgramSearch::Open(const std::wstring& text)
{
    if (!FList) {
        TWinControl& window = FHost.Window();
        FList = new TSearchResultList(&window);
        FList->SetImages(FHost.Images());
        FList->SetVisible(false);
        FList->SetParent(&window);
        FList->OnGetRow = [this](int row, TResultRow& content) { GetRow(row, content); };
        FList->OnFetchIcon = [this](int row) { return FetchIcon(row); };
        FList->OnChoose = [this](int row, TShiftState shift) { Choose(row, (shift & ssCtrl) && (shift & ssShift)); };
        FList->SetEmptyText(L"Keine Treffer");
        CreateRowMenu(&window);
    }
    FollowTree();
    FFocusBefore = GetFocus();
    // Filled and put on top while it is hidden, and shown only once the tree is gone, the list
    // has its frame and scroll bar drawn once: each drawing of them costs the first key about
    // as much as drawing its rows.
    FList->HandleNeeded();
    SetWindowPos(FList->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetText(text);
    FActive = true;
    FHost.Tree().Hide();
    FList->Show();
    // The list takes the focus so that the hidden tree gets no keys or wheel turns meanwhile.
    FList->SetFocus();
}

void TProgramSearch::Close()
{
    if (!FActive) return;
    FActive = false;
    FDeleting = false;
    FText.clear();
    FResults.clear();
    TCustomShellTreeView& tree = FHost.Tree();
    tree.Show();
    const bool listFocused = GetFocus() == FList->HandleIfAllocated();
    FList->Hide();
    FList->SetRowCount(0);
    if (!listFocused) return;
    if (FFocusBefore && IsWindow(FFocusBefore) && IsWindowVisible(FFocusBefore) && IsWindowEnabled(FFocusBefore) &&
        GetAncestor(FFocusBefore, GA_ROOT) == FHost.Window().HandleIfAllocated())
        ::SetFocus(FFocusBefore);
    else if (tree.CanFocus())
        tree.SetFocus();
}

void TProgramSearch::Choose(int row, bool elevated)
{
    // A drag or a command of the launcher under way: nothing starts, as in the tree.
    if (FHost.CommandUnderWay()) return;
    // Enter acts on everything the text finds, what is still read while idle included.
    row = CompleteRows(row);
    if (row < 0 || row >= ResultCount()) return;
    const TProgramEntry entry = Result(row);
    TFoundStart start;
    start.Path = entry.Path;
    start.Elevated = elevated;
    switch (entry.Kind) {
    case TEntryKind::Folder:
        LearnChoice(entry);
        Close();
        ShowFolder(entry.Path);
        return;
    case TEntryKind::Program:
    case TEntryKind::PathProgram:
    case TEntryKind::RegisteredProgram: start.Kind = TFoundStart::File; break;
    case TEntryKind::QuickLink: start.Kind = TFoundStart::QuickLink; break;
    case TEntryKind::ControlPanelItem:
        start.Kind = TFoundStart::ShellItem;
        start.Item = entry.Item;
        break;
    case TEntryKind::Command:
        start.Kind = TFoundStart::Command;
        start.Path = FCommand.File;
        start.Parameters = FCommand.Parameters;
        start.Address = FCommand.Kind == TCommandKind::Address;
        break;
    }
    // An entry removed since the list was read starts nothing, and the search stays open; a
    // failed start is not learnt, nor is a command (it is no entry to find again).
    if (FHost.Launch(start) == TStartResult::Started && entry.Kind != TEntryKind::Command) LearnChoice(entry);
}

void TProgramSearch::ShowFolder(const std::wstring& path)
{
    TCustomShellTreeView& tree = FHost.Tree();
    TTreeNode* node = tree.Items().GetFirstNode();
    if (!node) return;
    std::wstring current = RemoveBackslash(NodePath(node));
    if (current.empty() || path.size() <= current.size() + 1 || !SameText(path.substr(0, current.size()), current) ||
        path[current.size()] != L'\\')
        return;
    size_t start = current.size() + 1;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        current = path.substr(0, end);
        // Opening a folder reads its children.
        node->Expand(false);
        TTreeNode* child = node->GetFirstChild();
        while (child && !SameText(NodePath(child), current)) child = child->GetNextSibling();
        if (!child) break;
        node = child;
        start = end + 1;
    }
    node->Expand(false);
    tree.SetSelected(node);
    if (tree.HandleAllocated() && node->ItemId()) TreeView_EnsureVisible(tree.Handle(), node->ItemId());
    if (tree.CanFocus() && GetActiveWindow() == FHost.Window().HandleIfAllocated()) tree.SetFocus();
}

