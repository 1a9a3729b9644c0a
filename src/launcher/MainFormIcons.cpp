// The launcher window's icons: one set of pictures for the tree and the search's result list,
// kept in the icon cache between runs.
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"

void TMainForm::CreateIcons()
{
    FIcons = new TLauncherIcons(this, IconCacheFilePath());
    // A picture that the shell no longer gives as the cache had it: drawn anew where it shows.
    FIcons->OnChanged = [this](TObject*) {
        ShellTreeView1->RedrawIcons();
        if (FSearch) FSearch->IconsChanged();
    };
}

void TMainForm::SaveCaches()
{
    FIcons->Save();
    if (FSearch) FSearch->SaveSources();
}

TImageList* TMainForm::Images() const { return FIcons->Images(); }

namespace {
TIconSubject SubjectOf(const TProgramEntry& entry)
{
    // A shell item of no file is asked by its item ID list, and no file's change makes its
    // picture stale.
    if (entry.Kind == TEntryKind::ControlPanelItem)
        return TIconSubject{entry.Path, L"", entry.Path, reinterpret_cast<PCIDLIST_ABSOLUTE>(entry.Item.data())};
    return entry.PlainFolder ? TIconSubject::OfPlainFolder(entry.Path) : TIconSubject::OfPath(entry.Path);
}
}  // namespace

int TMainForm::IconOf(const TProgramEntry& entry) { return FIcons->IconOf(SubjectOf(entry)); }

int TMainForm::CachedIconOf(const TProgramEntry& entry) { return FIcons->Cached(SubjectOf(entry)); }
