#include "launcher/Startup.h"

#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/QuickLinks.h"
#include "launcher/MainForm.h"
#include "launcher/SearchLearning.h"
#include "launcher/UserFolder.h"
#include "util/AtomicFile.h"
#include "util/FileStamp.h"
#include "util/TextUtils.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Registry.h"

const wchar_t* const OptionFolderIndex = L"ShellStartMenuFolderIndex";
const wchar_t* const OptionFolderSize = L"ShellStartMenuFolderSize";
const wchar_t* const OptionAddMenuSelection = L"AddMenuSelection";

std::int32_t ClampFolderIndex(std::int32_t stored)
{
    if (stored > 1) return 1;
    if (stored < 0) return 0;
    return stored;
}

std::int32_t ClampFolderSize(std::int32_t stored)
{
    std::int32_t size = stored;
    if (size > 12) size = 12;
    if (size < 8) size = 8;
    if (size % 2 != 0) --size;
    return size;
}

std::wstring RootForFolderIndex(std::int32_t index)
{
    return IfStr(index == 0, L"rfPrograms", L"rfCommonPrograms");
}

void HideTaskbarButton(HWND owner)
{
    LONG style = GetWindowLongW(owner, GWL_EXSTYLE);
    if (style & WS_EX_TOOLWINDOW) return;
    // The taskbar drops a shown window's button only when the window is hidden and shown again.
    // A window not shown yet has no button: the style is all it needs, and showing it would
    // activate it for nothing before the launcher window takes the activation.
    if (!IsWindowVisible(owner)) {
        SetWindowLongW(owner, GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
        return;
    }
    ShowWindow(owner, SW_HIDE);
    SetWindowLongW(owner, GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
    ShowWindow(owner, SW_SHOW);
}

namespace {
// A stored option that cannot be read (a value of another registry type or size) counts as
// absent: the default is used, and the write-back at the end of the run repairs the value.
// Without this a damaged value would keep the menu from ever opening.
template <class T>
T ReadOptionOrDefault(const wchar_t* name, T fallback)
{
    try {
        return TFormManager::ReadOption(name, fallback);
    } catch (const ERegistryException&) {
        return fallback;
    }
}
}  // namespace

void RemoveLeftTemporaryFiles()
{
    // A start-up abandoned touches no file: its data folder failed the probe.
    if (!StartupOk) return;
    const std::uint64_t now = FileTimeNow();
    for (const std::wstring& file :
         {LinkFilePath(), UserFilePath(SearchHistoryFileName), UserFilePath(IconCacheFileName)})
        if (!file.empty()) RemoveStaleTemporaryFiles(file, now);
}

void StartupPhaseA()
{
    ResolveDataFolder();
    if (StartupOk) ResolveUserFolder(LocalAppDataFolder());
    CreateSystemImageList();
    LoadLinkList();
    MainForm = new TMainForm(nullptr);
}

void PrepareProgram()
{
    SetProgramRegistryKey(L"Software\\" + MakerName + L"\\" + AppName + L"\\" + AppVersion);
    HideTaskbarButton(Application->Handle());
    Application->SetTitle(L"Orbelle");
}

void ReadOptions()
{
    FolderIndex = ClampFolderIndex(ReadOptionOrDefault<std::int32_t>(OptionFolderIndex, FolderIndex));
    FolderSize = ClampFolderSize(ReadOptionOrDefault<std::int32_t>(OptionFolderSize, FolderSize));
    AddMenuSelection = ReadOptionOrDefault<bool>(OptionAddMenuSelection, AddMenuSelection);

    // A Programs folder that cannot be found (no per-user Start menu, for one) leaves the tree
    // empty; the rest of the window works and the options are written back as on every run.
    try {
        MainForm->SetTreeRoot(RootForFolderIndex(FolderIndex));
    } catch (const Exception&) {
    }
}

void WriteBackOptions()
{
    TFormManager* store = MainForm->FormManager1;
    store->WriteOption(OptionFolderIndex, FolderIndex);
    store->WriteOption(OptionFolderSize, FolderSize);
    store->WriteOption(OptionAddMenuSelection, AddMenuSelection);
}

void StartupPhaseB()
{
    if (!StartupOk) return;
    PrepareProgram();
    ReadOptions();
    MainForm->ShowModal();
    WriteBackOptions();
}

namespace {
// The icon cache (and the search's sources beside it) go with the window that drew the icons.
// A start whose data folder was abandoned writes nothing: the folder failed its probe.
void SaveIconCache()
{
    if (MainForm && StartupOk) MainForm->SaveCaches();
}

void SaveLearning()
{
    // What the search learnt is kept by the window for the run; a start whose data folder was
    // abandoned writes nothing.
    if (MainForm && StartupOk) MainForm->Learning().Save();
}

void FreeWindows()
{
    TComponent::Free(MainForm);
    MainForm = nullptr;
    if (FolderForm) {
        TComponent::Free(FolderForm);
        FolderForm = nullptr;
    }
    if (LinkForm) {
        TComponent::Free(LinkForm);
        LinkForm = nullptr;
    }
}

// The lists go whatever else the end does; an error reaches the caller afterwards.
struct FreeLists {
    ~FreeLists()
    {
        FreeLinkList();
        FreeSystemImageList();
    }
};
}  // namespace

void EndOfRun()
{
    WriteBackOptions();
    SaveLinkList();
    SaveLearning();
    SaveIconCache();
}

void ExitSequence()
{
    FreeLists freeLists;
    SaveIconCache();
    SaveLearning();
    FreeWindows();
    // A start whose data folder was abandoned writes nothing: the folder failed its probe.
    if (StartupOk) SaveLinkList();
    RemoveLeftTemporaryFiles();
}

void EndOfProcess()
{
    FreeLists freeLists;
    FreeWindows();
}

int RunLauncherProgram()
{
    // The exit sequence runs however start-up ends, so that the windows are freed before the
    // framework goes (the caller's TFormFrameworkScope). After a normal run its own error is
    // reported; while an error of start-up is on its way out, that one is, and a second one
    // must not leave the destructor.
    struct ExitGuard {
        bool Done = false;
        ~ExitGuard()
        {
            if (Done) return;
            try {
                ExitSequence();
            } catch (...) {
            }
        }
    } exitGuard;
    StartupPhaseA();
    StartupPhaseB();
    exitGuard.Done = true;
    ExitSequence();
    return 0;
}
