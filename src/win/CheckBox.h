#pragma once
// The system's check box: a caption beside a box that the user ticks with a click, the space
// bar or the caption's accelerator. The box is drawn on the parent's colour.
#include "win/Control.h"

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const;
    // Ticks or clears the box; a change raises OnClick, as a click of the user does.
    void SetChecked(bool value);

    void Click() override;
    bool DialogChar(wchar_t ch) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    bool NotifyReflect(TMessage& message) override;

private:
    bool FChecked = false;
};
