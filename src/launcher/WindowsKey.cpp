#include "launcher/WindowsKey.h"

#include "win/Application.h"
#include "win/Timer.h"

TWindowsKey* TWindowsKey::Current = nullptr;

HHOOK InstallKeyboardHook(HOOKPROC proc, HINSTANCE module) { return SetWindowsHookExW(WH_KEYBOARD_LL, proc, module, 0); }

TWindowsKey::TWindowsKey(HWND notify, UINT toggleMessage, HWND launcher, TKeyHookInstaller install)
    : FNotify(notify), FToggleMessage(toggleMessage), FLauncher(launcher), FHoldTimer(std::make_unique<TTimer>(nullptr))
{
    FHoldTimer->SetEnabled(false);
    FHoldTimer->SetInterval(10);
    FHoldTimer->OnTimer = [this](TObject*) { CheckHeldKeys(); };
    if (Current) return;  // one hook per program
    FHook = install(HookProc, GetModuleHandleW(nullptr));
    if (FHook) Current = this;
}

TWindowsKey::~TWindowsKey()
{
    if (!FHook) return;
    UnhookWindowsHookEx(FHook);
    Current = nullptr;
    // Keys held for a launcher that will not come go where the user is.
    if (FFilter.Holding()) Send(FFilter.ReleaseHeldKeys());
}

LRESULT CALLBACK TWindowsKey::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Nothing may escape into the system's input path; a key this cannot judge goes its way.
    try {
        if (code == HC_ACTION && Current && Current->OnKey(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)))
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
    return foreground && GetWindowThreadProcessId(foreground, &process) && process == GetCurrentProcessId();
}

bool TWindowsKey::OnKey(const KBDLLHOOKSTRUCT& info)
{
    TKeyStroke key;
    key.Vk = info.vkCode;
    key.Scan = info.scanCode;
    key.Up = (info.flags & LLKHF_UP) != 0;
    key.Extended = (info.flags & LLKHF_EXTENDED) != 0;
    key.Ours = (info.flags & LLKHF_INJECTED) && info.dwExtraInfo == KeyEventMark;
    const TKeyDecision decision = FFilter.OnKey(key, LauncherHasForeground());
    if (decision.SendMask) {
        TKeyStroke down;
        down.Vk = MaskKey;
        TKeyStroke up = down;
        up.Up = true;
        Send({down, up, key});
    }
    if (decision.HandOn) Send({key});
    if (decision.Toggle) {
        // Opening: what is typed next belongs to the launcher, not to the window that still
        // has the foreground.
        if (!IsWindowVisible(FLauncher)) StartHolding();
        PostMessageW(FNotify, FToggleMessage, 0, 0);
    }
    return decision.Swallow;
}

void TWindowsKey::StartHolding()
{
    if (FFilter.Holding()) return;
    FFilter.HoldKeys();
    FHoldStart = GetTickCount();
    FHoldTimer->SetEnabled(true);
}

void TWindowsKey::CheckHeldKeys()
{
    if (!FFilter.Holding()) {
        FHoldTimer->SetEnabled(false);
        return;
    }
    const bool late = GetTickCount() - FHoldStart >= HoldLimitMs;
    if (!late && !LauncherHasForeground()) return;
    FHoldTimer->SetEnabled(false);
    Send(FFilter.ReleaseHeldKeys());
}

void TWindowsKey::Send(const std::vector<TKeyStroke>& keys)
{
    if (keys.empty()) return;
    std::vector<INPUT> inputs;
    inputs.reserve(keys.size());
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
        input.ki.dwExtraInfo = KeyEventMark;
        inputs.push_back(input);
    }
    FFilter.Sent(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)));
}
