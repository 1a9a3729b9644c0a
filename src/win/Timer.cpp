/*
 * Runs timers on the application's window and maps each system timer id back to its object. Every
 * change of state goes through UpdateTimer, which stops the old timer before it may start another.
 */
#include "win/Timer.h"

#include "win/Application.h"

#include <map>

namespace {
std::map<UINT_PTR, TTimer*>& Timers()
{
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

UINT_PTR NextTimerId()
{
    static UINT_PTR id = 100;
    return ++id;
}
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer()
{
    // With this cleared, UpdateTimer only stops the timer and drops its map entry, so Dispatch
    // cannot reach a destroyed object.
    FEnabled = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned ms)
{
    if (ms == FInterval) return;
    FInterval = ms;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    HWND wnd = Application ? Application->Handle() : nullptr;
    if (FId) {
        if (wnd) KillTimer(wnd, FId);
        Timers().erase(FId);
        FId = 0;
    }
    if (FEnabled && FInterval > 0 && wnd && !Destroying()) {
        // A fresh id per start keeps a WM_TIMER still queued under the old one from firing the
        // restarted timer.
        FId = NextTimerId();
        if (SetTimer(wnd, FId, FInterval, nullptr)) Timers()[FId] = this;
        else FId = 0;
    }
}

void TTimer::Timer()
{
    if (OnTimer) OnTimer(this);
}

void TTimer::Dispatch(UINT_PTR id)
{
    auto it = Timers().find(id);
    if (it == Timers().end()) return;  // a timer that has just been stopped
    TTimer* timer = it->second;
    if (timer->FEnabled && !timer->Destroying()) timer->Timer();
}
