#include "launcher/Resident.h"

#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/QuickLinks.h"
#include "launcher/ResidentMode.h"
#include "launcher/SearchLearning.h"
#include "launcher/Startup.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/ShellTreeView.h"
#include "win/Timer.h"

#include <wtsapi32.h>

namespace {
const wchar_t* const LockName = L"Local\\Corvalin.Orbelle.Resident";
// From the key hook: open or close the launcher, and the hook came or went. From the
// launcher's own run: it has shown.
constexpr UINT ToggleMessage = WM_APP + 1;
constexpr UINT ShownMessage = WM_APP + 2;
constexpr UINT HookChangedMessage = WM_APP + 3;
// Asks, once a showing is painted, to keep what the next showing's prepared frame cannot draw.
constexpr UINT_PTR KeepFrameTimer = 1;
// A burst of changes (an installer writing its shortcuts) is read once, after it.
constexpr unsigned SettleMs = 300;

bool OwnWindow(HWND wnd)
{
    DWORD process = 0;
    return GetWindowThreadProcessId(wnd, &process) && process == GetCurrentProcessId();
}

bool LauncherShowing() { return MainForm && MainForm->HandleAllocated() && IsWindowVisible(MainForm->Handle()); }

std::vector<std::wstring> ProgramsFolders()
{
    return {TCustomShellTreeView::RootFolderPath(L"rfPrograms"),
            TCustomShellTreeView::RootFolderPath(L"rfCommonPrograms")};
}
}  // namespace

TResidentLock::TResidentLock() : FMutex(CreateMutexW(nullptr, FALSE, LockName))
{
    // A lock that could not be made at all keeps nobody out.
    FFirst = !FMutex || GetLastError() != ERROR_ALREADY_EXISTS;
}

TResident::TResident(const TKeyHookSystem& keys)
    : FWatch(ProgramsFolders()), FSettle(std::make_unique<TTimer>(nullptr))
{
    PrepareProgram();
    // Every showing is the launcher's first frame again: drawn whole before it shows.
    MainForm->SetShowsInOneFrame(true);
    CreateWindowOfItsOwn();
    FKeys = std::make_unique<TWindowsKey>(FWindow.get(), ToggleMessage, MainForm->Handle(), keys, HookChangedMessage);
    PublishKeyHook();
    // Locking, unlocking and switching the session swallow key releases: the key filter hears
    // of each and forgets what it believed.
    FSessionNotice = WTSRegisterSessionNotification(FWindow.get(), NOTIFY_FOR_THIS_SESSION) != FALSE;
    FSettle->SetEnabled(false);
    FSettle->SetInterval(SettleMs);
    FSettle->OnTimer = [this](TObject*) {
        FSettle->SetEnabled(false);
        if (!LauncherShowing()) ReadTreeIfStale();
    };
    // The first showing finds the tree read and the options applied, as later ones do.
    ReadOptions();
    WatchSettings();
    FWatch.Changed();
    FLinksStamp = FileStampOf(LinkFilePath());
}

void TResident::WatchSettings()
{
    FSettingsWatch = std::make_unique<TKeyWatch>(std::vector<TWatchedKey>{{HKEY_CURRENT_USER, ProgramRegistryKey()}});
    FDisplaysChanged = false;
}

bool TResident::SettingsChanged() const
{
    // The place is checked against the monitors as it is read: a change of them reads it again.
    return !FSettingsWatch || FSettingsWatch->Blind() || FSettingsWatch->Changed() || FDisplaysChanged;
}

TResident::~TResident()
{
    if (FSessionNotice) WTSUnRegisterSessionNotification(FWindow.get());
}

void TResident::PublishKeyHook()
{
    // Read by any start of the program (the launcher's menu item), without a message to a
    // launcher that may be busy.
    if (FKeys->Installed()) SetPropW(FWindow.get(), ResidentKeyHookProperty, reinterpret_cast<HANDLE>(1));
    else RemovePropW(FWindow.get(), ResidentKeyHookProperty);
}

void TResident::CreateWindowOfItsOwn()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), ResidentWindowClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = ResidentWindowClass;
        if (!RegisterClassExW(&wc)) RaiseLastOSError();
    }
    // A hidden top-level window, not a message-only one: log-off and shutdown are told to
    // top-level windows, and other starts find it by its class.
    FWindow.reset(CreateWindowExW(WS_EX_TOOLWINDOW, ResidentWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this));
    if (!FWindow) RaiseLastOSError();
}

LRESULT CALLBACK TResident::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto self = reinterpret_cast<TResident*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!self || msg == WM_NCCREATE) return DefWindowProcW(wnd, msg, wParam, lParam);
    try {
        return self->HandleMessage(wnd, msg, wParam, lParam);
    } catch (...) {
        if (Application) Application->HandleCurrentException();
        return 0;
    }
}

LRESULT TResident::HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == ResidentShowMessage()) {
        // A start that gave up waiting runs once by itself: a late request shows nothing more.
        if (!HandOverRequestCurrent(static_cast<DWORD>(wParam))) return 0;
        RequestShow();
        return ResidentShowAnswer;
    }
    if (msg == ResidentQuitMessage()) {
        RequestQuit();
        return 0;
    }
    switch (msg) {
    case ToggleMessage:
        Toggle();
        return 0;
    case ShownMessage:
        FKeys->CheckHeldKeys();
        // A timer comes after the paints the showing left (and after input): by then the
        // window shows what it holds.
        SetTimer(wnd, KeepFrameTimer, USER_TIMER_MINIMUM, nullptr);
        if (OnShown) OnShown();
        return 0;
    case WM_TIMER:
        if (wParam == KeepFrameTimer) KeepFrameParts(wnd);
        return 0;
    case HookChangedMessage:
        PublishKeyHook();
        return 0;
    case WM_WTSSESSION_CHANGE:
        FKeys->ResetKeys();
        return 0;
    case WM_DISPLAYCHANGE:
        FDisplaysChanged = true;
        return DefWindowProcW(wnd, msg, wParam, lParam);
    case WM_SETTINGCHANGE:
        // The work area moved (a taskbar moved or resized).
        if (wParam == SPI_SETWORKAREA) FDisplaysChanged = true;
        return DefWindowProcW(wnd, msg, wParam, lParam);
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) EndForLogoff();
        return 0;
    default:
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
}

bool TResident::Showing() const { return LauncherShowing(); }

void TResident::RequestShow()
{
    if (LauncherShowing()) SetForegroundWindow(MainForm->Handle());
    else FShowPending = true;
}

void TResident::Toggle()
{
    if (!LauncherShowing()) {
        FShowPending = true;
        return;
    }
    // A dialog or a drag of the launcher is under way: it must end first.
    if (MainForm->Tag() == 0) MainForm->CloseLauncher();
}

void TResident::RequestQuit()
{
    FQuit = true;
    if (LauncherShowing()) MainForm->CloseLauncher();
}

void TResident::EndForLogoff()
{
    if (LauncherShowing()) {
        WriteRun();
        MainForm->CloseLauncher();
    }
    FQuit = true;
}

void TResident::WriteRun()
{
    if (FRunWritten) return;
    FRunWritten = true;
    EndOfRun();
}

void TResident::Run()
{
    while (!FQuit) {
        if (FShowPending) {
            FShowPending = false;
            ShowOnce();
            continue;
        }
        Wait();
    }
}

void TResident::Wait()
{
    // Idle and hidden: the next showing's frame is drawn now, unless it still is what shows.
    if (!LauncherShowing() && !GetQueueStatus(QS_ALLINPUT)) MainForm->PrepareFrame();
    const std::vector<HANDLE>& handles = FWatch.Handles();
    const DWORD count = static_cast<DWORD>(handles.size());
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + count) FoldersChanged();
    Application->ProcessMessages();
    if (Application->Terminated()) FQuit = true;
}

void TResident::KeepFrameParts(HWND wnd)
{
    if (LauncherShowing() && HIWORD(GetQueueStatus(QS_PAINT | QS_INPUT))) return;  // not settled yet
    // Once a showing: later it shows what the user made of it, not what the next one shows.
    if (!LauncherShowing() || MainForm->KeepFrameParts()) KillTimer(wnd, KeepFrameTimer);
    // Kept back (the pointer over it): tried again less often.
    else SetTimer(wnd, KeepFrameTimer, 100, nullptr);
}

void TResident::FoldersChanged()
{
    // Watched on at once, so that the handle no longer wakes the loop; read once it is quiet.
    if (!FWatch.Changed()) return;
    FTreeStale = true;
    FSettle->SetEnabled(false);
    FSettle->SetEnabled(true);
}

void TResident::ReadTreeIfStale()
{
    if (FWatch.Changed()) FTreeStale = true;
    if (!FTreeStale) return;
    FTreeStale = false;
    MainForm->ReadTreeAgain();
}

void TResident::ReadLinksAgain()
{
    // The stamp first: a write that comes during the read shows at the next look.
    FLinksStamp = FileStampOf(LinkFilePath());
    ReloadLinkList();
}

void TResident::ShowOnce()
{
    const HWND before = GetForegroundWindow();
    try {
        BeginRun();
        PostMessageW(FWindow.get(), ShownMessage, 0, 0);
        MainForm->ShowModal();
    } catch (...) {
        Application->HandleCurrentException();
    }
    GiveForegroundBack(before);
    try {
        EndRun();
    } catch (...) {
        Application->HandleCurrentException();
    }
}

void TResident::GiveForegroundBack(HWND before)
{
    // A one-shot launcher that ends leaves the choice to the system; a hidden one would leave
    // the foreground with a window of its own (the program's owner window), where typing goes
    // nowhere. When no other program has taken it meanwhile (a click on another window, a
    // program started), the window that had it before the showing gets it back.
    if (!before || !IsWindow(before) || !IsWindowVisible(before) || OwnWindow(before)) return;
    const HWND now = GetForegroundWindow();
    if (!now || OwnWindow(now)) SetForegroundWindow(before);
}

void TResident::RenewForRun()
{
    FRunWritten = false;
    MainForm->FollowMonitorDpi();
    // The run began for the icons when the last one ended (RenewIconsForNextRun); only a day
    // that passed since counts.
    MainForm->Icons()->SetToday(IconCacheToday());
}

void TResident::RenewIconsForNextRun()
{
    // Now, while hidden: the pictures are checked again as the next showing's frame is drawn,
    // and the showing itself has nothing left to ask.
    MainForm->Icons()->BeginRun(IconCacheToday());
}

void TResident::BeginRun()
{
    RenewForRun();
    // The options and the place as a start reads them: the same as at the last hiding unless
    // something changed them since, when they are read anew. Nothing to read makes the showing
    // come sooner.
    const bool settingsChanged = SettingsChanged();
    if (settingsChanged) {
        const std::wstring root = MainForm->TreeRoot();
        ReadOptions();
        // A new root was read anew with it.
        if (!SameText(root, MainForm->TreeRoot())) FTreeStale = false;
    }
    MainForm->SetPlacementKnown(FShownBefore && !settingsChanged);
    FShownBefore = true;
    ReadTreeIfStale();
    if (FileStampOf(LinkFilePath()) != FLinksStamp || LinkFileUnread()) ReadLinksAgain();
    MainForm->Learning().ReadAgainWhenNeeded();
    MainForm->ShowUserNames();
}

void TResident::EndRun()
{
    WriteRun();
    // What the save left on disk is the list from now on (another program may have written
    // links meanwhile).
    ReadLinksAgain();
    // The next showing finds the window as a start leaves it, read again where the run (or
    // anything else) changed the folders, while nobody looks.
    MainForm->ResetForNextRun();
    ReadTreeIfStale();
    RenewIconsForNextRun();
    // What the run wrote is what the next showing would read.
    WatchSettings();
    if (OnRunEnded) OnRunEnded();
}

int RunResidentProgram()
{
    // Everything was written at the end of the last run; on an error of start-up the windows
    // still go before the framework does.
    struct EndGuard {
        bool Done = false;
        ~EndGuard()
        {
            if (Done) return;
            try {
                EndOfProcess();
            } catch (...) {
            }
        }
    } endGuard;
    StartupPhaseA();
    RemoveLeftTemporaryFiles();
    if (StartupOk) {
        TResident resident;
        resident.Run();
    }
    endGuard.Done = true;
    EndOfProcess();
    return 0;
}
