#include "win/CheckBox.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // The system control reports its clicks (BN_CLICKED); the layer adds only double clicks.
    FControlStyle = csDoubleClicks;
    FParentColor = true;
    FTabStop = true;
    FWidth = 97;
    FHeight = 17;
}

void TCheckBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = L"BUTTON";
    params.SystemClass = true;
    params.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageW(HandleIfAllocated(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::Checked() const
{
    if (HandleAllocated()) return SendMessageW(HandleIfAllocated(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return FChecked;
}

void TCheckBox::SetChecked(bool value)
{
    if (value == Checked()) return;
    FChecked = value;
    if (HandleAllocated()) SendMessageW(HandleIfAllocated(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    Click();
}

void TCheckBox::Click()
{
    FChecked = Checked();
    TWinControl::Click();
}

bool TCheckBox::DialogChar(wchar_t ch)
{
    if (IsAccel(ch, Caption()) && CanFocus()) {
        SetFocus();
        SetChecked(!Checked());
        return true;
    }
    return TWinControl::DialogChar(ch);
}

bool TCheckBox::NotifyReflect(TMessage& m)
{
    switch (m.Msg) {
    case WM_COMMAND:
        if (HIWORD(m.WParam) != BN_CLICKED) return false;
        // The box has changed its state already.
        Click();
        m.Result = 0;
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        auto dc = reinterpret_cast<HDC>(m.WParam);
        SetTextColor(dc, ColorToRGB(Font().Color()));
        SetBkColor(dc, ColorToRGB(Color()));
        m.Result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return true;
    }
    default:
        return false;
    }
}
