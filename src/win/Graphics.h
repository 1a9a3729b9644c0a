#pragma once
// Colours, fonts, brushes, pens, canvases and bitmaps over GDI. Every GDI handle is owned by
// exactly one object and released by it.
#include "win/Handles.h"

#include <windows.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// 0x00BBGGRR for explicit colours; 0xFF0000nn for the system colour with index nn.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clRed = 0x0000FF, clLime = 0x00FF00, clBlue = 0xFF0000, clFuchsia = 0xFF00FF,
                 clNavy = 0x800000, clMaroon = 0x000080, clYellow = 0x00FFFF;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE, clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT,
                 clBtnShadow = clSystemColor | COLOR_BTNSHADOW, clWindow = clSystemColor | COLOR_WINDOW,
                 clWindowText = clSystemColor | COLOR_WINDOWTEXT, clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT,
                 clHighlight = clSystemColor | COLOR_HIGHLIGHT, clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT,
                 clBtnText = clSystemColor | COLOR_BTNTEXT, clMenu = clSystemColor | COLOR_MENU,
                 clMenuText = clSystemColor | COLOR_MENUTEXT, clGrayText = clSystemColor | COLOR_GRAYTEXT;

// The RGB value of a colour; system colours are looked up.
COLORREF ColorToRGB(TColor color);

enum TFontStyleBits : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const std::wstring& Name() const { return FName; }
    void SetName(const std::wstring& name);
    // Negative: the character height in pixels; positive: the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Size in points at PixelsPerInch.
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi > 0 ? ppi : 96; }

    HFONT Handle() const;
    void Assign(const TFont& source);

    std::function<void()> OnChanging;  // before the handle is released
    std::function<void()> OnChange;    // after a property has changed

private:
    void Changing();
    void Changed();
    std::wstring FName;
    int FHeight;
    TColor FColor;
    TFontStyles FStyle;
    int FPixelsPerInch;
    mutable UniqueFont FHandle;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    HBRUSH Handle() const;
    std::function<void()> OnChanging;

private:
    void Changing();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    mutable UniqueBrush FHandle;
};

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    HPEN Handle() const;
    std::function<void()> OnChanging;

private:
    void Changing();
    TColor FColor = clBlack;
    int FWidth = 1;
    mutable UniquePen FHandle;
};

class TBitmap;

// Drawing on a device context. The canvas selects its font, brush and pen into the context
// when it draws and puts the context's own objects back when it lets the context go.
class TCanvas {
public:
    TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas();

    HDC Handle();
    bool HandleAllocated() const { return FDC != nullptr; }
    // Attaches a device context that the caller owns (null detaches).
    void SetHandle(HDC dc);

    TFont& Font() { return FFont; }
    TBrush& Brush() { return FBrush; }
    TPen& Pen() { return FPen; }

    void FillRect(const RECT& rect);
    void FrameRect(const RECT& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    void TextOut(int x, int y, const std::wstring& text);
    SIZE TextExtent(const std::wstring& text);
    int TextWidth(const std::wstring& text) { return TextExtent(text).cx; }
    int TextHeight(const std::wstring& text) { return TextExtent(text).cy; }
    // DrawTextW with the canvas's font and colours; returns the text height.
    int DrawText(const std::wstring& text, RECT& rect, UINT format);
    void Draw(int x, int y, TBitmap& bitmap);
    void CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect);

protected:
    virtual void CreateHandle() {}
    // Puts back the context's own objects; called before the context is released.
    void DeselectHandles();
    void RequireFont();
    void RequireBrush();
    void RequirePen();

private:
    HDC FDC = nullptr;
    TFont FFont;
    TBrush FBrush;
    TPen FPen;
    HGDIOBJ FOldFont = nullptr, FOldBrush = nullptr, FOldPen = nullptr;
};

// A 32-bit top-down device-independent bitmap with its own memory context and canvas.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // New size; the content is cleared to black.
    void SetSize(int width, int height);
    HBITMAP Handle() const { return FBitmap.get(); }
    TCanvas& Canvas();
    // Copies the picture (an empty source empties this bitmap).
    void Assign(const TBitmap& source);
    // Direct pixel access (0x00RRGGBB as stored by GDI); the bitmap must not be empty.
    uint32_t* ScanLine(int y);
    const uint32_t* ScanLine(int y) const;
    // The pixel as a colour value (0x00BBGGRR).
    TColor PixelColor(int x, int y) const;

    std::function<void()> OnChange;
    void Changed()
    {
        if (OnChange) OnChange();
    }

private:
    void ReleaseCanvas();
    int FWidth = 0, FHeight = 0;
    UniqueBitmap FBitmap;
    void* FBits = nullptr;
    UniqueMemoryDC FDC;
    HGDIOBJ FOldBitmap = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
};

// The header of a 32-bit picture of that size stored top row first (as DIB sections here are).
BITMAPINFO TopDownBitmapInfo(int width, int height);

// Copies the part of the bitmap to (x, y), leaving the destination unchanged wherever the
// bitmap has the key colour. The bitmap itself is not changed.
void DrawTransparentBitmap(TCanvas& canvas, int x, int y, TBitmap& bitmap, const RECT& part, TColor key);
