// The menu of a row of the search's result list: open it, start it with administrator rights,
// open the folder that holds its file with the file selected, show the file's properties.
#include "launcher/ProgramSearch.h"

#include "controls/SearchResultList.h"
#include "launcher/SearchHost.h"
#include "util/ShellUtils.h"
#include "win/Menus.h"

namespace {
enum TRowItem { RowOpen, RowElevated, RowLocation, RowProperties, RowItemCount };
const wchar_t* const RowItemCaptions[RowItemCount] = {L"Öffnen", L"Als Administrator ausführen",
                                                      L"Dateispeicherort öffnen", L"Eigenschaften"};
}  // namespace

TMenuItem* TProgramSearch::RowMenuItem(int index) const
{
    return FRowMenu && index >= 0 && index < FRowMenu->Items()->Count() ? FRowMenu->Items()->Items(index) : nullptr;
}

void TProgramSearch::CreateRowMenu(TComponent* owner)
{
    FRowMenu = new TPopupMenu(owner);
    for (const wchar_t* caption : RowItemCaptions) {
        auto* item = new TMenuItem(FRowMenu);
        item->SetCaption(caption);
        FRowMenu->Items()->Add(item);
    }
    // Each acts on the row that was highlighted when the menu opened (a right click highlights
    // the row under the pointer first).
    auto selectedRow = [this] { return FList ? FList->Selected() : -1; };
    RowMenuItem(RowOpen)->OnClick = [=](TObject*) { Choose(selectedRow()); };
    RowMenuItem(RowElevated)->OnClick = [=](TObject*) { Choose(selectedRow(), true); };
    RowMenuItem(RowLocation)->OnClick = [=](TObject*) {
        const int row = selectedRow();
        if (RowHasFile(row) && !FHost.CommandUnderWay()) FHost.OpenFileLocation(Result(row).Path);
    };
    RowMenuItem(RowProperties)->OnClick = [=](TObject*) {
        const int row = selectedRow();
        if (RowHasFile(row) && !FHost.CommandUnderWay()) FHost.ShowProperties(Result(row).Path);
    };
    FRowMenu->OnPopup = [this](TObject*) { RowMenuPopup(); };
    FList->SetPopupMenu(FRowMenu);
}

bool TProgramSearch::RowHasFile(int row) const
{
    if (row < 0 || row >= ResultCount()) return false;
    const TProgramEntry& entry = Result(row);
    // A file on the network is not asked for: its server may not answer at once.
    auto localFile = [this](const std::wstring& path) { return !FSources.OnNetwork(path) && FileExists(path); };
    switch (entry.Kind) {
    case TEntryKind::Program:
    case TEntryKind::PathProgram:
    case TEntryKind::RegisteredProgram: return true;
    case TEntryKind::QuickLink: return localFile(entry.Path);
    case TEntryKind::Command:
        return (FCommand.Kind == TCommandKind::Program || FCommand.Kind == TCommandKind::Document) &&
               localFile(FCommand.File);
    default: return false;
    }
}

void TProgramSearch::RowMenuPopup()
{
    const int row = FList ? FList->Selected() : -1;
    const bool any = row >= 0 && row < ResultCount();
    const bool file = RowHasFile(row);
    RowMenuItem(RowOpen)->SetEnabled(any);
    // A folder shows in the tree and a Control Panel item opens as the Control Panel opens it:
    // neither starts with other rights.
    RowMenuItem(RowElevated)->SetEnabled(file);
    RowMenuItem(RowLocation)->SetEnabled(file);
    RowMenuItem(RowProperties)->SetEnabled(file);
}
