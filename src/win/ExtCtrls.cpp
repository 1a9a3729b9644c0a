#include "win/ExtCtrls.h"

#include "win/Accessibility.h"
#include "win/Keyboard.h"

#include <oleacc.h>
#include <uxtheme.h>
#include <vssym32.h>

// ---- TPanel ----

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    FWidth = 185;
    FHeight = 41;
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    if (value == FBevelOuter) return;
    FBevelOuter = value;
    Invalidate();
}

void TPanel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = L"TPanel";
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
        else params.Style |= WS_BORDER;
    }
}

void TPanel::Paint()
{
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    if (FBevelOuter != bvNone)
        DrawEdge(c.Handle(), &r, FBevelOuter == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    std::wstring text = Caption();
    if (text.empty()) return;
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    c.DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FParentColor = true;
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = L"TPaintBox";
}

void TPaintBox::Paint()
{
    Canvas().Font().Assign(Font());
    if (OnPaint) OnPaint(this);
}

// ---- TSpeedButton ----

namespace {
// The bitmap's stored form of a colour (its rows hold 0x00RRGGBB).
uint32_t StoredPixel(TColor color)
{
    COLORREF c = ColorToRGB(color);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Opaque pixels of the glyph's first image in one colour; everything else the key colour.
void Silhouette(TBitmap& out, TBitmap& glyph, int width, TColor glyphKey, TColor color, TColor key)
{
    out.SetSize(width, glyph.Height());
    const uint32_t transparent = StoredPixel(glyphKey), ink = StoredPixel(color), background = StoredPixel(key);
    for (int y = 0; y < glyph.Height(); ++y) {
        const uint32_t* from = glyph.ScanLine(y);
        uint32_t* to = out.ScanLine(y);
        for (int x = 0; x < width; ++x) to[x] = (from[x] & 0xFFFFFF) == transparent ? background : ink;
    }
}
}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csCaptureMouse | csClickEvents | csOpaque;
    FWidth = 23;
    FHeight = 22;
    FGlyph.OnChange = [this] { Invalidate(); };
}

void TSpeedButton::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = L"TSpeedButton";
}

void TSpeedButton::SetGlyph(const TBitmap& value) { FGlyph.Assign(value); }

void TSpeedButton::SetNumGlyphs(int value)
{
    if (value < 1 || value > 2 || value == FNumGlyphs) return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(int value)
{
    if (value == FSpacing) return;
    FSpacing = value;
    Invalidate();
}

void TSpeedButton::FontChanged()
{
    TCustomControl::FontChanged();
    Invalidate();
}

void TSpeedButton::Click()
{
    if (Enabled()) TCustomControl::Click();
}

bool TSpeedButton::WantsKey(WORD key) const { return key == VK_RETURN; }

void TSpeedButton::KeyPress(wchar_t& key)
{
    TCustomControl::KeyPress(key);
    if (key == L'\r') {
        key = 0;
        Click();
    } else if (key == L' ') {
        key = 0;
        if (FSpaceDown || !Enabled()) return;
        FSpaceDown = FPressed = true;
        Invalidate();
    }
}

void TSpeedButton::KeyUp(WORD& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    if (key != VK_SPACE || !FSpaceDown) return;
    key = 0;
    FSpaceDown = FPressed = false;
    Invalidate();
    Click();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled()) {
        FMouseDown = true;
        FPressed = true;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
    SetHot(inside);
    if (FMouseDown && inside != FPressed) {
        FPressed = inside;
        Invalidate();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && FMouseDown) {
        FMouseDown = false;
        FPressed = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::SetHot(bool value)
{
    if (value == FHot) return;
    FHot = value;
    if (value && HandleAllocated()) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, HandleIfAllocated(), 0};
        TrackMouseEvent(&tme);
    }
    Invalidate();
}

void TSpeedButton::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_MOUSELEAVE:
        SetHot(false);
        m.Result = 0;
        return;
    case WM_GETOBJECT:
        // A screen reader reads the button as one, by its hint (the picture's name) or caption.
        if (AnswerAccessibleObject(*this, m, ROLE_SYSTEM_PUSHBUTTON)) return;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        // The focus cue comes and goes; a press of the blank ends when the focus goes.
        if (m.Msg == WM_KILLFOCUS && FSpaceDown) FSpaceDown = FPressed = false;
        // Only the focused button draws a cue: the others look the same in either cue state.
        if (m.Msg != WM_UPDATEUISTATE || Focused()) Invalidate();
        break;
    case WM_CAPTURECHANGED:
        // Capture taken away (a menu, a dialog): the press is over without a click.
        if (FMouseDown) {
            FMouseDown = false;
            FPressed = false;
            Invalidate();
        }
        break;
    }
    TCustomControl::WndProc(m);
}

void TSpeedButton::DrawFace(TCanvas& canvas, const RECT& rect)
{
    HDC dc = canvas.Handle();
    RECT r = rect;
    if (HTHEME theme = OpenThemeData(HandleIfAllocated(), L"BUTTON")) {
        int state = !Enabled() ? PBS_DISABLED : FPressed ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Parent() ? Parent()->Color() : clBtnFace);
        canvas.FillRect(r);
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &r, nullptr);
        CloseThemeData(theme);
        return;
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed ? DFCS_PUSHED : 0));
}

void TSpeedButton::DrawGlyphAt(TCanvas& canvas, int x, int y)
{
    const int cell = FGlyph.Width() / FNumGlyphs;
    const TColor key = FGlyph.PixelColor(0, FGlyph.Height() - 1);
    if (Enabled() || FNumGlyphs >= 2) {
        const int image = Enabled() ? 0 : 1;
        DrawTransparentBitmap(canvas, x, y, FGlyph, RECT{image * cell, 0, (image + 1) * cell, FGlyph.Height()}, key);
        return;
    }
    // Embossed: a light outline one pixel down and right, the shadow over it.
    const TColor silhouetteKey = clFuchsia;
    TBitmap shape;
    const RECT whole{0, 0, cell, FGlyph.Height()};
    Silhouette(shape, FGlyph, cell, key, clBtnHighlight, silhouetteKey);
    DrawTransparentBitmap(canvas, x + 1, y + 1, shape, whole, silhouetteKey);
    Silhouette(shape, FGlyph, cell, key, clBtnShadow, silhouetteKey);
    DrawTransparentBitmap(canvas, x, y, shape, whole, silhouetteKey);
}

void TSpeedButton::DrawContent(TCanvas& c)
{
    RECT r = ClientRect();
    DrawFace(c, r);

    const bool hasGlyph = !FGlyph.Empty() && FGlyph.Width() >= FNumGlyphs;
    const int glyphWidth = hasGlyph ? FGlyph.Width() / FNumGlyphs : 0;
    const int glyphHeight = hasGlyph ? FGlyph.Height() : 0;
    const std::wstring text = Caption();
    c.Font().Assign(Font());
    SIZE textSize = text.empty() ? SIZE{0, 0} : c.TextExtent(text);
    const int gap = hasGlyph && !text.empty() ? FSpacing : 0;
    const int total = glyphWidth + gap + textSize.cx;
    const int shift = FPressed ? 1 : 0;
    int x = (r.right - total) / 2 + shift;
    if (hasGlyph) {
        DrawGlyphAt(c, x, (r.bottom - glyphHeight) / 2 + shift);
        x += glyphWidth + gap;
    }
    if (text.empty()) return;
    c.Brush().SetStyle(bsClear);
    RECT t{x, (r.bottom - textSize.cy) / 2 + shift, x + textSize.cx, 0};
    t.bottom = t.top + textSize.cy;
    UINT format = DT_SINGLELINE | DT_NOCLIP;
    if (!Enabled()) {
        RECT light = t;
        OffsetRect(&light, 1, 1);
        c.Font().SetColor(clBtnHighlight);
        c.DrawText(text, light, format);
        c.Font().SetColor(clBtnShadow);
    }
    c.DrawText(text, t, format);
}

void TSpeedButton::Paint()
{
    DrawContent(Canvas());
    if (Focused() && FocusCuesShown(HandleIfAllocated())) DrawFocusCue(Canvas().Handle(), ClientRect(), 3);
}
