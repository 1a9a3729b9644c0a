#pragma once
// Tips that show the hints of controls when the pointer rests on them. The tip window is made
// at the first pointer movement over one of the controls, not with the form: a form whose
// controls are never pointed at costs no window for them. The pointer's messages come from the
// application's message loop (TApplication::AddMouseWatcher), so the controls' windows are
// not hooked.
#include "win/Component.h"
#include "win/Control.h"

#include <vector>

class TToolTips : public TComponent {
public:
    explicit TToolTips(TComponent* AOwner);
    ~TToolTips() override;

    // Shows the control's hint as its tip from now on. The control's window is made now if
    // it does not exist yet.
    void Add(TWinControl* control);
    // The tip window; null until the pointer first moved over one of the controls.
    HWND Window() const { return FWindow; }

private:
    struct TTool {
        TWinControl* Control;
        TFreeWatch Watch;
        HWND Wnd;
    };
    // A mouse message from the program's queue: relayed when it is one of a tool's.
    void WatchPointer(const MSG& msg);
    void CreateTipWindow();
    // Gives the tip window the tool's hint, unless the control or its window has gone.
    void RegisterTool(const TTool& tool);

    std::vector<TTool> FTools;
    HWND FWindow = nullptr;
};
