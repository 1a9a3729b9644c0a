/*
 * Draws text labels and wraps the system's BUTTON and EDIT window classes. CreateParams chooses
 * class and style before the window exists; afterwards NotifyReflect turns the window's WM_COMMAND
 * notifications into Click or OnChange. The label's setters only store a value and invalidate,
 * which leaves all layout to Paint.
 */
#include "win/StdControls.h"

// ---- TLabel ----

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FParentColor = true;
    FControlStyle = csClickEvents | csDoubleClicks | csOpaque;
}

void TLabel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
    FLayout = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    FWordWrap = value;
    Invalidate();
}

void TLabel::Paint()
{
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    if (FWordWrap) format |= DT_WORDBREAK;
    if (FAlignment == taCenter) format |= DT_CENTER;
    else if (FAlignment == taRightJustify) format |= DT_RIGHT;
    std::wstring text = Caption();
    // DrawText's own vertical alignment works for single lines only, so the text is measured and
    // its rectangle moved. DT_CALCRECT draws nothing but changes the rectangle it gets, hence the
    // copy. With r from 0 to 100 and text 20 high, tlCenter starts at 40 and tlBottom at 80.
    if (FLayout != tlTop) {
        RECT calc = r;
        c.DrawText(text, calc, format | DT_CALCRECT);
        int h = calc.bottom - calc.top;
        int offset = FLayout == tlCenter ? (r.bottom - h) / 2 : r.bottom - h;
        r.top += offset;
        r.bottom = r.top + h;
    }
    if (!Enabled()) c.Font().SetColor(clGrayText);
    c.DrawText(text, r, format);
}

// ---- TButton ----

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = csDoubleClicks;
    FTabStop = true;
    FWidth = 75;
    FHeight = 25;
}

void TButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = L"BUTTON";
    params.SystemClass = true;
    params.Style |= (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    // Before the window exists the flag is enough, as CreateParams reads it.
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::NotifyReflect(TMessage& m)
{
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == BN_CLICKED) {
        Click();
        m.Result = 0;
        return true;
    }
    return false;
}

void TButton::Click()
{
    // The result is set before the inherited Click, so code run from there can still change it.
    if (FModalResult != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

bool TButton::DialogChar(wchar_t ch)
{
    if (IsAccel(ch, Caption()) && CanFocus()) {
        Click();
        return true;
    }
    return TWinControl::DialogChar(ch);
}

// A focused button takes Enter even when it is not the default; Escape ignores the focus.
bool TButton::TakesDialogKey(WORD key, bool focused) const
{
    if (key == VK_RETURN) return focused || FDefault;
    if (key == VK_ESCAPE) return FCancel;
    return false;
}

// ---- TEdit ----

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = csDoubleClicks;
    FTabStop = true;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 21;
}

void TEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = L"EDIT";
    params.SystemClass = true;
    params.Style |= ES_AUTOHSCROLL;
    if (FBorderStyle != bsNone) params.ExStyle |= WS_EX_CLIENTEDGE;
}

bool TEdit::NotifyReflect(TMessage& m)
{
    // A one-line edit also sends EN_CHANGE when the program sets its text, so a handler that does
    // so is entered again.
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == EN_CHANGE) {
        if (OnChange) OnChange(this);
        return true;
    }
    return false;
}

void TEdit::SelectAll()
{
    // The range 0 to -1 means the whole text; without a window the call is not remembered.
    if (HandleAllocated()) SendMessageW(HandleIfAllocated(), EM_SETSEL, 0, -1);
}
