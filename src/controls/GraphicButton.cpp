#include "controls/GraphicButton.h"

#include "util/TextUtils.h"
#include "win/Accessibility.h"
#include "win/Exceptions.h"
#include "win/Keyboard.h"

#include <oleacc.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int GlyphSpacing = 3;
constexpr TColor EngravedShadow = clGray;

int Half(int value) { return value / 2; }

int ChannelOf(COLORREF color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

}  // namespace

// ---- Free drawing routines ----

TCaptionTags ParseCaptionTags(const std::wstring& caption)
{
    TCaptionTags result;
    std::wstring& text = result.Text;
    text = caption;
    size_t pos = 0;
    for (;;) {
        size_t p = text.find(L'<', pos);
        if (p == std::wstring::npos) break;
        if (p + 1 < text.size() && text[p + 1] == L'<') {
            pos = p + 2;
            continue;
        }
        size_t close = text.find(L'>', p + 1);
        size_t tagEnd = close == std::wstring::npos ? text.size() : close;
        std::wstring name, value;
        // A value beyond the integers sets nothing: the caption is drawn at its layout position,
        // where raising would repeat an error box with every paint.
        if (SplitNameValue(text.substr(p + 1, tagEnd - p - 1), name, value)) {
            int number = 0;
            const bool isNumber = TryStrToInt(CleanIntText(value), number);
            if (isNumber && (name == L"X" || name == L"x")) {
                result.X = number;
                result.HasX = true;
            } else if (isNumber && (name == L"Y" || name == L"y")) {
                result.Y = number;
                result.HasY = true;
            }
        }
        text.erase(p, (close == std::wstring::npos ? text.size() : close + 1) - p);
        pos = p;
    }
    return result;
}

void DrawBevel(TCanvas& canvas, const RECT& rect, TColor first, TColor second)
{
    // LineTo leaves out its end point, so each corner belongs to exactly one of the strokes.
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(first);
    canvas.MoveTo(rect.left, rect.bottom);
    canvas.LineTo(rect.left, rect.top);
    canvas.LineTo(rect.right, rect.top);
    canvas.Pen().SetColor(second);
    canvas.LineTo(rect.right, rect.bottom);
    canvas.LineTo(rect.left, rect.bottom);
}

void FillGradient(TCanvas& canvas, const RECT& rect, TColor startColor, TColor endColor, int bandSize,
                  TGradientDirection direction)
{
    if (bandSize < 1) bandSize = 1;
    int extent = direction == gdVertical ? rect.bottom - rect.top : rect.right - rect.left;
    extent = std::abs(extent);
    int bands = (extent + bandSize - 1) / bandSize;
    if (bands < 1) bands = 1;
    COLORREF from = ColorToRGB(startColor), to = ColorToRGB(endColor);
    double value[3], step[3];
    for (int c = 0; c < 3; ++c) {
        value[c] = ChannelOf(from, 8 * c);
        step[c] = static_cast<double>(ChannelOf(to, 8 * c) - ChannelOf(from, 8 * c)) / bands;
    }
    // The running sum, not start + k * step: the band colours are defined by repeated addition,
    // and nearbyint in the default rounding mode rounds halves to even.
    canvas.Pen().SetWidth(1);
    canvas.Brush().SetStyle(bsSolid);
    for (int k = 0; k < bands; ++k) {
        TColor color = static_cast<TColor>(std::nearbyint(value[0])) |
                       static_cast<TColor>(std::nearbyint(value[1])) << 8 |
                       static_cast<TColor>(std::nearbyint(value[2])) << 16;
        canvas.Pen().SetColor(color);
        canvas.Brush().SetColor(color);
        if (direction == gdVertical)
            canvas.Rectangle(rect.left, rect.top + k * bandSize, rect.right, rect.top + (k + 1) * bandSize);
        else
            canvas.Rectangle(rect.left + k * bandSize, rect.top, rect.left + (k + 1) * bandSize, rect.bottom);
        for (int c = 0; c < 3; ++c) value[c] += step[c];
    }
}

// ---- TCustomGraphicButton ----

TCustomGraphicButton::TCustomGraphicButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FColor = clBtnFace;
    FWidth = 50;
    FHeight = 50;
    // Not csClickEvents: the button raises Click itself, from MouseUp, so that a press dragged
    // off and back on still clicks. The face covers the whole client area (csOpaque).
    FControlStyle = csCaptureMouse | csOpaque | csDoubleClicks;
    // Off until a form puts the button into its tab order; focused, it shows a focus cue and
    // answers Enter and the blank as a push button does.
    FTabStop = false;
    for (TBitmap* picture : {&FGlyph, &FSelGlyph, &FBack, &FSelBack})
        picture->OnChange = [this] { Invalidate(); };
}

TCustomGraphicButton::~TCustomGraphicButton() = default;

void TCustomGraphicButton::SetAllowAllUp(bool value)
{
    if (value == FAllowAllUp) return;
    FAllowAllUp = value;
    if (!value) {
        FDown = false;
        Invalidate();
    }
}

void TCustomGraphicButton::SetDown(bool value)
{
    if (!FAllowAllUp) return;
    Store(FDown, value);
}

void TCustomGraphicButton::SetNumGlyph(int value)
{
    if (value != 1 && value != 2) return;
    Store(FNumGlyph, static_cast<uint8_t>(value));
}

void TCustomGraphicButton::SetCanClick(bool value) { Store(FCanClick, value); }
void TCustomGraphicButton::SetUpDownStyle(bool value) { Store(FUpDownStyle, value); }
void TCustomGraphicButton::SetTransparent(bool value) { Store(FTransparent, value); }
void TCustomGraphicButton::SetSelectColor(TColor value) { Store(FSelectColor, value); }
void TCustomGraphicButton::SetFrameColor(TColor value) { Store(FFrameColor, value); }
void TCustomGraphicButton::SetSelectFrameColor(TColor value) { Store(FSelectFrameColor, value); }
void TCustomGraphicButton::SetBevelLight(TColor value) { Store(FBevelLight, value); }
void TCustomGraphicButton::SetBevelShadow(TColor value) { Store(FBevelShadow, value); }
void TCustomGraphicButton::SetFrame(bool value) { Store(FFrame, value); }
void TCustomGraphicButton::SetFrameStyle(TFrameStyle value) { Store(FFrameStyle, value); }
void TCustomGraphicButton::SetButtonLight(TColor value) { Store(FButtonLight, value); }
void TCustomGraphicButton::SetButtonShadow(TColor value) { Store(FButtonShadow, value); }
void TCustomGraphicButton::SetButtonGradient(bool value) { Store(FButtonGradient, value); }
void TCustomGraphicButton::SetLayout(TLayout value) { Store(FLayout, value); }
void TCustomGraphicButton::SetShowCaption(bool value) { Store(FShowCaption, value); }

void TCustomGraphicButton::Paint() { DrawFace(Canvas(), FDown || SpacePress); }

void TCustomGraphicButton::DrawFace(TCanvas& canvas, bool selected)
{
    DrawButton(canvas, selected);
    // Inside the frame, in the system's look.
    if (Focused() && FocusCuesShown(HandleIfAllocated())) DrawFocusCue(canvas.Handle(), ClientRect(), 3);
}

void TCustomGraphicButton::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_GETOBJECT:
        if (AnswerAccessibleObject(*this, m, ROLE_SYSTEM_PUSHBUTTON)) return;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        // The focus cue comes and goes with the focus and with the keyboard's use; a press of
        // the blank ends when the focus goes. Drawn at once in the look shown now: a repaint
        // would show the normal look in the middle of a mouse press.
        TCustomControl::WndProc(m);
        if (m.Msg == WM_KILLFOCUS) SpacePress = false;
        // A change of the cue state reaches every control of the window (at each showing of
        // the launcher, before its first paint); only the focused button draws a cue.
        if (m.Msg == WM_UPDATEUISTATE && !Focused()) return;
        if (HandleAllocated() && IsWindowVisible(HandleIfAllocated()))
            DrawFace(Canvas(), FDown || SpacePress || (MouseClick && SelectFlag));
        return;
    }
    TCustomControl::WndProc(m);
}

bool TCustomGraphicButton::WantsKey(WORD key) const { return key == VK_RETURN; }

void TCustomGraphicButton::KeyClick()
{
    if (!Enabled() || !FCanClick) return;
    if (FAllowAllUp) {
        FDown = !FDown;
        Invalidate();
    }
    Click();
}

// The keys act through their characters: a handler that takes typed characters before the
// button (a search as the user types) then keeps the button from clicking, and a command that
// opens a menu finds no character of its key left to act on in the menu.
void TCustomGraphicButton::KeyPress(wchar_t& key)
{
    TCustomControl::KeyPress(key);
    if (key == L'\r') {
        key = 0;
        KeyClick();
        return;
    }
    if (key != L' ') return;
    key = 0;
    if (SpacePress || !Enabled() || !FCanClick) return;
    SpacePress = true;
    Repaint();
}

void TCustomGraphicButton::KeyUp(WORD& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    if (key != VK_SPACE || !SpacePress) return;
    key = 0;
    SpacePress = false;
    Repaint();
    KeyClick();
}

void TCustomGraphicButton::EnabledChanged()
{
    TCustomControl::EnabledChanged();
    Invalidate();
}

void TCustomGraphicButton::FontChanged()
{
    TCustomControl::FontChanged();
    Invalidate();
}

void TCustomGraphicButton::TextChanged() { Invalidate(); }

bool TCustomGraphicButton::DialogChar(wchar_t ch)
{
    if (IsAccel(ch, Caption()) && CanFocus()) {
        Click();
        return true;
    }
    return TCustomControl::DialogChar(ch);
}

// ---- Mouse ----

void TCustomGraphicButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!Focused()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled() || !FCanClick) return;
    MouseClick = true;
    // The press shows at once, without waiting for a paint message.
    if (!(FAllowAllUp && FDown)) DrawFace(Canvas(), true);
    SelectFlag = true;
}

void TCustomGraphicButton::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    if (!MouseClick) return;
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) {
        if (SelectFlag) return;
        if (!FDown) DrawFace(Canvas(), true);
        SelectFlag = true;
    } else if (SelectFlag) {
        if (!FDown) DrawFace(Canvas(), false);
        SelectFlag = false;
    }
}

void TCustomGraphicButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (!MouseClick) return;
    MouseClick = false;
    if (FAllowAllUp) {
        if (SelectFlag) {
            // A button that goes down already shows the selected look.
            if (FDown) DrawFace(Canvas(), false);
            FDown = !FDown;
        }
    } else if (SelectFlag) {
        DrawFace(Canvas(), false);
    }
    // The press is over before OnClick runs: a handler may run a modal loop or free the form.
    bool clicked = SelectFlag;
    SelectFlag = false;
    if (clicked) Click();
}

// ---- Drawing ----

void TCustomGraphicButton::DrawButton(TCanvas& canvas, bool selected)
{
    const int cw = ClientWidth(), ch = ClientHeight();
    const std::wstring caption = Caption();
    const bool hasCaption = !caption.empty() && FShowCaption;
    const bool hasGlyph = !FGlyph.Empty();
    const int gw = FGlyph.Width() / FNumGlyph, gh = FGlyph.Height();
    const int d = (FUpDownStyle && selected) ? 1 : 0;

    canvas.Font().Assign(Font());
    RECT measured{0, 0, 0, 0};
    canvas.DrawText(caption, measured, DT_CALCRECT | DT_SINGLELINE);
    const int tw = measured.right - measured.left;
    const int th = canvas.TextHeight(caption);

    int gx = 0, gy = 0, tx = 0, ty = 0;
    if (hasCaption && hasGlyph) {
        switch (FLayout) {
        case ltGlyphLeft:
            gx = Half(cw - (gw + tw + GlyphSpacing));
            gy = Half(ch - gh);
            tx = gx + gw + GlyphSpacing;
            ty = Half(ch - th);
            break;
        case ltGlyphTop:
            gx = Half(cw - gw);
            gy = Half(ch - (gh + th + GlyphSpacing));
            tx = Half(cw - tw);
            ty = gy + gh + GlyphSpacing;
            break;
        case ltGlyphRight:
            tx = Half(cw - (gw + tw + GlyphSpacing));
            ty = Half(ch - th);
            gx = tx + tw + GlyphSpacing;
            gy = Half(ch - gh);
            break;
        case ltGlyphBottom:
            tx = Half(cw - tw);
            ty = Half(ch - (gh + th + GlyphSpacing));
            gx = Half(cw - gw);
            gy = ty + th + GlyphSpacing;
            break;
        case ltGlyphCenter:
            // Centred on the caption's character width, not on its measured (prefix-aware)
            // rectangle.
            gx = Half(cw - gw);
            gy = Half(ch - gh);
            tx = Half(cw) - Half(canvas.TextWidth(caption));
            ty = Half(ch) - Half(th);
            break;
        }
    } else if (hasCaption) {
        tx = Half(cw - tw);
        ty = Half(ch - th);
    } else if (hasGlyph) {
        gx = Half(cw - gw);
        gy = Half(ch - gh);
    }

    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(selected ? FSelectColor : Color());
    canvas.Pen().SetColor(selected ? FSelectFrameColor : FFrameColor);
    RECT client{0, 0, cw, ch};

    if (FFrame && FFrameStyle == fsButton) {
        RECT face = client;
        DrawFrameControl(canvas.Handle(), &face, DFC_BUTTON,
                         DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (selected ? DFCS_PUSHED : 0));
    } else if (FFrame && FFrameStyle == fsXPButton) {
        DrawXPButton(canvas, selected);
    } else {
        canvas.FillRect(client);
        if (!FFrame) {
            TBitmap& picture = selected ? FSelBack : FBack;
            if (!picture.Empty())
                canvas.Draw(Half(cw - picture.Width()), Half(ch - picture.Height()), picture);
        }
    }

    DrawGlyph(canvas, gx + d, gy + d, gw, selected);

    if (hasCaption) {
        canvas.Brush().SetStyle(bsClear);
        // Captions without a glyph take the press offset and the engraved look too, so that
        // the two kinds of button look and move alike.
        auto drawCaption = [&](int shift) {
            if (hasGlyph) {
                RECT r{tx + d + shift, ty + d + shift, tx + d + tw + shift, ty + d + th + shift};
                DrawCaptionAt(canvas, r);
            } else {
                DrawCaptionWrapped(canvas, d + shift, d + shift);
            }
        };
        if (Enabled()) {
            drawCaption(0);
        } else if (FFrame) {
            canvas.Font().SetColor(clWhite);
            drawCaption(0);
            canvas.Font().SetColor(EngravedShadow);
            drawCaption(-1);
        } else {
            canvas.Font().SetColor(EngravedShadow);
            drawCaption(0);
        }
    }

    if (!FFrame) return;
    const RECT outer{0, 0, cw - 1, ch - 1};
    switch (FFrameStyle) {
    case fsBevel:
        if (selected) DrawBevel(canvas, outer, FBevelShadow, FBevelLight);
        else DrawBevel(canvas, outer, FBevelLight, FBevelShadow);
        break;
    case fsButton:
    case fsXPButton:
        break;
    case fsComboBox:
        if (selected) {
            DrawBevel(canvas, outer, FBevelShadow, FBevelShadow);
        } else {
            RECT edge = client;
            DrawEdge(canvas.Handle(), &edge, EDGE_RAISED, BF_RECT);
        }
        break;
    case fsDoubleBevel: {
        DrawBevel(canvas, outer, FBevelShadow, FBevelLight);
        const RECT inner{1, 1, cw - 2, ch - 2};
        if (selected) DrawBevel(canvas, inner, FBevelShadow, FBevelLight);
        else DrawBevel(canvas, inner, FBevelLight, FBevelShadow);
        break;
    }
    case fsRectangle: {
        TColor c = selected ? FSelectFrameColor : FFrameColor;
        DrawBevel(canvas, outer, c, c);
        break;
    }
    case fsUpDown: {
        RECT edge = client;
        DrawEdge(canvas.Handle(), &edge, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        break;
    }
    }
}

void TCustomGraphicButton::DrawGlyph(TCanvas& canvas, int x, int y, int cellWidth, bool selected)
{
    if (FGlyph.Empty()) return;
    if (FSelGlyph.Empty()) {
        // A strip of two shows its first image while enabled and its second while disabled;
        // a single image is the "second" one, so it shows in both states. The cell is cut at
        // the glyph cell width, so an odd strip width loses its extra column rather than
        // being squeezed.
        const int w = FGlyph.Width(), h = FGlyph.Height();
        const int left = (Enabled() && FNumGlyph == 2) ? 0 : w - cellWidth;
        const RECT part{left, 0, left + cellWidth, h};
        if (FTransparent) {
            DrawTransparentBitmap(canvas, x, y, FGlyph, part, FGlyph.PixelColor(0, 0));
        } else {
            const RECT target{x, y, x + cellWidth, y + h};
            canvas.CopyRect(target, FGlyph.Canvas(), part);
        }
        return;
    }
    TBitmap& picture = selected ? FSelGlyph : FGlyph;
    const RECT whole{0, 0, picture.Width(), picture.Height()};
    if (FTransparent) DrawTransparentBitmap(canvas, x, y, picture, whole, picture.PixelColor(0, 0));
    else canvas.Draw(x, y, picture);
}

void TCustomGraphicButton::DrawCaptionAt(TCanvas& canvas, RECT rect)
{
    // Tag positions are absolute client coordinates; only the left and top move.
    TCaptionTags tags = ParseCaptionTags(Caption());
    if (tags.HasX) rect.left = tags.X;
    if (tags.HasY) rect.top = tags.Y;
    canvas.DrawText(tags.Text, rect, 0);
}

void TCustomGraphicButton::DrawCaptionWrapped(TCanvas& canvas, int dx, int dy)
{
    const int cw = ClientWidth(), ch = ClientHeight();
    TCaptionTags tags = ParseCaptionTags(Caption());
    RECT block{0, 0, cw, ch};
    canvas.DrawText(tags.Text, block, DT_WORDBREAK | DT_CALCRECT);
    const int x = tags.HasX ? tags.X : Half(cw - (block.right - block.left));
    const int y = tags.HasY ? tags.Y : Half(ch - (block.bottom - block.top));
    // The whole rectangle moves, so the lines wrap at the same words in every look.
    RECT r{x + dx, y + dy, cw + dx, ch + dy};
    canvas.DrawText(tags.Text, r, DT_WORDBREAK);
}

void TCustomGraphicButton::DrawXPButton(TCanvas& canvas, bool selected)
{
    const int w = ClientWidth(), h = ClientHeight();
    canvas.Pen().SetWidth(1);

    for (POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{w - 1, h - 1}, POINT{0, h - 1}})
        canvas.SetPixel(p.x, p.y, Color());

    // Rounded corners: the two neighbours of each corner pixel and its diagonal, in gray.
    canvas.Pen().SetColor(clGray);
    const POINT corners[4][4] = {
        {{1, 0}, {1, 1}, {0, 1}, {1, 0}},
        {{w - 2, 0}, {w - 2, 1}, {w - 1, 1}, {w - 2, 0}},
        {{w - 2, h - 1}, {w - 2, h - 2}, {w - 1, h - 2}, {w - 2, h - 1}},
        {{1, h - 1}, {1, h - 2}, {0, h - 2}, {1, h - 1}},
    };
    for (const auto& path : corners) canvas.Polyline(path, 4);

    canvas.Pen().SetColor(clBlack);
    Line(canvas, 2, 0, w - 2, 0);
    Line(canvas, w - 1, 2, w - 1, h - 2);
    Line(canvas, 2, h - 1, w - 2, h - 1);
    Line(canvas, 0, 2, 0, h - 2);

    canvas.Pen().SetColor(selected ? FButtonShadow : clWhite);
    Line(canvas, 2, 1, w - 2, 1);
    Line(canvas, 1, 2, 1, h - 2);

    canvas.Pen().SetColor(selected ? clWhite : FButtonShadow);
    Line(canvas, w - 2, 2, w - 2, h - 2);
    Line(canvas, 2, h - 2, w - 2, h - 2);

    const RECT face{2, 2, w - 2, h - 2};
    if (FButtonGradient) {
        FillGradient(canvas, face, FButtonLight, FButtonShadow, 1, gdVertical);
    } else {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(FButtonLight);
        canvas.FillRect(face);
    }
}
