#pragma once
// Further controls: a panel that holds other controls, a paint box drawn by its owner, and a
// speed button (a small push button that never takes the focus, with a caption and a glyph).
#include "win/Control.h"
#include "win/Form.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an optional bevel and border, filled with its colour.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    // bsNone or bsSingle; a single border is a sunken edge, or a flat line without Ctl3D. The
    // border is part of the window's frame: it is set before the window exists.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value) { FBorderStyle = value; }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value) { FCtl3D = value; }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void TextChanged() override { Invalidate(); }

private:
    TBevelCut FBevelOuter = bvRaised;
    TFormBorderStyle FBorderStyle = bsNone;
    bool FCtl3D = true;
};

// An area that its owner draws in OnPaint, on Canvas; the background is the parent's colour.
class TPaintBox : public TCustomControl {
public:
    explicit TPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

// A push button that takes the focus only from the keyboard, where a form puts it into its
// tab order (a click leaves the focus where it is). Focused, it shows a focus cue while the
// keyboard is in use, and Enter or the blank press it. Its glyph holds NumGlyphs images side by side:
// the first is drawn while the button is enabled, the second (if there is one) while it is
// disabled; without a second image the disabled look is an embossed outline of the first. The
// glyph's bottom-left pixel is its transparent colour.
class TSpeedButton : public TCustomControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    TBitmap& Glyph() { return FGlyph; }
    void SetGlyph(const TBitmap& value);
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 or 2; other values are ignored.
    void SetNumGlyphs(int value);
    // Pixels between glyph and caption.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    // Whether the button is drawn pressed now (the left button or the blank is held down).
    bool Pressed() const { return FPressed; }

    void Click() override;
    bool WantsKey(WORD key) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void WndProc(TMessage& message) override;
    void TextChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }
    void FontChanged() override;
    // Enter clicks; a typed blank shows the press and its key's release clicks, as on the
    // graphic button.
    void KeyPress(wchar_t& key) override;
    void KeyUp(WORD& key, TShiftState shift) override;

private:
    // The face, glyph and caption, without the focus cue.
    void DrawContent(TCanvas& canvas);
    void DrawFace(TCanvas& canvas, const RECT& rect);
    void DrawGlyphAt(TCanvas& canvas, int x, int y);
    void SetHot(bool value);

    TBitmap FGlyph;
    int FNumGlyphs = 1;
    int FSpacing = 4;
    bool FMouseDown = false;
    bool FSpaceDown = false;
    bool FPressed = false;
    bool FHot = false;
};
