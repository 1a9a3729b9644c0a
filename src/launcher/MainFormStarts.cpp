// How the launcher window starts what was chosen (a tree entry, a quick link, a row of the
// search) and what else it does with an entry: starts with administrator rights, the folder that
// holds it, its properties. A start that the shell reports failed is shown with the system's
// message and is not recorded (neither as a quick link nor as started).
#include "launcher/MainForm.h"

#include "launcher/EntryActions.h"
#include "launcher/Globals.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/SearchLearning.h"
#include "launcher/SystemCommands.h"
#include "util/Clock.h"
#include "util/ShellUtils.h"
#include "win/Menus.h"

namespace {

// How long the properties may take to appear in a window of their own.
constexpr double PropertiesAppearMs = 1000;

struct TOtherThreadWindow {
    DWORD Process, Thread;
    bool Found;
};

BOOL CALLBACK LookAtWindow(HWND wnd, LPARAM param)
{
    auto& look = *reinterpret_cast<TOtherThreadWindow*>(param);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wnd, &process);
    if (process != look.Process || thread == look.Thread || !IsWindowVisible(wnd)) return TRUE;
    look.Found = true;
    return FALSE;
}

// Whether a window of this process that another of its threads made is shown: the shell's
// properties, which Windows shows on a thread of its own and takes away with the process.
bool OtherThreadShowsWindow()
{
    TOtherThreadWindow look{GetCurrentProcessId(), GetCurrentThreadId(), false};
    EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&look));
    return look.Found;
}

}  // namespace

bool TMainForm::LaunchSelected(bool elevated)
{
    return LaunchFile(ShellTreeView1->Path(), elevated) != TStartResult::NotStarted;
}

TStartResult TMainForm::Started(const std::wstring& path, DWORD error)
{
    if (error == ERROR_SUCCESS) return TStartResult::Started;
    ShowStartFailure(HandleIfAllocated(), path, error);
    return TStartResult::Failed;
}

TStartResult TMainForm::LaunchFile(const std::wstring& path, bool elevated)
{
    if (!FileExists(path)) return TStartResult::NotStarted;
    EndRunForLaunch();
    const DWORD error = elevated ? StartQuoted(HandleIfAllocated(), L"runas", path, {}, {})
                                 : OpenQuoted(HandleIfAllocated(), path);
    const TStartResult result = Started(path, error);
    if (result != TStartResult::Started) return result;
    RecordLaunchedProgram(path);
    FLearning->RecordStart(path);
    return result;
}

TStartResult TMainForm::LaunchQuickLink(const std::wstring& path, bool elevated)
{
    EndRunForLaunch();
    const DWORD error = elevated ? StartQuoted(HandleIfAllocated(), L"runas", path, {}, {})
                                 : OpenQuoted(HandleIfAllocated(), path);
    const TStartResult result = Started(path, error);
    if (result == TStartResult::Started) FLearning->RecordStart(path);
    return result;
}

void TMainForm::LinkItemClick(TObject* Sender)
{
    std::wstring path;
    if (!QuickLinkPathOfItem(*PopupMenu2, dynamic_cast<TMenuItem*>(Sender), path)) return;
    const DWORD error = OpenQuoted(HandleIfAllocated(), path);
    if (error == ERROR_SUCCESS) {
        FLearning->RecordStart(path);
        return;
    }
    // The launcher is still shown: it stays while the message does.
    TKeepOpen keepOpen(*this);
    ShowStartFailure(HandleIfAllocated(), path, error);
}

TStartResult TMainForm::Launch(const TFoundStart& start)
{
    switch (start.Kind) {
    case TFoundStart::File: return LaunchFile(start.Path, start.Elevated);
    case TFoundStart::QuickLink: return LaunchQuickLink(start.Path, start.Elevated);
    case TFoundStart::ShellItem: {
        EndRunForLaunch();
        const TStartResult result = Started(start.Path, OpenShellItem(HandleIfAllocated(), start.Item));
        if (result == TStartResult::Started) FLearning->RecordStart(start.Path);
        return result;
    }
    case TFoundStart::Command:
        EndRunForLaunch();
        return Started(start.Path,
                       RunCommand(HandleIfAllocated(), start.Elevated, start.Path, start.Address, start.Parameters));
    }
    return TStartResult::NotStarted;
}

void TMainForm::OpenFileLocation(const std::wstring& path)
{
    EndRunForLaunch();
    ::OpenFileLocation(HandleIfAllocated(), path);
}

void TMainForm::ShowProperties(const std::wstring& path)
{
    TKeepOpen keepOpen(*this);
    ShowFileProperties(HandleIfAllocated(), path);
    // Windows shows them on a thread of its own and would take them away with the process: the
    // launcher stays until they are closed. (Wine shows them before the call returns.)
    const double until = MillisecondsNow() + PropertiesAppearMs;
    while (!OtherThreadShowsWindow() && MillisecondsNow() < until) Delay(50);
    while (OtherThreadShowsWindow()) Delay(100);
}

// ---- The items of PopupMenu1 for the tree's selected entry ----

void TMainForm::CreateEntryItems()
{
    const struct {
        TMenuItem** Field;
        const wchar_t* Name;
        const wchar_t* Caption;
    } items[] = {
        {&N7, L"N7", L"-"},
        {&RunAs1, L"RunAs1", L"Als Administrator ausführen"},
        {&FileLocation1, L"FileLocation1", L"Dateispeicherort öffnen"},
        {&Properties1, L"Properties1", L"Eigenschaften"},
    };
    for (const auto& item : items) {
        *item.Field = CreateNamed<TMenuItem>(this, item.Name);
        (*item.Field)->SetCaption(item.Caption);
        PopupMenu1->Items()->Add(*item.Field);
    }
    RunAs1->OnClick = [this](TObject* s) { RunAs1Click(s); };
    FileLocation1->OnClick = [this](TObject* s) { FileLocation1Click(s); };
    Properties1->OnClick = [this](TObject* s) { Properties1Click(s); };
}

void TMainForm::UpdateEntryItems()
{
    const bool file = ShellTreeView1->Selected() && FileExists(ShellTreeView1->Path());
    for (TMenuItem* item : {RunAs1, FileLocation1, Properties1}) item->SetEnabled(file);
}

void TMainForm::RunAs1Click(TObject*)
{
    if (Tag() == 0) LaunchSelected(true);
}

void TMainForm::FileLocation1Click(TObject*)
{
    const std::wstring path = ShellTreeView1->Path();
    if (Tag() == 0 && FileExists(path)) OpenFileLocation(path);
}

void TMainForm::Properties1Click(TObject*)
{
    const std::wstring path = ShellTreeView1->Path();
    if (Tag() == 0 && FileExists(path)) ShowProperties(path);
}
