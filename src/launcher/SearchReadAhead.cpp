#include "launcher/SearchReadAhead.h"

#include "win/Control.h"

TSearchReadAhead::TSearchReadAhead(TWinControl& window, std::function<void()> read, unsigned quiet)
    : FWindow(window), FRead(std::move(read)), FTimer(nullptr)
{
    FTimer.SetEnabled(false);
    FTimer.SetInterval(quiet);
    FTimer.OnTimer = [this](TObject*) { Tick(); };
}

void TSearchReadAhead::Start()
{
    // A new showing waits its own quiet time.
    FTimer.SetEnabled(false);
    FTimer.SetEnabled(true);
}

void TSearchReadAhead::Tick()
{
    HWND wnd = FWindow.HandleIfAllocated();
    if (!wnd || !IsWindowVisible(wnd)) {
        FTimer.SetEnabled(false);  // hidden meanwhile: the next showing starts again
        return;
    }
    // Still painting: the next turn.
    if (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) return;
    FTimer.SetEnabled(false);
    if (FRead) FRead();
}
