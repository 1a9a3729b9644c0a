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

void TMainForm::SaveIcons() { FIcons->Save(); }

TImageList* TMainForm::Images() const { return FIcons->Images(); }

namespace {
TIconSubject SubjectOf(const std::wstring& path, bool plainFolder)
{
    return plainFolder ? TIconSubject::OfPlainFolder(path) : TIconSubject::OfPath(path);
}
}  // namespace

int TMainForm::IconOf(const std::wstring& path, bool plainFolder) { return FIcons->IconOf(SubjectOf(path, plainFolder)); }

int TMainForm::CachedIconOf(const std::wstring& path, bool plainFolder)
{
    return FIcons->Cached(SubjectOf(path, plainFolder));
}
