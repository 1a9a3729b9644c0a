#include "win/Graphics.h"

#include <cstring>

namespace {
// A monochrome bitmap in a memory context of its own; members are released in reverse order,
// so the bitmap is deselected before the context goes and deleted last.
struct MonoPlane {
    UniqueBitmap Bitmap;
    UniqueMemoryDC DC;
    SelectGuard Selection;
    MonoPlane(HDC like, int width, int height)
        : Bitmap(CreateBitmap(width, height, 1, 1, nullptr)), DC(CreateCompatibleDC(like)),
          Selection(DC.get(), Bitmap.get())
    {
    }
};
}  // namespace

COLORREF ColorToRGB(TColor color)
{
    if ((color & 0xFF000000u) == clSystemColor) return GetSysColor(static_cast<int>(color & 0xFFu));
    return color & 0x00FFFFFFu;
}

// ---- TFont ----

TFont::TFont() : FName(L"Segoe UI"), FHeight(-11), FColor(clWindowText), FStyle(0), FPixelsPerInch(96) {}

void TFont::Changing()
{
    if (OnChanging) OnChanging();
    FHandle.reset();
}

void TFont::Changed()
{
    if (OnChange) OnChange();
}

void TFont::SetName(const std::wstring& name)
{
    if (name == FName) return;
    Changing();
    FName = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height == FHeight) return;
    Changing();
    FHeight = height;
    Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, FPixelsPerInch, 72)); }

void TFont::SetColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle) return;
    Changing();
    FStyle = style;
    Changed();
}

HFONT TFont::Handle() const
{
    if (!FHandle) {
        LOGFONTW lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
        lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
        lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        wcsncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
        FHandle.reset(CreateFontIndirectW(&lf));
    }
    return FHandle.get();
}

void TFont::Assign(const TFont& source)
{
    if (&source == this) return;
    bool handleChanges = source.FName != FName || source.FHeight != FHeight || source.FStyle != FStyle;
    bool anyChange = handleChanges || source.FColor != FColor || source.FPixelsPerInch != FPixelsPerInch;
    if (!anyChange) return;
    if (handleChanges) Changing();
    FName = source.FName;
    FHeight = source.FHeight;
    FStyle = source.FStyle;
    FColor = source.FColor;
    FPixelsPerInch = source.FPixelsPerInch;
    Changed();
}

// ---- TBrush, TPen ----

void TBrush::Changing()
{
    if (OnChanging) OnChanging();
    FHandle.reset();
}

void TBrush::SetColor(TColor color)
{
    if (color == FColor) return;
    Changing();
    FColor = color;
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (style == FStyle) return;
    Changing();
    FStyle = style;
}

HBRUSH TBrush::Handle() const
{
    if (FStyle == bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!FHandle) FHandle.reset(CreateSolidBrush(ColorToRGB(FColor)));
    return FHandle.get();
}

void TPen::Changing()
{
    if (OnChanging) OnChanging();
    FHandle.reset();
}

void TPen::SetColor(TColor color)
{
    if (color == FColor) return;
    Changing();
    FColor = color;
}

void TPen::SetWidth(int width)
{
    if (width == FWidth) return;
    Changing();
    FWidth = width;
}

HPEN TPen::Handle() const
{
    if (!FHandle) FHandle.reset(CreatePen(PS_SOLID, FWidth, ColorToRGB(FColor)));
    return FHandle.get();
}

// ---- TCanvas ----

TCanvas::TCanvas()
{
    // A handle that is about to be released must not be selected into the context.
    FFont.OnChanging = [this] {
        if (FDC && FOldFont) {
            SelectObject(FDC, FOldFont);
            FOldFont = nullptr;
        }
    };
    FBrush.OnChanging = [this] {
        if (FDC && FOldBrush) {
            SelectObject(FDC, FOldBrush);
            FOldBrush = nullptr;
        }
    };
    FPen.OnChanging = [this] {
        if (FDC && FOldPen) {
            SelectObject(FDC, FOldPen);
            FOldPen = nullptr;
        }
    };
}

TCanvas::~TCanvas() { DeselectHandles(); }

HDC TCanvas::Handle()
{
    if (!FDC) CreateHandle();
    return FDC;
}

void TCanvas::SetHandle(HDC dc)
{
    if (dc == FDC) return;
    DeselectHandles();
    FDC = dc;
}

void TCanvas::DeselectHandles()
{
    if (!FDC) return;
    if (FOldFont) SelectObject(FDC, FOldFont);
    if (FOldBrush) SelectObject(FDC, FOldBrush);
    if (FOldPen) SelectObject(FDC, FOldPen);
    FOldFont = FOldBrush = FOldPen = nullptr;
}

void TCanvas::RequireFont()
{
    HDC dc = Handle();
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    if (!FOldFont) FOldFont = old;
    SetTextColor(dc, ColorToRGB(FFont.Color()));
}

void TCanvas::RequireBrush()
{
    HDC dc = Handle();
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, FBrush.Handle());
    if (!FOldBrush) FOldBrush = old;
    if (FBrush.Style() == bsClear) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorToRGB(FBrush.Color()));
    }
}

void TCanvas::RequirePen()
{
    HDC dc = Handle();
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, FPen.Handle());
    if (!FOldPen) FOldPen = old;
}

void TCanvas::FillRect(const RECT& rect)
{
    RequireBrush();
    if (HDC dc = Handle()) ::FillRect(dc, &rect, FBrush.Handle());
}

void TCanvas::FrameRect(const RECT& rect)
{
    RequireBrush();
    if (HDC dc = Handle()) ::FrameRect(dc, &rect, FBrush.Handle());
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    RequirePen();
    RequireBrush();
    if (HDC dc = Handle()) ::Rectangle(dc, left, top, right, bottom);
}

void TCanvas::MoveTo(int x, int y)
{
    if (HDC dc = Handle()) MoveToEx(dc, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    RequirePen();
    if (HDC dc = Handle()) ::LineTo(dc, x, y);
}

void TCanvas::Polyline(const POINT* points, int count)
{
    RequirePen();
    if (HDC dc = Handle()) ::Polyline(dc, points, count);
}

TColor TCanvas::Pixel(int x, int y)
{
    HDC dc = Handle();
    return dc ? GetPixel(dc, x, y) : clNone;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (HDC dc = Handle()) SetPixelV(dc, x, y, ColorToRGB(color));
}

void TCanvas::TextOut(int x, int y, const std::wstring& text)
{
    RequireFont();
    RequireBrush();
    if (HDC dc = Handle()) ExtTextOutW(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

SIZE TCanvas::TextExtent(const std::wstring& text)
{
    SIZE size{0, 0};
    RequireFont();
    if (HDC dc = Handle()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

int TCanvas::DrawText(const std::wstring& text, RECT& rect, UINT format)
{
    RequireFont();
    RequireBrush();
    HDC dc = Handle();
    if (!dc) return 0;
    return ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap)
{
    if (bitmap.Empty()) return;
    if (HDC dc = Handle()) BitBlt(dc, x, y, bitmap.Width(), bitmap.Height(), bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TCanvas::CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect)
{
    HDC dc = Handle();
    HDC src = source.Handle();
    if (!dc || !src) return;
    StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, src, sourceRect.left,
               sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top, SRCCOPY);
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() { ReleaseCanvas(); }

void TBitmap::ReleaseCanvas()
{
    if (FCanvas) {
        FCanvas->SetHandle(nullptr);
        FCanvas.reset();
    }
    if (FDC && FOldBitmap) SelectObject(FDC.get(), FOldBitmap);
    FOldBitmap = nullptr;
    FDC.reset();
}

BITMAPINFO TopDownBitmapInfo(int width, int height)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

void TBitmap::SetSize(int width, int height)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    ReleaseCanvas();
    FBitmap.reset();
    FBits = nullptr;
    FWidth = FHeight = 0;
    if (width > 0 && height > 0) {
        BITMAPINFO bi = TopDownBitmapInfo(width, height);
        FBitmap.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &FBits, nullptr, 0));
        if (FBitmap) {
            FWidth = width;
            FHeight = height;
        } else {
            FBits = nullptr;
        }
    }
    Changed();
}

TCanvas& TBitmap::Canvas()
{
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    if (!FDC && FBitmap) {
        FDC.reset(CreateCompatibleDC(nullptr));
        FOldBitmap = SelectObject(FDC.get(), FBitmap.get());
        FCanvas->SetHandle(FDC.get());
    }
    return *FCanvas;
}

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this) return;
    GdiFlush();
    SetSize(source.Width(), source.Height());
    if (!Empty() && FBits && source.FBits)
        std::memcpy(FBits, source.FBits, static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
    Changed();
}

uint32_t* TBitmap::ScanLine(int y)
{
    GdiFlush();
    return static_cast<uint32_t*>(FBits) + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
}

const uint32_t* TBitmap::ScanLine(int y) const
{
    GdiFlush();
    return static_cast<const uint32_t*>(FBits) + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
}

TColor TBitmap::PixelColor(int x, int y) const
{
    uint32_t p = ScanLine(y)[x];
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// ---- Colour-keyed drawing ----

void DrawTransparentBitmap(TCanvas& canvas, int x, int y, TBitmap& bitmap, const RECT& part, TColor key)
{
    int w = part.right - part.left, h = part.bottom - part.top;
    HDC dest = canvas.Handle();
    if (w <= 0 || h <= 0 || bitmap.Empty() || !dest) return;
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);

    // The part is worked on in a copy, which also keeps the caller's bitmap and its context
    // exactly as they were.
    TBitmap image(w, h);
    HDC imageDC = image.Canvas().Handle();
    BitBlt(imageDC, 0, 0, w, h, bitmap.Canvas().Handle(), part.left, part.top, SRCCOPY);

    // Mask: set where the key colour is (colour to monochrome maps the background colour to 1).
    MonoPlane mask(dest, w, h);
    SetBkColor(imageDC, ColorToRGB(key));
    BitBlt(mask.DC.get(), 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
    MonoPlane inverse(dest, w, h);
    BitBlt(inverse.DC.get(), 0, 0, w, h, mask.DC.get(), 0, 0, NOTSRCCOPY);

    // Monochrome to colour maps 0 to the text colour and 1 to the background colour of the
    // target: black and white make the masks plain AND masks.
    TBitmap work(w, h);
    HDC workDC = work.Canvas().Handle();
    BitBlt(workDC, 0, 0, w, h, dest, x, y, SRCCOPY);
    SetTextColor(workDC, black);
    SetBkColor(workDC, white);
    BitBlt(workDC, 0, 0, w, h, mask.DC.get(), 0, 0, SRCAND);
    SetTextColor(imageDC, black);
    SetBkColor(imageDC, white);
    BitBlt(imageDC, 0, 0, w, h, inverse.DC.get(), 0, 0, SRCAND);
    BitBlt(workDC, 0, 0, w, h, imageDC, 0, 0, SRCPAINT);
    BitBlt(dest, x, y, w, h, workDC, 0, 0, SRCCOPY);
}
