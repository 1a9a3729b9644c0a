#include "launcher/WindowsKey.h"

#include <algorithm>

std::atomic<TWindowsKey*> TWindowsKey::Current{nullptr};

HHOOK InstallKeyboardHook(HOOKPROC proc, HINSTANCE module) { return SetWindowsHookExW(WH_KEYBOARD_LL, proc, module, 0); }

namespace {
bool AsyncKeyDown(std::uint32_t vk) { return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

DWORD LastInputTime()
{
    LASTINPUTINFO info{};
    info.cbSize = sizeof(info);
    return GetLastInputInfo(&info) ? info.dwTime : 0;
}

constexpr UINT QuitMessage = WM_APP + 3;
}  // namespace

TKeyHookSystem SystemKeyHook()
{
    TKeyHookSystem system;
    system.KeyDown = AsyncKeyDown;
    system.LastInput = LastInputTime;
    return system;
}

TWindowsKey::TWindowsKey(HWND notify, UINT toggleMessage, HWND launcher, const TKeyHookSystem& system,
                         UINT hookChanged)
    : FNotify(notify),
      FToggleMessage(toggleMessage),
      FHookChanged(hookChanged),
      FLauncher(launcher),
      FSystem(system),
      FFilter(system.KeyDown ? TKeyboardState(system.KeyDown) : TKeyboardState())
{
    TWindowsKey* none = nullptr;
    if (!Current.compare_exchange_strong(none, this)) return;  // one hook per program
    FReady.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    FThread.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, &FThreadId));
    if (!FReady || !FThread) {
        Current = nullptr;
        return;
    }
    // Whether the system took the hook is known before the launcher goes on: a refused one
    // leaves only the plain start to open it.
    WaitForSingleObject(FReady.get(), INFINITE);
}

TWindowsKey::~TWindowsKey()
{
    if (!FThread) return;
    Post(QuitMessage);
    WaitForSingleObject(FThread.get(), INFINITE);
    Current = nullptr;
}

void TWindowsKey::Post(UINT message)
{
    if (FThreadId) PostThreadMessageW(FThreadId, message, 0, 0);
}

DWORD WINAPI TWindowsKey::ThreadMain(void* self)
{
    static_cast<TWindowsKey*>(self)->Loop();
    return 0;
}

void TWindowsKey::Loop()
{
    // The thread's message queue exists before anyone is told that it runs: posts to it from
    // then on arrive.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    // Every key of the desktop waits for this thread: it goes first when the machine is busy.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    Install();
    FLastCheck = GetTickCount();
    SetEvent(FReady.get());
    for (;;) {
        const DWORD sinceCheck = GetTickCount() - FLastCheck;
        const DWORD untilCheck = CheckIntervalMs - std::min(sinceCheck, CheckIntervalMs);
        // While keys are held or wait to be sent, the loop looks again often.
        const DWORD timeout = FFilter.Holding() || FFilter.Queued() ? std::min<DWORD>(10, untilCheck) : untilCheck;
        MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == QuitMessage) {
                if (FHook) UnhookWindowsHookEx(FHook);
                FHook = nullptr;
                // Keys held for a launcher that will not come go where the user is.
                FFilter.ReleaseHeldKeys();
                Send(FFilter.TakeAll(), false);
                return;
            }
            if (msg.hwnd) DispatchMessageW(&msg);
            else OnThreadMessage(msg);
        }
        ReleaseHeldKeysWhenDue();
        // Keys that wait behind events of ours go out once those are back or given up.
        if (FFilter.Queued()) SendDue();
        if (GetTickCount() - FLastCheck >= CheckIntervalMs) {
            FLastCheck = GetTickCount();
            CheckHookAlive();
        }
    }
}

void TWindowsKey::OnThreadMessage(const MSG& msg)
{
    switch (msg.message) {
    case CheckHeldMessage:
        ReleaseHeldKeysWhenDue();
        break;
    case ResetMessage:
        FFilter.Reset();
        break;
    default:
        break;
    }
}

bool TWindowsKey::Install()
{
    const bool wasInstalled = FHook != nullptr;
    // The new hook calls the other callback: the old one, if the system still has it, then
    // only passes on what the new one let through.
    const int generation = FGeneration ^ 1;
    HHOOK hook = FSystem.Install(generation ? HookProc<1> : HookProc<0>, GetModuleHandleW(nullptr));
    if (FHook) UnhookWindowsHookEx(FHook);
    FHook = hook;
    if (hook) {
        FGeneration = generation;
        ++FInstalls;
        // What came before the hook is not input it missed.
        FLastKeyTime = GetTickCount();
        if (FSystem.LastInput) FInputChecked = FSystem.LastInput();
        GetCursorPos(&FCursorChecked);
    }
    FInstalled = hook != nullptr;
    if (FHookChanged && wasInstalled != (hook != nullptr)) PostMessageW(FNotify, FHookChanged, 0, 0);
    return hook != nullptr;
}

void TWindowsKey::CheckHookAlive()
{
    if (!FHook) {
        // Refused before: the system may take it now.
        Install();
        return;
    }
    if (!FSystem.LastInput) return;
    const DWORD lastInput = FSystem.LastInput();
    POINT cursor{};
    GetCursorPos(&cursor);
    // Input since the last look that came after the last key the hook saw, with the pointer
    // where it was: keys that went past the hook. (A click without a move counts too; a hook
    // installed again needlessly costs nothing.)
    const bool newInput = lastInput != FInputChecked;
    const bool afterLastKey = static_cast<LONG>(lastInput - FLastKeyTime) > 0;
    const bool pointerStill = cursor.x == FCursorChecked.x && cursor.y == FCursorChecked.y;
    FInputChecked = lastInput;
    FCursorChecked = cursor;
    if (newInput && afterLastKey && pointerStill) Install();
}

template <int Generation>
LRESULT CALLBACK TWindowsKey::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Nothing may escape into the system's input path; a key this cannot judge goes its way.
    try {
        TWindowsKey* self = Current.load();
        if (code == HC_ACTION && self && self->FGeneration == Generation &&
            self->OnKey(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)))
            return 1;
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool TWindowsKey::LauncherHasForeground() const
{
    // The launcher or a dialog of it: a window of this program while the launcher shows.
    if (!IsWindowVisible(FLauncher)) return false;
    DWORD process = 0;
    HWND foreground = GetForegroundWindow();
    const DWORD thread = foreground ? GetWindowThreadProcessId(foreground, &process) : 0;
    if (!thread || process != GetCurrentProcessId()) return false;
    // Keys reach the focus window of the foreground's thread; until it has one they would go
    // to the active window as system keys, which nothing there reads.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus;
}

bool TWindowsKey::OnKey(const KBDLLHOOKSTRUCT& info)
{
    TKeyStroke key;
    key.Vk = info.vkCode;
    key.Scan = info.scanCode;
    key.Up = (info.flags & LLKHF_UP) != 0;
    key.Extended = (info.flags & LLKHF_EXTENDED) != 0;
    key.Ours = (info.flags & LLKHF_INJECTED) && (info.dwExtraInfo & KeyEventMarkMask) == KeyEventMark;
    key.Number = static_cast<std::uint16_t>(info.dwExtraInfo & 0xFFFF);
    key.Time = info.time;
    if (!key.Ours) FLastKeyTime = info.time;
    const TKeyDecision decision = FFilter.OnKey(key, LauncherHasForeground());
    if (decision.Toggle) {
        // Opening: what is typed next belongs to the launcher, not to the window that still
        // has the foreground. The launcher is asked first: nothing sent here delays it.
        if (!IsWindowVisible(FLauncher)) StartHolding();
        PostMessageW(FNotify, FToggleMessage, 0, 0);
    }
    if (!decision.Swallow) {
        // The system puts the event in the input only once this call has returned: what is due
        // now (the next batch, once one of ours came back) is sent after it, from the loop,
        // or it would overtake the event.
        if (FFilter.Queued()) PostThreadMessageW(GetCurrentThreadId(), CheckHeldMessage, 0, 0);
        return false;
    }
    // What the system did not take (it refuses input for a window it protects): the event
    // itself goes through instead, so that no key is left down or lost.
    const bool queued = decision.SendMask || decision.HandOn;
    const bool sentItself = SendDue();
    return !queued || sentItself || FFilter.Queued();
}

void TWindowsKey::StartHolding()
{
    if (FFilter.Holding()) return;
    FFilter.HoldKeys();
    FHoldStart = GetTickCount();
}

void TWindowsKey::ReleaseHeldKeysWhenDue()
{
    if (!FFilter.Holding()) return;
    const bool late = GetTickCount() - FHoldStart >= HoldLimitMs;
    if (!late && !LauncherHasForeground()) return;
    FFilter.ReleaseHeldKeys();
    SendDue();
}

bool TWindowsKey::SendDue()
{
    const TDueKeys due = FFilter.TakeDue(GetTickCount());
    Send(due.Untracked, false);
    return Send(due.Tracked, true) == due.Tracked.size() && !due.Tracked.empty();
}

std::size_t TWindowsKey::Send(const std::vector<TKeyStroke>& keys, bool track)
{
    if (keys.empty()) return 0;
    std::vector<INPUT> inputs;
    inputs.reserve(keys.size());
    const std::uint16_t first = FFilter.NumberEvents(keys.size());
    for (const TKeyStroke& key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        if (key.Vk == VK_PACKET) {
            // A character sent by another program: its code travels as the scan code.
            input.ki.wScan = static_cast<WORD>(key.Scan);
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        } else {
            input.ki.wVk = static_cast<WORD>(key.Vk);
            input.ki.wScan = static_cast<WORD>(key.Scan);
            if (key.Extended) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        }
        if (key.Up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
        input.ki.dwExtraInfo = KeyEventMark | static_cast<std::uint16_t>(first + inputs.size());
        inputs.push_back(input);
    }
    // The events may come back through the hook before SendInput returns (the system calls the
    // hook of this very thread while it waits): they are on their way before they are sent.
    if (track) FFilter.Sent(first, keys.size(), GetTickCount());
    const UINT sent = FSystem.Send(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (track && sent < keys.size()) FFilter.NotSent(static_cast<std::uint16_t>(first + sent), keys.size() - sent);
    return sent;
}
