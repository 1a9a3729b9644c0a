#pragma once
// The library's owner-painted push button: seven frame styles, a glyph (with a pressed-look
// glyph and colour-keyed transparency), background pictures, a caption beside the glyph or
// placed by position tags written into the caption, and push or toggle behaviour.
#include "win/Control.h"
#include "win/Graphics.h"

#include <windows.h>
#include <cstdint>
#include <string>

enum TFrameStyle { fsBevel, fsButton, fsXPButton, fsComboBox, fsDoubleBevel, fsRectangle, fsUpDown };
enum TLayout { ltGlyphLeft, ltGlyphTop, ltGlyphRight, ltGlyphBottom, ltGlyphCenter };
enum TGradientDirection { gdVertical, gdHorizontal };

// A caption with its position tags ("<X=10>", "<Y=5>") taken out.
struct TCaptionTags {
    std::wstring Text;
    bool HasX = false;
    bool HasY = false;
    int X = 0;
    int Y = 0;
};
// Removes every "<...>" tag from the caption and reads the X and Y tags (names in any letter
// case, values through CleanIntText); "<<" is not a tag and stays as typed. A value beyond the
// integer range sets nothing, as if the tag named nothing.
TCaptionTags ParseCaptionTags(const std::wstring& caption);

// One-pixel frame: first colour on the left and top edges, second on the right and bottom,
// every border pixel drawn exactly once. The rectangle's right and bottom are drawn on.
void DrawBevel(TCanvas& canvas, const RECT& rect, TColor first, TColor second);
// Bands of bandSize pixels from the start colour towards the end colour; the last band stops
// one step short of the end colour.
void FillGradient(TCanvas& canvas, const RECT& rect, TColor startColor, TColor endColor, int bandSize,
                  TGradientDirection direction);


class TCustomGraphicButton : public TCustomControl {
public:
    explicit TCustomGraphicButton(TComponent* AOwner);
    ~TCustomGraphicButton() override;

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool CanClick() const { return FCanClick; }
    void SetCanClick(bool value);
    bool Down() const { return FDown; }
    // Only a toggle button (AllowAllUp) can be put down or up in code.
    void SetDown(bool value);
    bool UpDownStyle() const { return FUpDownStyle; }
    void SetUpDownStyle(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    int NumGlyph() const { return FNumGlyph; }
    // 1 or 2 images side by side in the glyph; other values are ignored.
    void SetNumGlyph(int value);

    // The owned pictures; assigning copies the picture, and any change repaints.
    TBitmap& Glyph() { return FGlyph; }
    void SetGlyph(const TBitmap& value) { FGlyph.Assign(value); }
    TBitmap& SelGlyph() { return FSelGlyph; }
    void SetSelGlyph(const TBitmap& value) { FSelGlyph.Assign(value); }
    TBitmap& Back() { return FBack; }
    void SetBack(const TBitmap& value) { FBack.Assign(value); }
    TBitmap& SelBack() { return FSelBack; }
    void SetSelBack(const TBitmap& value) { FSelBack.Assign(value); }

    TColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(TColor value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TColor SelectFrameColor() const { return FSelectFrameColor; }
    void SetSelectFrameColor(TColor value);
    TColor BevelLight() const { return FBevelLight; }
    void SetBevelLight(TColor value);
    TColor BevelShadow() const { return FBevelShadow; }
    void SetBevelShadow(TColor value);
    bool Frame() const { return FFrame; }
    void SetFrame(bool value);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle value);
    TColor ButtonLight() const { return FButtonLight; }
    void SetButtonLight(TColor value);
    TColor ButtonShadow() const { return FButtonShadow; }
    void SetButtonShadow(TColor value);
    bool ButtonGradient() const { return FButtonGradient; }
    void SetButtonGradient(bool value);
    TLayout Layout() const { return FLayout; }
    void SetLayout(TLayout value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);

    // Draws the whole face in the normal or the selected look on any canvas, at the control's
    // client size; Paint and the mouse handlers use the control's own canvas.
    void DrawButton(TCanvas& canvas, bool selected);
    // The face of the fsXPButton style at the control's client size.
    void DrawXPButton(TCanvas& canvas, bool selected);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DialogChar(wchar_t ch) override;
    // Enter on the focused button is its own, as on a push button of the system.
    bool WantsKey(WORD key) const override;

protected:
    void Paint() override;
    void EnabledChanged() override;
    void FontChanged() override;
    void TextChanged() override;
    void WndProc(TMessage& message) override;
    // The keyboard: Enter clicks at once; a typed blank shows the press, its key's release
    // clicks.
    void KeyPress(wchar_t& key) override;
    void KeyUp(WORD& key, TShiftState shift) override;

private:
    // The face in its look, and the focus cue while the button has the focus and the
    // keyboard is in use.
    void DrawFace(TCanvas& canvas, bool selected);
    // A click from the keyboard, with the toggle of a toggle button, as a mouse click has it.
    void KeyClick();
    void DrawCaptionAt(TCanvas& canvas, RECT rect);
    void DrawCaptionWrapped(TCanvas& canvas, int dx, int dy);
    void DrawGlyph(TCanvas& canvas, int x, int y, int cellWidth, bool selected);
    template <class T>
    void Store(T& field, T value)
    {
        if (field == value) return;
        field = value;
        Invalidate();
    }

    bool FAllowAllUp = false;
    bool FCanClick = true;
    bool FDown = false;
    bool FUpDownStyle = true;
    bool FTransparent = true;
    uint8_t FNumGlyph = 1;
    TBitmap FGlyph;
    TBitmap FSelGlyph;
    TBitmap FBack;
    TBitmap FSelBack;
    TColor FSelectColor = clBtnFace;
    TColor FFrameColor = clBlack;
    TColor FSelectFrameColor = clWhite;
    TColor FBevelLight = clBtnHighlight;
    TColor FBevelShadow = clBtnShadow;
    bool FFrame = true;
    TFrameStyle FFrameStyle = fsBevel;
    TColor FButtonLight = 0xAAFFFF;   // pale yellow
    TColor FButtonShadow = 0x55DFFF;  // golden yellow
    bool FButtonGradient = false;
    TLayout FLayout = ltGlyphLeft;
    bool FShowCaption = true;
    bool MouseClick = false;  // the left button went down here and has not come up
    bool SelectFlag = false;  // the selected look is shown for the current press
    bool SpacePress = false;  // a blank was typed here and its key has not come up
};

class TGraphicButton : public TCustomGraphicButton {
public:
    explicit TGraphicButton(TComponent* AOwner) : TCustomGraphicButton(AOwner) {}
};
