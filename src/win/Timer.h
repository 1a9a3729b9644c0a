#pragma once
// A timer component: OnTimer runs every Interval milliseconds while Enabled.
#include "win/Component.h"

#include <windows.h>

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer;

    // Routes a WM_TIMER of the application's utility window to its timer.
    static void Dispatch(UINT_PTR id);

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    unsigned FInterval = 1000;
    UINT_PTR FId = 0;
};
