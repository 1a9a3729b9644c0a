#include "launcher/FolderEditing.h"

#include "launcher/Globals.h"
#include "launcher/FolderForm.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/Startup.h"
#include "launcher/SystemCommands.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Menus.h"
#include "win/SideEffects.h"
#include "win/StdControls.h"

#include <shellapi.h>

#include <cstdlib>

std::wstring ShellPathList(const std::wstring& path)
{
    std::wstring list = path;
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

namespace {
bool RunFileOperation(SHFILEOPSTRUCTW& operation)
{
    return SideEffects().FileOperationFn(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// Whether the path is the folder itself or lies below it (letter case ignored).
bool IsWithinFolder(const std::wstring& path, const std::wstring& folder)
{
    if (SameText(path, folder)) return true;
    const std::wstring prefix = AddBackslash(folder);
    return path.size() > prefix.size() && SameText(path.substr(0, prefix.size()), prefix);
}

bool IsRoot(const TTreeNode* node) { return node && !node->Parent(); }
}  // namespace

bool ShellMove(HWND owner, const std::wstring& source, const std::wstring& destination, std::uint16_t flags)
{
    const std::wstring from = ShellPathList(source), to = ShellPathList(destination);
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_MOVE;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = flags;
    return RunFileOperation(operation);
}

bool ShellDelete(HWND owner, const std::wstring& path, std::uint16_t flags)
{
    const std::wstring from = ShellPathList(path);
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = nullptr;
    operation.fFlags = flags;
    return RunFileOperation(operation);
}

std::wstring FolderPartOf(const std::wstring& path)
{
    size_t p = path.find_last_of(L"\\:");
    return p == std::wstring::npos ? std::wstring() : path.substr(0, p + 1);
}

std::wstring NamePartOf(const std::wstring& path) { return path.substr(FolderPartOf(path).size()); }

bool PlanDropMove(const TShellFolder& dragged, bool draggedIsRoot, const TShellFolder& target, TDropMove& move)
{
    // The root is the whole Programs folder: moving it would take every entry along.
    if (draggedIsRoot) return false;
    std::wstring source = RemoveBackslash(dragged.PathName());
    std::wstring destination = RemoveBackslash(target.PathName());
    // An item without a file-system path gives the shell nothing (or the drive's root) to work on.
    if (source.empty() || destination.empty()) return false;
    if (!target.IsFolder()) destination = RemoveBackslash(FolderPartOf(destination));
    if (FileExists(source)) {
        destination = AddBackslash(destination) + NamePartOf(source);
    } else if (IsWithinFolder(destination, source)) {
        // A folder cannot go into itself or below itself.
        return false;
    }
    move.Source = std::move(source);
    move.Destination = std::move(destination);
    return true;
}

bool UsableFolderName(const std::wstring& typed)
{
    size_t first = 0, last = typed.size();
    while (first < last && typed[first] <= L' ') ++first;
    while (last > first && typed[last - 1] <= L' ') --last;
    return first < last && IsValidFileName(typed);
}

// ---- The launcher window's editing handlers ----

TMainForm::TKeepOpen::TKeepOpen(TMainForm& form) : FForm(form) { FForm.SetTag(1); }

TMainForm::TKeepOpen::~TKeepOpen()
{
    // Esc or Enter that ended the dialog, the drag or the shell's confirmation may still be
    // held, and its repeats would reach the launcher: they would close it or start an entry.
    if (Application) Application->IgnoreHeldKeys();
    FForm.SetTag(0);
}

bool TMainForm::RootSelected() const { return IsRoot(ShellTreeView1->Selected()); }

TShellFolder* TMainForm::ItemOf(TTreeNode* node) const { return ShellTreeView1->Folders(node->AbsoluteIndex()); }

void TMainForm::RefreshTree() { ShellTreeView1->Refresh(ShellTreeView1->Items().GetFirstNode()); }

void TMainForm::ShellTreeView1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    LeftDown = Button == mbLeft;
    DownPoint = POINT{X, Y};
}

void TMainForm::ShellTreeView1MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (!LeftDown) return;
    if (std::abs(X - DownPoint.x) <= 10 && std::abs(Y - DownPoint.y) <= 10) return;
    // The root is the whole Programs folder: it is never dragged.
    if (RootSelected()) return;
    SetTag(1);
    ShellTreeView1->BeginDrag(true);
}

void TMainForm::ShellTreeView1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { LeftDown = false; }

void TMainForm::ShellTreeView1DragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept)
{
    TTreeNode* selected = ShellTreeView1->Selected();
    TTreeNode* node = ShellTreeView1->GetNodeAt(X, Y);
    TDropMove move;
    Accept = Source == ShellTreeView1 && selected && node && node != selected &&
             PlanDropMove(*ItemOf(selected), IsRoot(selected), *ItemOf(node), move);
}

void TMainForm::ShellTreeView1DragDrop(TObject*, TObject*, int X, int Y)
{
    TTreeNode* selected = ShellTreeView1->Selected();
    TTreeNode* node = ShellTreeView1->GetNodeAt(X, Y);
    if (!selected || !node || node == selected) return;
    TDropMove move;
    if (!PlanDropMove(*ItemOf(selected), IsRoot(selected), *ItemOf(node), move)) return;
    ShellMove(Handle(), move.Source, move.Destination, FOF_SILENT);
    RefreshTree();
}

void TMainForm::ShellTreeView1EndDrag(TObject*, TObject*, int, int)
{
    // The mark set when the drag began goes however this ends.
    TKeepOpen keepOpen(*this);
    // A new drag starts only from a new press, even when the release went elsewhere or the
    // button is still held after Esc: not from a move during the pause either.
    LeftDown = false;
    Delay(1000);
    if (ShellTreeView1->Dragging()) ShellTreeView1->EndDrag(false);
}

void TMainForm::FolderClick(TObject*)
{
    TKeepOpen keepOpen(*this);
    if (!ShellTreeView1->Selected()) return;
    if (!FolderForm) FolderForm = new TFolderForm(nullptr);
    auto* dialog = static_cast<TFolderForm*>(FolderForm);
    dialog->Edit1->SetText(L"");
    if (dialog->ShowModal() != mrOk) return;
    const std::wstring typed = dialog->Edit1->Text();
    if (!UsableFolderName(typed)) return;
    TTreeNode* selected = ShellTreeView1->Selected();
    if (!selected) return;
    std::wstring parent = ItemOf(selected)->PathName();
    if (FileExists(parent)) parent = FolderPartOf(parent);
    const std::wstring made = AddBackslash(DataFolder) + typed;
    // A folder of that name in the data folder already, or a name the system refuses: nothing.
    if (CreateDirectoryW(made.c_str(), nullptr)) {
        ShellMove(Handle(), made, AddBackslash(parent), FOF_SILENT);
        // Should the shell not have taken it, the empty folder would block the name for good.
        RemoveDirectoryW(made.c_str());
        RefreshTree();
    }
    if (TTreeNode* node = ShellTreeView1->Selected()) node->Expand(false);
}

void TMainForm::Delete1Click(TObject*)
{
    TKeepOpen keepOpen(*this);
    TTreeNode* selected = ShellTreeView1->Selected();
    // The root is the whole Programs folder: it is never deleted.
    if (!selected || IsRoot(selected)) return;
    const std::wstring path = RemoveBackslash(ItemOf(selected)->PathName());
    if (path.empty()) return;
    ShellDelete(Handle(), path, FOF_SILENT);
    RefreshTree();
}

void TMainForm::Open1Click(TObject*)
{
    TKeepOpen keepOpen(*this);
    TTreeNode* selected = ShellTreeView1->Selected();
    if (!selected) return;
    OpenQuoted(Handle(), RemoveBackslash(ItemOf(selected)->PathName()));
}

void TMainForm::AllUsers1Click(TObject*)
{
    FolderIndex = 1;
    SetTreeRoot(RootForFolderIndex(FolderIndex));
}

void TMainForm::CurrentUser1Click(TObject*)
{
    FolderIndex = 0;
    SetTreeRoot(RootForFolderIndex(FolderIndex));
}

void TMainForm::UpdateEditingItems()
{
    CurrentUser1->SetChecked(FolderIndex == 0);
    AllUsers1->SetChecked(FolderIndex == 1);
    const bool selected = ShellTreeView1->Selected() != nullptr;
    Delete1->SetEnabled(selected && !RootSelected());
    Open1->SetEnabled(selected);
}
